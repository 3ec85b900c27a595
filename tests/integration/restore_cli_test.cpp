// corvellan-restore end to end: copies made by our writer and by other tools come back byte for byte with
// their times, damage is named and never leaves a half file, hostile names never write outside the target,
// and a point in time is rebuilt from a real incremental cycle through this installation's catalogue.
#include "catalogue/CredentialScrambler.h"
#include "engine/NativePath.h"
#include "support/ArchiveFolderTest.h"
#include "support/CoreFixture.h"
#include "support/SourceTree.h"
#include "support/ZipInspector.h"
#include "support/ZipReaders.h"
#include "zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
using corvellan::zip::EntryKind;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

// Both conversions use UTF-8, so accented and CJK names reach the programs with the bytes they
// have on disk.
QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

/// The lines "BAD <entry>: ..." of a run, as the entries they name.
std::set<std::string> badEntries(const std::string& output)
{
    std::set<std::string> names;
    // The multiline option lets ^ match at each line start. The lazy group stops at the first
    // colon followed by a space, so "BAD C:\x: reason" still gives "C:\x": the drive colon has no
    // space after it.
    const QRegularExpression line("^BAD (.*?): ", QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromStdString(output)); it.hasNext();)
        names.insert(it.next().captured(1).toStdString());
    return names;
}

/// Every path under `root` (links not followed), relative to it.
std::set<std::string> treeOf(const fs::path& root)
{
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overloads keep a missing root from throwing: the loop ends at once and the
    // set is empty. Tests that expect an empty target rely on this, since a target never created
    // and one left empty compare alike. An error halfway ends the walk with the names found so
    // far.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().lexically_relative(root).generic_string());
    return names;
}

/// What a damaged or cancelled extraction must never leave: a file under its temporary name.
std::set<std::string> halfFiles(const fs::path& root)
{
    std::set<std::string> found;
    for (const std::string& name : treeOf(root)) {
        // Just the last path component is judged, so "target/datos/uno.bin.part" is caught at any
        // depth while a folder elsewhere in the path cannot cause a match by itself.
        const std::string leaf = fs::path(name).filename().string();
        if (leaf.ends_with(".part") || leaf.starts_with(".corvellan-"))
            found.insert(name);
    }
    return found;
}

void setTime(const fs::path& path, std::int64_t seconds)
{
    // Sets access and modification time alike. AT_SYMLINK_NOFOLLOW stamps a link itself instead of
    // the file it points to. The assertion below leaves this helper alone, so a caller goes on
    // after a failure.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

/// Who made the archive of a round trip.
enum class Maker
{
    Ours,
    InfoZip,
    SevenZip,
};

// One parameter set of the round trip: make() turns it into a command line, and the test body
// derives from it which options and results to expect.
struct RoundTripCase
{
    const char* label;
    Maker maker;
    // With an empty text make() leaves out -k for our program, and the test gives no --key-file
    // and expects "encrypted: no".
    const char* password;
    /// Bytes per volume; 0 for one piece.
    std::uint64_t volumeSize;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.label;
}

/// One source tree for every round trip: nested folders, accents, CJK and an apostrophe in names, empty
/// files and an empty folder, a link, and 100 MB of noise that crosses several volumes.
class RestoreCliRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
protected:
    // Runs once before the first parameter, so the costly noise file is written a single time. The
    // tree is shared by the whole suite and a test must only read it; archives and extracted files
    // go to a temporary folder of their own.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        // Modes and times differ from item to item, so a value taken from the wrong entry shows.
        // Many times are odd seconds, which the two-second DOS time field of a ZIP cannot hold:
        // they come back exact only through a finer time stored beside it.
        const std::vector<TreeItem> items = {
            {"src", EntryKind::Folder, "", 0755, 1700000001},
            {"src/docs", EntryKind::Folder, "", 0750, 1700000003},
            {"src/docs/informe ñandú.txt", EntryKind::File, pseudoText(40000, 1), 0640, 1700000123},
            {"src/docs/más", EntryKind::Folder, "", 0755, 1700000004},
            {"src/docs/más/hondo", EntryKind::Folder, "", 0700, 1700000005},
            {"src/docs/más/hondo/notas.txt", EntryKind::File, pseudoText(3000, 2), 0600, 1690000007},
            {"src/報告", EntryKind::Folder, "", 0755, 1700000009},
            {"src/報告/年度.txt", EntryKind::File, "年度報告\n", 0644, 1680000011},
            {"src/it's mine.txt", EntryKind::File, "quoted\n", 0644, 1680000013},
            {"src/vacío", EntryKind::File, "", 0604, 1600000015},
            {"src/carpeta vacía", EntryKind::Folder, "", 0755, 1600000017},
            {"src/actual", EntryKind::SymbolicLink, "docs/informe ñandú.txt", 0777, 1690000019},
        };
        makeTree(root(), items);
        // Noise hardly deflates, so the archive stays near 100 MiB and really fills several
        // volumes; text of that size would shrink too far.
        ASSERT_TRUE(writeRandomFile(root() / "src/ruido.bin", 100 * MiB, 21));
        setTime(root() / "src/ruido.bin", 1700000021);
        // Writing ruido.bin moved the time of its folder.
        setTime(root() / "src", 1700000001);
        // The names feed expected(), which must also cover folders and the link. The noise file is
        // not among the items, so it is added by hand, giving 13 names in all.
        for (const TreeItem& item : items)
            s_names.push_back(item.name);
        s_names.push_back("src/ruido.bin");
    }
    // Destroying the QTemporaryDir deletes the tree from disk; root() must not be called after
    // this.
    static void TearDownTestSuite() { s_dir.reset(); }

    static fs::path root() { return s_dir->path().toStdString(); }

    /// The entries the archive must hold: under the tree's absolute path for ours (as a run names them),
    /// under "src" for the tools run in the tree's folder.
    std::vector<ExpectedEntry> expected(Maker maker) const
    {
        std::vector<ExpectedEntry> entries;
        for (const std::string& name : s_names) {
            const fs::path source = root() / name;
            // Our program stores the absolute path without its leading slash, so "/tmp/t/src/docs"
            // is expected as "tmp/t/src/docs". The other tools see a relative "src" and store
            // "src/docs".
            entries.push_back({maker == Maker::Ours ? source.string().substr(1) : name, source});
        }
        return entries;
    }

    // Writes the archive with the maker of the case and returns the run unchecked; the caller must
    // look at the exit code. The password is used for our program and 7-Zip, the volume size for
    // our program and Info-ZIP, so a case must not ask a maker for what it ignores here.
    ProgramRun make(const RoundTripCase& c, const fs::path& archive)
    {
        const std::string password = c.password;
        const QString volume = QString::number(c.volumeSize);
        switch (c.maker) {
        case Maker::Ours: {
            QStringList arguments;
            // A size of 0 means one piece, so the option is left out altogether instead of being
            // passed as zero.
            if (c.volumeSize)
                arguments << "-s" << volume;
            if (!password.empty())
                arguments << "-k" << QString::fromStdString(password);
            return runProgram(corvellanZipProgram(), arguments + QStringList{q(archive), q(root() / "src")});
        }
        case Maker::InfoZip:
            // Info-ZIP takes the split size here in KiB: 30 MiB is 31457280 bytes, which gives "-s
            // 30720k". With -y the link is stored as a link; without it the file behind it would
            // be stored in its place.
            return runInTree(
                QString("zip -q -r -y -s %1k '%2' src").arg(c.volumeSize / 1024).arg(q(archive)));
        case Maker::SevenZip:
            // The two-argument arg() fills both places in one pass, so a percent sign in the
            // password cannot be taken for the place of the path. -snl stores the link as a link,
            // and -mem=AES256 selects AES for the ZIP entries.
            return runInTree(QString("7zz a -bd -tzip -snl -mem=AES256 '-p%1' '%2' src")
                                 .arg(QString::fromStdString(password), q(archive)));
        }
        return {};
    }

    ProgramRun runInTree(const QString& command)
    {
        // Changing into the root first is what makes the tools name entries from "src", as
        // expected() assumes. The && stops the tool from running elsewhere if cd fails. The path
        // stands in single quotes, so it must hold no apostrophe itself.
        return runProgram("bash", {"-c", "cd '" + q(root()) + "' && " + command});
    }

    // Static because SetUpTestSuite() has no fixture object; each parameter gets a new fixture but
    // sees this same folder and name list.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::vector<std::string> s_names;
};

// Takes one archive through the three commands in turn: list must name the entries, test must find
// them good, and extraction must match the source tree. A failed build or listing ends the test
// early, as the later checks would only repeat that failure.
TEST_P(RestoreCliRoundTripTest, ListTestAndExtractGiveEveryEntryBack)
{
    const RoundTripCase& c = GetParam();
    QTemporaryDir out;
    const fs::path archive = fs::path(out.path().toStdString()) / "copia.zip";
    const ProgramRun made = make(c, archive);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    if (c.volumeSize) {
        // 100 MiB of noise in 30 MiB volumes needs four pieces, 30 + 30 + 30 + 10, so the third
        // must exist. Without this check a maker that ignored the size would turn the split cases
        // into plain ones unnoticed.
        ASSERT_TRUE(fs::exists(corvellan::zip::volumePath(archive, 3))) << "fewer volumes than expected";
    }
    const std::vector<ExpectedEntry> entries = expected(c.maker);
    QStringList keyArguments;
    if (*c.password) {
        // The key file ends in a newline that is not part of the password used for the archive.
        // The program has to drop it, or the entries would not open.
        ASSERT_TRUE(writeBytes(out.filePath("clave").toStdString(), std::string(c.password) + "\n"));
        keyArguments << "--key-file" << out.filePath("clave");
    }

    const ProgramRun list = runCorvellanRestore(QStringList{"list"} + keyArguments + QStringList{q(archive)});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find(std::string("encrypted: ") + (*c.password ? "yes" : "no")), std::string::npos);
    // The leading space and the newline pin the whole name: " src/docs\n" is not satisfied by the
    // line of "src/docs/más".
    for (const ExpectedEntry& entry : entries)
        EXPECT_NE(list.output.find(" " + entry.name + "\n"), std::string::npos) << entry.name << list.output;
    // 100 * 1024 * 1024 = 104857600, the size of ruido.bin in bytes; the spaces around it keep a
    // longer number from matching.
    EXPECT_NE(list.output.find(" 104857600 "), std::string::npos) << list.output;

    const ProgramRun test = runCorvellanRestore(QStringList{"test"} + keyArguments + QStringList{q(archive)});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    // Folders, the empty file and the link count as entries too, so the last line must read "13
    // entries good, 0 bad".
    EXPECT_TRUE(test.output.ends_with(std::to_string(entries.size()) + " entries good, 0 bad\n"))
        << test.output;

    // The check is told not to count on owners for archives made by 7-Zip. It returns a
    // description of the differences, so an empty string means the trees match.
    ReaderCheck check{.password = c.password, .ownersKept = c.maker != Maker::SevenZip};
    EXPECT_EQ(checkExtractedTree(TreeReader::CorvellanRestore, archive, entries, check), "");
}

// Our writer is run in all four combinations of one piece or volumes, with and without AES; the
// other tools add one split and one AES archive. The labels become part of the test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Makers, RestoreCliRoundTripTest,
                         ::testing::Values(RoundTripCase{"Ours", Maker::Ours, "", 0},
                                           RoundTripCase{"OursAes", Maker::Ours, "clave de prueba ñ", 0},
                                           RoundTripCase{"OursSplit", Maker::Ours, "", 30 * MiB},
                                           RoundTripCase{"OursSplitAes", Maker::Ours, "clave de prueba ñ",
                                                         30 * MiB},
                                           RoundTripCase{"InfoZipSplit", Maker::InfoZip, "", 30 * MiB},
                                           RoundTripCase{"SevenZipAes", Maker::SevenZip, "clave-7z", 0}),
                         [](const auto& param) { return std::string(param.param.label); });

// Deflating and inflating 4 GiB of zeros, and writing them to disk, takes a while: one test for all of it.
TEST(RestoreCliLargeTest, FileOverFourGiBComesBackWithItsSizeAndData)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path big = root / "src/disco.img";
    fs::create_directories(big.parent_path());
    // 4294967296 + 104857600 = 4399824896 bytes, above the 4294967295 that a 32-bit ZIP size field
    // can hold, so the entry needs ZIP64 sizes.
    const std::uint64_t size = (4ull << 30) + 100 * MiB;
    // Each start tests a boundary: the beginning, 2 GiB where a signed 32-bit offset turns
    // negative, 7 bytes past 4 GiB where a 32-bit offset would wrap to 7, and the last MiB, which
    // also fixes the length of the file.
    const std::vector<std::uint64_t> regions = {0, 2ull << 30, (4ull << 30) + 7, size - MiB};
    {
        std::fstream file(big, std::ios::out | std::ios::binary);
        for (std::size_t i = 0; i < regions.size(); ++i) {
            // Seeking past the end and writing there leaves a gap that reads as zeros, so just 4
            // MiB are really written. The enclosing block closes the stream, which flushes it
            // before the size is checked.
            file.seekp(static_cast<std::streamoff>(regions[i]));
            // Seeds 30 to 33 give each region its own bytes, so data that landed at a wrapped
            // offset cannot pass for the right region. The same seeds rebuild the bytes for
            // comparison later.
            file << pseudoRandom(MiB, 30 + i);
        }
    }
    ASSERT_EQ(fs::file_size(big), size);
    // Must follow the writing, which would move the time again.
    setTime(big, 1700000031);
    const fs::path archive = root / "copia.zip";
    const ProgramRun made = runProgram(corvellanZipProgram(), {q(archive), q(big)});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const ProgramRun test = runCorvellanRestore({"test", q(archive)});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    const fs::path target = root / "restored";
    const ProgramRun extract = runCorvellanRestore({"extract", "--to", q(target), q(archive)});
    ASSERT_EQ(extract.exitCode, 0) << extract.output;

    // relative_path() drops the leading slash. Joining the absolute path as it is would discard
    // the target and give the source file again, which would then be compared with itself.
    const fs::path restored = target / big.relative_path();
    ASSERT_EQ(fs::file_size(restored), size);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(restored.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1700000031);
    std::ifstream file(restored, std::ios::binary);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        std::string bytes(MiB, '\0');
        file.seekg(static_cast<std::streamoff>(regions[i]));
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Compared inside EXPECT_TRUE so that a mismatch prints the region number and not a MiB of
        // binary data.
        EXPECT_TRUE(bytes == pseudoRandom(MiB, 30 + i)) << "region " << i;
    }
    // A stretch of the zeros between the regions.
    std::string zeros(MiB, 'x');
    // 3 GiB lies between the region at 2 GiB and the one past 4 GiB. The buffer starts out full of
    // 'x', so a read that fails or falls short cannot pass as zeros.
    file.seekg(static_cast<std::streamoff>(3ull << 30));
    file.read(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    EXPECT_EQ(zeros, std::string(MiB, '\0'));
}

class RestoreCliTest : public ArchiveFolderTest
{
protected:
    /// Four files, one of them in a folder, written by our writer.
    void writeArchive(const std::string& password, std::uint64_t volumeSize)
    {
        // The two random files hold 300000 bytes that hardly deflate. With volumes of 64 KiB
        // (65536 bytes) they need at least five pieces, so there is a middle volume to take away.
        // Seed 42 is used again where the restored text is compared.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"datos/uno.bin", pseudoRandom(150000, 41)},
            {"datos/dos.txt", pseudoText(200000, 42)},
            {"datos/tres.bin", pseudoRandom(150000, 43)},
            {"cuatro.txt", "cuatro\n"},
        };
        std::vector<corvellan::zip::SourceFile> sourcesToWrite;
        for (const auto& [name, bytes] : files) {
            const fs::path file = sources() / name;
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(writeBytes(file, bytes));
            // Entries get short names such as "datos/uno.bin" instead of temporary paths, so tests
            // can spell them out. No entry is added for the folder "datos", which keeps the total
            // at exactly four; the summary check of the damage test counts on that.
            sourcesToWrite.push_back({file, name, EntryKind::File});
        }
        corvellan::zip::WriterOptions options;
        options.password = password;
        options.volumeSize = volumeSize;
        corvellan::zip::ZipWriter writer;
        std::string error;
        // The && chain stops at the first step that fails, so the error shown is that step's own.
        // close() belongs to it, since the archive is complete only once its directory has been
        // written.
        ASSERT_TRUE(writer.create(archive(), options, &error) && writer.addFiles(sourcesToWrite, &error) &&
                    writer.close(&error))
            << error;
    }

    // Writes the key to a file and puts the option right after the command, leaving room for more
    // arguments. Later calls rewrite the same file. EXPECT is used since a fatal assertion needs a
    // function returning void.
    QStringList withKey(const QString& command, const std::string& key)
    {
        const fs::path file = fs::path(m_dir.path().toStdString()) / "clave";
        EXPECT_TRUE(writeBytes(file, key + "\n"));
        return {command, "--key-file", q(file)};
    }

    // The target sits one level below the sandbox, so a name that climbs out with "../" lands in
    // the sandbox, where treeOf() sees it.
    fs::path sandbox() const { return fs::path(m_dir.path().toStdString()) / "sandbox"; }
    fs::path target() const { return sandbox() / "target"; }
};

/// Flips one byte in the middle of an entry's data, in an archive in one piece.
void flipByteOf(const fs::path& archive, const std::string& entryName)
{
    // The offset found here is used directly as a position in the file, which holds only when the
    // archive is a single piece.
    const ZipInspection inspection = inspectZip(archive);
    ASSERT_EQ(inspection.error, "");
    for (const InspectedEntry& entry : inspection.entries) {
        if (entry.name != entryName)
            continue;
        std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
        // The middle lies well clear of the headers, so the archive still opens and lists. With
        // AES it is also past the salt and key check at the front: the key is accepted and the
        // damage shows in this entry alone.
        const auto at = static_cast<std::streamoff>(entry.dataOffset + entry.compressedSize / 2);
        file.seekg(at);
        // XOR with 0x20 changes the byte whatever its value, where writing a fixed byte might
        // leave it as it was.
        const char byte = static_cast<char>(file.get() ^ 0x20);
        // Reading moved the position on by one, and a file stream needs a seek between a read and
        // a write, so the position is set again.
        file.seekp(at);
        file.put(byte);
        return;
    }
    FAIL() << "no entry " << entryName;
}

// Each case builds a new archive, damages it, then runs test and extract, which must end with the
// same exit code. In these cases 1 means some entries are bad and the others are still restored; 2
// means the archive or key could not be used at all and nothing is written.
TEST_F(RestoreCliTest, DamageIsNamedAndLeavesNoHalfFileNorAnythingOutsideTheTarget)
{
    struct Case
    {
        const char* what;
        std::string password;
        std::uint64_t volumeSize;
        std::function<void(const fs::path& archive)> damage;
        /// The key given; "-" for none.
        std::string key;
        int exitCode;
        /// The entries test must list as bad; for a missing volume, those its message names.
        std::set<std::string> bad;
        /// What the problem lines must say.
        std::string says;
    };
    const auto removeVolume = [](const fs::path& archive) {
        ASSERT_TRUE(fs::remove(corvellan::zip::volumePath(archive, 2)));
    };
    // The path ending in .zip is the last volume and holds the end record of the ZIP. Cutting off
    // its second half removes that record, so the archive cannot be opened: exit code 2, not 1.
    const auto truncateLast = [](const fs::path& archive) {
        fs::resize_file(archive, fs::file_size(archive) / 2);
    };
    const std::vector<Case> cases = {
        {"flipped byte",
         "",
         0,
         [](const fs::path& a) { flipByteOf(a, "datos/tres.bin"); },
         "-",
         1,
         {"datos/tres.bin"},
         "datos/tres.bin"},
        {"flipped byte, AES",
         "clave",
         0,
         [](const fs::path& a) { flipByteOf(a, "datos/uno.bin"); },
         "clave",
         1,
         {"datos/uno.bin"},
         "datos/uno.bin"},
        {"truncated last volume", "", 64 * 1024, truncateLast, "-", 2, {}, "copia.zip"},
        {"missing middle volume", "clave", 64 * 1024, removeVolume, "clave", 1, {}, "copia.z02"},
        {"wrong key", "clave", 0, [](const fs::path&) {}, "otra clave", 2, {}, "wrong key"},
        {"no key at hand", "clave", 0, [](const fs::path&) {}, "-", 2, {}, "--key-file"},
        {"not a ZIP",
         "",
         0,
         [](const fs::path& a) { ASSERT_TRUE(writeBytes(a, pseudoText(5000, 9))); },
         "-",
         2,
         {},
         "copia.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting without a sandbox means that whatever the checks below find was written by this
        // case's own extract.
        fs::remove_all(output());
        fs::remove_all(sandbox());
        fs::create_directories(output());
        writeArchive(c.password, c.volumeSize);
        c.damage(archive());
        const auto run = [&](const QString& command, const QStringList& more) {
            // "-" leaves the option out entirely, which is not the same as giving a wrong key: the
            // message must then point to --key-file.
            const QStringList arguments = c.key == "-" ? QStringList{command} : withKey(command, c.key);
            return runCorvellanRestore(arguments + more + QStringList{q(archive())});
        };

        const ProgramRun test = run("test", {});
        EXPECT_EQ(test.exitCode, c.exitCode) << test.output;
        EXPECT_NE(test.output.find(c.says), std::string::npos) << test.output;
        const std::set<std::string> bad = badEntries(test.output);
        // Which entries touch volume 2 depends on how the writer laid out the data, so no exact
        // set is given; some but not all four must be bad.
        if (c.what == std::string("missing middle volume")) {
            EXPECT_FALSE(bad.empty()) << test.output;
            EXPECT_LT(bad.size(), 4u) << "entries outside the missing volume are good: " << test.output;
        } else {
            EXPECT_EQ(bad, c.bad) << test.output;
        }
        if (c.exitCode == 1) {
            // With one bad entry the output must end in "3 entries good, 1 bad". 4 is the number
            // of files writeArchive() stores.
            EXPECT_TRUE(test.output.ends_with(
                QString("%1 entries good, %2 bad\n").arg(4 - bad.size()).arg(bad.size()).toStdString()))
                << test.output;
        }

        const ProgramRun extract = run("extract", {"--to", q(target())});
        EXPECT_EQ(extract.exitCode, c.exitCode) << extract.output;
        EXPECT_EQ(halfFiles(sandbox()), std::set<std::string>{});
        // The sandbox was empty before, so anything not beginning with "target" was written beside
        // it.
        for (const std::string& name : treeOf(sandbox()))
            EXPECT_TRUE(name.starts_with("target")) << name;
        if (c.exitCode == 2) {
            EXPECT_EQ(treeOf(target()), std::set<std::string>{}) << "nothing is written";
        }
        // The names come from the test run, so this also ties the two commands together: an entry
        // that test calls bad must not be left by extract.
        for (const std::string& name : bad)
            EXPECT_FALSE(fs::exists(target() / name)) << name;
        if (c.exitCode == 1) {
            // None of the damages with exit code 1 reaches this small file, so it shows that
            // extraction carries on past a bad entry.
            EXPECT_EQ(readBytes(target() / "cuatro.txt"), "cuatro\n");
        }
    }
}

TEST_F(RestoreCliTest, HostileNamesAndLinksNeverWriteOutsideTheTarget)
{
    // If the file already existed, the same check after the extraction would say nothing about
    // what the program did.
    ASSERT_FALSE(fs::exists("/etc/x"));
    const fs::path outside = sandbox() / "outside";
    fs::create_directories(outside);
    fs::create_directories(target());
    // Left there by somebody, or by an earlier restore: the archive's "escape/..." must not go through it.
    fs::create_directory_symlink(outside, target() / "escape");
    // Python's zipfile stores such names as given. For the link, create_system 3 marks the
    // attributes as Unix ones, and 0o120777 in the upper 16 bits is the mode of a symbolic link.
    // sys.argv[2] is the outside folder, so the link points out of the target.
    const char* const script = R"(
import sys, zipfile
def link(z, name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, target)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in ['../evil', '/etc/x', 'a/../../b', 'C:\\x']:
        z.writestr(name, 'hostile')
    z.writestr('escape/through-old-link.txt', 'hostile')
    link(z, 'lnk', sys.argv[2])
    z.writestr('lnk/through-new-link.txt', 'hostile')
    z.writestr('ok.txt', 'fine')
)";
    const ProgramRun made = runProgram("python3", {"-c", script, q(archive()), q(outside)});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const ProgramRun list = runCorvellanRestore({"list", q(archive())});
    // Listing succeeds although names are refused, since it writes nothing; extract reports the
    // same names as bad and ends with 1.
    EXPECT_EQ(list.exitCode, 0) << list.output;
    for (const char* name : {"../evil", "/etc/x", "a/../../b", "C:\\x"})
        EXPECT_NE(list.output.find(std::string("refused: ") + name + ": "), std::string::npos)
            << name << list.output;

    const ProgramRun extract = runCorvellanRestore({"extract", "--to", q(target()), q(archive())});
    EXPECT_EQ(extract.exitCode, 1) << extract.output;
    // Catches a write through either link, the one already on disk or the one from the archive,
    // since both lead to this folder.
    EXPECT_EQ(treeOf(outside), std::set<std::string>{});
    EXPECT_FALSE(fs::exists("/etc/x"));
    EXPECT_EQ(readBytes(target() / "ok.txt"), "fine");
    for (const std::string& name : treeOf(sandbox()))
        EXPECT_TRUE(name == "outside" || name.starts_with("target")) << name;
    const std::set<std::string> bad = badEntries(extract.output);
    for (const char* name : {"../evil", "/etc/x", "a/../../b", "C:\\x", "escape/through-old-link.txt"})
        EXPECT_TRUE(bad.contains(name)) << name << extract.output;
    // The link and the file below it cannot both be: whichever is written first wins, the other is
    // reported, and the file never goes through the link.
    EXPECT_NE(bad.contains("lnk"), bad.contains("lnk/through-new-link.txt")) << extract.output;
    // When the link won, it must be the plain link from the archive with its text unchanged;
    // pointing outside is allowed as long as nothing is written through it.
    if (fs::is_symlink(target() / "lnk")) {
        EXPECT_EQ(fs::read_symlink(target() / "lnk"), outside);
    }
}

TEST_F(RestoreCliTest, UsageMistakesAndHelp)
{
    const ProgramRun help = runCorvellanRestore({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(
        help.output.starts_with("usage: corvellan-restore list|test|extract [--key-file FILE] [--to DIR] "
                                "[--task ID --copy N [--point-in-time]] [--overwrite never|newer|always] "
                                "[--threads N] [ARCHIVE] [PATTERN...]\n"))
        << help.output;
    // Each line breaks one rule, such as a value out of range or an option its command does not
    // take. The last is well formed but names an archive this test never wrote. All end with 2,
    // the code also used for archives that cannot be opened.
    const QList<QStringList> mistakes = {
        {},
        {"restore", "x.zip"},
        {"list"},
        {"list", "--key", "secreto", "x.zip"},
        {"test", "--task", "9", "x.zip"},
        {"extract", "--point-in-time", "x.zip"},
        {"extract", "--overwrite", "sometimes", "x.zip"},
        {"test", "--threads", "0", "x.zip"},
        {"list", "--to", "/tmp", "x.zip"},
        {"list", q(archive())},
    };
    for (const QStringList& arguments : mistakes) {
        const ProgramRun run = runCorvellanRestore(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString() << "\n" << run.output;
        EXPECT_EQ(run.output.find("secreto"), std::string::npos) << "a key is never echoed";
    }
}

TEST_F(RestoreCliTest, PatternsSelectEntriesAndFoldersAndOverwriteFollowsTheChoice)
{
    writeArchive("", 0);
    const ProgramRun some =
        runCorvellanRestore({"extract", "--to", q(target()), q(archive()), "datos/*.bin"});
    ASSERT_EQ(some.exitCode, 0) << some.output;
    // "datos" appears beside the two matches because the files need their folder; the text file in
    // it and cuatro.txt stay out.
    EXPECT_EQ(treeOf(target()), (std::set<std::string>{"datos", "datos/tres.bin", "datos/uno.bin"}));

    fs::remove_all(target());
    // The slashes at both ends must not matter: "/datos/" selects all that lies under "datos",
    // though the archive has no entry for the folder itself.
    const ProgramRun folder = runCorvellanRestore({"extract", "--to", q(target()), q(archive()), "/datos/"});
    ASSERT_EQ(folder.exitCode, 0) << folder.output;
    EXPECT_EQ(treeOf(target()),
              (std::set<std::string>{"datos", "datos/dos.txt", "datos/tres.bin", "datos/uno.bin"}));

    const ProgramRun none = runCorvellanRestore({"extract", "--to", q(target()), q(archive()), "nada*"});
    EXPECT_EQ(none.exitCode, 2) << none.output;
    EXPECT_NE(none.output.find("no entry matches nada*"), std::string::npos) << none.output;

    // The archive's files are as old as the test: an edited copy on disk is newer and stays, unless asked.
    ASSERT_TRUE(writeBytes(target() / "datos/dos.txt", "editado"));
    // An hour ahead of the real clock makes the edited file newer than the entry beyond doubt,
    // even if both were written within the same second.
    setTime(target() / "datos/dos.txt", std::time(nullptr) + 3600);
    // The order matters: the first two choices must leave the edited text in place for the next
    // round, and "always" comes last because it replaces it.
    for (const auto& [choice, expected] : std::vector<std::pair<QString, std::string>>{
             {"newer", "editado"}, {"never", "editado"}, {"always", pseudoText(200000, 42)}}) {
        const ProgramRun run = runCorvellanRestore(
            {"extract", "--overwrite", choice, "--to", q(target()), q(archive()), "datos"});
        // Keeping an existing file is a choice and not a failure, so skipped entries still give 0.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(readBytes(target() / "datos/dos.txt") == expected) << choice.toStdString();
    }
}

/// A real incremental cycle made by the engine, restored through this installation's catalogue.
class RestoreCliPointInTimeTest : public CoreFixture
{
protected:
    /// Every file under the task's folder with its bytes.
    static std::map<QString, QByteArray> filesUnder(const QString& folder)
    {
        std::map<QString, QByteArray> files;
        // Keys are relative to the folder, so trees under different roots can be compared
        // directly. Folders are dropped; an empty one would not show.
        for (const std::string& name : treeOf(toNativePath(folder))) {
            const QString path = QDir(folder).filePath(QString::fromStdString(name));
            if (QFileInfo(path).isFile())
                files[QString::fromStdString(name)] = readFile(path);
        }
        return files;
    }

    void touch(const QString& file)
    {
        QFile f(file);
        // setFileTime() needs an open file, and ReadWrite opens it without cutting its contents.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The engine runs on the fake clock, so the real time of writing would be meaningless to
        // it. One second before its now puts the change within the 60 seconds that pass between
        // two runs.
        ASSERT_TRUE(f.setFileTime(fake.clock.now().addSecs(-1), QFileDevice::FileModificationTime));
    }

    void change(const QString& name, const QByteArray& bytes) { touch(source(name, bytes)); }
};

TEST_F(RestoreCliPointInTimeTest, StateAsOfCopyThreeComesBackAndAMissingLinkStopsEverything)
{
    for (const char* name : {"a.txt", "b.txt", "d/borrado.txt", "sigue.txt"}) {
        source(name, QByteArray("primera versión de ") + name);
        QFile f(QDir(sources).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Ten minutes back on the fake clock dates the originals before the first run, so later
        // copies have no reason to see them as changed.
        ASSERT_TRUE(f.setFileTime(fake.clock.now().addSecs(-600), QFileDevice::FileModificationTime));
    }
    // A bare scrambled key opens with the built-in key text, which the program reads as well.
    addTask("9", {{"Incremental", "1"},
                  {"Ciclo_full", "5"},
                  {"Nro_full", "5"},
                  {"Encriptar", "1"},
                  {"Llave", scrambleCredential("llave del ciclo", CredentialKey::Archivo,
                                               CredentialKeys::builtInText(CredentialKey::Archivo))}});
    // The step at index i runs just before copy i + 1. The first is empty, because the full copy
    // takes the originals.
    const QList<std::function<void()>> before = {
        [] {},
        [&] {
            change("a.txt", "a cambiado en la copia 2");
            change("c.txt", "c nuevo en la copia 2");
        },
        [&] {
            ASSERT_TRUE(QFile::remove(QDir(sources).filePath("d/borrado.txt")));
            change("c.txt", "c cambiado en la copia 3");
            change("e/nuevo.txt", "e nuevo en la copia 3");
        },
        [&] {
            change("b.txt", "b cambiado en la copia 4");
            change("f.txt", "f nuevo en la copia 4");
        },
    };
    std::map<QString, QByteArray> atCopyThree;
    for (int run = 0; run < before.size(); ++run) {
        fake.clock.advance(std::chrono::seconds(60));
        before[run]();
        ASSERT_EQ(core.EjecutarCopia("9"), RunOutcome::Recorded) << core.runLog().join('\n').toStdString();
        // Index 2 is the third copy; the state is recorded before the fourth step changes b.txt
        // and adds f.txt.
        if (run == 2)
            atCopyThree = filesUnder(sources);
    }
    // Proves that copy 3 is incremental. Had it been full, restoring it alone would give the right
    // files and the chain would go untested.
    ASSERT_EQ(core.catalogue().scalar("SELECT Tipo FROM historial WHERE Nro_backup = '3'")->toString(),
              "Incremental");

    const ProgramRun list =
        runCorvellanRestore({"list", "--task", "9", "--copy", "3", "--point-in-time"}, work);
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("copy: Contable (task 9), copy 1, full"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("copy: Contable (task 9), copy 3, incremental"), std::string::npos)
        << list.output;

    const QString target = path("restaurado");
    const ProgramRun extract = runCorvellanRestore(
        {"extract", "--task", "9", "--copy", "3", "--point-in-time", "--to", target}, work);
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    // The state needs all three links: b.txt and sigue.txt come from copy 1, a.txt from copy 2,
    // and c.txt and e/nuevo.txt from copy 3. The changes of copy 4 must not appear.
    std::map<QString, QByteArray> expected = atCopyThree;
    // Deletions are not recorded: what the full copy held comes back.
    expected["d/borrado.txt"] = "primera versión de d/borrado.txt";
    // Entries carry the absolute source path without its first slash, so the files lie under the
    // target plus that path.
    EXPECT_EQ(filesUnder(QDir(target).filePath(sources.mid(1))), expected);

    // A link of the chain gone, first its folder, then its history row: named, and nothing written.
    struct Missing
    {
        const char* what;
        std::function<void()> remove;
        const char* says;
    };
    const QList<Missing> missing = {
        {"folder", [&] { ASSERT_TRUE(QDir(copyFolder("Contable", 2)).removeRecursively()); },
         "Contable, copia 2"},
        {"history row",
         [&] { ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial WHERE Nro_backup = '2'", {})); },
         "Contable, copia 2: no está en el historial"},
    };
    // The removals add up: in the second round the folder of copy 2 is gone as well, and the
    // message must now name the history row. Each round has its own target.
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const Missing& m = missing[i];
        SCOPED_TRACE(m.what);
        m.remove();
        const QString elsewhere = path(QString("restaurado-sin-%1").arg(i));
        const ProgramRun run = runCorvellanRestore(
            {"extract", "--task", "9", "--copy", "3", "--point-in-time", "--to", elsewhere}, work);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(m.says), std::string::npos) << run.output;
        // Not even the target folder may be created, which shows that the chain is checked before
        // extraction begins.
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
    }
}

} // namespace
