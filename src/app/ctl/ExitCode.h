#pragma once

namespace corvellan {

/// The exit statuses of corvellanctl, which scripts rely on; `corvellanctl help` lists them.
enum class ExitCode
{
    Done = 0,
    /// The command was understood but did not succeed: a run without a new copy, a test that failed, a
    /// catalogue that cannot be read or written.
    Failed = 1,
    BadUsage = 2,
    /// No task, copy or log with that identifier.
    NotFound = 3,
    /// A task file or a value was refused; nothing was written.
    Refused = 4,
    /// Another program is running a task on this catalogue.
    Busy = 5,
    /// Ctrl-C, or a confirmation answered with No.
    Cancelled = 6,
};

constexpr int toInt(ExitCode code)
{
    return static_cast<int>(code);
}

} // namespace corvellan
