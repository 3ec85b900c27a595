#include "process/ErrorReport.h"
#include "platform/FileReplacement.h"

#include <QDir>

namespace corvellan {

QStringList ErrorReport::lines() const
{
    return {
        QStringLiteral("Class: ") + errorClass,
        QStringLiteral("Fecha = ") + time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")),
        QStringLiteral("ExeName = ") + programPath,
        QStringLiteral("Módulo = ") + module,
        QStringLiteral("Versión = ") + version,
        QStringLiteral("Unit = ") + unit,
        QStringLiteral("Message = ") + message,
        QStringLiteral("Workstation = ") + workstation.left(15),
    };
}

QString ErrorReport::fileName() const
{
    return QStringLiteral("Err") + time.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
}

bool ErrorReport::save(const QString& workingDirectory, QString* savedPath, QString* error) const
{
    const QString path = QDir(workingDirectory).filePath(fileName());
    if (!replaceFile(path, (lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error))
        return false;
    if (savedPath)
        *savedPath = path;
    return true;
}

} // namespace corvellan
