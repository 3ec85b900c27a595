// The reader on archives our writer made, on archives other tools made, and on damaged archives: every
// entry must come back as it went in, and every fault must end in an error that says where it is.
#include "support/ArchiveFolderTest.h"
#include "support/ScopedTimeZone.h"
#include "support/SourceTree.h"
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/ArchiveBuilder.h"
#include "zip/EntryRecord.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvellan::test;
using namespace corvellan::zip;
namespace fs = std::filesystem;

namespace {

/// Each entry's data, or the error its read gave.
struct EntryResult
{
    bool ok = false;
    std::string data;
    std::string error;
};

// Joins the pieces that read() hands to the sink into one string. Nothing clears data on failure,
// so after a failed read it still holds what the sink got before the fault; the damage tests rely
// on this to see what was handed on.
EntryResult readEntry(const ZipReader& reader, std::size_t index, const std::string& password)
{
    EntryResult result;
    result.ok = reader.read(
        index, password,
        [&result](const char* data, std::size_t size) {
            // Append, not assign: an entry read as a stream can arrive in several calls.
            result.data.append(data, size);
            return true;
        },
        &result.error);
    return result;
}

/// Every entry, read by two threads taking turns, as a test of the whole archive would.
std::vector<EntryResult> readAll(const ZipReader& reader, const std::string& password)
{
    // Sized before the threads start, so that no element moves while they run. Each thread writes
    // to its own indexes, so the results need no lock.
    std::vector<EntryResult> results(reader.entries().size());
    // Takes every second entry from first on: with six entries, 0 gives 0, 2, 4 and 1 gives 1, 3,
    // 5. With a single entry the second thread finds nothing to do.
    auto readEvery = [&](std::size_t first) {
        for (std::size_t i = first; i < results.size(); i += 2)
            results[i] = readEntry(reader, i, password);
    };
    // The thread gets a copy of the lambda, but its captures still refer to this function's
    // locals. Both threads call read() on the same reader, so its const reads are put to use
    // concurrently here.
    std::thread other(readEvery, 1);
    readEvery(0);
    // Must come before results is returned: the other thread may still be writing to it, and
    // destroying a thread that was not joined ends the program.
    other.join();
    return results;
}

/// The first error met opening the archive and reading all its entries, "" when there was none.
std::string firstError(const fs::path& archive, const std::string& password)
{
    ZipReader reader;
    std::string error;
    // An error without text becomes a fixed sentence, here and for the reads below, so that "" can
    // stand for success alone.
    if (!reader.open(archive.string(), &error))
        return error.empty() ? "open failed without a reason" : error;
    // The results are complete before the search starts, so the error returned is that of the
    // first faulty entry in archive order, whichever thread met its fault first.
    for (const EntryResult& result : readAll(reader, password)) {
        if (!result.ok)
            return result.error.empty() ? "read failed without a reason" : result.error;
    }
    return "";
}

// Folder names end in a slash inside a ZIP but not in the test trees: "docs/" becomes "docs". One
// slash at most is removed, and the empty check is needed because back() on an empty string is
// undefined.
std::string withoutSlash(std::string name)
{
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// Builds on the source folder and archive path of its base. Tests fill sources(), make archive()
// with our writer or another program, then open it with a ZipReader.
class ZipReaderTest : public ArchiveFolderTest
{
protected:
    /// A tree with every kind of item, with one file large enough to cross several 64 KiB volumes.
    std::vector<TreeItem> makeSampleTree()
    {
        // The order matters: tests of our own archives match entries to items by index, and look
        // up "docs/vacío" as number 3 and the Latin-1 name as the last. The noise hardly
        // compresses, so its 300000 bytes need at least five volumes of 65536.
        const std::vector<TreeItem> items = {
            {"docs", EntryKind::Folder, "", 0750, 1700000000},
            {"docs/informe.txt", EntryKind::File, pseudoText(30000, 3), 0640, 1700000123},
            {"docs/ruido.bin", EntryKind::File, pseudoRandom(300000, 4), 0600, 1650000001},
            {"docs/vacío", EntryKind::File, "", 0604, 1600000003},
            {"docs/actual", EntryKind::SymbolicLink, "informe.txt", 0777, 1690000005},
            {"caf\xe9.txt", EntryKind::File, "latin-1\n", 0644, 1680000007},
        };
        makeTree(sources(), items);
        return items;
    }

    // Adds the items in the order given, so entry i of the archive is item i. It returns void
    // because the ASSERT macros need that; a failed one leaves this helper, not the test that
    // called it.
    void writeOurs(const std::vector<TreeItem>& items, const WriterOptions& options)
    {
        std::vector<SourceFile> files;
        for (const TreeItem& item : items)
            files.push_back({sources() / item.name, item.name, item.kind});
        ZipWriter writer;
        std::string error;
        ASSERT_TRUE(writer.create(archive(), options, &error)) << error;
        ASSERT_TRUE(writer.addFiles(files, &error)) << error;
        // Checked like the other steps, as a ZIP's central directory goes at the end and an
        // archive is not complete without it.
        ASSERT_TRUE(writer.close(&error)) << error;
    }

    // Goes through bash because the commands use globs, redirections and "&&". The folder is put
    // between single quotes, so its path must not contain one. If cd fails the command does not
    // run, and the exit code tells.
    ProgramRun runIn(const fs::path& dir, const std::string& command)
    {
        return runProgram("bash", {"-c", QString::fromStdString("cd '" + dir.string() + "' && " + command)});
    }
};

// An empty password means no encryption and a volumeSize of 0 means one single file. The label
// ends up in the test's name, so it must be unique within the suite and made of letters and
// digits.
struct OurArchiveCase
{
    const char* label;
    const char* password;
    std::uint64_t volumeSize;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it, a failure would print the struct's raw bytes.
void PrintTo(const OurArchiveCase& c, std::ostream* out)
{
    *out << c.label;
}

class ZipReaderOwnArchiveTest : public ZipReaderTest, public ::testing::WithParamInterface<OurArchiveCase>
{
};

TEST_P(ZipReaderOwnArchiveTest, EveryKindComesBackWithItsTimeModeAndOwner)
{
    const std::vector<TreeItem> items = makeSampleTree();
    WriterOptions options;
    options.password = GetParam().password;
    options.volumeSize = GetParam().volumeSize;
    writeOurs(items, options);

    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    // Holds both ways: a split set must have several volumes, and an archive that was not split
    // must have exactly one.
    EXPECT_EQ(reader.volumeCount() > 1, options.volumeSize != 0);
    // Must stop the test on a mismatch, since the loop below uses the items' indexes on both
    // entries and results.
    ASSERT_EQ(reader.entries().size(), items.size());
    const std::vector<EntryResult> results = readAll(reader, options.password);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        const ReadEntry& entry = reader.entries()[i];
        SCOPED_TRACE(item.name);
        EXPECT_EQ(withoutSlash(entry.rawName), item.name);
        ASSERT_TRUE(results[i].ok) << results[i].error;
        // For a link the data is its target, here "informe.txt"; for a folder it is empty.
        EXPECT_EQ(results[i].data, item.data);
        EXPECT_EQ(entry.isDirectory, item.kind == EntryKind::Folder);
        EXPECT_EQ(entry.isSymlink, item.kind == EntryKind::SymbolicLink);
        // Several sample times are odd seconds, such as 1700000123. DOS times go in steps of two
        // seconds, so an exact match needs the finer time field.
        EXPECT_EQ(entry.mtimeUtc, item.modifiedTime);
        ASSERT_TRUE(entry.unixMode);
        if (item.kind != EntryKind::SymbolicLink) {
            // The mask drops the file type bits: 0100640 becomes 0640. Links are left out because
            // Linux offers no way to set a link's own permissions.
            EXPECT_EQ(*entry.unixMode & 07777, item.mode);
        }
        // A folder has no data to encrypt.
        EXPECT_EQ(entry.encrypted, !options.password.empty() && item.kind != EntryKind::Folder);
        if (entry.encrypted) {
            // Strength 3 is AES-256, and version 2 is AE-2, which leaves the CRC out and relies on
            // the authentication code.
            EXPECT_EQ(entry.aesStrength, 3);
            EXPECT_EQ(entry.aesVersion, 2);
        }
        // Giving a file to another owner takes root, so the ids are compared for root alone. Item
        // 2, for example, must come back with uid 1002 and gid 2002.
        if (::geteuid() == 0) {
            EXPECT_EQ(entry.uid, 1000 + i);
            EXPECT_EQ(entry.gid, 2000 + i);
        }
    }
    // The Latin-1 name is not UTF-8: the raw bytes stay, the shown name is read as CP437 would.
    EXPECT_EQ(reader.entries().back().name, "caf\u0398.txt");
    // Valid UTF-8 is shown as it is. In the Latin-1 name, byte 0xE9 is é in Latin-1 but Θ, U+0398,
    // in CP437.
    EXPECT_EQ(reader.entries()[3].name, "docs/vacío");
}

// Covers the four pairings of plain or encrypted with whole or split, so that a failure in
// "SplitAes" alone points at the two working together.
INSTANTIATE_TEST_SUITE_P(Kinds, ZipReaderOwnArchiveTest,
                         ::testing::Values(OurArchiveCase{"Plain", "", 0}, OurArchiveCase{"Aes", "clave", 0},
                                           OurArchiveCase{"Split", "", 64 * 1024},
                                           OurArchiveCase{"SplitAes", "clave", 64 * 1024}),
                         [](const auto& param) { return std::string(param.param.label); });

// The classic end record counts entries in 16 bits, up to 65535. 66000 small entries pass that
// without large files, so the count has to come from the ZIP64 records.
TEST_F(ZipReaderTest, SplitSetOfMoreThan65535EntriesReadsThroughItsZip64Records)
{
    const fs::path file = sources() / "line.txt";
    ASSERT_TRUE(writeBytes(file, "una línea\n"));
    std::vector<SourceFile> files;
    // The entries share one source file and differ in name only, which spares making 66000 files.
    // The last one is "d131/f65999.txt", as 65999 / 500 is 131.
    for (int i = 0; i < 66000; ++i)
        files.push_back({file, "d" + std::to_string(i / 500) + "/f" + std::to_string(i) + ".txt"});
    WriterOptions options;
    options.volumeSize = 256 * 1024;
    ZipWriter writer;
    std::string error;
    // The steps are chained so that the first failure stops the rest and its message is the one
    // left in error.
    ASSERT_TRUE(writer.create(archive(), options, &error) && writer.addFiles(files, &error) &&
                writer.close(&error))
        << error;

    ZipReader reader;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    // An entry takes at least 30 bytes of local header, 46 of central header and twice its name of
    // 9 bytes or more. That is 94 × 66000 = 6204000 bytes, over 23 volumes of 262144.
    EXPECT_GT(reader.volumeCount(), 20);
    ASSERT_EQ(reader.entries().size(), files.size());
    const std::vector<EntryResult> results = readAll(reader, "");
    // ASSERT in this loop ends the test at the first difference, where EXPECT could print tens of
    // thousands of failures.
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_EQ(reader.entries()[i].name, files[i].entryName);
        ASSERT_TRUE(results[i].ok) << results[i].error;
        ASSERT_EQ(results[i].data, "una línea\n");
    }
}

// One archive made by another program, with what the reader should find in it.
struct ForeignCase
{
    const char* label;
    /// Run in the source folder; makes ../out/copia.zip.
    const char* command;
    const char* password;
    // 0 when the archive is not encrypted, otherwise the strength the reader must report: 1 for
    // AES-128, 3 for AES-256.
    int aesStrength;
    bool split;
    /// Info-ZIP keeps the exact times and the Unix modes; 7-Zip keeps neither in fields we read.
    bool keepsTimesAndModes;
};

void PrintTo(const ForeignCase& c, std::ostream* out)
{
    *out << c.label;
}

class ZipReaderForeignArchiveTest : public ZipReaderTest, public ::testing::WithParamInterface<ForeignCase>
{
};

// Entries are matched by name, as another tool picks its own order. Each sample item must be
// present; entries beyond those, such as one for the top folder, are not held against the archive.
TEST_P(ZipReaderForeignArchiveTest, EveryEntryComesBack)
{
    const ForeignCase& c = GetParam();
    const std::vector<TreeItem> items = makeSampleTree();
    const ProgramRun made = runIn(sources(), c.command);
    ASSERT_EQ(made.exitCode, 0) << made.output;

    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    EXPECT_EQ(reader.volumeCount() > 1, c.split);
    const std::vector<EntryResult> results = readAll(reader, c.password);
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < reader.entries().size(); ++i)
        byName[withoutSlash(reader.entries()[i].rawName)] = i;
    int encrypted = 0;
    for (const TreeItem& item : items) {
        SCOPED_TRACE(item.name);
        // Asserted before the lookup because operator[] would add a missing name with index 0, and
        // the item would then be compared with the first entry.
        ASSERT_EQ(byName.count(item.name), 1u);
        const std::size_t i = byName[item.name];
        const ReadEntry& entry = reader.entries()[i];
        ASSERT_TRUE(results[i].ok) << results[i].error;
        // The Latin-1 name fails this test. Its shown form depends on how the bytes are decoded,
        // so for that item just the raw name, used as the map key, is compared.
        if (EntryRecord::isValidUtf8(item.name)) {
            EXPECT_EQ(withoutSlash(entry.name), item.name);
        }
        EXPECT_EQ(entry.isDirectory, item.kind == EntryKind::Folder);
        EXPECT_EQ(entry.isSymlink, item.kind == EntryKind::SymbolicLink);
        if (item.kind != EntryKind::Folder) {
            EXPECT_EQ(results[i].data, item.data);
        }
        // Some tools leave empty files and links in the clear.
        if (entry.encrypted) {
            // The AE version is not compared here, since it differs between tools.
            EXPECT_EQ(entry.aesStrength, c.aesStrength);
            ++encrypted;
        }
        if (c.keepsTimesAndModes) {
            EXPECT_EQ(entry.mtimeUtc, item.modifiedTime);
            ASSERT_TRUE(entry.unixMode);
            if (item.kind != EntryKind::SymbolicLink) {
                EXPECT_EQ(*entry.unixMode & 07777, item.mode);
            }
        }
    }
    // Entries in the clear skip the strength check above, so an archive with no encryption at all
    // would pass without this count. At least one entry must be encrypted when a strength is
    // expected, and none otherwise.
    EXPECT_EQ(encrypted > 0, c.aesStrength != 0);
}

// Commands have to keep links as links, hence "-y" for zip and "-snl" for 7zz. In the upper-case
// case, "${f##*.z}" cuts all up to the last ".z", so copia.z01 becomes copia.Z01; the glob wants a
// digit after the "z" and leaves copia.zip alone. The reader must then find its volumes under the
// other letter case.
INSTANTIATE_TEST_SUITE_P(
    Tools, ZipReaderForeignArchiveTest,
    ::testing::Values(
        ForeignCase{"InfoZipSplit", "zip -q -r -y -s 64k ../out/copia.zip .", "", 0, true, true},
        ForeignCase{"InfoZipSplitUpperCaseVolumes",
                    "zip -q -r -y -s 64k ../out/copia.zip . && cd ../out && "
                    "for f in copia.z[0-9]*; do mv \"$f\" \"copia.Z${f##*.z}\"; done",
                    "", 0, true, true},
        ForeignCase{"SevenZipAes256",
                    "7zz a -bd -snl -tzip -mem=AES256 -pclave ../out/copia.zip . >/dev/null", "clave", 3,
                    false, false},
        // libarchive writes AE-1, which keeps the CRC as well, for all but the smallest files.
        ForeignCase{"BsdtarAes128",
                    "bsdtar --format zip --options zip:encryption=aes128 --passphrase clave -cf "
                    "../out/copia.zip *",
                    "clave", 1, false, true},
        ForeignCase{"SevenZipAes128",
                    "7zz a -bd -snl -tzip -mem=AES128 -pclave ../out/copia.zip . >/dev/null", "clave", 1,
                    false, false}),
    [](const auto& param) { return std::string(param.param.label); });

// A name stored in CP437 without the UTF-8 flag, as DOS writers do (Python would flag it, so the test
// makes it store the CP437 bytes from a DOS host), beside a flagged UTF-8 name; the times are DOS times only,
// read in the reader's zone.
TEST_F(ZipReaderTest, PythonArchiveNamesKindsAndLocalTimes)
{
    const char* script = R"(
import stat, sys, zipfile
class Cp437Info(zipfile.ZipInfo):
    def __init__(self, *args):
        super().__init__(*args)
        self.create_system = 0
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp437'), self.flag_bits
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name, data, kind in [('caf\u00e9.txt', b'cp437', Cp437Info),
                             ('\u65e5\u672c/\u6587\u66f8.txt', b'utf-8', zipfile.ZipInfo)]:
        info = kind(name, (2020, 5, 17, 10, 30, 44))
        info.external_attr = 0o100640 << 16
        z.writestr(info, data, zipfile.ZIP_DEFLATED)
    folder = zipfile.ZipInfo('carpeta/', (2020, 5, 17, 10, 30, 44))
    folder.external_attr = (0o40755 << 16) | 0x10
    z.writestr(folder, b'')
    link = zipfile.ZipInfo('enlace', (2020, 5, 17, 10, 30, 44))
    link.create_system = 3
    link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, 'caf\u00e9.txt'.encode())
)";
    // With "-c" the script's own place in sys.argv is taken by "-c" itself, so the archive path is
    // argv[1].
    const ProgramRun made = runProgram("python3", {"-c", script, QString::fromStdString(archive().string())});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    // Must be in force before the archive is opened. A zone away from UTC is needed to show the
    // conversion: a reader that took DOS times for UTC would be 18000 seconds off.
    const ScopedTimeZone zone("America/Bogota"); // UTC-5 all year
    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    ASSERT_EQ(reader.entries().size(), 4u);
    const std::vector<EntryResult> results = readAll(reader, "");
    struct Expected
    {
        std::string name;
        std::string rawName;
        std::string data;
        bool isDirectory;
        bool isSymlink;
    };
    // Same order as the script writes them. Byte 0x82 is é in CP437, so the raw name keeps one
    // byte where the shown name has the two of UTF-8.
    const Expected expected[] = {{"café.txt", "caf\x82.txt", "cp437", false, false},
                                 {"日本/文書.txt", "日本/文書.txt", "utf-8", false, false},
                                 {"carpeta/", "carpeta/", "", true, false},
                                 {"enlace", "enlace", "café.txt", false, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        const ReadEntry& entry = reader.entries()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.rawName, expected[i].rawName);
        ASSERT_TRUE(results[i].ok) << results[i].error;
        EXPECT_EQ(results[i].data, expected[i].data);
        EXPECT_EQ(entry.isDirectory, expected[i].isDirectory);
        EXPECT_EQ(entry.isSymlink, expected[i].isSymlink);
        // 1589711444 is that clock time taken as UTC; five hours more give 15:30:44 UTC. The 44
        // seconds are even, so the DOS step of two seconds loses nothing.
        EXPECT_EQ(entry.mtimeUtc, 1589711444 + 5 * 3600); // 2020-05-17 10:30:44 at UTC-5
    }
    // A DOS writer's attributes hold no Unix mode.
    EXPECT_FALSE(reader.entries()[0].unixMode);
    // Compared without a mask, so the regular file bits, 0100000, must survive too.
    EXPECT_EQ(reader.entries()[1].unixMode, 0100640u);
}

// An archive is written with password and volumeSize, harmed, and then read with readPassword;
// reading must fail.
struct DamageCase
{
    const char* label;
    const char* password;
    std::uint64_t volumeSize;
    /// Harms the archive written to `archive`.
    std::function<void(const fs::path& archive)> harm;
    /// Read with this password instead.
    const char* readPassword;
    // Texts that must all appear in the error, in no set order: the entry or volume at fault and
    // the reason.
    std::vector<std::string> errorMentions;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.label;
}

// Flips one bit 1000 bytes into the data of the second entry. No size or offset changes, so the
// archive still opens and the fault shows on reading. With AES-256 the data starts with 16 bytes
// of salt and 2 of verifier, so the flip lands past both. The offset is applied to this one file,
// so the archive must not be split.
void flipDataByte(const fs::path& archive)
{
    const ZipInspection inspection = inspectZip(archive);
    ASSERT_EQ(inspection.error, "");
    std::string bytes = readBytes(archive);
    bytes[inspection.entries.at(1).dataOffset + 1000] ^= 0x20;
    ASSERT_TRUE(writeBytes(archive, bytes));
}

class ZipReaderDamageTest : public ZipReaderTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(ZipReaderDamageTest, EndsInAnErrorThatSaysWhere)
{
    const DamageCase& c = GetParam();
    // The order counts: flipDataByte harms the second entry, while a bad password fails on the
    // first, so those cases expect "informe.txt". The noise comes last and is long enough to reach
    // into the second volume of a split set.
    const std::vector<TreeItem> items = {
        {"informe.txt", EntryKind::File, pseudoText(5000, 8), 0644, 1700000000},
        {"ruido.bin", EntryKind::File, pseudoRandom(300000, 9), 0644, 1700000000},
    };
    makeTree(sources(), items);
    WriterOptions options;
    options.password = c.password;
    options.volumeSize = c.volumeSize;
    writeOurs(items, options);
    // Runs after the writer has closed the archive, so the harm is done to finished files.
    c.harm(archive());

    const std::string error = firstError(archive(), c.readPassword);
    ASSERT_NE(error, "");
    for (const std::string& mention : c.errorMentions)
        EXPECT_NE(error.find(mention), std::string::npos) << error << "\nshould mention: " << mention;
}

TEST_F(ZipReaderTest, PasswordCheckReadsOnlyTheVerifier)
{
    const std::vector<TreeItem> items = {
        {"informe.txt", EntryKind::File, pseudoText(5000, 8), 0644, 1700000000},
        {"ruido.bin", EntryKind::File, pseudoRandom(300000, 9), 0644, 1700000000},
    };
    makeTree(sources(), items);
    WriterOptions options;
    options.password = "clave";
    writeOurs(items, options);
    // With the data past the verifier spoilt, only a reader that reads no data still says yes.
    flipDataByte(archive());

    ZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
    EXPECT_TRUE(reader.checkPassword(1, "clave", &error)) << error;
    // Checks the same entry with a wrong password, so the yes above can't come from a check that
    // accepts everything.
    EXPECT_FALSE(reader.checkPassword(1, "llave", &error));
    EXPECT_NE(error.find("wrong password"), std::string::npos) << error;
}

// An entry up to the limit is compressed whole and read back in one call; one byte more goes in pieces
// joined into one stream and is read as a stream. Both sides of the seam, and noise that is kept stored,
// must come back the same in every reader and from any number of threads.
TEST_F(ZipReaderTest, EntriesAroundTheWholeEntryLimitComeBackEverywhere)
{
    // Taken from the builder, so the cases stay on both sides of the seam if the limit changes.
    constexpr std::size_t limit = ArchiveBuilder::WholeEntryLimit;
    struct SizeCase
    {
        const char* name;
        std::size_t size;
        bool noise;
        std::uint16_t method;
    };
    // The method is the one expected in the archive. Noise at the limit is seen whole and can be
    // kept stored when deflate gains nothing; one byte more takes that choice away.
    const std::vector<SizeCase> cases = {
        {"empty.txt", 0, false, EntryRecord::Stored},
        {"one.txt", 1, false, EntryRecord::Stored},
        {"below.txt", limit - 1, false, EntryRecord::Deflated},
        {"at.txt", limit, false, EntryRecord::Deflated},
        {"above.txt", limit + 1, false, EntryRecord::Deflated},
        {"noise-at.bin", limit, true, EntryRecord::Stored},
        // Pieces are written before the entry's end is known, so they stay deflated.
        {"noise-above.bin", limit + 1, true, EntryRecord::Deflated},
    };
    std::vector<TreeItem> items;
    std::vector<ExpectedEntry> expected;
    for (const SizeCase& c : cases) {
        // The size doubles as the seed, so items of different length also differ in content.
        items.push_back({c.name, EntryKind::File,
                         c.noise ? pseudoRandom(c.size, c.size) : pseudoText(c.size, c.size), 0644,
                         1700000000});
        expected.push_back({c.name, sources() / c.name});
    }
    makeTree(sources(), items);

    for (const std::string password : {"", "clave"}) {
        SCOPED_TRACE("password \"" + password + "\"");
        WriterOptions options;
        options.password = password;
        options.threads = 3;
        // Salts are normally random and would make two encrypted archives differ. A fixed one lets
        // the archives from three threads and from one be compared byte for byte.
        options.saltSource = [](unsigned char* salt, std::size_t size) { std::fill(salt, salt + size, 7); };
        writeOurs(items, options);
        // Kept in memory because the next writeOurs replaces the file at the same path.
        const std::string threeThreads = readBytes(archive());
        options.threads = 1;
        writeOurs(items, options);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // archives.
        EXPECT_TRUE(readBytes(archive()) == threeThreads) << "one thread and three differ";

        const ZipInspection inspection = inspectZip(archive());
        ASSERT_EQ(inspection.error, "");
        ASSERT_EQ(inspection.entries.size(), cases.size());
        ZipReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const InspectedEntry& entry = inspection.entries[i];
            // An AES entry gives a marker in the usual method field and its real method in the AES
            // extra field, so the place to look depends on the password.
            EXPECT_EQ(password.empty() ? entry.method : entry.aesMethod, cases[i].method) << cases[i].name;
            const EntryResult result = readEntry(reader, i, password);
            EXPECT_TRUE(result.ok) << cases[i].name << ": " << result.error;
            EXPECT_TRUE(result.data == items[i].data) << cases[i].name << " came back different";
        }
        EXPECT_EQ(checkWithAllReaders(archive(), expected, {.password = password}), "");
    }
}

// A whole entry is checked before any of it is handed on: damaged data never reaches the sink.
TEST_F(ZipReaderTest, DamagedEntryReadWholeGivesTheSinkNothing)
{
    // The 300000 bytes must stay within WholeEntryLimit for this test to hold: an entry read as a
    // stream may hand on good data before the fault is met.
    const std::vector<TreeItem> items = {
        {"informe.txt", EntryKind::File, pseudoText(300000, 5), 0644, 1700000000}};
    makeTree(sources(), items);
    for (const std::string password : {"", "clave"}) {
        WriterOptions options;
        options.password = password;
        writeOurs(items, options);
        const ZipInspection inspection = inspectZip(archive());
        ASSERT_EQ(inspection.error, "");
        std::string bytes = readBytes(archive());
        // The same flip as in flipDataByte, on the archive's single entry. Headers stay intact, so
        // open() still succeeds and the fault is left for the read.
        bytes[inspection.entries.at(0).dataOffset + 1000] ^= 0x20;
        ASSERT_TRUE(writeBytes(archive(), bytes));

        ZipReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(archive().string(), &error)) << error;
        const EntryResult result = readEntry(reader, 0, password);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.data.size(), 0u) << password;
        EXPECT_NE(result.error.find("damaged"), std::string::npos) << result.error;
    }
}

// Cutting 30 bytes off the last volume removes the 22-byte end record that opening starts from,
// and cutting the archive in half removes the whole directory. Losing volume 2 leaves the
// directory readable, so the error can name both the entry and the volume file, copia.z02.
INSTANTIATE_TEST_SUITE_P(
    Faults, ZipReaderDamageTest,
    ::testing::Values(
        DamageCase{"FlippedByte", "", 0, flipDataByte, "", {"ruido.bin", "copia.zip", "damaged"}},
        DamageCase{
            "FlippedByteEncrypted", "clave", 0, flipDataByte, "clave", {"ruido.bin", "authentication"}},
        DamageCase{
            "WrongPassword", "clave", 0, [](const fs::path&) {}, "llave", {"informe.txt", "wrong password"}},
        DamageCase{"NoPassword", "clave", 0, [](const fs::path&) {}, "", {"informe.txt", "no password"}},
        DamageCase{"TruncatedLastVolume",
                   "",
                   64 * 1024,
                   [](const fs::path& archive) { fs::resize_file(archive, fs::file_size(archive) - 30); },
                   "",
                   {"copia.zip", "not a ZIP archive"}},
        DamageCase{"TruncatedArchive",
                   "",
                   0,
                   [](const fs::path& archive) { fs::resize_file(archive, fs::file_size(archive) / 2); },
                   "",
                   {"copia.zip", "not a ZIP archive"}},
        DamageCase{"MissingMiddleVolume",
                   "",
                   64 * 1024,
                   [](const fs::path& archive) { fs::remove(volumePath(archive, 2)); },
                   "",
                   {"ruido.bin", "copia.z02", "missing"}},
        DamageCase{"UnknownAesStrength",
                   "clave",
                   0,
                   [](const fs::path& archive) {
                       // Looks for the AES extra field's version 2 in little-endian, the letters
                       // "AE" and strength 3, then sets the strength to 9 wherever that occurs.
                       // The length 5 is given because the pattern holds a zero byte. The search
                       // can resume at the same position, as the changed bytes no longer match.
                       std::string bytes = readBytes(archive);
                       for (std::size_t at = 0;
                            (at = bytes.find(std::string("\x02\0AE\x03", 5), at)) != std::string::npos;)
                           bytes[at + 4] = '\x09';
                       ASSERT_TRUE(writeBytes(archive, bytes));
                   },
                   "clave",
                   {"informe.txt", "not supported"}},
        DamageCase{"NotAZip",
                   "",
                   0,
                   [](const fs::path& archive) { writeBytes(archive, pseudoText(5000, 1)); },
                   "",
                   {"copia.zip", "not a ZIP archive"}},
        DamageCase{"EmptyFile",
                   "",
                   0,
                   [](const fs::path& archive) { writeBytes(archive, ""); },
                   "",
                   {"copia.zip", "not a ZIP archive"}}),
    [](const auto& param) { return std::string(param.param.label); });

} // namespace
