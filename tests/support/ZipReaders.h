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

/// One entry an archive must hold, and the file whose bytes it must give back (none: the readers' own
/// CRC checks stand for the comparison, for gigabytes that need not be read once more).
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
};

/// Each returns "" when the reader tests the archive clean, lists exactly the expected names and gives
/// back the expected bytes for each; otherwise what went wrong, for the test to print.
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
