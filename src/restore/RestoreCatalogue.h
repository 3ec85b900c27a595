#pragma once

#include "restore/HistoryCopy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvellan {

class CredentialKeys;
class SqliteDatabase;

/// What the restore programs read from the catalogue: the copies of the history, the chain of copies a
/// point in time needs, and the keys of the tasks. It only reads.
class RestoreCatalogue
{
public:
    explicit RestoreCatalogue(SqliteDatabase& catalogue) : m_catalogue(catalogue) {}

    /// Every history row, newest first (by start time, then by Id_historial).
    QList<HistoryCopy> copies(QString* error = nullptr) const;
    std::optional<HistoryCopy> find(const QString& idBackup, int copyNumber) const;
    /// The history row of the archive at `archivePath`: the folder copy whose archive is that file, else
    /// (an archive downloaded from an FTP site or moved) the only copy whose Filename and copy number
    /// match the file's name and its folder's name, else nothing.
    std::optional<HistoryCopy> findByArchive(const QString& archivePath) const;

    /// The copies that make the state as of `copy`: for an incremental copy the cycle's full copy (the
    /// nearest "Full" row of the task below it) and every copy after it up to `copy`, oldest first; for a
    /// full copy just itself. Every link must be a folder copy whose archive is on disk.
    struct Chain
    {
        QList<HistoryCopy> copies;
        /// Each link that is missing, named ("<Nombre>, copia 4: no está en el historial"), in order.
        /// Non-empty means the chain cannot be restored.
        QStringList missing;
    };
    Chain chainTo(const HistoryCopy& copy) const;

    /// The task's archive key (its Llave unscrambled as the run unscrambles it); nothing when the task is
    /// gone, has no key or its key cannot be unscrambled on this installation.
    std::optional<QString> taskKey(const QString& idBackup, const CredentialKeys& keys) const;
    /// The keys of every task whose Filename is `fileName`, for an archive the history cannot place.
    QStringList keysOfTasksWithFilename(const QString& fileName, const CredentialKeys& keys) const;

private:
    SqliteDatabase& m_catalogue;
};

} // namespace corvellan
