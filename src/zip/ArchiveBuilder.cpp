#include "zip/ArchiveBuilder.h"

#include "zip/Deflater.h"
#include "zip/WorkerPool.h"

#include <algorithm>
#include <thread>

#include <openssl/rand.h>
#include <sys/stat.h>
#include <zlib.h>

namespace corvellan::zip {

namespace {

constexpr int MaxThreads = 64;
/// What one file weighs in the progress besides its bytes, so that thousands of empty files still move it.
constexpr std::uint64_t FileWeight = 16 * 1024;

void setError(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
}

/// Puts what was being done in front of the reason a lower layer gave.
void addContext(std::string* error, const std::string& context)
{
    if (error)
        *error = context + ": " + *error;
}

} // namespace

ArchiveBuilder::ArchiveBuilder() = default;

ArchiveBuilder::~ArchiveBuilder()
{
    abort();
}

bool ArchiveBuilder::needsZip64Sizes(std::uint64_t size) const
{
    // Decided from the size at open time, before a byte is compressed, so the local header gets the
    // ZIP64 field whenever the sizes could overflow: deflate never grows data by more than a few bytes
    // per stored block of 64 KiB, plus a flush marker per piece.
    const std::uint64_t worstCompressed = size + size / 1024 + 65536 + AesEncryptor::Overhead;
    return size >= EntryRecord::Max32 || worstCompressed >= EntryRecord::Max32;
}

bool ArchiveBuilder::create(const std::filesystem::path& archive, const WriterOptions& options,
                            std::string* error)
{
    if (m_state == State::Open) {
        setError(error, "an archive is already open");
        return false;
    }
    if (options.level < 0 || options.level > 9) {
        setError(error, "the compression level must be between 0 and 9");
        return false;
    }
    if (options.volumeSize != 0 && options.volumeSize < MinVolumeSize) {
        setError(error, "the volume size must be at least 64 KiB, not " + std::to_string(options.volumeSize) +
                            " bytes");
        return false;
    }
    m_options = options;
    m_directory = CentralDirectory();
    m_storedBytes = 0;
    m_archiveBytes = 0;
    m_cancelled = false;
    m_pending.clear();
    m_inFlight = 0;
    m_inFlightBytes = 0;
    m_reading = false;
    if (!m_out.open(archive, options.volumeSize, error)) {
        m_out.discard();
        return false;
    }

    int threads = options.threads;
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, MaxThreads);
    m_deflaters.clear();
    for (int i = 0; i < threads; ++i)
        m_deflaters.push_back(std::make_unique<Deflater>(options.level));
    m_pool = std::make_unique<WorkerPool>(threads);
    m_window = std::clamp<std::size_t>(4 * static_cast<std::size_t>(threads), 16, 64);
    m_state = State::Open;
    return true;
}

void ArchiveBuilder::planWeights(const std::vector<SourceFile>& files, std::vector<std::uint64_t>* sizes)
{
    sizes->assign(files.size(), 0);
    m_totalWeight = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat status
        {
        };
        if (::lstat(files[i].path.c_str(), &status) == 0 &&
            (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
            (*sizes)[i] = static_cast<std::uint64_t>(status.st_size);
        m_totalWeight += (*sizes)[i] + FileWeight;
    }
}

bool ArchiveBuilder::addFiles(const std::vector<SourceFile>& files, const Callbacks& callbacks,
                              std::string* error)
{
    if (m_state != State::Open) {
        setError(error, "no archive is open");
        return false;
    }
    m_callbacks = &callbacks;
    std::vector<std::uint64_t> plannedSizes;
    planWeights(files, &plannedSizes);
    m_doneWeight = 0;
    m_lastPercent = -1;
    countProgress(0);

    std::size_t next = 0;
    const std::size_t maxPending = 4 * m_window;
    for (;;) {
        if (callbacks.isCancelled && callbacks.isCancelled()) {
            m_cancelled = true;
            discardArchive();
            setError(error, "cancelled");
            return false;
        }

        // Keep the workers fed, reading in archive order.
        while (mayReadMore() && m_pending.size() < maxPending) {
            if (m_reading) {
                readPiece(m_pending.back());
                continue;
            }
            if (next == files.size())
                break;
            const std::size_t index = next++;
            if (!startEntry(files[index], plannedSizes[index]))
                next = files.size();
        }

        const Step step = writeHead(error);
        if (step == Step::Progressed)
            continue;
        if (step == Step::Failed) {
            discardArchive();
            return false;
        }
        if (step == Step::Stopped) {
            // Everything before the entry that cannot be stored is in place: the archive stays usable.
            stopWorkers();
            return false;
        }
        if (m_pending.empty()) {
            if (next == files.size())
                break;
            continue;
        }
        const std::shared_ptr<ChunkJob> job = m_pending.front().jobs.front();
        m_pool->waitUntil([&job] { return job->done.load(std::memory_order_acquire); });
    }
    m_lastPercent = -1;
    m_doneWeight = m_totalWeight;
    countProgress(0);
    m_callbacks = nullptr;
    return true;
}

bool ArchiveBuilder::startEntry(const SourceFile& file, std::uint64_t plannedBytes)
{
    PendingEntry& entry = m_pending.emplace_back();
    entry.file = file;
    entry.plannedBytes = plannedBytes;
    entry.allRead = true;
    if (!EntryRecord::isSafeName(file.entryName)) {
        entry.failed = true;
        entry.failure = {0, UnsafeEntryName, "unsafe entry name \"" + file.entryName + "\""};
        return true;
    }
    entry.reader = std::make_unique<SourceReader>();
    if (!entry.reader->open(file, &m_options.readFault, &entry.failure)) {
        entry.failed = true;
        entry.reader.reset();
        return true;
    }
    entry.attributes = entry.reader->attributes();
    // A folder has no data to hide, and readers would ask for a password only to make an empty folder.
    if (!m_options.password.empty() && file.kind != EntryKind::Folder) {
        if (m_options.saltSource) {
            m_options.saltSource(entry.salt.data(), entry.salt.size());
        } else if (RAND_bytes(entry.salt.data(), static_cast<int>(entry.salt.size())) != 1) {
            entry.stopError = "the system's random generator gave no salt for the encryption";
            entry.reader.reset();
            return false;
        }
        entry.aes = std::make_shared<AesEncryptor>();
    }
    entry.allRead = false;
    m_reading = true;
    return true;
}

bool ArchiveBuilder::mayReadMore() const
{
    // One piece is always let through, however large, or a whole entry above the share would never go.
    return m_inFlight < m_window && (m_inFlight == 0 || m_inFlightBytes < InFlightBytes);
}

void ArchiveBuilder::readPiece(PendingEntry& entry)
{
    const std::uint64_t size = entry.attributes.size;
    const std::uint64_t pieceSize = size <= WholeEntryLimit ? size : ChunkSize;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, size - entry.readOffset));
    auto job = std::make_shared<ChunkJob>();
    job->input.resize(wanted);
    std::size_t got = 0;
    if (wanted > 0 &&
        !entry.reader->read(entry.readOffset, job->input.data(), wanted, &got, &entry.failure)) {
        // Pieces already posted or written are dropped or rolled back when the entry reaches the head.
        entry.failed = true;
        entry.allRead = true;
        entry.reader.reset();
        m_reading = false;
        return;
    }
    job->input.resize(got);
    entry.readOffset += got;
    // A file that shrank ends where the reading ended; one that grew is taken up to its size at open.
    const bool end = got < wanted || entry.readOffset >= size;
    job->last = end;
    job->mayStore = entry.pieces == 0 && end;
    job->storeOnly = entry.file.kind != EntryKind::File;
    if (entry.aes) {
        job->aes = entry.aes;
        job->password = &m_options.password;
        job->deriveKeys = entry.pieces == 0;
        job->salt = entry.salt;
        job->sealHere = entry.pieces == 0 && end;
    }
    ++entry.pieces;
    entry.jobs.push_back(job);
    ++m_inFlight;
    m_inFlightBytes += got;
    entry.jobBytes += got;
    m_pool->post([this, job](int worker) { job->run(*m_deflaters[static_cast<std::size_t>(worker)]); });
    if (end) {
        entry.allRead = true;
        entry.reader.reset();
        m_reading = false;
    }
}

ArchiveBuilder::Step ArchiveBuilder::writeHead(std::string* error)
{
    if (m_pending.empty())
        return Step::Waiting;
    // The entry may be done with and gone when the step ends.
    const std::string source = m_pending.front().file.path.string();
    const Step step = writePiece(m_pending.front(), error);
    if (step == Step::Failed || step == Step::Stopped)
        addContext(error, "storing " + source);
    return step;
}

ArchiveBuilder::Step ArchiveBuilder::writePiece(PendingEntry& entry, std::string* error)
{
    if (!entry.stopError.empty()) {
        setError(error, entry.stopError);
        return Step::Stopped;
    }
    if (entry.failed && entry.allRead) {
        if (entry.started && !m_out.rollback(entry.start, error))
            return Step::Failed;
        m_inFlight -= entry.jobs.size();
        m_inFlightBytes -= entry.jobBytes;
        if (m_callbacks->failure)
            m_callbacks->failure(FileFailure{entry.file, entry.failure.systemError, entry.failure.code,
                                             entry.file.path.string() + ": " + entry.failure.message});
        countProgress(FileWeight + entry.plannedBytes - std::min(entry.plannedBytes, entry.countedBytes));
        m_pending.pop_front();
        return Step::Progressed;
    }
    if (entry.jobs.empty() || !entry.jobs.front()->done.load(std::memory_order_acquire))
        return Step::Waiting;

    const std::shared_ptr<ChunkJob> job = entry.jobs.front();
    if (!job->error.empty()) {
        setError(error, job->error);
        return Step::Failed;
    }
    if (!entry.started) {
        const Step begun = beginEntry(entry, *job, error);
        if (begun != Step::Progressed)
            return begun;
    }
    if (entry.aes && !job->sealHere && !entry.aes->encrypt(job->output.data(), job->output.size(), error))
        return Step::Failed;
    if (!m_out.write(job->output.data(), job->output.size(), error))
        return Step::Failed;
    entry.crc =
        static_cast<std::uint32_t>(crc32_combine(entry.crc, job->crc, static_cast<z_off_t>(job->inputSize)));
    entry.uncompressed += job->inputSize;
    entry.compressed += job->output.size();
    if (!job->last)
        entry.pieceStarts.push_back(entry.compressed);
    const std::uint64_t counted = std::min<std::uint64_t>(
        job->inputSize, entry.plannedBytes - std::min(entry.plannedBytes, entry.countedBytes));
    entry.countedBytes += counted;
    entry.jobs.pop_front();
    --m_inFlight;
    m_inFlightBytes -= job->inputSize;
    entry.jobBytes -= job->inputSize;
    if (job->last && !finishEntry(entry, *job, error))
        return Step::Failed;
    countProgress(counted);
    return Step::Progressed;
}

ArchiveBuilder::Step ArchiveBuilder::beginEntry(PendingEntry& entry, const ChunkJob& first,
                                                std::string* error)
{
    EntryRecord& record = entry.record;
    const bool folder = entry.file.kind == EntryKind::Folder;
    record.setName(folder ? entry.file.entryName + "/" : entry.file.entryName);
    record.setModifiedTime(entry.attributes.modifiedTime);
    record.setUnixMode(entry.attributes.mode);
    record.setOwner(entry.attributes.uid, entry.attributes.gid);
    record.setEncrypted(entry.aes != nullptr);
    record.setMethod(first.stored ? EntryRecord::Stored : EntryRecord::Deflated, m_options.level);
    record.setLocalZip64(needsZip64Sizes(entry.attributes.size));
    entry.onePiece = first.last;
    if (entry.onePiece) {
        const std::uint64_t overhead = entry.aes ? AesEncryptor::Overhead : 0;
        record.setResult(first.crc, first.output.size() + overhead, first.inputSize);
    }

    // The header's length does not depend on where it goes, but its version field does (ZIP64 offsets).
    if (!m_out.keepTogether(record.localHeader().size(), error))
        return Step::Failed;
    entry.start = m_out.position();
    record.setLocation(entry.start.disk, entry.start.offset);
    const ByteBuffer header = record.localHeader();
    if (!m_out.write(header.data(), header.size(), error))
        return Step::Failed;
    entry.started = true;
    if (entry.aes) {
        if (!m_out.write(entry.aes->salt().data(), entry.aes->salt().size(), error) ||
            !m_out.write(entry.aes->verifier().data(), entry.aes->verifier().size(), error))
            return Step::Failed;
    }
    return Step::Progressed;
}

bool ArchiveBuilder::finishEntry(PendingEntry& entry, const ChunkJob& last, std::string* error)
{
    EntryRecord& record = entry.record;
    std::uint64_t compressed = entry.compressed;
    if (entry.aes) {
        std::array<unsigned char, AesEncryptor::MacSize> mac = last.mac;
        if (!last.sealHere && !entry.aes->finish(&mac, error))
            return false;
        if (!m_out.write(mac.data(), mac.size(), error))
            return false;
        compressed += AesEncryptor::Overhead;
    }
    record.setResult(entry.crc, compressed, entry.uncompressed);
    if (!entry.onePiece) {
        record.setSegments(SegmentTable::fromPieces(ChunkSize, entry.pieceStarts));
        // Sizes and CRC were unknown when the header went out; it is rewritten in place, same length.
        if (!record.fitsLocalHeader()) {
            setError(error, entry.file.path.string() + " grew past what its header was written for");
            return false;
        }
        const ByteBuffer header = record.localHeader();
        if (!m_out.patch(entry.start, header.data(), header.size(), error))
            return false;
    }
    m_storedBytes += entry.uncompressed;
    m_directory.add(std::move(record));
    m_archiveBytes = m_out.bytesWritten();
    const SourceFile file = entry.file;
    const std::uint64_t leftOver =
        FileWeight + entry.plannedBytes - std::min(entry.plannedBytes, entry.countedBytes);
    m_pending.pop_front();
    if (m_callbacks->stored)
        m_callbacks->stored(file);
    countProgress(leftOver);
    return true;
}

void ArchiveBuilder::countProgress(std::uint64_t weight)
{
    m_doneWeight += weight;
    if (!m_callbacks || !m_callbacks->progress)
        return;
    const int percent =
        m_totalWeight == 0
            ? 100
            : static_cast<int>(std::min<std::uint64_t>(100, m_doneWeight * 100 / m_totalWeight));
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_callbacks->progress(percent);
    }
}

void ArchiveBuilder::stopWorkers()
{
    if (m_pool)
        m_pool->cancelAndWait();
    m_pending.clear();
    m_inFlight = 0;
    m_inFlightBytes = 0;
    m_reading = false;
}

void ArchiveBuilder::discardArchive()
{
    stopWorkers();
    m_pool.reset();
    m_deflaters.clear();
    if (m_state == State::Open)
        m_out.discard();
    m_state = State::Closed;
    m_callbacks = nullptr;
}

bool ArchiveBuilder::close(std::string* error)
{
    if (m_state != State::Open) {
        setError(error, m_cancelled ? "the archive was cancelled" : "no archive is open");
        return false;
    }
    stopWorkers();
    if (!m_directory.write(m_out, error)) {
        addContext(error, "writing the central directory");
        discardArchive();
        return false;
    }
    if (!m_out.finish(error)) {
        discardArchive();
        return false;
    }
    m_archiveBytes = m_out.bytesWritten();
    m_pool.reset();
    m_deflaters.clear();
    m_state = State::Closed;
    return true;
}

void ArchiveBuilder::abort()
{
    discardArchive();
}

} // namespace corvellan::zip
