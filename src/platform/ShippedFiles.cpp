#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace corvellan {

QString shippedFilesFolder(const QString& programDirectory)
{
    const QString installedPrograms = QFileInfo(QStringLiteral(CORVELLAN_INSTALL_BINDIR)).canonicalFilePath();
    if (!installedPrograms.isEmpty() && QFileInfo(programDirectory).canonicalFilePath() == installedPrograms)
        return QStringLiteral(CORVELLAN_INSTALL_DATADIR);
    return programDirectory;
}

} // namespace corvellan
