#include "copies/RunLogFiles.h"

#include "copies/CopyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvellan {

RunLogFiles::RunLogFiles(QString workingFolder, QString logFolder)
    : m_workingFolder(std::move(workingFolder)), m_logFolder(logFolderPath(m_workingFolder, logFolder))
{
}

QString RunLogFiles::logFolderPath(const QString& workingFolder, const QString& logFolderSetting)
{
    if (logFolderSetting.trimmed().isEmpty())
        return CopyFolder::join(workingFolder, QStringLiteral("Log"));
    // A setting written on Windows (".\\Log") keeps its meaning here.
    QString folder = logFolderSetting;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(workingFolder).filePath(folder));
}

bool RunLogFiles::eliminarLogDeCopia(const QString& idBackup, const QString& nroBackup) const
{
    return eliminarSiExiste(m_logFolder, idBackup + QLatin1Char('-') + nroBackup + QStringLiteral(".log"));
}

void RunLogFiles::eliminarArchivosDeTarea(const QString& idBackup) const
{
    eliminarSiExiste(m_workingFolder, idBackup + QStringLiteral(".txt"));
    eliminarSiExiste(m_logFolder, idBackup + QStringLiteral(".log"));
}

bool RunLogFiles::eliminarSiExiste(const QString& folder, const QString& name) const
{
    // The name carries Nro_backup from the history: it must not lead out of the folder.
    if (folder.isEmpty() || !CopyFolder::reasonNotPlainName(QString(), name).isEmpty())
        return false;
    const QString path = CopyFolder::join(folder, name);
    if (!QFileInfo(path).isFile())
        return false;
    return QFile::remove(path);
}

} // namespace corvellan
