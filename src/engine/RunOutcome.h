#pragma once

namespace corvellan {

/// How one run of a task ended, as far as whoever started it needs to know.
enum class RunOutcome
{
    /// The copy was made, delivered and recorded (counters and history).
    Recorded,
    /// The run failed, was cancelled, or had nothing to copy: no new copy exists.
    Failed,
    /// Another process holds the catalogue's run lock.
    Busy,
    /// The catalogue has no task with that identifier.
    NoSuchTask,
};

/// The exit status of a command-line run that ended so: scripts test 0 for a recorded copy, 1 for a run
/// that did not make one and 2 for a call that named no task.
constexpr int exitStatus(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Recorded:
        return 0;
    case RunOutcome::Failed:
    case RunOutcome::Busy:
        return 1;
    case RunOutcome::NoSuchTask:
        return 2;
    }
    return 1;
}

/// The exit status of a command-line run whose program could not start (no catalogue, a damaged one).
constexpr int StartFailedExitStatus = 2;

} // namespace corvellan
