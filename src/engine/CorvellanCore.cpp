#include "engine/CorvellanCore.h"

#include "catalogue/CatalogueCopy.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SettingsStore.h"
#include "engine/ArchiveStep.h"
#include "engine/BackupRun.h"
#include "engine/CopyDeletion.h"
#include "engine/FileLister.h"
#include "engine/RunFolder.h"
#include "engine/RunInProgress.h"
#include "engine/ScheduledRuns.h"
#include "platform/HostInfo.h"
#include "remote/CopyFtpRemover.h"
#include "remote/FtpDownload.h"
#include "remote/FtpRemotePath.h"
#include "remote/CopyRetention.h"
#include "process/UiPort.h"
#include "notify/NotificationMail.h"
#include "platform/Clock.h"
#include "platform/ExecutableNames.h"
#include "platform/Platform.h"
#include "platform/ProcessList.h"
#include "platform/AutostartEntry.h"
#include "platform/ServiceControl.h"
#include "process/ServiceRestart.h"

#include "process/ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <exception>

namespace corvellan {

const QString CorvellanCore::NoTasksMessage =
    QStringLiteral("No se han agregado Tareas.\nHaga click en \"Nueva\" para agregar una.");
const QString CorvellanCore::RunInProgressMessage =
    QStringLiteral("Existe una Copia de Seguridad en Progreso.");

CorvellanCore::CorvellanCore(ProcessState& state, Platform& platform, UiPort& ui)
    : m_state(state), m_platform(platform), m_ui(ui), m_workProgress(ui, platform.clock),
      m_trace(state, platform.clock), m_errors(state, platform), m_powerOffOrRestart(*this, m_runState),
      m_atomSweep(platform.atoms, platform.processProbe, m_trace),
      m_notificationMail(std::make_unique<NotificationMail>(m_settings, *this, m_state, m_platform, m_runLog,
                                                            m_runState.HuboArchivosOmitidos, &m_trace)),
      m_scheduled(std::make_unique<ScheduledRuns>(*this, m_runState)),
      m_startingThread(std::make_unique<QObject>())
{
    // Other programs read from the lock which task runs and how far it is: the percent is written when
    // it changes, not at every showing.
    m_workProgress.setObserver([this](const WorkProgress& progress) {
        if (progress.runTotal <= 0)
            return;
        const int percent =
            int(qBound<qint64>(qint64(0), progress.runDone * 100 / progress.runTotal, qint64(100)));
        if (percent != m_runDescription.percent) {
            m_runDescription.percent = percent;
            m_runLock.describe(m_runDescription.text());
        }
    });
}

CorvellanCore::~CorvellanCore()
{
    // The run's thread works on everything the core owns: it ends before any of it goes.
    if (m_runThread) {
        m_runState.CopiaCancelada = true;
        m_runThread->wait();
        finishRun();
    }
}

FileLister& CorvellanCore::fileLister()
{
    if (!m_fileLister)
        m_fileLister = std::make_unique<FileLister>(m_catalogue, *this, m_trace, m_state.workingDirectory);
    return *m_fileLister;
}

ArchiveStep& CorvellanCore::archiveStep()
{
    if (!m_archiveStep)
        m_archiveStep = std::make_unique<ArchiveStep>(*this, m_state.workingDirectory);
    return *m_archiveStep;
}

CopyRetention& CorvellanCore::copyRetention()
{
    if (!m_retention) {
        m_ftpDeleter = std::make_unique<CopyFtpRemover>(m_catalogue, m_platform.hklm, m_ui, m_trace,
                                                        [this] { return m_runState.CopiaEnProgreso; });
        m_retention =
            std::make_unique<CopyRetention>(m_catalogue, m_settings, *this, m_trace, *m_ftpDeleter,
                                            m_state.workingDirectory, m_platform.host.computerName());
    }
    return *m_retention;
}

CopyDeletion& CorvellanCore::copyDeletion()
{
    if (!m_deletion)
        m_deletion = std::make_unique<CopyDeletion>(m_catalogue, m_settings, *this, m_trace, copyRetention(),
                                                    m_state.workingDirectory);
    return *m_deletion;
}

bool CorvellanCore::downloadFtpCopy(const QString& idBackup, const QString& remoteDirectory,
                                    const QString& fileName, const QString& localFolder, int volumes)
{
    // A download outside a run must not inherit the last run's cancel.
    if (!m_runState.CopiaEnProgreso)
        m_runState.CopiaCancelada = false;
    FtpDownload download(
        m_catalogue, m_platform.hklm, m_ui, [this] { return m_runState.CopiaCancelada; },
        m_runState.CopiaEnProgreso);
    return download.DescargarCopiaFTP(idBackup, remoteDirectory, fileName, localFolder, volumes);
}

bool CorvellanCore::downloadFtpCopyOf(const QVariantMap& historyRow, const QString& localFolder)
{
    const auto text = [&historyRow](const char* column) {
        return historyRow.value(QLatin1String(column)).toString();
    };
    return downloadFtpCopy(
        text("Id_backup"),
        FtpRemotePath::copyDirectory(text("Ruta"), text("Nombre_pc"), text("Nombre"), text("Nro_backup")),
        text("Filename"), localFolder, historyRow.value(QStringLiteral("Nro_partes")).toInt());
}

bool CorvellanCore::isService() const
{
    return m_state.isService();
}

void CorvellanCore::AgregarAlLog(const QString& line)
{
    appendToLogPlain(QLatin1Char('[') +
                     m_platform.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                     QStringLiteral("]: ") + line);
}

void CorvellanCore::appendToLogPlain(const QString& line)
{
    m_runLog << line;
    if (m_runLogMirror)
        m_runLogMirror(line);
}

StartupSequence::Outcome CorvellanCore::start(const QStringList& arguments, const QString& programDirectory)
{
    m_runState.ApagadoPendiente = false;
    m_runState.CerrarPrograma = false;
    m_runState.InicioManual = false;
    StartupSequence::Hooks hooks;
    hooks.reviewTasks = [this] {
        m_scheduled->scheduler().setAlarmFilePath(m_state.alarmFilePath);
        m_scheduled->rebuild(true);
    };
    StartupSequence sequence(m_state, m_platform, m_ui, m_trace, m_errors, m_catalogue, m_settings,
                             std::move(hooks));
    const StartupSequence::Outcome outcome = sequence.run(arguments, programDirectory);
    m_storedSettings = m_settings;
    m_runState.CopiaEnProgreso = false;
    if (outcome != StartupSequence::Outcome::Ended)
        prepareRuns();
    return outcome;
}

void CorvellanCore::prepareRuns()
{
    m_runLock.setPath(QDir(m_state.workingDirectory).filePath(RunLock::FileName));
    const int stale = RunFolder::removeStale(m_state.workingDirectory, m_runLock);
    if (stale > 0)
        m_trace.trace(3, QStringLiteral("Carpetas temporales de copias interrumpidas eliminadas: ") +
                             QString::number(stale));
}

void CorvellanCore::showUnattendedError(const QString& message)
{
    if (m_settings.MostrarMensajesDeError)
        m_ui.showError(message);
}

void CorvellanCore::showUnattendedInformation(const QString& message)
{
    if (m_settings.MostrarMensajesDeError)
        m_ui.showInformation(message);
}

RunOutcome CorvellanCore::runFromCommandLine()
{
    const QString& argument = m_state.firstArgument;
    RunOutcome outcome = RunOutcome::Failed;
    QString error;
    const std::optional<QVariant> count = m_catalogue.scalar(
        QStringLiteral("SELECT COUNT(*) AS VALOR FROM backups WHERE Id_backup=?"), {argument}, &error);
    if (!count || count->toLongLong() != 1) {
        showUnattendedError(NoTasksMessage);
        m_trace.RegistrarTraza(QStringLiteral("La Tarea con ID ") + argument + QStringLiteral(" No Existe."));
        outcome = count ? RunOutcome::NoSuchTask : RunOutcome::Failed;
    } else if (m_runState.CopiaEnProgreso) {
        showUnattendedInformation(RunInProgressMessage);
        m_trace.RegistrarTraza(QStringLiteral("Existe una copia en progreso."));
    } else {
        outcome = EjecutarCopia(argument);
    }

    if (m_state.secondArgument == QLatin1String("1")) {
        // The power-off countdown takes over from here.
        m_runState.ApagadoPendiente = true;
        m_powerOffOrRestart.arm();
    } else {
        m_runState.CerrarPrograma = true;
        m_ui.closeMainWindow();
    }
    return outcome;
}

void CorvellanCore::startRun(const QString& idBackup, RunFinished finished)
{
    // The scheduler takes the lock before it hands a due run over; any other caller takes it here.
    const bool lockedHere = !m_runLock.isHeld();
    if (lockedHere && !m_runLock.tryAcquire()) {
        m_trace.RegistrarTraza(
            QStringLiteral("Existe una Copia de Seguridad en Progreso en otro programa; la "
                           "Tarea ") +
            idBackup + QStringLiteral(" no se ejecuta."));
        finished(RunOutcome::Busy);
        return;
    }
    m_runLockedHere = lockedHere;
    m_runFinished = std::move(finished);
    m_runOutcome = RunOutcome::Failed;
    m_runError.clear();
    // Set here, before the thread starts, so that no command of the windows slips in between.
    m_runState.CopiaEnProgreso = true;
    m_runState.IdCopiaEnCurso = idBackup;
    m_runDescription = RunInProgress{idBackup, m_platform.clock.now(), 0};
    m_runLock.describe(m_runDescription.text());
    m_scheduled->setRunNotice(QString());
    m_run = std::make_unique<BackupRun>(*this, m_runState);
    const bool waitHere = QCoreApplication::instance() == nullptr;
    m_runThread.reset(QThread::create([this, idBackup, waitHere] {
        try {
            m_runOutcome = m_run->execute(idBackup);
        } catch (const std::exception& error) {
            m_runError = QString::fromLocal8Bit(error.what());
        } catch (...) {
            m_runError = QStringLiteral("unknown error");
        }
        m_catalogue.closeThreadConnection();
        if (!waitHere)
            QMetaObject::invokeMethod(
                m_startingThread.get(), [this] { finishRun(); }, Qt::QueuedConnection);
    }));
    m_runThread->start();
    if (waitHere) {
        m_runThread->wait();
        finishRun();
    }
}

void CorvellanCore::finishRun()
{
    // Also reached twice: from the thread's last event and from a wait that could not run events.
    if (!m_runThread)
        return;
    m_runThread->wait();
    m_runThread.reset();
    const bool armTimer = m_runError.isEmpty() && m_run->armsTimer();
    // The pane keeps saying what went wrong until the next run, ahead of the next-backup text.
    m_scheduled->setRunNotice(m_run->notice());
    m_run.reset();
    m_runState.IdCopiaEnCurso.clear();
    m_runState.CopiaEnProgreso = false;
    if (!m_runError.isEmpty()) {
        // The run's closing steps did not come: the windows must not stay in the run's state.
        m_ui.runFinished();
        m_errors.AppException(QStringLiteral("Exception"), m_runError);
    }
    if (armTimer)
        m_powerOffOrRestart.arm();
    m_runState.MostrarProgreso = false;
    m_runState.InicioManual = false;
    if (m_runLockedHere)
        m_runLock.release();
    m_runLockedHere = false;
    const RunFinished finished = std::move(m_runFinished);
    m_runFinished = nullptr;
    if (finished)
        finished(m_runOutcome);
}

void CorvellanCore::waitForRun()
{
    while (m_runThread) {
        // An application that is quitting delivers no more events: the thread is then simply joined.
        if (QCoreApplication::closingDown() || QCoreApplication::instance() == nullptr) {
            m_runThread->wait();
            finishRun();
            return;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

RunOutcome CorvellanCore::EjecutarCopia(const QString& idBackup)
{
    RunOutcome outcome = RunOutcome::Failed;
    startRun(idBackup, [&outcome](RunOutcome result) { outcome = result; });
    waitForRun();
    return outcome;
}

void CorvellanCore::startTaskByHand(const QString& selectedIdBackup)
{
    // A run by hand keeps the scheduler out of the way; the rebuild after it switches it on again.
    m_scheduled->scheduler().deactivate();
    m_scheduled->ActualizarEstadoProximo();
    // These two boxes are the answer to a user's click, so they show whatever the message setting says.
    const std::optional<QVariant> tasks = m_catalogue.scalar(QStringLiteral("SELECT COUNT(*) FROM backups"));
    if (!tasks || tasks->toLongLong() == 0) {
        m_ui.showInformation(NoTasksMessage);
        return;
    }
    if (m_runState.CopiaEnProgreso) {
        m_ui.showInformation(RunInProgressMessage);
        return;
    }
    // A run of another program on this catalogue counts as a run in progress too; the scheduler goes
    // back to work, or what falls due would wait for nothing.
    if (!m_runLock.tryAcquire()) {
        m_ui.showInformation(RunInProgressMessage);
        m_scheduled->rebuild(false);
        return;
    }
    m_runState.InicioManual = true;
    // The user who started the copy is there to watch it.
    m_runState.MostrarProgreso = true;
    startRun(selectedIdBackup, [this](RunOutcome) {
        m_runLock.release();
        m_scheduled->rebuild(false);
    });
}

void CorvellanCore::cancelRun()
{
    m_runState.CopiaCancelada = true;
    if (!isService()) {
        m_ui.setStatusPane(StatusPane::Activity, QStringLiteral("Backup Cancelado"));
        m_trace.trace(3, QStringLiteral("Backup Cancelado en Forma Manual"));
    }
    m_ui.processPendingEvents();
}

QString CorvellanCore::desktopProgramPath() const
{
    // Not the working folder: an installed system keeps its catalogue in /var/lib/corvellan, far from
    // the program.
    if (!isService())
        return m_state.programPath;
    return QFileInfo(m_state.programPath)
        .dir()
        .filePath(nativeExecutableName(QStringLiteral("Corvellan.exe")));
}

bool CorvellanCore::saveSettings(QString* error)
{
    // corvellanctl may have changed other settings since this program read them: only those changed here
    // go over them. A record that cannot be read back is written whole, so nothing typed here is lost.
    QString readError;
    if (!reloadSettings(&readError))
        m_trace.trace(3,
                      QStringLiteral("No se pudo releer la configuración antes de guardarla: ") + readError);
    SettingsStore store(m_catalogue, CredentialKeys(m_platform.hklm).text(CredentialKey::Correo));
    if (!store.GuardarConfiguracion(m_settings, error))
        return false;
    m_storedSettings = m_settings;
    return true;
}

bool CorvellanCore::reloadSettings(QString* error)
{
    SettingsStore store(m_catalogue, CredentialKeys(m_platform.hklm).text(CredentialKey::Correo));
    Configuracion loaded;
    if (!store.CargarConfiguracion(loaded, error))
        return false;
    // As at start-up: an empty log folder is the one under the working folder.
    if (loaded.LOG_DirectorioDeLosLogs.isEmpty())
        loaded.LOG_DirectorioDeLosLogs = QDir(m_state.workingDirectory).filePath(QStringLiteral("Log"));
    m_settings = SettingsStore::merged(loaded, m_storedSettings, m_settings);
    m_storedSettings = loaded;
    return true;
}

bool CorvellanCore::closeProgram()
{
    if (!m_runState.CerrarPrograma)
        return false;
    // Ending the program in the middle of a run stops the run first and lets its closing steps finish,
    // so no copy is left half recorded and its temporary folder goes.
    if (m_runThread) {
        cancelRun();
        waitForRun();
    }
    QString error;
    if (!saveSettings(&error))
        m_errors.AppException(QStringLiteral("ESettingsError"), error);
    if (!m_settings.EjecutarComoServicio) {
        AutostartEntry& autostart = m_platform.autostart;
        if (m_settings.EjecutarAlInicio && autostart.command().isEmpty())
            autostart.setCommand(desktopProgramPath());
        else if (!m_settings.EjecutarAlInicio && !autostart.command().isEmpty())
            autostart.remove();
        const std::optional<int> startType = m_platform.services.startType(ServiceName);
        if (startType && *startType != ServiceControl::StartDisabled)
            m_platform.services.setStartType(ServiceName, ServiceControl::StartDisabled);
    }
    copyCatalogueAtEnd();
    m_trace.trace(1, QStringLiteral("Fin del Programa"));
    if (m_platform.processes.ProcesoEnEjecucion(nativeExecutableName(QStringLiteral("CorvellanSvc.exe"))))
        ReiniciarServicio(m_platform);
    return true;
}

bool CorvellanCore::copyCatalogueAtEnd()
{
    const QString otherProgram = nativeExecutableName(
        m_state.isService() ? QStringLiteral("Corvellan.exe") : QStringLiteral("CorvellanSvc.exe"));
    const bool otherRunning = m_platform.processes.ProcesoEnEjecucion(otherProgram);
    return CatalogueCopy::CopiarCatalogo(m_catalogue, m_state.workingDirectory, otherRunning,
                                         [this](const QString& line) { m_trace.trace(5, line); });
}

} // namespace corvellan
