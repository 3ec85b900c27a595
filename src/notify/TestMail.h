#pragma once

#include "notify/MailMessage.h"
#include "notify/SmtpSender.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace corvellan {

class Registry;

/// The settings dialog's test mail: the account and addresses as they stand on screen, not yet saved.
class TestMail
{
public:
    struct Fields
    {
        QString servidor;
        int puerto = 25;
        QString usuario;
        QString password;
        bool requiereSsl = false;
        QString remitente;
        /// The address field as typed, entries separated by ";".
        QString destinatarios;
        /// 1 high, 2 normal, 3 low.
        int prioridad = 2;
    };

    static const QString Text;

    static MailMessage message(const Fields& fields);
    /// Sends the test mail; onEvent is called for every status line and progress step. True when the
    /// server took it.
    static bool send(const Fields& fields, const Registry& hklm, const QDateTime& now,
                     const std::function<void()>& onEvent, QString* error = nullptr);
};

} // namespace corvellan
