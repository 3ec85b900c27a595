#pragma once

#include <QString>

namespace corvellan {

struct Task;

/// The last line a run leaves in its progress window: that the copy is done, or why not.
struct RunResultLine
{
    /// For the run's status code; `cancelled` wins over the status, `hasContent` tells a copy made from
    /// a run that found nothing to copy.
    static RunResultLine of(int status, bool cancelled, bool hasContent, const Task& task);

    QString text;
    bool succeeded = false;
};

} // namespace corvellan
