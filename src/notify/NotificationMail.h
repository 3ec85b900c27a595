#pragma once

#include "notify/MailMessage.h"

#include <QString>
#include <QStringList>

namespace corvellan {

class RunContext;
class TraceLog;
struct Configuracion;
struct Platform;
struct ProcessState;

/// The mail after a run: what the run came to, sent to the addresses of the settings, with its own
/// mail log "LogEmail.log" in the log folder.
class NotificationMail
{
public:
    /// `runLog` and `huboArchivosOmitidos` are the run's own, read when a mail is sent.
    /// `trace`, when given, hears why the mail log could not be written.
    NotificationMail(const Configuracion& settings, RunContext& run, const ProcessState& state,
                     Platform& platform, const QStringList& runLog, const bool& huboArchivosOmitidos,
                     const TraceLog* trace = nullptr);

    /// EnviarNotificacion: true when the server took the mail. idBackup is not used.
    bool EnviarNotificacion(const QString& idBackup, const QString& nombre, int status, int nroBackup);

    /// The mail for the run of `nombre` that made copy `nroBackup` with this status.
    MailMessage message(const QString& nombre, int status, int nroBackup) const;
    QString mailLogPath() const;

    /// The sender's name in Spanish; the mail carries it in the log language.
    static const QString SenderName;

private:
    QString timeStamp() const;

    const Configuracion& m_settings;
    RunContext& m_run;
    const ProcessState& m_state;
    Platform& m_platform;
    const QStringList& m_runLog;
    const bool& m_huboArchivosOmitidos;
    const TraceLog* m_trace;
};

} // namespace corvellan
