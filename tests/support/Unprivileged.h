#pragma once

#include <QString>

#include <optional>

namespace corvellan::test {

/// What the same test did when run again as an unprivileged user.
struct UnprivilegedRun
{
    /// The test ran in the child and passed (it was neither skipped nor failed).
    bool passed = false;
    QString output;
};

/// For a test whose point is a permission root ignores: run as root, it runs the current test again in a
/// child process as the user nobody and gives the outcome; run as anyone else, it gives nothing and the
/// test goes on itself.
std::optional<UnprivilegedRun> rerunAsNobodyWhenRoot();

} // namespace corvellan::test
