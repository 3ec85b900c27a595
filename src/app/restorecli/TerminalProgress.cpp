/*
 * Draws and redraws one status line from the progress reports. sink() hands out the callback and
 * restarts the clock, show() rewrites the line at each report, and finish() wipes it before other
 * output.
 */
#include "app/restorecli/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace corvellan {

namespace {

QString durationText(double seconds)
{
    // Rounds to the nearest second: 59.6 gives "1:00", and 3725 gives "1:02:05".
    const auto total = static_cast<long long>(seconds + 0.5);
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600)
            .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream)
    : m_stream(stream), m_terminal(::isatty(::fileno(stream)) == 1), m_start(std::chrono::steady_clock::now())
{
}

RestoreProgressSink TerminalProgress::sink()
{
    if (!m_terminal)
        return {};
    m_start = std::chrono::steady_clock::now();
    // The callback holds a bare pointer to this object, which must outlive the work that reports
    // to it.
    return [this](const RestoreProgress& progress) { show(progress); };
}

void TerminalProgress::finish()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", m_stream);
    std::fflush(m_stream);
    m_shown = false;
}

QString TerminalProgress::bytesText(std::uint64_t bytes)
{
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // 1536 becomes "1.5 KiB". Stopping at unit 4 keeps the index inside the table, so larger sizes
    // stay in TiB.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return unit == 0 ? QStringLiteral("%1 B").arg(bytes)
                     : QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

void TerminalProgress::show(const RestoreProgress& progress)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // In the first 0.2 seconds the speed counts as 0, which hides both the speed and the time
    // left.
    const double speed = seconds > 0.2 ? static_cast<double>(progress.bytesDone) / seconds : 0;
    QString figures =
        QStringLiteral("  %1 / %2").arg(bytesText(progress.bytesDone), bytesText(progress.bytesTotal));
    if (speed > 0) {
        figures += QStringLiteral("  %1/s").arg(bytesText(static_cast<std::uint64_t>(speed)));
        // Both counts are unsigned, so the subtraction below would wrap if more were done than
        // announced.
        if (progress.bytesTotal > progress.bytesDone)
            figures +=
                QStringLiteral("  %1 left")
                    .arg(durationText(static_cast<double>(progress.bytesTotal - progress.bytesDone) / speed));
    }
    // The name gives way to the figures when the line is short: a wrapped line cannot be rewritten.
    const qsizetype room = std::max<qsizetype>(columns() - 1 - figures.size(), 10);
    QString name = progress.entry;
    // The end of the path is kept: with room for 20, a longer name becomes "…" and its last 19
    // characters.
    if (name.size() > room)
        name = QStringLiteral("…") + name.right(room - 1);
    std::fputs(("\r" + name + figures + "\033[K").toUtf8().constData(), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

int TerminalProgress::columns() const
{
    winsize size{};
    if (::ioctl(::fileno(m_stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace corvellan
