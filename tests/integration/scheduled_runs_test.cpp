#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/CredentialScrambler.h"
#include "engine/NativePath.h"
#include "engine/ScheduledRuns.h"
#include "platform/RunLock.h"
#include "platform/ExecutableNames.h"
#include "scheduler/AlarmFile.h"
#include "support/CoreFixture.h"
#include "support/DatagramListener.h"
#include "support/QtPrinters.h"
#include "support/ServiceProcess.h"
#include "support/ZipReaders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QDirIterator>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        if (!core.runState().CopiaEnProgreso)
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
            if (!core.runState().CopiaEnProgreso)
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
            const QDateTime next = CatalogueDateTime::fromStored(taskValue("7", "ProximaTarea"));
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
    core.startTaskByHand("1");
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

/// One scheduled task of the real-program runs below, copying a folder of its own into "destino".
struct ScheduledTask
{
    QString id;
    QString nombre;
    QString programacion;
    QString cadaDia;
    QString minuto;
};

void writeScheduledTasks(const ServiceSandbox& sandbox, const QList<ScheduledTask>& tasks)
{
    writeCurrentCatalogue(sandbox.file("Corvellan.db3"));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    QDir().mkpath(sandbox.file("destino"));
    for (const ScheduledTask& task : tasks) {
        const QString sources = sandbox.file("origen" + task.id);
        QDir().mkpath(sources);
        ASSERT_TRUE(writeFile(QDir(sources).filePath("informe.txt"), task.nombre.toUtf8()));
        ASSERT_TRUE(db.exec(
            "INSERT INTO backups (Id_backup, Activado, Nombre, Programacion, Cada_dia, ALasHora, "
            "ALasMin, ALasAMPM, Filename, Destino, Ruta, Encriptar, Incremental, Num_inc, "
            "Nro_full, Ciclo_full, Nro_backup, Split, Split_tamano, Tipo_backup, Monitorear_hs, "
            "ReiniciarAppl) VALUES (?, '1', ?, ?, ?, '11', ?, 'a.m.', 'copia.zip', '1', ?, '0', "
            "'0', '-1', '2', '3', '1', '0', '0', 'FF', 24, 0)",
            {task.id, task.nombre, task.programacion, task.cadaDia, task.minuto, sandbox.file("destino")}));
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                    "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                    "VALUES (?, ?, 'Carpeta', ?, 'AllFiles', '*.*', '1')",
                    {task.id, task.id, sources}));
    }
}

/// Some seconds of packing: a large file of zeros, sparse on disk, that packs to almost nothing.
void addLargeSparseFile(const QString& folder)
{
    QFile large(QDir(folder).filePath("grande.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(3) << 30));
}

/// A port on 127.0.0.1 that takes connections (the system completes them) and never says a word; closed,
/// it resets the connections it holds.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 8) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            close();
        else
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    void close()
    {
        if (m_socket < 0)
            return;
        // Connections still waiting to be accepted would outlive the listener; a reset ends them at once.
        while (true) {
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (connection < 0)
                break;
            const linger reset{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(connection);
        }
        ::close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

/// Starts the service (`desktop` false) or the desktop program with the sandbox's clock.
void startProgram(const ServiceSandbox& sandbox, QProcess& program, bool desktop)
{
    // The trace is echoed on standard error; nobody reads it here, and a full pipe would stall a run.
    program.setStandardErrorFile(QProcess::nullDevice());
    if (desktop)
        sandbox.startDesktop(program);
    else
        sandbox.start(program, {"--foreground"}, false);
}

/// Waits until the program has built its alarm list, so that a due time set after it is not missed.
bool waitForAlarms(const ServiceSandbox& sandbox)
{
    for (int waited = 0; waited < 60000; waited += 50) {
        if (QFile::exists(sandbox.file(AlarmFile::FileName))) {
            QThread::msleep(500);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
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

/// The day the programs' faked clock shows in the tests below.
const QDateTime FakeDay(QDate(2027, 3, 1), QTime(0, 0));

/// The hourly task of writeHourlyTask at minute 00, with the programs' clock at 10:30; gives 11:00.
QDateTime addHourlyTaskDueAtEleven(ServiceSandbox& sandbox)
{
    writeHourlyTask(sandbox, "00");
    sandbox.setFakeNow(FakeDay.addSecs(10 * 3600 + 30 * 60));
    return FakeDay.addSecs(11 * 3600);
}

/// Once the program started has built its alarms, its clock moves to two seconds before 11:00.
void bringElevenNear(ServiceSandbox& sandbox)
{
    ASSERT_TRUE(waitForAlarms(sandbox));
    sandbox.setFakeNow(FakeDay.addSecs(10 * 3600 + 59 * 60 + 58));
}

TEST(ScheduledServiceTest, ServiceRunsAnHourlyTaskAtItsMinute)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    const QDateTime due = addHourlyTaskDueAtEleven(sandbox);
    const QString catalogue = sandbox.file("Corvellan.db3");

    QProcess service;
    // The trace is echoed on standard error; nobody reads it here, and a full pipe would stall the run.
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service, {"--foreground"}, false);
    bringElevenNear(sandbox);
    const bool ran = sandbox.waitForTrace("Fin Copia de Seguridad", 1, 60000);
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
    addHourlyTaskDueAtEleven(sandbox);
    // Any process of that name counts as the desktop program.
    const QString desktop = sandbox.file("Corvellan");
    ASSERT_TRUE(QFile::copy("/bin/sleep", desktop));
    QProcess desktopProgram;
    desktopProgram.start(desktop, {"600"});
    ASSERT_TRUE(desktopProgram.waitForStarted());

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service, {"--foreground"}, false);
    bringElevenNear(sandbox);
    const bool skipped = sandbox.waitForTrace("Saltear Tarea, Corvellan en Uso.", 1, 60000);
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
    addHourlyTaskDueAtEleven(sandbox);
    // Some seconds of packing: a large file of zeros, sparse on disk, that packs to almost nothing.
    QFile large(QDir(sandbox.file("origen")).filePath("grande.bin"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(3) << 30));
    large.close();

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(service);
    bringElevenNear(sandbox);
    ASSERT_TRUE(sandbox.waitForTrace("Inicio Copia de Seguridad", 1, 60000))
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
    const QRegularExpression shape(QStringLiteral("^<27>[A-Z][a-z]{2} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d "
                                                  "CorvellanSvc\\[%1\\]: EConvertError: 'xx' is not a "
                                                  "valid integer value \\(ALasMin\\)$")
                                       .arg(service.processId()));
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

/// Three tasks due at 11:00 and a fourth falling due at 11:01 while the first still runs: all four run,
/// once each, in due order (table order among equals), in the service and in the desktop program alike.
TEST(ScheduledServiceTest, TasksDueTogetherAndOneFallingDueDuringARunAllRunOnceInDueOrder)
{
    const QDateTime& day = FakeDay;
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop program" : "service");
        ServiceSandbox sandbox;
        sandbox.writeMachineSettings(5);
        // Table order is not due order: the task due last comes first.
        writeScheduledTasks(sandbox, {{"4", "Cuarta", "Horaria", "", "01"},
                                      {"3", "Tercera", "Diaria", "Todos los días", "00"},
                                      {"1", "Primera", "Diaria", "Todos los días", "00"},
                                      {"2", "Segunda", "Horaria", "", "00"}});
        addLargeSparseFile(sandbox.file("origen3"));
        sandbox.setFakeNow(day.addSecs(10 * 3600 + 30 * 60));

        QProcess program;
        startProgram(sandbox, program, desktop);
        bringElevenNear(sandbox);
        ASSERT_TRUE(sandbox.waitForTrace("Inicio Copia de Seguridad", 1, 60000))
            << sandbox.traceMessages().join('\n').toStdString();
        // The first run takes a minute and more.
        sandbox.setFakeNow(day.addSecs(11 * 3600 + 60 + 10));
        ASSERT_FALSE(sandbox.traceMessages().contains("Fin Copia de Seguridad"))
            << "the first run ended before 11:01; the test needs a longer run";
        const bool ranAll = sandbox.waitForTrace("Fin Copia de Seguridad", 4, 200000);
        program.terminate();
        if (!program.waitForFinished(30000))
            program.kill();
        ASSERT_TRUE(ranAll) << sandbox.traceMessages().join('\n').toStdString();

        SqliteDatabase db;
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
        QStringList runs;
        auto rows = db.query("SELECT Id_backup, Fecha_hora_inicio, Errores FROM historial ORDER BY rowid");
        while (rows && rows->next()) {
            runs << rows->value(0).toString();
            EXPECT_EQ(rows->value(2).toString(), "No") << runs.last().toStdString();
        }
        EXPECT_EQ(runs, (QStringList{"3", "1", "2", "4"}));
        const auto started = [&](const QString& id) {
            return CatalogueDateTime::fromStored(
                db.scalar("SELECT Fecha_hora_inicio FROM historial WHERE Id_backup = ?", {id})
                    .value_or(QVariant()));
        };
        EXPECT_LT(started("3"), day.addSecs(11 * 3600 + 60));
        EXPECT_GE(started("4"), day.addSecs(11 * 3600 + 60 + 10));
        // The next occurrences come at their own times.
        const auto next = [&](const QString& id) {
            return db.scalar("SELECT ProximaTarea FROM backups WHERE Id_backup = ?", {id})
                .value_or(QVariant())
                .toString();
        };
        EXPECT_EQ(next("3"), "2027-03-02 11:00:00");
        EXPECT_EQ(next("1"), "2027-03-02 11:00:00");
        EXPECT_EQ(next("2"), "2027-03-01 12:00:00");
        EXPECT_EQ(next("4"), "2027-03-01 12:01:00");
    }
}

/// A command-line run while the service runs the same task is refused with a status that says so, and
/// leaves the service's copy whole; the next command-line run makes its own copy under the next number.
TEST(ScheduledServiceTest, CommandLineRunDuringAServiceRunOfTheTaskIsRefusedAndCopiesStayWhole)
{
    const QDateTime& day = FakeDay;
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    writeScheduledTasks(sandbox, {{"5", "Horaria", "Horaria", "", "00"}});
    // The service's run holds its lock while it mails the outcome to a server that never answers.
    SilentServer silentMailServer;
    ASSERT_GT(silentMailServer.port(), 0);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
        SettingsStore store(db, CredentialKeys::builtInText(CredentialKey::Correo));
        Configuracion settings;
        ASSERT_TRUE(store.CargarConfiguracion(settings));
        settings.SMTP_NotificarPorEmail = true;
        settings.SMTP_Servidor = "127.0.0.1";
        settings.SMTP_Puerto = silentMailServer.port();
        settings.SMTP_EmailsDeNotificaciones = "admin@example.com";
        settings.SMTP_EmailRemitente = "copias@example.com";
        ASSERT_TRUE(store.GuardarConfiguracion(settings));
    }
    sandbox.setFakeNow(day.addSecs(10 * 3600 + 30 * 60));
    QProcess service;
    startProgram(sandbox, service, false);
    bringElevenNear(sandbox);
    const bool mailing = sandbox.waitForTrace("[7]Fin Transferencia", 1, 60000);
    if (!mailing)
        service.kill();
    ASSERT_TRUE(mailing) << sandbox.traceMessages().join('\n').toStdString();

    const auto commandLineRun = [&] {
        QProcess desktop;
        sandbox.startDesktop(desktop, {"5"});
        if (!desktop.waitForFinished(120000))
            desktop.kill();
        return desktop.exitCode();
    };
    EXPECT_EQ(commandLineRun(), 1);
    EXPECT_TRUE(sandbox.traceMessages().contains(
        "Existe una Copia de Seguridad en Progreso en otro programa; la Tarea 5 no se ejecuta."));
    EXPECT_FALSE(sandbox.traceMessages().contains("Fin Copia de Seguridad")) << "the service's run held on";
    silentMailServer.close();
    ASSERT_TRUE(sandbox.waitForTrace("Fin Copia de Seguridad", 1, 60000));
    EXPECT_EQ(commandLineRun(), 0) << sandbox.traceMessages().join('\n').toStdString();
    service.terminate();
    if (!service.waitForFinished(30000))
        service.kill();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    QStringList numbers;
    auto rows = db.query("SELECT Nro_backup FROM historial ORDER BY rowid");
    while (rows && rows->next())
        numbers << rows->value(0).toString();
    EXPECT_EQ(numbers, (QStringList{"1", "2"}));
    const QStringList computers = QDir(sandbox.file("destino")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(computers.size(), 1);
    const QDir task(sandbox.file("destino/" + computers.first() + "/Horaria"));
    EXPECT_EQ(task.entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"1", "2"}));
    const QString source = QDir(sandbox.file("origen5")).filePath("informe.txt");
    for (const QString& copy : {QStringLiteral("1"), QStringLiteral("2")})
        EXPECT_EQ(checkWithSevenZip(toNativePath(task.filePath(copy + "/copia.zip")),
                                    {{source.mid(1).toStdString(), toNativePath(source)}}),
                  "")
            << copy.toStdString();
}
