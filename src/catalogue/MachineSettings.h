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

inline const QString LlaveCorreo = QStringLiteral("LlaveCorreo");
inline const QString LlaveBaseDatos = QStringLiteral("LlaveBaseDatos");
inline const QString LlaveFtp = QStringLiteral("LlaveFtp");
inline const QString LlaveArchivo = QStringLiteral("LlaveArchivo");

} // namespace MachineSettings
} // namespace corvellan
