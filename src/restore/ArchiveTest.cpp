#include "restore/ArchiveTest.h"

#include "restore/ProgressReporter.h"
#include "restore/RestoreSet.h"
#include "restore/SegmentedEntry.h"
#include "restore/SharedWork.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace corvellan {

namespace {

struct TestJob
{
    const zip::ZipReader* archive = nullptr;
    std::size_t index = 0;
    QString name;
    /// A large entry's segments, shared by its jobs; none for an entry read whole.
    std::shared_ptr<SegmentedEntry> segmented;
    std::size_t job = 0;
};

/// Every entry of every archive, largest first, so that the last one to finish is a small one and both
/// threads stay busy to the end. A large entry comes as its segments' jobs, one after the other.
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
    for (TestJob& whole : wholes) {
        whole.segmented = SegmentedEntry::of(*whole.archive, whole.index, password);
        const std::size_t count = whole.segmented ? whole.segmented->jobCount() : 1;
        for (std::size_t job = 0; job < count; ++job) {
            jobs.push_back(whole);
            jobs.back().job = job;
        }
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
    const std::function<bool()> cancelled = [cancel] { return cancel && cancel->load(); };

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
        const bool last = entry.run(job.job, {}, cancelled);
        reporter.addBytes(job.name, entry.dataSize(job.job));
        if (!last)
            return;
        if (entry.provedGood())
            settle(job, true, job.archive->entries()[job.index].uncompressedSize, {});
        else
            readWhole(job, true);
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
