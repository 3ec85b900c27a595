#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

namespace corvellan::test {

/// What a program printed (both channels) and how it ended; exitCode -1 when it could not run or crashed.
struct ProgramRun
{
    int exitCode = -1;
    std::string output;
};

/// Runs a program in a UTF-8 locale, so that readers print and extract non-ASCII names as they are.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QStringList& environment = {});
/// The build's corvellan-zip.
QString corvellanZipProgram();
/// The build's corvellan-restore.
QString corvellanRestoreProgram();
/// Runs the build's corvellan-restore on the installation whose working folder is `workingFolder`, the
/// catalogue it reads; without one on an empty folder: no catalogue at hand, as on a machine that lost it.
ProgramRun runCorvellanRestore(const QStringList& arguments, const QString& workingFolder = {});

/// One entry an archive must hold, and the file whose bytes it must give back (none: the readers' own
/// CRC checks stand for the comparison, for gigabytes that need not be read once more). For
/// checkExtractedTree the name may also be a folder's (without its trailing "/") or a link's, and the
/// source is the folder or link it was made from.
struct ExpectedEntry
{
    std::string name;
    std::filesystem::path source;
};

/// How an archive is checked by a reader we did not write.
struct ReaderCheck
{
    std::string password;
    /// Compare entry by entry through a pipe instead of extracting everything to disk: for a few
    /// entries of gigabytes.
    bool streamEach = false;
    /// False for an archive whose writer keeps no owners (7-Zip): checkExtractedTree then asks for none.
    bool ownersKept = true;
};

/// Each returns "" when the reader tests the archive clean, lists exactly the expected names and gives
/// back the expected bytes for each; otherwise what went wrong, for the test to print. These look at the
/// files an archive holds: folder entries are left out of the comparison (checkExtractedTree covers them).
std::string checkWithSevenZip(const std::filesystem::path& archive,
                              const std::vector<ExpectedEntry>& expected, const ReaderCheck& check = {});
std::string checkWithBsdtar(const std::filesystem::path& archive, const std::vector<ExpectedEntry>& expected,
                            const ReaderCheck& check = {});
std::string checkWithUnzip(const std::filesystem::path& archive, const std::vector<ExpectedEntry>& expected,
                           const ReaderCheck& check = {});
std::string checkWithPython(const std::filesystem::path& archive, const std::vector<ExpectedEntry>& expected,
                            const ReaderCheck& check = {});
/// All four on a plain archive in one piece; 7-Zip and bsdtar alone with a password.
std::string checkWithAllReaders(const std::filesystem::path& archive,
                                const std::vector<ExpectedEntry>& expected, const ReaderCheck& check = {});

/// The readers that restore a whole tree to disk.
enum class TreeReader
{
    SevenZip,
    Bsdtar,
    Unzip,
    /// Our own corvellan-restore: nothing is forgiven it.
    CorvellanRestore,
};

/// Extracts the whole archive with one reader into a fresh folder and compares the tree it made with the
/// sources, as lstat sees both (a link is never followed). The tree must hold every expected name, as the
/// same bytes, and nothing else but folders on the way to them. For each entry it compares:
///  - the kind: file, folder or symbolic link;
///  - a file's bytes, a link's target;
///  - the modification time to the second, and the permission bits (not for links);
///  - owner and group, when the test runs as root (elsewhere a reader cannot set them).
/// What a reader never restores is not asked of it: 7-Zip sets no owners from a ZIP archive and puts an
/// absolute link target under the folder it extracts to (/etc/x comes back as <folder>/etc/x); unzip sets
/// no times on links. The readers run as a restore would: 7-Zip with -snld20 (else it refuses links that
/// point out of the folder), bsdtar with -p, unzip with -X.
/// Returns "" when the tree is as expected, otherwise every difference found.
std::string checkExtractedTree(TreeReader reader, const std::filesystem::path& archive,
                               const std::vector<ExpectedEntry>& expected, const ReaderCheck& check = {});
/// checkExtractedTree with 7-Zip, bsdtar and unzip on an archive in one piece. With a password: 7-Zip, and
/// bsdtar where no entry is a link (libarchive 3.6 cannot decrypt a link's target and makes a plain file).
std::string checkExtractedTreeWithAllReaders(const std::filesystem::path& archive,
                                             const std::vector<ExpectedEntry>& expected,
                                             const ReaderCheck& check = {});

/// Deterministic content: log-like text that compresses about as real text does, or noise that does not.
std::string pseudoText(std::size_t size, std::uint64_t seed);
std::string pseudoRandom(std::size_t size, std::uint64_t seed);
bool writeBytes(const std::filesystem::path& file, std::string_view bytes);
/// Streams `size` bytes of noise to disk without holding them in memory.
bool writeRandomFile(const std::filesystem::path& file, std::uint64_t size, std::uint64_t seed);
std::string readBytes(const std::filesystem::path& file);
/// "" when both files hold the same bytes.
std::string compareFiles(const std::filesystem::path& actual, const std::filesystem::path& expected);

} // namespace corvellan::test
