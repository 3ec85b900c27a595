#include "notify/NotificationMail.h"

#include "process/LogTexts.h"
#include "catalogue/Configuracion.h"
#include "catalogue/MachineSettings.h"
#include "process/LogTexts.h"
#include "process/RunContext.h"
#include "notify/SideLog.h"
#include "notify/SmtpSender.h"
#include "process/TraceLog.h"
#include "platform/Clock.h"
#include "platform/HostInfo.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "process/ProcessState.h"
#include "copies/RunLogFiles.h"

#include <QDir>

namespace corvellan {

const QString NotificationMail::SenderName = QStringLiteral("Corvellan ::: Copia de Seguridad");

NotificationMail::NotificationMail(const Configuracion& settings, RunContext& run, const ProcessState& state,
                                   Platform& platform, const QStringList& runLog,
                                   const bool& huboArchivosOmitidos, const TraceLog* trace)
    : m_settings(settings), m_run(run), m_state(state), m_platform(platform), m_runLog(runLog),
      m_huboArchivosOmitidos(huboArchivosOmitidos), m_trace(trace)
{
}

QString NotificationMail::mailLogPath() const
{
    return QDir(RunLogFiles::logFolderPath(m_state.workingDirectory, m_settings.LOG_DirectorioDeLosLogs))
        .filePath(QStringLiteral("LogEmail.log"));
}

QString NotificationMail::timeStamp() const
{
    return QLatin1Char('[') + m_platform.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QLatin1Char(']');
}

MailMessage NotificationMail::message(const QString& nombre, int status, int nroBackup) const
{
    MailMessage mail;
    mail.senderAddress = m_settings.SMTP_EmailRemitente;
    if (mail.senderAddress.isEmpty())
        mail.senderAddress =
            m_platform.hklm.readText(MachineSettings::ProgramKey, MachineSettings::RemitentePorDefecto,
                                     MachineSettings::RemitentePorDefectoDefault);
    mail.senderName = logText(QT_TRANSLATE_NOOP("LogTexts", "Corvellan ::: Copia de Seguridad"));
    mail.recipients = MailMessage::splitAddressList(m_settings.SMTP_EmailsDeNotificaciones);

    QString body;
    if (m_settings.LOG_GrabarLogs && m_settings.LOG_AnexarAlEmail)
        body = m_runLog.join(QLatin1Char('\n'));
    else
        body = QString(79, QLatin1Char('-')) + QLatin1Char('\n') + QStringLiteral("Corvellan v.") +
               m_state.programVersion;

    QString ending;
    QString tag;
    if (m_huboArchivosOmitidos) {
        ending = logText(QT_TRANSLATE_NOOP("LogTexts", " se ha hecho, pero con errores...!!!"));
        tag = logText(QT_TRANSLATE_NOOP("LogTexts", "[Revisar]"));
    } else if (status != 0) {
        ending = logText(QT_TRANSLATE_NOOP("LogTexts", " ha fallado...!!!"));
        tag = logText(QT_TRANSLATE_NOOP("LogTexts", "[Falló]"));
    } else {
        ending = logText(QT_TRANSLATE_NOOP("LogTexts", " se ha hecho satisfactoriamente...!!!"));
        tag = logText(QT_TRANSLATE_NOOP("LogTexts", "[Ok]"));
    }
    mail.body = logText(QT_TRANSLATE_NOOP("LogTexts", "La copia de seguridad, \"%1\"")).arg(nombre) + ending +
                QLatin1Char('\n') + body;
    mail.subject = tag + QStringLiteral(" ::: ") + m_platform.host.computerName() + QStringLiteral(" ::: ") +
                   nombre + QStringLiteral(" ::: [") + QString::number(nroBackup) + QLatin1Char(']');
    mail.priority = MailMessage::priorityFromSetting(m_settings.SMTP_Prioridad);
    return mail;
}

bool NotificationMail::EnviarNotificacion(const QString&, const QString& nombre, int status, int nroBackup)
{
    SideLog mailLog(mailLogPath());
    mailLog.load();
    mailLog.append(logText(QT_TRANSLATE_NOOP("LogTexts", "[Notificacion Backup] : \"%1\"")).arg(nombre));

    const SmtpAccount account =
        SmtpAccount::of(m_settings.SMTP_Servidor, m_settings.SMTP_Puerto, m_settings.SMTP_Usuario,
                        m_settings.SMTP_Pass, m_settings.SMTP_RequiereSSL, m_platform.hklm);

    UiPort& ui = m_run.ui();
    bool workBegun = false;
    SmtpSender::Events events;
    events.status = [&](const QString& line) {
        mailLog.append(timeStamp() + QStringLiteral("SMTP: ") + line);
    };
    events.tlsStatus = [&](const QString& line) {
        mailLog.append(timeStamp() + QStringLiteral("SSL: ") + line);
    };
    events.keepAlive = [&] { ui.processPendingEvents(); };
    events.cancelled = [&] { return m_run.CopiaCancelada(); };
    events.progress = [&](qint64 done, qint64 total) {
        if (!workBegun) {
            workBegun = true;
            ui.setPartialProgressParts(0, total);
        }
        ui.setPartialProgressParts(done, total);
    };

    const bool sent =
        SmtpSender(account).send(message(nombre, status, nroBackup), m_platform.clock.now(), events);
    if (sent) {
        ui.setPartialProgressPercent(100);
        ui.processPendingEvents();
    }

    m_run.AgregarAlLog((sent ? logText(QT_TRANSLATE_NOOP("LogTexts", "Notificacion envíada a "))
                             : logText(QT_TRANSLATE_NOOP("LogTexts", "Error al envíar la notificación a "))) +
                       m_settings.SMTP_EmailsDeNotificaciones);
    mailLog.append(QString(26, QLatin1Char('-')));
    QString logError;
    if (!mailLog.save(&logError) && m_trace)
        m_trace->trace(1, QStringLiteral("No se pudo grabar el registro de correo: ") + logError);
    return sent;
}

} // namespace corvellan
