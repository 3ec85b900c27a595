#pragma once

#include <QString>

namespace corvellan {

class Registry;

/// The machine-wide values the program keeps in the HKLM layer, with their built-in defaults.
namespace MachineSettings {

inline const QString ProgramKey = QStringLiteral("\\Software\\Varnholt\\Corvellan");
inline const QString ProgramKeyWow6432 = QStringLiteral("\\Software\\Wow6432Node\\Varnholt\\Corvellan");

inline const QString ValorDebug = QStringLiteral("ValorDebug");
inline const QString DirectorioTrabajo = QStringLiteral("DirectorioTrabajo");
inline const QString ActivarActualizador = QStringLiteral("ActivarActualizador");
inline const QString WizardUpdate = QStringLiteral("WizardUpdate");

/// The maker's addresses in the About box.
inline const QString ContactoEmail = QStringLiteral("ContactoEmail");
inline const QString ContactoEmailDefault = QStringLiteral("soporte@varnholt.example");
inline const QString SitioWeb = QStringLiteral("SitioWeb");
inline const QString SitioWebDefault = QStringLiteral("https://www.varnholt.example/corvellan");

/// The FTP server of tasks that name none; empty unless the machine sets one.
inline const QString ServidorFtpPredeterminado = QStringLiteral("ServidorFtpPredeterminado");

/// The notification mail's sender when SMTP_EmailRemitente is empty.
inline const QString RemitentePorDefecto = QStringLiteral("RemitentePorDefecto");
inline const QString RemitentePorDefectoDefault = QStringLiteral("corvellan@varnholt.example");
/// A PEM file of authorities trusted for the mail server's certificate besides the system's, for
/// servers with a private authority; empty for the system's alone.
inline const QString ArchivoCertificadosSMTP = QStringLiteral("ArchivoCertificadosSMTP");

/// The mail server and mailboxes that error reports go to; nothing is configured by default.
inline const QString SoporteServidor = QStringLiteral("SoporteServidor");
inline const QString SoportePuerto = QStringLiteral("SoportePuerto");
inline const int SoportePuertoDefault = 25;
inline const QString SoporteUsuario = QStringLiteral("SoporteUsuario");
/// Scrambled with the mail-password key.
inline const QString SoportePass = QStringLiteral("SoportePass");
inline const QString SoporteRemitente = QStringLiteral("SoporteRemitente");
inline const QString SoporteDestinatario = QStringLiteral("SoporteDestinatario");
/// STARTTLS on the support server; on by default, as the report goes out with the support account.
inline const QString SoporteRequiereSSL = QStringLiteral("SoporteRequiereSSL");

/// The central monitoring server: "host" or "host:port" (primary port 1410, secondary 3306), its database
/// and account; the password is scrambled with the database-password key. Nothing is configured by default.
inline const QString MonitoreoServidor = QStringLiteral("MonitoreoServidor");
inline const QString MonitoreoServidorAlterno = QStringLiteral("MonitoreoServidorAlterno");
inline const QString MonitoreoBase = QStringLiteral("MonitoreoBase");
inline const QString MonitoreoUsuario = QStringLiteral("MonitoreoUsuario");
inline const QString MonitoreoClave = QStringLiteral("MonitoreoClave");
/// The installation's identifier at the monitoring server, made on the first report and kept.
inline const QString MonitoreoInstalacion = QStringLiteral("MonitoreoInstalacion");

inline const QString LlaveCorreo = QStringLiteral("LlaveCorreo");
inline const QString LlaveBaseDatos = QStringLiteral("LlaveBaseDatos");
inline const QString LlaveFtp = QStringLiteral("LlaveFtp");
inline const QString LlaveArchivo = QStringLiteral("LlaveArchivo");

} // namespace MachineSettings
} // namespace corvellan
