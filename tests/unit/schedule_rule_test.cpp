/*
 * Feeds schedule rules and a given current time to proximaEjecucion and checks the three outcomes
 * it can have: a run strictly ahead of that time, the zero date-time for a rule that names no run,
 * and an empty result with a message for a rule that cannot be read. The times are local, so a
 * time zone has to be in force before any of them is built. The fixture fixes one zone for the
 * plain calendar cases, while the daylight saving tests set their own and step through days on
 * which the clock jumps.
 */
#include "scheduler/ScheduleRule.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace corvellan;
using corvellan::test::ScopedTimeZone;

namespace {

// Builds a local time, so the instant it stands for depends on the zone in force at the call. The
// tables below are therefore built inside the test bodies, after the fixture has set its zone.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

class ScheduleRuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Guards against a Qt that reads the zone once: every expectation below would then be in the
        // machine's zone instead.
        ASSERT_EQ(at(2024, 7, 1, 12, 0).offsetFromUtc(), 7200) << "TZ is not followed by QDateTime";
        // The winter offset is checked as well as the summer one, because a machine at a fixed
        // UTC+2 would pass the July check alone.
        ASSERT_EQ(at(2024, 1, 1, 12, 0).offsetFromUtc(), 3600);
    }
    // As a member it is constructed before SetUp runs and lives until the test has ended, so it
    // covers both the checks above and the test body.
    ScopedTimeZone zone{"Europe/Madrid"};
};

struct RuleCase
{
    const char* what;
    ScheduleRule rule;
    QDateTime now;
    QDateTime expected;
};

// 2024-03-15 is a Friday.
TEST_F(ScheduleRuleTest, NextRunFollowsTheKindAndTheDayRule)
{
    // On the twelve-hour clock 12 a.m. is hour 0, so this rule means 00:00 and not noon.
    const ScheduleRule midnight{"Diaria", QStringLiteral("Todos los días"), "12", "00", "a.m."};
    const ScheduleRule weekdays{"Diaria", QStringLiteral("Solo días de semana"), "08", "30", "a.m."};
    const ScheduleRule weekends{"Diaria", QStringLiteral("Solo fines de semana"), "08", "30", "a.m."};
    const ScheduleRule wednesday{"Semanal", QStringLiteral("Miércoles"), "06", "00", "p.m."};
    // The day of the month is the number in front of the ordinal sign. A month without that day is
    // passed over, not shortened: from 1 February, day 31 gives 31 March and not 29 February.
    const ScheduleRule monthly31{"Mensual", QStringLiteral("31º"), "08", "30", "a.m."};
    const ScheduleRule monthly15{"Mensual", QStringLiteral("15º"), "10", "00", "a.m."};
    // Most cases sit just before, at or just after the scheduled time, since a run at the current
    // instant does not count. On Friday 15 March at 09:00 the 08:30 weekday run has passed and the
    // weekend is skipped, which gives Monday the 18th. The hourly rules leave day, hour and half
    // of day empty because only the minute is read for them.
    const QList<RuleCase> cases = {
        {"midnight from 23:59", midnight, at(2024, 3, 15, 23, 59), at(2024, 3, 16, 0, 0)},
        {"midnight is not strictly ahead at 00:00:00", midnight, at(2024, 3, 15, 0, 0),
         at(2024, 3, 16, 0, 0)},
        {"12 p.m. is noon",
         {"Diaria", QStringLiteral("Todos los días"), "12", "00", "p.m."},
         at(2024, 3, 15, 11, 59, 59, 999),
         at(2024, 3, 15, 12, 0)},
        {"01 p.m. is 13:00",
         {"Diaria", QStringLiteral("Todos los días"), "01", "00", "p.m."},
         at(2024, 3, 15, 10, 0),
         at(2024, 3, 15, 13, 0)},
        {"no half of day keeps a 24-hour hour",
         {"Diaria", QStringLiteral("Todos los días"), "19", "05", ""},
         at(2024, 3, 15, 10, 0),
         at(2024, 3, 15, 19, 5)},
        {"weekdays, Friday after the time", weekdays, at(2024, 3, 15, 9, 0), at(2024, 3, 18, 8, 30)},
        {"weekdays, Saturday before the time", weekdays, at(2024, 3, 16, 7, 0), at(2024, 3, 18, 8, 30)},
        {"weekdays, Friday before the time", weekdays, at(2024, 3, 15, 8, 0), at(2024, 3, 15, 8, 30)},
        {"weekends, Sunday after the time", weekends, at(2024, 3, 17, 9, 0), at(2024, 3, 23, 8, 30)},
        {"weekends, Friday", weekends, at(2024, 3, 15, 7, 0), at(2024, 3, 16, 8, 30)},
        {"Wednesday at 17:59", wednesday, at(2024, 3, 13, 17, 59), at(2024, 3, 13, 18, 0)},
        {"Wednesday at 18:00", wednesday, at(2024, 3, 13, 18, 0), at(2024, 3, 20, 18, 0)},
        {"Saturday from Friday",
         {"Semanal", QStringLiteral("Sábado"), "09", "15", "a.m."},
         at(2024, 3, 15, 10, 0),
         at(2024, 3, 16, 9, 15)},
        {"day 31 from 1 February", monthly31, at(2024, 2, 1, 10, 0), at(2024, 3, 31, 8, 30)},
        {"day 31 passed on the 31st skips April", monthly31, at(2024, 3, 31, 9, 0), at(2024, 5, 31, 8, 30)},
        {"day 30 skips February",
         {"Mensual", QStringLiteral("30º"), "08", "30", "a.m."},
         at(2024, 1, 31, 9, 0),
         at(2024, 3, 30, 8, 30)},
        {"day 29 in a common year",
         {"Mensual", QStringLiteral("29º"), "08", "30", "a.m."},
         at(2023, 1, 30, 9, 0),
         at(2023, 3, 29, 8, 30)},
        {"day 29 in a leap year",
         {"Mensual", QStringLiteral("29º"), "08", "30", "a.m."},
         at(2024, 1, 30, 9, 0),
         at(2024, 2, 29, 8, 30)},
        {"monthly, today before the time", monthly15, at(2024, 3, 15, 9, 0), at(2024, 3, 15, 10, 0)},
        {"monthly, today at the time", monthly15, at(2024, 3, 15, 10, 0), at(2024, 4, 15, 10, 0)},
        {"hourly at minute 00 from 10:00:00",
         {"Horaria", "", "", "00", ""},
         at(2024, 3, 15, 10, 0),
         at(2024, 3, 15, 11, 0)},
        {"hourly just passed",
         {"Horaria", "", "", "15", ""},
         at(2024, 3, 15, 10, 15, 30),
         at(2024, 3, 15, 11, 15)},
        {"hourly still ahead",
         {"Horaria", "", "", "15", ""},
         at(2024, 3, 15, 10, 14, 59, 999),
         at(2024, 3, 15, 10, 15)},
        {"hourly across midnight and the year",
         {"Horaria", "", "", "30", ""},
         at(2024, 12, 31, 23, 45, 10),
         at(2025, 1, 1, 0, 30)},
    };
    for (const RuleCase& c : cases) {
        QString error;
        const std::optional<QDateTime> next = proximaEjecucion(c.rule, c.now, &error);
        // This has to stop the test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(next.has_value()) << c.what << ": " << error.toStdString();
        EXPECT_EQ(*next, c.expected) << c.what << ": got " << next->toString(Qt::ISODate).toStdString();
    }
}

// Such a rule is not an error: the call still returns a value. Kinds and day names must match
// exactly, in case and accents, and a readable day number outside the month, such as 0 or 32, also
// lands here.
TEST_F(ScheduleRuleTest, RulesThatNameNoRunGiveTheZeroDateTime)
{
    const QDateTime now = at(2024, 3, 15, 10, 0);
    const QList<ScheduleRule> rules = {
        {"Anual", "", "08", "30", "a.m."},
        {"diaria", QStringLiteral("Todos los días"), "08", "30", "a.m."},
        {"Diaria", QStringLiteral("Todos los dias"), "08", "30", "a.m."},
        {"Semanal", "Miercoles", "08", "30", "a.m."},
        {"Semanal", QStringLiteral("miércoles"), "08", "30", "a.m."},
        {"Mensual", QStringLiteral("32º"), "08", "30", "a.m."},
        {"Mensual", QStringLiteral("0º"), "08", "30", "a.m."},
        // A kind the rules do not know reads none of its fields.
        {"", "", "xx", "yy", ""},
    };
    EXPECT_EQ(ScheduleRule::zeroDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    for (const ScheduleRule& rule : rules) {
        QString error;
        // An empty optional never equals a date-time, so a rule that was reported as an error
        // would fail here too.
        EXPECT_EQ(proximaEjecucion(rule, now, &error), ScheduleRule::zeroDateTime())
            << rule.programacion.toStdString() << " " << rule.cadaDia.toStdString() << " "
            << error.toStdString();
    }
}

TEST_F(ScheduleRuleTest, UnreadableNumbersAndImpossibleTimesAreErrors)
{
    const QDateTime now = at(2024, 3, 15, 10, 0);
    // What separates these from the zero date-time cases is readability: 32º is a number that no
    // month has, while Xº and an empty day are no number at all. Hours and minutes are stricter,
    // since a readable but impossible time such as 24:00, 13 p.m. or minute 75 is also an error. A
    // leading blank makes the hour unreadable.
    const QList<ScheduleRule> rules = {
        {"Diaria", QStringLiteral("Todos los días"), "ab", "30", "a.m."},
        {"Diaria", QStringLiteral("Todos los días"), " 8", "30", "a.m."},
        {"Diaria", QStringLiteral("Todos los días"), "08", "3x", "a.m."},
        {"Diaria", QStringLiteral("Todos los días"), "", "30", "a.m."},
        {"Diaria", QStringLiteral("Todos los días"), "13", "00", "p.m."},
        {"Diaria", QStringLiteral("Todos los días"), "24", "00", ""},
        {"Semanal", "Lunes", "08", "60", "a.m."},
        // The day rule is looked at only once the time of day is known.
        {"Diaria", "Nunca", "x", "00", "a.m."},
        {"Mensual", QStringLiteral("Xº"), "08", "30", "a.m."},
        {"Mensual", "", "08", "30", "a.m."},
        {"Horaria", "", "", "", ""},
        {"Horaria", "", "", "75", ""},
    };
    for (const ScheduleRule& rule : rules) {
        // Declared afresh for each rule, so a message left by an earlier one cannot satisfy the
        // check that it is not empty.
        QString error;
        EXPECT_FALSE(proximaEjecucion(rule, now, &error).has_value())
            << rule.programacion.toStdString() << " " << rule.aLasHora.toStdString() << ":"
            << rule.aLasMin.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

struct TransitionCase
{
    const char* zone;
    ScheduleRule rule;
    QDate day;
    QString expectedTime;
    // Seconds east of UTC. Where an hour is repeated, the wall time alone cannot tell the two
    // showings apart: in Madrid on 27 October 2024 the first 02:30 is at +7200 and the second at
    // +3600.
    int expectedOffset;
};

// A daily task polled every five minutes across a day whose clock jumps: every answer lies ahead, and
// the day gets one run only, where the clock is skipped (moved past the gap) and where it is repeated
// (the first showing), also when the jump happens at midnight.
TEST(ScheduleRuleDaylightSavingTest, ADailyTaskRunsOnceOnADayWhoseClockJumps)
{
    const ScheduleRule twoThirty{"Diaria", QStringLiteral("Todos los días"), "02", "30", "a.m."};
    const ScheduleRule midnight{"Diaria", QStringLiteral("Todos los días"), "12", "00", "a.m."};
    const ScheduleRule halfPastEleven{"Diaria", QStringLiteral("Todos los días"), "11", "30", "p.m."};
    // Madrid skips from 02:00 to 03:00 in March and repeats 02:00 to 03:00 in October. São Paulo
    // jumps at midnight: 4 November 2018 starts at 01:00, and 16 February 2019 shows 23:00 to
    // 24:00 twice.
    const QList<TransitionCase> cases = {
        {"Europe/Madrid", twoThirty, QDate(2024, 3, 31), "03:30", 2 * 3600},
        {"Europe/Madrid", twoThirty, QDate(2024, 10, 27), "02:30", 2 * 3600},
        {"America/Sao_Paulo", midnight, QDate(2018, 11, 4), "01:00", -2 * 3600},
        {"America/Sao_Paulo", halfPastEleven, QDate(2019, 2, 16), "23:30", -2 * 3600},
    };
    for (const TransitionCase& c : cases) {
        // Must come before the date-times below, which are local and would otherwise be laid out
        // in the previous zone.
        ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        // Holds instants, not wall times, so two runs at the two showings of 02:30 would count as
        // two.
        QSet<qint64> runsThatDay;
        const QDateTime end(c.day.addDays(2), QTime(0, 0));
        // Polling starts at noon the day before and ends when the day after is over, so answers on
        // both sides of the jump are seen. addSecs moves by elapsed time: the repeated hour is
        // polled twice and the skipped one not at all.
        for (QDateTime now(c.day.addDays(-1), QTime(12, 0)); now < end; now = now.addSecs(5 * 60)) {
            const std::optional<QDateTime> next = proximaEjecucion(c.rule, now);
            ASSERT_TRUE(next.has_value());
            ASSERT_TRUE(next->isValid());
            ASSERT_GT(*next, now) << "asked at " << now.toString(Qt::ISODateWithMs).toStdString() << ", got "
                                  << next->toString(Qt::ISODateWithMs).toStdString();
            if (next->date() == c.day)
                runsThatDay.insert(next->toMSecsSinceEpoch());
        }
        // Also guards the dereference of begin() below, which needs a non-empty set.
        ASSERT_EQ(runsThatDay.size(), 1);
        const QDateTime run = QDateTime::fromMSecsSinceEpoch(*runsThatDay.begin());
        EXPECT_EQ(run.time().toString("HH:mm"), c.expectedTime);
        EXPECT_EQ(run.offsetFromUtc(), c.expectedOffset);
    }
}

// From 00:45 the March runs are 01:30, 03:30, 04:30, 05:30 and 06:30, and the October ones 01:30,
// 02:30, 02:30 again, 03:30 and 04:30. In elapsed time each step after the first is one hour.
TEST(ScheduleRuleDaylightSavingTest, HourlyTasksKeepOneHourStepsThroughRepeatedAndSkippedHours)
{
    ScopedTimeZone zone("Europe/Madrid");
    const ScheduleRule hourly{"Horaria", "", "", "30", ""};
    for (const QDate& day : {QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
        QDateTime now(day, QTime(0, 45));
        for (int run = 0; run < 5; ++run) {
            const std::optional<QDateTime> next = proximaEjecucion(hourly, now);
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(next->time().minute(), 30);
            // secsTo counts elapsed seconds, so 01:30 to 03:30 across the skipped hour is 3600 and
            // not 7200.
            const qint64 wait = now.secsTo(*next);
            EXPECT_EQ(wait, run == 0 ? 45 * 60 : 3600) << next->toString(Qt::ISODate).toStdString();
            // Asking again at the very instant of the run works only because the answer must lie
            // strictly ahead; otherwise the loop would stay on the same run.
            now = *next;
        }
    }
}

} // namespace
