#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QtGlobal>

namespace corvellan {

class Clock;

/// The speed of work measured in bytes over the last few seconds, and the time left at that speed. A
/// recent window follows a change of pace (compressing, then copying) without forgetting it at once.
class WorkRate
{
public:
    explicit WorkRate(const Clock& clock);

    /// Forgets what was measured; the work stands at `bytesDone`.
    void restart(qint64 bytesDone = 0);
    /// The work now stands at `bytesDone`.
    void sample(qint64 bytesDone);

    /// Bytes per second, rounded; 0 until a speed can be told.
    qint64 bytesPerSecond() const;
    /// Seconds to do `bytesLeft` at the current speed, rounded; -1 while the speed is not known.
    qint64 secondsLeft(qint64 bytesLeft) const;

    /// Samples older than this no longer count.
    static constexpr qint64 WindowMs = 5000;
    /// A shorter span than this tells no speed yet.
    static constexpr qint64 MinimumSpanMs = 500;

private:
    double speed() const;

    const Clock& m_clock;
    /// (time, bytes done), oldest first.
    QList<QPair<QDateTime, qint64>> m_samples;
};

} // namespace corvellan
