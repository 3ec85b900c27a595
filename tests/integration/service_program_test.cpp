/*
 * Runs the real service program in a ServiceSandbox and judges it from outside: by exit code,
 * trace file, standard error, the datagrams it sends and the files it leaves. A test first lays
 * out the sandbox (machine settings, catalogue template, perhaps an old ini file), then starts the
 * process, and stops it with SIGTERM once the trace shows that start-up is over. Tests of refused
 * starts instead wait for the process to end by itself and check that the catalogue was not
 * created or changed. The install tests swap systemctl for a script that records its calls.
 */
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "platform/linux/IniRegistry.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "support/UpgradeTraceLines.h"
#include "support/DatagramListener.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// Starts the service, waits until its start-up is done (the traced start line with the instance
/// number), stops it with SIGTERM and returns its exit code.
int runUntilStartedThenStop(const ServiceSandbox& sandbox, int startsBefore)
{
    QProcess service;
    sandbox.start(service);
    // Each start traces this line twice, before and after the instance number is drawn, and the
    // trace file keeps the lines of earlier starts. With one start before this one, the wait is
    // therefore for 2 * (1 + 1) = 4 lines.
    const bool started = sandbox.waitForTrace("Inicio del Programa", 2 * (startsBefore + 1));
    service.terminate();
    EXPECT_TRUE(service.waitForFinished(60000));
    // Checked only after the process has ended, so that a failed start does not leave a service
    // running and its error text is there to be shown.
    EXPECT_TRUE(started) << service.readAllStandardError().toStdString();
    // A crash has no meaningful exit code, so it becomes -1 and cannot pass for a clean 0.
    return service.exitStatus() == QProcess::NormalExit ? service.exitCode() : -1;
}

TEST(ServiceProgramTest, FirstStartUpgradesTheTemplateAndSigtermEndsIt)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    sandbox.copyTemplate();

    EXPECT_EQ(runUntilStartedThenStop(sandbox, 0), 0);

    // The upgrade uses up the template: it is gone afterwards, and the catalogue stands under its
    // own name.
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan_base.dll")));
    ASSERT_TRUE(QFile::exists(sandbox.file("Corvellan.db3")));
    // At trace level 5 the review of the tasks lists the (still empty) schedule.
    const QString rule(29, '#');
    const QStringList review = {"ReCalcular Todas Las Proximas Tareas", rule, "Listado de Tareas Programadas",
                                rule, rule};
    // The order matters: the first start line comes before the upgrade, the second only after the
    // keys have been written to the machine settings, and the review of the tasks follows that.
    const QStringList expected =
        QStringList{"Inicio del Programa"} + FullUpgradeLines +
        QStringList{"InstallationKeys: 4 values of the machine settings written", "Inicio del Programa"} +
        review + QStringList{"Fin del Programa"};
    EXPECT_EQ(sandbox.traceMessages(), expected);
    const QStringList lines = readLines(sandbox.file("BKP.dbg"));
    EXPECT_TRUE(lines.first().contains(" - Serv[]: ")) << "written before the instance number is drawn";
    EXPECT_TRUE(lines.last().contains(QRegularExpression(" - Serv\\[\\d{5}\\]: Fin del Programa$")));

    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sys_config")->toInt(), 1);
    SettingsStore store(db, CredentialKeys::builtInText(CredentialKey::Correo));
    Configuracion loaded;
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded, Configuracion());
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.bak"))) << "a stop is not the end of the program";
    db.close();

    // A second start finds a current catalogue.
    EXPECT_EQ(runUntilStartedThenStop(sandbox, 1), 0);
    // The trace file is carried on by the second start, so the lines of the first are skipped.
    // What remains has neither upgrade lines nor a line about written keys, since both were done
    // the first time.
    const QStringList second = sandbox.traceMessages().mid(expected.size());
    EXPECT_EQ(second, (QStringList{"Inicio del Programa", "Inicio del Programa"} + review +
                       QStringList{"Fin del Programa"}));
}

TEST(ServiceProgramTest, LegacySettingsFileIsImportedOnTheFirstStartAndRenamed)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    sandbox.copyTemplate();
    const QString password = QStringLiteral("secreto");
    // An old settings file with Windows line ends, whose password is scrambled with the built-in
    // key. The import has to open it with that key before it can store it under the new one.
    const QByteArray ini = "[SMTP]\r\nServidorSMTP=correo.example.org\r\nPuertoSTMP=465\r\nPassSMTP=" +
                           Encriptar(password, CredentialKeys::builtInText(CredentialKey::Correo)).toUtf8() +
                           "\r\n[GENERAL]\r\nEjecutarMinimizado=1\r\n[LOG]\r\nAnexarAlEmail=0\r\n";
    ASSERT_TRUE(writeFile(sandbox.file("cvbackup.ini"), ini));

    EXPECT_EQ(runUntilStartedThenStop(sandbox, 0), 0);

    EXPECT_FALSE(QFile::exists(sandbox.file("cvbackup.ini")));
    // The import renames the file and must not rewrite it, so the bytes have to be the same as
    // before.
    EXPECT_EQ(readFile(sandbox.file("cvbackup.ini.mig")), ini);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    // The legacy file's password was scrambled with the built-in key; the catalogue keeps it under the
    // installation's own.
    const IniRegistry hklm(sandbox.hklmPath());
    EXPECT_TRUE(isMarkedCredential(db.scalar("SELECT SMTP_Pass FROM sys_config")->toString()));
    // The key is read from the sandbox's settings after the run, because the service itself wrote
    // it there during this first start.
    SettingsStore store(db, CredentialKeys(hklm).text(CredentialKey::Correo));
    Configuracion loaded;
    ASSERT_TRUE(store.CargarConfiguracion(loaded));
    EXPECT_EQ(loaded.SMTP_Servidor, "correo.example.org");
    EXPECT_EQ(loaded.SMTP_Puerto, 465);
    EXPECT_EQ(loaded.SMTP_Pass, password);
    EXPECT_TRUE(loaded.EjecutarMinimizado);
    EXPECT_FALSE(loaded.LOG_AnexarAlEmail);
}

TEST(ServiceProgramTest, OutsideSystemdWithoutASwitchItRefusesAndTouchesNothing)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(5);
    sandbox.copyTemplate();
    QProcess service;
    // The false starts the service as if from outside systemd; with no switch either, it has to
    // refuse.
    sandbox.start(service, {}, false);
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_NE(service.exitCode(), 0);
    EXPECT_TRUE(service.readAllStandardError().contains("must be started by systemd"));
    // The refusal must come before any work: the template is not upgraded, no catalogue appears
    // and not even the trace file is created.
    EXPECT_TRUE(QFile::exists(sandbox.file("Corvellan_base.dll")));
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.db3")));
    EXPECT_FALSE(QFile::exists(sandbox.file("BKP.dbg")));
}

TEST(ServiceProgramTest, ForegroundSwitchRunsInATerminalWithTheTraceOnStandardError)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    sandbox.copyTemplate();
    QProcess service;
    sandbox.start(service, {"-foreground"}, false);
    // Waits for the second start line, so that SIGTERM arrives after start-up and the run ends
    // with code 0 and its end line.
    ASSERT_TRUE(sandbox.waitForTrace("Inicio del Programa", 2));
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 0);
    const QString echoed = QString::fromUtf8(service.readAllStandardError());
    EXPECT_TRUE(echoed.contains("Serv[]: Inicio del Programa"));
    EXPECT_TRUE(echoed.contains("Fin del Programa"));
}

TEST(ServiceProgramTest, MissingCatalogueEndsWithAnErrorAndTheEndLine)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(0);
    QProcess service;
    // Together with "-foreground" in the test above, this shows that a switch may begin with a
    // slash or a dash and be written in capitals or small letters.
    sandbox.start(service, {"/FOREGROUND"}, false);
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 1);
    EXPECT_TRUE(service.readAllStandardError().contains("No se encuentra la Base de Datos de Corvellan"));
    // There is one start line here, not two, because the start fails before the one that follows
    // the opening of the catalogue.
    EXPECT_EQ(sandbox.traceMessages(), (QStringList{"Inicio del Programa", "Fin del Programa"}));
    EXPECT_FALSE(QFile::exists(sandbox.file("Corvellan.db3")));
}

/// Settings that cannot be read, or that name a working folder that is gone, end the start with an error
/// in syslog: the service never falls back on the catalogue of its own folder, where none of the tasks are.
TEST(ServiceProgramTest, UnreadableSettingsOrAMissingWorkingFolderEndTheStart)
{
    const QString templateInProgramFolder = QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan_base.dll");
    // Whether the build folder holds a template depends on the build, so its state is noted
    // beforehand and compared afterwards instead of being assumed.
    const bool templateThere = QFile::exists(templateInProgramFolder);
    const QList<std::pair<const char*, QString>> cases = {{"settings that are a folder", "unreadable"},
                                                          {"a working folder that is gone", "gone"}};
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        ServiceSandbox sandbox;
        if (kind == "unreadable") {
            // A folder in place of the settings file cannot be read as a file, whatever the user's
            // rights.
            ASSERT_TRUE(QDir().mkpath(sandbox.hklmPath()));
        } else {
            // These settings can be read, but DirectorioTrabajo names a folder that is never
            // created.
            ASSERT_TRUE(writeFile(sandbox.hklmPath(), "[Software\\Varnholt\\Corvellan]\nDirectorioTrabajo=" +
                                                          sandbox.file("no-existe").toUtf8() + "\n"));
        }
        // The socket has to be listening before the service starts, or the message it sends while
        // failing would find no receiver.
        const DatagramListener syslog(sandbox.syslogSocket());
        QProcess service;
        sandbox.start(service, {"/FOREGROUND"}, false);
        ASSERT_TRUE(service.waitForFinished(60000));
        EXPECT_EQ(service.exitCode(), 1);
        EXPECT_TRUE(
            service.readAllStandardError().contains("No se puede usar la Carpeta de Trabajo de Corvellan"));
        EXPECT_TRUE(syslog.next().contains("No se puede usar la Carpeta de Trabajo de Corvellan"));
        EXPECT_EQ(QFile::exists(templateInProgramFolder), templateThere)
            << "the program folder's template is untouched";
        EXPECT_FALSE(QFile::exists(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan.db3")));
    }
}

TEST(ServiceProgramTest, UnknownArgumentIsRefused)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(0);
    QProcess service;
    sandbox.start(service, {"/bogus"});
    ASSERT_TRUE(service.waitForFinished(60000));
    // A bad command line gives 2, which sets it apart from the 1 of a start that fails.
    EXPECT_EQ(service.exitCode(), 2);
    EXPECT_TRUE(service.readAllStandardError().contains("unknown argument: /bogus"));
}

TEST(ServiceProgramTest, CatalogueItMayNotWriteIsRefusedAndLeftUnchanged)
{
    // Only root can switch to another user with runuser, and root itself would not be held back by
    // the file permissions set below.
    if (::geteuid() != 0)
        GTEST_SKIP() << "drops to the user nobody, which needs root";
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(0);
    sandbox.copyTemplate();
    // Under the catalogue's own name the template counts as an existing catalogue, so the service
    // goes straight to opening it.
    ASSERT_TRUE(QFile::rename(sandbox.file("Corvellan_base.dll"), sandbox.file("Corvellan.db3")));
    QFile::setPermissions(sandbox.file("Corvellan.db3"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The settings must stay readable for nobody; otherwise the start would fail on them and never
    // reach the catalogue.
    QFile::setPermissions(sandbox.hklmPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = readFile(sandbox.file("Corvellan.db3"));

    QProcess service;
    // The sandbox's start() cannot be used, as the program launched here is runuser; the
    // environment is set by hand and runuser passes it on to the service.
    service.setProcessEnvironment(sandbox.environment(false));
    service.start("runuser", {"-u", "nobody", "--", ServiceSandbox::serviceProgram(), "/FOREGROUND"});
    ASSERT_TRUE(service.waitForFinished(120000));
    const QString errors = QString::fromUtf8(service.readAllStandardError());
    // A permission error that does not mention Corvellan comes from launching the program, for
    // example from a build folder closed to nobody, and says nothing about the service.
    if (errors.contains("Permission denied") && !errors.contains("Corvellan"))
        GTEST_SKIP() << "the user nobody cannot run the build's programs here: " << errors.toStdString();
    EXPECT_EQ(service.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("No se puede Conectar a la Base de Datos")) << errors.toStdString();
    EXPECT_EQ(readFile(sandbox.file("Corvellan.db3")), before);
}

} // namespace

namespace {

/// A stand-in for systemctl that writes down each call and succeeds.
QString recordingSystemctl(const ServiceSandbox& sandbox)
{
    const QString program = sandbox.file("systemctl");
    // "$*" joins the arguments of a call into one line, such as "enable FServicioBKP.service", and
    // ">>" appends it, so the log keeps the calls in order.
    writeFile(program, ("#!/bin/sh\necho \"$*\" >> '" + sandbox.file("systemctl.log") + "'\n").toUtf8());
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

TEST(ServiceProgramTest, InstallWritesAndEnablesTheUnitAndUninstallRemovesIt)
{
    ServiceSandbox sandbox;
    const QString units = sandbox.file("units");
    QProcessEnvironment environment = sandbox.environment(false);
    environment.insert("CORVELLAN_SYSTEMCTL", recordingSystemctl(sandbox));
    environment.insert("CORVELLAN_SYSTEMD_DIR", units);
    // Each call is a new process with the same environment, so what /install leaves behind is
    // there for -UNINSTALL. The result pairs the exit code with the trimmed text of standard
    // error.
    auto runService = [&](const QStringList& arguments) {
        QProcess service;
        service.setProcessEnvironment(environment);
        service.start(ServiceSandbox::serviceProgram(), arguments);
        EXPECT_TRUE(service.waitForFinished(30000));
        return std::make_pair(service.exitCode(),
                              QString::fromLocal8Bit(service.readAllStandardError()).trimmed());
    };

    // With /silent nothing may be printed, whereas the uninstall below runs without it and reports
    // its success.
    EXPECT_EQ(runService({"/install", "/silent"}), std::make_pair(0, QString()));
    const QString unit = QDir(units).filePath("FServicioBKP.service");
    const QStringList lines = readLines(unit);
    // Whole lines are looked up wherever they stand in the unit. ExecStart has its path in quotes,
    // so that a path with spaces remains one word; WorkingDirectory takes its path without them.
    const QStringList expectedLines = {
        QStringLiteral("Description=Corvellan"),
        QStringLiteral("ExecStart=\"") + ServiceSandbox::serviceProgram() + QLatin1Char('"'),
        QStringLiteral("WorkingDirectory=") + QFileInfo(ServiceSandbox::serviceProgram()).absolutePath(),
        QStringLiteral("User=root"),
        QStringLiteral("Restart=on-failure"),
        QStringLiteral("Type=notify"),
        QStringLiteral("WantedBy=multi-user.target")};
    for (const QString& expected : expectedLines)
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    // The reload comes first, so that systemd knows the new unit by the time it is enabled.
    EXPECT_EQ(readLines(sandbox.file("systemctl.log")),
              (QStringList{"daemon-reload", "enable FServicioBKP.service"}));

    // systemd's own reader of unit files, which needs no running systemd.
    QProcess verify;
    verify.start("systemd-analyze", {"verify", unit});
    ASSERT_TRUE(verify.waitForFinished(60000)) << verify.errorString().toStdString();
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();

    // Starts the log afresh, so that the next check sees the calls of the uninstall alone.
    QFile::remove(sandbox.file("systemctl.log"));
    EXPECT_EQ(runService({"-UNINSTALL"}), std::make_pair(0, QString("Service uninstalled successfully")));
    EXPECT_FALSE(QFile::exists(unit));
    // The reverse order of the install: the unit is disabled while its file still exists, and the
    // reload makes systemd forget it.
    EXPECT_EQ(readLines(sandbox.file("systemctl.log")),
              (QStringList{"disable FServicioBKP.service", "daemon-reload"}));
}

TEST(ServiceProgramTest, TellsSystemdWhenItIsReadyAndWhenItStops)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(3);
    sandbox.copyTemplate();
    // Listens before the service starts, since READY=1 is sent once and would be lost without a
    // receiver.
    const DatagramListener systemd(sandbox.file("notify"));
    ASSERT_TRUE(systemd.isListening());
    QProcess service;
    QProcessEnvironment environment = sandbox.environment(true);
    environment.insert("NOTIFY_SOCKET", systemd.path());
    service.setProcessEnvironment(environment);
    service.start(ServiceSandbox::serviceProgram(), {});
    // Waiting for READY=1 before the signal ties the two messages to their moments: the first to
    // the end of start-up, the second to the stop.
    EXPECT_EQ(systemd.next(), "READY=1");
    service.terminate();
    EXPECT_EQ(systemd.next(), "STOPPING=1");
    EXPECT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 0);
}

} // namespace
