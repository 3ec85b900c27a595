// The writer through its API: what it refuses, what it reports, how it cleans up, and what it guarantees
// that the command line cannot show (rollback of a source failing half-way, cancellation, fixed salts).
#include "support/ArchiveFolderTest.h"
#include "support/ScopedTimeZone.h"
#include "support/SourceTree.h"
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvellan::test;
using namespace corvellan::zip;
namespace fs = std::filesystem;

namespace {

// Runs ZipWriter over generated sources and judges the result three ways: by what its callbacks
// and return values report, by what independent readers restore, and by the header fields read
// from the raw archive. Most tests build a list of SourceFile, pass it through writeArchive and
// compare the WriterRun it returns. Helpers such as addSource and manyEntries also record what
// they create in m_expected, which the reader checks compare with the archive, so a source meant
// to be refused is listed without them. Parameterised fixtures repeat the rollback and
// cancellation tests for plain and split archives.
struct WriterRun
{
    bool added = false;
    bool closed = false;
    std::string error;
    bool cancelled = false;
    std::uint64_t entries = 0;
    std::vector<FileFailure> failures;
    std::vector<std::string> stored;
    std::vector<int> progress;
};

/// One whole run, create to close, noting every callback.
WriterRun writeArchive(const fs::path& archive, const std::vector<SourceFile>& files,
                       const WriterOptions& options,
                       const std::function<bool(const WriterRun&)>& cancelWhen = {})
{
    // The callbacks below hold references to this run, so it is declared before the writer and
    // outlives it.
    WriterRun run;
    ZipWriter writer;
    writer.onFileFailure = [&run](const FileFailure& failure) { run.failures.push_back(failure); };
    writer.onFileStored = [&run](const SourceFile& file) { run.stored.push_back(file.entryName); };
    writer.onOverallProgress = [&run](int percent) { run.progress.push_back(percent); };
    // An empty cancelWhen never cancels. A given one sees the run as noted so far, so a test can
    // cancel on the progress or the entries already reported.
    writer.isCancelled = [&] { return cancelWhen && cancelWhen(run); };
    if (!writer.create(archive, options, &run.error))
        return run;
    // A failed addFiles leaves its own message in error because close is then skipped, and closed
    // stays false. A test that asserts added and closed together therefore prints the message of
    // the step that failed.
    run.added = writer.addFiles(files, &run.error);
    run.cancelled = writer.wasCancelled();
    // Read before close, so it counts the entries as addFiles left them.
    run.entries = writer.entryCount();
    if (run.added)
        run.closed = writer.close(&run.error);
    return run;
}

std::set<std::string> filesIn(const fs::path& dir)
{
    // The iterator lists names in no fixed order and does not enter subfolders. The set makes the
    // result comparable with a literal list, and a leftover of any name shows up in it.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class ZipWriterTest : public ArchiveFolderTest
{
protected:
    /// Writes the tree's archive in a far time zone and checks what the readers restore and what the
    /// headers say.
    void checkTreeArchive(const std::vector<TreeItem>& items, const std::vector<SourceFile>& files,
                          const std::string& password);

    /// `count` entries of one small file, 500 to a folder, all expected back.
    std::vector<SourceFile> manyEntries(int count)
    {
        // One file on disk serves every entry, so tens of thousands of entries cost no more than
        // one source.
        const fs::path file = sources() / "line.txt";
        EXPECT_TRUE(writeBytes(file, "una línea\n"));
        std::vector<SourceFile> files;
        for (int i = 0; i < count; ++i) {
            // Entry 1234 becomes d002/f01234.txt, since 1234 / 500 is 2. The fixed widths keep the
            // names unique, and 32 bytes leave ample room for the counts used here.
            char name[32];
            std::snprintf(name, sizeof name, "d%03d/f%05d.txt", i / 500, i);
            files.push_back({file, name});
            m_expected.push_back({name, file});
        }
        return files;
    }

    /// A source file the archive is expected to hold under `entryName`.
    SourceFile addSource(const std::string& entryName, const std::string& bytes)
    {
        // The entry name doubles as the path below sources(), so a name such as b/c.bin needs its
        // folder created first, and two calls with the same name would write the same file.
        const fs::path file = sources() / entryName;
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(writeBytes(file, bytes));
        m_expected.push_back({entryName, file});
        return {file, entryName};
    }

    std::vector<ExpectedEntry> m_expected;
};

// Covers an empty name, an absolute path, parent steps at the start, middle and end, a trailing
// slash and backslash separators. A bad name must cost only its own entry, not the run.
TEST_F(ZipWriterTest, UnsafeEntryNamesAreNeverWritten)
{
    // The source exists and can be read, so the name alone can be the reason for a refusal.
    const fs::path file = sources() / "data.txt";
    ASSERT_TRUE(writeBytes(file, "data\n"));
    std::vector<SourceFile> files;
    for (const char* name :
         {"", "/etc/passwd", "../escape.txt", "a/../../b.txt", "a/..", "folder/", "a\\..\\b.txt"})
        files.push_back({file, name});
    // The one good entry goes last: the refused ones then hold indexes 0 to 6 both in files and in
    // failures, which lets the loop below compare them by position.
    files.push_back(addSource("ok/name.txt", "fine\n"));

    const WriterRun run = writeArchive(archive(), files, {});
    ASSERT_TRUE(run.added && run.closed) << run.error;
    ASSERT_EQ(run.failures.size(), files.size() - 1);
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        EXPECT_EQ(run.failures[i].file.entryName, files[i].entryName);
        EXPECT_EQ(run.failures[i].code, UnsafeEntryName);
        // The refusal comes from the name and not from a system call, so no errno goes with it.
        EXPECT_EQ(run.failures[i].systemError, 0);
    }
    EXPECT_EQ(run.entries, 1u);
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

TEST_F(ZipWriterTest, SourcesThatCannotBeReadAreSkippedAndReported)
{
    // Opening a pipe for reading normally waits until somebody opens the other end, which nobody
    // does here. A writer that did so would hang this test instead of failing it.
    const fs::path fifo = sources() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(sources() / "folder");
    // The elements of a braced list are evaluated from left to right, so m_expected receives
    // first.txt before last.txt, in the order of the archive.
    const std::vector<SourceFile> files = {
        addSource("first.txt", pseudoText(5000, 1)),  {fifo, "pipe"},
        {sources() / "vanished.txt", "vanished.txt"}, {sources() / "folder", "folder"},
        addSource("last.txt", pseudoText(7000, 2)),
    };

    const WriterRun run = writeArchive(archive(), files, {});
    ASSERT_TRUE(run.added && run.closed) << run.error;
    ASSERT_EQ(run.failures.size(), 3u);
    EXPECT_EQ(run.failures[0].file.entryName, "pipe");
    EXPECT_EQ(run.failures[0].code, NotARegularFile);
    EXPECT_EQ(run.failures[1].file.entryName, "vanished.txt");
    EXPECT_EQ(run.failures[1].code, OpenFailed);
    EXPECT_EQ(run.failures[1].systemError, ENOENT);
    EXPECT_NE(run.failures[1].message.find("vanished.txt"), std::string::npos) << run.failures[1].message;
    EXPECT_EQ(run.failures[2].code, NotARegularFile);
    EXPECT_EQ(run.stored, (std::vector<std::string>{"first.txt", "last.txt"}));
    ASSERT_FALSE(run.progress.empty());
    // Skipped sources still count as dealt with: progress has to reach 100 although three of the
    // five files were not stored.
    EXPECT_EQ(run.progress.back(), 100);
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

struct HalfWayCase
{
    // 0 stands for a single file; any other value is the size in bytes at which a new volume
    // starts.
    std::uint64_t volumeSize;
    // An empty string means no encryption. PrintTo dereferences the pointer, so it must not be
    // null.
    const char* password;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter of a
// failing case. {64 * 1024, "clave"} prints as "split, encrypted".
void PrintTo(const HalfWayCase& c, std::ostream* out)
{
    *out << (c.volumeSize ? "split" : "one file") << (*c.password ? ", encrypted" : "");
}

class ZipWriterHalfWayTest : public ZipWriterTest, public ::testing::WithParamInterface<HalfWayCase>
{
};

// A source whose reads start failing after part of it is already in the archive (across many volumes
// when split: the failure comes well past what the writer reads ahead) must leave no trace: the entries
// around it read back, no stray volume is left.
TEST_P(ZipWriterHalfWayTest, SourceFailingHalfWayLeavesNoTrace)
{
    const HalfWayCase c = GetParam();
    const fs::path bad = sources() / "bad.bin";
    // Random bytes do not compress, so the 9 MiB read before the fault fill about 144 volumes of
    // 64 KiB. The rollback then has to go back over many finished volumes and not just the current
    // one.
    ASSERT_TRUE(writeBytes(bad, pseudoRandom(12 * 1024 * 1024, 3)));
    const std::vector<SourceFile> files = {
        addSource("before.txt", pseudoText(200 * 1024, 4)),
        {bad, "bad.bin"},
        addSource("after.txt", pseudoText(300 * 1024, 5)),
    };
    WriterOptions options;
    options.volumeSize = c.volumeSize;
    options.password = c.password;
    // The hook returns an errno to inject, or 0 to let the read go on. Only bad.bin is hit, and
    // only from 9 MiB on, so its first reads succeed and the two files around it are untouched.
    options.readFault = [bad](const fs::path& file, std::uint64_t offset) {
        return file == bad && offset >= 9 * 1024 * 1024 ? EIO : 0;
    };

    const WriterRun run = writeArchive(archive(), files, options);
    ASSERT_TRUE(run.added && run.closed) << run.error;
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0].file.entryName, "bad.bin");
    EXPECT_EQ(run.failures[0].code, ReadFailed);
    EXPECT_EQ(run.failures[0].systemError, EIO);
    // The file after the bad one must still be stored, which shows that the writer went on from
    // the point it rolled back to.
    EXPECT_EQ(run.stored, (std::vector<std::string>{"before.txt", "after.txt"}));

    const ReaderCheck check{.password = c.password};
    if (c.volumeSize == 0) {
        EXPECT_EQ(checkWithAllReaders(archive(), m_expected, check), "");
        // The two texts measure 500 KiB before compression. Staying under 400 KiB shows that the 9
        // MiB of the failed entry were cut off and not merely left out of the directory.
        EXPECT_LT(fs::file_size(archive()), 400u * 1024);
        return;
    }
    EXPECT_EQ(checkWithSevenZip(archive(), m_expected, check), "");
    std::set<std::string> expectedFiles{"copia.zip"};
    // Counts up from volume 1 and stops at the first number that does not exist. A stray volume
    // beyond a gap is therefore missing from expectedFiles but present in filesIn, and the
    // comparison fails.
    for (int number = 1; fs::exists(volumePath(archive(), number)); ++number)
        expectedFiles.insert(volumePath(archive(), number).filename().string());
    EXPECT_EQ(filesIn(output()), expectedFiles);
    // Leftover volumes that follow on without a gap would pass the comparison above, so their
    // number is bounded too. Seven files of 64 KiB hold 448 KiB, enough for the two texts, while a
    // failed rollback would leave well over a hundred.
    EXPECT_LT(expectedFiles.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(OneFileAndSplit, ZipWriterHalfWayTest,
                         ::testing::Values(HalfWayCase{0, ""}, HalfWayCase{64 * 1024, ""},
                                           HalfWayCase{64 * 1024, "clave"}));

class ZipWriterCancelTest : public ZipWriterTest, public ::testing::WithParamInterface<std::uint64_t>
{
};

// Cancelling is not reported as a source failure: addFiles returns false, wasCancelled returns
// true, and the output folder ends up as empty as it began.
TEST_P(ZipWriterCancelTest, CancellingRemovesTheArchiveAndEveryVolume)
{
    const std::vector<SourceFile> files = {
        addSource("noise.bin", pseudoRandom(3 * 1024 * 1024, 6)),
        addSource("text.log", pseudoText(2 * 1024 * 1024, 7)),
    };
    WriterOptions options;
    options.volumeSize = GetParam();
    // Nothing has been reported at the first calls, so back() is guarded by the empty check.
    // Waiting for 40 percent makes sure that the archive has been started and there is something
    // to remove.
    const WriterRun run = writeArchive(archive(), files, options, [](const WriterRun& sofar) {
        return !sofar.progress.empty() && sofar.progress.back() >= 40;
    });
    EXPECT_FALSE(run.added);
    EXPECT_TRUE(run.cancelled);
    ASSERT_FALSE(run.progress.empty());
    // Had the writer finished first, the last report would be 100 and the test would prove nothing
    // about cancelling.
    EXPECT_LT(run.progress.back(), 100);
    EXPECT_EQ(filesIn(output()), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OneFileAndSplit, ZipWriterCancelTest, ::testing::Values(0, 64 * 1024));

// With 300 empty files the total is zero bytes, so a percentage taken from bytes alone could not
// advance. The reports may repeat a value but must not go back.
TEST_F(ZipWriterTest, ProgressMovesEvenForEmptyFilesAndEntriesAreReportedInOrder)
{
    std::vector<SourceFile> files;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        files.push_back(addSource("empty/" + std::to_string(i), ""));
        names.push_back(files.back().entryName);
    }
    const WriterRun run = writeArchive(archive(), files, {});
    ASSERT_TRUE(run.added && run.closed) << run.error;
    // Compares order as well as content: entries are reported as stored in the order the caller
    // listed them.
    EXPECT_EQ(run.stored, names);
    EXPECT_EQ(run.entries, 300u);
    ASSERT_GT(run.progress.size(), 50u);
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_EQ(run.progress.back(), 100);
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

// The same input must give the same bytes with 1, 2 or 4 threads. Salts are normally random and
// would hide any difference, so the hook replaces them with a predictable sequence.
TEST_F(ZipWriterTest, EncryptedArchivesAreIdenticalForAnyThreadCountOnceTheSaltIsFixed)
{
    std::vector<SourceFile> files = {
        addSource("large.log", pseudoText(2 * 1024 * 1024, 8)),
        addSource("noise.bin", pseudoRandom(700 * 1024, 9)),
        addSource("tiny.txt", "tiny"),
        addSource("empty", ""),
    };
    // Sizes run from 0 to 4753 bytes (49 * 97), so the set has many short files and a second empty
    // one beside the large ones.
    for (int i = 0; i < 50; ++i)
        files.push_back(addSource("many/" + std::to_string(i) + ".txt",
                                  pseudoText(static_cast<std::size_t>(i * 97), 10 + i)));

    std::string first;
    for (const int threads : {1, 2, 4}) {
        WriterOptions options;
        options.password = "misma clave";
        options.threads = threads;
        // Starts again at 0 for each thread count, so every run hands out the same salts.
        unsigned char counter = 0;
        // The first call gives 0, 1, 2 and so on, the second 1, 2, 3. The archives can match only
        // if each entry gets the same salt whatever the number of threads. The 54 entries stay
        // below 256, where the counter would wrap round.
        options.saltSource = [&counter](unsigned char* salt, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i)
                salt[i] = static_cast<unsigned char>(counter + i);
            ++counter;
        };
        const fs::path file = output() / ("j" + std::to_string(threads) + ".zip");
        const WriterRun run = writeArchive(file, files, options);
        ASSERT_TRUE(run.added && run.closed) << run.error;
        const std::string bytes = readBytes(file);
        // The run with one thread comes first and serves as the reference. The comparison goes
        // through EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
        if (first.empty())
            first = bytes;
        else
            EXPECT_TRUE(bytes == first) << threads << " threads differ from one";
    }
    EXPECT_EQ(checkWithSevenZip(output() / "j2.zip", m_expected, {.password = "misma clave"}), "");

    // Without the test hook every entry draws its own salt: two runs never match, and no salt repeats
    // (a repeated salt would repeat the key stream).
    WriterOptions options;
    options.password = "misma clave";
    ASSERT_TRUE(writeArchive(output() / "a.zip", files, options).closed);
    ASSERT_TRUE(writeArchive(output() / "b.zip", files, options).closed);
    EXPECT_FALSE(readBytes(output() / "a.zip") == readBytes(output() / "b.zip"));
    const std::string bytes = readBytes(output() / "a.zip");
    std::set<std::string> salts;
    const ZipInspection inspection = inspectZip(output() / "a.zip");
    // The data of an encrypted entry begins with its 16-byte salt. The set drops duplicates, so
    // its size equals the number of files only if every entry, the empty ones included, has a salt
    // of its own.
    for (const InspectedEntry& entry : inspection.entries)
        salts.insert(bytes.substr(entry.dataOffset, 16));
    EXPECT_EQ(salts.size(), files.size());
}

// The classic end record counts entries in 16 bits, so 70000 need the Zip64 one. The entries
// themselves are tiny and must not pay for it with Zip64 fields of their own.
TEST_F(ZipWriterTest, MoreThan65535EntriesTakeTheZip64CountOnly)
{
    const std::vector<SourceFile> files = manyEntries(70000);
    const WriterRun run = writeArchive(archive(), files, {});
    ASSERT_TRUE(run.added && run.closed) << run.error;

    const ZipInspection inspection = inspectZip(archive());
    ASSERT_EQ(inspection.error, "");
    EXPECT_TRUE(inspection.zip64End);
    EXPECT_EQ(inspection.totalEntries, 70000u);
    // 0x0001 is the Zip64 extra field, which carries sizes and offsets that do not fit in 32 bits.
    // ASSERT stops at the first entry that has it instead of printing thousands of failures.
    for (const InspectedEntry& entry : inspection.entries)
        ASSERT_FALSE(entry.hasExtra(0x0001)) << entry.name;
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

// 7-Zip checks most of the end records of a split set, but neither the locator's count of disks nor the
// count of records on the last disk: those are read here.
TEST_F(ZipWriterTest, SplitSetOfMoreThan65535EntriesCarriesZip64EndRecords)
{
    const std::vector<SourceFile> files = manyEntries(66000);
    WriterOptions options;
    options.volumeSize = 256 * 1024;
    const WriterRun run = writeArchive(archive(), files, options);
    ASSERT_TRUE(run.added && run.closed) << run.error;

    // Ends as the number of all volumes, counting copia.zip itself, which is the last one and has
    // no number. If volumes 1 to 24 exist the loop stops at 25, and disks being numbered from 0,
    // the last is disk 24.
    std::uint32_t volumes = 1;
    while (fs::exists(volumePath(archive(), static_cast<int>(volumes))))
        ++volumes;
    ASSERT_GT(volumes, 20u);
    const ZipEndRecords end = inspectEndRecords(archive());
    ASSERT_EQ(end.error, "");
    ASSERT_TRUE(end.zip64);
    // All ones in the 16-bit field tells a reader to take the count from the Zip64 record, where
    // the true 66000 is.
    EXPECT_EQ(end.entries, 0xFFFFu);
    EXPECT_EQ(end.zip64Entries, 66000u);
    EXPECT_EQ(end.totalDisks, volumes);
    EXPECT_EQ(end.locatorRecordDisk, volumes - 1);
    EXPECT_EQ(end.zip64Disk, volumes - 1);
    EXPECT_EQ(end.disk, volumes - 1);
    // The directory may start on an earlier volume than the one holding the end records, so the
    // two records are compared with each other and not with the last disk.
    EXPECT_EQ(end.zip64DirectoryDisk, end.directoryDisk);
    EXPECT_GT(end.entriesOnDisk, 0u);
    // Only the directory entries on the last volume are counted here. Each takes at least 46
    // bytes, so a volume of 256 KiB holds fewer than 5700 of them: the number fits in 16 bits and
    // both records must state it in full.
    EXPECT_EQ(end.zip64EntriesOnDisk, end.entriesOnDisk);
    EXPECT_EQ(checkWithSevenZip(archive(), m_expected), "");
}

// Folders (empty ones too), links that point inside, outside and nowhere, a Latin-1 name stored as raw
// bytes, times the DOS fields cannot hold (odd seconds, before 1980, after 2038) written in a zone far
// from the readers' one: each reader must restore all of it as it was.
TEST_F(ZipWriterTest, KindsTimesModesOwnersAndRawNamesComeBack)
{
    // 2537697601 lies beyond 2147483647, the largest signed 32-bit time, and 157766401 is one
    // second into 1975. Both are odd, which the two-second steps of the DOS time cannot express.
    const std::vector<TreeItem> items = {
        {"docs", EntryKind::Folder, "", 0700, 1935817689},
        {"docs/informe.txt", EntryKind::File, pseudoText(3000, 14), 0640, 1864785907},
        {"docs/vacía", EntryKind::Folder, "", 0751, 1893459661},
        {"docs/actual", EntryKind::SymbolicLink, "informe.txt", 0777, 1849334889},
        {"docs/fuera", EntryKind::SymbolicLink, "/etc/hostname", 0777, 1935817689},
        {"docs/rota", EntryKind::SymbolicLink, "../no/such/file", 0777, 1864785907},
        {"caf\xe9.txt", EntryKind::File, "latin-1\n", 0604, 1849334889},
        {"futuro.log", EntryKind::File, "2050\n", 0600, 2537697601},
        {"antiguo.txt", EntryKind::File, "1975\n", 0644, 157766401},
    };
    makeTree(sources(), items);
    std::vector<SourceFile> files;
    for (const TreeItem& item : items) {
        // The kind is passed on explicitly, so a link is listed as a link and not as whatever it
        // points to.
        files.push_back({sources() / item.name, item.name, item.kind});
        m_expected.push_back({item.name, sources() / item.name});
    }
    // Both passes write to the same path, so the second also has to replace the archive of the
    // first. m_expected is filled once, before the loop, and serves both.
    for (const std::string password : {"", "clave"}) {
        SCOPED_TRACE("password \"" + password + "\"");
        checkTreeArchive(items, files, password);
    }
}

void ZipWriterTest::checkTreeArchive(const std::vector<TreeItem>& items, const std::vector<SourceFile>& files,
                                     const std::string& password)
{
    WriterOptions options;
    options.password = password;
    WriterRun run;
    {
        // Kathmandu is 5 hours 45 minutes ahead of UTC, so a local time stored as UTC would come
        // back shifted. The block ends the zone before the readers run.
        const ScopedTimeZone zone("Asia/Kathmandu");
        run = writeArchive(archive(), files, options);
    }
    ASSERT_TRUE(run.added && run.closed) << run.error;
    // The message is evaluated only when the assertion fails, so failures[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(run.failures.empty()) << run.failures[0].message;

    EXPECT_EQ(checkExtractedTreeWithAllReaders(archive(), m_expected, {.password = password}), "");

    // What Linux readers do not show: the DOS folder bit, both headers carrying time and owner, the
    // UTF-8 flag only on names that are UTF-8, folders left unencrypted.
    const ZipInspection inspection = inspectZip(archive());
    ASSERT_EQ(inspection.error, "");
    ASSERT_EQ(inspection.entries.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const InspectedEntry& entry = inspection.entries[i];
        const TreeItem& item = items[i];
        SCOPED_TRACE(item.name);
        const bool folder = item.kind == EntryKind::Folder;
        // The upper 16 bits of the external attributes hold the Unix type and permissions. The
        // folder docs with 0700 gives 0x41C0, and with the DOS folder bit the whole field is
        // 0x41C00010.
        const std::uint32_t mode = (folder                         ? S_IFDIR
                                    : item.kind == EntryKind::File ? S_IFREG
                                                                   : S_IFLNK) |
                                   item.mode;
        EXPECT_EQ(entry.name, folder ? item.name + "/" : item.name);
        EXPECT_EQ(entry.externalAttributes, (mode << 16) | (folder ? 0x10u : 0u));
        // Bit 11 declares the name to be UTF-8. Plain ASCII names carry it as well; the Latin-1
        // name does not, because its byte 0xE9 followed by a dot is not valid UTF-8.
        EXPECT_EQ(bool(entry.flags & (1 << 11)), item.name != "caf\xe9.txt");
        const bool encrypted = !password.empty() && !folder;
        EXPECT_EQ(entry.flags & 1, encrypted ? 1 : 0);
        if (item.kind != EntryKind::File) {
            // Links and folders are stored without compression. In an encrypted entry the method
            // field only says that AES is used and the real method sits in the AES extra field,
            // hence the choice.
            EXPECT_EQ(encrypted ? entry.aesMethod : entry.method, 0);
            // The data of a link is its target text, 11 bytes for informe.txt; a folder has none.
            EXPECT_EQ(entry.uncompressedSize, item.data.size());
        }
        if (folder) {
            EXPECT_EQ(entry.versionNeeded, 20);
        }
        // 0x5455 carries the Unix times and 0x7875 the owner and group ids.
        for (const std::uint16_t field : {0x5455, 0x7875}) {
            EXPECT_TRUE(entry.hasExtra(field)) << std::hex << field;
            EXPECT_TRUE(entry.hasLocalExtra(field)) << std::hex << field;
        }
    }
}

// What is at a path when the writer comes to it may no longer be what the caller listed: a link is then
// neither followed nor stored in its place.
TEST_F(ZipWriterTest, SourcesNotOfTheirKindAreSkippedAndNeverFollowed)
{
    // Created first but listed last, so the failures line up with cases and the writer has to get
    // past all of them to store it.
    const SourceFile kept = addSource("kept.txt", "kept\n");
    fs::create_directories(sources() / "folder");
    ASSERT_EQ(::symlink("kept.txt", (sources() / "file-link").c_str()), 0);
    ASSERT_EQ(::symlink("folder", (sources() / "folder-link").c_str()), 0);
    struct Case
    {
        const char* name;
        EntryKind kind;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"file-link", EntryKind::File, NotARegularFile, "is a symbolic link, not a regular file"},
        {"folder-link", EntryKind::Folder, KindChanged, "is a symbolic link, not a folder"},
        {"kept.txt", EntryKind::Folder, KindChanged, "is a regular file, not a folder"},
        {"folder", EntryKind::SymbolicLink, KindChanged, "is a folder, not a symbolic link"},
        {"gone", EntryKind::SymbolicLink, OpenFailed, "No such file or directory"},
        {"gone", EntryKind::Folder, OpenFailed, "No such file or directory"},
    };
    std::vector<SourceFile> files;
    // The prefix makes the entry name differ from the path on disk, so finding the full path in a
    // message proves that it names the real file.
    for (const Case& c : cases)
        files.push_back({sources() / c.name, std::string("as-listed/") + c.name, c.kind});
    files.push_back(kept);

    const WriterRun run = writeArchive(archive(), files, {});
    ASSERT_TRUE(run.added && run.closed) << run.error;
    ASSERT_EQ(run.failures.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(run.failures[i].code, cases[i].code);
        EXPECT_NE(run.failures[i].message.find(cases[i].says), std::string::npos) << run.failures[i].message;
        EXPECT_NE(run.failures[i].message.find((sources() / cases[i].name).string()), std::string::npos);
    }
    EXPECT_EQ(run.stored, std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

/// Files larger than `bytes` cannot be written while it lives, as on a full or capped disk.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // The write then fails with EFBIG instead of the signal ending the test program.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so lowering that one would make the change permanent.
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        // Restored after the limit, so that no write can meet the lowered limit with the old
        // handler back in place.
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, at the wrong moment.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// The run log gets nothing but the error text: it has to say which file, what failed and why.
TEST_F(ZipWriterTest, FailuresSayWhichFileWhatFailedAndWhy)
{
    std::string error;
    {
        ZipWriter writer;
        EXPECT_FALSE(writer.create(output() / "missing" / "copia.zip", {}, &error));
        EXPECT_NE(error.find((output() / "missing" / "copia.zip").string()), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;

        WriterOptions tiny;
        tiny.volumeSize = 1000;
        // The refusal has to name the smallest size accepted, so the user knows what to enter.
        EXPECT_FALSE(writer.create(archive(), tiny, &error));
        EXPECT_NE(error.find("64 KiB"), std::string::npos) << error;

        // Both creates above failed, so the writer has no archive, and adding or closing must say
        // so instead of crashing or reporting success.
        EXPECT_FALSE(writer.addFiles({}, &error));
        EXPECT_NE(error.find("no archive is open"), std::string::npos) << error;
        EXPECT_FALSE(writer.close(&error));
        EXPECT_NE(error.find("no archive is open"), std::string::npos) << error;
    }

    const SourceFile noise = addSource("noise.bin", pseudoRandom(3 * 1024 * 1024, 15));
    // The limit of 512 KiB stops the single file, and also the first volume of 1 MiB before it is
    // full. The 3 MiB of noise do not compress below either.
    for (const std::uint64_t volumeSize : {std::uint64_t{0}, std::uint64_t{1024 * 1024}}) {
        SCOPED_TRACE(volumeSize);
        WriterOptions options;
        options.volumeSize = volumeSize;
        ZipWriter writer;
        ASSERT_TRUE(writer.create(archive(), options, &error)) << error;
        bool added = false;
        {
            // Covers addFiles alone: create has already opened the archive, and the limit is
            // lifted before the checks write any output.
            const ScopedFileSizeLimit limit(512 * 1024);
            added = writer.addFiles({noise}, &error);
        }
        EXPECT_FALSE(added);
        EXPECT_NE(error.find("storing " + noise.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(output().string()), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
        // Checked before close is called, so the clean-up is the work of the failed addFiles
        // itself.
        EXPECT_EQ(filesIn(output()), std::set<std::string>{});
        EXPECT_FALSE(writer.close(&error));
        EXPECT_NE(error, "");
    }
}

// A split archive that fits in its first volume still begins with the spanning signature; every reader
// must take it as the plain archive it is.
TEST_F(ZipWriterTest, SplitArchiveOfOneVolumeReadsInEveryReader)
{
    WriterOptions options;
    // About 15000 bytes of sources are far from filling 10 MiB, so no numbered volume appears.
    options.volumeSize = 10 * 1024 * 1024;
    const WriterRun run = writeArchive(
        archive(), {addSource("a.txt", pseudoText(10000, 12)), addSource("b/c.bin", pseudoRandom(5000, 13))},
        options);
    ASSERT_TRUE(run.added && run.closed) << run.error;
    EXPECT_EQ(filesIn(output()), std::set<std::string>{"copia.zip"});
    EXPECT_EQ(checkWithAllReaders(archive(), m_expected), "");
}

} // namespace
