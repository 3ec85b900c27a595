#include "app/desktop/DesktopProgram.h"

#include "app/GuardedApplication.h"
#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "platform/PrivateFiles.h"
#include "engine/RunOutcome.h"
#include "engine/ScheduledRuns.h"
#include "notify/SupportMail.h"
#include "platform/Registry.h"
#include "platform/linux/LinuxPlatform.h"
#include "process/ProcessState.h"
#include "process/MainThreadUi.h"
#include "ui/DesktopUi.h"
#include "ui/TFMensaje.h"
#include "ui/TFPrincipal.h"
#include "ui/TFSplashScreen.h"
#include "ui/TFrmGM_Error.h"
#include "ui/Translations.h"
#include "ui/UnattendedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <optional>

#include <unistd.h>

namespace corvellan {

namespace {

/// One lock per user, held for the life of the process; a lock left by a crashed process is taken over.
QString instanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("Corvellan-%1.lock").arg(::getuid()));
}

/// A command-line run must report its own outcome even while the desktop program is open, and a
/// self-restart starts before its predecessor has ended: neither tests for another instance.
bool skipsInstanceTest(const QString& firstArgument)
{
    return ProcessState::namesTaskRun(firstArgument) || firstArgument == QLatin1String("Restart");
}

/// A command-line run from cron or an ssh session has no display to open; it needs none, since it shows
/// nothing to anybody, so it runs on the offscreen platform rather than aborting in QApplication.
void runWithoutDisplayWhenNoneIs(int argc, char** argv)
{
    const bool commandLineRun = argc > 1 && ProcessState::namesTaskRun(QString::fromLocal8Bit(argv[1]));
    if (commandLineRun && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// TimerParaApagarOCerrar's wait; $CORVELLAN_APAGAR_O_CERRAR_MS shortens it for the tests that restart the
/// real program.
int powerOffDelayMs()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("CORVELLAN_APAGAR_O_CERRAR_MS", &ok);
    return ok && configured >= 0 ? configured : PowerOffOrRestart::DelayMs;
}

} // namespace

int DesktopProgram::run(int argc, char** argv)
{
    runWithoutDisplayWhenNoneIs(argc, argv);
    GuardedApplication<QApplication> app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvellan"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvellan"));
    QApplication::setApplicationVersion(QStringLiteral(CORVELLAN_VERSION));
    // The window goes to the notification area when closed; only "Salir" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = app.arguments().mid(1);
    const bool commandLineRun = ProcessState::namesTaskRun(arguments.value(0));
    std::unique_ptr<QLockFile> instanceLock;
    if (!skipsInstanceTest(arguments.value(0))) {
        instanceLock = std::make_unique<QLockFile>(instanceLockPath());
        instanceLock->setStaleLockTime(0);
        if (!instanceLock->tryLock(0))
            return 0;
    }

    LinuxPlatform linux(QStringLiteral("Corvellan"));
    // Before the first file and the first run thread: the umask belongs to the whole process.
    PrivateFiles::forWorkingFolder(
        resolveWorkingDirectory(linux.platform().hklm, QCoreApplication::applicationDirPath()))
        .restrictNewFiles();
    Translations::install(Translations::chosenLanguage(linux.platform().hkcu));
    ProcessState state;
    state.runMode = RunMode::ApplNormal;
    state.applicationTitle = QStringLiteral("Corvellan");
    state.programPath = QCoreApplication::applicationFilePath();
    state.programVersion = QStringLiteral(CORVELLAN_VERSION);

    TFSplashScreen splash;
    splash.show();
    QCoreApplication::processEvents();

    DesktopUi ui;
    ui.setSplash(&splash);
    // The run works on a thread of its own; the windows hear from it on this one.
    MainThreadUi port(ui);
    CorvellanCore core(state, linux.platform(), port);
    ui.setCore(&core);
    std::optional<UnattendedMessageBoxes> unattended;
    if (commandLineRun)
        unattended.emplace(core.traceLog());
    app.setErrorHandler(&core.errorHandler());
    core.errorHandler().setUnitProvider([] {
        QWidget* active = QApplication::activeWindow();
        if (!active)
            return QString();
        return active->objectName() == QLatin1String("FPrincipal") ? active->windowTitle().trimmed()
                                                                   : active->objectName();
    });
    core.errorHandler().setPresenter(
        [&linux, &unattended](const ErrorReport& report, const QString& savedPath) {
            if (unattended) {
                const QString where =
                    savedPath.isEmpty() ? QString() : QStringLiteral(" (") + savedPath + QLatin1Char(')');
                unattended->report(report.errorClass + QStringLiteral(": ") + report.message + where);
                return;
            }
            TFrmGM_Error window(report.errorClass, report.lines());
            const Registry& hklm = linux.platform().hklm;
            window.setSupportMail(
                std::make_unique<SupportMail>(hklm, CredentialKeys(hklm).text(CredentialKey::Correo)));
            window.exec();
            QApplication::restoreOverrideCursor();
        });

    // The window exists before start-up, whose last steps already show the schedule in its panes.
    TFPrincipal window(core);
    ui.setMainWindow(&window);
    const StartupSequence::Outcome outcome = core.start(arguments, QCoreApplication::applicationDirPath());
    splash.close();
    if (outcome == StartupSequence::Outcome::Ended)
        return commandLineRun ? StartFailedExitStatus : 1;
    window.startUpDone();
    TFMensaje waiting;
    waiting.hide();
    ui.setWaitingWindow(&waiting);
    core.powerOffOrRestart().enableTimer(powerOffDelayMs());

    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&](QSessionManager&) {
        core.requestProgramEnd();
        window.close();
    });

    std::optional<RunOutcome> runOutcome;
    if (outcome == StartupSequence::Outcome::CommandLineRun) {
        window.showMinimized();
        QTimer::singleShot(CorvellanCore::CommandLineDelayMs, &window,
                           [&core, &runOutcome] { runOutcome = core.runFromCommandLine(); });
    } else {
        if (core.configuracion().EjecutarMinimizado)
            window.showMinimized();
        else
            window.show();
        core.scheduledRuns().startChecker();
    }
    const int status = app.exec();
    // The event loop can end under a run (the session ends): the run stops and closes before the
    // windows and the core go.
    if (core.runActive()) {
        core.setCopiaCancelada(true);
        core.waitForRun();
    }
    if (!commandLineRun)
        return status;
    // Ended before the run (the user chose "Salir" during the wait): no copy was made.
    return exitStatus(runOutcome.value_or(RunOutcome::Failed));
}

} // namespace corvellan
