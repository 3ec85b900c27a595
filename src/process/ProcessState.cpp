#include "process/ProcessState.h"

namespace corvellan {

QString ProcessState::traceTag() const
{
    if (runMode == RunMode::ApplServicio)
        return QStringLiteral("Serv");
    if (runMode == RunMode::ApplNormal)
        return firstArgument.size() == 8 ? QStringLiteral("Acmd") : QStringLiteral("Appl");
    return {};
}

} // namespace corvellan
