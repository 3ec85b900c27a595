#include "support/FakeClock.h"

#include <QMutexLocker>

namespace corvellan::test {

FakeClock::FakeClock() : FakeClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0))) {}

FakeClock::FakeClock(const QDateTime& now) : m_now(now) {}

QDateTime FakeClock::now() const
{
    QMutexLocker locker(&m_mutex);
    return m_now;
}

void FakeClock::sleep(std::chrono::milliseconds duration)
{
    QMutexLocker locker(&m_mutex);
    m_sleeps.append(duration);
    m_now = m_now.addMSecs(duration.count());
}

void FakeClock::setNow(const QDateTime& now)
{
    QMutexLocker locker(&m_mutex);
    m_now = now;
}

void FakeClock::advance(std::chrono::milliseconds duration)
{
    QMutexLocker locker(&m_mutex);
    m_now = m_now.addMSecs(duration.count());
}

QList<std::chrono::milliseconds> FakeClock::sleeps() const
{
    QMutexLocker locker(&m_mutex);
    return m_sleeps;
}

} // namespace corvellan::test
