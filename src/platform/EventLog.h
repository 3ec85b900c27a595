#pragma once

#include <QString>

namespace corvellan {

/// The system's event log, for errors of a program that has no window to show them in.
class EventLog
{
public:
    virtual ~EventLog() = default;
    virtual void error(const QString& message) = 0;
    virtual void information(const QString& message) = 0;
};

} // namespace corvellan
