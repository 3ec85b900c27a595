#pragma once

#include "catalogue/Task.h"
#include "engine/TaskEditorRules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace corvellan {

class NextRunTimes;
class SqliteDatabase;

/// What the task editor reads from the catalogue and writes back when it is accepted: the task row with
/// its items or databases, all in one transaction, so a cancelled editor leaves the catalogue untouched.
/// Values are always bound parameters.
namespace TaskEditorStore {

/// A row of the item list as the editor shows it.
struct Item
{
    QString idFileAndFolder;
    TaskEditorRules::ItemRow values;
};

/// The next `Id_backup` for a new task.
std::optional<int> nuevoIdBackup(SqliteDatabase& db, QString* error = nullptr);

/// The task; nothing when there is none or it cannot be read (then `error` says why).
std::optional<Task> leerTarea(SqliteDatabase& db, const QString& idBackup, QString* error = nullptr);

/// The task's items, ordered by `ArchivoOCarpeta` and `Path`.
QList<Item> leerItems(SqliteDatabase& db, const QString& idBackup, QString* error = nullptr);

/// The task's databases (`motordb` rows). A row the editor has added and not saved yet has no
/// `Id_motordb` field at all; a stored row always has one, even when its value is empty.
QList<QVariantMap> leerBasesDeDatos(SqliteDatabase& db, const QString& idBackup, QString* error = nullptr);
/// True for a row read from the catalogue, false for one added in the editor.
bool isStoredDatabase(const QVariantMap& row);
/// The fields of a `motordb` row the editor writes (its password already scrambled).
const QStringList& databaseFields();

/// The task to save, with the FTP password and the archive key still plain.
struct TaskSave
{
    QString idBackup;
    bool isNew = false;
    /// The task as the editor holds it; its `pass` and `llave` are made from the fields below.
    Task task;
    QString ftpPassword;
    QString llave;
    QString ftpKeyText;
    QString archiveKeyText;
    /// The items of a files-and-folders task as the editor holds them: an item without an identifier
    /// is new, a stored item missing here is removed.
    QList<Item> items;
    /// The databases of a database task, in the same way (see leerBasesDeDatos).
    QList<QVariantMap> databases;
};

/// The columns of `backups` the editor owns. A save writes all of them but the destination's own
/// columns of a destination it does not use, and `Num_inc` of an incremental task it keeps counting.
const QStringList& editorColumns();

/// Saving steps 1 to 4 in one transaction: scrambling, `Num_inc` (and for an existing task without
/// incremental copies the deletion of its incremental state), the row itself, and the items or the
/// databases of its kind: new ones inserted under `ProximoId`, changed ones updated, missing ones deleted.
bool guardarTarea(SqliteDatabase& db, const TaskSave& save, QString* error = nullptr);

/// `ProximaTarea` after a save: the next run when scheduled, else NULL. The calculation reads the
/// saved row, so it comes after guardarTarea.
bool actualizarProximaTarea(SqliteDatabase& db, const NextRunTimes& nextRuns, const QString& idBackup,
                            bool activado, QString* error = nullptr);

/// A cancelled new task leaves no files behind: `<id>.txt` and `<id>_DB.txt` of the working directory.
void descartarTareaNueva(const QString& idBackup, const QString& workingDirectory);

} // namespace TaskEditorStore
} // namespace corvellan
