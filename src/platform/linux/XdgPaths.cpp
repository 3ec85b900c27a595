#include "platform/linux/XdgPaths.h"

#include <QDir>

namespace corvellan {

QString xdgConfigHome()
{
    // The base directory rules say a relative value is invalid and must be ignored.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QLatin1String("/.config");
}

} // namespace corvellan
