#include "scheduler/AlarmEntry.h"

namespace corvellan {

QDateTime addIntervals(const QDateTime& time, int mode, qint64 count)
{
    if (!time.isValid())
        return {};
    switch (static_cast<IntervalMode>(mode)) {
    case IntervalMode::Seconds:
        return time.addSecs(count);
    case IntervalMode::Minutes:
        return time.addSecs(count * 60);
    case IntervalMode::Hours:
        return time.addSecs(count * 3600);
    case IntervalMode::Days:
        return time.addDays(count);
    case IntervalMode::Weeks:
        return time.addDays(count * 7);
    case IntervalMode::Months:
        return time.addMonths(static_cast<int>(count));
    case IntervalMode::Years:
        return time.addYears(static_cast<int>(count));
    case IntervalMode::None:
        break;
    }
    return {};
}

} // namespace corvellan
