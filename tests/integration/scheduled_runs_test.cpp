#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/ScheduledRuns.h"
#include "platform/RunLock.h"
#include "platform/ExecutableNames.h"
#include "scheduler/AlarmFile.h"
#include "support/CoreFixture.h"
#include "support/DatagramListener.h"
#include "support/QtPrinters.h"
#include "support/ServiceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QDirIterator>
#include <QThread>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QMap<QString, QVariant> rule(const QString& programacion, const QString& cadaDia, const QString& hora,
                             const QString& minuto, const QString& ampm)
{
    return {{"Activado", "1"},     {"Programacion", programacion},
            {"Cada_dia", cadaDia}, {"ALasHora", hora},
            {"ALasMin", minuto},   {"ALasAMPM", ampm}};
}

/// The rule for a task of its own name: the alarm list finds tasks by name.
QMap<QString, QVariant> named(const QString& nombre, QMap<QString, QVariant> columns)
{
    columns.insert("Nombre", nombre);
    return columns;
}

class ScheduledRunsTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        source("informe.txt", "datos del día");
        state.nivelDebug = 5;
    }

    ScheduledRuns& scheduled() { return core.scheduledRuns(); }

    /// The clock moves to `now` and the half-second check looks at the alarms.
    void checkAt(const QDateTime& now)
    {
        fake.clock.setNow(now);
        scheduled().revisarAlarmas();
    }

    /// Id_backup of each history row, in the order the runs recorded them.
    QStringList runs()
    {
        QStringList ids;
        auto rows = core.catalogue().query("SELECT Id_backup FROM historial ORDER BY rowid");
        while (rows && rows->next())
            ids << rows->value(0).toString();
        return ids;
    }

    QStringList traced() { return traceMessages(readLines(QDir(work).filePath("BKP.dbg"))); }
};

TEST_F(ScheduledRunsTest, StartUpBuildsTheAlarmFileAndActivatesTheScheduler)
{
    EXPECT_TRUE(QFile::exists(QDir(work).filePath(AlarmFile::FileName)));
    EXPECT_TRUE(scheduled().scheduler().isActive());
    ASSERT_FALSE(ui.schedulerStates.isEmpty());
    EXPECT_EQ(ui.schedulerStates.last(), "17 Programador Activado (Ninguna Tarea Agendada)");
    EXPECT_TRUE(ui.statusPanes.contains("1: Ningun Backup programado"))
        << ui.statusPanes.join('\n').toStdString();
}

TEST_F(ScheduledRunsTest, RunMissedWhileTheComputerWasOffIsNotMadeUp)
{
    // Monday 10:00; the daily 08:00 run of Sunday was missed and the stored next run is stale.
    fake.clock.setNow(at(2026, 12, 14, 10));
    addTask("1", rule("Diaria", "Todos los días", "08", "00", "a.m."));
    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET ProximaTarea = '2026-12-13 08:00:00'"));
    ASSERT_TRUE(scheduled().rebuild(true));
    EXPECT_EQ(taskValue("1", "ProximaTarea").toString(), "2026-12-15 08:00:00");

    checkAt(at(2026, 12, 14, 10, 0, 1));
    checkAt(at(2026, 12, 15, 7, 59, 59));
    EXPECT_TRUE(runs().isEmpty());

    checkAt(at(2026, 12, 15, 8, 0, 1));
    EXPECT_EQ(runs(), QStringList{"1"});
    EXPECT_TRUE(traced().contains("Activacion Tarea Agendada [1]"));
    EXPECT_TRUE(traced().contains("Tarea [1] ejecutada 0 veces."));
    // The rebuild after the run gives the next day.
    EXPECT_EQ(taskValue("1", "ProximaTarea").toString(), "2026-12-16 08:00:00");
    EXPECT_EQ(scheduled().scheduler().alarms().entries().value(0).pending, at(2026, 12, 16, 8));
}

TEST_F(ScheduledRunsTest, AlarmDueDuringALongRunIsHandledRightAfterIt)
{
    fake.clock.setNow(at(2026, 12, 14, 10));
    addTask("1");
    addTask("2", rule("Horaria", "", "01", "30", "a.m."));
    ASSERT_TRUE(scheduled().rebuild(true));

    // The run lets the event loop turn often; each turn the clock moves on and the check looks.
    int checksDuringRun = 0;
    ui.onPendingEvents = [&] {
        if (!core.CopiaEnProgreso)
            return;
        fake.clock.advance(std::chrono::minutes(5));
        scheduled().revisarAlarmas();
        ++checksDuringRun;
    };
    core.EjecutarCopia("1");
    ui.onPendingEvents = nullptr;
    ASSERT_GT(fake.clock.now(), at(2026, 12, 14, 10, 30)) << checksDuringRun;
    EXPECT_EQ(runs(), QStringList{"1"});

    scheduled().revisarAlarmas();
    EXPECT_EQ(runs(), (QStringList{"1", "2"}));
}

TEST_F(ScheduledRunsTest, TwoTasksOfOneNameBothRunTheLastOne)
{
    fake.clock.setNow(at(2026, 12, 14, 10));
    addTask("1", rule("Horaria", "", "01", "20", "a.m."));
    addTask("2", rule("Horaria", "", "01", "40", "a.m."));
    ASSERT_TRUE(scheduled().rebuild(true));

    checkAt(at(2026, 12, 14, 10, 20, 1));
    checkAt(at(2026, 12, 14, 10, 40, 1));
    EXPECT_EQ(runs(), (QStringList{"2", "2"}));
}

TEST_F(ScheduledRunsTest, ServiceSkipsWhileTheDesktopRunsAndTheRebuildRestoresTheRule)
{
    state.runMode = RunMode::ApplServicio;
    // Friday 11 December 2026, before the weekday run at 08:00; the desktop program is open.
    fake.clock.setNow(at(2026, 12, 11, 7));
    fake.processes.addRunning(nativeExecutableName("Corvellan.exe"));
    addTask("1", rule("Diaria", "Solo días de semana", "08", "00", "a.m."));
    ASSERT_TRUE(scheduled().rebuild(true));

    checkAt(at(2026, 12, 11, 8, 0, 1));
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_TRUE(traced().contains("Saltear Tarea, Corvellan en Uso."));

    // The skipped entry comes round again by its rule, which leaves the weekend out, once the desktop
    // program has closed.
    fake.processes.removeRunning(nativeExecutableName("Corvellan.exe"));
    checkAt(at(2026, 12, 12, 8, 0, 1));
    EXPECT_TRUE(runs().isEmpty());
    checkAt(at(2026, 12, 14, 8, 0, 1));
    EXPECT_EQ(runs(), QStringList{"1"});
    EXPECT_EQ(scheduled().scheduler().alarms().entries().value(0).alarmTime, at(2026, 12, 15, 8));
    EXPECT_EQ(taskValue("1", "ProximaTarea").toString(), "2026-12-15 08:00:00");
}

/// Three tasks due at one minute and a fourth falling due while the first one runs, in the desktop program
/// and in the service: each runs once, one after another, in the order they fell due.
TEST_F(ScheduledRunsTest, TasksDueTogetherOrDuringARunAllRunOnceInDueOrder)
{
    for (const QString& mode : {RunMode::ApplNormal, RunMode::ApplServicio}) {
        SCOPED_TRACE(mode == RunMode::ApplNormal ? "desktop" : "service");
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial"));
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM backups"));
        state.runMode = mode;
        fake.clock.setNow(at(2026, 12, 14, 10, 50));
        // Table order is not due order: the hourly task, due last, comes first.
        addTask("4", named("Cuarta", rule("Horaria", "", "01", "05", "a.m.")));
        addTask("3", named("Tercera", rule("Diaria", "Todos los días", "11", "00", "a.m.")));
        addTask("1", named("Primera", rule("Diaria", "Todos los días", "11", "00", "a.m.")));
        addTask("2", named("Segunda", rule("Horaria", "", "01", "00", "a.m.")));
        ASSERT_TRUE(scheduled().rebuild(true));

        // Each turn of the event loop during a run moves the clock on; the check looks every time.
        ui.onPendingEvents = [&] {
            if (!core.CopiaEnProgreso)
                return;
            fake.clock.advance(std::chrono::seconds(20));
            scheduled().revisarAlarmas();
        };
        checkAt(at(2026, 12, 14, 11, 0, 1));
        ASSERT_GT(fake.clock.now(), at(2026, 12, 14, 11, 5, 1)) << "the first run must outlast 11:05";
        for (int check = 0; check < 10; ++check)
            scheduled().revisarAlarmas();
        ui.onPendingEvents = nullptr;
        EXPECT_EQ(runs(), (QStringList{"3", "1", "2", "4"}));
        EXPECT_TRUE(scheduled().queuedRuns().isEmpty());

        // Nothing is left over or run twice; the next occurrences come at their own times.
        checkAt(at(2026, 12, 14, 11, 59, 59));
        EXPECT_EQ(runs().size(), 4);
        checkAt(at(2026, 12, 14, 12, 0, 1));
        checkAt(at(2026, 12, 14, 12, 5, 1));
        EXPECT_EQ(runs().mid(4), (QStringList{"2", "4"}));
        EXPECT_EQ(taskValue("1", "ProximaTarea").toString(), "2026-12-15 11:00:00");
    }
}

/// A monthly task on a late day runs on every day ProximaTarea names and on no other, through short
/// months and a leap and a common February; a day no month has gives no run at all.
TEST_F(ScheduledRunsTest, MonthlyTaskRunsOnceOnEachDayProximaTareaNames)
{
    for (const int day : {29, 30, 31, 32}) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM historial"));
        ASSERT_TRUE(core.catalogue().exec("DELETE FROM backups"));
        const QDate first(2027, 11, 1);
        const QDate last(2029, 3, 31);
        fake.clock.setNow(first.startOfDay());
        // Enough copies kept that retention leaves every history row in place.
        QMap<QString, QVariant> columns = rule("Mensual", QString::number(day) + "º", "11", "00", "p.m.");
        columns.insert("Nro_full", "100");
        addTask("7", columns);
        ASSERT_TRUE(scheduled().rebuild(true));

        QList<QDate> announced;
        QList<QDate> expected;
        for (QDate date = first; date <= last; date = date.addDays(1)) {
            if (date.day() == day)
                expected << date;
            const QDateTime next =
                CatalogueDateTime::fromStored(taskValue("7", "ProximaTarea"));
            if (next.isValid() && next.date() == date && !announced.contains(date))
                announced << date;
            // Checks through the day and just after the task's time, as the half-second check would.
            checkAt(QDateTime(date, QTime(12, 0)));
            checkAt(QDateTime(date, QTime(23, 0, 1)));
        }
        QList<QDate> ran;
        auto rows = core.catalogue().query("SELECT Fecha_hora_inicio FROM historial ORDER BY rowid");
        while (rows && rows->next())
            ran << CatalogueDateTime::fromStored(rows->value(0)).date();
        EXPECT_EQ(ran, expected);
        EXPECT_EQ(announced, expected);
    }
}

/// A run of another program on the catalogue keeps a due run waiting, never drops it; a due run that
/// another program has already made is not made again.
TEST_F(ScheduledRunsTest, DueRunWaitsForAnotherProgramsRunAndIsNotRepeated)
{
    fake.clock.setNow(at(2026, 12, 14, 10, 50));
    addTask("1", named("Primera", rule("Diaria", "Todos los días", "11", "00", "a.m.")));
    addTask("2", named("Segunda", rule("Diaria", "Todos los días", "11", "00", "a.m.")));
    ASSERT_TRUE(scheduled().rebuild(true));

    RunLock otherProgram;
    otherProgram.setPath(QDir(work).filePath(RunLock::FileName));
    ASSERT_TRUE(otherProgram.tryAcquire());
    checkAt(at(2026, 12, 14, 11, 0, 1));
    checkAt(at(2026, 12, 14, 11, 20));
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(scheduled().queuedRuns(), (QList<qint64>{1, 2}));
    // A run by hand waits for nobody: it says a run is in progress.
    core.Iniciacopiadeseguridad1Click("1");
    EXPECT_TRUE(ui.boxes.contains("information: " + CorvellanCore::RunInProgressMessage));
    EXPECT_TRUE(runs().isEmpty());

    // Meanwhile the other program ran task 2 for this time.
    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET UltimaTarea = '2026-12-14 11:21:00' WHERE "
                                      "Id_backup = '2'"));
    otherProgram.release();
    checkAt(at(2026, 12, 14, 11, 22));
    checkAt(at(2026, 12, 14, 11, 23));
    EXPECT_EQ(runs(), QStringList{"1"});
    EXPECT_TRUE(traced().contains("Tarea [2] ya ejecutada."));
    EXPECT_TRUE(scheduled().queuedRuns().isEmpty());
}

/// A catalogue in the sandbox with one hourly task, switched on, at minute `minute` (as stored), backing
/// up the folder "origen" (with one small file) into "destino"; gives the folder "origen".
QString writeHourlyTask(const ServiceSandbox& sandbox, const QString& minute)
{
    const QString sources = sandbox.file("origen");
    const QString destination = sandbox.file("destino");
    QDir().mkpath(sources);
    QDir().mkpath(destination);
    EXPECT_TRUE(writeFile(QDir(sources).filePath("informe.txt"), "datos"));

    const QString catalogue = sandbox.file("Corvellan.db3");
    writeCurrentCatalogue(catalogue);
    SqliteDatabase db;
    EXPECT_TRUE(db.open(catalogue));
    EXPECT_TRUE(db.exec("INSERT INTO backups (Id_backup, Activado, Nombre, Programacion, ALasHora, "
                        "ALasMin, ALasAMPM, Filename, "
                        "Destino, Ruta, Encriptar, Incremental, Num_inc, Nro_full, Ciclo_full, "
                        "Nro_backup, Split, Split_tamano, "
                        "Tipo_backup, Monitorear_hs, ReiniciarAppl) VALUES ('5', '1', 'Horaria', "
                        "'Horaria', '01', ?, 'a.m.', "
                        "'copia.zip', '1', ?, '0', '0', '-1', '2', '3', '1', '0', '0', 'FF', 24, 0)",
                        {minute, destination}));
    EXPECT_TRUE(db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                        "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                        "VALUES (1, '5', 'Carpeta', ?, 'AllFiles', '*.*', '1')",
                        {sources}));
    return sources;
}

/// The hourly task of writeHourlyTask, due at the start of the next minute (or the one after when this
/// one is nearly over, so start-up cannot miss it); gives that minute.
QDateTime addHourlyTaskDueNextMinute(const ServiceSandbox& sandbox)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime due = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()))
                              .addSecs(now.time().second() < 45 ? 60 : 120);
    writeHourlyTask(sandbox, QString::asprintf("%02d", due.time().minute()));
    return due;
}

TEST(ScheduledServiceTest, ServiceRunsAnHourlyTaskAtItsMinute)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    const QDateTime due = addHourlyTaskDueNextMinute(sandbox);
    const QString catalogue = sandbox.file("Corvellan.db3");

    QProcess service;
    // The trace is echoed on standard error; nobody reads it here, and a full pipe would stall the run.
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service, {"--foreground"}, false);
    const bool ran = sandbox.waitForTrace("Fin Copia de Seguridad", 1, 200000);
    service.terminate();
    service.waitForFinished(30000);
    ASSERT_TRUE(ran) << sandbox.traceMessages().join('\n').toStdString();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(catalogue));
    const QDateTime started = CatalogueDateTime::fromStored(
        db.scalar("SELECT Fecha_hora_inicio FROM historial WHERE Id_backup = '5'").value_or(QVariant()));
    EXPECT_GE(started, due);
    EXPECT_LT(started, due.addSecs(60));
    EXPECT_TRUE(sandbox.traceMessages().contains("Activacion Tarea Agendada [5]"));
}

TEST(ScheduledServiceTest, ServiceSkipsTheTaskWhileTheDesktopProgramRuns)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    addHourlyTaskDueNextMinute(sandbox);
    // Any process of that name counts as the desktop program.
    const QString desktop = sandbox.file("Corvellan");
    ASSERT_TRUE(QFile::copy("/bin/sleep", desktop));
    QProcess desktopProgram;
    desktopProgram.start(desktop, {"600"});
    ASSERT_TRUE(desktopProgram.waitForStarted());

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service, {"--foreground"}, false);
    const bool skipped = sandbox.waitForTrace("Saltear Tarea, Corvellan en Uso.", 1, 200000);
    service.terminate();
    service.waitForFinished(30000);
    desktopProgram.kill();
    desktopProgram.waitForFinished();
    ASSERT_TRUE(skipped) << sandbox.traceMessages().join('\n').toStdString();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM historial").value_or(QVariant()).toInt(), 0);
    EXPECT_FALSE(sandbox.traceMessages().contains("Fin Copia de Seguridad"));
}

TEST(ScheduledServiceTest, StopDuringARunLetsTheRunFinishFirst)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    addHourlyTaskDueNextMinute(sandbox);
    // Some seconds of packing: a large file of zeros, sparse on disk, that packs to almost nothing.
    QFile large(QDir(sandbox.file("origen")).filePath("grande.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(3) << 30));
    large.close();

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service);
    ASSERT_TRUE(sandbox.waitForTrace("Inicio Copia de Seguridad", 1, 200000))
        << sandbox.traceMessages().join('\n').toStdString();
    service.terminate();
    ASSERT_FALSE(sandbox.traceMessages().contains("Fin Copia de Seguridad"))
        << "the run ended before the stop request; the test needs a longer run";
    ASSERT_TRUE(service.waitForFinished(600000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 0);

    const QStringList messages = sandbox.traceMessages();
    const qsizetype runEnd = messages.indexOf("Fin Copia de Seguridad");
    ASSERT_GE(runEnd, 0) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.last(), "Fin del Programa");
    EXPECT_FALSE(messages.mid(runEnd).contains("Copia de Seguridad Cancelada"));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    EXPECT_EQ(db.scalar("SELECT Total_archivos || ' ' || Errores FROM historial WHERE Id_backup = '5'")
                  .value_or(QVariant())
                  .toString(),
              "2 No");
    QDirIterator delivered(sandbox.file("destino"), {"copia.zip"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(delivered.hasNext()) << "the copy was delivered";
}

TEST(ScheduledServiceTest, UncaughtErrorGoesToSyslogAndTheServiceKeepsRunning)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    // A minute nobody can read: working out the next run fails while the service starts.
    writeHourlyTask(sandbox, "xx");
    const DatagramListener syslog(sandbox.syslogSocket());
    ASSERT_TRUE(syslog.isListening());

    QProcess service;
    sandbox.start(service);
    const QString entry = syslog.next();
    const QRegularExpression shape(QStringLiteral(
        "^<27>[A-Z][a-z]{2} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d CorvellanSvc\\[%1\\]: EConvertError: 'xx' is not a "
        "valid integer value \\(ALasMin\\)$").arg(service.processId()));
    EXPECT_TRUE(shape.match(entry).hasMatch()) << entry.toStdString();

    // Still there and still answering: it ends on a stop request as usual.
    EXPECT_TRUE(sandbox.waitForTrace("Inicio del Programa", 2));
    EXPECT_FALSE(service.waitForFinished(2000));
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(sandbox.traceMessages().last(), "Fin del Programa");
    EXPECT_TRUE(QDir(sandbox.path()).entryList({"Err*.txt"}).isEmpty()) << "no error report window nor file";
    EXPECT_EQ(syslog.next(100), QString());
}

} // namespace
