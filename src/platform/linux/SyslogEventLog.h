#pragma once

#include "platform/EventLog.h"

#include <QByteArray>

namespace corvellan {

/// The event log as syslog, daemon facility. openlog() is process-wide, so one instance per process.
class SyslogEventLog : public EventLog
{
public:
    explicit SyslogEventLog(const QString& ident);
    ~SyslogEventLog() override;
    SyslogEventLog(const SyslogEventLog&) = delete;
    SyslogEventLog& operator=(const SyslogEventLog&) = delete;

    void error(const QString& message) override;
    void information(const QString& message) override;

private:
    // openlog() keeps the pointer, not a copy, so the text must live as long as the log is open.
    QByteArray m_ident;
};

} // namespace corvellan
