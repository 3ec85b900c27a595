#include "zip/VolumeWriter.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using corvellan::zip::volumePath;
using corvellan::zip::VolumeWriter;
namespace fs = std::filesystem;

namespace {

const std::string SpanningSignature = "PK\x07\x08";

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> filesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class ZipVolumeWriterTest : public ::testing::Test
{
protected:
    fs::path archive() const { return fs::path(m_dir.path().toStdString()) / "set.zip"; }
    fs::path dir() const { return m_dir.path().toStdString(); }

    /// The pieces of a finished set in reading order: the numbered volumes, then the archive itself.
    std::string joinedSet(std::uint32_t volumes) const
    {
        std::string bytes;
        for (std::uint32_t number = 1; number < volumes; ++number)
            bytes += readAll(volumePath(archive(), static_cast<int>(number)));
        return bytes + readAll(archive());
    }

    void write(VolumeWriter& out, const std::string& bytes)
    {
        std::string error;
        ASSERT_TRUE(out.write(bytes.data(), bytes.size(), &error)) << error;
        m_expected += bytes;
    }

    VolumeWriter::Position writeRecord(VolumeWriter& out, const std::string& bytes)
    {
        std::string error;
        VolumeWriter::Position start;
        EXPECT_TRUE(out.writeRecord(bytes.data(), bytes.size(), &start, &error)) << error;
        m_expected += bytes;
        return start;
    }

    QTemporaryDir m_dir;
    std::string m_expected;
};

TEST_F(ZipVolumeWriterTest, VolumesStayWithinTheirSizeAndRecordsAreNeverCut)
{
    constexpr std::uint64_t Size = 100;
    VolumeWriter out;
    std::string error;
    ASSERT_TRUE(out.open(archive(), Size, &error)) << error;
    m_expected = SpanningSignature;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) {
            const std::string record(static_cast<std::size_t>(10 + i % 45), static_cast<char>('A' + i % 26));
            const VolumeWriter::Position start = writeRecord(out, record);
            EXPECT_LE(start.offset + record.size(), Size) << "record " << i << " cut across volumes";
        } else {
            write(out, std::string(37, static_cast<char>('a' + i % 26)));
        }
    }
    const std::uint32_t volumes = out.volumeCount();
    ASSERT_TRUE(out.finish(&error)) << error;

    ASSERT_GT(volumes, 10u);
    for (std::uint32_t number = 1; number < volumes; ++number)
        EXPECT_LE(fs::file_size(volumePath(archive(), static_cast<int>(number))), Size) << number;
    EXPECT_LE(fs::file_size(archive()), Size);
    EXPECT_FALSE(fs::exists(volumePath(archive(), static_cast<int>(volumes))));
    EXPECT_EQ(joinedSet(volumes), m_expected);
}

TEST_F(ZipVolumeWriterTest, RollbackAcrossVolumesRemovesTheLaterOnesAndCutsTheFirst)
{
    VolumeWriter out;
    std::string error;
    ASSERT_TRUE(out.open(archive(), 100, &error)) << error;
    m_expected = SpanningSignature;
    write(out, std::string(150, 'a'));
    const VolumeWriter::Position mark = out.position();
    const std::string kept = m_expected;
    write(out, std::string(260, 'b'));
    ASSERT_EQ(out.volumeCount(), 5u);

    ASSERT_TRUE(out.rollback(mark, &error)) << error;
    m_expected = kept;
    EXPECT_EQ(out.volumeCount(), 2u);
    EXPECT_FALSE(fs::exists(volumePath(archive(), 3)));
    EXPECT_FALSE(fs::exists(volumePath(archive(), 5)));
    write(out, std::string(30, 'c'));
    ASSERT_TRUE(out.finish(&error)) << error;

    EXPECT_EQ(joinedSet(2), m_expected);
    EXPECT_EQ(filesIn(dir()), (std::set<std::string>{"set.z01", "set.zip"}));
}

TEST_F(ZipVolumeWriterTest, PatchesReachClosedVolumesAndUnflushedBytes)
{
    VolumeWriter out;
    std::string error;
    ASSERT_TRUE(out.open(archive(), 100, &error)) << error;
    m_expected = SpanningSignature;
    write(out, std::string(60, 'x'));
    const VolumeWriter::Position early = writeRecord(out, std::string(30, 'h'));
    const std::size_t earlyAt = m_expected.size() - 30;
    write(out, std::string(250, 'y'));
    const VolumeWriter::Position late = writeRecord(out, std::string(10, 'k'));
    const std::size_t lateAt = m_expected.size() - 10;

    ASSERT_TRUE(out.patch(early, "PATCHED", 7, &error)) << error;
    ASSERT_TRUE(out.patch(late, "NEW", 3, &error)) << error;
    m_expected.replace(earlyAt, 7, "PATCHED");
    m_expected.replace(lateAt, 3, "NEW");
    const std::uint32_t volumes = out.volumeCount();
    ASSERT_TRUE(out.finish(&error)) << error;
    EXPECT_EQ(joinedSet(volumes), m_expected);
}

TEST_F(ZipVolumeWriterTest, OneFileRollsBackAndPatchesOnEitherSideOfItsBuffer)
{
    VolumeWriter out;
    std::string error;
    ASSERT_TRUE(out.open(archive(), 0, &error)) << error;
    std::string body;
    for (int i = 0; body.size() < 3 * 1024 * 1024; ++i)
        body += std::to_string(i) + ",";
    write(out, body);
    ASSERT_TRUE(out.patch({0, 10}, "FLUSHED", 7, &error)) << error;
    ASSERT_TRUE(out.patch({0, body.size() - 5}, "BUF", 3, &error)) << error;
    m_expected.replace(10, 7, "FLUSHED");
    m_expected.replace(body.size() - 5, 3, "BUF");
    const std::string afterPatch = m_expected;

    ASSERT_TRUE(out.rollback({0, 2 * 1024 * 1024}, &error)) << error;
    m_expected = afterPatch.substr(0, 2 * 1024 * 1024);
    write(out, "tail");
    ASSERT_TRUE(out.finish(&error)) << error;
    EXPECT_EQ(readAll(archive()), m_expected);
}

TEST_F(ZipVolumeWriterTest, OpeningReplacesAnEarlierSetAndDiscardRemovesEverything)
{
    for (const char* stale : {"set.zip", "set.z01", "set.z02", "set.z03", "other.txt"})
        std::ofstream(dir() / stale) << "old";
    VolumeWriter out;
    std::string error;
    ASSERT_TRUE(out.open(archive(), 100, &error)) << error;
    EXPECT_EQ(filesIn(dir()), (std::set<std::string>{"set.z01", "other.txt"}));
    write(out, std::string(150, 'a'));
    out.discard();
    EXPECT_EQ(filesIn(dir()), (std::set<std::string>{"other.txt"}));
}

} // namespace
