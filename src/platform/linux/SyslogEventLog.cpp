#include "platform/linux/SyslogEventLog.h"

#include <syslog.h>

namespace corvellan {

SyslogEventLog::SyslogEventLog(const QString& ident) : m_ident(ident.toUtf8())
{
    openlog(m_ident.constData(), LOG_PID, LOG_DAEMON);
}

SyslogEventLog::~SyslogEventLog()
{
    closelog();
}

void SyslogEventLog::error(const QString& message)
{
    // Always through "%s": the message may hold a user's path with % in it.
    syslog(LOG_ERR, "%s", message.toUtf8().constData());
}

void SyslogEventLog::information(const QString& message)
{
    syslog(LOG_INFO, "%s", message.toUtf8().constData());
}

} // namespace corvellan
