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

/// What the task editor writes to the catalogue: items at once while the dialog is open, the task row
/// when it is accepted, and the clean-up of a cancelled new task. Values are always bound parameters.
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
/// Inserts an item under `ProximoId` of `filesandfolders`; its identifier, or nothing.
std::optional<int> agregarItem(SqliteDatabase& db, const QString& idBackup,
                               const TaskEditorRules::ItemRow& row, QString* error = nullptr);
bool quitarItem(SqliteDatabase& db, const QString& idFileAndFolder, QString* error = nullptr);
/// The two updates of "Opciones de Carpeta": options, masks and `Info`, then the subfolder flag.
bool actualizarOpcionesDeCarpeta(SqliteDatabase& db, const QString& idFileAndFolder,
                                 const QString& optionCode, const QString& masks, bool includeSubfolders,
                                 QString* error = nullptr);

/// The task's databases (`motordb` rows).
QList<QVariantMap> leerBasesDeDatos(SqliteDatabase& db, const QString& idBackup, QString* error = nullptr);
/// The fields of a `motordb` row the editor writes (its password already scrambled).
const QStringList& databaseFields();
/// Inserts a database under `ProximoId` of `motordb`; only the fields of databaseFields() are taken.
bool agregarBaseDeDatos(SqliteDatabase& db, const QString& idBackup, const QVariantMap& row,
                        QString* error = nullptr);
bool modificarBaseDeDatos(SqliteDatabase& db, const QString& idMotorDb, const QVariantMap& row,
                          QString* error = nullptr);
bool quitarBaseDeDatos(SqliteDatabase& db, const QString& idMotorDb, QString* error = nullptr);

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
};

/// The columns of `backups` the editor owns. A save writes all of them but the destination's own
/// columns of a destination it does not use, and `Num_inc` of an incremental task it keeps counting.
const QStringList& editorColumns();

/// Saving steps 1 to 4 in one transaction: scrambling, `Num_inc` (and for an existing task without
/// incremental copies the deletion of its incremental state), then the row itself.
bool guardarTarea(SqliteDatabase& db, const TaskSave& save, QString* error = nullptr);

/// `ProximaTarea` after a save: the next run when scheduled, else NULL. The calculation reads the
/// saved row, so it comes after guardarTarea.
bool actualizarProximaTarea(SqliteDatabase& db, const NextRunTimes& nextRuns, const QString& idBackup,
                            bool activado, QString* error = nullptr);

/// A cancelled new task leaves nothing behind: its items and databases, and the files `<id>.txt` and
/// `<id>_DB.txt` of the working directory.
bool descartarTareaNueva(SqliteDatabase& db, const QString& idBackup, const QString& workingDirectory,
                         QString* error = nullptr);

} // namespace TaskEditorStore
} // namespace corvellan
