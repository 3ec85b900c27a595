#include "app/ctl/TaskFile.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/TaskEditorStore.h"

#include <QJsonArray>

namespace corvellan {

const QString TaskFile::Mask = QStringLiteral("********");

namespace {

QString secret(const QString& plain, bool withSecrets)
{
    return withSecrets || plain.isEmpty() ? plain : TaskFile::Mask;
}

/// A stored secret in plain text; a damaged one reads as empty, as the editor shows it.
QString plainSecret(const QString& stored, CredentialKey kind, const CredentialKeys& keys)
{
    return unscrambleCredential(stored, kind, keys.text(kind)).value_or(QString());
}

QJsonObject destinationJson(const Task& task, const QString& password, bool withSecrets)
{
    if (task.destino == Task::Destination::Ftp)
        return {{QStringLiteral("type"), QStringLiteral("ftp")},
                {QStringLiteral("server"), task.servidorFtp},
                {QStringLiteral("tls"), task.ftpTls},
                {QStringLiteral("user"), task.usuario},
                {QStringLiteral("password"), secret(password, withSecrets)},
                {QStringLiteral("path"), task.ruta}};
    return {{QStringLiteral("type"),
             task.destino == Task::Destination::Folder ? QStringLiteral("folder") : QStringLiteral("none")},
            {QStringLiteral("folder"), task.ruta}};
}

QJsonObject itemJson(const TaskEditorRules::ItemRow& item)
{
    if (item.archivoOCarpeta != QLatin1String("Carpeta"))
        return {{QStringLiteral("type"), QStringLiteral("file")}, {QStringLiteral("path"), item.path}};
    return {{QStringLiteral("type"), QStringLiteral("folder")},
            {QStringLiteral("path"), item.path},
            {QStringLiteral("files"), item.opcionesDeCarpeta},
            {QStringLiteral("masks"), item.filtroDeCarpeta},
            {QStringLiteral("subfolders"), item.incluirSubcarpetas == QLatin1String("1")}};
}

QJsonObject databaseJson(const QVariantMap& row, bool withSecrets)
{
    auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    return {{QStringLiteral("engine"), text("MotorDB")},
            {QStringLiteral("server"), text("ServidorDB")},
            {QStringLiteral("port"), text("PuertoDB")},
            {QStringLiteral("database"), text("NombreDB")},
            {QStringLiteral("user"), text("UserDB")},
            {QStringLiteral("password"), secret(text("PassDB"), withSecrets)},
            {QStringLiteral("connectionType"), row.value(QStringLiteral("TipoConexion"), 2).toInt() == 1 ? 1 : 2},
            {QStringLiteral("connectionString"), text("ConnectionString")},
            {QStringLiteral("windowsAuthentication"), row.value(QStringLiteral("AuthWindows"), 0).toInt() == 1}};
}

} // namespace

bool TaskFile::load(SqliteDatabase& db, const Registry& hklm, const QString& idBackup, TaskFile* file,
                    QString* error)
{
    QString readError;
    const std::optional<Task> task = TaskEditorStore::leerTarea(db, idBackup, &readError);
    if (!task) {
        *error = readError.isEmpty() ? QStringLiteral("no task with ID %1").arg(idBackup) : readError;
        return false;
    }
    const CredentialKeys keys(hklm);
    *file = TaskFile();
    file->task = *task;
    file->ftpPassword = plainSecret(task->pass, CredentialKey::Ftp, keys);
    file->llave = plainSecret(task->llave, CredentialKey::Archivo, keys);
    for (const TaskEditorStore::Item& item : TaskEditorStore::leerItems(db, idBackup, &readError))
        file->items << item.values;
    for (QVariantMap row : TaskEditorStore::leerBasesDeDatos(db, idBackup, &readError)) {
        row.insert(QStringLiteral("PassDB"),
                   plainSecret(row.value(QStringLiteral("PassDB")).toString(), CredentialKey::BaseDatos, keys));
        file->databases << row;
    }
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    return true;
}

QJsonObject TaskFile::toJson(bool withSecrets) const
{
    QJsonObject object{
        {QStringLiteral("format"), QStringLiteral("corvellan-task")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("name"), task.nombre},
        {QStringLiteral("kind"),
         task.tipoBackup == Task::Kind::Databases ? QStringLiteral("databases") : QStringLiteral("files")},
        {QStringLiteral("filename"), task.filename},
        {QStringLiteral("schedule"), QJsonObject{{QStringLiteral("enabled"), task.activado},
                                                 {QStringLiteral("type"), task.programacion},
                                                 {QStringLiteral("every"), task.cadaDia},
                                                 {QStringLiteral("hour"), task.aLasHora},
                                                 {QStringLiteral("minute"), task.aLasMin},
                                                 {QStringLiteral("half"), task.aLasAmPm}}},
        {QStringLiteral("incremental"), task.incremental},
        {QStringLiteral("fullCopiesKept"), task.nroFull},
        {QStringLiteral("incrementalsPerFull"), task.cicloFull},
        {QStringLiteral("destination"), destinationJson(task, ftpPassword, withSecrets)},
        {QStringLiteral("encryption"), QJsonObject{{QStringLiteral("enabled"), task.encriptar},
                                                   {QStringLiteral("key"), secret(llave, withSecrets)}}},
        {QStringLiteral("split"), QJsonObject{{QStringLiteral("enabled"), task.split},
                                              {QStringLiteral("volumeBytes"), double(task.splitTamano)}}},
        {QStringLiteral("monitorHours"), task.monitorearHs},
        {QStringLiteral("restartAfterRun"), task.reiniciarAppl},
    };
    if (task.tipoBackup == Task::Kind::Databases) {
        QJsonArray rows;
        for (const QVariantMap& row : databases)
            rows.append(databaseJson(row, withSecrets));
        object.insert(QStringLiteral("databases"), rows);
    } else {
        QJsonArray rows;
        for (const TaskEditorRules::ItemRow& item : items)
            rows.append(itemJson(item));
        object.insert(QStringLiteral("items"), rows);
    }
    return object;
}

} // namespace corvellan
