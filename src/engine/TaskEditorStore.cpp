/*
 * Loads a task with its items or databases for the editor and writes the edited state back.
 * guardarTarea is the centre: it scrambles the credentials, chooses the columns, writes the task
 * row and then lets guardarItems or guardarBasesDeDatos bring the dependent rows into line, all in
 * one transaction. Both compare the stored rows with the editor's by identifier and insert, update
 * or delete only what differs. actualizarProximaTarea follows as a separate step, and
 * descartarTareaNueva only touches files.
 */
#include "engine/TaskEditorStore.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "scheduler/NextRunTimes.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace corvellan::TaskEditorStore {

// The result becomes TaskSave::idBackup; the task has no row under it until guardarTarea inserts
// one.
std::optional<int> nuevoIdBackup(SqliteDatabase& db, QString* error)
{
    return Identifiers::ProximoId(db, QStringLiteral("backups"), QStringLiteral("Id_backup"), error);
}

std::optional<Task> leerTarea(SqliteDatabase& db, const QString& idBackup, QString* error)
{
    return TaskStore::read(db, idBackup, error);
}

// If reading breaks off, the rows read so far are still returned, so a caller must look at `error`
// before taking the list as complete. guardarItems depends on this: a short list would make it
// miss stored rows.
QList<Item> leerItems(SqliteDatabase& db, const QString& idBackup, QString* error)
{
    QList<Item> items;
    std::unique_ptr<SqliteQuery> query = db.query(
        QStringLiteral("SELECT * FROM filesandfolders WHERE Id_backup = ? ORDER BY ArchivoOCarpeta, Path"),
        {idBackup}, error);
    if (!query)
        return items;
    while (query->next()) {
        // A NULL column reads as an empty text, so guardarItems sees no difference between the
        // two.
        auto text = [&](const char* column) { return query->value(QLatin1String(column)).toString(); };
        items.append({text("Id_fileandfolder"),
                      {text("ArchivoOCarpeta"), text("Path"), text("Info"), text("OpcionesDeCarpeta"),
                       text("FiltroDeCarpeta"), text("IncluirSubcarpetas")}});
    }
    // next() returns false both at the end and on an error; only this check tells them apart.
    if (query->hasError() && error)
        *error = query->error();
    return items;
}

// SELECT * puts each column of the table in the map, Id_motordb included, and isStoredDatabase
// relies on that.
QList<QVariantMap> leerBasesDeDatos(SqliteDatabase& db, const QString& idBackup, QString* error)
{
    return db.rows(QStringLiteral("SELECT * FROM motordb WHERE id_backup = ?"), {idBackup}, error);
}

bool isStoredDatabase(const QVariantMap& row)
{
    // Tests for the key, not its value: a stored row with an empty identifier must not be inserted
    // a second time.
    return row.contains(QStringLiteral("Id_motordb"));
}

// This one list drives the comparison, the INSERT and the UPDATE of a database row, so a field
// added here takes part in all three and must exist as a column of motordb. Id_motordb and
// Id_backup are left out because they identify the row and are not edited.
const QStringList& databaseFields()
{
    static const QStringList fields = {
        QStringLiteral("MotorDB"),      QStringLiteral("ServidorDB"),       QStringLiteral("PuertoDB"),
        QStringLiteral("NombreDB"),     QStringLiteral("UserDB"),           QStringLiteral("PassDB"),
        QStringLiteral("TipoConexion"), QStringLiteral("ConnectionString"), QStringLiteral("AuthWindows")};
    return fields;
}

// savedColumns starts from this list and only takes names away. A column missing here, such as
// Nro_backup or ProximaTarea, is therefore left alone by guardarTarea.
const QStringList& editorColumns()
{
    static const QStringList columns = {
        QStringLiteral("Id_backup"),
        QStringLiteral("Activado"),
        QStringLiteral("Nombre"),
        QStringLiteral("Programacion"),
        QStringLiteral("Programacion_detalle"),
        QStringLiteral("Cada_dia"),
        QStringLiteral("ALasHora"),
        QStringLiteral("ALasMin"),
        QStringLiteral("ALasAMPM"),
        QStringLiteral("Incremental"),
        QStringLiteral("Filename"),
        QStringLiteral("Destino"),
        QStringLiteral("Usuario"),
        QStringLiteral("Pass"),
        QStringLiteral("Ruta"),
        QStringLiteral("Encriptar"),
        QStringLiteral("Llave"),
        QStringLiteral("ServidorFtp"),
        QStringLiteral("Num_inc"),
        QStringLiteral("Nro_full"),
        QStringLiteral("Ciclo_full"),
        QStringLiteral("Split"),
        QStringLiteral("Split_tamano"),
        QStringLiteral("Tipo_backup"),
        QStringLiteral("Monitorear_hs"),
        QStringLiteral("ReiniciarAppl"),
        QStringLiteral("ProtocoloFtp"),
        QStringLiteral("Verificar"),
    };
    return columns;
}

namespace {

/// The columns a save writes: a destination's columns only for that destination, so switching to
/// another one keeps the old values; the counter only when a new cycle starts.
QStringList savedColumns(Task::Destination destino, bool newCycle)
{
    // A copy, so the removals below do not touch the shared static list.
    QStringList columns = editorColumns();
    // Without this, saving an incremental task in mid-cycle would overwrite its counter with the
    // value the editor loaded.
    if (!newCycle)
        columns.removeOne(QStringLiteral("Num_inc"));
    // A folder task in mid-cycle writes 24 of the 28 columns: Num_inc and these three drop out. An
    // FTP task keeps all three.
    if (destino != Task::Destination::Ftp) {
        columns.removeOne(QStringLiteral("Usuario"));
        columns.removeOne(QStringLiteral("Pass"));
        columns.removeOne(QStringLiteral("ProtocoloFtp"));
    }
    if (destino != Task::Destination::Ftp && destino != Task::Destination::Folder) {
        columns.removeOne(QStringLiteral("Destino"));
        columns.removeOne(QStringLiteral("Ruta"));
    }
    return columns;
}

bool insertarItem(SqliteDatabase& db, const QString& idBackup, const TaskEditorRules::ItemRow& row,
                  QString* error)
{
    // Without an identifier the && below stops before *id is read, and the insert counts as
    // failed.
    const std::optional<int> id = Identifiers::ProximoId(db, QStringLiteral("filesandfolders"),
                                                         QStringLiteral("Id_fileandfolder"), error);
    // Every value goes in as text, as the item rows have always been written.
    return id && db.exec(QStringLiteral("INSERT INTO filesandfolders ( Id_fileandfolder, Id_backup, "
                                        "ArchivoOCarpeta, Path, Info, OpcionesDeCarpeta, FiltroDeCarpeta, "
                                        "IncluirSubcarpetas) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QString::number(*id), idBackup, row.archivoOCarpeta, row.path, row.info,
                          row.opcionesDeCarpeta, row.filtroDeCarpeta, row.incluirSubcarpetas},
                         error);
}

/// Only a folder's options change while an item is listed; its kind and path stay.
bool actualizarItem(SqliteDatabase& db, const Item& item, QString* error)
{
    const TaskEditorRules::ItemRow& row = item.values;
    return db.exec(
        QStringLiteral("UPDATE filesandfolders SET OpcionesDeCarpeta = ?, FiltroDeCarpeta = ?, "
                       "Info = ?, IncluirSubcarpetas = ? WHERE Id_fileandfolder = ?"),
        {row.opcionesDeCarpeta, row.filtroDeCarpeta, row.info, row.incluirSubcarpetas, item.idFileAndFolder},
        error);
}

// Brings the stored items into line with the editor's list. With 1, 2 and 3 stored, and the editor
// holding 1 unchanged, 3 edited and one item without an identifier, the new item is inserted, 1
// costs no statement, 2 is deleted and 3 updated. It stops at the first failure and leaves undoing
// the earlier steps to the caller's transaction.
bool guardarItems(SqliteDatabase& db, const QString& idBackup, const QList<Item>& items, QString* error)
{
    // A failed read must end the save here, since the comparison needs the full stored list.
    QString readError;
    const QList<Item> stored = leerItems(db, idBackup, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    // The editor's already stored items by identifier; were one listed twice, the last would win.
    QHash<QString, TaskEditorRules::ItemRow> kept;
    for (const Item& item : items)
        if (!item.idFileAndFolder.isEmpty())
            kept.insert(item.idFileAndFolder, item.values);
    // New rows first, so that none takes the identifier of a row removed in the same save.
    for (const Item& item : items)
        if (item.idFileAndFolder.isEmpty() && !insertarItem(db, idBackup, item.values, error))
            return false;
    // Walks the list read before the inserts, so the rows just added are not mistaken for removed
    // ones. An editor item whose identifier is no longer stored is passed over, neither inserted
    // nor updated.
    for (const Item& old : stored) {
        const auto it = kept.constFind(old.idFileAndFolder);
        // Three cases: gone from the editor, delete; equal values, nothing to do; otherwise
        // update.
        const bool ok =
            it == kept.cend()
                ? db.exec(QStringLiteral("DELETE FROM filesandfolders WHERE Id_fileandfolder = ?"),
                          {old.idFileAndFolder}, error)
                : *it == old.values || actualizarItem(db, {old.idFileAndFolder, *it}, error);
        if (!ok)
            return false;
    }
    return true;
}

/// The stored value of a sheet field; a row from before the sheet knew the connection type is TCP/IP.
QVariant databaseValue(const QVariantMap& row, const QString& field)
{
    // Only 1 stays 1. A missing field, a NULL or another number all become 2.
    if (field == QLatin1String("TipoConexion"))
        return row.value(field, 2).toInt() == 1 ? 1 : 2;
    // Likewise only 1 counts as set; missing or NULL becomes 0.
    if (field == QLatin1String("AuthWindows"))
        return row.value(field, 0).toInt() == 1 ? 1 : 0;
    // The other fields are compared and written as text, so a port held as the number 3306 equals
    // the text "3306", and NULL equals an empty text.
    return row.value(field).toString();
}

// Compares the normalised values, not the raw ones: a stored row with NULL in TipoConexion equals
// an edited one holding 2, and is not rewritten for that alone.
bool sameDatabase(const QVariantMap& a, const QVariantMap& b)
{
    for (const QString& field : databaseFields())
        if (databaseValue(a, field) != databaseValue(b, field))
            return false;
    return true;
}

bool insertarBaseDeDatos(SqliteDatabase& db, const QString& idBackup, const QVariantMap& row, QString* error)
{
    const std::optional<int> id =
        Identifiers::ProximoId(db, QStringLiteral("motordb"), QStringLiteral("Id_motordb"), error);
    if (!id)
        return false;
    // The order must follow the column list of the statement below: the two identifiers, then
    // databaseFields() in its own order.
    QVariantList values = {*id, idBackup};
    for (const QString& field : databaseFields())
        values << databaseValue(row, field);
    // One mark per value: 2 identifiers and 9 fields give 11.
    const QStringList marks(values.size(), QStringLiteral("?"));
    return db.exec(QStringLiteral("INSERT INTO motordb (Id_motordb, Id_backup, ") +
                       databaseFields().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   values, error);
}

bool actualizarBaseDeDatos(SqliteDatabase& db, const QVariantMap& row, QString* error)
{
    QStringList sets;
    QVariantList values;
    for (const QString& field : databaseFields()) {
        sets << field + QStringLiteral(" = ?");
        values << databaseValue(row, field);
    }
    // Added last because its mark, in the WHERE, comes after those of the SET list.
    values << row.value(QStringLiteral("Id_motordb")).toString();
    return db.exec(QStringLiteral("UPDATE motordb SET ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE Id_motordb = ?"),
                   values, error);
}

// Works as guardarItems does, with Id_motordb as the identifier and sameDatabase as the
// comparison. PassDB is written as it arrives, so the caller must have scrambled it already.
bool guardarBasesDeDatos(SqliteDatabase& db, const QString& idBackup, const QList<QVariantMap>& databases,
                         QString* error)
{
    QString readError;
    const QList<QVariantMap> stored = leerBasesDeDatos(db, idBackup, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    // The stored rows the editor still holds; what is missing from this map is deleted further
    // down.
    QHash<QString, QVariantMap> kept;
    for (const QVariantMap& row : databases)
        if (isStoredDatabase(row))
            kept.insert(row.value(QStringLiteral("Id_motordb")).toString(), row);
    // Inserted before the deletions for the same reason as new items: a removed row's number is
    // still taken while new ones are given out.
    for (const QVariantMap& row : databases)
        if (!isStoredDatabase(row) && !insertarBaseDeDatos(db, idBackup, row, error))
            return false;
    // `stored` was read before the inserts, so this loop cannot delete a row added just above.
    for (const QVariantMap& old : stored) {
        const auto it = kept.constFind(old.value(QStringLiteral("Id_motordb")).toString());
        const bool ok = it == kept.cend()
                            ? db.exec(QStringLiteral("DELETE FROM motordb WHERE Id_motordb = ?"),
                                      {old.value(QStringLiteral("Id_motordb")).toString()}, error)
                            : sameDatabase(*it, old) || actualizarBaseDeDatos(db, *it, error);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Writes the task and the contents of its kind, or fails without committing. The work is done on a
// copy, so the caller's TaskSave keeps its plain credentials and can be saved again after a
// failure.
bool guardarTarea(SqliteDatabase& db, const TaskSave& save, QString* error)
{
    Task task = save.task;
    task.idBackup = save.idBackup;
    // For other destinations `pass` stays as the editor held it, which does no harm because
    // savedColumns leaves Pass out.
    if (task.destino == Task::Destination::Ftp)
        task.pass = scrambleCredential(save.ftpPassword, CredentialKey::Ftp, save.ftpKeyText);
    // The key is kept even while encryption is off, so switching it on again needs no retyping.
    task.llave = save.llave.isEmpty()
                     ? QString()
                     : scrambleCredential(save.llave, CredentialKey::Archivo, save.archiveKeyText);
    // An existing incremental task goes on counting; a new task, or one without incremental
    // copies, starts again at -1. The same flag decides whether Num_inc is among the columns, so
    // value and column list always agree.
    const bool newCycle = save.isNew || !task.incremental;
    if (newCycle)
        task.numInc = -1;
    const QStringList columns = savedColumns(task.destino, newCycle);

    WriteTransaction transaction(db);
    // A new task has no row yet and so no incremental state to drop. The deletion shares the
    // transaction, so it only takes effect if the rest of the save succeeds.
    if (!save.isNew && !task.incremental &&
        !db.exec(QStringLiteral("DELETE FROM incrementales WHERE Id_backup = ?"), {save.idBackup}, error))
        return false;
    // The row is written before its items or databases, which refer to it by Id_backup.
    const bool written = save.isNew ? TaskStore::insert(db, task, columns, error)
                                    : TaskStore::update(db, task, columns, error);
    if (!written)
        return false;
    // Only the table of the current kind is brought into line; after a change of kind, the rows of
    // the other table stay as they were.
    const bool contentsWritten = task.tipoBackup == Task::Kind::Databases
                                     ? guardarBasesDeDatos(db, save.idBackup, save.databases, error)
                                     : guardarItems(db, save.idBackup, save.items, error);
    // A failure in the contents skips the commit, so the task row is not kept without them.
    return contentsWritten && transaction.commit(error);
}

// Runs outside guardarTarea's transaction: if it fails, the saved task stands and only
// ProximaTarea keeps its earlier value.
bool actualizarProximaTarea(SqliteDatabase& db, const NextRunTimes& nextRuns, const QString& idBackup,
                            bool activado, QString* error)
{
    if (!activado)
        return db.exec(QStringLiteral("UPDATE backups SET ProximaTarea = NULL WHERE Id_backup = ?"),
                       {idBackup}, error);
    // Without a computed date nothing is written, and the caller gets false.
    const std::optional<QDateTime> next = nextRuns.CalcularProximaTarea(idBackup, error);
    if (!next)
        return false;
    return db.exec(QStringLiteral("UPDATE backups SET ProximaTarea = ? WHERE Id_backup = ?"),
                   {CatalogueDateTime::toStored(*next), idBackup}, error);
}

// For identifier 15 these are "15.txt" and "15_DB.txt". A file that does not exist is skipped, and
// a failed removal is not reported.
void descartarTareaNueva(const QString& idBackup, const QString& workingDirectory)
{
    const QDir work(workingDirectory);
    const QStringList files = {idBackup + QStringLiteral(".txt"), idBackup + QStringLiteral("_DB.txt")};
    for (const QString& name : files)
        if (QFile::exists(work.filePath(name)))
            QFile::remove(work.filePath(name));
}

} // namespace corvellan::TaskEditorStore
