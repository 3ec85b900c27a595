#pragma once

#include "catalogue/Configuracion.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/Task.h"
#include "engine/PowerOffOrRestart.h"
#include "process/RunContext.h"
#include "engine/RunOutcome.h"
#include "engine/RunServices.h"
#include "platform/RunLock.h"
#include "process/AtomSweep.h"
#include "process/ErrorHandler.h"
#include "process/StartupSequence.h"
#include "process/TraceLog.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace corvellan {

class ArchiveStep;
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

    /// The start-up sequence.
    StartupSequence::Outcome iniciar(const QStringList& arguments, const QString& programDirectory);

    /// TimerIniciarBackupPorParametroTimer: the command-line run, 10 seconds after start-up. Its outcome
    /// becomes the program's exit status.
    RunOutcome TimerIniciarBackupPorParametroTimer();

    /// EjecutarCopia: one backup run of a task. Callers must not start one while CopiaEnProgreso is set.
    RunOutcome EjecutarCopia(const QString& idBackup);
    /// Iniciacopiadeseguridad1Click: the user's start command for the selected task, with the scheduler
    /// switched off during the run and rebuilt after it.
    void Iniciacopiadeseguridad1Click(const QString& selectedIdBackup);
    /// BtnCancelarClick: the cancel command of a run in progress.
    void BtnCancelarClick();

    /// FormCloseQuery: the desktop's close request. False while CerrarPrograma is off (the window only
    /// goes to the notification area). Otherwise the end of the program's work: settings saved, the
    /// autostart entry and the service's start type set when the program does not run as a service, the
    /// catalogue copy, the trace line, and a running service restarted so that it reloads the tasks
    /// edited meanwhile.
    bool FormCloseQuery();
    /// The path the autostart entry and the command line name for the desktop program: the program file
    /// itself (in the service program, the desktop program beside it), wherever the working folder is.
    QString desktopProgramPath() const;

    /// GuardarConfiguracion: the settings record into the catalogue.
    bool GuardarConfiguracion(QString* error = nullptr);

    /// CopiarCatalogo at the end of the program: only while the other program is not running.
    bool copiarCatalogoAlFinalizar();

    /// The operations that live outside the engine; PendingRunServices until they are built.
    void setServices(RunServices* services) { m_services = services; }
    RunServices& services() { return *m_services; }
    /// TimerParaApagarOCerrar and what it does when it fires.
    PowerOffOrRestart& powerOffOrRestart() { return m_powerOffOrRestart; }

    // RunContext
    void AgregarAlLog(const QString& line) override;
    bool CopiaCancelada() const override { return m_copiaCancelada; }
    bool MostrarProgreso() const override { return m_mostrarProgreso; }
    bool MostrarMensajesDeError() const override { return m_settings.MostrarMensajesDeError; }
    bool isService() const override;
    UiPort& ui() override { return m_ui; }

    /// The run's steps; they exist once start-up has found the working directory.
    FileLister& fileLister();
    ArchiveStep& archiveStep();
    CopyRetention& copyRetention();
    /// The user's deletions of a task with all its copies and of one copy; the desktop sets its hooks.
    CopyDeletion& copyDeletion();
    /// Eliminar1Click: deletes a task and its copies after the user's Yes.
    bool Eliminar1Click(const QString& idBackup);
    /// EliminarBackupExecute: deletes one copy of the history after the user's Yes.
    bool EliminarBackupExecute(const QString& idHistorial);
    /// DescargarCopiaFTP for the restore of a copy kept on an FTP site (see FtpDownload).
    bool DescargarCopiaFTP(const QString& idBackup, const QString& remoteDirectory, const QString& fileName,
                           const QString& localFolder, int volumes);
    /// TransferirPorFTP of the run in progress (see FtpUpload).
    bool transferirPorFtp(const QString& idBackup, const QString& nombre, QString& nroBackup,
                          const QString& localArchive, const QString& ruta, const QString& fileName);
    /// EliminarCopiasAnteriores for the copy just made.
    void eliminarCopiasAnteriores(const QString& idBackup, qint64 nroBackup, bool incremental,
                                  Task::Destination destino);

    /// One run at a time per catalogue, across the programs that share it.
    RunLock& runLock() { return m_runLock; }
    /// The private folder of the run in progress, where its archive and dumps are built; empty between
    /// runs.
    const QString& runFolderPath() const { return m_runFolderPath; }
    void setRunFolderPath(const QString& path) { m_runFolderPath = path; }

    /// The scheduler: rebuilds, the alarm check and the schedule texts.
    ScheduledRuns& scheduledRuns() { return *m_scheduled; }

    /// The run log of the last run (RzMemoLog), one entry per line.
    QStringList& runLog() { return m_runLog; }
    /// A line of the run log without its time stamp.
    void appendToLogPlain(const QString& line) { m_runLog << line; }

    SqliteDatabase& catalogue() { return m_catalogue; }
    Configuracion& configuracion() { return m_settings; }
    const TraceLog& traceLog() const { return m_trace; }
    TraceLog& traceLog() { return m_trace; }
    ErrorHandler& errorHandler() { return m_errors; }
    const ProcessState& state() const { return m_state; }
    Platform& platform() { return m_platform; }

    // Run state.
    bool CopiaEnProgreso = false;
    bool InicioManual = false;
    bool ApagadoPendiente = false;
    bool ReinicioPendiente = false;
    /// The power-off / close timer is armed.
    bool ApagandoOReiniciando = false;
    bool CerrarPrograma = false;
    QString IdCopiaEnCurso;
    void setCopiaCancelada(bool cancelled) override { m_copiaCancelada = cancelled; }
    void setMostrarProgreso(bool show) { m_mostrarProgreso = show; }

    // Counters of the last run's archive step.
    qint64 CantArchivosZip = 0;
    qint64 CantArchivosOmitidos = 0;
    bool HuboArchivosOmitidos = false;
    int CantVolumenes = 0;

    static const QString NoTasksMessage;
    static const QString RunInProgressMessage;
    static constexpr int CommandLineDelayMs = 10000;

private:
    /// The run lock beside the catalogue, and the folders of runs that died swept away.
    void prepareRuns();
    void showUnattendedError(const QString& message);
    void showUnattendedInformation(const QString& message);

    ProcessState& m_state;
    Platform& m_platform;
    UiPort& m_ui;
    TraceLog m_trace;
    ErrorHandler m_errors;
    SqliteDatabase m_catalogue;
    Configuracion m_settings;
    QStringList m_runLog;
    RunLock m_runLock;
    QString m_runFolderPath;
    bool m_copiaCancelada = false;
    bool m_mostrarProgreso = false;
    std::unique_ptr<FileLister> m_fileLister;
    std::unique_ptr<ArchiveStep> m_archiveStep;
    std::unique_ptr<CopyFtpDeleter> m_ftpDeleter;
    std::unique_ptr<CopyRetention> m_retention;
    std::unique_ptr<CopyDeletion> m_deletion;
    PowerOffOrRestart m_powerOffOrRestart;
    AtomSweep m_atomSweep;
    std::unique_ptr<NotificationMail> m_notificationMail;
    std::unique_ptr<PendingRunServices> m_pendingServices;
    RunServices* m_services = nullptr;
    // Last: it refers to the catalogue, the trace and the run state above.
    std::unique_ptr<ScheduledRuns> m_scheduled;
};

} // namespace corvellan
