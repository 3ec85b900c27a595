#pragma once

#include "restore/RestoreProgress.h"

#include <chrono>
#include <cstdio>

namespace corvellan {

/// The single line a test or an extraction rewrites on a terminal: the entry, the bytes, the speed and
/// the time left. Nothing at all when the stream is not a terminal, so that logs and pipes only get the
/// results.
class TerminalProgress
{
public:
    explicit TerminalProgress(std::FILE* stream);
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    /// Empty when the stream is no terminal. The sink refers to this object.
    RestoreProgressSink sink();
    /// Clears the line, so that the results start on a clean one.
    void finish();

    /// "12.3 MiB" and the like.
    static QString bytesText(std::uint64_t bytes);

private:
    void show(const RestoreProgress& progress);
    int columns() const;

    std::FILE* m_stream;
    bool m_terminal;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace corvellan
