/*
 * Duplicates a task in the catalogue and works out the program paths, command lines and log paths
 * the main window needs. duplicarTarea reads the task as a column map, overwrites what must differ
 * and writes it back through insertRow; copyItems then does the same for the rows hanging from it,
 * inside the same transaction. The other functions leave the catalogue alone: they build strings
 * or look at the file system, and restaurarCopia starts from the path restoreProgramPath finds.
 */
#include "engine/TaskCommands.h"

#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "platform/ExecutableNames.h"
#include "copies/CopyFolder.h"
#include "copies/RunLogFiles.h"

#include <QDir>
#include <QFileInfo>

namespace corvellan::TaskCommands {

namespace {

/// Column names come from the catalogue's own tables, never from outside; they are checked anyway
/// because they are the one part of the statement that cannot be a bound parameter.
bool insertRow(SqliteDatabase& catalogue, const QString& table, const QVariantMap& row, QString* error)
{
    // Names and marks grow together, one pair per column: a row with Id_backup and Nombre gives
    // "(Id_backup, Nombre) VALUES (?, ?)".
    QStringList columns;
    QStringList marks;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // One unexpected name refuses the whole row before a statement is built.
        if (!Identifiers::isPlainIdentifier(it.key())) {
            if (error)
                *error = QStringLiteral("Columna inesperada: ") + it.key();
            return false;
        }
        columns << it.key();
        marks << QStringLiteral("?");
    }
    // row.values() comes in key order, the same order the loop above walked, so each value meets
    // its own column.
    return catalogue.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                              columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          row.values(), error);
}

// Copies each row of the task whole, replacing only its own key and Id_backup, so further columns
// of the table travel along untouched. A task without rows succeeds. A failure halfway leaves
// earlier inserts pending, so it must run inside the caller's transaction.
bool copyItems(SqliteDatabase& catalogue, const QString& table, const QString& key, const QString& idBackup,
               const QString& newId, QString* error)
{
    // A local text, because `error` may be null and an empty list alone cannot tell a failed query
    // from a task without items.
    QString queryError;
    const QList<QVariantMap> items =
        catalogue.rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE Id_backup = ?"),
                       {idBackup}, &queryError);
    if (!queryError.isEmpty()) {
        if (error)
            *error = queryError;
        return false;
    }
    for (QVariantMap item : items) {
        // Asked again for each row, after the previous copy has been inserted, so that the number
        // just used is already in the table.
        const std::optional<int> id = Identifiers::ProximoId(catalogue, table, key, error);
        if (!id)
            return false;
        item.insert(key, *id);
        item.insert(QStringLiteral("Id_backup"), newId);
        if (!insertRow(catalogue, table, item, error))
            return false;
    }
    return true;
}

} // namespace

QString duplicarTarea(SqliteDatabase& catalogue, const QString& idBackup, QString* error,
                      const QString& copyWord)
{
    // Opened before the first read, so the row, its identifiers and the inserts belong to one
    // transaction; each early return below leaves without committing.
    WriteTransaction transaction(catalogue);
    // value(0) of an empty list is an empty map, so a failed query and an unknown identifier both
    // end at the check below.
    QVariantMap task =
        catalogue.rows(QStringLiteral("SELECT * FROM backups WHERE Id_backup = ?"), {idBackup}, error)
            .value(0);
    if (task.isEmpty())
        return {};
    const QString newId = Identifiers::IdAleatorio(catalogue, 8, error);
    if (newId.isEmpty())
        return {};
    task.insert(QStringLiteral("Id_backup"), newId);
    // The rest of the row is copied as stored, column by column; what the copy starts afresh is the
    // task's, in the task's own forms.
    Task fresh;
    // The same -1 that TaskEditorStore::guardarTarea sets when a cycle starts. Only the three
    // columns named below are taken from `fresh`; its other defaults must not reach the copy.
    fresh.activado = false;
    fresh.nroBackup = 0;
    fresh.numInc = -1;
    task.insert(TaskStore::toRow(
        fresh, {QStringLiteral("Activado"), QStringLiteral("Num_inc"), QStringLiteral("Nro_backup")}));
    // "Ventas" with "Copia" becomes "Ventas Copia".
    task.insert(QStringLiteral("Nombre"),
                QString(task.value(QStringLiteral("Nombre")).toString() + QLatin1Char(' ') + copyWord));
    // An empty QVariant is bound as NULL. These four columns are written even if the row read
    // lacked them, so the table must have them; Ultima_verificada is only cleared where the row
    // has it.
    task.insert(QStringLiteral("ProximaTarea"), QVariant());
    task.insert(QStringLiteral("UltimaTarea"), QVariant());
    task.insert(QStringLiteral("Fecha_full"), QVariant());
    task.insert(QStringLiteral("Fecha_reset"), QVariant());
    // The copies the original read back are not the duplicate's.
    if (task.contains(QStringLiteral("Ultima_verificada")))
        task.insert(QStringLiteral("Ultima_verificada"), QVariant());
    if (!insertRow(catalogue, QStringLiteral("backups"), task, error))
        return {};

    // The kind decides which table is copied; a task of neither kind gets its row alone.
    const Task::Kind kind = TaskStore::fromRow(task).tipoBackup;
    if (kind == Task::Kind::Files && !copyItems(catalogue, QStringLiteral("filesandfolders"),
                                                QStringLiteral("Id_fileandfolder"), idBackup, newId, error))
        return {};
    if (kind == Task::Kind::Databases && !copyItems(catalogue, QStringLiteral("motordb"),
                                                    QStringLiteral("Id_motordb"), idBackup, newId, error))
        return {};
    if (!transaction.commit(error))
        return {};
    return newId;
}

// The quotes keep a path with blanks in one piece: "/opt/my tools/app" 12. The identifier goes
// unquoted.
QString lineaDeComandos(const QString& desktopProgramPath, const QString& idBackup)
{
    return QLatin1Char('"') + desktopProgramPath + QStringLiteral("\" ") + idBackup;
}

QString restoreProgramPath(const QString& programDirectory, const QString& workingDirectory)
{
    const QString name = nativeExecutableName(RestoreProgram);
    const QString besideProgram = QDir(programDirectory).filePath(name);
    const QString inWorking = QDir(workingDirectory).filePath(name);
    // A folder of that name, or a file without execute permission, does not count as found, and
    // the search goes on to the next place.
    for (const QString& candidate : {besideProgram, inWorking}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return besideProgram;
}

Launch restaurarCopia(const QString& programDirectory, const QString& workingDirectory,
                      const QVariantMap& historyRow)
{
    Launch launch;
    launch.program = restoreProgramPath(programDirectory, workingDirectory);
    // The program is already set here, so the caller can still start it, without an archive to
    // open.
    if (TaskStore::destinationOf(historyRow.value(QStringLiteral("Destino"))) != Task::Destination::Folder)
        return launch;
    QString reason;
    const QString fileName = historyRow.value(QStringLiteral("Filename")).toString();
    const QString folder =
        CopyFolder::build(historyRow.value(QStringLiteral("Ruta")).toString(),
                          historyRow.value(QStringLiteral("Nombre_pc")).toString(),
                          historyRow.value(QStringLiteral("Nombre")).toString(),
                          historyRow.value(QStringLiteral("Nro_backup")).toString(), fileName, &reason);
    // A path that would leave the copy's folder is not handed to the restore program at all.
    if (!folder.isEmpty())
        launch.arguments << CopyFolder::join(folder, fileName);
    return launch;
}

QString buscarLog(const QString& workingDirectory, const QString& logFolderSetting, const QString& fileName)
{
    // Compared as exact text: another spelling of the same folder, such as "Log", goes straight to
    // the configured folder.
    if (logFolderSetting == QLatin1String(".\\Log") || logFolderSetting == QLatin1String("./Log")) {
        const QString inWorking = QDir(workingDirectory).filePath(QStringLiteral("Log/") + fileName);
        if (QFileInfo::exists(inWorking))
            return inWorking;
    }
    // Also reached with the default setting when the log is not in the working directory's "Log".
    const QString configured =
        QDir(RunLogFiles::logFolderPath(workingDirectory, logFolderSetting)).filePath(fileName);
    return QFileInfo::exists(configured) ? configured : QString();
}

} // namespace corvellan::TaskCommands
