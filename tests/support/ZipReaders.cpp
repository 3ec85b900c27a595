#include "support/ZipReaders.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace corvellan::test {

namespace fs = std::filesystem;

namespace {

constexpr int ReaderTimeoutMs = 30 * 60 * 1000;

const char* const PythonChecker = R"(
import json, sys, zipfile
archive, manifest = sys.argv[1], sys.argv[2]
with open(manifest, encoding='utf-8') as f:
    expected = json.load(f)
with zipfile.ZipFile(archive) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit('testzip found a bad entry: ' + bad)
    names = sorted(n for n in z.namelist() if not n.endswith('/'))
    wanted = sorted(e[0] for e in expected)
    if names != wanted:
        sys.exit('names differ: archive has %d, expected %d; first difference %r' % (len(names), len(wanted),
                 next(((a, b) for a, b in zip(names, wanted) if a != b), None)))
    for name, source in expected:
        if not source:
            continue
        with z.open(name) as a, open(source, 'rb') as b:
            while True:
                x = a.read(1 << 20)
                y = b.read(1 << 20)
                if x != y:
                    sys.exit('bytes differ in ' + name)
                if not x:
                    break
print('OK')
)";

QString q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string describe(const char* what, const ProgramRun& run)
{
    std::string output = run.output;
    if (output.size() > 4000)
        output = output.substr(0, 2000) + "\n[...]\n" + output.substr(output.size() - 2000);
    return std::string(what) + " exited with " + std::to_string(run.exitCode) + ":\n" + output + "\n";
}

QString sevenZipProgram()
{
    for (const char* name : {"7zz", "7z"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool isFolderEntry(const std::string& name)
{
    return !name.empty() && name.back() == '/';
}

std::string namesDiffer(std::vector<std::string> actual, const std::vector<ExpectedEntry>& expected)
{
    std::erase_if(actual, isFolderEntry);
    std::vector<std::string> wanted;
    for (const ExpectedEntry& entry : expected)
        wanted.push_back(entry.name);
    std::sort(actual.begin(), actual.end());
    std::sort(wanted.begin(), wanted.end());
    if (actual == wanted)
        return {};
    std::string message =
        "names differ: got " + std::to_string(actual.size()) + ", expected " + std::to_string(wanted.size());
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), wanted.begin(), wanted.end());
    if (mismatch.first != actual.end())
        message += "; got \"" + *mismatch.first + "\"";
    if (mismatch.second != wanted.end())
        message += "; expected \"" + *mismatch.second + "\"";
    return message + "\n";
}

/// The extracted tree must hold exactly the expected names, each with the source's bytes.
std::string compareTree(const fs::path& root, const std::vector<ExpectedEntry>& expected, const char* reader)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return std::string(reader) + ": cannot walk the extracted files: " + ec.message() + "\n";
        if (it->is_regular_file())
            found.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::string problems;
    const std::string names = namesDiffer(found, expected);
    if (!names.empty())
        return std::string(reader) + " extracted other files: " + names;
    for (const ExpectedEntry& entry : expected) {
        if (entry.source.empty())
            continue;
        const std::string difference = compareFiles(root / entry.name, entry.source);
        if (!difference.empty())
            return std::string(reader) + ": " + entry.name + ": " + difference + "\n";
    }
    return {};
}

/// Pipes one entry out of the archive into cmp against its source.
std::string streamCompare(const char* reader, const QString& command, const fs::path& archive,
                          const ExpectedEntry& entry, const std::string& password)
{
    if (entry.source.empty())
        return {};
    const ProgramRun run = runProgram("bash", {"-c", "set -o pipefail; " + command},
                                      {"ARCHIVE=" + q(archive), "NAME=" + q(entry.name),
                                       "SOURCE=" + q(entry.source), "PASSWORD=" + q(password)});
    if (run.exitCode != 0)
        return describe(reader, run) + "(streaming " + entry.name + ")\n";
    return {};
}

const char* readerName(TreeReader reader)
{
    switch (reader) {
    case TreeReader::SevenZip:
        return "7-Zip";
    case TreeReader::Bsdtar:
        return "bsdtar";
    case TreeReader::Unzip:
        return "unzip";
    case TreeReader::CorvellanRestore:
        break;
    }
    return "corvellan-restore";
}

/// The entry names and every folder on the way to them: all an extracted tree may hold.
std::set<std::string> namesAndTheirFolders(const std::vector<ExpectedEntry>& expected)
{
    std::set<std::string> allowed;
    for (const ExpectedEntry& entry : expected) {
        allowed.insert(entry.name);
        for (std::size_t slash = entry.name.find('/'); slash != std::string::npos;
             slash = entry.name.find('/', slash + 1))
            allowed.insert(entry.name.substr(0, slash));
    }
    return allowed;
}

const char* kindName(mode_t mode)
{
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "something else";
}

std::string octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

fs::path linkTarget(const fs::path& link)
{
    std::error_code ec;
    return fs::read_symlink(link, ec);
}

/// Removes an extracted tree through std::filesystem: QTemporaryDir cannot remove a name that is not
/// UTF-8, which the readers restore as raw bytes.
struct TreeRemover
{
    fs::path root;
    ~TreeRemover()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

/// The target a reader gives a link back: 7-Zip puts an absolute one under the folder it extracts to.
std::string restoredTarget(TreeReader reader, const fs::path& root, const fs::path& target)
{
    if (reader == TreeReader::SevenZip && target.is_absolute())
        return (root / target.relative_path()).string();
    return target.string();
}

/// How one extracted item differs from the source it was made from; "" when it does not.
std::string itemDiffers(TreeReader reader, const fs::path& root, const std::string& name,
                        const fs::path& source, bool ownersKept)
{
    const fs::path extracted = root / name;
    struct stat got
    {
    };
    struct stat want
    {
    };
    if (::lstat(extracted.c_str(), &got) != 0)
        return "missing";
    if (::lstat(source.c_str(), &want) != 0)
        return "cannot read the source " + source.string();
    if ((got.st_mode & S_IFMT) != (want.st_mode & S_IFMT))
        return std::string("is ") + kindName(got.st_mode) + ", expected " + kindName(want.st_mode);
    std::string problems;
    const bool link = S_ISLNK(want.st_mode);
    if (S_ISREG(want.st_mode)) {
        const std::string difference = compareFiles(extracted, source);
        if (!difference.empty())
            problems += "; " + difference;
    }
    if (link) {
        const std::string wanted = restoredTarget(reader, root, linkTarget(source));
        const std::string target = linkTarget(extracted).string();
        if (target != wanted)
            problems += "; points to \"" + target + "\", expected \"" + wanted + "\"";
    }
    if (!(link && reader == TreeReader::Unzip) && got.st_mtime != want.st_mtime)
        problems +=
            "; modified " + std::to_string(got.st_mtime) + ", expected " + std::to_string(want.st_mtime);
    if (!link && (got.st_mode & 07777) != (want.st_mode & 07777))
        problems += "; mode " + octal(got.st_mode) + ", expected " + octal(want.st_mode);
    if (::geteuid() == 0 && reader != TreeReader::SevenZip && ownersKept &&
        (got.st_uid != want.st_uid || got.st_gid != want.st_gid))
        problems += "; owner " + std::to_string(got.st_uid) + ":" + std::to_string(got.st_gid) +
                    ", expected " + std::to_string(want.st_uid) + ":" + std::to_string(want.st_gid);
    return problems.empty() ? problems : problems.substr(2);
}

/// The key goes through a file beside, never inside, the folder being compared.
ProgramRun extractWithCorvellanRestore(const fs::path& archive, const QString& folder,
                                       const std::string& password)
{
    QTemporaryDir keyDir;
    const QString keyFile = keyDir.filePath("clave");
    QStringList arguments{"extract", "--to", folder};
    if (!password.empty()) {
        if (!writeBytes(keyFile.toStdString(), password + "\n"))
            return {-1, "cannot write the key file"};
        arguments << "--key-file" << keyFile;
    }
    return runCorvellanRestore(arguments + QStringList{q(archive)});
}

ProgramRun extractTree(TreeReader reader, const fs::path& archive, const QString& folder,
                       const std::string& password)
{
    switch (reader) {
    case TreeReader::SevenZip:
        return runProgram(sevenZipProgram(),
                          {"x", "-y", "-bd", "-snld20", "-p" + q(password), "-o" + folder, q(archive)});
    case TreeReader::Bsdtar: {
        QStringList arguments{"-xpf", q(archive), "-C", folder};
        if (!password.empty())
            arguments << "--passphrase" << q(password);
        return runProgram("bsdtar", arguments);
    }
    case TreeReader::CorvellanRestore:
        return extractWithCorvellanRestore(archive, folder, password);
    case TreeReader::Unzip:
        break;
    }
    // -X sets owners, which only root may.
    QStringList arguments{"-qq", "-o"};
    if (::geteuid() == 0)
        arguments << "-X";
    return runProgram("unzip", arguments + QStringList{q(archive), "-d", folder});
}

} // namespace

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("LC_ALL", "C.UTF-8");
    for (const QString& assignment : environment) {
        const qsizetype equals = assignment.indexOf('=');
        variables.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    process.setProcessEnvironment(variables);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted()) {
        run.output = "cannot start " + program.toStdString();
        return run;
    }
    process.closeWriteChannel();
    process.waitForFinished(ReaderTimeoutMs);
    run.output = process.readAll().toStdString();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.output += "\n(timed out)";
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

QString corvellanZipProgram()
{
    return QString::fromUtf8(CORVELLAN_TEST_BIN_DIR) + "/corvellan-zip";
}

QString corvellanRestoreProgram()
{
    return QString::fromUtf8(CORVELLAN_TEST_BIN_DIR) + "/corvellan-restore";
}

ProgramRun runCorvellanRestore(const QStringList& arguments, const QString& workingFolder)
{
    QTemporaryDir settingsDir;
    const QString hklm = settingsDir.filePath("hklm.ini");
    const QString folder = workingFolder.isEmpty() ? settingsDir.path() : workingFolder;
    const std::string settings =
        "[Software\\Varnholt\\Corvellan]\nDirectorioTrabajo=" + folder.toStdString() + "\n";
    if (!writeBytes(hklm.toStdString(), settings))
        return {-1, "cannot write the machine settings"};
    return runProgram(corvellanRestoreProgram(), arguments, {"CORVELLAN_HKLM=" + hklm});
}

std::string checkWithSevenZip(const fs::path& archive, const std::vector<ExpectedEntry>& expected,
                              const ReaderCheck& check)
{
    const QString program = sevenZipProgram();
    if (program.isEmpty())
        return "7-Zip (7zz or 7z) is not installed\n";
    const QString password = "-p" + q(check.password);
    const ProgramRun test = runProgram(program, {"t", "-bd", password, q(archive)});
    if (test.exitCode != 0 || test.output.find("Everything is Ok") == std::string::npos)
        return describe("7z t", test);
    if (check.streamEach) {
        for (const ExpectedEntry& entry : expected) {
            const std::string problem = streamCompare(
                "7z x -so",
                "\"" + program + "\" x -so -bd -p\"$PASSWORD\" \"$ARCHIVE\" \"$NAME\" | cmp - \"$SOURCE\"",
                archive, entry, check.password);
            if (!problem.empty())
                return problem;
        }
        return {};
    }
    QTemporaryDir dir;
    const ProgramRun extract =
        runProgram(program, {"x", "-y", "-bd", password, "-o" + dir.path(), q(archive)});
    if (extract.exitCode != 0)
        return describe("7z x", extract);
    return compareTree(dir.path().toStdString(), expected, "7z x");
}

std::string checkWithBsdtar(const fs::path& archive, const std::vector<ExpectedEntry>& expected,
                            const ReaderCheck& check)
{
    const ProgramRun list = runProgram("bsdtar", {"-tf", q(archive)});
    if (list.exitCode != 0)
        return describe("bsdtar -tf", list);
    std::vector<std::string> names;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    const std::string difference = namesDiffer(names, expected);
    if (!difference.empty())
        return "bsdtar -tf: " + difference;

    QStringList passphrase;
    if (!check.password.empty())
        passphrase = {"--passphrase", q(check.password)};
    if (check.streamEach) {
        for (const ExpectedEntry& entry : expected) {
            const QString option = check.password.empty() ? QString() : "--passphrase \"$PASSWORD\" ";
            const std::string problem = streamCompare(
                "bsdtar -xO", "bsdtar -xOf \"$ARCHIVE\" " + option + "\"$NAME\" | cmp - \"$SOURCE\"", archive,
                entry, check.password);
            if (!problem.empty())
                return problem;
        }
        return {};
    }
    QTemporaryDir dir;
    const ProgramRun extract =
        runProgram("bsdtar", QStringList{"-xf", q(archive), "-C", dir.path()} + passphrase);
    if (extract.exitCode != 0)
        return describe("bsdtar -x", extract);
    return compareTree(dir.path().toStdString(), expected, "bsdtar -x");
}

std::string checkWithUnzip(const fs::path& archive, const std::vector<ExpectedEntry>& expected,
                           const ReaderCheck& check)
{
    const ProgramRun test = runProgram("unzip", {"-tqq", q(archive)});
    if (test.exitCode != 0)
        return describe("unzip -t", test);
    if (check.streamEach) {
        for (const ExpectedEntry& entry : expected) {
            const std::string problem = streamCompare(
                "unzip -p", "unzip -p \"$ARCHIVE\" \"$NAME\" | cmp - \"$SOURCE\"", archive, entry, {});
            if (!problem.empty())
                return problem;
        }
        return {};
    }
    QTemporaryDir dir;
    const ProgramRun extract = runProgram("unzip", {"-qq", "-o", q(archive), "-d", dir.path()});
    if (extract.exitCode != 0)
        return describe("unzip -d", extract);
    return compareTree(dir.path().toStdString(), expected, "unzip");
}

std::string checkWithPython(const fs::path& archive, const std::vector<ExpectedEntry>& expected,
                            const ReaderCheck&)
{
    QTemporaryDir dir;
    const fs::path script = fs::path(dir.path().toStdString()) / "check.py";
    const fs::path manifest = fs::path(dir.path().toStdString()) / "expected.json";
    std::string json = "[";
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        json += (i ? ",[" : "[") + quoted(expected[i].name) + "," + quoted(expected[i].source.string()) + "]";
    json += "]";
    if (!writeBytes(script, PythonChecker) || !writeBytes(manifest, json))
        return "cannot write the Python checker\n";
    const ProgramRun run = runProgram("python3", {q(script), q(archive), q(manifest)});
    if (run.exitCode != 0 || run.output.find("OK") == std::string::npos)
        return describe("python zipfile", run);
    return {};
}

std::string checkWithAllReaders(const fs::path& archive, const std::vector<ExpectedEntry>& expected,
                                const ReaderCheck& check)
{
    std::string problems =
        checkWithSevenZip(archive, expected, check) + checkWithBsdtar(archive, expected, check);
    // Neither unzip nor Python's zipfile reads WinZip AES.
    if (check.password.empty())
        problems += checkWithUnzip(archive, expected, check) + checkWithPython(archive, expected, check);
    return problems;
}

std::string checkExtractedTree(TreeReader reader, const fs::path& archive,
                               const std::vector<ExpectedEntry>& expected, const ReaderCheck& check)
{
    const std::string name = readerName(reader);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const TreeRemover remover{root};
    const ProgramRun run = extractTree(reader, archive, dir.path(), check.password);
    if (run.exitCode != 0)
        return describe(name.c_str(), run);

    std::string problems;
    const std::set<std::string> allowed = namesAndTheirFolders(expected);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return name + ": cannot walk the extracted tree: " + ec.message() + "\n";
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (!allowed.contains(relative))
            problems += name + ": extracted \"" + relative + "\", which is no entry\n";
    }
    for (const ExpectedEntry& entry : expected) {
        const std::string difference = itemDiffers(reader, root, entry.name, entry.source, check.ownersKept);
        if (!difference.empty())
            problems += name + ": " + entry.name + ": " + difference + "\n";
    }
    return problems;
}

std::string checkExtractedTreeWithAllReaders(const fs::path& archive,
                                             const std::vector<ExpectedEntry>& expected,
                                             const ReaderCheck& check)
{
    std::string problems = checkExtractedTree(TreeReader::SevenZip, archive, expected, check);
    if (check.password.empty())
        return problems + checkExtractedTree(TreeReader::Bsdtar, archive, expected, check) +
               checkExtractedTree(TreeReader::Unzip, archive, expected, check);
    const bool anyLink = std::any_of(expected.begin(), expected.end(), [](const ExpectedEntry& entry) {
        return fs::is_symlink(fs::symlink_status(entry.source));
    });
    if (!anyLink)
        problems += checkExtractedTree(TreeReader::Bsdtar, archive, expected, check);
    return problems;
}

std::string pseudoText(std::size_t size, std::uint64_t seed)
{
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<std::string> words(1500);
    for (std::string& word : words) {
        const std::size_t length = 2 + next() % 9;
        for (std::size_t i = 0; i < length; ++i)
            word += static_cast<char>('a' + next() % 26);
    }
    static const char* const levels[] = {"INFO", "WARN", "DEBUG", "ERROR"};
    std::string text;
    text.reserve(size + 200);
    char stamp[64];
    while (text.size() < size) {
        std::snprintf(stamp, sizeof stamp, "2024-%02d-%02d %02d:%02d:%02d %s", int(1 + next() % 12),
                      int(1 + next() % 28), int(next() % 24), int(next() % 60), int(next() % 60),
                      levels[next() % 4]);
        text += stamp;
        for (std::uint64_t n = 3 + next() % 12; n > 0; --n)
            text += ' ' + words[next() % words.size()];
        text += '\n';
    }
    text.resize(size);
    return text;
}

std::string pseudoRandom(std::size_t size, std::uint64_t seed)
{
    std::string bytes(size, '\0');
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 8 == 0) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
        }
        bytes[i] = static_cast<char>(state >> (8 * (i % 8)));
    }
    return bytes;
}

bool writeBytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeRandomFile(const fs::path& file, std::uint64_t size, std::uint64_t seed)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    constexpr std::size_t Block = 4 << 20;
    for (std::uint64_t written = 0; written < size && out; written += Block) {
        const std::string block = pseudoRandom(
            static_cast<std::size_t>(std::min<std::uint64_t>(Block, size - written)), seed + written / Block);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return static_cast<bool>(out);
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string compareFiles(const fs::path& actual, const fs::path& expected)
{
    std::ifstream a(actual, std::ios::binary);
    std::ifstream b(expected, std::ios::binary);
    if (!a)
        return "missing";
    if (!b)
        return "cannot read the source";
    std::vector<char> x(1 << 20);
    std::vector<char> y(1 << 20);
    for (std::uint64_t offset = 0;; offset += x.size()) {
        a.read(x.data(), static_cast<std::streamsize>(x.size()));
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin()))
            return "bytes differ after offset " + std::to_string(offset);
        if (a.gcount() == 0)
            return {};
    }
}

} // namespace corvellan::test
