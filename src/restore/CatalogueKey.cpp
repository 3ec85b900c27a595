#include "restore/CatalogueKey.h"

#include "restore/RestoreCatalogue.h"
#include "restore/RestoreSet.h"

#include <QFileInfo>

namespace corvellan {

std::optional<QString> catalogueKeyFor(const RestoreSet& set, const RestoreCatalogue& catalogue,
                                       const std::optional<HistoryCopy>& copy, const CredentialKeys& keys)
{
    if (!set.encrypted())
        return QString();
    QStringList candidates;
    if (copy) {
        if (const std::optional<QString> key = catalogue.taskKey(copy->idBackup, keys))
            candidates << *key;
    }
    if (candidates.isEmpty() && !set.archivePaths().isEmpty())
        candidates = catalogue.keysOfTasksWithFilename(QFileInfo(set.archivePaths().last()).fileName(), keys);
    for (const QString& key : candidates) {
        if (set.checkKey(key.toStdString(), nullptr))
            return key;
    }
    return std::nullopt;
}

} // namespace corvellan
