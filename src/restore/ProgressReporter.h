#pragma once

#include "restore/RestoreProgress.h"

#include <chrono>
#include <mutex>

namespace corvellan {

/// Gathers the progress of several working threads and hands it to one sink, a few times a second.
class ProgressReporter
{
public:
    ProgressReporter(const RestoreProgressSink& sink, std::uint64_t bytesTotal, int entriesTotal);

    void addBytes(const QString& entry, std::uint64_t bytes);
    void entryDone();
    /// The last report, whatever the time since the one before.
    void finish();

private:
    void reportLocked(bool always);

    const RestoreProgressSink& m_sink;
    std::mutex m_mutex;
    RestoreProgress m_progress;
    std::chrono::steady_clock::time_point m_lastReport;
};

} // namespace corvellan
