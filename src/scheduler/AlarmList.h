#pragma once

#include "scheduler/AlarmEntry.h"

#include <QList>

#include <optional>

namespace corvellan {

/// The alarm component: a list of entries that fall due at their times and repeat by their intervals.
/// It keeps no thread of its own; its owner asks it every half second whether an entry is due, on the
/// thread that runs the tasks, so a due entry can always wait until a run in progress has ended.
class AlarmList
{
public:
    /// Replaces the whole list; the list is inactive afterwards.
    void setEntries(QList<AlarmEntry> entries);
    void clear();
    const QList<AlarmEntry>& entries() const { return m_entries; }
    QList<AlarmEntry>& entries() { return m_entries; }

    bool isActive() const { return m_active; }
    /// Gives every entry its next time: the alarm time, or for an entry without a rule one interval
    /// after its last firing. Occurrences before `now` are skipped: a run missed while the computer was
    /// off is never made up afterwards. An entry at the zero date-time has no next run and never fires.
    void activate(const QDateTime& now);
    void deactivate() { m_active = false; }

    /// The position of the entry due at `now` (the earliest one earlier than `now`, the first in list
    /// order on equal times), after counting its firing and scheduling its following time; nothing when
    /// no entry is due, or when the list is inactive unless `evenIfInactive` (a list switched off for a
    /// run by hand keeps its times, and what fell due meanwhile must not be lost).
    std::optional<qsizetype> takeDue(const QDateTime& now, bool evenIfInactive = false);

private:
    /// Where an entry's occurrences are counted from: each occurrence is `base` plus a whole number of
    /// intervals, computed afresh so that month ends and daylight-saving changes never shift later ones.
    struct Course
    {
        QDateTime base;
        qint64 step = 0;
    };

    static bool repeats(const AlarmEntry& entry);
    static QDateTime occurrence(const AlarmEntry& entry, const Course& course, qint64 step);
    static qint64 firstStepNotBefore(const AlarmEntry& entry, const Course& course, const QDateTime& now);
    /// The first time of the entry's rule strictly after `after`; invalid when the rule names none.
    static QDateTime nextByRule(const AlarmEntry& entry, const QDateTime& after);
    static bool isZeroDateTime(const QDateTime& time);

    QList<AlarmEntry> m_entries;
    QList<Course> m_courses;
    bool m_active = false;
};

} // namespace corvellan
