/*
 * Carries one backup task from its catalogue row to a delivered and recorded copy. execute()
 * chains the phases up to the delivery through a Flow value: Next goes on, ToRecord jumps to the
 * recording, notification, log and monitoring phases, and ToClosing, the way of a cancel, skips
 * those too. closing() ends every run whose task was found. Phases hand results on through
 * members: m_status and m_failure hold the outcome, m_task.nroBackup may move up during delivery,
 * and m_recorded turns true only when the copy's catalogue changes are committed. Delivery comes
 * before verification and verification before recording, because recording depends on what the
 * check found.
 */
#include "engine/BackupRun.h"

#include "process/LogTexts.h"
#include "engine/IncrementalState.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/Identifiers.h"
#include "catalogue/TaskStore.h"
#include "engine/ArchiveStep.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"
#include "engine/FileLister.h"
#include "engine/FolderDelivery.h"
#include "engine/LastRunResult.h"
#include "engine/RunArithmetic.h"
#include "engine/RunResultLine.h"
#include "process/UiPort.h"
#include "process/WorkProgressMeter.h"
#include "platform/Clock.h"
#include "platform/FileReplacement.h"
#include "platform/HostInfo.h"
#include "platform/Platform.h"
#include "process/ProcessState.h"
#include "copies/CopyFolder.h"
#include "copies/RunLogFiles.h"
#include "dbdump/DatabaseDump.h"
#include "engine/MonitoringReports.h"
#include "engine/PowerOffOrRestart.h"
#include "engine/RunState.h"
#include "notify/NotificationMail.h"
#include "process/AtomSweep.h"
#include "remote/CopyRetention.h"
#include "remote/FtpAccount.h"
#include "remote/FtpCopyCheck.h"
#include "remote/FtpRemotePath.h"
#include "remote/FtpUpload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace corvellan {

namespace {
// Day first, 24-hour clock. It formats the end line of the run log and also the `since` text that
// phaseListing() hands to the lister, so a change here reaches both.
const QString TimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

} // namespace

BackupRun::BackupRun(CorvellanCore& core, RunState& runState) : m_core(core), m_runState(runState) {}

// Dumps the database of one motordb row into the run's folder and returns the file's name without
// its path; phaseDumps() joins it to the folder. An empty name means that the dump failed. The
// names of the dumps made so far go along with the call.
QString BackupRun::dumpDatabase(const QVariantMap& motordbRow)
{
    const CredentialKeys keys(m_core.platform().hklm);
    DatabaseDump dump(m_core, m_core.traceLog(), m_core.catalogue(), m_folder.path(),
                      keys.text(CredentialKey::BaseDatos));
    return dump.CrearArchivoSQL(motordbRow, m_dumpFiles);
}

// Sends the archive and its volumes to the task's FTP site. On failure m_failure takes the
// uploader's own reason, to which phaseDelivery() then adds the general error text in front.
bool BackupRun::uploadToFtp()
{
    FtpUpload upload(m_core.catalogue(), m_core.platform().hklm, m_core, m_core.traceLog(),
                     m_core.platform().clock, logFolder(), m_core.platform().host.computerName());
    // The upload moves the number on past copy directories already taken on the site.
    QString number = copyNumber();
    const bool sent = upload.TransferirPorFTP(m_task.idBackup, m_task.nombre, number, archivePath(),
                                              m_task.ruta, m_task.filename, m_runState.CantVolumenes);
    // Taken over whether or not the upload succeeded, since the check, the history row and the
    // next number all go by it: offered 7 and moved on to 9, the copy is number 9 and
    // recordDeliveredCopy() stores 10.
    m_task.nroBackup = number.toLongLong();
    // checkFtpCopy() looks for the copy in this directory and counts an empty one as a fault.
    m_ftpDirectory = upload.copyDirectory();
    if (!sent)
        m_failure = upload.failureReason();
    return sent;
}

// Applies the task's retention once its new copy is in place. The number passed is this run's own,
// from m_task, because the catalogue already holds the next one. If the task's row is gone by now,
// nothing is deleted.
void BackupRun::deleteOlderCopies()
{
    // Read again: the closing steps have just moved the task's counters on.
    const std::optional<Task> task = TaskStore::read(m_core.catalogue(), m_task.idBackup);
    if (task)
        m_core.copyRetention().EliminarCopiasAnteriores(*task, m_task.nroBackup, m_incrementalCopy,
                                                        m_task.destino);
}

// Asks the core afresh at each call, so two calls in a row can differ. closing() therefore keeps
// one answer in m_cancelledAtClosing and works from that.
bool BackupRun::cancelled() const
{
    return m_core.CopiaCancelada();
}

void BackupRun::trace(int level, const QString& text) const
{
    m_core.traceLog().trace(level, text);
}

// Moves the overall bar to `done` out of Phases. It also lets pending UI events run, so a phase
// that has to notice a cancel calls cancelled() after it, as phaseDecision() does.
void BackupRun::parts(int done)
{
    m_core.ui().setOverallProgressParts(done, Phases);
    m_core.ui().processPendingEvents();
}

void BackupRun::clearStatus()
{
    UiPort& ui = m_core.ui();
    ui.setStatusPane(StatusPane::Step, QString());
    ui.setPartialProgressPercent(0);
    ui.processPendingEvents();
}

// The log-language counterpart of the Spanish text that prepareFolder() and phaseArchive() keep in
// m_failure. reportError() gets the two together, one to show and one to log.
QString BackupRun::archiveErrorInLog() const
{
    return logText(QT_TRANSLATE_NOOP("LogTexts", "Error[101], No se ha podido crear el Archivo ")) +
           m_task.filename;
}

// For a split archive this path is the last piece; the numbered volumes lie beside it in the same
// folder.
QString BackupRun::archivePath() const
{
    return QDir(m_folder.path()).filePath(m_task.filename);
}

QString BackupRun::logFolder() const
{
    return RunLogFiles::logFolderPath(m_core.state().workingDirectory,
                                      m_core.configuracion().LOG_DirectorioDeLosLogs);
}

// Decides whether older copies may be deleted. It needs a committed record and a status without
// failure, where a notification that did not go out does no harm. A copy that failed its check is
// recorded but has a failure status, so it does not count. A cancel seen by closing() also says
// no, even for a recorded copy, so this is only meaningful after closing() has set
// m_cancelledAtClosing.
bool BackupRun::copyWasMade() const
{
    return m_recorded && (m_status == StatusOk || m_status == StatusNotificationFailed) &&
           !m_cancelledAtClosing;
}

// Ends a phase after a failed catalogue write. The Spanish message goes to the trace and to
// m_failure, the translated one to the run log; `what` is the untranslated text and is looked up
// by logText(). It returns ToRecord so that a phase can return the call directly; phaseRecord(),
// already past that point, ignores the value.
BackupRun::Flow BackupRun::catalogueFailed(const char* what, const QString& error, const QString& subject)
{
    const QString message = QStringLiteral("Error[102], No se pudo actualizar el catálogo (") +
                            QString::fromUtf8(what) + subject + QStringLiteral("): ") + error;
    // Both values go into one arg() call, so a %1 or %2 inside the database's error text is not
    // taken for a placeholder.
    m_core.AgregarAlLog(
        logText(QT_TRANSLATE_NOOP("LogTexts", "Error[102], No se pudo actualizar el catálogo (%1): %2"))
            .arg(logText(what) + subject, error));
    trace(1, message);
    m_status = StatusCatalogueFailed;
    m_failure = message;
    return Flow::ToRecord;
}

// Makes the run's own folder under the working directory; the dumps and the archive are written
// there and closing() removes it. On failure the detailed reason goes to the log and the trace,
// while m_failure keeps the general Error[101] text. The flow goes to the recording phases so that
// the failure is still logged and notified.
BackupRun::Flow BackupRun::prepareFolder()
{
    QString error;
    if (m_folder.create(m_core.state().workingDirectory, &error))
        return Flow::Next;
    m_core.AgregarAlLog(error);
    trace(1, error);
    m_failure = QStringLiteral("Error[101], No se ha podido crear el Archivo ") + m_task.filename;
    m_core.reportError(m_failure, archiveErrorInLog());
    m_status = StatusArchiveFailed;
    return Flow::ToRecord;
}

// m_task is replaced only when the row was found. From then on it is the run's working copy:
// delivery may raise its nroBackup, and the catalogue hears of that only in recordDeliveredCopy().
bool BackupRun::readTask(const QString& idBackup)
{
    std::optional<Task> task = TaskStore::read(m_core.catalogue(), idBackup);
    if (!task)
        return false;
    m_task = *task;
    return true;
}

// Sets the shared run state, the progress display and the log back to a fresh run. It needs
// m_task, and it sets m_status to StatusOk, so it has to run before the first phase that can fail.
void BackupRun::start()
{
    UiPort& ui = m_core.ui();
    // The run state is held by reference and outlives this object, so its flags and counters are
    // set back before a phase reads them.
    m_runState.CopiaCancelada = false;
    m_runState.ApagadoPendiente = false;
    // The start is also what recordDeliveredCopy() stores as the date of the copied files. A file
    // changed while the run is going on is then newer than its stored date.
    m_start = m_core.platform().clock.now();
    trace(2, QStringLiteral("Inicio Copia de Seguridad"));
    m_runState.CopiaEnProgreso = true;
    m_runState.CantArchivosOmitidos = 0;
    m_runState.CantVolumenes = 0;
    m_core.fileLister().resetSubfolderCounter();
    ui.runStarted(m_task.nombre, m_core.MostrarProgreso());
    const bool delivers =
        m_task.destino == Task::Destination::Folder || m_task.destino == Task::Destination::Ftp;
    // Reading back a copy on an FTP site moves its bytes twice more: the download and the test.
    const int readBackPhases = !verifies() ? 0 : (m_task.destino == Task::Destination::Ftp ? 2 : 1);
    // The meter has to know beforehand how many passes over the data will come. Archive and
    // delivery make 2, and verification adds its own: 3 for a checked folder copy, 4 for a checked
    // FTP copy. A task with neither destination has only the archive pass, 1.
    m_core.workProgress().startRun(delivers ? 2 + readBackPhases : 1);
    m_status = StatusOk;
    ui.setTrayIcon(TrayIcon::Running, QString());
    m_core.runLog().clear();
    // The language is chosen before the first line is written, so the whole run log is in one
    // language.
    if (!LogTexts::choose(m_core.configuracion().LOG_Idioma))
        trace(1, QStringLiteral("No se encontró el catálogo de traducción: los registros quedan en español"));

    // Copied from the task at the start and read at the very end, where closing() arms the timer
    // for it.
    m_runState.ReinicioPendiente = m_task.reiniciarAppl;
    trace(5, QStringLiteral("Copia de Seguridad Nº ") + copyNumber());
    if (m_core.configuracion().LOG_GrabarLogs) {
        m_core.appendToLogPlain(
            logText(QT_TRANSLATE_NOOP("LogTexts", "Registro de la Copia de Seguridad Id: ")) +
            m_task.idBackup);
        m_core.appendToLogPlain(logText(QT_TRANSLATE_NOOP("LogTexts", "Corvellan v.")) +
                                m_core.state().programVersion);
        m_core.appendToLogPlain(QString(79, QLatin1Char('-')));
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Copia de Seguridad ")) +
                            m_task.nombre + QStringLiteral("...(") + copyNumber() + QLatin1Char(')'));
    }
    ui.setStatusPane(StatusPane::Activity,
                     QStringLiteral("Haciendo copia de seguridad \"") + m_task.nombre + QLatin1Char('"'));
    ui.setPartialProgressPercent(0);
    ui.setOverallProgressParts(0, Phases);
    ui.setProgressMessage(ProgressLine::Overall, QStringLiteral("Progreso Total de la Copia de Seguridad."));
    ui.processPendingEvents();
}

// For a task of kind Databases, dumps each database and lists the dump in filesandfolders, so that
// phaseListing() picks it up like a file the user chose. Other kinds pass straight through.
// closing() deletes those rows again, since the dumps vanish with the run's folder.
BackupRun::Flow BackupRun::phaseDumps()
{
    if (m_task.tipoBackup != Task::Kind::Databases)
        return Flow::Next;
    trace(3, QStringLiteral("[1]Inicio Bases de Datos"));
    SqliteDatabase& db = m_core.catalogue();
    const QList<QVariantMap> rows = db.rows(
        QStringLiteral("SELECT * FROM motordb WHERE Id_backup = ? ORDER BY rowid"), {m_task.idBackup});
    // The folder is opened once for all rows, if at least one needs it. A task without rows gives
    // false. A failure to open it is only traced, as a dump that cannot be made shows up below as
    // an empty name.
    const bool serverWritesBackup = std::any_of(rows.begin(), rows.end(), [](const QVariantMap& row) {
        const QString motor = row.value(QStringLiteral("MotorDB")).toString();
        return motor != QLatin1String("MySQL") && motor != QLatin1String("PostgreSQL");
    });
    // Firebird, InterBase and SQL Server write the backup file themselves, as the server's own user.
    if (serverWritesBackup && !m_folder.openToServersLike(m_core.state().workingDirectory))
        trace(1, QStringLiteral("No se pudo abrir la carpeta temporal al servidor de base de datos: ") +
                     m_folder.path());
    for (const QVariantMap& row : rows) {
        const QString nombreDB = row.value(QStringLiteral("NombreDB")).toString();
        m_core.ui().setStatusPane(StatusPane::Step, QStringLiteral("Creando archivo DB ") + nombreDB +
                                                        QStringLiteral(", espere..."));
        m_core.ui().processPendingEvents();
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Creacion Archivo Dump...")) +
                            nombreDB);
        const QString name = dumpDatabase(row);
        m_dumpFiles << name;
        if (name.isEmpty()) {
            const QString error = QStringLiteral(
                "Error[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos");
            m_core.reportError(
                error,
                logText(QT_TRANSLATE_NOOP(
                    "LogTexts",
                    "Error[-201], No se ha podido crear el Archivo de Backup SQL de la Base de Datos")));
            trace(3, error);
            // One failed dump fails the whole copy, and the databases after it are not tried. The
            // database's name is added to m_failure so that the notice says which one it was.
            m_status = StatusDumpFailed;
            m_failure = error + QStringLiteral(": ") + nombreDB;
            return Flow::ToRecord;
        }
        trace(3, QStringLiteral("Creación Archivo SQL OK!"));
        trace(3, QStringLiteral("Nombre Archivo SQL -> ") + name);
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Nombre Archivo SQL -> ")) + name);
        // Cancelled here, the new dump has no row yet; the file itself goes with the run's folder.
        if (cancelled())
            return Flow::ToClosing;
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Fin Creacion Archivo Dump...")));
        // Without its row the dump would simply be left out of the copy.
        QString error;
        // Opened only once the dump is finished, so the catalogue is not held during a long dump.
        // The id from ProximoId() and the insert that uses it belong to the same transaction.
        WriteTransaction transaction(db);
        const std::optional<int> id = Identifiers::ProximoId(db, QStringLiteral("filesandfolders"),
                                                             QStringLiteral("Id_fileandfolder"), &error);
        // The chain stops at the first step that fails, so `error` holds that step's text and *id
        // is read only when there is an id.
        const bool listed =
            id &&
            db.exec(QStringLiteral(
                        "INSERT INTO filesandfolders ( Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                        "Info, OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) VALUES "
                        "( ?, ?, 'Archivo', ?, 'Todos los Archivos (*.*)', '', '', '0')"),
                    {QString::number(*id), m_task.idBackup, QDir(m_folder.path()).filePath(name)}, &error) &&
            transaction.commit(&error);
        if (!listed)
            return catalogueFailed(QT_TRANSLATE_NOOP("LogTexts", "archivo de la base de datos "), error,
                                   name);
    }
    trace(3, QStringLiteral("[1]Fin Bases de Datos"));
    return Flow::Next;
}

// Chooses between a full and an incremental copy and prepares the incremental state for it. The
// new cycle counter stays in m_newCounter until recordDeliveredCopy() stores it, so a run that
// fails later leaves the cycle where it was.
BackupRun::Flow BackupRun::phaseDecision()
{
    SqliteDatabase& db = m_core.catalogue();
    const bool service = m_core.isService();
    if (!m_task.incremental) {
        m_incrementalCopy = false;
        // Stored as Num_inc for tasks that are not incremental. Should the task become incremental
        // later, next is -1 + 1 = 0, which the test below sends to a full copy first.
        m_newCounter = -1;
        if (!service)
            trace(5, QStringLiteral("[2]Copia Full"));
    } else {
        trace(3, QStringLiteral("[2]Inicio Incremental"));
        const int next = m_task.numInc + 1;
        const int cycle = m_task.cicloFull.trimmed().toInt();
        QString error;
        // With a cycle of 3, a stored counter of 0 gives next 1, an incremental copy; a counter of
        // 3 gives next 4, above the cycle, so a full copy and a counter of 0 again. A cycle text
        // that is empty or not a number reads as 0, and then a counter of 0 or more leads to a
        // full copy each time.
        if (next <= cycle && next != 0) {
            m_incrementalCopy = true;
            m_newCounter = next;
            // recordDeliveredCopy() brings up to date the rows where Actualizar_fecha is 1. Marks
            // left by a run that ended before recording would have it do so for files that this
            // copy may not hold.
            if (!db.exec(QStringLiteral("UPDATE incrementales SET Actualizar_fecha = 0 WHERE Id_backup=?"),
                         {m_task.idBackup}, &error))
                return catalogueFailed(QT_TRANSLATE_NOOP("LogTexts", "estado incremental"), error);
            if (!service)
                trace(5, QStringLiteral("[2]Incremental ->  Copia Incremental"));
        } else {
            if (!service)
                trace(5, QStringLiteral("[2]Incremental ->  Copia Full"));
            m_incrementalCopy = false;
            // If the run fails after the delete below, Num_inc still has its old value and the
            // next run decides on a full copy again, which matches the emptied state.
            m_newCounter = 0;
            // A state left behind would make this full copy take only the changed files.
            if (!db.exec(QStringLiteral("DELETE FROM incrementales WHERE Id_backup=?"), {m_task.idBackup},
                         &error))
                return catalogueFailed(QT_TRANSLATE_NOOP("LogTexts", "estado incremental"), error);
        }
        trace(3, QStringLiteral("[2]Fin Incremental"));
    }
    parts(2);
    return cancelled() ? Flow::ToClosing : Flow::Next;
}

// Lists the task's files and folders. The result stays in the core's file lister, from which
// phaseArchive() reads the files, the folders and the number left out.
BackupRun::Flow BackupRun::phaseListing()
{
    UiPort& ui = m_core.ui();
    trace(3, QStringLiteral("[3]Inicio Listado"));
    ui.setStatusPane(StatusPane::Step, QStringLiteral("Procesando listado de archivos..."));
    m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Listado de Archivos...")));
    ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Inicio Listado de Archivos..."));
    ui.processPendingEvents();
    // Set before the listing starts and read from the catalogue again in each run, so a task added
    // or renamed since the last run counts too.
    m_core.fileLister().setCopyFolders(copyFoldersOfEveryTask());
    // Empty for a task that has never finished a run; phaseRecord() writes the time it comes from.
    const QString since = m_task.ultimaTarea.isValid() ? m_task.ultimaTarea.toString(TimeFormat) : QString();
    // The task's own setting is passed, not m_incrementalCopy. The full copy that opens a cycle is
    // listed as incremental as well, and is full because phaseDecision() has emptied its state.
    m_core.fileLister().ListarArchivos(m_task.idBackup, m_task.incremental, since);
    if (cancelled())
        return Flow::ToClosing;
    clearStatus();
    // Asked a second time because clearStatus() lets UI events run, and a cancel can come in with
    // them.
    if (cancelled())
        return Flow::ToClosing;
    trace(3, QStringLiteral("[3]Fin Listado"));
    parts(3);
    parts(4);
    return Flow::Next;
}

// Packs the listed files and decides whether there is a copy to deliver. It ends in one of four
// ways: an archive with content goes on to the delivery, an empty one goes to the recording phases
// without an error, a failure goes there with StatusArchiveFailed, and a cancel goes to closing().
BackupRun::Flow BackupRun::phaseArchive()
{
    UiPort& ui = m_core.ui();
    trace(3, QStringLiteral("[5]Inicio Compresion"));
    ui.setStatusPane(StatusPane::Step, QStringLiteral("Comprimiendo Archivos..."));
    ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Comprimiendo Archivos..."));
    m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Compresión de Archivos...")));
    ui.processPendingEvents();

    const QString archiveError =
        QStringLiteral("Error[101], No se ha podido crear el Archivo ") + m_task.filename;
    // `reasonInLog` is the reason in the log's language, when it is in the program's own words.
    auto archiveFailed = [&](const QString& reason, const QString& reasonInLog = {}) {
        if (!reason.isEmpty())
            m_core.AgregarAlLog(reasonInLog.isEmpty() ? reason : reasonInLog);
        m_core.reportError(archiveError, archiveErrorInLog());
        m_status = StatusArchiveFailed;
        // The general text stays in front and the reason, if there is one, follows a colon. This
        // Spanish text becomes the stored result; the log has had its own wording above.
        m_failure = reason.isEmpty() ? archiveError : archiveError + QStringLiteral(": ") + reason;
        return Flow::ToRecord;
    };

    // Checked before the phase joins the name to a folder or writes a file under it. An empty
    // answer means the name can be used; otherwise the second call below fetches the same reason
    // in the log's wording.
    const QString unsafeName = CopyFolder::reasonNotArchiveName(m_task.filename);
    if (!unsafeName.isEmpty())
        return archiveFailed(
            unsafeName, CopyFolder::reasonNotArchiveName(m_task.filename, CopyFolder::Wording::OfTheLog));
    QString key;
    if (m_task.encriptar && !m_task.llave.isEmpty()) {
        // Without its key the archive would go out unencrypted: that is a failed copy, not a plain one.
        const CredentialKeys keys(m_core.platform().hklm);
        QString error;
        const std::optional<QString> plain = unscrambleCredential(m_task.llave, CredentialKey::Archivo,
                                                                  keys.text(CredentialKey::Archivo), &error);
        if (!plain || plain->isEmpty())
            return archiveFailed(
                QStringLiteral("No se pudo leer la llave de encriptación: ") + error,
                logText(QT_TRANSLATE_NOOP("LogTexts", "No se pudo leer la llave de encriptación: ")) + error);
        key = *plain;
    }
    // Set on each way to this point, empty when no key is used. readBack() opens the delivered
    // copy with it, so the check needs the same key as the archive.
    m_key = key.toStdString();

    ArchiveStep& step = m_core.archiveStep();
    // The archive step belongs to the core and is used by run after run, so it has to be pointed
    // at this run's folder before each archive.
    step.setFolder(m_folder.path());
    const bool done = step.CrearArchivoZip(m_core.fileLister().ListadoArchivosABackapear(), m_task.filename,
                                           key, m_task.tipoBackup, m_task.split, volumeSize(),
                                           m_core.fileLister().ListadoCarpetas());
    // What the listing could not take counts with what the archive could not read: both are files the
    // copy lacks.
    const qint64 leftOut = m_core.fileLister().leftOutCount();
    // leftOut goes on both counters so that their difference, the files really in the copy, stays
    // right: 10 handled with 1 skipped, and 2 left out by the listing, become 12 and 3, which is
    // still 9. Set before the outcome is tested, so the later phases have the figures after a
    // failure too.
    m_runState.CantArchivosZip = step.CantArchivosZip + leftOut;
    m_runState.CantArchivosOmitidos = step.CantArchivosOmitidos + leftOut;
    m_runState.HuboArchivosOmitidos = step.HuboArchivosOmitidos || leftOut > 0;
    // A cancel explains a false result; without one it is treated as a failed archive rather than
    // passed over.
    if (!done) {
        if (cancelled())
            return Flow::ToClosing;
        return archiveFailed({});
    }
    // No reason is given here, as the archive step has already logged its own. An incomplete
    // archive must stop before the delivery.
    if (!step.ArchivoCompleto)
        return archiveFailed({});
    // A dump the archive could not take is a database missing from the copy, not a skipped file.
    if (m_task.tipoBackup == Task::Kind::Databases && step.CantArchivosOmitidos > 0)
        return archiveFailed(QStringLiteral("Un archivo de base de datos no se pudo agregar a la copia."),
                             logText(QT_TRANSLATE_NOOP(
                                 "LogTexts", "Un archivo de base de datos no se pudo agregar a la copia.")));
    m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Fin Compresión de Archivos")));
    // 0 means that there are no numbered volumes, only the one file. The delivery, the FTP check
    // and the history row all work with this number.
    m_runState.CantVolumenes = m_task.split ? ContarVolumenes(archivePath()) : 0;
    // For a split archive this measures only the last piece, so the size of the whole is worked
    // out below from the number of volumes and the volume size. No size at all means the file
    // cannot be read, and that fails the archive.
    const std::optional<qint64> lastPiece = TamanoEnKB(archivePath());
    if (!lastPiece)
        return archiveFailed({});
    m_archiveSizeKB = corvellan::archiveSizeKB(*lastPiece, m_runState.CantVolumenes, volumeSize());
    clearStatus();
    if (cancelled())
        return Flow::ToClosing;
    // Whether there is anything to copy goes by what the archive holds, not by its size rounded to KB:
    // an archive of a few small files is under 512 bytes and would otherwise never be delivered.
    m_hasContent =
        m_runState.CantArchivosZip - m_runState.CantArchivosOmitidos > 0 || m_runState.CantVolumenes > 0;
    if (!m_hasContent) {
        m_core.AgregarAlLog(
            logText(QT_TRANSLATE_NOOP("LogTexts", "Ningun archivo para hacer la copia de Seguridad.")));
        if (!m_core.isService())
            trace(3, QStringLiteral("[5]No Hay Archivos para Copiar"));
        // m_status is still StatusOk, so phaseRecord() moves UltimaTarea on. With m_hasContent
        // false there is no email and no numbered log, and lastResult() gives Warnings rather than
        // Ok.
        return Flow::ToRecord;
    }
    trace(3, QStringLiteral("[5]Fin Compresion"));
    parts(5);
    if (cancelled())
        return Flow::ToClosing;
    parts(6);
    return Flow::Next;
}

// Delivers the archive, checks the delivered copy and records it, in that order, because
// recordDeliveredCopy() treats a copy that failed its check differently. A task whose destination
// is neither folder nor FTP sends nothing here but is recorded all the same.
BackupRun::Flow BackupRun::phaseDelivery()
{
    UiPort& ui = m_core.ui();
    trace(3, QStringLiteral("[7]Inicio Transferencia"));
    m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Transferencia Archivo...")));
    ui.setStatusPane(StatusPane::Step, QStringLiteral("Transfiriendo Archivo..."));
    ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Transfiriendo Archivo..."));
    ui.setPartialProgressPercent(0);
    ui.processPendingEvents();

    if (m_task.destino == Task::Destination::Folder) {
        // The number is part of the folder's path, so it has to be settled before anything is
        // copied. For FTP the upload settles it itself.
        skipTakenCopyNumbers();
        FolderDelivery delivery(m_core, m_core.platform().host.computerName());
        if (!delivery.CopiarACarpeta(m_task.idBackup, m_task.nombre, copyNumber(), archivePath(), m_task.ruta,
                                     m_task.filename, m_runState.CantVolumenes)) {
            // Tested before any message, so that a delivery the user stopped is not shown or
            // stored as Error[301].
            if (cancelled())
                return Flow::ToClosing;
            if (m_core.MostrarMensajesDeError())
                ui.showError(QStringLiteral("Error[301]\nNo se ha podido copiar el archivo ") +
                             m_task.filename + QStringLiteral(" a la siguiente ruta: ") + m_task.ruta);
            m_failure = QStringLiteral("Error[301] No se ha podido copiar el archivo ") + m_task.filename +
                        QStringLiteral(" a la siguiente ruta ") + m_task.ruta;
            m_core.AgregarAlLog(
                logText(
                    QT_TRANSLATE_NOOP(
                        "LogTexts", "Error[301] No se ha podido copiar el archivo %1 a la siguiente ruta %2"))
                    .arg(m_task.filename, m_task.ruta));
            m_status = StatusFolderFailed;
            return Flow::ToRecord;
        }
    } else if (m_task.destino == Task::Destination::Ftp) {
        if (!uploadToFtp()) {
            if (cancelled())
                return Flow::ToClosing;
            if (m_core.MostrarMensajesDeError())
                ui.showInformation(QStringLiteral("Error[302]\nNo se ha podido tranferir el archivo ") +
                                   m_task.filename + QStringLiteral(" al sitio FTP "));
            const QString error = QStringLiteral("Error[302] No se ha podido tranferir el archivo ") +
                                  m_task.filename + QStringLiteral(" al sitio FTP");
            m_core.AgregarAlLog(
                logText(QT_TRANSLATE_NOOP("LogTexts",
                                          "Error[302] No se ha podido tranferir el archivo %1 al sitio FTP"))
                    .arg(m_task.filename));
            // The server's own words say why: a refused log-on, a full disk, a connection lost.
            m_failure = m_failure.isEmpty() ? error : error + QStringLiteral(": ") + m_failure;
            m_status = StatusFtpFailed;
            return Flow::ToRecord;
        }
    }
    m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Fin Transferencia Archivo")));
    clearStatus();
    // A copy that did not read back is recorded all the same: it is on the destination, under its number.
    const Flow checked = verifyDeliveredCopy();

    QString error;
    // If this fails, the copy lies on the destination without a record and the catalogue keeps the
    // old number. For a folder destination the next run finds that folder taken and
    // skipTakenCopyNumbers() passes over it.
    if (!recordDeliveredCopy(&error))
        return catalogueFailed(QT_TRANSLATE_NOOP("LogTexts", "registro de la copia "), error, copyNumber());
    // The outcome of the check is returned only now that the copy is on record. After a cancel
    // during the check m_verified is still empty, so the copy was recorded as not checked, not as
    // bad.
    if (checked != Flow::Next)
        return checked;
    trace(3, QStringLiteral("[7]Fin Transferencia"));
    parts(7);
    return Flow::Next;
}

// Stores when the task last ran and when it runs next. It is reached after successes and failures
// alike, but not after a cancel that sent the flow to closing().
void BackupRun::phaseRecord()
{
    SqliteDatabase& db = m_core.catalogue();
    // A recorded copy already has its end time from recordDeliveredCopy(). Keeping it makes
    // UltimaTarea agree with the duration in the history row.
    if (!m_recorded)
        m_end = m_core.platform().clock.now();
    trace(3, QStringLiteral("[8]Inicio Registro Tarea"));
    QString error;
    // UltimaTarea is where the next incremental copy starts from; a failure to keep it fails the run.
    if (m_status == StatusOk &&
        !db.exec(QStringLiteral("UPDATE backups SET UltimaTarea = ? WHERE Id_backup = ?"),
                 {CatalogueDateTime::toStored(m_end), m_task.idBackup}, &error))
        // The column's name, the same in every language.
        catalogueFailed("UltimaTarea", error);
    // Stays null, and is stored as NULL, when the task is not active or its next time cannot be
    // worked out.
    QVariant proximaTarea;
    if (m_task.activado) {
        const std::optional<QDateTime> next =
            m_core.scheduledRuns().scheduler().nextRunTimes().CalcularProximaTarea(m_task.idBackup, &error);
        if (!next)
            trace(1, QStringLiteral("CalcularProximaTarea: ") + error);
        else
            proximaTarea = CatalogueDateTime::toStored(*next);
    }
    // Unlike UltimaTarea above, a failure here is only traced and does not change the run's
    // status.
    if (!db.exec(QStringLiteral("UPDATE backups SET ProximaTarea = ? WHERE Id_backup = ?"),
                 {proximaTarea, m_task.idBackup}, &error))
        trace(1, QStringLiteral("No se pudo actualizar ProximaTarea: ") + error);
    // Read back from the catalogue instead of using m_end, since a failed run does not move
    // UltimaTarea. The log line then shows the last successful time, or empty brackets if there
    // has been none.
    const QDateTime last = CatalogueDateTime::fromStored(
        db.scalar(QStringLiteral("SELECT UltimaTarea FROM backups WHERE Id_backup = ?"), {m_task.idBackup})
            .value_or(QVariant()));
    m_core.appendToLogPlain(QLatin1Char('[') + (last.isValid() ? last.toString(TimeFormat) : QString()) +
                            logText(QT_TRANSLATE_NOOP("LogTexts", "]: Fin Copia de Seguridad")));
    trace(3, QStringLiteral("[8]Fin Registro Tarea"));
    parts(8);
}

void BackupRun::phaseNotification()
{
    UiPort& ui = m_core.ui();
    // A run that went well but found nothing to copy sends no mail; a failed run does, with or
    // without content.
    if (m_core.configuracion().SMTP_NotificarPorEmail && (m_hasContent || m_status != StatusOk)) {
        trace(3, QStringLiteral("[9]Inicio Notificacion"));
        ui.setStatusPane(StatusPane::Step, QStringLiteral("Enviando Notificación..."));
        ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Enviando Notificación..."));
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Inicio Envio Notificación por Email...")));
        ui.processPendingEvents();
        // The mail carries the status as it stands before sending. A mail that fails because the
        // user cancelled is not reported as an error.
        if (!m_core.notificationMail().EnviarNotificacion(m_task.idBackup, m_task.nombre, m_status,
                                                          int(m_task.nroBackup)) &&
            !cancelled()) {
            if (m_core.MostrarMensajesDeError())
                ui.showInformation(QStringLiteral("Error[605]\nNo se pudo enviar la notificación por Email"));
            // Only a good status is replaced, so a failed mail never hides an earlier failure.
            // UltimaTarea is already stored by then, and StatusNotificationFailed still counts as
            // a copy made.
            if (m_status == StatusOk)
                m_status = StatusNotificationFailed;
        }
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Fin Envio Notificación por Email")));
        trace(3, QStringLiteral("[9]Fin Notificacion"));
    }
    clearStatus();
    parts(9);
}

// Writes the run log to disk. It comes after the notification so that the lines about the mail are
// in the file.
void BackupRun::phaseLogFiles()
{
    if (m_core.configuracion().LOG_GrabarLogs) {
        trace(3, QStringLiteral("[10]Inicio GrabarLog"));
        const QDir folder(logFolder());
        if (!folder.exists())
            QDir().mkdir(folder.path());
        // The text is built once, so both files below hold the same log.
        const QByteArray text = (m_core.runLog().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        auto save = [&](const QString& name) {
            QString error;
            if (!replaceFile(folder.filePath(name), text, &error))
                trace(1, QStringLiteral("No se pudo grabar el registro ") + folder.filePath(name) +
                             QStringLiteral(": ") + error);
        };
        // One file per task that each run replaces, and one per copy number that stays: task 5
        // with copy 12 writes 5.log and 5-12.log. A run without content leaves only the first.
        save(m_task.idBackup + QStringLiteral(".log"));
        if (m_hasContent)
            save(m_task.idBackup + QLatin1Char('-') + copyNumber() + QStringLiteral(".log"));
        trace(3, QStringLiteral("[10]Fin GrabarLog"));
    }
    parts(10);
}

// Queues a report of the run in the catalogue and then sends everything queued, so reports that
// could not go out earlier go with this one.
void BackupRun::phaseMonitoring()
{
    // In the service a run that copied nothing is not reported; outside it, it is. The setting and
    // the absence of a cancel are needed in both cases.
    const bool due =
        !cancelled() && m_core.configuracion().LOG_MonitorearBackup && (!m_core.isService() || m_hasContent);
    if (due) {
        UiPort& ui = m_core.ui();
        ui.setStatusPane(StatusPane::Step, QStringLiteral("Registrando Backup..."));
        ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Registrando Backup..."));
        ui.processPendingEvents();
        trace(3, QStringLiteral("[11]Inicio Registrar Monitoreo"));
        MonitoringRecord record;
        record.idBackup = m_task.idBackup;
        record.nroBackup = copyNumber();
        record.nombre = m_task.nombre;
        record.incremental = m_incrementalCopy;
        record.start = m_start;
        record.end = m_end;
        record.computerName = m_core.platform().host.computerName();
        // The files that really are in the archive, the same difference that the history row
        // stores.
        record.totalArchivos = m_runState.CantArchivosZip - m_runState.CantArchivosOmitidos;
        record.tamanoKB = quint32(m_archiveSizeKB);
        record.seOmitieronArchivos = m_runState.HuboArchivosOmitidos;
        record.totalPartes = m_runState.CantVolumenes;
        record.status = m_status;
        record.monitorearHs = m_task.monitorearHs;
        if (MonitoringReports(m_core).queue(record) && sendQueuedReports())
            trace(3, QStringLiteral("[11]Fin Registrar Monitoreo"));
        else
            trace(3, QStringLiteral("[11]Error al Registrar Monitoreo"));
    }
    parts(11);
}

// Sends the queued reports oldest first and removes each row only after its report went out. A
// report whose row could not be deleted is therefore sent again by a later run. True does not mean
// that the queue is empty: it is also the answer when the server could not be reached.
bool BackupRun::sendQueuedReports()
{
    const QList<QVariantMap> rows =
        m_core.catalogue().rows(QStringLiteral("SELECT * FROM registro_local ORDER BY Id_reg"));
    MonitoringReports reports(m_core);
    for (const QVariantMap& row : rows) {
        const MonitoringSend sent = reports.send(row);
        // Every later report would wait out the same connection timeouts: they all go with a later run.
        if (sent == MonitoringSend::Unreachable)
            return true;
        // A failure leaves this row and the later ones queued, in their order, for a later run.
        if (sent == MonitoringSend::Failed ||
            !m_core.catalogue().exec(QStringLiteral("DELETE FROM registro_local WHERE Id_reg = ?"),
                                     {row.value(QStringLiteral("Id_reg"))}))
            return false;
    }
    return true;
}

// Raises m_task.nroBackup until the copy's folder is free, so files that the catalogue does not
// know of are not overwritten. With 7 in the catalogue and folders 7 and 8 holding files, the copy
// becomes number 9 and the run log gets one line for each number passed over.
void BackupRun::skipTakenCopyNumbers()
{
    const QString computer = m_core.platform().host.computerName();
    for (;;) {
        const QString folder =
            CopyFolder::build(m_task.ruta, computer, m_task.nombre, copyNumber(), m_task.filename, nullptr);
        // A folder that does not exist counts as empty here. An empty path, where no folder could
        // be built, also ends the loop and leaves the failure to the delivery itself.
        if (folder.isEmpty() || QDir(folder).isEmpty())
            return;
        const qint64 next = m_task.nroBackup + 1;
        m_core.AgregarAlLog(
            logText(QT_TRANSLATE_NOOP("LogTexts", "La carpeta de la copia ")) + copyNumber() +
            logText(QT_TRANSLATE_NOOP("LogTexts", " ya existe y no tiene registro: se usa el número ")) +
            QString::number(next));
        trace(1, QStringLiteral("Carpeta de copia sin registro, no se sobrescribe: ") + folder);
        // copyNumber() follows this field, so this step is what takes the loop to the next folder.
        m_task.nroBackup = next;
    }
}

// Stores everything that follows from a delivered copy in one transaction: the incremental state,
// the counters, the last verified number and the history row. Either all of it is kept or the copy
// counts as not recorded, so a counter never moves on without its history row. It reads
// m_verified, so the check has to come first.
bool BackupRun::recordDeliveredCopy(QString* error)
{
    SqliteDatabase& db = m_core.catalogue();
    // The end is taken before the history row is written, because its duration and rate are worked
    // out from it.
    m_end = m_core.platform().clock.now();
    WriteTransaction transaction(db);
    // A copy that did not read back whole leaves the incremental state and the cycle as they were, so the
    // next run takes its files again; its number stays taken.
    const bool bad = m_verified == false;
    // The order matters. Files missing from the archive lose their mark first, the rows still
    // marked then get the run's start and the listed size, and only then are all marks cleared.
    // With the first two swapped, a skipped file would look copied and the next incremental copy
    // would pass over it.
    if (m_task.incremental && !bad &&
        (!leaveOutFilesNotInTheCopy(error) ||
         !db.exec(QStringLiteral(
                      "UPDATE incrementales SET Fecha = ?, Tamano = Tamano_listado WHERE Id_backup=? AND "
                      "Actualizar_fecha = 1"),
                  {IncrementalState::storedTime(m_start), m_task.idBackup}, error) ||
         !db.exec(QStringLiteral("UPDATE incrementales SET Actualizar_fecha = 0 WHERE Id_backup=?"),
                  {m_task.idBackup}, error)))
        return false;
    const QString next = QString::number(m_task.nroBackup + 1);
    // The number moves on in both cases, as copy 7 occupies its place on the destination even when
    // bad. Num_inc moves only for a good copy: a bad third incremental leaves it at 2, so the next
    // run makes the third again.
    if (bad ? !db.exec(QStringLiteral("UPDATE backups SET Nro_backup = ? WHERE Id_backup = ?"),
                       {next, m_task.idBackup}, error)
            : !db.exec(QStringLiteral("UPDATE backups SET Nro_backup = ?, Num_inc = ? WHERE Id_backup = ?"),
                       {next, QString::number(m_newCounter), m_task.idBackup}, error))
        return false;
    // m_verified has three states, and an empty one equals neither true nor false. A copy that was
    // not checked gets past both tests: it counts as good for the state and the cycle, but not as
    // the last verified one.
    if (m_verified == true &&
        !db.exec(QStringLiteral("UPDATE backups SET Ultima_verificada = ? WHERE Id_backup = ?"),
                 {m_task.nroBackup, m_task.idBackup}, error))
        return false;
    // A history row that cannot be written gives up the whole record, before the commit.
    if (m_core.configuracion().LOG_GuardarHistorico && !insertHistoryRow(error))
        return false;
    if (!transaction.commit(error))
        return false;
    // Set only after the commit. execute(), copyWasMade() and lastResult() rely on it to tell a
    // copy on record from one that was merely delivered.
    m_recorded = true;
    return true;
}

// Tells whether the delivered copy is to be read back in full. The task's own choice wins, the
// general setting fills in when the task has none, and a destination other than folder or FTP is
// never read back.
bool BackupRun::verifies() const
{
    const bool delivers =
        m_task.destino == Task::Destination::Folder || m_task.destino == Task::Destination::Ftp;
    return delivers && m_task.verificar.value_or(m_core.configuracion().Verificar_copias);
}

// Checks the copy on its destination and leaves the answer in m_verified: true when it read back
// whole, false when a fault was found, empty when it was not read back or the check was cancelled.
// An FTP copy is looked at even with verification off, but then only its file sizes are compared.
BackupRun::Flow BackupRun::verifyDeliveredCopy()
{
    const bool ftp = m_task.destino == Task::Destination::Ftp;
    if (!verifies() && !ftp)
        return Flow::Next;
    UiPort& ui = m_core.ui();
    trace(3, QStringLiteral("[7.1]Inicio Verificacion"));
    // The reading lets the windows run while it waits; a copy read at once costs the run no extra turn.
    ui.setStatusPane(StatusPane::Step, QStringLiteral("Verificando la copia..."));
    ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Verificando la copia..."));
    ui.setPartialProgressPercent(0);

    // When set, this is called with the path of the delivered archive just before the check, so
    // the check sees the file as the call leaves it.
    if (m_core.damageDeliveredCopy)
        m_core.damageDeliveredCopy(ftp ? FtpRemotePath::join(m_ftpDirectory, m_task.filename)
                                       : deliveredArchive());
    const CopyCheck check = ftp ? checkFtpCopy() : readBack(deliveredArchive());
    ui.setStatusPane(StatusPane::Step, QString());
    trace(3, QStringLiteral("[7.1]Fin Verificacion"));
    // Comes before the faults are looked at: a reading that was interrupted says nothing about the
    // copy, which must not be marked bad for it.
    if (check.cancelled || cancelled())
        return Flow::ToClosing;
    // A good result with verification off comes from the FTP size comparison alone, so the copy
    // passes without being marked as verified.
    if (check.good) {
        if (verifies()) {
            m_verified = true;
            m_core.AgregarAlLog(
                logText(QT_TRANSLATE_NOOP("LogTexts", "Copia verificada: %1 archivos, %2 bytes"))
                    .arg(check.entries)
                    .arg(check.bytes));
        }
        return Flow::Next;
    }
    m_verified = false;
    for (const ShownAndLogged& fault : check.faults)
        m_core.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Error en la copia entregada: ")) +
                            fault.logged());
    ShownAndLogged failure =
        ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "La copia entregada no pasó la verificación: ")) +
        check.faults.value(0);
    // The log already has every fault on a line of its own; the result names the first and counts
    // the others. Three faults give the first one followed by " (y 2 errores más)".
    if (check.faults.size() > 1)
        failure = failure + ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", " (y %1 errores más)"))
                                .arg(QString::number(check.faults.size() - 1));
    // The stored result and the balloon are in Spanish, as every stored result; only the log follows
    // the log language.
    m_failure = failure.shown();
    m_core.reportError(m_failure, failure.logged());
    trace(1, m_failure);
    // The same status as a failed delivery. UltimaTarea therefore stays where it was and
    // closeRetention() deletes nothing, so the older copies remain beside the bad one.
    m_status = ftp ? StatusFtpFailed : StatusFolderFailed;
    return Flow::ToRecord;
}

// Reads an archive with the key it was made with. Folder copies are read in place, FTP copies from
// the folder they were fetched into.
CopyCheck BackupRun::readBack(const QString& archive)
{
    return CopyVerification(m_core).verify(archive, m_key);
}

// Works the path out again from the task and the copy number, so it is right only once
// skipTakenCopyNumbers() has settled that number.
QString BackupRun::deliveredArchive() const
{
    const QString folder = CopyFolder::build(m_task.ruta, m_core.platform().host.computerName(),
                                             m_task.nombre, copyNumber(), m_task.filename, nullptr);
    return CopyFolder::join(folder, m_task.filename);
}

// Checks an FTP copy in two steps: the sizes on the site against the local files, and then, only
// if the task verifies, a full download and reading. The local archive has to exist still, so this
// must happen before closing() removes the run's folder.
CopyCheck BackupRun::checkFtpCopy()
{
    CopyCheck check;
    QString error;
    const std::optional<FtpAccount> account =
        FtpAccount::ofTask(m_core.catalogue(), m_core.platform().hklm, m_task.idBackup, true, &error);
    if (!account || m_ftpDirectory.isEmpty()) {
        check.faults << ShownAndLogged(QT_TRANSLATE_NOOP(
                            "LogTexts", "No se pudo volver al sitio FTP para comprobar la copia: ")) +
                            error;
        return check;
    }
    FtpCopyCheck ftp(m_core, *account);
    // Files whose size the server does not report. They are named in the log but are not faults,
    // so a server without that feature does not turn a copy bad.
    QStringList unknown;
    check.faults =
        ftp.compareSizes(m_ftpDirectory, archivePath(), m_task.filename, m_runState.CantVolumenes, &unknown);
    for (const QString& name : unknown)
        m_core.AgregarAlLog(
            logText(
                QT_TRANSLATE_NOOP("LogTexts", "El sitio FTP no informa el tamaño de \"%1\": no se comparó"))
                .arg(name));
    // A wrong size settles the matter without downloading the whole copy.
    if (!check.faults.isEmpty())
        return check;
    if (!verifies()) {
        check.good = true;
        return check;
    }
    return readBackFtpCopy(ftp);
}

// Downloads the copy with all its volumes and reads it like a folder copy. The working folder
// needs free space for a second full archive, as the run's own is still there.
CopyCheck BackupRun::readBackFtpCopy(FtpCopyCheck& ftp)
{
    CopyCheck check;
    // Our reader needs random access to the volumes: the copy is fetched whole into the working
    // folder, read there and removed with the folder.
    QTemporaryDir folder(
        QDir(m_core.state().workingDirectory).filePath(QStringLiteral("verificacion-XXXXXX")));
    ShownAndLogged error;
    if (!folder.isValid()) {
        check.faults << ShownAndLogged(QT_TRANSLATE_NOOP(
                            "LogTexts", "No se pudo crear la carpeta para leer la copia: ")) +
                            folder.errorString();
        return check;
    }
    if (!ftp.download(m_ftpDirectory, m_task.filename, m_runState.CantVolumenes, folder.path(), &error)) {
        // Tells a download stopped by the user from one that failed; verifyDeliveredCopy() tests
        // this before it looks at the faults.
        check.cancelled = cancelled();
        check.faults << error;
        return check;
    }
    // The reading is finished before `folder` goes out of scope and takes the downloaded files
    // with it.
    return readBack(QDir(folder.path()).filePath(m_task.filename));
}

// Builds, for each task with a folder destination and not just this one, the folder its copies go
// to: the route, then the computer's name, then the task's name. Route D:\Copias, computer PC1 and
// task Ventas give Ventas inside PC1 inside D:\Copias.
QStringList BackupRun::copyFoldersOfEveryTask()
{
    QStringList folders;
    const QString computer = m_core.platform().host.computerName();
    std::unique_ptr<SqliteQuery> tasks =
        m_core.catalogue().query(QStringLiteral("SELECT Ruta, Nombre FROM backups WHERE Destino = ?"),
                                 {TaskStore::storedDestination(Task::Destination::Folder)});
    // A query that could not be run gives a null pointer, and the list is then empty. Tasks with a
    // blank route are passed over, as the path would otherwise start at the computer's name.
    while (tasks && tasks->next()) {
        const QString ruta = tasks->value(0).toString();
        if (!ruta.trimmed().isEmpty())
            folders << CopyFolder::join(CopyFolder::join(ruta, computer), tasks->value(1).toString());
    }
    return folders;
}

// Clears the mark of each file that did not go into the archive. It has to run inside
// recordDeliveredCopy()'s transaction and before the marked rows are updated there. The first
// failure ends it, and the caller then gives up the whole record.
bool BackupRun::leaveOutFilesNotInTheCopy(QString* error)
{
    // A file the archive could not read keeps its old state, so the next copy takes it again.
    for (const QString& path : m_core.archiveStep().ArchivosNoComprimidos) {
        if (!m_core.catalogue().exec(
                QStringLiteral(
                    "UPDATE incrementales SET Actualizar_fecha = 0 WHERE Id_backup = ? AND Archivo = ?"),
                {m_task.idBackup, path}, error))
            return false;
    }
    return true;
}

// Adds the copy to the history. It works inside the caller's transaction, so the id it takes and
// the row that uses it are stored together with the counters.
bool BackupRun::insertHistoryRow(QString* error)
{
    SqliteDatabase& db = m_core.catalogue();
    const std::optional<int> id =
        Identifiers::ProximoId(db, QStringLiteral("historial"), QStringLiteral("Id_historial"), error);
    // The values are bound by position, so a column added to the list needs its value at the same
    // place. Verificada stays NULL for a copy that was not read back, which keeps it apart from
    // one that was read and found bad.
    return id && db.exec(QStringLiteral(
                             "INSERT INTO historial (Id_historial, Id_backup, Nro_backup, Nombre, Tipo, "
                             "Fecha_hora_inicio, Duracion, Destino, Nombre_pc, Ruta, Total_archivos, Tamano, "
                             "KBytes_rate, Errores, Filename, Nro_partes, Encriptar, Verificada) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {*id, m_task.idBackup, copyNumber(), m_task.nombre,
                          m_incrementalCopy ? QStringLiteral("Incremental") : QStringLiteral("Full"),
                          CatalogueDateTime::toStored(m_start), CalcularDuracion(m_end, m_start),
                          TaskStore::storedDestination(m_task.destino), m_core.platform().host.computerName(),
                          m_task.ruta,
                          QString::number(m_runState.CantArchivosZip - m_runState.CantArchivosOmitidos),
                          QString::number(m_archiveSizeKB), CalcularTasa(m_archiveSizeKB, m_end, m_start),
                          m_runState.HuboArchivosOmitidos ? QStringLiteral("Si") : QStringLiteral("No"),
                          m_task.filename, m_runState.CantVolumenes, TaskStore::storedFlag(m_task.encriptar),
                          m_verified ? QVariant(TaskStore::storedFlag(*m_verified)) : QVariant()},
                         error);
}

void BackupRun::closeCounters()
{
    // The counters went into the catalogue with the delivered copy; a cancel that came later does not
    // take the copy back, or the next run would overwrite it under the same number.
    trace(3, QStringLiteral("[14]Incrementar Contadores"));
    parts(14);
    trace(3, QStringLiteral("[14]Contadores Incrementados"));
}

// Only traces and moves the progress bar: the history row was written by recordDeliveredCopy(), in
// the same transaction as the counters.
void BackupRun::closeHistory()
{
    trace(3, QStringLiteral("[15]Actualizar Historial"));
    if (m_recorded && m_core.configuracion().LOG_GuardarHistorico)
        trace(3, QStringLiteral("[15]Historial Actualizado"));
    parts(15);
}

// Deletes older copies only when copyWasMade() says that this run left a good one, so a failed or
// cancelled run does not reduce what there is to restore from.
void BackupRun::closeRetention()
{
    trace(3, QStringLiteral("[16]Borrar Backups Antiguos y Logs"));
    if (copyWasMade())
        deleteOlderCopies();
    parts(16);
    trace(3, QStringLiteral("[16]Backups Antiguos y Logs Borrados"));
}

// Asks for the power-off when the settings name this task as the one to follow with it and the
// second program argument is not "1". It only sets the flag; closing() reads it afterwards to
// decide about the timer, so this has to come first. The service does so even after a cancel.
void BackupRun::closeTimers()
{
    const Configuracion& settings = m_core.configuracion();
    const bool service = m_core.isService();
    if (!m_cancelledAtClosing || service) {
        trace(3, QStringLiteral("[17]Chequear Proceso de Apagado Automatico"));
        if (settings.ApagarAlFinlizar && !settings.ApagarDespuesDe_IdBackup.isEmpty() &&
            settings.ApagarDespuesDe_IdBackup == m_task.idBackup &&
            m_core.state().secondArgument != QLatin1String("1")) {
            m_runState.ApagadoPendiente = true;
            trace(3, QStringLiteral("[17]Inicio de Apagado Automatico Activado"));
        }
        parts(17);
    }
}

// The end of every run that was started, reached from any phase. It stores the result, shows it on
// the tray icon, removes the temporary files, applies retention and decides about the timer. It
// goes by m_status and m_failure as the phases left them.
void BackupRun::closing()
{
    UiPort& ui = m_core.ui();
    const bool service = m_core.isService();
    // A cancel that arrives while the run closes must not leave it half recorded (counters advanced but
    // no history row): the closing steps all go by what held when they began.
    m_cancelledAtClosing = cancelled();
    if (m_cancelledAtClosing)
        trace(1, QStringLiteral("Copia de Seguridad Cancelada"));
    ui.setStatusPane(StatusPane::Step, QString());
    ui.setPartialProgressParts(0, 0);
    ui.setOverallProgressParts(0, Phases);
    ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Finalizado."));
    ui.setProgressMessage(ProgressLine::Count, QString());
    ui.setProgressMessage(ProgressLine::File, QString());
    ui.processPendingEvents();

    // Comes after m_cancelledAtClosing is set, because lastResult() reads it.
    recordLastResult();
    const QString quoted = QLatin1Char('"') + m_task.nombre + QLatin1Char('"');
    // The balloon names why, so nobody has to open the run log to learn what went wrong.
    const QString why = m_failure.isEmpty() ? QString() : QLatin1Char('\n') + m_failure;
    if (m_status == StatusOk)
        ui.setTrayIcon(TrayIcon::Idle, QString());
    else if (m_status == StatusFolderFailed || m_status == StatusFtpFailed)
        ui.setTrayIcon(TrayIcon::Error,
                       QStringLiteral("Corvellan\nNo se pudo hacer el Backup: ") + quoted + why);
    else if (m_status == StatusNotificationFailed)
        ui.setTrayIcon(TrayIcon::Warning,
                       QStringLiteral("Corvellan\nNo se pudo mandar la notificación por email del Backup: ") +
                           quoted);
    else if (!service || m_status != StatusDumpFailed)
        ui.setTrayIcon(TrayIcon::Error,
                       QStringLiteral("Corvellan Error[%1]\nNo se pudo hacer el Backup: ").arg(m_status) +
                           quoted + why);

    // The archive, its volumes and the dumps all live in the run's own folder: removing the folder
    // removes them, and nothing else.
    trace(3, QStringLiteral("[12.2]Eliminar Archivos Zip Temporales"));
    m_folder.remove();
    trace(3, QStringLiteral("[12.2]Archivos Zip Temporales Eliminados"));
    if (m_task.tipoBackup == Task::Kind::Databases) {
        trace(3, QStringLiteral("[12.3]Eliminar Archivos Temporales Tipo DB"));
        // This file lies in the working directory itself, so removing the run's folder does not
        // take it away.
        QFile::remove(
            QDir(m_core.state().workingDirectory).filePath(m_task.idBackup + QStringLiteral(".txt")));
        trace(3, QStringLiteral("[12.3]Archivos Temporales Tipo DB Eliminados"));
        QString error;
        // A row left behind names a dump that is gone, and the next run would fail for it.
        if (!m_core.catalogue().exec(QStringLiteral("DELETE FROM filesandfolders WHERE Id_backup=?"),
                                     {m_task.idBackup}, &error))
            trace(1,
                  QStringLiteral("[12.3]No se pudieron quitar los archivos de la base de datos: ") + error);
    }
    parts(12);
    parts(13);
    closeCounters();
    closeHistory();
    closeRetention();
    closeTimers();

    const RunResultLine result = RunResultLine::of(m_status, m_cancelledAtClosing, m_hasContent, m_task);
    ui.showRunResult(result.text, result.succeeded);
    ui.runFinished();
    trace(2, QStringLiteral("Fin Copia de Seguridad"));
    ui.setStatusPane(StatusPane::Step, QString());
    ui.setPartialProgressParts(0, 0);
    ui.processPendingEvents();

    // The core clears the run state and arms the timer once it is back on its own thread: the timer
    // belongs to that thread.
    const Configuracion& settings = m_core.configuracion();
    // In the service the timer is armed unless ApagarSoloAutomatico is set and no restart is
    // pending. Elsewhere a pending restart arms it, and so does a pending power-off, except when
    // ApagarSoloAutomatico is set and the run was started by hand. A cancelled run outside the
    // service leaves m_armsTimer as it was.
    if (service)
        m_armsTimer = !settings.ApagarSoloAutomatico || m_runState.ReinicioPendiente;
    else if (!m_cancelledAtClosing)
        m_armsTimer =
            (!settings.ApagarSoloAutomatico && m_runState.ApagadoPendiente) ||
            (settings.ApagarSoloAutomatico && m_runState.ApagadoPendiente && !m_runState.InicioManual) ||
            m_runState.ReinicioPendiente;
    if (!m_cancelledAtClosing || service) {
        trace(service ? 5 : 6, QStringLiteral("TIMER: RecogerBasuraAtoms"));
        m_core.atomSweep().BarrerAtomos();
    }
}

// Turns the run's state into the result kept for the task. The order of the tests decides: an
// unrecorded cancelled run is Cancelled whatever its status, then come failures, and only a run
// without failure is divided into Warnings and Ok.
LastRunResult BackupRun::lastResult() const
{
    // A copy recorded before the cancel came is made all the same.
    if (m_cancelledAtClosing && !m_recorded)
        return LastRunResult::Kind::Cancelled;
    // A failure that left no text still gets a reason, made from its status number.
    if (m_status != StatusOk && m_status != StatusNotificationFailed)
        return {LastRunResult::Kind::Failed,
                m_failure.isEmpty() ? QStringLiteral("Error[%1]").arg(m_status) : m_failure};
    // A run that found nothing to copy made no copy: that is no plain success either.
    const bool warnings =
        m_status == StatusNotificationFailed || m_runState.HuboArchivosOmitidos || !m_hasContent;
    return warnings ? LastRunResult::Kind::Warnings : LastRunResult::Kind::Ok;
}

// Stores the result with the task. Not being able to store it is only traced and does not change
// the run. m_notice is filled for a cancelled or failed run and left alone otherwise, so warnings
// set no notice.
void BackupRun::recordLastResult()
{
    const LastRunResult result = lastResult();
    QString error;
    if (!result.record(m_core.catalogue(), m_task.idBackup, m_core.platform().clock.now(), &error))
        trace(1, QStringLiteral("No se pudo guardar el resultado de la tarea: ") + error);
    if (result.kind() == LastRunResult::Kind::Cancelled)
        m_notice = QStringLiteral("Backup Cancelado");
    else if (result.kind() == LastRunResult::Kind::Failed)
        m_notice = QStringLiteral("No se pudo hacer el Backup: \"") + m_task.nombre + QStringLiteral("\": ") +
                   result.reason();
}

// Runs the task from beginning to end. Each phase is entered only if the one before it returned
// Next, so the first other value falls through the remaining tests and decides which closing steps
// follow.
RunOutcome BackupRun::execute(const QString& idBackup)
{
    // A task that does not exist returns before start(), so neither the run state nor the display
    // is touched and closing() is not needed.
    if (!readTask(idBackup)) {
        m_core.traceLog().RegistrarTraza(QStringLiteral("La Tarea con ID ") + idBackup +
                                         QStringLiteral(" No Existe."));
        return RunOutcome::NoSuchTask;
    }
    start();
    // After start(), which sets m_status to StatusOk and would otherwise wipe out a failure to
    // make the folder.
    Flow flow = prepareFolder();
    if (flow == Flow::Next)
        flow = phaseDumps();
    if (flow == Flow::Next) {
        parts(1);
        flow = phaseDecision();
    }
    if (flow == Flow::Next)
        flow = phaseListing();
    if (flow == Flow::Next)
        flow = phaseArchive();
    if (flow == Flow::Next)
        flow = phaseDelivery();
    // After a cancel there is no notification, log file or monitoring report. Failures and runs
    // with nothing to copy do pass through here.
    if (flow != Flow::ToClosing) {
        phaseRecord();
        phaseNotification();
        phaseLogFiles();
        phaseMonitoring();
    }
    closing();
    // A cancel that comes after the copy was recorded does not take the copy back.
    const bool good = m_status == StatusOk || m_status == StatusNotificationFailed;
    // Recorded needs both the committed record and a status without failure. A copy that failed
    // its check is on record but returns Failed, and so does a run that found nothing to copy.
    return m_recorded && good ? RunOutcome::Recorded : RunOutcome::Failed;
}

} // namespace corvellan
