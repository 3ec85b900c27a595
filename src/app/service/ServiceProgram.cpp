#include "app/service/ServiceProgram.h"

#include "app/GuardedApplication.h"
#include "engine/CorvellanCore.h"
#include "platform/PrivateFiles.h"
#include "engine/HeadlessUi.h"
#include "engine/ScheduledRuns.h"
#include "platform/EventLog.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ServiceInstaller.h"
#include "platform/linux/ServicePidFile.h"
#include "platform/linux/SystemctlServiceControl.h"
#include "platform/linux/SystemdNotifier.h"
#include "process/ServiceRestart.h"
#include "process/ProcessState.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace corvellan {

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr char StopByte = 1;
constexpr char ReloadByte = 2;

void onStopSignal(int)
{
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &StopByte, 1);
}

void onReloadSignal(int)
{
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &ReloadByte, 1);
}

void printToTerminal(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool installStopSignals(bool alsoInterrupt)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = ::sigaction(SIGTERM, &action, nullptr) == 0;
    if (alsoInterrupt)
        ok = ::sigaction(SIGINT, &action, nullptr) == 0 && ok;
    // `systemctl reload` (SIGHUP) has the tasks read again from the catalogue.
    action.sa_handler = onReloadSignal;
    return ::sigaction(SIGHUP, &action, nullptr) == 0 && ok;
}

} // namespace

int ServiceProgram::installOrUninstall(const Switches& switches, Platform& platform)
{
    SystemctlServiceControl systemctl;
    ServiceInstaller installer(systemctl, ServiceName);
    QString error;
    const bool done = switches.install ? installer.install(QCoreApplication::applicationFilePath(), &error)
                                       : installer.uninstall(&error);
    if (!done) {
        platform.eventLog.error(QStringLiteral("CorvellanSvc: ") + error);
        printToTerminal(QStringLiteral("CorvellanSvc: ") + error);
        return 1;
    }
    if (!switches.silent)
        printToTerminal(switches.install ? QStringLiteral("Service installed successfully")
                                         : QStringLiteral("Service uninstalled successfully"));
    return 0;
}

ServiceProgram::Switches ServiceProgram::parseSwitches(const QStringList& arguments)
{
    Switches switches;
    for (const QString& argument : arguments) {
        // "/X" and "-X" as on Windows, and "--x" as Linux programs are used to.
        const qsizetype prefix =
            argument.startsWith(QLatin1String("--"))                                         ? 2
            : argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')) ? 1
                                                                                             : 0;
        const QString name = prefix > 0 ? argument.mid(prefix).toUpper() : QString();
        if (name == QLatin1String("INSTALL"))
            switches.install = true;
        else if (name == QLatin1String("UNINSTALL"))
            switches.uninstall = true;
        else if (name == QLatin1String("SILENT"))
            switches.silent = true;
        else if (name == QLatin1String("FOREGROUND"))
            switches.foreground = true;
        else
            switches.unknown << argument;
    }
    return switches;
}

bool ServiceProgram::startedBySystemd()
{
    return qEnvironmentVariableIsSet("INVOCATION_ID") || qEnvironmentVariableIsSet("NOTIFY_SOCKET");
}

int ServiceProgram::run(int argc, char** argv)
{
    GuardedApplication<QCoreApplication> app(argc, argv);
    LinuxPlatform linux(QStringLiteral("CorvellanSvc"));
    Platform& platform = linux.platform();

    const Switches switches = parseSwitches(app.arguments().mid(1));
    if (!switches.unknown.isEmpty()) {
        printToTerminal(QStringLiteral("CorvellanSvc: unknown argument: ") +
                        switches.unknown.join(QLatin1Char(' ')));
        return 2;
    }
    if (switches.install || switches.uninstall)
        return installOrUninstall(switches, platform);
    if (!switches.foreground && !startedBySystemd()) {
        const QString message =
            QStringLiteral("CorvellanSvc must be started by systemd as the service FServicioBKP "
                           "(or with /FOREGROUND in a terminal).");
        platform.eventLog.error(message);
        printToTerminal(message);
        return 1;
    }

    ProcessState state;
    state.runMode = RunMode::ApplServicio;
    state.applicationTitle = QStringLiteral("Servicio Corvellan");
    state.programPath = QCoreApplication::applicationFilePath();
    state.programVersion = QStringLiteral(CORVELLAN_VERSION);
    state.workingDirectory = resolveWorkingDirectory(platform.hklm, QCoreApplication::applicationDirPath());
    // Before the first file and the first run thread: the umask belongs to the whole process.
    PrivateFiles::forWorkingFolder(state.workingDirectory).restrictNewFiles();

    HeadlessUi ui(platform.eventLog,
                  switches.foreground ? HeadlessUi::Echo(printToTerminal) : HeadlessUi::Echo());
    CorvellanCore core(state, platform, ui);
    ui.setTrace(&core.traceLog());
    app.setErrorHandler(&core.errorHandler());
    if (switches.foreground)
        core.traceLog().setMirror(printToTerminal);
    core.traceLog().RegistrarTraza(QStringLiteral("Inicio del Programa"));

    if (!installStopSignals(switches.foreground)) {
        platform.eventLog.error(QStringLiteral("CorvellanSvc: cannot install the stop signal handler"));
        return 1;
    }
    QSocketNotifier stopNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QTimer stopWhenIdle;
    stopWhenIdle.setInterval(500);
    QTimer reloadWhenIdle;
    reloadWhenIdle.setInterval(500);
    // SIGHUP (`systemctl reload`, corvellanctl after a change): the settings and the tasks are read
    // again from the catalogue.
    auto reloadWhenNoRun = [&] {
        if (core.runState().CopiaEnProgreso)
            return;
        reloadWhenIdle.stop();
        QString error;
        if (!core.reloadSettings(&error))
            core.errorHandler().AppException(QStringLiteral("ESettingsError"), error);
        core.scheduledRuns().rebuild(true);
    };
    QObject::connect(&reloadWhenIdle, &QTimer::timeout, reloadWhenNoRun);
    // A stop waits for a run in progress to finish; the close handling does not run on a stop.
    auto stopWhenNoRun = [&] {
        if (!core.runState().CopiaEnProgreso)
            QCoreApplication::quit();
    };
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        if (byte == ReloadByte) {
            // The run in progress reads the settings: they are reloaded once it has ended, and then
            // the alarms are rebuilt too (as the run's end does anyway).
            reloadWhenIdle.start();
            reloadWhenNoRun();
            return;
        }
        // systemd hears at once that the stop is under way, even while a run still has to finish.
        SystemdNotifier::notify("STOPPING=1");
        stopWhenIdle.start();
        stopWhenNoRun();
    });
    QObject::connect(&stopWhenIdle, &QTimer::timeout, stopWhenNoRun);

    int exitCode = 1;
    if (core.start({}, QCoreApplication::applicationDirPath()) != StartupSequence::Outcome::Ended) {
        core.powerOffOrRestart().enableTimer();
        core.scheduledRuns().startChecker();
        // corvellanctl finds the service of its catalogue here, to have it reload what it changed.
        if (!ServicePidFile::write(state.workingDirectory))
            core.traceLog().trace(1, QStringLiteral("No se pudo escribir ") + ServicePidFile::FileName);
        SystemdNotifier::notify("READY=1");
        exitCode = app.exec();
        SystemdNotifier::notify("STOPPING=1");
        ServicePidFile::remove(state.workingDirectory);
    }
    core.traceLog().RegistrarTraza(QStringLiteral("Fin del Programa"));
    return exitCode;
}

} // namespace corvellan
