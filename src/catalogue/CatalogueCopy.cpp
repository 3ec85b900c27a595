#include "catalogue/CatalogueCopy.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/SqliteDatabase.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace corvellan::CatalogueCopy {

bool CopiarCatalogo(SqliteDatabase& db, const QString& workingDirectory, bool otherProgramRunning,
                    const std::function<void(const QString&)>& detailTrace)
{
    if (otherProgramRunning)
        return false;
    const std::optional<QVariant> tasks = db.scalar(QStringLiteral("SELECT COUNT(*) FROM backups"));
    if (!tasks || tasks->toLongLong() == 0)
        return false;

    const QDir dir(workingDirectory);
    const QString copyPath = dir.filePath(CatalogueSchema::CatalogueCopyFileName);
    const QString partialPath = copyPath + QStringLiteral(".part");
    QFile::remove(partialPath);
    if (!QFile::copy(dir.filePath(CatalogueSchema::CatalogueFileName), partialPath))
        return false;
    std::error_code renameError;
    std::filesystem::rename(partialPath.toStdString(), copyPath.toStdString(), renameError);
    if (renameError) {
        QFile::remove(partialPath);
        return false;
    }
    if (detailTrace)
        detailTrace(QStringLiteral("Backup SQLite3 OK!."));
    return true;
}

} // namespace corvellan::CatalogueCopy
