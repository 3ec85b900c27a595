#include "platform/ExecutableNames.h"

namespace corvellan {

namespace {
QString withoutExe(const QString& name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}
} // namespace

QString nativeExecutableName(const QString& windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    return withoutExe(windowsName);
#endif
}

bool sameExecutableName(const QString& a, const QString& b)
{
    return withoutExe(a).compare(withoutExe(b), Qt::CaseInsensitive) == 0;
}

} // namespace corvellan
