#include "notify/SupportMail.h"

#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"

namespace corvellan {

SupportMail::SupportMail(const Registry& hklm, const QString& mailKeyText)
{
    using namespace MachineSettings;
    const std::optional<QString> password =
        unscrambleCredential(hklm.readText(ProgramKey, SoportePass), CredentialKey::Correo, mailKeyText);
    m_passwordReadable = password.has_value();
    m_account = SmtpAccount::of(hklm.readText(ProgramKey, SoporteServidor).trimmed(),
                                hklm.readInteger(ProgramKey, SoportePuerto, SoportePuertoDefault),
                                hklm.readText(ProgramKey, SoporteUsuario), password.value_or(QString()),
                                hklm.readYesNo(ProgramKey, SoporteRequiereSSL, true), hklm);
    m_sender = hklm.readText(ProgramKey, SoporteRemitente).trimmed();
    m_recipient = hklm.readText(ProgramKey, SoporteDestinatario).trimmed();
}

bool SupportMail::configured() const
{
    return !m_account.host.isEmpty() && !m_sender.isEmpty() && !m_recipient.isEmpty();
}

MailMessage SupportMail::message(const QString& report) const
{
    MailMessage mail;
    mail.senderAddress = m_sender;
    mail.senderName = QStringLiteral("Corvellan Error");
    mail.recipients = {m_recipient};
    mail.subject = QStringLiteral("Error del Sistema Corvellan");
    mail.body = QStringLiteral("Reporte de Error:\n\n") + report;
    mail.priority = MailPriority::High;
    return mail;
}

bool SupportMail::send(const QString& report, const QDateTime& now, const std::function<void(int)>& progress,
                       QString* error) const
{
    if (!m_passwordReadable) {
        if (error)
            *error = QStringLiteral("La contraseña de la cuenta de soporte no se puede leer.");
        return false;
    }
    SmtpSender::Events events;
    events.progress = [&](qint64 done, qint64 total) {
        if (progress && total > 0)
            progress(static_cast<int>(done * 100 / total));
    };
    return SmtpSender(m_account).send(message(report), now, events, error);
}

} // namespace corvellan
