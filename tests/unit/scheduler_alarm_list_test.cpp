#include "scheduler/AlarmList.h"
#include "support/ScopedTimeZone.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

using namespace corvellan;
using corvellan::test::ScopedTimeZone;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

AlarmEntry repeating(IntervalMode mode, const QDateTime& alarmTime, const QDateTime& executedLast = {})
{
    AlarmEntry entry;
    entry.caption = QStringLiteral("Tarea");
    entry.alarmTime = alarmTime;
    entry.intervalMode = static_cast<int>(mode);
    entry.interval = 1;
    entry.mode = 1;
    entry.executedLast = executedLast;
    return entry;
}

/// The times at which the list hands out entries while a clock walks from `from` to `to` in steps.
QList<QDateTime> firings(AlarmList& list, const QDateTime& from, const QDateTime& to, qint64 stepSeconds)
{
    QList<QDateTime> fired;
    list.activate(from);
    for (QDateTime now = from; now <= to; now = now.addSecs(stepSeconds)) {
        while (const std::optional<qsizetype> due = list.takeDue(now))
            fired << list.entries().at(*due).executedLast;
    }
    return fired;
}

} // namespace

TEST(AlarmListTest, MissedOccurrencesAreSkippedNotFiredLate)
{
    AlarmList list;
    // Due at 08:00 three days ago; the computer comes back at 10:00.
    list.setEntries({repeating(IntervalMode::Days, at(2026, 12, 11, 8))});
    const QList<QDateTime> fired = firings(list, at(2026, 12, 14, 10), at(2026, 12, 16, 7), 60);
    EXPECT_EQ(fired, (QList<QDateTime>{at(2026, 12, 15, 8)}));
    EXPECT_EQ(list.entries().at(0).executed, 1);
    EXPECT_EQ(list.entries().at(0).pending, at(2026, 12, 16, 8));
}

TEST(AlarmListTest, NextTimeCountsFromTheLastFiringWhenThereIsOne)
{
    AlarmList list;
    list.setEntries({repeating(IntervalMode::Weeks, at(2030, 1, 1, 0), at(2026, 12, 9, 18))});
    list.activate(at(2026, 12, 14, 10));
    EXPECT_EQ(list.entries().at(0).pending, at(2026, 12, 16, 18));
}

TEST(AlarmListTest, AnEntryDatedDecadesBackFindsItsNextHourAtOnce)
{
    AlarmList list;
    list.setEntries({repeating(IntervalMode::Hours, at(1950, 1, 1, 0, 15))});
    list.activate(at(2026, 12, 14, 10, 20));
    EXPECT_EQ(list.entries().at(0).pending, at(2026, 12, 14, 11, 15));
}

TEST(AlarmListTest, MonthlyOccurrencesKeepTheirDayAfterShortMonths)
{
    AlarmList list;
    list.setEntries({repeating(IntervalMode::Months, at(2027, 1, 31, 9))});
    const QList<QDateTime> fired = firings(list, at(2027, 1, 30, 0), at(2027, 5, 1, 0), 3600);
    EXPECT_EQ(fired, (QList<QDateTime>{at(2027, 1, 31, 9), at(2027, 2, 28, 9), at(2027, 3, 31, 9),
                                       at(2027, 4, 30, 9)}));
}

TEST(AlarmListTest, EarliestEntryFirstAndListOrderOnEqualTimes)
{
    AlarmList list;
    AlarmEntry first = repeating(IntervalMode::Days, at(2026, 12, 14, 12));
    AlarmEntry second = repeating(IntervalMode::Hours, at(2026, 12, 14, 11));
    AlarmEntry third = repeating(IntervalMode::Days, at(2026, 12, 14, 12));
    first.caption = "a";
    second.caption = "b";
    third.caption = "c";
    list.setEntries({first, second, third});
    list.activate(at(2026, 12, 14, 10));
    QStringList order;
    while (const std::optional<qsizetype> due = list.takeDue(at(2026, 12, 14, 12, 0, 1)))
        order << list.entries().at(*due).caption;
    // After its 11:00 firing "b" is due at 12:00 too, and then comes after "a" by list order.
    EXPECT_EQ(order, (QStringList{"b", "a", "b", "c"}));
}

TEST(AlarmListTest, EntriesThatCannotRepeatOnlyFireAtAFutureTime)
{
    AlarmEntry single = repeating(IntervalMode::Days, at(2026, 12, 14, 11));
    single.mode = 0;
    AlarmEntry pastSingle = single;
    pastSingle.alarmTime = at(2026, 12, 14, 9);
    AlarmEntry withoutUnit = repeating(IntervalMode::None, at(2026, 12, 14, 9));
    AlarmEntry withoutTime = repeating(IntervalMode::Days, QDateTime());
    AlarmList list;
    list.setEntries({single, pastSingle, withoutUnit, withoutTime});
    const QList<QDateTime> fired = firings(list, at(2026, 12, 14, 10), at(2026, 12, 20, 0), 600);
    EXPECT_EQ(fired, (QList<QDateTime>{at(2026, 12, 14, 11)}));
}

TEST(AlarmListTest, InactiveListHandsOutNothing)
{
    AlarmList list;
    list.setEntries({repeating(IntervalMode::Hours, at(2026, 12, 14, 10, 30))});
    list.activate(at(2026, 12, 14, 10));
    list.deactivate();
    EXPECT_FALSE(list.takeDue(at(2026, 12, 14, 11)));
    list.activate(at(2026, 12, 14, 12));
    EXPECT_FALSE(list.takeDue(at(2026, 12, 14, 12)));
    EXPECT_TRUE(list.takeDue(at(2026, 12, 14, 12, 30, 1)));
}

TEST(AlarmListTest, DailyEntryFiresOnceOnEachDayAcrossDaylightSavingChanges)
{
    ScopedTimeZone madrid("Europe/Madrid");
    struct Case
    {
        const char* name;
        QDate change;
    };
    // Spring forward at 02:00 (02:30 does not exist), fall back at 03:00 (02:30 happens twice).
    for (const Case& c : {Case{"spring", QDate(2026, 3, 29)}, Case{"autumn", QDate(2026, 10, 25)}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(QDateTime(c.change.addDays(-1), QTime(12, 0)).offsetFromUtc(),
                  QDateTime(c.change.addDays(1), QTime(12, 0)).offsetFromUtc())
            << "local time must follow a zone with daylight saving here";
        AlarmList list;
        list.setEntries({repeating(IntervalMode::Days, QDateTime(c.change.addDays(-2), QTime(2, 30)))});
        const QList<QDateTime> fired = firings(list, QDateTime(c.change.addDays(-2), QTime(0, 0)),
                                               QDateTime(c.change.addDays(2), QTime(0, 0)), 300);
        QList<QDate> days;
        for (const QDateTime& time : fired)
            days << time.date();
        EXPECT_EQ(days,
                  (QList<QDate>{c.change.addDays(-2), c.change.addDays(-1), c.change, c.change.addDays(1)}));
        EXPECT_EQ(fired.value(3).time(), QTime(2, 30)) << "the day after the change is back at 02:30";
    }
}
