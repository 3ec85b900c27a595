#include "process/ProcessState.h"

namespace corvellan {

QString ProcessState::traceTag() const
{
    if (runMode == RunMode::ApplServicio)
        return QStringLiteral("Serv");
    if (runMode == RunMode::ApplNormal)
        return commandLineRun ? QStringLiteral("Acmd") : QStringLiteral("Appl");
    return {};
}

bool ProcessState::namesTaskRun(const QString& firstArgument)
{
    QString argument = firstArgument;
    const qsizetype slash = argument.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        argument.remove(slash, 1);
    return !argument.isEmpty() && argument != QLatin1String(" ") && argument != QLatin1String("0") &&
           argument != QLatin1String("Restart");
}

} // namespace corvellan
