#pragma once

#include "catalogue/Configuracion.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/PowerOffOrRestart.h"
#include "engine/RunInProgress.h"
#include "engine/RunOutcome.h"
#include "process/RunContext.h"
#include "engine/RunState.h"
#include "platform/RunLock.h"
#include "process/AtomSweep.h"
#include "process/ErrorHandler.h"
#include "process/StartupSequence.h"
#include "process/TraceLog.h"
#include "process/WorkProgressMeter.h"

#include <QString>
#include <QVariantMap>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class QThread;

namespace corvellan {

namespace test {
struct CoreStateAccess;
}

class ArchiveStep;
class BackupRun;
class CopyDeletion;
class CopyFtpDeleter;
class CopyRetention;
class FileLister;
class NotificationMail;
class ScheduledRuns;
class UiPort;
struct Platform;
struct ProcessState;

/// The engine both programs share: it owns the catalogue connection, the settings record and the run
/// state, and runs start-up, backup runs and the end of the program. Windows are only its views.
class CorvellanCore : public RunContext
{
public:
    CorvellanCore(ProcessState& state, Platform& platform, UiPort& ui);
    ~CorvellanCore() override;

    /// iniciar: the start-up sequence.
    StartupSequence::Outcome start(const QStringList& arguments, const QString& programDirectory);

    /// TimerIniciarBackupPorParametroTimer: the command-line run, 10 seconds after start-up. Its outcome
    /// becomes the program's exit status.
    RunOutcome runFromCommandLine();

    /// What a caller of startRun() does once the run has ended, on the thread that started it.
    using RunFinished = std::function<void(RunOutcome)>;
    /// EjecutarCopia on a thread of its own, so that the windows, the timers and the scheduler stay alive
    /// while it works: returns at once and calls `finished` on this thread when the run has ended (before
    /// returning when the run cannot start). Where this thread runs no event loop (a program without an
    /// application object), the run is waited for before this returns. Callers must not start one while
    /// CopiaEnProgreso is set.
    void startRun(const QString& idBackup, RunFinished finished);
    /// EjecutarCopia: one backup run of a task, waited for (this thread's events keep running meanwhile).
    RunOutcome EjecutarCopia(const QString& idBackup);
    /// A run's thread exists: started and not yet wound up on this thread.
    bool runActive() const { return m_runThread != nullptr; }
    /// Waits, with this thread's events running, until the run in progress has been wound up.
    void waitForRun();
    /// Iniciacopiadeseguridad1Click: the user's start command for the selected task, with the scheduler
    /// switched off during the run and rebuilt after it.
    void startTaskByHand(const QString& selectedIdBackup);
    /// BtnCancelarClick: the cancel command of a run in progress.
    void cancelRun();

    /// FormCloseQuery: the desktop's close request. False while CerrarPrograma is off (the window only
    /// goes to the notification area). Otherwise the end of the program's work: settings saved, the
    /// autostart entry and the service's start type set when the program does not run as a service, the
    /// catalogue copy, the trace line, and a running service restarted so that it reloads the tasks
    /// edited meanwhile.
    bool closeProgram();
    /// From now on a close request ends the program (CerrarPrograma).
    void requestProgramEnd() { m_runState.CerrarPrograma = true; }
    /// The path the autostart entry and the command line name for the desktop program: the program file
    /// itself (in the service program, the desktop program beside it), wherever the working folder is.
    QString desktopProgramPath() const;

    /// GuardarConfiguracion: the settings changed in this program into the catalogue, over what another
    /// program (corvellanctl) may have stored meanwhile; the record then holds both.
    bool saveSettings(QString* error = nullptr);
    /// CargarConfiguracion again, for a program that stays up while another one changes the settings;
    /// the settings changed here and not yet saved are kept. Never during a run, which reads them.
    bool reloadSettings(QString* error = nullptr);

    /// CopiarCatalogo at the end of the program: only while the other program is not running.
    bool copyCatalogueAtEnd();

    /// The run in progress and what is to follow it; the windows read it.
    const RunState& runState() const { return m_runState; }
    void setMostrarProgreso(bool show) { m_runState.MostrarProgreso = show; }

    // RunContext
    void AgregarAlLog(const QString& line) override;
    bool CopiaCancelada() const override { return m_runState.CopiaCancelada; }
    void setCopiaCancelada(bool cancelled) override { m_runState.CopiaCancelada = cancelled; }
    bool MostrarProgreso() const override { return m_runState.MostrarProgreso; }
    bool MostrarMensajesDeError() const override { return m_settings.MostrarMensajesDeError; }
    bool isService() const override;
    UiPort& ui() override { return m_ui; }
    WorkProgressMeter& workProgress() override { return m_workProgress; }

    /// The run's steps and what surrounds a run; they exist once start-up has found the working
    /// directory.
    FileLister& fileLister();
    ArchiveStep& archiveStep();
    CopyRetention& copyRetention();
    /// The user's deletions of a task with all its copies and of one copy; the desktop sets its hooks.
    CopyDeletion& copyDeletion();
    NotificationMail& notificationMail() { return *m_notificationMail; }
    /// TimerParaApagarOCerrar and what it does when it fires.
    PowerOffOrRestart& powerOffOrRestart() { return m_powerOffOrRestart; }
    AtomSweep& atomSweep() { return m_atomSweep; }
    /// The scheduler: rebuilds, the alarm check and the schedule texts.
    ScheduledRuns& scheduledRuns() { return *m_scheduled; }

    /// Tests only: called between delivery and verification with the delivered archive (for an FTP copy,
    /// its path as the server names it), to damage it.
    std::function<void(const QString& archivePath)> damageDeliveredCopy;

    /// DescargarCopiaFTP for the restore of a copy kept on an FTP site (see FtpDownload).
    bool downloadFtpCopy(const QString& idBackup, const QString& remoteDirectory, const QString& fileName,
                         const QString& localFolder, int volumes);
    /// The restore download of the copy a history row records: its archive and volumes from its copy
    /// directory on the site into `localFolder`.
    bool downloadFtpCopyOf(const QVariantMap& historyRow, const QString& localFolder);

    /// One run at a time per catalogue, across the programs that share it.
    RunLock& runLock() { return m_runLock; }

    /// The run log of the last run (RzMemoLog), one entry per line.
    QStringList& runLog() { return m_runLog; }
    /// A line of the run log without its time stamp.
    void appendToLogPlain(const QString& line);
    /// Each line as it joins the run log, on the run's thread: a terminal shows the log as it grows.
    void setRunLogMirror(std::function<void(const QString&)> mirror) { m_runLogMirror = std::move(mirror); }

    SqliteDatabase& catalogue() { return m_catalogue; }
    Configuracion& configuracion() { return m_settings; }
    const TraceLog& traceLog() const { return m_trace; }
    TraceLog& traceLog() { return m_trace; }
    ErrorHandler& errorHandler() { return m_errors; }
    const ProcessState& state() const { return m_state; }
    Platform& platform() { return m_platform; }

    static const QString NoTasksMessage;
    static const QString RunInProgressMessage;
    static constexpr int CommandLineDelayMs = 10000;

private:
    friend struct test::CoreStateAccess;

    /// The run lock beside the catalogue, and the folders of runs that died swept away.
    void prepareRuns();
    /// Back on the starting thread after the run's thread has ended: the run state the windows read,
    /// the power-off timer, the lock, and the caller's continuation.
    void finishRun();
    void showUnattendedError(const QString& message);
    void showUnattendedInformation(const QString& message);

    ProcessState& m_state;
    Platform& m_platform;
    UiPort& m_ui;
    WorkProgressMeter m_workProgress;
    TraceLog m_trace;
    ErrorHandler m_errors;
    SqliteDatabase m_catalogue;
    Configuracion m_settings;
    /// The record as the catalogue held it when last read or written: what `m_settings` differs from is
    /// what this program changed.
    Configuracion m_storedSettings;
    QStringList m_runLog;
    std::function<void(const QString&)> m_runLogMirror;
    RunLock m_runLock;
    /// What the lock says about the run in progress.
    RunInProgress m_runDescription;
    RunState m_runState;
    std::unique_ptr<FileLister> m_fileLister;
    std::unique_ptr<ArchiveStep> m_archiveStep;
    std::unique_ptr<CopyFtpDeleter> m_ftpDeleter;
    std::unique_ptr<CopyRetention> m_retention;
    std::unique_ptr<CopyDeletion> m_deletion;
    PowerOffOrRestart m_powerOffOrRestart;
    AtomSweep m_atomSweep;
    std::unique_ptr<NotificationMail> m_notificationMail;
    // Last: it refers to the catalogue, the trace and the run state above.
    std::unique_ptr<ScheduledRuns> m_scheduled;

    // The run in progress on its own thread.
    std::unique_ptr<QObject> m_startingThread;
    std::unique_ptr<BackupRun> m_run;
    std::unique_ptr<QThread> m_runThread;
    RunFinished m_runFinished;
    RunOutcome m_runOutcome = RunOutcome::Failed;
    QString m_runError;
    bool m_runLockedHere = false;
};

} // namespace corvellan
