#pragma once

#include "notify/MailMessage.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace corvellan {

class Registry;

/// Where and as whom a mail is handed over.
struct SmtpAccount
{
    QString host;
    int port = 25;
    /// No user name: no log-in.
    QString user;
    QString password;
    /// Switch the connection to TLS with STARTTLS before anything else is said; the server's certificate
    /// and host name are checked, and a server that cannot switch is refused.
    bool startTls = false;
    /// Certificates of the authorities trusted besides the system's, for a server with a private one.
    QString caFile;

    /// An account of the program's own mail settings, with the machine's trusted authorities.
    static SmtpAccount of(const QString& host, int port, const QString& user, const QString& password,
                          bool startTls, const Registry& hklm);
};

/// Hands one mail to an SMTP server over libcurl.
class SmtpSender
{
public:
    /// What the caller hears while a mail goes out. Every member is optional.
    struct Events
    {
        /// A line of the conversation or of the connection (log-in secrets masked).
        std::function<void(const QString&)> status;
        /// A line about the TLS channel: handshake, certificate, verification.
        std::function<void(const QString&)> tlsStatus;
        /// Bytes of the message handed over so far, of the total.
        std::function<void(qint64 done, qint64 total)> progress;
        /// Asked often while connecting and sending; true drops the connection and fails the send.
        std::function<bool()> cancelled;
        /// Called often while connecting and sending, so windows stay alive.
        std::function<void()> keepAlive;
    };

    explicit SmtpSender(SmtpAccount account);

    /// True when the server took the message for every recipient; otherwise false and the reason in error.
    bool send(const MailMessage& message, const QDateTime& date, const Events& events,
              QString* error = nullptr);

private:
    SmtpAccount m_account;
};

} // namespace corvellan
