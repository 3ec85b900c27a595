#pragma once

#include "notify/MailMessage.h"
#include "notify/SmtpSender.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace corvellan {

class Registry;

/// An error report mailed to the maker's support mailbox. Server, account and mailboxes are machine
/// settings; nothing is sent while they are not configured.
class SupportMail
{
public:
    /// Reads the settings; the account password is kept scrambled there with `mailKeyText`.
    SupportMail(const Registry& hklm, const QString& mailKeyText);

    /// Server, sender and recipient are set (the account may be empty for a server without log-in).
    bool configured() const;
    MailMessage message(const QString& report) const;
    /// Sends the report; progress gets the percent handed over so far. True when the server took it.
    bool send(const QString& report, const QDateTime& now, const std::function<void(int percent)>& progress,
              QString* error = nullptr) const;

private:
    SmtpAccount m_account;
    QString m_sender;
    QString m_recipient;
    bool m_passwordReadable = true;
};

} // namespace corvellan
