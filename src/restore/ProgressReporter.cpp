#include "restore/ProgressReporter.h"

namespace corvellan {

namespace {
constexpr std::chrono::milliseconds ReportInterval(100);
}

ProgressReporter::ProgressReporter(const RestoreProgressSink& sink, std::uint64_t bytesTotal,
                                   int entriesTotal)
    : m_sink(sink)
{
    m_progress.bytesTotal = bytesTotal;
    m_progress.entriesTotal = entriesTotal;
}

void ProgressReporter::addBytes(const QString& entry, std::uint64_t bytes)
{
    if (!m_sink)
        return;
    std::lock_guard lock(m_mutex);
    // The first bytes are shown at once: the name of the file being read is the first sign of life.
    const bool first = m_progress.bytesDone == 0 && bytes > 0;
    m_progress.bytesDone += bytes;
    m_progress.entry = entry;
    reportLocked(first);
}

void ProgressReporter::entryDone()
{
    if (!m_sink)
        return;
    std::lock_guard lock(m_mutex);
    ++m_progress.entriesDone;
    reportLocked(false);
}

void ProgressReporter::finish()
{
    if (!m_sink)
        return;
    std::lock_guard lock(m_mutex);
    reportLocked(true);
}

void ProgressReporter::reportLocked(bool always)
{
    const auto now = std::chrono::steady_clock::now();
    if (!always && now - m_lastReport < ReportInterval)
        return;
    m_lastReport = now;
    m_sink(m_progress);
}

} // namespace corvellan
