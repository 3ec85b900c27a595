#pragma once

#include "catalogue/Task.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace corvellan {

class CopyFtpDeleter;
class RunContext;
class SqliteDatabase;
class TraceLog;
struct Configuracion;

/// Deletes copies: the ones a task no longer keeps after a run, and the ones the task and copy deletions
/// of the main window remove. A copy goes with its copy folder, its run log and its history row. Nothing
/// is deleted outside the copy's `Ruta`: the names below it must be plain names and no level below it may
/// be a symbolic link.
class CopyRetention
{
public:
    CopyRetention(SqliteDatabase& catalogue, const Configuracion& settings, RunContext& run,
                  const TraceLog& trace, CopyFtpDeleter& ftp, QString workingFolder, QString computerName);

    /// EliminarCopiasAnteriores, after copy `nroBackup` of `task` was delivered and recorded: deletes the
    /// recorded copies of the same kind (full or incremental) numbered `nroBackup` − W or lower, and then
    /// copy `nroBackup` − W by its path at the run's destination `destino`, which is
    /// the only deletion when no history is kept. The task's newest copy that read back whole is never
    /// among them while it is older than `nroBackup`. Never stops the run.
    void EliminarCopiasAnteriores(const Task& task, qint64 nroBackup, bool incremental,
                                  Task::Destination destino);

    /// EliminarCopiaLocal: deletes the copy folder `<ruta>/<nombrePc>/<nombre>/<nroBackup>` with all it
    /// holds when the archive `fileName` is in it. True when it was deleted. A folder that cannot be
    /// reached, an unsafe name or a failed deletion is reported as "Error[601] Eliminar Backup, "; a
    /// folder without its archive is left alone silently.
    bool EliminarCopiaLocal(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                            const QString& fileName, const QString& nombrePc, const QString& nombre);

    /// Deletes one copy where `destino` says: a folder or an FTP site; any other kind nothing.
    /// False when the deletion failed or was refused; a copy that is not there is no failure.
    bool eliminarCopia(Task::Destination destino, const QString& idBackup, const QString& nroBackup,
                       const QString& ruta, const QString& fileName, const QString& nombrePc,
                       const QString& nombre);

    /// Deletes the run log of a copy.
    void eliminarLogDeCopia(const QString& idBackup, const QString& nroBackup);

    /// Deletes every recorded copy of a task, in table order, with its run log and history row.
    void eliminarCopiasDeTarea(const QString& idBackup);

private:
    struct HistoryRow
    {
        QVariant rowId;
        QString Id_backup;
        QString Nro_backup;
        QString Tipo;
        Task::Destination destino = Task::Destination::None;
        QString Ruta;
        QString Filename;
        QString Nombre_pc;
        QString Nombre;
    };
    enum class LocalOutcome
    {
        Deleted,
        FolderMissing,
        ArchiveMissing,
        Refused,
        Failed
    };

    /// The "Error[601]" box and run log line. `reason` is the system's message, data that stays as it
    /// is; a reason in the program's own words comes in both languages.
    void reportError601(const QString& reason, const QString& folder);
    void reportError601(const QString& shownReason, const QString& loggedReason, const QString& folder);
    LocalOutcome deleteLocalCopy(const QString& ruta, const QString& fileName, const QString& nombrePc,
                                 const QString& nombre, const QString& nroBackup);
    /// Deletes the first history row, in table order, that `matches`, with its copy and run log. False
    /// when no row matches or the row could not be deleted (so a caller's loop ends).
    bool eliminarPrimeraCopia(const std::function<bool(const HistoryRow&)>& matches);

    SqliteDatabase& m_catalogue;
    const Configuracion& m_settings;
    RunContext& m_run;
    const TraceLog& m_trace;
    CopyFtpDeleter& m_ftp;
    QString m_workingFolder;
    QString m_computerName;
};

} // namespace corvellan
