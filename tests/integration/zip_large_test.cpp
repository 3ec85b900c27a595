// ZIP64 where it is needed: an entry past 4 GiB, entries lying past 4 GiB into the archive, and both in a
// split set of DVD-sized volumes. These write several gigabytes to the temporary folder and remove them
// when done.
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvellan::test;
using namespace corvellan::zip;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t FourGiB = 4ull << 30;

bool writeArchive(const fs::path& archive, const std::vector<SourceFile>& files, const WriterOptions& options,
                  std::string* error)
{
    ZipWriter writer;
    bool complete = true;
    writer.onFileFailure = [&complete](const FileFailure&) { complete = false; };
    return writer.create(archive, options, error) && writer.addFiles(files, error) && writer.close(error) &&
           complete;
}

TEST(ZipLargeTest, EntryOverFourGiBCarriesZip64SizesAndReadsBack)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // Sparse: costs no disk, and zeros compress a thousandfold.
    const fs::path big = root / "disk.img";
    ASSERT_TRUE(writeBytes(big, ""));
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(FourGiB + 300 * 1024 * 1024)), 0);
    const fs::path small = root / "after.txt";
    ASSERT_TRUE(writeBytes(small, pseudoText(50000, 1)));
    const fs::path archive = root / "big.zip";

    std::string error;
    ASSERT_TRUE(writeArchive(archive, {{big, "disk.img"}, {small, "after.txt"}}, {}, &error)) << error;

    const ZipInspection inspection = inspectZip(archive);
    ASSERT_EQ(inspection.error, "");
    ASSERT_EQ(inspection.entries.size(), 2u);
    const InspectedEntry& entry = inspection.entries[0];
    EXPECT_TRUE(entry.hasExtra(0x0001));
    EXPECT_EQ(entry.uncompressedSize, FourGiB + 300 * 1024 * 1024);
    EXPECT_TRUE(entry.localZip64);
    EXPECT_EQ(entry.localUncompressedSize, entry.uncompressedSize);
    EXPECT_EQ(entry.localCompressedSize, entry.compressedSize);
    EXPECT_EQ(entry.versionNeeded, 45);
    EXPECT_FALSE(inspection.entries[1].hasExtra(0x0001));
    EXPECT_FALSE(inspection.zip64End);

    const std::vector<ExpectedEntry> expected = {{"disk.img", big}, {"after.txt", small}};
    EXPECT_EQ(checkWithAllReaders(archive, expected, {.password = {}, .streamEach = true}), "");
}

TEST(ZipLargeTest, EntriesPastFourGiBIntoTheArchiveCarryZip64Offsets)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path noise = root / "noise.bin";
    ASSERT_TRUE(writeRandomFile(noise, 1450ull * 1024 * 1024, 2));
    const fs::path text = root / "last.txt";
    ASSERT_TRUE(writeBytes(text, pseudoText(300 * 1024, 3)));
    const fs::path archive = root / "offsets.zip";
    // Level 0 writes the noise as deflate's stored blocks: the offsets are what is under test here, and
    // deflating gigabytes of noise at level 6 would only cost minutes.
    WriterOptions options;
    options.level = 0;
    // Three copies of the noise take the last entry past 4 GiB.
    const std::vector<SourceFile> files = {
        {noise, "a.bin"}, {noise, "b.bin"}, {noise, "c.bin"}, {text, "last.txt"}};

    std::string error;
    ASSERT_TRUE(writeArchive(archive, files, options, &error)) << error;

    const ZipInspection inspection = inspectZip(archive);
    ASSERT_EQ(inspection.error, "");
    EXPECT_TRUE(inspection.zip64End);
    ASSERT_EQ(inspection.entries.size(), 4u);
    EXPECT_GE(inspection.entries[3].offset, FourGiB);
    for (const InspectedEntry& entry : inspection.entries) {
        SCOPED_TRACE(entry.name);
        const bool farOut = entry.offset >= 0xFFFFFFFFull;
        EXPECT_EQ(entry.hasExtra(0x0001), farOut);
        EXPECT_EQ(entry.versionNeeded, farOut ? 45 : entry.method == 8 ? 20 : 10);
        EXPECT_FALSE(entry.localZip64);
        EXPECT_TRUE(entry.localNameMatches);
    }

    // Every reader's test pass checks each entry's CRC; the bytes are compared for the entries that
    // cross and lie past the 4 GiB mark.
    const std::vector<ExpectedEntry> expected = {
        {"a.bin", {}}, {"b.bin", {}}, {"c.bin", noise}, {"last.txt", text}};
    EXPECT_EQ(checkWithAllReaders(archive, expected, {.password = {}, .streamEach = true}), "");
}

// The editor's DVD preset: volumes over 4 GiB, so offsets inside the first one pass 4 GiB, and an entry of
// 4.5 GiB that needs ZIP64 sizes and runs on from the first volume into the second.
TEST(ZipLargeTest, SplitSetOfDvdVolumesHoldsAnEntryOverFourGiB)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path big = root / "disk.img";
    ASSERT_TRUE(writeBytes(big, ""));
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(FourGiB + FourGiB / 8)), 0);
    const fs::path small = root / "after.txt";
    ASSERT_TRUE(writeBytes(small, pseudoText(50000, 4)));
    fs::create_directories(root / "out");
    const fs::path archive = root / "out" / "copia.zip";
    constexpr std::uint64_t DvdVolume = 4'698'000'000;
    WriterOptions options;
    options.volumeSize = DvdVolume;
    // Level 0 keeps the zeros their size (deflate's stored blocks), so that the set really spans two
    // volumes; at level 6 they would shrink to a few megabytes in one.
    options.level = 0;

    std::string error;
    ASSERT_TRUE(writeArchive(archive, {{big, "disk.img"}, {small, "after.txt"}}, options, &error)) << error;

    EXPECT_EQ(fs::file_size(volumePath(archive, 1)), DvdVolume);
    EXPECT_FALSE(fs::exists(volumePath(archive, 2)));
    const std::vector<ExpectedEntry> expected = {{"disk.img", big}, {"after.txt", small}};
    EXPECT_EQ(checkWithSevenZip(archive, expected, {.password = {}, .streamEach = true}), "");
}

} // namespace
