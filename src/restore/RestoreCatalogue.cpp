#include "restore/RestoreCatalogue.h"

#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace corvellan {

namespace {

bool newerFirst(const HistoryCopy& a, const HistoryCopy& b)
{
    if (a.start != b.start)
        return a.start > b.start;
    return a.idHistorial.toLongLong() > b.idHistorial.toLongLong();
}

QString canonicalFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

QList<HistoryCopy> RestoreCatalogue::copies(QString* error) const
{
    QList<HistoryCopy> result;
    for (const QVariantMap& row : m_catalogue.rows(QStringLiteral("SELECT * FROM historial"), {}, error))
        result << HistoryCopy::fromRow(row);
    std::stable_sort(result.begin(), result.end(), newerFirst);
    return result;
}

std::optional<HistoryCopy> RestoreCatalogue::find(const QString& idBackup, int copyNumber) const
{
    // Copy numbers are text in the catalogue ("007" and "7" are the same copy); the newest row wins
    // where a task's counter was set back and a number came twice.
    std::optional<HistoryCopy> found;
    for (const HistoryCopy& copy : copies()) {
        if (copy.idBackup == idBackup && copy.number() == copyNumber) {
            found = copy;
            break;
        }
    }
    return found;
}

std::optional<HistoryCopy> RestoreCatalogue::findByArchive(const QString& archivePath) const
{
    const QString wanted = canonicalFile(archivePath);
    const QFileInfo info(archivePath);
    const QString folderName = info.absoluteDir().dirName();
    QList<HistoryCopy> byName;
    for (const HistoryCopy& copy : copies()) {
        const QString path = copy.archivePath();
        if (!path.isEmpty() && canonicalFile(path) == wanted)
            return copy;
        if (copy.filename == info.fileName() && copy.nroBackup == folderName)
            byName << copy;
    }
    if (byName.size() == 1)
        return byName.first();
    return std::nullopt;
}

namespace {

QString missingArchive(const HistoryCopy& copy)
{
    if (copy.onFtpSite())
        return copy.label() + QStringLiteral(": está en un servidor FTP; descárguela primero");
    const QString path = copy.archivePath();
    if (path.isEmpty())
        return copy.label() + QStringLiteral(": el historial no nombra una carpeta válida");
    if (!QFileInfo(path).isFile())
        return copy.label() + QStringLiteral(": no se encuentra ") + path;
    return {};
}

} // namespace

RestoreCatalogue::Chain RestoreCatalogue::chainTo(const HistoryCopy& copy) const
{
    Chain chain;
    const auto link = [&chain](const HistoryCopy& row) {
        chain.copies << row;
        const QString missing = missingArchive(row);
        if (!missing.isEmpty())
            chain.missing << missing;
    };
    if (!copy.isIncremental()) {
        link(copy);
        return chain;
    }
    QList<HistoryCopy> ofTask;
    for (const HistoryCopy& row : copies()) {
        if (row.idBackup == copy.idBackup && row.number() <= copy.number())
            ofTask << row;
    }
    // Newest first: the first full copy met below the chosen one opens its cycle.
    const auto full = std::find_if(ofTask.cbegin(), ofTask.cend(), [&copy](const HistoryCopy& row) {
        return !row.isIncremental() && row.number() < copy.number();
    });
    if (full == ofTask.cend()) {
        chain.missing << copy.nombre + QStringLiteral(": la copia completa del ciclo de la copia ") +
                             copy.nroBackup + QStringLiteral(" no está en el historial");
        return chain;
    }
    for (int number = full->number(); number <= copy.number(); ++number) {
        const auto row = std::find_if(ofTask.cbegin(), ofTask.cend(),
                                      [number](const HistoryCopy& r) { return r.number() == number; });
        if (row == ofTask.cend()) {
            chain.missing << copy.nombre + QStringLiteral(", copia ") + QString::number(number) +
                                 QStringLiteral(": no está en el historial");
            continue;
        }
        link(*row);
    }
    return chain;
}

std::optional<QString> RestoreCatalogue::taskKey(const QString& idBackup, const CredentialKeys& keys) const
{
    const std::optional<Task> task = TaskStore::read(m_catalogue, idBackup);
    if (!task || task->llave.isEmpty())
        return std::nullopt;
    return unscrambleCredential(task->llave, CredentialKey::Archivo, keys.text(CredentialKey::Archivo));
}

QStringList RestoreCatalogue::keysOfTasksWithFilename(const QString& fileName,
                                                      const CredentialKeys& keys) const
{
    QStringList found;
    for (const QVariantMap& row : m_catalogue.rows(
             QStringLiteral("SELECT Id_backup FROM backups WHERE Filename = ? ORDER BY Id_backup"),
             {fileName})) {
        const std::optional<QString> key = taskKey(row.value(QStringLiteral("Id_backup")).toString(), keys);
        if (key && !key->isEmpty() && !found.contains(*key))
            found << *key;
    }
    return found;
}

} // namespace corvellan
