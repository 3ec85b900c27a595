#include "process/WorkRate.h"

#include "platform/Clock.h"

#include <cmath>

namespace corvellan {

WorkRate::WorkRate(const Clock& clock) : m_clock(clock)
{
    restart();
}

void WorkRate::restart(qint64 bytesDone)
{
    m_samples.clear();
    m_samples.append({m_clock.now(), bytesDone});
}

void WorkRate::sample(qint64 bytesDone)
{
    const QDateTime now = m_clock.now();
    // A clock set back (or work counted back) would give a negative speed: measure afresh from here.
    if (now < m_samples.last().first || bytesDone < m_samples.last().second) {
        restart(bytesDone);
        return;
    }
    m_samples.append({now, bytesDone});
    // The oldest sample that is still inside the window stays, so the span never drops below it.
    while (m_samples.size() > 2 && m_samples.at(1).first.msecsTo(now) >= WindowMs)
        m_samples.removeFirst();
}

double WorkRate::speed() const
{
    const auto& [firstTime, firstBytes] = m_samples.first();
    const auto& [lastTime, lastBytes] = m_samples.last();
    const qint64 span = firstTime.msecsTo(lastTime);
    if (span < MinimumSpanMs)
        return 0.0;
    return double(lastBytes - firstBytes) * 1000.0 / double(span);
}

qint64 WorkRate::bytesPerSecond() const
{
    return qint64(std::nearbyint(speed()));
}

qint64 WorkRate::secondsLeft(qint64 bytesLeft) const
{
    const double perSecond = speed();
    if (perSecond <= 0.0)
        return -1;
    return qint64(std::nearbyint(double(qMax<qint64>(bytesLeft, 0)) / perSecond));
}

} // namespace corvellan
