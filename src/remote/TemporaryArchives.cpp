#include "remote/TemporaryArchives.h"

#include <QDir>
#include <QFile>

namespace corvellan {

int EliminarZipTemporales(const QString& folder)
{
    // Case is ignored so that copia.ZIP and copia.Z01 of older runs go too.
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setNameFilters({QStringLiteral("*.z*")});
    int deleted = 0;
    const QStringList names = dir.entryList();
    for (const QString& name : names) {
        if (QFile::remove(dir.filePath(name)))
            ++deleted;
    }
    return deleted;
}

} // namespace corvellan
