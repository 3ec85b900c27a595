#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace corvellan {

/// Where a test or an extraction stands.
struct RestoreProgress
{
    /// The entry being read when this was reported (its display name).
    QString entry;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    int entriesDone = 0;
    int entriesTotal = 0;
};

/// Called from the working threads, never two calls at once, at most about ten times a second and once
/// at the end.
using RestoreProgressSink = std::function<void(const RestoreProgress&)>;
/// Set by any thread to stop the work; an entry being written is removed.
using RestoreCancel = std::atomic<bool>;

/// One entry that failed, named as the archive names it.
struct EntryProblem
{
    QString entry;
    QString message;
};

} // namespace corvellan
