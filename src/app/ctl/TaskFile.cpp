/*
 * Moves a backup task between its catalogue rows, a TaskFile in memory and a JSON document. load()
 * fills a TaskFile from the catalogue and unscrambles its secrets; toJson() writes one out,
 * masking the secrets unless told otherwise. read() turns bytes into a TaskFile without touching
 * the catalogue: its helpers share one StrictJson, which keeps the fault while they go on filling
 * the file, and the verdict is taken at the end. A TaskFile is therefore usable only once load()
 * or read() has returned true. Key names and choices must agree between the writing helpers and
 * the reading ones.
 */
#include "app/ctl/TaskFile.h"

#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "app/ctl/StrictJson.h"
#include "engine/TaskEditorStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace corvellan {

// Import recognises a masked secret by comparing it with this exact text. If it changed, files
// exported earlier would be read as if the asterisks were the password.
const QString TaskFile::Mask = QStringLiteral("********");

namespace {

/// The editor's "Verificar la copia después de entregarla": as the settings say, always, never.
const QStringList VerifyChoices = {QStringLiteral("settings"), QStringLiteral("always"),
                                   QStringLiteral("never")};

// An empty secret stays empty even when masking, so the file still shows the difference between no
// password and a hidden one. Without secrets, "abc" becomes the mask and "" stays "".
QString secret(const QString& plain, bool withSecrets)
{
    return withSecrets || plain.isEmpty() ? plain : TaskFile::Mask;
}

/// A stored secret in plain text; a damaged one reads as empty, as the editor shows it.
QString plainSecret(const QString& stored, CredentialKey kind, const CredentialKeys& keys)
{
    return unscrambleCredential(stored, kind, keys.text(kind)).value_or(QString());
}

// The password comes as its own argument because task.pass is still in its scrambled, stored form
// after load().
QJsonObject destinationJson(const Task& task, const QString& password, bool withSecrets)
{
    // ruta serves both destinations: it is written as "path" for FTP and as "folder" otherwise,
    // and readDestination puts either one back into ruta.
    if (task.destino == Task::Destination::Ftp)
        return {{QStringLiteral("type"), QStringLiteral("ftp")},
                {QStringLiteral("server"), task.servidorFtp},
                {QStringLiteral("tls"), task.ftpTls},
                {QStringLiteral("user"), task.usuario},
                {QStringLiteral("password"), secret(password, withSecrets)},
                {QStringLiteral("path"), task.ruta}};
    // A destination that is neither FTP nor a folder is written as "none". readDestination does
    // not list that choice, so it can appear in an export but not in an import.
    return {{QStringLiteral("type"),
             task.destino == Task::Destination::Folder ? QStringLiteral("folder") : QStringLiteral("none")},
            {QStringLiteral("folder"), task.ruta}};
}

QJsonObject itemJson(const TaskEditorRules::ItemRow& item)
{
    // Whatever is not marked "Carpeta" is written as a file, with its path alone. Folder options
    // must stay out, since readItems allows a file entry just "type" and "path".
    if (item.archivoOCarpeta != QLatin1String("Carpeta"))
        return {{QStringLiteral("type"), QStringLiteral("file")}, {QStringLiteral("path"), item.path}};
    // incluirSubcarpetas is text in the row, and "1" is the one value that gives true; "0" or an
    // empty text gives false.
    return {{QStringLiteral("type"), QStringLiteral("folder")},
            {QStringLiteral("path"), item.path},
            {QStringLiteral("files"), item.opcionesDeCarpeta},
            {QStringLiteral("masks"), item.filtroDeCarpeta},
            {QStringLiteral("subfolders"), item.incluirSubcarpetas == QLatin1String("1")}};
}

// The row must already hold its password and connection string in plain text, as load() leaves
// them. Columns are fetched by name, so a missing one gives an empty text, not an error.
QJsonObject databaseJson(const QVariantMap& row, bool withSecrets)
{
    auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    // A connectionType other than 1 is written as 2, also when the column is missing, which keeps
    // the file within the range readDatabases accepts. The connection string carries a second copy
    // of the password and needs its own masking; hiding PassDB alone would still show it.
    return {
        {QStringLiteral("engine"), text("MotorDB")},
        {QStringLiteral("server"), text("ServidorDB")},
        {QStringLiteral("port"), text("PuertoDB")},
        {QStringLiteral("database"), text("NombreDB")},
        {QStringLiteral("user"), text("UserDB")},
        {QStringLiteral("password"), secret(text("PassDB"), withSecrets)},
        {QStringLiteral("connectionType"), row.value(QStringLiteral("TipoConexion"), 2).toInt() == 1 ? 1 : 2},
        {QStringLiteral("connectionString"),
         withSecrets ? text("ConnectionString") : maskConnectionPassword(text("ConnectionString"))},
        {QStringLiteral("windowsAuthentication"), row.value(QStringLiteral("AuthWindows"), 0).toInt() == 1}};
}

} // namespace

// A failure in the item or database lists leaves *file partly filled, so the caller must look at
// the result before using it.
bool TaskFile::load(SqliteDatabase& db, const Registry& hklm, const QString& idBackup, TaskFile* file,
                    QString* error)
{
    QString readError;
    const std::optional<Task> task = TaskEditorStore::leerTarea(db, idBackup, &readError);
    // No task comes back both when the ID does not exist and when reading fails. An empty
    // readError is taken to mean the first.
    if (!task) {
        *error = readError.isEmpty() ? QStringLiteral("no task with ID %1").arg(idBackup) : readError;
        return false;
    }
    // Secrets are scrambled under three kinds of key, Ftp, Archivo and BaseDatos. One has to be
    // undone with the same kind that TaskTransfer::save uses to store it.
    const CredentialKeys keys(hklm);
    *file = TaskFile();
    // The copied task keeps pass and llave as stored. The plain texts go into ftpPassword and
    // llave of the file itself, and those are what toJson writes.
    file->task = *task;
    file->ftpPassword = plainSecret(task->pass, CredentialKey::Ftp, keys);
    file->llave = plainSecret(task->llave, CredentialKey::Archivo, keys);
    for (const TaskEditorStore::Item& item : TaskEditorStore::leerItems(db, idBackup, &readError))
        file->items << item.values;
    // The row is a copy, so its two secrets can be replaced by plain text before it joins the
    // list.
    for (QVariantMap row : TaskEditorStore::leerBasesDeDatos(db, idBackup, &readError)) {
        row.insert(QStringLiteral("PassDB"), plainSecret(row.value(QStringLiteral("PassDB")).toString(),
                                                         CredentialKey::BaseDatos, keys));
        // An MS SQL connection string keeps its own copy of the password, scrambled like PassDB.
        const QString connection = row.value(QStringLiteral("ConnectionString")).toString();
        // If the password in the string cannot be converted, the string is kept as it was stored,
        // so that its other parts are not lost.
        row.insert(QStringLiteral("ConnectionString"),
                   ConvertirPasswordConexion(connection, QStringLiteral("Desencriptar"),
                                             keys.text(CredentialKey::BaseDatos))
                       .value_or(connection));
        file->databases << row;
    }
    // Errors from both lists are looked at here, after the loops. Without this test a list that
    // failed to load would pass for a short or empty one, and the export would lack entries
    // without saying so.
    if (!readError.isEmpty()) {
        *error = readError;
        return false;
    }
    return true;
}

// Takes the secrets from ftpPassword, llave and databases, which have to be in plain text by now;
// nothing is unscrambled here.
QJsonObject TaskFile::toJson(bool withSecrets) const
{
    // A key added here must also be added to allowOnly in read(), or exported files would be
    // refused on import. volumeBytes goes through double, which holds whole numbers exactly up to
    // 2^53. "verify" turns the optional flag into a position in VerifyChoices: unset gives 0,
    // "settings"; true gives 1, "always"; false gives 2, "never".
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
        {QStringLiteral("verify"), VerifyChoices.value(!task.verificar ? 0 : (*task.verificar ? 1 : 2))},
    };
    // Just the list that fits the kind is written, as [] when it is empty. read() allows the same
    // single key and treats the other one as unknown.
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

namespace corvellan {

namespace {

using Part = StrictJson::Part;

// These names must stay equal to what MotorDB holds, because databaseJson writes that column
// unchanged. readDatabases also tests for the first two by name.
const QStringList DatabaseEngines = {QStringLiteral("Firebird"), QStringLiteral("InterBase"),
                                     QStringLiteral("MS SQL"), QStringLiteral("MySQL"),
                                     QStringLiteral("PostgreSQL")};
/// The editor's item and database lists hold what a person picks; a list this long is a mistake.
constexpr int MaxEntries = 10000;
/// A secret's plain text; its scrambled form must still fit its column.
constexpr int MaxSecret = 40;

// Both ends are included: twoDigits(1, 12) gives "01" to "12", and twoDigits(0, 59) gives sixty
// texts from "00" to "59". An hour must therefore be written "07", not "7".
QStringList twoDigits(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return texts;
}

// Returns no status: faults stay in json, and the fields mean something only if json.ok() still
// holds when read() ends.
void readSchedule(StrictJson& json, const Part& part, Task& task)
{
    json.allowOnly(part, {QStringLiteral("enabled"), QStringLiteral("type"), QStringLiteral("every"),
                          QStringLiteral("hour"), QStringLiteral("minute"), QStringLiteral("half")});
    task.activado = json.flag(part, QStringLiteral("enabled"));
    // An unscheduled task may keep empty values, as a task never scheduled in the editor has.
    const bool optional = !task.activado;
    // The type has to be read before the rest, as it decides which values "every" may take and
    // whether the day and hour can be left empty.
    task.programacion =
        json.choice(part, QStringLiteral("type"), TaskEditorRules::programaciones(), optional);
    const bool hourly = task.programacion == TaskEditorRules::Horaria;
    // Hourly schedules have no day, hour or half of day: the editor clears them.
    task.cadaDia = json.choice(part, QStringLiteral("every"),
                               TaskEditorRules::cadaDiaEntries(task.programacion), optional || hourly);
    task.aLasHora = json.choice(part, QStringLiteral("hour"), twoDigits(1, 12), optional || hourly);
    // An hourly task still needs its minute, so unlike its neighbours this value is optional just
    // when the schedule is disabled.
    task.aLasMin = json.choice(part, QStringLiteral("minute"), twoDigits(0, 59), optional);
    task.aLasAmPm = json.choice(part, QStringLiteral("half"),
                                {QStringLiteral("a.m."), QStringLiteral("p.m.")}, optional || hourly);
    // Values given for an hourly schedule are checked above and then dropped. With "hour" at "07"
    // and "minute" at "30", only the "30" remains.
    if (hourly) {
        task.cadaDia.clear();
        task.aLasHora.clear();
        task.aLasAmPm.clear();
    }
}

// The type is read first because the allowed keys depend on it: a folder destination that also
// names a "server" is a fault, not a setting quietly ignored.
void readDestination(StrictJson& json, const Part& part, TaskFile& file)
{
    Task& task = file.task;
    const QString type =
        json.choice(part, QStringLiteral("type"), {QStringLiteral("folder"), QStringLiteral("ftp")});
    if (type == QLatin1String("ftp")) {
        json.allowOnly(part, {QStringLiteral("type"), QStringLiteral("server"), QStringLiteral("tls"),
                              QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("path")});
        task.destino = Task::Destination::Ftp;
        task.servidorFtp = json.text(part, QStringLiteral("server"), 60);
        task.ftpTls = json.flag(part, QStringLiteral("tls"));
        task.usuario = json.text(part, QStringLiteral("user"), 60);
        // The password stays outside the task, as plain text or as the mask. Nothing in read()
        // fills task.pass.
        file.ftpPassword = json.text(part, QStringLiteral("password"), MaxSecret);
        task.ruta = json.text(part, QStringLiteral("path"), 255);
    } else {
        // A type that is neither choice also lands in this branch. That does no harm, as the fault
        // is already in json and read() ends with false.
        json.allowOnly(part, {QStringLiteral("type"), QStringLiteral("folder")});
        task.destino = Task::Destination::Folder;
        task.ruta = json.text(part, QStringLiteral("folder"), 255);
    }
}

// Appends the entries in the order of the file and stops after the first one with a fault. If an
// earlier part of the file had a fault, no entry is read.
void readItems(StrictJson& json, const Part& part, TaskFile& file)
{
    const QJsonArray items = json.array(part, QStringLiteral("items"), MaxEntries);
    for (qsizetype i = 0; i < items.size() && json.ok(); ++i) {
        // toObject() gives an empty object for a value of another type, so the Part can be built
        // before the test. Its path, "items[2]" for the third entry, then tells the person where
        // the fault is.
        const Part item{items[i].toObject(), QStringLiteral("items[%1]").arg(i)};
        if (!items[i].isObject()) {
            json.fail(item.path, QStringLiteral("must be an object { ... }"));
            return;
        }
        const QString type =
            json.choice(item, QStringLiteral("type"), {QStringLiteral("folder"), QStringLiteral("file")});
        const QString path = TaskEditorRules::itemPath(json.text(item, QStringLiteral("path"), 500));
        // The test looks at the path after itemPath, since that is the text the item keeps. Asking
        // ok() first keeps a path that already failed from being reported again as empty.
        if (json.ok() && path.trimmed().isEmpty())
            json.fail(StrictJson::pathOf(item, QStringLiteral("path")), QStringLiteral("empty"));
        if (type == QLatin1String("file")) {
            json.allowOnly(item, {QStringLiteral("type"), QStringLiteral("path")});
            // QFileInfo takes the name from the text of the path, so the file does not have to
            // exist on this machine.
            file.items << TaskEditorRules::fileItem(path, QFileInfo(path).fileName());
            continue;
        }
        json.allowOnly(item, {QStringLiteral("type"), QStringLiteral("path"), QStringLiteral("files"),
                              QStringLiteral("masks"), QStringLiteral("subfolders")});
        const QString files =
            json.choice(item, QStringLiteral("files"),
                        {QStringLiteral("AllFiles"), QStringLiteral("Include"), QStringLiteral("Exclude")});
        const QString masks = json.text(item, QStringLiteral("masks"), 60);
        // Include and Exclude need a mask to act on, so "Include" with blank masks is refused.
        // With AllFiles the masks may be empty.
        if (json.ok() && files != QLatin1String("AllFiles") && masks.trimmed().isEmpty())
            json.fail(StrictJson::pathOf(item, QStringLiteral("masks")),
                      QStringLiteral("empty, but \"files\" is \"%1\"").arg(files));
        file.items << TaskEditorRules::folderItem(path, files, masks,
                                                  json.flag(item, QStringLiteral("subfolders")));
    }
}

// Builds rows under the column names of motordb, the same shape load() produces, so that export
// and save can treat both alike. Passwords stay plain or masked as the file gives them.
void readDatabases(StrictJson& json, const Part& part, TaskFile& file)
{
    const QJsonArray rows = json.array(part, QStringLiteral("databases"), MaxEntries);
    for (qsizetype i = 0; i < rows.size() && json.ok(); ++i) {
        const Part row{rows[i].toObject(), QStringLiteral("databases[%1]").arg(i)};
        if (!rows[i].isObject()) {
            json.fail(row.path, QStringLiteral("must be an object { ... }"));
            return;
        }
        json.allowOnly(row, {QStringLiteral("engine"), QStringLiteral("server"), QStringLiteral("port"),
                             QStringLiteral("database"), QStringLiteral("user"), QStringLiteral("password"),
                             QStringLiteral("connectionType"), QStringLiteral("connectionString"),
                             QStringLiteral("windowsAuthentication")});
        const QString engine = json.choice(row, QStringLiteral("engine"), DatabaseEngines);
        const QString port = json.text(row, QStringLiteral("port"), 5);
        // An empty port passes, since the loop then has nothing to check. Five characters are
        // enough for the highest port, 65535.
        for (QChar c : port)
            if (!c.isDigit())
                json.fail(StrictJson::pathOf(row, QStringLiteral("port")), QStringLiteral("must be digits"));
        // The sheet's OK makes every Firebird and InterBase connection a local one.
        const bool local = engine == QLatin1String("Firebird") || engine == QLatin1String("InterBase");
        // The type is checked for local engines too, so a 3 is refused even where the value will
        // not be used. A valid 2 given for Firebird is stored as 1 below.
        const qint64 type = json.integer(row, QStringLiteral("connectionType"), 1, 2);
        file.databases << QVariantMap{
            {QStringLiteral("MotorDB"), engine},
            {QStringLiteral("ServidorDB"), json.text(row, QStringLiteral("server"), 80)},
            {QStringLiteral("PuertoDB"), port},
            {QStringLiteral("NombreDB"), json.text(row, QStringLiteral("database"), 80)},
            {QStringLiteral("UserDB"), json.text(row, QStringLiteral("user"), 80)},
            {QStringLiteral("PassDB"), json.text(row, QStringLiteral("password"), MaxSecret)},
            {QStringLiteral("TipoConexion"), local ? 1 : int(type)},
            {QStringLiteral("ConnectionString"), json.text(row, QStringLiteral("connectionString"), 250)},
            {QStringLiteral("AuthWindows"), json.flag(row, QStringLiteral("windowsAuthentication")) ? 1 : 0}};
    }
}

} // namespace

bool TaskFile::read(const QByteArray& bytes, TaskFile* file, QString* error)
{
    *file = TaskFile();
    // Stateless makes a sequence cut off at the end of the bytes count as an error. Otherwise the
    // decoder would hold it back, waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work when its result becomes a QString, so hasError() has to be asked
    // after this line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("the file is not valid UTF-8 text");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // A document with an array at the top parses without error, so it needs a test and a message
    // of its own.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? QStringLiteral("not a JSON task file: %1 at character %2")
                           .arg(parseError.errorString())
                           .arg(parseError.offset)
                     : QStringLiteral("not a JSON task file: it must be one object { ... }");
        return false;
    }
    StrictJson json;
    const Part root{document.object(), QString()};
    // Format and version are read for the check alone, and their values are not kept. The range 1
    // to 1 accepts just the version toJson writes.
    json.choice(root, QStringLiteral("format"), {QStringLiteral("corvellan-task")});
    json.integer(root, QStringLiteral("version"), 1, 1);
    const QString kind =
        json.choice(root, QStringLiteral("kind"), {QStringLiteral("files"), QStringLiteral("databases")});
    // The kind is needed before the key check, because it decides whether "items" or "databases"
    // may appear.
    const bool databases = kind == QLatin1String("databases");
    json.allowOnly(root,
                   {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("name"),
                    QStringLiteral("kind"), QStringLiteral("filename"), QStringLiteral("schedule"),
                    QStringLiteral("incremental"), QStringLiteral("fullCopiesKept"),
                    QStringLiteral("incrementalsPerFull"), QStringLiteral("destination"),
                    QStringLiteral("encryption"), QStringLiteral("split"), QStringLiteral("monitorHours"),
                    QStringLiteral("restartAfterRun"), QStringLiteral("verify"),
                    databases ? QStringLiteral("databases") : QStringLiteral("items")});
    Task& task = file->task;
    task.tipoBackup = databases ? Task::Kind::Databases : Task::Kind::Files;
    task.nombre = json.text(root, QStringLiteral("name"), 255);
    task.filename = json.text(root, QStringLiteral("filename"), 251);
    readSchedule(json, json.object(root, QStringLiteral("schedule")), task);
    task.incremental = json.flag(root, QStringLiteral("incremental"));
    // The flag is refused, not cleared, so the person learns that the file asks for something a
    // database task does not do.
    if (json.ok() && databases && task.incremental)
        json.fail(QStringLiteral("incremental"), QStringLiteral("a database task has no incremental copies"));
    // Both counts are texts in the task, as in the file. Here they are limited in length, to 4
    // characters, and not in value.
    task.nroFull = json.text(root, QStringLiteral("fullCopiesKept"), 4);
    task.cicloFull = json.text(root, QStringLiteral("incrementalsPerFull"), 4);
    readDestination(json, json.object(root, QStringLiteral("destination")), *file);
    const Part encryption = json.object(root, QStringLiteral("encryption"));
    json.allowOnly(encryption, {QStringLiteral("enabled"), QStringLiteral("key")});
    task.encriptar = json.flag(encryption, QStringLiteral("enabled"));
    // The key is read even when encryption is off, so a key that is kept but not in use is carried
    // over as well.
    file->llave = json.text(encryption, QStringLiteral("key"), MaxSecret);
    const Part split = json.object(root, QStringLiteral("split"));
    json.allowOnly(split, {QStringLiteral("enabled"), QStringLiteral("volumeBytes")});
    task.split = json.flag(split, QStringLiteral("enabled"));
    // The column holds 20 digits; a volume beyond a petabyte is a typing mistake.
    task.splitTamano = json.integer(split, QStringLiteral("volumeBytes"), 0, qint64(1) << 50);
    task.monitorearHs = int(json.integer(root, QStringLiteral("monitorHours"), 0, 8760));
    task.reiniciarAppl = json.flag(root, QStringLiteral("restartAfterRun"));
    // Files written before the editor offered the choice leave it out: the settings decide.
    if (json.has(root, QStringLiteral("verify"))) {
        // This reverses the mapping in toJson: "settings" leaves verificar unset, "always" makes
        // it true and "never" false.
        const QString verify = json.choice(root, QStringLiteral("verify"), VerifyChoices);
        if (verify != VerifyChoices.first())
            task.verificar = verify == VerifyChoices.at(1);
    }
    if (databases)
        readDatabases(json, root, *file);
    else
        readItems(json, root, *file);
    // None of the helpers returns a status, so this is where their faults become a result. Without
    // it a file with faults would be taken as a valid task.
    if (!json.ok()) {
        *error = json.error();
        return false;
    }
    return true;
}

} // namespace corvellan
