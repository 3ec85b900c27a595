#include "scheduler/AlarmList.h"

namespace corvellan {

void AlarmList::setEntries(QList<AlarmEntry> entries)
{
    m_active = false;
    m_entries = std::move(entries);
    m_courses = QList<Course>(m_entries.size());
}

void AlarmList::clear()
{
    setEntries({});
}

bool AlarmList::repeats(const AlarmEntry& entry)
{
    return entry.mode == 1 && entry.interval > 0 &&
           entry.intervalMode >= static_cast<int>(IntervalMode::Seconds) &&
           entry.intervalMode <= static_cast<int>(IntervalMode::Years);
}

QDateTime AlarmList::occurrence(const AlarmEntry& entry, const Course& course, qint64 step)
{
    if (step == 0)
        return course.base;
    return addIntervals(course.base, entry.intervalMode, step * entry.interval);
}

qint64 AlarmList::firstStepNotBefore(const AlarmEntry& entry, const Course& course, const QDateTime& now)
{
    // Occurrences grow with the step, so a doubling search and a bisection find the first one that is
    // not before `now` in a few dozen steps, even for an hourly entry dated decades back.
    qint64 low = course.step;
    if (occurrence(entry, course, low) >= now)
        return low;
    qint64 high = low + 1;
    while (occurrence(entry, course, high) < now) {
        low = high;
        high = low * 2 + 1;
    }
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        if (occurrence(entry, course, middle) < now)
            low = middle;
        else
            high = middle;
    }
    return high;
}

bool AlarmList::isZeroDateTime(const QDateTime& time)
{
    return time.isValid() && time.date() == ScheduleRule::zeroDateTime().date();
}

QDateTime AlarmList::nextByRule(const AlarmEntry& entry, const QDateTime& after)
{
    const std::optional<QDateTime> next = proximaEjecucion(*entry.rule, after);
    if (!next || isZeroDateTime(*next))
        return {};
    return *next;
}

void AlarmList::activate(const QDateTime& now)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        AlarmEntry& entry = m_entries[i];
        Course& course = m_courses[i];
        if (isZeroDateTime(entry.alarmTime)) {
            // The rule names no run; stepping the zero date forward would invent one.
            entry.pending = {};
            continue;
        }
        if (entry.rule) {
            entry.pending = entry.alarmTime.isValid() && entry.alarmTime >= now ? entry.alarmTime
                                                                                : nextByRule(entry, now);
            continue;
        }
        if (entry.executedLast.isValid() && repeats(entry))
            course = {entry.executedLast, 1};
        else
            course = {entry.alarmTime, 0};
        if (!course.base.isValid()) {
            entry.pending = {};
            continue;
        }
        if (repeats(entry)) {
            course.step = firstStepNotBefore(entry, course, now);
            entry.pending = occurrence(entry, course, course.step);
        } else {
            // A single alarm whose time has passed is missed, like any other past occurrence.
            entry.pending = course.base >= now ? course.base : QDateTime();
        }
    }
    m_active = true;
}

std::optional<qsizetype> AlarmList::takeDue(const QDateTime& now, bool evenIfInactive)
{
    if (!m_active && !evenIfInactive)
        return std::nullopt;
    std::optional<qsizetype> due;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QDateTime& pending = m_entries.at(i).pending;
        if (pending.isValid() && pending < now && (!due || pending < m_entries.at(*due).pending))
            due = i;
    }
    if (!due)
        return std::nullopt;

    AlarmEntry& entry = m_entries[*due];
    Course& course = m_courses[*due];
    ++entry.executed;
    entry.executedLast = entry.pending;
    const bool exhausted = entry.repeatTimes >= 0 && entry.executed >= entry.repeatTimes;
    if (entry.rule && !exhausted) {
        entry.pending = nextByRule(entry, entry.executedLast);
    } else if (repeats(entry) && !exhausted) {
        ++course.step;
        entry.pending = occurrence(entry, course, course.step);
    } else {
        entry.pending = {};
    }
    return due;
}

} // namespace corvellan
