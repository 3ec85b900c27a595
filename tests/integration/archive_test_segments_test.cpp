// A large entry of our writer is tested and extracted in segments on several threads. Other readers must
// still read the archive, the segments must be used where they apply (plain, encrypted, across
// volumes), and neither damage nor a table that lies may change the verdict or the file a whole read
// gives.
#include "restore/ArchiveTest.h"
#include "restore/RestoreExtraction.h"
#include "restore/RestoreSet.h"
#include "support/ArchiveFolderTest.h"
#include "support/SourceTree.h"
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/AesEncryptor.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
using namespace corvellan::zip;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t JoinedSize = 8 * 1024 * 1024;
const std::string BigName = "grande.log";

class ArchiveTestSegmentsTest : public ArchiveFolderTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // 20 pieces of 1 MiB: three segments of 8, 8 and 4 MiB.
        makeTree(sources(),
                 {{BigName, EntryKind::File, pseudoText(20 * 1024 * 1024 - 321, 11), 0644, 1700000000},
                  {"nota.txt", EntryKind::File, "pequeña\n", 0644, 1700000000}});
    }
    std::string password() const { return GetParam(); }

    void write(std::uint64_t volumeSize)
    {
        WriterOptions options;
        options.password = password();
        options.volumeSize = volumeSize;
        ZipWriter writer;
        std::string error;
        ASSERT_TRUE(writer.create(archive(), options, &error)) << error;
        ASSERT_TRUE(writer.addFiles({{sources() / BigName, BigName, EntryKind::File},
                                     {sources() / "nota.txt", "nota.txt", EntryKind::File}},
                                    &error))
            << error;
        ASSERT_TRUE(writer.close(&error)) << error;
    }

    /// The test's verdict: "" for every entry good, else the bad entries and their reasons.
    std::string testVerdict()
    {
        RestoreSet set;
        QString error;
        if (!set.open({QString::fromStdString(archive().string())}, &error))
            return error.toStdString();
        const ArchiveTestResult result = testArchives(set, password(), 2);
        std::string bad;
        for (const EntryProblem& problem : result.bad)
            bad += QString(problem.entry + ": " + problem.message + "\n").toStdString();
        return result.good == 2 ? bad : bad + "good entries: " + std::to_string(result.good);
    }

    /// The extraction's verdict, in the same form: "" when every file came back as it went in; a file
    /// that failed must have left nothing behind.
    std::string extractionVerdict()
    {
        RestoreSet set;
        QString error;
        if (!set.open({QString::fromStdString(archive().string())}, &error))
            return error.toStdString();
        const fs::path target = output() / ("restaurado" + std::to_string(++m_extractions));
        const RestoreResult result = restoreEntries(
            set, {0, 1}, password(), {.targetFolder = QString::fromStdString(target.string())});
        std::string verdict;
        for (const EntryProblem& problem : result.failed)
            verdict += QString(problem.entry + ": " + problem.message + "\n").toStdString();
        for (const std::string& name : {BigName, std::string("nota.txt")}) {
            const bool failed = verdict.find(name) != std::string::npos;
            if (fs::exists(target / name) == failed)
                verdict += name + (failed ? " left behind\n" : " missing\n");
            else if (!failed && readBytes(target / name) != readBytes(sources() / name))
                verdict += name + " came back different\n";
        }
        return verdict;
    }

    /// Flips one byte of the big entry's data, `into` bytes past the start of its second segment.
    void flipInSecondSegment(std::uint64_t into)
    {
        ZipReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
        const std::vector<StreamSegment> segments = reader.segmentsOf(0, JoinedSize);
        ASSERT_EQ(segments.size(), 3u);
        const std::uint64_t header = password().empty() ? 0 : 16 + AesEncryptor::VerifierSize;
        std::string bytes = readBytes(archive());
        bytes[inspectZip(archive()).entries.at(0).dataOffset + header + segments[1].compressedStart + into] ^=
            0x20;
        ASSERT_TRUE(writeBytes(archive(), bytes));
    }

    int m_extractions = 0;
};

TEST_P(ArchiveTestSegmentsTest, SegmentsProveALargeEntryGoodAndWriteItInOnePieceAndAcrossVolumes)
{
    const std::vector<ExpectedEntry> expected = {{BigName, sources() / BigName},
                                                 {"nota.txt", sources() / "nota.txt"}};
    write(0);
    EXPECT_EQ(checkWithAllReaders(archive(), expected, {.password = password()}), "");

    // Segments that start in one volume and end in another.
    write(1024 * 1024);
    EXPECT_EQ(checkWithSevenZip(archive(), expected, {.password = password()}), "");
    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    ASSERT_GT(reader.volumeCount(), 3);
    const std::vector<StreamSegment> segments = reader.segmentsOf(0, JoinedSize);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(reader.segmentsOf(1, JoinedSize).empty()) << "a small entry has no table";
    const std::shared_ptr<const AesEncryptor> keys =
        password().empty() ? nullptr : reader.segmentKeys(0, password());
    ASSERT_EQ(keys == nullptr, password().empty());
    std::vector<std::uint32_t> crcs(segments.size());
    for (std::size_t s = 0; s < segments.size(); ++s)
        EXPECT_TRUE(reader.inflateSegment(0, segments[s], keys.get(), &crcs[s], {}, &error))
            << s << ": " << error;
    if (password().empty())
        EXPECT_EQ(SegmentTable::joinedCrc(segments, crcs), reader.entries()[0].crc32);
    else
        EXPECT_TRUE(reader.checkAuthenticationCode(0, password(), &error)) << error;
    EXPECT_EQ(testVerdict(), "");
    EXPECT_EQ(extractionVerdict(), "");
}

TEST_P(ArchiveTestSegmentsTest, AFlippedByteInAMiddleSegmentNamesTheEntry)
{
    write(0);
    flipInSecondSegment(1000);
    for (const std::string& verdict : {testVerdict(), extractionVerdict()}) {
        EXPECT_NE(verdict.find(BigName + ": "), std::string::npos) << verdict;
        EXPECT_NE(verdict.find(password().empty() ? "damaged" : "authentication"), std::string::npos)
            << verdict;
        EXPECT_EQ(verdict.find("nota.txt"), std::string::npos) << verdict;
    }
}

// The table is rewritten in the central directory: still in order and within the entry, but wrong.
TEST_P(ArchiveTestSegmentsTest, ATableThatLiesFallsBackToTheWholeReadsVerdictAndFile)
{
    struct LieCase
    {
        const char* label;
        /// What is added to the table's first boundary, and to its segment size.
        std::int64_t boundaryShift;
        std::int64_t sizeShift;
        bool damaged;
    };
    const std::vector<LieCase> cases = {
        {"boundary a byte late", 1, 0, false},
        {"boundary a byte early, data damaged", -1, 0, true},
        {"segments of the wrong size", 0, -4096, false},
        {"segments of the wrong size, data damaged", 0, 4096, true},
    };
    for (const LieCase& c : cases) {
        SCOPED_TRACE(c.label);
        write(0);
        if (c.damaged)
            flipInSecondSegment(5000);
        std::string bytes = readBytes(archive());
        // Tag, length, version 1 and a segment size of 1 MiB, in the central record alone.
        const std::string field("\x43\x56", 2);
        std::size_t found = std::string::npos;
        for (std::size_t p = bytes.find(field); p != std::string::npos; p = bytes.find(field, p + 1)) {
            if (bytes.compare(p + 4, 5, std::string("\x01\x00\x00\x10\x00", 5)) == 0)
                found = p;
        }
        ASSERT_NE(found, std::string::npos);
        auto addTo = [&bytes](std::size_t offset, std::size_t width, std::int64_t shift) {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < width; ++i)
                value |= std::uint64_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
            value += static_cast<std::uint64_t>(shift);
            for (std::size_t i = 0; i < width; ++i)
                bytes[offset + i] = static_cast<char>(value >> (8 * i));
        };
        addTo(found + 5, 4, c.sizeShift);
        addTo(found + 9, 8, c.boundaryShift);
        ASSERT_TRUE(writeBytes(archive(), bytes));

        for (const std::string& verdict : {testVerdict(), extractionVerdict()}) {
            if (c.damaged)
                EXPECT_NE(verdict.find(BigName + ": "), std::string::npos) << verdict;
            else
                EXPECT_EQ(verdict, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ArchiveTestSegmentsTest, ::testing::Values("", "clave"),
                         [](const auto& param) { return std::string(*param.param ? "Encrypted" : "Plain"); });

} // namespace
