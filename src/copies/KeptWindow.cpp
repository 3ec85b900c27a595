#include "copies/KeptWindow.h"

#include "catalogue/Task.h"

namespace corvellan {

qint64 keptWindow(const Task& task)
{
    const qint64 nroFull = task.nroFull.trimmed().toLongLong();
    if (!task.incremental)
        return nroFull;
    return nroFull * (task.cicloFull.trimmed().toLongLong() + 1);
}

} // namespace corvellan
