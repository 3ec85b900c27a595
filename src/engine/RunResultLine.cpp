#include "engine/RunResultLine.h"

#include "catalogue/Task.h"
#include "engine/BackupRun.h"

namespace corvellan {

RunResultLine RunResultLine::of(int status, bool cancelled, bool hasContent, const Task& task)
{
    if (cancelled)
        return {QStringLiteral("Copia de Seguridad Cancelada"), false};
    switch (status) {
    case BackupRun::StatusOk:
        return {hasContent ? QStringLiteral("Copia terminada")
                           : QStringLiteral("Ningun archivo para hacer la copia de Seguridad."),
                true};
    case BackupRun::StatusNotificationFailed:
        return {QStringLiteral("Copia terminada. No se pudo enviar la notificación por Email"), true};
    case BackupRun::StatusFolderFailed:
        return {QStringLiteral("Error[301] No se ha podido copiar el archivo ") + task.filename +
                    QStringLiteral(" a la siguiente ruta ") + task.ruta,
                false};
    case BackupRun::StatusFtpFailed:
        return {QStringLiteral("Error[302] No se ha podido tranferir el archivo ") + task.filename +
                    QStringLiteral(" al sitio FTP"),
                false};
    case BackupRun::StatusDumpFailed:
        return {
            QStringLiteral("Error[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos"),
            false};
    case BackupRun::StatusArchiveFailed:
        return {QStringLiteral("Error[101], No se ha podido crear el Archivo ") + task.filename, false};
    case BackupRun::StatusCatalogueFailed:
        return {QStringLiteral("Error[102], No se pudo actualizar el catálogo"), false};
    default:
        return {QStringLiteral("Error[%1]").arg(status), false};
    }
}

} // namespace corvellan
