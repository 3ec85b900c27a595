#include "catalogue/SqliteDatabase.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "scheduler/NextRunTimes.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class NextRunTimesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("Corvellan.db3");
        writeCurrentCatalogue(path);
        ASSERT_TRUE(db.open(path));
        state.workingDirectory = dir.path();
        state.nivelDebug = 5;
    }

    void addTask(const QVariant& id, const QVariant& activado, const QString& programacion,
                 const QString& cadaDia, const QString& hora, const QString& min, const QString& ampm)
    {
        ASSERT_TRUE(
            db.exec("INSERT INTO backups (Id_backup, Activado, Nombre, Programacion, Cada_dia, ALasHora, "
                    "ALasMin, ALasAMPM, ProximaTarea) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'antes')",
                    {id, activado, QStringLiteral("Tarea %1").arg(id.toString()), programacion, cadaDia, hora,
                     min, ampm}));
    }

    /// The stored field as text; "NULL" for no value.
    QString proximaTarea(int id)
    {
        const QVariant stored =
            db.scalar("SELECT ProximaTarea FROM backups WHERE Id_backup = ?", {id}).value_or(QVariant());
        return stored.isNull() ? QStringLiteral("NULL") : stored.toString();
    }

    QTemporaryDir dir;
    SqliteDatabase db;
    ProcessState state;
    // A Friday.
    FakeClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    TraceLog trace{state, clock};
    NextRunTimes times{db, clock, trace};
};

TEST_F(NextRunTimesTest, RecalcularWritesTheNextRunOfScheduledTasksAndClearsTheOthers)
{
    addTask(7, "1", "Diaria", QStringLiteral("Todos los días"), "09", "30", "p.m.");
    // Not scheduled: its unreadable hour is never read.
    addTask(3, "0", "Diaria", QStringLiteral("Todos los días"), "xx", "30", "p.m.");
    addTask(5, "1", "Nunca", "", "", "", "");
    addTask(9, 1, "Horaria", "", "", "15", "");

    QString error;
    ASSERT_TRUE(times.RecalcularProximasTareas(&error)) << error.toStdString();
    EXPECT_EQ(proximaTarea(7), "2024-03-15 21:30:00");
    EXPECT_EQ(proximaTarea(3), "NULL");
    EXPECT_EQ(proximaTarea(5), "1899-12-30 00:00:00");
    EXPECT_EQ(proximaTarea(9), "2024-03-15 10:15:00");
    EXPECT_EQ(traceMessages(readLines(QDir(dir.path()).filePath(TraceLog::FileName))),
              QStringList{"ReCalcular Todas Las Proximas Tareas"});
}

TEST_F(NextRunTimesTest, AnUnreadableRuleStopsTheWalkAndKeepsTheRowsWrittenBeforeIt)
{
    addTask(1, "1", "Semanal", "Lunes", "08", "00", "a.m.");
    addTask(2, "1", "Semanal", "Lunes", "8x", "00", "a.m.");
    addTask(3, "1", "Semanal", "Lunes", "08", "00", "a.m.");

    QString error;
    EXPECT_FALSE(times.RecalcularProximasTareas(&error));
    EXPECT_TRUE(error.contains("8x")) << error.toStdString();
    EXPECT_EQ(proximaTarea(1), "2024-03-18 08:00:00");
    EXPECT_EQ(proximaTarea(2), "antes");
    EXPECT_EQ(proximaTarea(3), "antes");
}

TEST_F(NextRunTimesTest, CalcularReadsOnlyTheRowOfTheGivenIdAndWritesNothing)
{
    addTask(4, "1", "Mensual", QStringLiteral("20º"), "07", "05", "p.m.");
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    EXPECT_EQ(times.CalcularProximaTarea("4"), QDateTime(QDate(2024, 3, 20), QTime(19, 5)));
    EXPECT_EQ(times.CalcularProximaTarea("44"), zero);
    EXPECT_EQ(times.CalcularProximaTarea("4 OR 1=1"), zero);
    EXPECT_EQ(times.CalcularProximaTarea(""), zero);
    EXPECT_EQ(proximaTarea(4), "antes");
}

} // namespace
