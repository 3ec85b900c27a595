#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

namespace corvellan::test {

/// A fresh folder for the sources of an archive and another for the archive itself.
class ArchiveFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(sources());
        std::filesystem::create_directories(output());
    }
    // QTemporaryDir cannot remove a name that is not UTF-8.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(sources(), ec);
    }

    std::filesystem::path sources() const
    {
        return std::filesystem::path(m_dir.path().toStdString()) / "src";
    }
    std::filesystem::path output() const { return std::filesystem::path(m_dir.path().toStdString()) / "out"; }
    std::filesystem::path archive() const { return output() / "copia.zip"; }

    QTemporaryDir m_dir;
};

} // namespace corvellan::test
