#pragma once

#include "platform/EventLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace corvellan {

/// The event log as syslog, daemon facility: one datagram per entry to the local syslog socket
/// (journald or a syslog daemon listening on /dev/log). The socket is named by $CORVELLAN_SYSLOG_SOCKET
/// when set, so a test can read what the programs log. Nothing is written when nobody listens.
class SyslogEventLog : public EventLog
{
public:
    explicit SyslogEventLog(const QString& ident);

    void error(const QString& message) override;
    void information(const QString& message) override;

    /// The datagram for one entry: "<priority>Mmm dd hh:mm:ss ident[pid]: message".
    static QByteArray formatEntry(int priority, const QByteArray& ident, const QDateTime& time, qint64 pid,
                                  const QString& message);
    static QString socketPath();

private:
    void send(int severity, const QString& message) const;

    QByteArray m_ident;
};

} // namespace corvellan
