#include "engine/CorvellanCore.h"

#include "catalogue/CatalogueCopy.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SettingsStore.h"
#include "engine/ArchiveStep.h"
#include "engine/BackupRun.h"
#include "engine/CopyDeletion.h"
#include "engine/FileLister.h"
#include "engine/RunFolder.h"
#include "engine/ScheduledRuns.h"
#include "platform/HostInfo.h"
#include "remote/CopyFtpRemover.h"
#include "remote/FtpDownload.h"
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

#include <QDir>
#include <QFileInfo>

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
      m_scheduled(std::make_unique<ScheduledRuns>(*this, m_runState))
{
}

CorvellanCore::~CorvellanCore() = default;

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

bool CorvellanCore::isService() const
{
    return m_state.isService();
}

void CorvellanCore::AgregarAlLog(const QString& line)
{
    m_runLog << QLatin1Char('[') + m_platform.clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                    QStringLiteral("]: ") + line;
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

RunOutcome CorvellanCore::EjecutarCopia(const QString& idBackup)
{
    // The scheduler takes the lock before it hands a due run over; any other caller takes it here.
    const bool lockedHere = !m_runLock.isHeld();
    if (lockedHere && !m_runLock.tryAcquire()) {
        m_trace.RegistrarTraza(
            QStringLiteral("Existe una Copia de Seguridad en Progreso en otro programa; la "
                           "Tarea ") +
            idBackup + QStringLiteral(" no se ejecuta."));
        return RunOutcome::Busy;
    }
    BackupRun run(*this, m_runState);
    const RunOutcome outcome = run.execute(idBackup);
    if (lockedHere)
        m_runLock.release();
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
    EjecutarCopia(selectedIdBackup);
    m_runLock.release();
    m_scheduled->rebuild(false);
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
    SettingsStore store(m_catalogue, CredentialKeys(m_platform.hklm).text(CredentialKey::Correo));
    return store.GuardarConfiguracion(m_settings, error);
}

bool CorvellanCore::closeProgram()
{
    if (!m_runState.CerrarPrograma)
        return false;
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
