#include "engine/TemporaryArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

int EliminarArchivoYVolumenes(const QString& archivePath)
{
    const QFileInfo archive(archivePath);
    const QString suffix = archive.suffix();
    if (suffix.isEmpty())
        return QFile::remove(archivePath) ? 1 : 0;
    const QRegularExpression volume(
        QLatin1Char('^') + QRegularExpression::escape(archive.completeBaseName()) + QStringLiteral("\\.[") +
        suffix.at(0).toLower() + suffix.at(0).toUpper() + QStringLiteral("]\\d{2,}$"));
    QDir dir = archive.dir();
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    const QStringList names = dir.entryList();
    for (const QString& name : names) {
        if ((name == archive.fileName() || volume.match(name).hasMatch()) &&
            QFile::remove(dir.filePath(name)))
            ++deleted;
    }
    return deleted;
}

} // namespace corvellan
