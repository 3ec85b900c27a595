#include "remote/CopyRetention.h"

#include "catalogue/Configuracion.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "process/LogTexts.h"
#include "process/RunContext.h"
#include "process/UiPort.h"
#include "process/TraceLog.h"
#include "copies/CopyFolder.h"
#include "remote/CopyFtpDeleter.h"
#include "copies/KeptWindow.h"
#include "copies/RunLogFiles.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

namespace corvellan {

namespace {

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool isSymlink(const QString& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(toPath(path), error).type() == std::filesystem::file_type::symlink;
}

QString automaticDeletionLine(const QString& idBackup, const QString& nroBackup)
{
    return QStringLiteral("Se elimino \"Copia de Seguridad\" en forma Automatica Id:") + idBackup +
           QStringLiteral(", Nro:") + nroBackup;
}

} // namespace

CopyRetention::CopyRetention(SqliteDatabase& catalogue, const Configuracion& settings, RunContext& run,
                             const TraceLog& trace, CopyFtpDeleter& ftp, QString workingFolder,
                             QString computerName)
    : m_catalogue(catalogue), m_settings(settings), m_run(run), m_trace(trace), m_ftp(ftp),
      m_workingFolder(std::move(workingFolder)), m_computerName(std::move(computerName))
{
}

void CopyRetention::EliminarCopiasAnteriores(const Task& task, qint64 nroBackup, bool incremental,
                                             Task::Destination destino)
{
    const QString failureLine = QStringLiteral("Error al Eliminar Copia de Seguridad Antigüa Id:") +
                                task.idBackup + QStringLiteral(", Nro:") + QString::number(nroBackup);
    const qint64 window = keptWindow(task);
    if (window < 1) {
        // A row without a kept number would make the copy just made the first to go.
        m_trace.trace(1, failureLine);
        return;
    }
    const qint64 lastToDelete = nroBackup - window;
    const QString tipo = incremental ? QStringLiteral("Incremental") : QStringLiteral("Full");

    // The newest copy that read back whole stays, window or not, until a newer one has read back whole
    // too: a copy that was not read back, or failed to, is no reason to lose the last good one.
    const auto lastGoodCopy = [&](qint64 number) {
        return task.ultimaVerificada > 0 && number == task.ultimaVerificada;
    };
    const auto outOfWindow = [&](const HistoryRow& row) {
        if (row.Id_backup != task.idBackup || row.Tipo != tipo)
            return false;
        bool isNumber = false;
        const qint64 number = row.Nro_backup.trimmed().toLongLong(&isNumber);
        return isNumber && number <= lastToDelete && !lastGoodCopy(number);
    };
    // Each deletion starts again from the first row, as the rows after it may have moved.
    while (eliminarPrimeraCopia(outOfWindow)) {
    }

    if (lastGoodCopy(lastToDelete)) {
        m_trace.trace(5, QStringLiteral("Se conserva la última copia verificada Id:") + task.idBackup +
                             QStringLiteral(", Nro:") + QString::number(lastToDelete));
        return;
    }
    if (!eliminarCopia(destino, task.idBackup, QString::number(lastToDelete), task.ruta, task.filename,
                       m_computerName, task.nombre))
        m_trace.trace(1, failureLine);
}

bool CopyRetention::EliminarCopiaLocal(const QString& /*idBackup*/, const QString& nroBackup,
                                       const QString& ruta, const QString& fileName, const QString& nombrePc,
                                       const QString& nombre)
{
    return deleteLocalCopy(ruta, fileName, nombrePc, nombre, nroBackup) == LocalOutcome::Deleted;
}

CopyRetention::LocalOutcome CopyRetention::deleteLocalCopy(const QString& ruta, const QString& fileName,
                                                           const QString& nombrePc, const QString& nombre,
                                                           const QString& nroBackup)
{
    QString unsafe;
    QString unsafeInLog;
    const QString folder =
        CopyFolder::build(ruta, nombrePc, nombre, nroBackup, fileName, &unsafe, &unsafeInLog);
    if (folder.isEmpty()) {
        reportError601(unsafe, unsafeInLog, ruta);
        return LocalOutcome::Refused;
    }

    std::error_code error;
    static_cast<void>(std::filesystem::status(toPath(folder + QLatin1Char('/')), error));
    if (error) {
        reportError601(QString::fromLocal8Bit(error.message()), folder);
        return LocalOutcome::FolderMissing;
    }
    if (!QFileInfo::exists(CopyFolder::join(folder, fileName)))
        return LocalOutcome::ArchiveMissing;

    // remove_all does not follow links inside the folder, but a link standing for one of the levels
    // below Ruta would take it somewhere else.
    const QString computerFolder = CopyFolder::join(ruta, nombrePc);
    for (const QString& level : {computerFolder, CopyFolder::join(computerFolder, nombre), folder}) {
        if (isSymlink(level)) {
            reportError601(QStringLiteral("\"%1\" es un enlace simbólico").arg(level),
                           logText(QT_TRANSLATE_NOOP("LogTexts", "\"%1\" es un enlace simbólico")).arg(level),
                           folder);
            return LocalOutcome::Refused;
        }
    }

    std::filesystem::remove_all(toPath(folder), error);
    if (error) {
        reportError601(QString::fromLocal8Bit(error.message()), folder);
        return LocalOutcome::Failed;
    }
    return LocalOutcome::Deleted;
}

void CopyRetention::reportError601(const QString& reason, const QString& folder)
{
    reportError601(reason, reason, folder);
}

void CopyRetention::reportError601(const QString& shownReason, const QString& loggedReason,
                                   const QString& folder)
{
    m_run.reportError(QStringLiteral("Error[601] Eliminar Backup, ") + shownReason +
                          QStringLiteral(", Ruta:") + folder,
                      logText(QT_TRANSLATE_NOOP("LogTexts", "Error[601] Eliminar Backup, ")) + loggedReason +
                          logText(QT_TRANSLATE_NOOP("LogTexts", ", Ruta:")) + folder);
}

bool CopyRetention::eliminarCopia(Task::Destination destino, const QString& idBackup,
                                  const QString& nroBackup, const QString& ruta, const QString& fileName,
                                  const QString& nombrePc, const QString& nombre)
{
    if (destino == Task::Destination::Folder) {
        const LocalOutcome outcome = deleteLocalCopy(ruta, fileName, nombrePc, nombre, nroBackup);
        return outcome != LocalOutcome::Refused && outcome != LocalOutcome::Failed;
    }
    if (destino == Task::Destination::Ftp) {
        const QString unsafe = CopyFolder::reasonNotPlainNames(nombrePc, nombre, nroBackup, fileName);
        if (!unsafe.isEmpty()) {
            m_trace.trace(2, QStringLiteral("Error FTP Delete: \"") + unsafe + QLatin1Char('"'));
            return false;
        }
        m_ftp.EliminarCopiaFTP(idBackup, nroBackup, ruta, fileName, nombrePc, nombre);
    }
    return true;
}

void CopyRetention::eliminarLogDeCopia(const QString& idBackup, const QString& nroBackup)
{
    RunLogFiles(m_workingFolder, m_settings.LOG_DirectorioDeLosLogs).eliminarLogDeCopia(idBackup, nroBackup);
}

void CopyRetention::eliminarCopiasDeTarea(const QString& idBackup)
{
    const auto ofTask = [&](const HistoryRow& row) { return row.Id_backup == idBackup; };
    while (eliminarPrimeraCopia(ofTask)) {
    }
}

bool CopyRetention::eliminarPrimeraCopia(const std::function<bool(const HistoryRow&)>& matches)
{
    std::optional<HistoryRow> found;
    {
        QString error;
        // Table order is the order the rows were written in: rowid.
        auto query =
            m_catalogue.query(QStringLiteral("SELECT rowid AS Fila, Id_backup, Nro_backup, Tipo, Destino, "
                                             "Ruta, Filename, Nombre_pc, Nombre FROM historial "
                                             "ORDER BY rowid"),
                              {}, &error);
        if (!query) {
            m_trace.trace(1, QStringLiteral("Error al leer el historial: ") + error);
            return false;
        }
        while (query->next()) {
            const HistoryRow row{query->value(QStringLiteral("Fila")),
                                 query->value(QStringLiteral("Id_backup")).toString(),
                                 query->value(QStringLiteral("Nro_backup")).toString(),
                                 query->value(QStringLiteral("Tipo")).toString(),
                                 TaskStore::destinationOf(query->value(QStringLiteral("Destino"))),
                                 query->value(QStringLiteral("Ruta")).toString(),
                                 query->value(QStringLiteral("Filename")).toString(),
                                 query->value(QStringLiteral("Nombre_pc")).toString(),
                                 query->value(QStringLiteral("Nombre")).toString()};
            if (matches(row)) {
                found = row;
                break;
            }
        }
        if (query->hasError()) {
            m_trace.trace(1, QStringLiteral("Error al leer el historial: ") + query->error());
            return false;
        }
    }
    if (!found)
        return false;

    const HistoryRow& row = *found;
    eliminarCopia(row.destino, row.Id_backup, row.Nro_backup, row.Ruta, row.Filename, row.Nombre_pc,
                  row.Nombre);
    eliminarLogDeCopia(row.Id_backup, row.Nro_backup);
    m_trace.trace(5, automaticDeletionLine(row.Id_backup, row.Nro_backup));

    QString error;
    if (!m_catalogue.exec(QStringLiteral("DELETE FROM historial WHERE rowid=?"), {row.rowId}, &error)) {
        m_trace.trace(1, QStringLiteral("Error al eliminar del historial Id:") + row.Id_backup +
                             QStringLiteral(", Nro:") + row.Nro_backup + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

} // namespace corvellan
