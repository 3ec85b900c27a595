// What the reader does that real tools make slow or hard to show: offsets past 4 GiB in the ZIP64 field,
// and a read stopped half-way.
#include "zip/ByteBuffer.h"
#include "zip/EntryRecord.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

using namespace corvellan::zip;
namespace fs = std::filesystem;

namespace {

bool writeAt(int fd, const void* data, std::size_t size, std::uint64_t offset)
{
    return ::pwrite(fd, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// One entry whose local header lies 5 GiB into a sparse file, so that its offset and the central
// directory's only fit the ZIP64 fields.
TEST(ZipReaderZip64Test, OffsetsPastFourGibibytesComeFromTheZip64Fields)
{
    QTemporaryDir dir;
    const fs::path archive = fs::path(dir.path().toStdString()) / "lejos.zip";
    const std::string data = "hola\n";
    const std::uint64_t offset = std::uint64_t(5) << 30;

    EntryRecord record;
    record.setName("lejos.txt");
    record.setMethod(EntryRecord::Stored, 0);
    record.setModifiedTime(1700000000);
    record.setUnixMode(0100640);
    record.setOwner(1001, 1002);
    record.setLocation(0, offset);
    record.setResult(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), 5)), 5,
                     5);
    const ByteBuffer local = record.localHeader();
    const ByteBuffer central = record.centralHeader();
    const std::uint64_t directoryAt = offset + local.size() + data.size();
    const std::uint64_t zip64EndAt = directoryAt + central.size();

    ByteBuffer end;
    end.u32(0x06064b50);
    end.u64(44);
    end.u16(45);
    end.u16(45);
    end.u32(0);
    end.u32(0);
    end.u64(1);
    end.u64(1);
    end.u64(central.size());
    end.u64(directoryAt);
    end.u32(0x07064b50);
    end.u32(0);
    end.u64(zip64EndAt);
    end.u32(1);
    end.u32(0x06054b50);
    end.u16(0);
    end.u16(0);
    end.u16(1);
    end.u16(1);
    end.u32(static_cast<std::uint32_t>(central.size()));
    end.u32(0xFFFFFFFF);
    end.u16(0);

    const int fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const bool written = writeAt(fd, local.data(), local.size(), offset) &&
                         writeAt(fd, data.data(), data.size(), offset + local.size()) &&
                         writeAt(fd, central.data(), central.size(), directoryAt) &&
                         writeAt(fd, end.data(), end.size(), zip64EndAt);
    ::close(fd);
    ASSERT_TRUE(written);

    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive.string(), &error)) << error;
    ASSERT_EQ(reader.entries().size(), 1u);
    const ReadEntry& entry = reader.entries()[0];
    EXPECT_EQ(entry.name, "lejos.txt");
    EXPECT_EQ(entry.localHeaderOffset, offset);
    EXPECT_EQ(entry.mtimeUtc, 1700000000);
    EXPECT_EQ(entry.unixMode, 0100640u);
    EXPECT_EQ(entry.uid, 1001u);
    EXPECT_EQ(entry.gid, 1002u);
    std::string read;
    EXPECT_TRUE(reader.read(
        0, "",
        [&read](const char* bytes, std::size_t size) {
            read.append(bytes, size);
            return true;
        },
        &error))
        << error;
    EXPECT_EQ(read, data);
}

struct StopCase
{
    const char* label;
    bool sinkRefuses;
    bool cancelled;
};

class ZipReaderStopTest : public ::testing::TestWithParam<StopCase>
{
};

TEST_P(ZipReaderStopTest, StopsHalfWayAndSaysCancelled)
{
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    {
        std::ofstream out(root / "grande.txt", std::ios::binary);
        for (int i = 0; i < 400000; ++i)
            out << "linea " << i << '\n';
    }
    ZipWriter writer;
    std::string error;
    ASSERT_TRUE(writer.create(root / "copia.zip", {}, &error) &&
                writer.addFiles({{root / "grande.txt", "grande.txt"}}, &error) && writer.close(&error))
        << error;

    ZipReader reader;
    ASSERT_TRUE(reader.open((root / "copia.zip").string(), &error)) << error;
    std::size_t pieces = 0;
    const bool read = reader.read(
        0, "",
        [&](const char*, std::size_t) {
            ++pieces;
            return !GetParam().sinkRefuses;
        },
        &error, [&] { return GetParam().cancelled && pieces > 0; });
    EXPECT_FALSE(read);
    EXPECT_EQ(pieces, 1u);
    EXPECT_NE(error.find("grande.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_FALSE(reader.read(
        1, "", [](const char*, std::size_t) { return true; }, &error));
}

INSTANTIATE_TEST_SUITE_P(Ways, ZipReaderStopTest,
                         ::testing::Values(StopCase{"SinkRefuses", true, false},
                                           StopCase{"Cancelled", false, true}),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace
