#include "platform/linux/SyslogEventLog.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace corvellan {

namespace {

/// Sends `datagram` on a fresh socket of `type`; false with errno set when it did not arrive.
bool sendOnSocket(int type, const sockaddr_un& address, const QByteArray& datagram)
{
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (sent) {
        // A stream listener reads entries up to a NUL, a datagram listener takes the datagram whole.
        const QByteArray payload = type == SOCK_STREAM ? datagram + '\0' : datagram;
        sent = ::send(fd, payload.constData(), size_t(payload.size()), MSG_NOSIGNAL) == payload.size();
    }
    const int sendError = errno;
    ::close(fd);
    errno = sendError;
    return sent;
}

} // namespace

SyslogEventLog::SyslogEventLog(const QString& ident) : m_ident(ident.toUtf8()) {}

QString SyslogEventLog::socketPath()
{
    const QString configured = qEnvironmentVariable("CORVELLAN_SYSLOG_SOCKET");
    return configured.isEmpty() ? QStringLiteral("/dev/log") : configured;
}

QByteArray SyslogEventLog::formatEntry(int priority, const QByteArray& ident, const QDateTime& time,
                                       qint64 pid, const QString& message)
{
    // The month by its English name whatever the locale, as syslog readers expect.
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = time.date();
    const QByteArray stamp = QByteArray(Months[day.month() - 1]) + ' ' +
                             QByteArray::number(day.day()).rightJustified(2, ' ') + ' ' +
                             time.time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    return '<' + QByteArray::number(priority) + '>' + stamp + ' ' + ident + '[' + QByteArray::number(pid) +
           "]: " + message.toUtf8();
}

void SyslogEventLog::send(int severity, const QString& message) const
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath().toLocal8Bit();
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const QByteArray entry =
        formatEntry(LOG_DAEMON | severity, m_ident, QDateTime::currentDateTime(), ::getpid(), message);
    if (!sendOnSocket(SOCK_DGRAM, address, entry) && errno == EPROTOTYPE)
        sendOnSocket(SOCK_STREAM, address, entry);
}

void SyslogEventLog::error(const QString& message)
{
    send(LOG_ERR, message);
}

void SyslogEventLog::information(const QString& message)
{
    send(LOG_INFO, message);
}

} // namespace corvellan
