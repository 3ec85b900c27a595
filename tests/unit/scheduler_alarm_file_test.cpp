/*
 * Runs the alarm file through its full cycle: tasks are inserted into a catalogue table,
 * EscribirArchivoAlarmas turns the enabled ones into numbered items of an INI file, and
 * RecargarAlarmas reads that file back into the scheduler's entries. The file holds captions but
 * no task numbers, so the reload needs the table again to find each task. Changing the table or
 * the file between the two calls is how the failure cases are made. A fixed clock makes the
 * computed times predictable, and a temporary directory holds the catalogue, alarm file and trace
 * of each test.
 */
#include "catalogue/SqliteDatabase.h"
#include "platform/IniFile.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "scheduler/AlarmFile.h"
#include "scheduler/Scheduler.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class AlarmFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString catalogue = QDir(dir.path()).filePath("Corvellan.db3");
        writeCurrentCatalogue(catalogue);
        ASSERT_TRUE(db.open(catalogue));
        // Spares the wait for the disk on each insert; the catalogue is thrown away after the
        // test, so durability does not matter.
        ASSERT_TRUE(db.exec("PRAGMA synchronous=OFF"));
        // traced() looks for the log in this same directory, so the two have to agree.
        state.workingDirectory = dir.path();
        state.nivelDebug = 5;
        scheduler.setAlarmFilePath(QDir(dir.path()).filePath(AlarmFile::FileName));
    }

    /// A task with its schedule rule: kind, day rule and time as the editor stores them.
    void addTask(const QString& id, const QString& nombre, const QString& programacion,
                 const QString& cadaDia, const QString& hora, const QString& minuto, const QString& ampm,
                 const QString& activado = "1")
    {
        // A failed assertion here returns from addTask only; the calling test carries on without
        // the row.
        ASSERT_TRUE(
            db.exec("INSERT INTO backups (Id_backup, Nombre, Programacion, Cada_dia, ALasHora, ALasMin, "
                    "ALasAMPM, Activado) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, nombre, programacion, cadaDia, hora, minuto, ampm, activado}));
    }

    IniFile alarmFile()
    {
        IniFile file;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded and the IniFile is still returned.
        EXPECT_TRUE(file.load(scheduler.alarmFilePath()));
        return file;
    }

    QStringList traced() { return traceMessages(readLines(QDir(dir.path()).filePath(TraceLog::FileName))); }

    // Members are built in this order and destroyed in reverse: the directory outlives the
    // database inside it, and db, clock and trace exist before the scheduler that is built from
    // them.
    QTemporaryDir dir;
    SqliteDatabase db;
    // Monday 14 December 2026, 10:00.
    FakeClock clock{at(2026, 12, 14, 10)};
    ProcessState state;
    TraceLog trace{state, clock};
    Scheduler scheduler{db, clock, trace};
};

TEST_F(AlarmFileTest, ScheduledTasksGetOneEntryEachInTableOrder)
{
    // An hourly task uses only the minute. The stored hour 01 is ignored, and from 10:00 the next
    // run is 10:30.
    addTask("101", "Horas", "Horaria", "", "01", "30", "a.m.");
    // Disabled, so it gets no item and leaves no gap in the numbering: task 103 becomes Item1.
    addTask("102", "Apagada", "Diaria", "Todos los días", "08", "00", "a.m.", "0");
    addTask("103", "Miércoles", "Semanal", "Miércoles", "06", "00", "p.m.");
    addTask("104", "Mes", "Mensual", "5º", "11", "00", "p.m.");

    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());

    const IniFile file = alarmFile();
    EXPECT_EQ(file.sections(), QStringList{AlarmFile::Section});
    // Expected times go through the same formatter as the file, so this test does not depend on
    // how a date-time is spelled.
    const auto text = [](const QDateTime& time) { return AlarmFile::dateTimeText(time); };
    // ExecutedLast is not a real firing but the next run minus one interval: 10:30 less an hour,
    // 16 December less a week, 5 January less a month. The interval mode differs by kind, here 3
    // for the hourly, 5 for the weekly and 6 for the monthly task.
    const QList<QPair<QString, QString>> expected = {
        {"Item0Caption", "Horas"},
        {"Item0RepeatTimes", "-1"},
        {"Item0Repeated", "0"},
        {"Item0Mode", "1"},
        {"Item0DateTime", text(at(2026, 12, 14, 10, 30))},
        {"Item0IntervalMode", "3"},
        {"Item0Interval", "1"},
        {"Item0ExecutedLast", text(at(2026, 12, 14, 9, 30))},
        {"Item1Caption", "Miércoles"},
        {"Item1RepeatTimes", "-1"},
        {"Item1Repeated", "0"},
        {"Item1Mode", "1"},
        {"Item1DateTime", text(at(2026, 12, 16, 18))},
        {"Item1IntervalMode", "5"},
        {"Item1Interval", "1"},
        {"Item1ExecutedLast", text(at(2026, 12, 9, 18))},
        {"Item2Caption", "Mes"},
        {"Item2RepeatTimes", "-1"},
        {"Item2Repeated", "0"},
        {"Item2Mode", "1"},
        {"Item2DateTime", text(at(2027, 1, 5, 23))},
        {"Item2IntervalMode", "6"},
        {"Item2Interval", "1"},
        {"Item2ExecutedLast", text(at(2026, 12, 5, 23))},
        {"ItemsNum", "3"},
    };
    // A list of pairs, not a map, so the order of the keys is compared as well.
    QList<QPair<QString, QString>> actual;
    for (const QString& key : file.keys(AlarmFile::Section))
        actual.append({key, file.value(AlarmFile::Section, key).value_or("?")});
    EXPECT_EQ(actual, expected);

    // The reload reads back exactly what was written.
    ASSERT_TRUE(scheduler.RecargarAlarmas());
    ASSERT_EQ(scheduler.alarms().entries().size(), 3);
    const AlarmEntry& monthly = scheduler.alarms().entries().at(2);
    // The number comes from the table row whose name matches the caption, as no key in the file
    // carries it.
    EXPECT_EQ(monthly.ident, 104);
    EXPECT_EQ(monthly.alarmTime, at(2027, 1, 5, 23));
    EXPECT_EQ(monthly.executedLast, at(2026, 12, 5, 23));
    EXPECT_EQ(monthly.pending, at(2027, 1, 5, 23));
    EXPECT_TRUE(scheduler.isActive());
}

// A task of unknown kind still takes an item and is counted, but has no time or interval keys.
// With no enabled task even ItemsNum is absent, and the reload accepts that as an empty list.
TEST_F(AlarmFileTest, UnknownKindGetsOnlyItsFirstFourKeysAndNoTaskMeansNoItemCount)
{
    addTask("7", "Rara", "Anual", "", "01", "00", "a.m.");
    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());
    EXPECT_EQ(alarmFile().keys(AlarmFile::Section),
              (QStringList{"Item0Caption", "Item0RepeatTimes", "Item0Repeated", "Item0Mode", "ItemsNum"}));

    ASSERT_TRUE(db.exec("UPDATE backups SET Activado = '0'"));
    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());
    // Also shows that writing replaces the earlier contents, since the Item0 keys of the first
    // write are gone.
    EXPECT_TRUE(alarmFile().keys(AlarmFile::Section).isEmpty());
    ASSERT_TRUE(scheduler.RecargarAlarmas());
    EXPECT_TRUE(scheduler.alarms().entries().isEmpty());
    // Having no entries is different from being inactive; only a failed reload switches the
    // scheduler off in these tests.
    EXPECT_TRUE(scheduler.isActive());
}

// Both tasks named Contable get an item of their own, but the name is all that links an item to
// its task, so the item written for task 1 also ends up with ident 2.
TEST_F(AlarmFileTest, ReloadMatchesCaptionsToTheLastTaskOfThatName)
{
    addTask("1", "Contable", "Diaria", "Todos los días", "08", "00", "a.m.");
    addTask("2", "Contable", "Horaria", "", "01", "15", "a.m.");
    addTask("3", " Nómina ", "Diaria", "Todos los días", "09", "00", "p.m.");
    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());
    ASSERT_TRUE(scheduler.RecargarAlarmas());

    QList<qint64> idents;
    for (const AlarmEntry& entry : scheduler.alarms().entries())
        idents << entry.ident;
    // A name with surrounding blanks still finds its task although the file does not keep the blanks.
    EXPECT_EQ(idents, (QList<qint64>{2, 2, 3}));
}

TEST_F(AlarmFileTest, CaptionWithoutTaskLeavesTheSchedulerInactive)
{
    addTask("1", "Contable", "Diaria", "Todos los días", "08", "00", "a.m.");
    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());
    // Makes the scheduler active first, so that its inactive state below comes from the failed
    // reload and not from never having been loaded.
    ASSERT_TRUE(scheduler.RecargarAlarmas());
    // The file still holds the old caption, which now matches no row.
    ASSERT_TRUE(db.exec("UPDATE backups SET Nombre = 'Renombrada'"));

    QString error;
    EXPECT_FALSE(scheduler.RecargarAlarmas(&error));
    EXPECT_TRUE(error.contains("Contable")) << error.toStdString();
    EXPECT_FALSE(scheduler.isActive());
    EXPECT_FALSE(scheduler.takeDue());
}

TEST_F(AlarmFileTest, UnreadableDateTimeFailsTheReload)
{
    IniFile file;
    file.setValue(AlarmFile::Section, "ItemsNum", "1");
    file.setValue(AlarmFile::Section, "Item0Caption", "Contable");
    file.setValue(AlarmFile::Section, "Item0DateTime", "mañana temprano");
    ASSERT_TRUE(file.save(scheduler.alarmFilePath()));
    // The caption has a matching task, so the date-time text is the only reason left for the
    // reload to fail.
    addTask("1", "Contable", "Diaria", "Todos los días", "08", "00", "a.m.");

    QString error;
    EXPECT_FALSE(scheduler.RecargarAlarmas(&error));
    EXPECT_TRUE(error.contains("mañana temprano")) << error.toStdString();
    EXPECT_FALSE(scheduler.isActive());
}

TEST_F(AlarmFileTest, DateTimeTextSurvivesTheRoundTrip)
{
    // 30 December 1899 is included because it is the zero date-time used for a rule with no next
    // run, and it must survive being written.
    for (const QDateTime& time : {at(2026, 12, 14, 10, 30), at(1899, 12, 30, 0), at(2031, 2, 3, 23, 59)})
        EXPECT_EQ(AlarmFile::parseDateTimeText(AlarmFile::dateTimeText(time)), time)
            << AlarmFile::dateTimeText(time).toStdString();
}

TEST_F(AlarmFileTest, ListingAndTraceOfTheScheduledTasks)
{
    // At 10:00 on a Monday, 08:00 has passed and moves to the 15th, while 10:45 and the Monday
    // noon run are still ahead on the 14th.
    addTask("11", "Uno", "Diaria", "Todos los días", "08", "00", "a.m.");
    addTask("12", "Dos", "Horaria", "", "01", "45", "a.m.");
    addTask("13", "Tres", "Semanal", "Lunes", "12", "00", "p.m.");
    ASSERT_TRUE(scheduler.EscribirArchivoAlarmas());
    ASSERT_TRUE(scheduler.RecargarAlarmas());

    const QStringList lines = scheduler.ListarAlarmas();
    ASSERT_EQ(lines.size(), 3);
    // The listing shows seconds where the trace below stops at minutes. No firing has happened
    // yet, so Executed is 0 and ExecutedLast is the next run less one hour.
    EXPECT_EQ(lines.at(1), "[Dos][12][14/12/2026 10:45:00][Ident=12][Index=1][Interval=1][RepeatTimes=-1]"
                           "[Executed=0][IntervalMode=3][Mode=1][ExecutedLast=14/12/2026 09:45:00]");

    scheduler.TrazarTareasProgramadas();
    // As long as the title it frames, which has 29 characters.
    const QString rule(29, '#');
    // Lines follow the entry index and not the due time: Uno comes first although it runs last.
    EXPECT_EQ(
        traced(),
        (QStringList{rule, "Listado de Tareas Programadas", rule, "[15/12/2026 08:00][0]: \"Uno\" [11]",
                     "[14/12/2026 10:45][1]: \"Dos\" [12]", "[14/12/2026 12:00][2]: \"Tres\" [13]", rule}));
}

} // namespace
