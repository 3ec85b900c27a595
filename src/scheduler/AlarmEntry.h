#pragma once

#include "scheduler/ScheduleRule.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvellan {

/// Units of an alarm's repetition, as the alarm file stores them.
enum class IntervalMode : int
{
    None = 0,
    Seconds = 1,
    Minutes = 2,
    Hours = 3,
    Days = 4,
    Weeks = 5,
    Months = 6,
    Years = 7,
};

/// One scheduled task in the alarm list.
struct AlarmEntry
{
    /// The task's Nombre.
    QString caption;
    /// The task's Id_backup; 0 until the reload has matched the caption to a task.
    qint64 ident = 0;
    /// The first time the entry falls due; invalid when the file gave none.
    QDateTime alarmTime;
    int intervalMode = 0;
    qint64 interval = 1;
    /// -1 repeats without limit.
    qint64 repeatTimes = -1;
    /// Firings since the list was loaded.
    qint64 executed = 0;
    /// 1 for a repeating entry.
    int mode = 0;
    /// The last firing; invalid when the entry has none.
    QDateTime executedLast;
    /// When the entry falls due next; set by the alarm list's activation.
    QDateTime pending;
    /// The task's own schedule, when the reload found it. An entry with a rule falls due at the times
    /// the rule gives (the times ProximaTarea shows); whole intervals cannot follow a rule such as "the
    /// 31st of each month", which skips months.
    std::optional<ScheduleRule> rule;
};

/// `time` moved by `count` intervals of `mode`. Hours and smaller units are elapsed time; days, weeks,
/// months and years are calendar steps that keep the time of day across daylight-saving changes.
/// An invalid time or a mode without a unit gives an invalid date-time.
QDateTime addIntervals(const QDateTime& time, int mode, qint64 count);

} // namespace corvellan
