#pragma once

#include <QDateTime>

#include <chrono>

namespace corvellan {

/// The one source of "now" and of every wait, so tests can run start-up waits and timers in no time.
class Clock
{
public:
    virtual ~Clock() = default;
    /// Local wall-clock time.
    virtual QDateTime now() const = 0;
    /// Blocks the calling thread; a fake advances its own time instead.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    void sleep(std::chrono::milliseconds duration) override;
};

} // namespace corvellan
