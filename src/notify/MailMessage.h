#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace corvellan {

enum class MailPriority
{
    High,
    Normal,
    Low,
};

/// One plain-text mail as the program composes it. The text is always sent as UTF-8: task names and
/// log lines may hold characters that no single-byte character set carries.
struct MailMessage
{
    QString senderAddress;
    QString senderName;
    /// Addresses; empty entries are no recipients and are left out when the mail is sent.
    QStringList recipients;
    QString subject;
    /// Lines separated by "\n".
    QString body;
    MailPriority priority = MailPriority::Normal;
    QString mailer = QStringLiteral("Varnholt Corvellan");

    /// The recipients that name an address.
    QStringList deliverableRecipients() const;
    /// The message in Internet message format with CRLF line ends, ready for the DATA command.
    QByteArray compose(const QDateTime& date, const QString& messageIdDomain) const;

    /// An address list as the user types it: pieces separated by ";" or blanks (blanks around a ";" do
    /// not count), a piece in double quotes taken whole, and a final ";" giving one more, empty, piece.
    static QStringList splitAddressList(const QString& list);
    /// SMTP_Prioridad (1 high, 2 normal, 3 low; anything else normal) as a priority.
    static MailPriority priorityFromSetting(int value);
    /// An address with anything that could end a header line or an SMTP command removed.
    static QString cleanAddress(const QString& address);
};

} // namespace corvellan
