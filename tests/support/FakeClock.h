#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QMutex>

namespace corvellan::test {

/// A clock that only moves when told to or when someone sleeps on it, so waits take no real time.
class FakeClock : public Clock
{
public:
    /// Starts at a fixed local time, 2024-03-15 10:00:00.
    FakeClock();
    explicit FakeClock(const QDateTime& now);

    QDateTime now() const override;
    /// Advances now by the duration at once and records the request.
    void sleep(std::chrono::milliseconds duration) override;

    void setNow(const QDateTime& now);
    void advance(std::chrono::milliseconds duration);
    /// Every duration sleep() was asked for, in order.
    QList<std::chrono::milliseconds> sleeps() const;

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
    QList<std::chrono::milliseconds> m_sleeps;
};

} // namespace corvellan::test
