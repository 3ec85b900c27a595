#include "restore/ArchiveTest.h"

#include "restore/ProgressReporter.h"
#include "restore/RestoreSet.h"
#include "restore/SharedWork.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

namespace corvellan {

namespace {

struct TestJob
{
    const zip::ZipReader* archive = nullptr;
    std::size_t index = 0;
    QString name;
};

/// Every entry of every archive, largest first, so that the last one to finish is a small one and both
/// threads stay busy to the end.
std::vector<TestJob> jobsOf(const RestoreSet& set, std::uint64_t* bytes)
{
    std::vector<TestJob> jobs;
    *bytes = 0;
    const bool several = set.archives().size() > 1;
    for (std::size_t a = 0; a < set.archives().size(); ++a) {
        const zip::ZipReader& archive = *set.archives()[a];
        const QString prefix = several ? QFileInfo(set.archivePaths().value(static_cast<int>(a))).fileName() +
                                             QStringLiteral(": ")
                                       : QString();
        for (std::size_t i = 0; i < archive.entries().size(); ++i) {
            const zip::ReadEntry& entry = archive.entries()[i];
            jobs.push_back({&archive, i, prefix + QString::fromStdString(entry.name)});
            *bytes += entry.uncompressedSize;
        }
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const TestJob& a, const TestJob& b) {
        return a.archive->entries()[a.index].compressedSize > b.archive->entries()[b.index].compressedSize;
    });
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
    const std::vector<TestJob> jobs = jobsOf(set, &totalBytes);
    ProgressReporter reporter(progress, totalBytes, static_cast<int>(jobs.size()));
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    std::mutex resultMutex;
    ArchiveTestResult result;
    shareWork(jobs.size(), threads, cancelled, [&](std::size_t j) {
        const TestJob& job = jobs[j];
        std::uint64_t read = 0;
        std::string error;
        const bool good = job.archive->read(
            job.index, password,
            [&](const char*, std::size_t size) {
                read += size;
                reporter.addBytes(job.name, size);
                return true;
            },
            &error, cancelled);
        reporter.entryDone();
        std::lock_guard lock(resultMutex);
        result.bytes += read;
        if (good)
            ++result.good;
        else if (!cancelled())
            result.bad << EntryProblem{job.name, QString::fromStdString(error)};
    });
    reporter.finish();
    result.cancelled = cancelled();
    std::sort(result.bad.begin(), result.bad.end(),
              [](const EntryProblem& a, const EntryProblem& b) { return a.entry < b.entry; });
    return result;
}

} // namespace corvellan
