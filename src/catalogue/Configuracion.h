#pragma once

#include <QString>

namespace corvellan {

/// The program-wide settings record: one row of sys_config in memory. Member names are the column
/// names; initial values are the defaults a new installation starts with.
struct Configuracion
{
    QString SMTP_Servidor = QStringLiteral("smtp.ingrese.su.servidor");
    bool SMTP_RequiereSSL = false;
    bool SMTP_Autenticacion = false;
    QString SMTP_Usuario;
    /// Plain text in memory; scrambled with the mail-password key in the catalogue.
    QString SMTP_Pass;
    int SMTP_TimeOut = 60000;
    int SMTP_Prioridad = 2;
    int SMTP_Puerto = 25;
    bool SMTP_NotificarPorEmail = false;
    QString SMTP_EmailsDeNotificaciones;
    QString SMTP_EmailRemitente;

    bool EjecutarAlInicio = false;
    bool EjecutarComoServicio = false;
    bool EjecutarMinimizado = false;
    bool MostrarMensajesDeError = false;
    bool ApagarAlFinlizar = false;
    QString ApagarDespuesDe_IdBackup;
    bool ApagarSoloAutomatico = true;

    bool LOG_GrabarLogs = true;
    QString LOG_DirectorioDeLosLogs = QStringLiteral("./Log");
    bool LOG_AnexarAlEmail = true;
    bool LOG_GuardarHistorico = true;
    bool LOG_MonitorearBackup = false;
    /// Every delivered copy is read back from its destination before the run counts it as made; a task
    /// may say otherwise.
    bool Verificar_copias = true;
    /// The language of the run logs, the FTP and mail logs and the notification mail: "es" or "en".
    QString LOG_Idioma = QStringLiteral("es");

    bool operator==(const Configuracion&) const = default;
};

} // namespace corvellan
