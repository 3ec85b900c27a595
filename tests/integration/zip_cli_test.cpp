// corvellan-zip end to end: what it writes must read back, byte for byte, in readers we did not write.
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <filesystem>
#include <regex>
#include <set>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvellan::test;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder with the sources under "src" and the archives beside it, so
// that a run never packs its own output. addFile() records in m_expected what the archive must
// hold, and the reader checks compare against that list; their result is an empty string when
// everything agrees, otherwise a description of the difference.
class ZipCliTest : public ::testing::Test
{
protected:
    fs::path dir() const { return m_dir.path().toStdString(); }
    fs::path sources() const { return dir() / "src"; }

    /// Writes a source file and notes the entry a run must make of it: its absolute path less the "/".
    void addFile(const std::string& relative, const std::string& bytes)
    {
        const fs::path file = sources() / relative;
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(writeBytes(file, bytes));
        // Dropping the first character turns /tmp/x/src/one into tmp/x/src/one, the name the entry
        // has in the archive; the full path is kept so that the contents can be compared with the
        // source.
        m_expected.push_back({file.string().substr(1), file});
        m_inputBytes += bytes.size();
    }

    /// Small, empty, one-byte, incompressible, multi-piece and oddly named files, nested and hidden.
    void addMixedTree()
    {
        addFile("empty", "");
        addFile("one", "x");
        addFile("informe ñandú.txt", pseudoText(3000, 1));
        addFile("it's \"quoted\".txt", "quoted\n");
        addFile("отчёт.doc", pseudoText(20000, 2));
        addFile("報告.txt", "報告\n");
        addFile(".hidden", "hidden\n");
        addFile("nested/deeper/notes.txt", pseudoText(5000, 3));
        addFile("nested/large.log", pseudoText(1500 * 1024, 4));
        addFile("nested/noise.bin", pseudoRandom(100 * 1024, 5));
        addFile("nested/more noise.bin", pseudoRandom(600 * 1024, 6));
    }

    // Every test goes through the program itself, with its arguments given as a list, so names
    // with spaces or quotes need no shell quoting.
    ProgramRun zip(const QStringList& arguments) { return runProgram(corvellanZipProgram(), arguments); }

    QString archive(const char* name = "out.zip") const
    {
        return QString::fromStdString((dir() / name).string());
    }
    QString sourceFolder() const { return QString::fromStdString(sources().string()); }

    QTemporaryDir m_dir;
    std::vector<ExpectedEntry> m_expected;
    // The sum of the sizes written by addFile(), to be compared with the "in=" figure of the
    // summary line.
    std::uint64_t m_inputBytes = 0;
};

TEST_F(ZipCliTest, PlainArchiveReadsBackInEveryReader)
{
    addMixedTree();
    const ProgramRun run = zip({archive(), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::regex summary(R"(files=(\d+) in=(\d+) out=(\d+) seconds=\d+\.\d+ MBps=\d+\.\d\n)");
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(run.output, fields, summary)) << run.output;
    // The mixed tree gives files=11: folders also become entries but are not counted, so this
    // figure can be lower than the number of entries.
    EXPECT_EQ(std::stoull(fields[1]), m_expected.size());
    EXPECT_EQ(std::stoull(fields[2]), m_inputBytes);
    // Without splitting, the archive is a single file, so "out=" must equal its size on disk,
    // headers and central directory included.
    EXPECT_EQ(std::stoull(fields[3]), fs::file_size(archive().toStdString()));

    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected), "");

    // What the readers do not show: no ZIP64 where none is needed, UTF-8 names flagged, no data
    // descriptors, local headers patched to agree with the central directory.
    const ZipInspection inspection = inspectZip(archive().toStdString());
    ASSERT_EQ(inspection.error, "");
    EXPECT_FALSE(inspection.zip64End);
    for (const InspectedEntry& entry : inspection.entries) {
        SCOPED_TRACE(entry.name);
        // 0x0001 is the identifier of the ZIP64 extra field in the ZIP format.
        EXPECT_FALSE(entry.hasExtra(0x0001));
        EXPECT_FALSE(entry.localZip64);
        // Bit 11 of the flags marks the name as UTF-8; bit 3 would mean that sizes and CRC follow
        // the data instead of standing in the local header.
        EXPECT_TRUE(entry.flags & (1 << 11));
        EXPECT_FALSE(entry.flags & (1 << 3));
        EXPECT_TRUE(entry.localNameMatches);
        EXPECT_EQ(entry.localFlags, entry.flags);
        EXPECT_EQ(entry.localMethod, entry.method);
        EXPECT_EQ(entry.localCrc, entry.crc);
        EXPECT_EQ(entry.localCompressedSize, entry.compressedSize);
        EXPECT_EQ(entry.localUncompressedSize, entry.uncompressedSize);
        // Stored only when deflate would not make the entry smaller: a few bytes, or noise in one piece.
        const bool incompressible = entry.uncompressedSize < 16 || entry.name.ends_with("noise.bin");
        // 0 is stored and 8 is deflate. Folder entries have size 0, so they fall under the limit
        // of 16 bytes and are expected to be stored as well.
        EXPECT_EQ(entry.method, incompressible ? 0 : 8);
        // Limits how much data that does not shrink may grow: for the 102400 bytes of noise.bin,
        // at most 102 + 64 = 166 bytes more.
        EXPECT_LE(entry.compressedSize, entry.uncompressedSize + entry.uncompressedSize / 1000 + 64);
    }
}

TEST_F(ZipCliTest, DatabaseRunsNameEntriesByFileNameAlone)
{
    addFile("a/dump.sql", pseudoText(4000, 7));
    addFile("b/c/fichero maestro.fdb", pseudoRandom(3000, 8));
    // One source is a file and the other a folder, so the rule is checked both for a path given
    // directly and for a file found deeper down, in b/c.
    const ProgramRun run =
        zip({"--db", archive(), QString::fromStdString((sources() / "a/dump.sql").string()),
             QString::fromStdString((sources() / "b").string())});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The list holds full paths from addFile(); with --db the entries are expected as just
    // "dump.sql" and "fichero maestro.fdb".
    for (ExpectedEntry& entry : m_expected)
        entry.name = entry.source.filename().string();
    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected), "");
}

TEST_F(ZipCliTest, EncryptedArchiveOpensWithItsPasswordOnly)
{
    addMixedTree();
    const ProgramRun run = zip({"-k", "s3cr3t pass!", archive(), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected, {.password = "s3cr3t pass!"}), "");
    // A wrong password must yield a difference, which proves that the check above passed because
    // of the password and not in spite of it.
    EXPECT_NE(checkWithSevenZip(archive().toStdString(), m_expected, {.password = "wrong"}), "");

    // Every entry with data is encrypted; folders have none, and stay plain.
    const ZipInspection inspection = inspectZip(archive().toStdString());
    ASSERT_EQ(inspection.error, "");
    std::size_t files = 0;
    for (const InspectedEntry& entry : inspection.entries) {
        SCOPED_TRACE(entry.name);
        // A name ending in a slash is a folder, which has no data to encrypt; it is checked for
        // that and left out of the count.
        if (entry.name.ends_with('/')) {
            EXPECT_FALSE(entry.flags & 1);
            EXPECT_EQ(entry.compressedSize, 0u);
            continue;
        }
        ++files;
        // Method 99 only says that the entry is AES encrypted; the real compression, stored or
        // deflate, is in the AES extra field, checked below as aesMethod.
        EXPECT_EQ(entry.method, 99);
        EXPECT_EQ(entry.localMethod, 99);
        EXPECT_TRUE(entry.flags & 1);
        EXPECT_EQ(entry.aesVersion, 2); // AE-2: no CRC beside the authentication code
        EXPECT_EQ(entry.crc, 0u);
        // Strength 3 stands for a 256-bit key.
        EXPECT_EQ(entry.aesStrength, 3);
        EXPECT_TRUE(entry.aesMethod == 0 || entry.aesMethod == 8);
    }
    // Makes sure the loop really saw every source file, as its checks would also pass on an
    // archive with entries left out.
    EXPECT_EQ(files, m_expected.size());
}

// The parameter is the password; an empty one means a run without -k, so the same test covers
// plain and encrypted sets.
class ZipCliSplitTest : public ZipCliTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ZipCliSplitTest, SplitSetOfManyVolumesReadsBackIn7Zip)
{
    const std::string password = GetParam();
    addFile("text.log", pseudoText(600 * 1024, 9));
    addFile("noise.bin", pseudoRandom(700 * 1024, 10));
    addFile("small.txt", "small\n");
    addFile("empty", "");
    QStringList arguments{"-s", "65536"};
    if (!password.empty())
        arguments << "-k" << QString::fromStdString(password);
    const ProgramRun run = zip(arguments + QStringList{archive("copia.zip"), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::set<std::string> expectedFiles{"copia.zip", "src"};
    int volumes = 0;
    // Volumes are numbered from 1 without gaps, and the last one bears the name copia.zip itself,
    // so the first number not found ends the count.
    while (fs::exists(corvellan::zip::volumePath(dir() / "copia.zip", volumes + 1))) {
        ++volumes;
        const fs::path volume = corvellan::zip::volumePath(dir() / "copia.zip", volumes);
        EXPECT_LE(fs::file_size(volume), 65536u) << volume;
        expectedFiles.insert(volume.filename().string());
    }
    // Noise does not shrink, so its 716800 bytes alone fill almost 11 volumes of 65536; the
    // compressed text brings the set to 12 or more besides copia.zip.
    EXPECT_GE(volumes, 12);
    EXPECT_LE(fs::file_size(dir() / "copia.zip"), 65536u);
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir()))
        files.insert(entry.path().filename().string());
    // Comparing the whole folder also catches leftovers, such as a temporary file or a volume
    // beyond a gap in the numbers.
    EXPECT_EQ(files, expectedFiles);

    EXPECT_EQ(checkWithSevenZip(dir() / "copia.zip", m_expected, {.password = password}), "");
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, ZipCliSplitTest, ::testing::Values("", "clave-de-prueba"));

// Volumes of 4 GiB and more (the editor's DVD preset among them) need ZIP64 offsets, which split sets carry.
TEST_F(ZipCliTest, VolumeSizesOfFourGiBAndMoreAreAccepted)
{
    addFile("a.txt", pseudoText(2000, 13));
    // Both sizes exceed 4294967296, the reach of a 32-bit offset; one is given in plain bytes and
    // the other with a suffix.
    for (const char* size : {"4698000000", "5G"}) {
        SCOPED_TRACE(size);
        const ProgramRun run = zip({"-s", size, archive("copia.zip"), sourceFolder()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The little data fits in one volume, so there is no numbered volume and copia.zip stands
        // alone. The second size writes over the archive of the first.
        EXPECT_FALSE(fs::exists(corvellan::zip::volumePath(dir() / "copia.zip", 1)));
        EXPECT_EQ(checkWithSevenZip(dir() / "copia.zip", m_expected), "");
    }
}

// Folders are stored, empty ones too; links are stored as links, and a link to a folder is not walked into.
TEST_F(ZipCliTest, FoldersAndLinksAreStoredAsThemselves)
{
    addFile("sub/file.txt", pseudoText(3000, 14));
    fs::create_directories(sources() / "empty");
    // Set with chmod because the mode of a newly made folder is cut down by the umask, while this
    // one is exact.
    ASSERT_EQ(::chmod((sources() / "empty").c_str(), 0751), 0);
    // The targets are relative to the folder of the link, so the links also work in a tree
    // extracted elsewhere.
    ASSERT_EQ(::symlink("sub", (sources() / "sub-link").c_str()), 0);
    ASSERT_EQ(::symlink("sub/file.txt", (sources() / "file-link").c_str()), 0);
    // The empty string stands for the source folder itself, which gets an entry too. These items
    // are added by hand because addFile() records regular files alone.
    for (const char* item : {"", "/empty", "/sub", "/sub-link", "/file-link"}) {
        const fs::path path = sources().string() + item;
        m_expected.push_back({path.string().substr(1), path});
    }

    const ProgramRun run = zip({archive(), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The file and the two links make 3; the folders src, empty and sub are stored but not
    // counted. rfind with position 0 tests the beginning of the text.
    EXPECT_EQ(run.output.rfind("files=3 ", 0), 0u) << run.output;
    EXPECT_EQ(checkExtractedTreeWithAllReaders(archive().toStdString(), m_expected), "");
}

TEST_F(ZipCliTest, SameBytesWhateverTheNumberOfThreads)
{
    addMixedTree();
    for (const char* split : {"0", "65536"}) {
        SCOPED_TRACE(split);
        // Begins empty for each split size, as the bytes may differ between sizes but not between
        // thread counts; the run with one thread then fills it.
        std::string first;
        for (const char* threads : {"1", "2", "3"}) {
            const QString name = QString("j%1-%2.zip").arg(threads, split);
            const ProgramRun run =
                zip({"-j", threads, "-s", split, archive(name.toUtf8().constData()), sourceFolder()});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::string bytes;
            // Joins the numbered volumes in order, with the .zip file last; without numbered
            // volumes the loop adds nothing and the .zip file is compared alone.
            for (int number = 1; fs::exists(corvellan::zip::volumePath(dir() / name.toStdString(), number));
                 ++number)
                bytes += readBytes(corvellan::zip::volumePath(dir() / name.toStdString(), number));
            bytes += readBytes(dir() / name.toStdString());
            if (first.empty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << "-j " << threads << " differs from -j 1";
        }
    }
}

TEST_F(ZipCliTest, SkippedSourcesAreReportedAndTheArchiveKeepsTheRest)
{
    addFile("kept.txt", pseudoText(2000, 11));
    const fs::path fifo = dir() / "pipe";
    // Opening a pipe that nobody writes to would block the reader, so the program has to recognise
    // it and pass over it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path missing = dir() / "gone.txt";

    const ProgramRun run = zip({archive(), QString::fromStdString(fifo.string()),
                                QString::fromStdString(missing.string()), sourceFolder()});
    // 1 means that the archive was made but sources were left out, unlike the 2 of a refused
    // command line. Both skipped paths must be named in the output.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(fifo.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(missing.string()), std::string::npos) << run.output;
    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected), "");
}

TEST_F(ZipCliTest, TwentyThousandSmallFiles)
{
    for (int i = 0; i < 20000; ++i) {
        char name[64];
        // Spreads the files over 40 * 25 = 1000 folders with 20 in each: number 1234 becomes
        // d34/e05/f01234.txt, from 1234 % 40 = 34 and 30 % 25 = 5.
        std::snprintf(name, sizeof name, "d%02d/e%02d/f%05d.txt", i % 40, (i / 40) % 25, i);
        // Sizes run from 0 to 399 bytes, so every 400th file is empty, and the number used as seed
        // varies the contents.
        addFile(name, pseudoText(static_cast<std::size_t>(i % 400), static_cast<std::uint64_t>(i)));
    }
    const ProgramRun run = zip({archive(), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("files=20000 ", 0), 0u) << run.output;
    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected), "");
}

TEST_F(ZipCliTest, HundredMegabyteFile)
{
    addFile("big.log", pseudoText(100 * 1000 * 1000, 12));
    const ProgramRun run = zip({archive(), sourceFolder()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(checkWithAllReaders(archive().toStdString(), m_expected), "");
}

TEST_F(ZipCliTest, BadCommandLinesAreRefusedWithoutLeavingAnArchive)
{
    addFile("a.txt", "a\n");
    // Missing arguments, a size that is no number, one that is too small, one that overflows 64
    // bits, zero threads, -k without its password and an unknown switch.
    const QStringList cases[] = {
        {},
        {archive()},
        {"-s", "lots", archive(), sourceFolder()},
        {"-s", "1000", archive(), sourceFolder()},
        {"-s", "99999999999G", archive(), sourceFolder()},
        {"-j", "0", archive(), sourceFolder()},
        {"-k"},
        {"--bogus", archive(), sourceFolder()},
    };
    for (const QStringList& arguments : cases) {
        const ProgramRun run = zip(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString() << "\n" << run.output;
        EXPECT_NE(run.output, "");
        // Checked after every case, so an archive left by one of them cannot be blamed on the
        // next.
        EXPECT_FALSE(fs::exists(archive().toStdString()));
    }
}

} // namespace
