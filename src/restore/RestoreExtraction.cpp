#include "restore/RestoreExtraction.h"

#include "restore/ProgressReporter.h"
#include "restore/RestoreSet.h"
#include "restore/SegmentedEntry.h"
#include "restore/SharedWork.h"
#include "zip/ExtractionTarget.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace corvellan {

namespace {

zip::ExtractItem itemOf(const RestoreEntry& entry)
{
    zip::ExtractItem item;
    item.relativePath = entry.path.toStdString();
    item.kind = entry.entry->isDirectory ? zip::ExtractItem::Kind::Folder
                : entry.entry->isSymlink ? zip::ExtractItem::Kind::Symlink
                                         : zip::ExtractItem::Kind::File;
    item.mtimeUtc = entry.entry->mtimeUtc;
    item.mode = entry.entry->unixMode;
    item.uid = entry.entry->uid;
    item.gid = entry.entry->gid;
    return item;
}

/// A large file written in segments by several threads, each at its place in the file: started by
/// whichever of its jobs comes first, settled by the one that ends last.
struct SegmentedFile
{
    std::shared_ptr<SegmentedEntry> segments;
    std::mutex startMutex;
    bool started = false;
    std::unique_ptr<zip::PendingFile> pending;
    zip::ExtractionTarget::Outcome outcome = zip::ExtractionTarget::Outcome::Done;
    std::string startError;
    /// The file system takes writes to one file one at a time anyway; a thread that waits here sleeps
    /// instead of spinning on the file's lock in the kernel.
    std::mutex writeMutex;
};

/// One job of the extraction: a file written whole, or one job of a file written in segments.
struct FileJob
{
    const RestoreEntry* entry = nullptr;
    std::shared_ptr<SegmentedFile> segmented;
    std::size_t job = 0;
};

/// One restore: the target is shared by the threads, its folder walk and names taken under a lock; the
/// reading, inflating and writing of files runs outside it.
class Extraction
{
public:
    Extraction(const RestoreSet& set, const std::string& password, const RestoreOptions& options,
               const RestoreProgressSink& progress, const RestoreCancel* cancel, std::uint64_t bytes,
               int entries)
        : m_set(set), m_password(password), m_options(options), m_reporter(progress, bytes, entries),
          m_cancel(cancel)
    {
    }

    bool open(QString* error)
    {
        std::string reason;
        m_target.followExistingLinks(m_options.originalLocation());
        if (m_target.open(m_options.targetFolder.toStdString(), &reason))
            return true;
        *error = QString::fromStdString(reason);
        return false;
    }

    bool cancelled() const { return m_cancel && m_cancel->load(); }

    void folder(const RestoreEntry& entry)
    {
        std::string error;
        std::lock_guard lock(m_targetMutex);
        if (!m_target.makeFolder(itemOf(entry), m_options.overwrite, &error))
            fail(entry, error);
        else
            done(0);
    }

    void file(const RestoreEntry& entry)
    {
        zip::ExtractionTarget::Outcome outcome;
        std::string error;
        std::unique_ptr<zip::PendingFile> pending = begin(entry, &outcome, &error);
        if (!pending) {
            outcome == zip::ExtractionTarget::Outcome::Kept ? kept() : fail(entry, error);
            return;
        }
        writeWhole(entry, *pending, true);
    }

    void segment(const FileJob& job)
    {
        SegmentedFile& file = *job.segmented;
        zip::PendingFile* pending = start(*job.entry, file);
        const auto writeAt = [pending, &file](std::uint64_t offset, const char* data, std::size_t size) {
            std::string ignored;
            std::lock_guard lock(file.writeMutex);
            return pending->writeAt(offset, data, size, &ignored);
        };
        // Without a file to write (kept, or not startable) the segments only have to be counted off.
        const bool last =
            file.segments->run(job.job, writeAt, [this, pending] { return !pending || cancelled(); });
        m_reporter.addBytes(job.entry->path, file.segments->dataSize(job.job));
        if (!last)
            return;
        if (!pending) {
            file.outcome == zip::ExtractionTarget::Outcome::Kept ? kept() : fail(*job.entry, file.startError);
            return;
        }
        std::string error;
        // Proved good as a whole read would have, with every segment's data at its place in the file.
        if (file.segments->provedGood()) {
            if (pending->commit(&error))
                done(job.entry->entry->uncompressedSize);
            else
                fail(*job.entry, error);
            return;
        }
        // What the segments wrote is thrown away: the whole read writes the file anew and decides.
        if (!pending->restart(&error)) {
            pending->abort();
            fail(*job.entry, error);
            return;
        }
        writeWhole(*job.entry, *pending, false);
    }

    void symlink(const RestoreEntry& entry)
    {
        zip::ExtractItem item = itemOf(entry);
        std::string error;
        const bool read = archiveOf(entry).read(
            entry.index, m_password,
            [&item](const char* data, std::size_t size) {
                item.linkTarget.append(data, size);
                return item.linkTarget.size() <= LinkTargetLimit;
            },
            &error, [this] { return cancelled(); });
        if (!read) {
            if (!cancelled())
                fail(entry, error);
            return;
        }
        std::lock_guard lock(m_targetMutex);
        const zip::ExtractionTarget::Outcome outcome =
            m_target.makeSymlink(item, m_options.overwrite, &error);
        if (outcome == zip::ExtractionTarget::Outcome::Kept)
            kept();
        else if (outcome == zip::ExtractionTarget::Outcome::Failed)
            fail(entry, error);
        else
            done(0);
    }

    RestoreResult finish()
    {
        std::string error;
        if (!m_target.finishFolders(&error))
            m_result.failed << EntryProblem{QString(), QString::fromStdString(error)};
        m_reporter.finish();
        m_result.cancelled = cancelled();
        return m_result;
    }

private:
    static constexpr std::size_t LinkTargetLimit = 4096;

    std::unique_ptr<zip::PendingFile> begin(const RestoreEntry& entry,
                                            zip::ExtractionTarget::Outcome* outcome, std::string* error)
    {
        std::lock_guard lock(m_targetMutex);
        return m_target.begin(itemOf(entry), m_options.overwrite, outcome, error);
    }

    /// The segmented file's pending file, begun by the first of its jobs; null when there is none.
    zip::PendingFile* start(const RestoreEntry& entry, SegmentedFile& file)
    {
        std::lock_guard lock(file.startMutex);
        if (!file.started) {
            file.started = true;
            file.pending = begin(entry, &file.outcome, &file.startError);
        }
        return file.pending.get();
    }

    /// Reads the entry whole into `pending`, counting its bytes in the progress when `count` asks.
    void writeWhole(const RestoreEntry& entry, zip::PendingFile& pending, bool count)
    {
        std::uint64_t written = 0;
        std::string error;
        std::string writeError;
        const bool read = archiveOf(entry).read(
            entry.index, m_password,
            [&](const char* data, std::size_t size) {
                if (!pending.write(data, size, &writeError))
                    return false;
                written += size;
                if (count)
                    m_reporter.addBytes(entry.path, size);
                return true;
            },
            &error, [this] { return cancelled(); });
        if (!read || !pending.commit(&error)) {
            pending.abort();
            if (!cancelled())
                fail(entry, writeError.empty() ? error : writeError);
            return;
        }
        done(written);
    }

    const zip::ZipReader& archiveOf(const RestoreEntry& entry) const
    {
        return *m_set.archives()[static_cast<std::size_t>(entry.archive)];
    }
    void done(std::uint64_t bytes)
    {
        std::lock_guard lock(m_resultMutex);
        ++m_result.written;
        m_result.bytes += bytes;
        m_reporter.entryDone();
    }
    void kept()
    {
        std::lock_guard lock(m_resultMutex);
        ++m_result.kept;
        m_reporter.entryDone();
    }
    void fail(const RestoreEntry& entry, const std::string& error)
    {
        std::lock_guard lock(m_resultMutex);
        m_result.failed << EntryProblem{entry.path, QString::fromStdString(error)};
        m_reporter.entryDone();
    }

    const RestoreSet& m_set;
    const std::string& m_password;
    const RestoreOptions& m_options;
    ProgressReporter m_reporter;
    const RestoreCancel* m_cancel;
    zip::ExtractionTarget m_target;
    std::mutex m_targetMutex;
    std::mutex m_resultMutex;
    RestoreResult m_result;
};

} // namespace

RestoreResult restoreEntries(const RestoreSet& set, const std::vector<std::size_t>& selected,
                             const std::string& password, const RestoreOptions& options,
                             const RestoreProgressSink& progress, const RestoreCancel* cancel)
{
    std::vector<const RestoreEntry*> folders, files, links;
    std::uint64_t bytes = 0;
    for (std::size_t index : selected) {
        if (index >= set.entries().size())
            continue;
        const RestoreEntry& entry = set.entries()[index];
        if (entry.entry->isDirectory)
            folders.push_back(&entry);
        else if (entry.entry->isSymlink)
            links.push_back(&entry);
        else
            files.push_back(&entry);
        bytes += entry.entry->uncompressedSize;
    }
    // Largest first: the threads end together instead of one finishing a big file alone.
    std::stable_sort(files.begin(), files.end(), [](const RestoreEntry* a, const RestoreEntry* b) {
        return a->entry->uncompressedSize > b->entry->uncompressedSize;
    });

    Extraction extraction(set, password, options, progress, cancel, bytes,
                          static_cast<int>(folders.size() + files.size() + links.size()));
    RestoreResult result;
    QString error;
    if (!extraction.open(&error)) {
        result.failed << EntryProblem{options.targetFolder, error};
        return result;
    }
    for (const RestoreEntry* folder : folders) {
        if (extraction.cancelled())
            break;
        extraction.folder(*folder);
    }
    std::vector<FileJob> jobs;
    for (const RestoreEntry* file : files) {
        auto segmented = std::make_shared<SegmentedFile>();
        segmented->segments = SegmentedEntry::of(*set.archives()[static_cast<std::size_t>(file->archive)],
                                                 file->index, password);
        if (!segmented->segments) {
            jobs.push_back({file, nullptr, 0});
            continue;
        }
        for (std::size_t job = 0; job < segmented->segments->jobCount(); ++job)
            jobs.push_back({file, segmented, job});
    }
    const auto stop = [&extraction] { return extraction.cancelled(); };
    shareWork(jobs.size(), options.threads, stop, [&](std::size_t i) {
        if (jobs[i].segmented)
            extraction.segment(jobs[i]);
        else
            extraction.file(*jobs[i].entry);
    });
    shareWork(links.size(), 1, stop, [&](std::size_t i) { extraction.symlink(*links[i]); });
    return extraction.finish();
}

} // namespace corvellan
