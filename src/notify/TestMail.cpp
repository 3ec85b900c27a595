#include "notify/TestMail.h"

namespace corvellan {

const QString TestMail::Text = QStringLiteral("Corvellan Prueba Envio de Email");

MailMessage TestMail::message(const Fields& fields)
{
    MailMessage mail;
    mail.senderAddress = fields.remitente;
    mail.senderName = QStringLiteral("Corvellan");
    mail.recipients = MailMessage::splitAddressList(fields.destinatarios);
    mail.subject = Text;
    mail.body = Text;
    mail.priority = MailMessage::priorityFromSetting(fields.prioridad);
    return mail;
}

bool TestMail::send(const Fields& fields, const Registry& hklm, const QDateTime& now,
                    const std::function<void()>& onEvent, QString* error)
{
    const SmtpAccount account = SmtpAccount::of(fields.servidor, fields.puerto, fields.usuario,
                                                fields.password, fields.requiereSsl, hklm);

    SmtpSender::Events events;
    events.status = [&](const QString&) { onEvent(); };
    events.tlsStatus = [&](const QString&) { onEvent(); };
    events.progress = [&](qint64, qint64) { onEvent(); };
    return SmtpSender(account).send(message(fields), now, events, error);
}

} // namespace corvellan
