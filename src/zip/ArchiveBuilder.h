#pragma once

#include "zip/CentralDirectory.h"
#include "zip/ChunkJob.h"
#include "zip/EntryRecord.h"
#include "zip/SourceReader.h"
#include "zip/VolumeWriter.h"
#include "zip/ZipWriter.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvellan::zip {

class Deflater;
class WorkerPool;

/// The engine behind ZipWriter. The calling thread reads each source in pieces and writes the finished
/// pieces in archive order; a pool of workers compresses them in between. Only a bounded number of pieces
/// is in flight at any time, so memory stays flat whatever the sources are.
class ArchiveBuilder
{
public:
    struct Callbacks
    {
        const std::function<void(int)>& progress;
        const std::function<bool()>& isCancelled;
        const std::function<void(const SourceFile&)>& stored;
        const std::function<void(const FileFailure&)>& failure;
    };

    /// Pieces of a large file: each starts with no history (libdeflate takes no dictionary), so big
    /// enough that the seams cost little, small enough that a few dozen in flight stay far below the
    /// memory ceiling.
    static constexpr std::size_t ChunkSize = 1024 * 1024;
    /// A file up to this size is one piece, compressed whole in one call and stored instead when that
    /// does not make it smaller. A larger one goes in pieces that the workers share and that join into
    /// one stream.
    static constexpr std::size_t WholeEntryLimit = 8 * 1024 * 1024;
    /// What the pieces in flight may hold together, read and not yet written: it bounds the memory.
    static constexpr std::size_t InFlightBytes = 32 * 1024 * 1024;
    static constexpr std::uint64_t MinVolumeSize = 64 * 1024;

    ArchiveBuilder();
    ~ArchiveBuilder();
    ArchiveBuilder(const ArchiveBuilder&) = delete;
    ArchiveBuilder& operator=(const ArchiveBuilder&) = delete;

    bool create(const std::filesystem::path& archive, const WriterOptions& options, std::string* error);
    bool addFiles(const std::vector<SourceFile>& files, const Callbacks& callbacks, std::string* error);
    bool close(std::string* error);
    void abort();

    bool isOpen() const { return m_state == State::Open; }
    std::uint64_t entryCount() const { return m_directory.size(); }
    std::uint64_t storedBytes() const { return m_storedBytes; }
    std::uint64_t archiveBytes() const { return m_archiveBytes; }
    bool wasCancelled() const { return m_cancelled; }

private:
    /// A source on its way into the archive: read in order, written in order.
    struct PendingEntry
    {
        SourceFile file;
        std::uint64_t plannedBytes = 0;
        std::uint64_t countedBytes = 0;
        bool failed = false;
        SourceReader::Failure failure;
        /// The operation stops cleanly before this entry (it would need what the archive cannot hold).
        std::string stopError;

        std::unique_ptr<SourceReader> reader;
        SourceReader::Attributes attributes;
        std::uint64_t readOffset = 0;
        std::uint64_t pieces = 0;
        bool allRead = false;
        std::deque<std::shared_ptr<ChunkJob>> jobs;
        /// The input bytes of `jobs`, counted in the builder's in-flight bytes until written or dropped.
        std::size_t jobBytes = 0;
        std::shared_ptr<AesEncryptor> aes;
        std::array<unsigned char, AesEncryptor::SaltSize> salt{};

        bool started = false;
        bool onePiece = false;
        VolumeWriter::Position start;
        EntryRecord record;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        std::uint64_t uncompressed = 0;
        /// Where each piece after the first starts in the stream, for readers that inflate them apart.
        std::vector<std::uint64_t> pieceStarts;
    };
    enum class State
    {
        Idle,
        Open,
        Closed
    };
    enum class Step
    {
        Progressed,
        Waiting,
        Stopped,
        Failed
    };

    /// What each source weighs in the progress, as lstat sees it now.
    void planWeights(const std::vector<SourceFile>& files, std::vector<std::uint64_t>* sizes);
    /// False when the operation has to stop before this file.
    bool startEntry(const SourceFile& file, std::uint64_t plannedBytes);
    bool mayReadMore() const;
    void readPiece(PendingEntry& entry);
    Step writeHead(std::string* error);
    Step writePiece(PendingEntry& entry, std::string* error);
    Step beginEntry(PendingEntry& entry, const ChunkJob& first, std::string* error);
    bool finishEntry(PendingEntry& entry, const ChunkJob& last, std::string* error);
    void countProgress(std::uint64_t weight);
    void stopWorkers();
    void discardArchive();
    bool needsZip64Sizes(std::uint64_t size) const;

    State m_state = State::Idle;
    WriterOptions m_options;
    VolumeWriter m_out;
    CentralDirectory m_directory;
    // Declared before the pool: running tasks use them until the pool has joined its threads.
    std::vector<std::unique_ptr<Deflater>> m_deflaters;
    std::unique_ptr<WorkerPool> m_pool;
    std::deque<PendingEntry> m_pending;
    std::size_t m_window = 0;
    std::size_t m_inFlight = 0;
    std::size_t m_inFlightBytes = 0;
    /// The last pending entry is still being read.
    bool m_reading = false;
    std::uint64_t m_storedBytes = 0;
    std::uint64_t m_archiveBytes = 0;
    bool m_cancelled = false;

    const Callbacks* m_callbacks = nullptr;
    std::uint64_t m_totalWeight = 0;
    std::uint64_t m_doneWeight = 0;
    int m_lastPercent = -1;
};

} // namespace corvellan::zip
