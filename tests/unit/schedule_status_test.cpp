/*
 * Checks the status texts built from a list of alarm entries: which entry comes next, how its time
 * is worded, what replaces that wording while a power-off timer is armed, and the hint for the
 * scheduler's state. The functions get what they need as arguments, so the tests use no clock,
 * file or database. The next-backup text is made first, and textoConEspera then either passes it
 * on or replaces it.
 */
#include "scheduler/ScheduleStatus.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::ScheduleStatus;

namespace {

// Passed explicitly so that weekday and month names do not depend on the machine's locale.
const QLocale Spanish(QLocale::Spanish, QLocale::Spain);

// Gives a daily entry with an interval of one. Tests that need another interval or a past firing
// change the fields afterwards.
AlarmEntry entryAt(const QDateTime& alarmTime)
{
    AlarmEntry entry;
    entry.alarmTime = alarmTime;
    entry.intervalMode = int(IntervalMode::Days);
    entry.interval = 1;
    entry.mode = 1;
    return entry;
}

TEST(ScheduleStatusTest, NextBackupIsTheEarliestOfAlarmTimesAndOneIntervalAfterLastFirings)
{
    AlarmEntry weekly = entryAt(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    weekly.intervalMode = int(IntervalMode::Weeks);
    // Fired twice: its alarm time no longer counts, one week after its last firing does.
    AlarmEntry fired = entryAt(QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    // This entry keeps the daily interval from entryAt, so it counts as 15 March 21:30 plus one
    // day, 16 March 21:30. That is ahead of the other two, on the 17th and the 20th.
    fired.executed = 2;
    fired.executedLast = QDateTime(QDate(2024, 3, 15), QTime(21, 30));
    // Not fired yet: the last firing the alarm file gives it is not where it goes next.
    AlarmEntry unfired = entryAt(QDateTime(QDate(2024, 3, 17), QTime(9, 15)));
    // If this firing were counted, 11 March 09:15 would win and the first check below would fail.
    unfired.executedLast = QDateTime(QDate(2024, 3, 10), QTime(9, 15));

    EXPECT_EQ(proximoBackup({weekly, fired, unfired}), QDateTime(QDate(2024, 3, 16), QTime(21, 30)));
    EXPECT_EQ(textoProximoBackup({weekly, fired, unfired}, true, Spanish),
              QStringLiteral("Próximo Backup: sábado, 16 de marzo de 2024 a las 09:30 pm"));
    EXPECT_EQ(proximoBackup({weekly, unfired}), unfired.alarmTime);
}

TEST(ScheduleStatusTest, NextBackupTextUsesATwelveHourClockAndTheLocaleNames)
{
    // Covers both ends of each half of the day: hour 0 is written as 12 am, noon as 12 pm, and
    // 13:07 as 01:07 pm. Day and hour keep two digits.
    const QList<std::pair<QDateTime, QString>> cases = {
        {QDateTime(QDate(2024, 1, 1), QTime(0, 5)),
         QStringLiteral("lunes, 01 de enero de 2024 a las 12:05 am")},
        {QDateTime(QDate(2024, 3, 15), QTime(12, 0)),
         QStringLiteral("viernes, 15 de marzo de 2024 a las 12:00 pm")},
        {QDateTime(QDate(2024, 3, 13), QTime(13, 7)),
         QStringLiteral("miércoles, 13 de marzo de 2024 a las 01:07 pm")},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59)),
         QStringLiteral("martes, 31 de diciembre de 2024 a las 11:59 pm")},
        // An entry whose task has no next run carries no time: it shows as the zero date-time.
        {QDateTime(), QStringLiteral("sábado, 30 de diciembre de 1899 a las 12:00 am")},
    };
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(textoProximoBackup({entryAt(time)}, true, Spanish),
                  QString(QStringLiteral("Próximo Backup: ") + expected));

    const QDateTime friday(QDate(2024, 3, 15), QTime(10, 0));
    // Only the weekday and month names follow the locale; the Spanish words around them and the
    // lower-case am and pm stay fixed.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(textoProximoBackup({entryAt(friday)}, true, english),
              QStringLiteral("Próximo Backup: Friday, 15 de March de 2024 a las 10:00 am"));
}

TEST(ScheduleStatusTest, NoEntriesOrAnInactiveSchedulerMeanNoBackupScheduled)
{
    // The entry has a valid time, so in the second check it is the inactive flag alone that
    // suppresses it.
    const AlarmEntry entry = entryAt(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    EXPECT_EQ(textoProximoBackup({}, true, Spanish), "Ningun Backup programado");
    EXPECT_EQ(textoProximoBackup({entry}, false, Spanish), "Ningun Backup programado");
}

struct WaitingCase
{
    bool timerArmed;
    bool apagado;
    bool reinicio;
    bool service;
    QString expected;
};

// The replacement needs an armed timer, a program that is not the service, and one of the two
// flags; otherwise the given text comes back unchanged.
TEST(ScheduleStatusTest, AnArmedPowerOffTimerReplacesTheTextOutsideTheServiceProgram)
{
    const QString next = QStringLiteral("Próximo Backup: x");
    const QString apagar = QStringLiteral("Esperando para Apagar el Ordenador...");
    const QString reiniciar = QStringLiteral("Esperando para Reiniciar la Applicación...");
    // With both flags set, apagado wins over reinicio. With an armed timer but neither flag, there
    // is nothing to wait for and the text stays.
    const QList<WaitingCase> cases = {
        {false, true, true, false, next},      {true, false, false, false, next},
        {true, true, false, false, apagar},    {true, true, true, false, apagar},
        {true, false, true, false, reiniciar}, {true, true, true, true, next},
    };
    for (const WaitingCase& c : cases)
        EXPECT_EQ(textoConEspera(next, c.timerArmed, c.apagado, c.reinicio, c.service), c.expected)
            << c.timerArmed << c.apagado << c.reinicio << c.service;
}

TEST(ScheduleStatusTest, SchedulerHintNamesTheStateAndCountsTheEntries)
{
    // The wording has three forms, for none, one and several tasks. An inactive scheduler gives
    // the same hint whatever the count, so 0 and 3 read alike.
    const QList<std::tuple<bool, qsizetype, SchedulerGlyph, QString>> cases = {
        {true, 0, SchedulerGlyph::Active, "Programador Activado (Ninguna Tarea Agendada)"},
        {true, 1, SchedulerGlyph::Active, "Programador Activado (1 Tarea Agendada)"},
        {true, 2, SchedulerGlyph::Active, "Programador Activado (2 Tareas Agendadas)"},
        {true, 12, SchedulerGlyph::Active, "Programador Activado (12 Tareas Agendadas)"},
        {false, 0, SchedulerGlyph::Inactive, "Programador Desactivado"},
        {false, 3, SchedulerGlyph::Inactive, "Programador Desactivado"},
    };
    for (const auto& [active, count, glyph, hint] : cases) {
        const SchedulerHint state = estadoProgramador(active, count);
        EXPECT_EQ(state.glyph, glyph) << count;
        EXPECT_EQ(state.hint, hint);
    }
}

} // namespace
