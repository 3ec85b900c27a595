#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class CopyRetention;
class RunContext;
class SqliteDatabase;
class TraceLog;
struct Configuracion;

/// The two deletions the user asks for in the main window: a whole task with every copy it made, and one
/// copy from the history list. Both ask first; the scheduler and the power-off state are reached through
/// the hooks, which the caller sets (unset hooks are skipped).
class CopyDeletion
{
public:
    CopyDeletion(SqliteDatabase& catalogue, const Configuracion& settings, RunContext& run,
                 const TraceLog& trace, CopyRetention& retention, QString workingFolder);

    /// Eliminar1Click: deletes task `idBackup` after the user's Yes: its list file and log, its alarm, its
    /// copies with their run logs and history rows, and then in one transaction every catalogue row of the
    /// task (items, databases, incremental state, history, the task). True when the task was deleted.
    bool deleteTask(const QString& idBackup);

    /// EliminarBackupExecute: deletes the copy of history row `idHistorial` after the user's Yes, with
    /// its run log and the row. True when the user said Yes.
    bool deleteCopy(const QString& idHistorial);

    static QString confirmacionTarea(const QString& nombre);
    static QString confirmacionCopia(const QString& nombre, const QString& nroBackup);

    /// ApagandoOReiniciando: the power-off or restart countdown is armed. Set by the desktop program only;
    /// the service program has no such test.
    std::function<bool()> apagandoOReiniciando;
    /// Removes the task's entry from the scheduler's alarm list, when it has one.
    std::function<void(const QString& idBackup)> quitarAlarma;
    /// The desktop program re-reads its task table.
    std::function<void()> releerTareas;
    /// The scheduler rebuilds and reloads its alarms, lists them and refreshes the next-backup status.
    std::function<void()> reconstruirAlarmas;
    /// The history list is read again.
    std::function<void()> releerHistorial;

private:
    bool deleteTaskRows(const QString& idBackup, QString* error);

    SqliteDatabase& m_catalogue;
    const Configuracion& m_settings;
    RunContext& m_run;
    const TraceLog& m_trace;
    CopyRetention& m_retention;
    QString m_workingFolder;
};

} // namespace corvellan
