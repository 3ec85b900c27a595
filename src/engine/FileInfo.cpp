#include "engine/FileInfo.h"

#include "catalogue/CatalogueDateTime.h"
#include "engine/NativePath.h"
#include "process/LogTexts.h"
#include "process/RunContext.h"

#include <cstdio>
#include <sys/stat.h>

namespace corvellan {

namespace {

bool statPath(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(encodePath(path).constData(), &info) == 0;
}

} // namespace

QDateTime fechaCero()
{
    return CatalogueDateTime::fromDayNumber(0);
}

QDateTime FechaModificacion(const QString& path)
{
    struct stat info = {};
    if (!statPath(path, info))
        return fechaCero();
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(info.st_mtim));
}

QString TamanoArchivoTexto(const QString& path, RunContext& run)
{
    struct stat info = {};
    if (!statPath(path, info)) {
        run.reportError(QStringLiteral("Error al obtener el tamaño:") + path,
                        logText(QT_TRANSLATE_NOOP("LogTexts", "Error al obtener el tamaño:")) + path);
        return QStringLiteral("0");
    }
    return QString::number(qint64(info.st_size));
}

QString textoFechaModificacion(qint64 msecsSinceEpoch)
{
    // Round towards the past, so times before 1970 show the second they fall in.
    const time_t seconds =
        time_t(msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : (msecsSinceEpoch - 999) / 1000);
    struct tm parts = {};
    if (!localtime_r(&seconds, &parts))
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)
            .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", parts.tm_mday, parts.tm_mon + 1,
                      parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return QString::fromLatin1(text, length);
}

} // namespace corvellan
