/*
 * Exports a task as JSON and imports one from a file. An import reads and parses the file, checks
 * who else may read it, loads the task to be replaced if there is one, fills in masked secrets,
 * looks for repeated items, asks TaskAcceptance and ends in save(). Through these steps the
 * secrets stay in plain text inside one TaskFile. Masks must be resolved before acceptance and
 * saving, or the asterisks would be taken for the password itself.
 */
#include "app/ctl/TaskTransfer.h"

#include "app/ctl/CtlArguments.h"
#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/TaskFile.h"
#include "app/restorecli/TerminalKey.h"
#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"
#include "engine/TaskAcceptance.h"
#include "engine/TaskEditorStore.h"
#include "scheduler/Scheduler.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <sys/stat.h>

namespace corvellan {

namespace {

bool isMasked(const QString& secret)
{
    return secret == TaskFile::Mask;
}

/// The mask export writes for a connection string's password.
const QString ConnectionMask = QStringLiteral("*****");

// A connection string can hold more than one password item, so a list is returned. The password is
// the second half of the pair.
QList<QPair<QString, QString>> connectionPasswords(const QVariantMap& row)
{
    QList<QPair<QString, QString>> items;
    for (const auto& item : splitConnectionString(row.value(QStringLiteral("ConnectionString")).toString()))
        if (isPasswordItem(item))
            items << item;
    return items;
}

// Decides whether importTask insists on a file closed to other users. Connection strings are
// searched too, since a password may stand there while PassDB is masked.
bool holdsPlainSecret(const TaskFile& file)
{
    // Empty and masked values give nothing away, so they do not count.
    auto plain = [](const QString& secret) { return !secret.isEmpty() && !isMasked(secret); };
    if (plain(file.ftpPassword) || plain(file.llave))
        return true;
    for (const QVariantMap& row : file.databases) {
        if (plain(row.value(QStringLiteral("PassDB")).toString()))
            return true;
        // Two masks are possible here: the five asterisks that export writes in a connection
        // string and the eight of TaskFile::Mask.
        for (const auto& item : connectionPasswords(row))
            if (plain(item.second) && item.second != ConnectionMask)
                return true;
    }
    return false;
}

/// The connection string as it is stored: a masked password is the database's own (the sheet builds the
/// string from its fields), and every password is scrambled.
QString storedConnectionString(const QVariantMap& row, const QString& keyText)
{
    // PassDB must be resolved and still plain when this runs. With PassDB "abc", a masked password
    // item becomes "abc" before the string is scrambled.
    QList<QPair<QString, QString>> items =
        splitConnectionString(row.value(QStringLiteral("ConnectionString")).toString());
    for (auto& item : items)
        if (isPasswordItem(item) && (item.second == ConnectionMask || isMasked(item.second)))
            item.second = row.value(QStringLiteral("PassDB")).toString();
    // If scrambling fails the result is an empty string, so the plain password is not stored in
    // its place.
    return ConvertirPasswordConexion(joinConnectionString(items), QStringLiteral("Encriptar"), keyText)
        .value_or(QString());
}

/// A secret typed twice, as the editor's two fields take it; nothing when input ends.
std::optional<std::pair<QString, QString>> askTwice(const QString& what)
{
    const std::optional<std::string> first = TerminalKey::ask(what + QStringLiteral(": "));
    if (!first)
        return std::nullopt;
    const std::optional<std::string> second = TerminalKey::ask(what + QStringLiteral(" (again): "));
    if (!second)
        return std::nullopt;
    // Both texts are returned even when they differ; comparing them is left to whoever receives
    // them.
    return std::make_pair(QString::fromStdString(*first), QString::fromStdString(*second));
}

/// The editor's duplicate-item messages: the same path twice in one list.
QString duplicateItemMessage(const TaskFile& file)
{
    // Paths are compared exactly, case included. For "/a", "/b", "/a" the third entry is reported,
    // and its own type picks the message. An empty result means that nothing is repeated.
    QSet<QString> seen;
    for (const TaskEditorRules::ItemRow& item : file.items) {
        if (!seen.contains(item.path)) {
            seen.insert(item.path);
            continue;
        }
        if (item.archivoOCarpeta == QLatin1String("Carpeta"))
            return QStringLiteral(
                       "La Carpeta \"%1\", \nya esta dentro del listado para hacer la Copia de Seguridad\"")
                .arg(item.path);
        return QStringLiteral(
                   "El Archivo \"%1\", ya esta dentro del listado para hacer la Copia de Seguridad\"")
            .arg(item.path);
    }
    return {};
}

} // namespace

TaskTransfer::TaskTransfer(CtlSession& session, const CtlArguments& arguments)
    : m_session(session), m_arguments(arguments)
{
}

ExitCode TaskTransfer::exportTask()
{
    const QString id = m_arguments.words.value(0);
    TaskFile file;
    QString error;
    // A missing task and a failed read both end with NotFound; the printed text tells them apart.
    if (!TaskFile::load(m_session.core().catalogue(), m_session.platform().hklm, id, &file, &error)) {
        CtlOutput::error(error);
        return ExitCode::NotFound;
    }
    CtlOutput::json(file.toJson(m_arguments.withSecrets));
    return ExitCode::Done;
}

// ownerOnly comes from the mode bits of group and others: 0600 gives true and 0640 gives false.
// This method just reports it, and importTask decides whether it matters. Both outputs are set on
// success alone.
bool TaskTransfer::readFile(const QString& path, QByteArray* bytes, bool* ownerOnly, QString* error) const
{
    struct stat status = {};
    // stat follows symbolic links, so type, size and mode are those of the target. The type is
    // tested before opening, because opening a pipe could block until something writes to it.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = QStringLiteral("%1 is not a file that can be read").arg(path);
        return false;
    }
    if (status.st_size > TaskFile::MaxFileBytes) {
        *error = QStringLiteral("%1 is larger than a task file can be (%2 bytes)")
                     .arg(path)
                     .arg(TaskFile::MaxFileBytes);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.read(TaskFile::MaxFileBytes + 1);
    *ownerOnly = (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return true;
}

// Replaces masks by real secrets, either kept from the replaced task or typed on the terminal.
// When it returns false, *error is set and the file may be partly resolved. ftpAgain and keyAgain
// start as copies, so a secret the file gives in plain text equals its repetition.
bool TaskTransfer::resolveMaskedSecrets(TaskFile& file, const TaskFile* replaced, QString* ftpAgain,
                                        QString* keyAgain, QString* error)
{
    *ftpAgain = file.ftpPassword;
    *keyAgain = file.llave;
    QList<QString*> masked;
    // The again pointer separates two cases. With one, the second typing is passed out for the
    // draft; without one, as for databases, the two typings are compared here.
    auto resolve = [&](QString& secret, QString* again, const QString& kept, const QString& what) {
        if (!isMasked(secret))
            return true;
        // A task being replaced keeps the secret it has.
        if (replaced && !kept.isEmpty()) {
            // An empty kept secret does not get this far, so replacing a task that had none still
            // leads to the question.
            secret = kept;
            if (again)
                *again = kept;
            return true;
        }
        // With nobody to ask, the import has to stop; going on would store the mask as the
        // password.
        if (!TerminalKey::canAsk()) {
            *error = QStringLiteral("%1 is \"%2\" and there is no terminal to ask it on")
                         .arg(what, TaskFile::Mask);
            return false;
        }
        const std::optional<std::pair<QString, QString>> typed = askTwice(what);
        if (!typed) {
            *error = QStringLiteral("%1 was not given").arg(what);
            return false;
        }
        secret = typed->first;
        if (again)
            *again = typed->second;
        else if (typed->first != typed->second) {
            *error = QStringLiteral("Las contraseñas de la Base de datos a Resguardar NO coinciden.");
            return false;
        }
        return true;
    };
    const bool ftp = file.task.destino == Task::Destination::Ftp;
    if (ftp && !resolve(file.ftpPassword, ftpAgain, replaced ? replaced->ftpPassword : QString(),
                        QStringLiteral("FTP password")))
        return false;
    if (!ftp)
        file.ftpPassword.clear();
    // The archive key is resolved even when encryption is off, since the mask would otherwise be
    // saved as the key.
    if (!resolve(file.llave, keyAgain, replaced ? replaced->llave : QString(), QStringLiteral("Archive key")))
        return false;
    for (qsizetype i = 0; i < file.databases.size(); ++i) {
        QVariantMap& row = file.databases[i];
        QString password = row.value(QStringLiteral("PassDB")).toString();
        // A row is matched with the stored one by position and name together. If the task holds
        // "ventas", "stock" and the file lists "stock", "ventas", neither matches, and both
        // passwords are asked for if masked.
        const QString kept = replaced && i < replaced->databases.size() &&
                                     replaced->databases[i].value(QStringLiteral("NombreDB")) ==
                                         row.value(QStringLiteral("NombreDB"))
                                 ? replaced->databases[i].value(QStringLiteral("PassDB")).toString()
                                 : QString();
        if (!resolve(password, nullptr, kept,
                     QStringLiteral("Password of the database %1")
                         .arg(row.value(QStringLiteral("NombreDB")).toString())))
            return false;
        // password is a copy taken out of a QVariant, so it has to be written back.
        // storedConnectionString later reads it from here.
        row.insert(QStringLiteral("PassDB"), password);
    }
    return true;
}

ExitCode TaskTransfer::importTask()
{
    const QString path = m_arguments.words.value(0);
    QByteArray bytes;
    bool ownerOnly = false;
    QString error;
    TaskFile file;
    if (!readFile(path, &bytes, &ownerOnly, &error) || !TaskFile::read(bytes, &file, &error)) {
        CtlOutput::error(error);
        return ExitCode::Refused;
    }
    // A file with mode 0644 still passes if its secrets are all masked or empty.
    if (holdsPlainSecret(file) && !ownerOnly) {
        CtlOutput::error(QStringLiteral("%1 holds secrets and may be read by others than its owner: "
                                        "chmod 600 it, or write its secrets as \"%2\" to be asked for them")
                             .arg(path, TaskFile::Mask));
        return ExitCode::Refused;
    }
    CorvellanCore& core = m_session.core();
    const QString replaceId = m_arguments.replaceId;
    std::optional<TaskFile> replaced;
    // The old task is loaded before the masks are resolved, because its secrets are what fills
    // them.
    if (!replaceId.isEmpty()) {
        replaced.emplace();
        if (!TaskFile::load(core.catalogue(), m_session.platform().hklm, replaceId, &*replaced, &error)) {
            CtlOutput::error(error);
            return ExitCode::NotFound;
        }
        // Tested before resolveMaskedSecrets, so nobody types passwords for an import that its
        // kind already rules out.
        if (replaced->task.tipoBackup != file.task.tipoBackup) {
            CtlOutput::error(
                QStringLiteral("task %1 is of another kind; a task keeps its kind").arg(replaceId));
            return ExitCode::Refused;
        }
    }
    TaskAcceptance::Draft draft;
    if (!resolveMaskedSecrets(file, replaced ? &*replaced : nullptr, &draft.ftpPasswordAgain,
                              &draft.llaveAgain, &error)) {
        CtlOutput::error(error);
        return ExitCode::Refused;
    }
    // The editor refuses a repeated item as it is added, before "Aceptar" can be pressed.
    const QString duplicate = duplicateItemMessage(file);
    if (!duplicate.isEmpty()) {
        CtlOutput::error(duplicate);
        return ExitCode::Refused;
    }
    // The draft is filled after the masks are gone, so it holds the real secrets next to the
    // repetitions written through the pointers above.
    draft.task = file.task;
    draft.items = file.items;
    draft.databaseCount = int(file.databases.size());
    draft.ftpPassword = file.ftpPassword;
    draft.llave = file.llave;
    TerminalUi& ui = m_session.ui();
    const std::optional<TaskAcceptance::Refusal> refusal =
        TaskAcceptance::firstRefusal(draft, [&ui](const QString& question) { return ui.askYesNo(question); });
    if (refusal) {
        // A refusal can come without a text; the person then still gets a line to go with the exit
        // code.
        CtlOutput::error(refusal->message.isEmpty() ? QStringLiteral("not imported") : refusal->message);
        return ExitCode::Refused;
    }
    // The task that accepted() returns is the one stored, not the one the file gave.
    file.task = TaskAcceptance::accepted(file.task);
    if (replaceId.isEmpty()) {
        // A new ID is asked for once the checks are passed, so a refused import does not get as
        // far as needing one.
        const std::optional<int> id = TaskEditorStore::nuevoIdBackup(core.catalogue(), &error);
        if (!id) {
            CtlOutput::error(error);
            return ExitCode::Failed;
        }
        return save(file, QString::number(*id), true);
    }
    return save(file, replaceId, false);
}

// Expects plain secrets with no masks left. The rows are copied before they are scrambled, so the
// caller's file stays as it was.
ExitCode TaskTransfer::save(const TaskFile& file, const QString& idBackup, bool isNew)
{
    CorvellanCore& core = m_session.core();
    const CredentialKeys keys(m_session.platform().hklm);
    TaskEditorStore::TaskSave save;
    save.idBackup = idBackup;
    save.isNew = isNew;
    save.task = file.task;
    // These two secrets are handed over in plain text beside their key texts, whereas database
    // passwords are scrambled in the loop below.
    save.ftpPassword = file.ftpPassword;
    save.llave = file.llave;
    save.ftpKeyText = keys.text(CredentialKey::Ftp);
    save.archiveKeyText = keys.text(CredentialKey::Archivo);
    for (const TaskEditorRules::ItemRow& item : file.items)
        save.items << TaskEditorStore::Item{QString(), item};
    for (QVariantMap row : file.databases) {
        // The connection string must be built before PassDB is scrambled, because a masked
        // password in it is filled from PassDB. The other way round, that password would be
        // scrambled twice.
        row.insert(QStringLiteral("ConnectionString"),
                   storedConnectionString(row, keys.text(CredentialKey::BaseDatos)));
        const QString plain = row.value(QStringLiteral("PassDB")).toString();
        // An empty password is stored empty, not scrambled, so it still reads as no password.
        row.insert(QStringLiteral("PassDB"), plain.isEmpty()
                                                 ? QString()
                                                 : scrambleCredential(plain, CredentialKey::BaseDatos,
                                                                      keys.text(CredentialKey::BaseDatos)));
        save.databases << row;
    }
    QString error;
    if (!TaskEditorStore::guardarTarea(core.catalogue(), save, &error)) {
        CtlOutput::error(error);
        return ExitCode::Failed;
    }
    // The task is already stored here, so a failure is printed but the result stays Done and the
    // ID is still given.
    if (!TaskEditorStore::actualizarProximaTarea(core.catalogue(),
                                                 core.scheduledRuns().scheduler().nextRunTimes(), idBackup,
                                                 file.task.activado, &error))
        CtlOutput::error(error);
    core.scheduledRuns().rebuild(false);
    // The ID stands alone on its line, which is how the caller learns the number of a new task.
    // The service is told last, when the changes are already in the catalogue.
    CtlOutput::out(idBackup + QLatin1Char('\n'));
    m_session.tellServiceOfChanges();
    return ExitCode::Done;
}

} // namespace corvellan
