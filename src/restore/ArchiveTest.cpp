#include "restore/ArchiveTest.h"

#include "restore/ProgressReporter.h"
#include "restore/RestoreSet.h"
#include "restore/SharedWork.h"
#include "zip/AesEncryptor.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace corvellan {

namespace {

/// What one segment of a large entry inflates to at least: enough that a test of a few gigabytes makes
/// only hundreds of jobs, little enough that the threads share the entry to its end.
constexpr std::uint64_t SegmentDataSize = 8 * 1024 * 1024;

/// A large entry whose segments are tested apart: what they gave so far. The thread that finishes its
/// last segment settles the entry.
struct SegmentedEntry
{
    std::vector<zip::StreamSegment> segments;
    /// An encrypted entry's keys; its authentication code is one more job, over the whole entry.
    std::shared_ptr<const zip::AesEncryptor> keys;
    std::vector<std::uint32_t> crcs;
    std::atomic<std::size_t> left{0};
    std::atomic<bool> failed{false};
};

struct TestJob
{
    const zip::ZipReader* archive = nullptr;
    std::size_t index = 0;
    QString name;
    /// The entry's segments, shared by its jobs, one each; none for an entry read whole.
    std::shared_ptr<SegmentedEntry> segmented;
    std::size_t segment = 0;
    bool authentication = false;
};

/// Every entry of every archive, largest first, so that the last one to finish is a small one and both
/// threads stay busy to the end. A large entry comes as its segments, one after the other.
std::vector<TestJob> jobsOf(const RestoreSet& set, const std::string& password, std::uint64_t* bytes,
                            int* entries)
{
    std::vector<TestJob> wholes;
    *bytes = 0;
    const bool several = set.archives().size() > 1;
    for (std::size_t a = 0; a < set.archives().size(); ++a) {
        const zip::ZipReader& archive = *set.archives()[a];
        const QString prefix = several ? QFileInfo(set.archivePaths().value(static_cast<int>(a))).fileName() +
                                             QStringLiteral(": ")
                                       : QString();
        for (std::size_t i = 0; i < archive.entries().size(); ++i) {
            const zip::ReadEntry& entry = archive.entries()[i];
            wholes.push_back({&archive, i, prefix + QString::fromStdString(entry.name), nullptr, 0});
            *bytes += entry.uncompressedSize;
        }
    }
    *entries = static_cast<int>(wholes.size());
    std::stable_sort(wholes.begin(), wholes.end(), [](const TestJob& a, const TestJob& b) {
        return a.archive->entries()[a.index].compressedSize > b.archive->entries()[b.index].compressedSize;
    });
    std::vector<TestJob> jobs;
    jobs.reserve(wholes.size());
    for (TestJob& job : wholes) {
        std::vector<zip::StreamSegment> segments = job.archive->segmentsOf(job.index, SegmentDataSize);
        const bool encrypted = job.archive->entries()[job.index].encrypted;
        auto segmented = std::make_shared<SegmentedEntry>();
        if (encrypted && !segments.empty())
            segmented->keys = job.archive->segmentKeys(job.index, password);
        if (segments.empty() || (encrypted && !segmented->keys)) {
            jobs.push_back(std::move(job));
            continue;
        }
        segmented->crcs.assign(segments.size(), 0);
        segmented->left = segments.size() + (encrypted ? 1 : 0);
        segmented->segments = std::move(segments);
        // The authentication pass is the longest job of the entry, so it goes first.
        if (encrypted)
            jobs.push_back({job.archive, job.index, job.name, segmented, 0, true});
        for (std::size_t s = 0; s < segmented->segments.size(); ++s)
            jobs.push_back({job.archive, job.index, job.name, segmented, s, false});
    }
    return jobs;
}

} // namespace

QString ArchiveTestResult::summary() const
{
    return QStringLiteral("%1 entradas correctas, %2 con errores").arg(good).arg(bad.size());
}

ArchiveTestResult testArchives(const RestoreSet& set, const std::string& password, int threads,
                               const RestoreProgressSink& progress, const RestoreCancel* cancel)
{
    std::uint64_t totalBytes = 0;
    int totalEntries = 0;
    const std::vector<TestJob> jobs = jobsOf(set, password, &totalBytes, &totalEntries);
    ProgressReporter reporter(progress, totalBytes, totalEntries);
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    std::mutex resultMutex;
    ArchiveTestResult result;
    const auto settle = [&](const TestJob& job, bool good, std::uint64_t read, const std::string& error) {
        reporter.entryDone();
        std::lock_guard lock(resultMutex);
        result.bytes += read;
        if (good)
            ++result.good;
        else if (!cancelled())
            result.bad << EntryProblem{job.name, QString::fromStdString(error)};
    };
    // The entry read whole, every byte counted in the progress unless `counted` already were.
    const auto readWhole = [&](const TestJob& job, bool counted) {
        std::uint64_t read = 0;
        std::string error;
        const bool good = job.archive->read(
            job.index, password,
            [&](const char*, std::size_t size) {
                read += size;
                if (!counted)
                    reporter.addBytes(job.name, size);
                return true;
            },
            &error, cancelled);
        settle(job, good, read, error);
    };
    const auto testSegment = [&](const TestJob& job) {
        SegmentedEntry& entry = *job.segmented;
        const zip::StreamSegment& segment = entry.segments[job.segment];
        std::string ignored;
        const bool passed =
            !entry.failed && !cancelled() &&
            (job.authentication
                 ? job.archive->checkAuthenticationCode(job.index, password, &ignored, cancelled)
                 : job.archive->testSegment(job.index, segment, entry.keys.get(), &entry.crcs[job.segment],
                                            &ignored));
        if (!passed)
            entry.failed = true;
        if (!job.authentication)
            reporter.addBytes(job.name, segment.dataSize);
        if (--entry.left != 0)
            return;
        const zip::ReadEntry& record = job.archive->entries()[job.index];
        // AE-2 keeps no CRC: its authentication code, checked above, stands for it as in a whole read.
        const bool crcKept = !record.encrypted || record.aesVersion != 2;
        // Any doubt, a table that lied or a CRC that does not match, goes to the whole read, and that
        // alone decides: the segments can only ever prove an entry good.
        if (entry.failed ||
            (crcKept && zip::SegmentTable::joinedCrc(entry.segments, entry.crcs) != record.crc32))
            readWhole(job, true);
        else
            settle(job, true, record.uncompressedSize, {});
    };
    shareWork(jobs.size(), threads, cancelled, [&](std::size_t j) {
        if (jobs[j].segmented)
            testSegment(jobs[j]);
        else
            readWhole(jobs[j], false);
    });
    reporter.finish();
    result.cancelled = cancelled();
    std::sort(result.bad.begin(), result.bad.end(),
              [](const EntryProblem& a, const EntryProblem& b) { return a.entry < b.entry; });
    return result;
}

} // namespace corvellan
