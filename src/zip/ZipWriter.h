#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvellan::zip {

/// What an entry stands for. The writer checks it with lstat and never follows a link: what it finds at the
/// path must be of this kind, or the entry is skipped.
enum class EntryKind
{
    /// A regular file: its bytes, compressed.
    File,
    /// A folder: no data; the writer adds the "/" that marks it in the archive.
    Folder,
    /// A symbolic link: its target as stored data, which readers restore as a link again.
    SymbolicLink,
};

/// One file, folder or link to store: where it is and the name it gets inside the archive.
struct SourceFile
{
    std::filesystem::path path;
    /// Relative and "/"-separated, as the bytes of the file system's names: a valid UTF-8 name is flagged
    /// as such, any other name is stored as it is. Never absolute, never with a ".." component, never
    /// with a trailing "/".
    std::string entryName;
    EntryKind kind = EntryKind::File;
};

/// Why one source file was left out of the archive.
struct FileFailure
{
    SourceFile file;
    /// errno of the failing call, 0 when none applies.
    int systemError = 0;
    /// Our own code (see FailureCode).
    int code = 0;
    std::string message;
};

enum FailureCode
{
    OpenFailed = 1,
    ReadFailed = 2,
    /// A File entry whose path holds something else: a link (never followed), a folder, a FIFO, a device.
    NotARegularFile = 3,
    ChangedWhileReading = 4,
    /// The entry name is empty, absolute, ends with "/" or has a ".." component: never written.
    UnsafeEntryName = 5,
    /// A Folder or SymbolicLink entry whose path holds something else by now (say, a folder replaced by a
    /// link between listing and archiving).
    KindChanged = 6,
};

struct WriterOptions
{
    /// Non-empty: every entry is WinZip AES-256 encrypted with this password.
    std::string password;
    /// Non-zero: a split archive with volumes of at most this many bytes, at least 64 KiB. Sizes, offsets
    /// and counts that outgrow the classic fields go into ZIP64 records, split or not.
    std::uint64_t volumeSize = 0;
    /// Deflate workers; 0 = one per core.
    int threads = 0;
    int level = 6;

    /// Tests only: fills each entry's AES salt instead of the system's random generator, so that two
    /// encrypted archives can be compared byte for byte. Called on the calling thread.
    std::function<void(unsigned char* salt, std::size_t size)> saltSource;
    /// Tests only: asked before each read of a source with the offset about to be read; a non-zero errno
    /// makes that read fail with it, as a disk going bad in the middle of a file would.
    std::function<int(const std::filesystem::path& file, std::uint64_t offset)> readFault;
};

/// A streaming ZIP writer after the PKWARE APPNOTE: Deflate, WinZip AES, split volumes, ZIP64.
/// Callbacks run on the calling thread, between pieces of work, so a caller may keep its windows alive
/// and cancel from them.
class ZipWriter
{
public:
    ZipWriter();
    /// An archive neither closed nor aborted is aborted: a half-written one is never left behind.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    /// Overall percent of the add operation, 0..100.
    std::function<void(int percent)> onOverallProgress;
    /// Asked often; true stops the work, and the archive and its volumes are removed.
    std::function<bool()> isCancelled;
    std::function<void(const SourceFile&)> onFileStored;
    std::function<void(const FileFailure&)> onFileFailure;

    /// Every failure below fills `error` with its reason: the file concerned, what failed and the system's
    /// error text.

    /// Creates the archive new (an existing file of that name is replaced).
    bool create(const std::filesystem::path& archive, const WriterOptions& options,
                std::string* error = nullptr);
    /// Adds the entries in order. A source that cannot be read, or is not of its kind, is skipped and
    /// reported through onFileFailure; the archive stays valid.
    /// False when the operation as a whole failed or was cancelled.
    bool addFiles(const std::vector<SourceFile>& files, std::string* error = nullptr);
    /// Entries stored so far.
    std::uint64_t entryCount() const;
    /// Uncompressed bytes of the entries stored so far.
    std::uint64_t storedBytes() const;
    /// Bytes written so far, the archive and its volumes together.
    std::uint64_t archiveBytes() const;
    /// Writes the central directory and closes the last volume.
    bool close(std::string* error = nullptr);
    /// Closes and removes everything written (the archive and its volumes).
    void abort();
    bool wasCancelled() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The name of numbered volume `number` (1-based) of a split archive: the archive name less its
/// extension's last part, then the extension's first letter in its own case and the number with at
/// least two digits (copia.zip -> copia.z01, copia.ZIP -> copia.Z01, copia.enc -> copia.e01, copia.z100).
std::filesystem::path volumePath(const std::filesystem::path& archive, int number);

/// The entry name of a file: its absolute path without the root "/" (files-and-folders tasks), or its
/// file name alone (database tasks). Lexically normalised; empty when no safe name can be made.
std::string entryNameFor(const std::filesystem::path& file, bool nameOnly);

} // namespace corvellan::zip
