// corvellan-zip: packs files and folders the way a backup run does, for trying the writer by hand, for the
// tests that check its archives with other readers, and for the benchmark.
#include "zip/ZipWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvellan::zip::EntryKind;
using corvellan::zip::SourceFile;

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int)
{
    interrupted = 1;
}

int usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "corvellan-zip: %s\n", message);
    std::fprintf(stderr,
                 "usage: corvellan-zip [-k KEY] [-s VOLUME_BYTES] [-j THREADS] [--db] ARCHIVE PATH...\n");
    return 2;
}

/// Bytes, or with a K, M or G suffix (powers of 1024).
bool parseSize(const std::string& text, std::uint64_t* value)
{
    std::size_t used = 0;
    unsigned long long number = 0;
    try {
        number = std::stoull(text, &used);
    } catch (...) {
        return false;
    }
    std::uint64_t factor = 1;
    const std::string suffix = text.substr(used);
    if (suffix == "K" || suffix == "k")
        factor = 1024;
    else if (suffix == "M" || suffix == "m")
        factor = 1024 * 1024;
    else if (suffix == "G" || suffix == "g")
        factor = 1024 * 1024 * 1024;
    else if (!suffix.empty())
        return false;
    if (number > UINT64_MAX / factor)
        return false;
    *value = number * factor;
    return true;
}

EntryKind kindOf(const fs::file_status& linkStatus)
{
    if (fs::is_directory(linkStatus))
        return EntryKind::Folder;
    if (fs::is_symlink(linkStatus))
        return EntryKind::SymbolicLink;
    return EntryKind::File;
}

/// A database run names its files alone, so a folder has no name of its own to come back under; the
/// root folder has none either.
void addSource(const fs::path& path, EntryKind kind, bool nameOnly, std::vector<SourceFile>* sources)
{
    std::string name = corvellan::zip::entryNameFor(path, nameOnly);
    if (kind == EntryKind::Folder && (nameOnly || name.empty()))
        return;
    sources->push_back({path, std::move(name), kind});
}

/// A folder and everything under it, hidden entries included, sorted by path so that two runs give the
/// same archive. Links are stored as links, never followed: a backup must not loop, nor wander out of the
/// folder it was given.
bool collectFolder(const fs::path& folder, bool nameOnly, std::vector<SourceFile>* sources)
{
    bool complete = true;
    std::vector<std::pair<fs::path, EntryKind>> found{{folder, EntryKind::Folder}};
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec) {
        std::fprintf(stderr, "corvellan-zip: cannot list %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "corvellan-zip: cannot list %s: %s\n", it->path().c_str(),
                         ec.message().c_str());
            complete = false;
            ec.clear();
            continue;
        }
        std::error_code statusError;
        found.emplace_back(it->path(), kindOf(it->symlink_status(statusError)));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first.native() < b.first.native(); });
    for (const auto& [path, kind] : found)
        addSource(path, kind, nameOnly, sources);
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    corvellan::zip::WriterOptions options;
    bool nameOnly = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvellan-zip: %s needs a value\n", option);
                return nullptr;
            }
            return argv[++i];
        };
        if (argument == "-k") {
            const char* key = value("-k");
            if (!key)
                return usage(nullptr);
            options.password = key;
        } else if (argument == "-s") {
            const char* size = value("-s");
            if (!size || !parseSize(size, &options.volumeSize))
                return usage("-s takes a volume size in bytes");
        } else if (argument == "-j") {
            const char* threads = value("-j");
            std::uint64_t count = 0;
            if (!threads || !parseSize(threads, &count) || count == 0 || count > 1024)
                return usage("-j takes a number of threads");
            options.threads = static_cast<int>(count);
        } else if (argument == "--db") {
            nameOnly = true;
        } else if (argument == "--") {
            positional.insert(positional.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usage(("unknown option " + argument).c_str());
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() < 2)
        return usage(nullptr);

    bool complete = true;
    std::vector<SourceFile> sources;
    for (std::size_t i = 1; i < positional.size(); ++i) {
        std::error_code ec;
        const fs::path path = fs::absolute(positional[i], ec).lexically_normal();
        if (ec) {
            std::fprintf(stderr, "corvellan-zip: %s: %s\n", positional[i].c_str(), ec.message().c_str());
            complete = false;
            continue;
        }
        const EntryKind kind = kindOf(fs::symlink_status(path, ec));
        if (kind == EntryKind::Folder)
            complete = collectFolder(path, nameOnly, &sources) && complete;
        else
            addSource(path, kind, nameOnly, &sources);
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const auto started = std::chrono::steady_clock::now();
    corvellan::zip::ZipWriter writer;
    writer.isCancelled = [] { return interrupted != 0; };
    // Folders are not counted: the summary speaks of what has bytes to store.
    std::uint64_t files = 0;
    writer.onFileStored = [&files](const SourceFile& file) { files += file.kind != EntryKind::Folder; };
    writer.onFileFailure = [&complete](const corvellan::zip::FileFailure& failure) {
        std::fprintf(stderr, "corvellan-zip: skipped %s\n", failure.message.c_str());
        complete = false;
    };
    std::string error;
    const fs::path archive = fs::absolute(positional[0]);
    if (!writer.create(archive, options, &error) || !writer.addFiles(sources, &error) ||
        !writer.close(&error)) {
        writer.abort();
        std::fprintf(stderr, "corvellan-zip: %s\n", error.c_str());
        return writer.wasCancelled() ? 130 : 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double megabytesPerSecond =
        seconds > 0 ? static_cast<double>(writer.storedBytes()) / 1e6 / seconds : 0;
    std::printf("files=%llu in=%llu out=%llu seconds=%.3f MBps=%.1f\n",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(writer.storedBytes()),
                static_cast<unsigned long long>(writer.archiveBytes()), seconds, megabytesPerSecond);
    return complete ? 0 : 1;
}
