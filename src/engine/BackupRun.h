#pragma once

#include "catalogue/Task.h"
#include "engine/CopyVerification.h"
#include "engine/LastRunResult.h"
#include "engine/RunFolder.h"
#include "engine/RunOutcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <string>

namespace corvellan {

class CorvellanCore;
class FtpCopyCheck;
struct RunState;

/// One backup run of one task (EjecutarCopia): the phases [1] to [17] and the closing steps, from the
/// task row to the history record. Lives for one run.
class BackupRun
{
public:
    BackupRun(CorvellanCore& core, RunState& runState);

    RunOutcome execute(const QString& idBackup);

    /// Status codes of a run.
    static constexpr int StatusOk = 0;
    static constexpr int StatusDumpFailed = -201;
    static constexpr int StatusFolderFailed = 1;
    static constexpr int StatusFtpFailed = 2;
    static constexpr int StatusNotificationFailed = 5;
    /// The archive could not be made: a failure of its own, never reported as a success.
    static constexpr int StatusArchiveFailed = 101;
    /// A catalogue write that decides what goes into the copy, or records it, failed.
    static constexpr int StatusCatalogueFailed = 102;
    static constexpr int Phases = 17;

    int status() const { return m_status; }
    qint64 archiveSizeKB() const { return m_archiveSizeKB; }
    bool incrementalCopy() const { return m_incrementalCopy; }
    /// The power-off / restart timer is to be armed now that the run has ended.
    bool armsTimer() const { return m_armsTimer; }
    /// What the status pane keeps saying of a cancelled or failed run until the next one; empty after a
    /// good run.
    const QString& notice() const { return m_notice; }

private:
    enum class Flow
    {
        Next,
        ToRecord,
        ToClosing
    };

    bool readTask(const QString& idBackup);
    void start();
    Flow prepareFolder();
    Flow phaseDumps();
    Flow phaseDecision();
    Flow phaseListing();
    Flow phaseArchive();
    Flow phaseDelivery();
    /// A copy folder already on disk under this number belongs to a copy whose record was lost (the
    /// program died between delivering and recording it): this copy takes the next free number.
    void skipTakenCopyNumbers();
    bool leaveOutFilesNotInTheCopy(QString* error);
    /// The copy read back from its destination when the task or the installation asks for it (an FTP
    /// copy has its sizes compared in any case): Next when it is good or was not read, ToRecord with
    /// the run failed when it is not good, ToClosing when the run was cancelled meanwhile.
    Flow verifyDeliveredCopy();
    bool verifies() const;
    /// The archive in the copy folder the copy was delivered to.
    QString deliveredArchive() const;
    CopyCheck checkFtpCopy();
    /// Reads back a copy fetched from the FTP site into a temporary folder of the working folder.
    CopyCheck readBackFtpCopy(FtpCopyCheck& ftp);
    CopyCheck readBack(const QString& archive);
    QStringList copyFoldersOfEveryTask();
    /// The incremental state, the counters and the history row of the delivered copy, in one
    /// transaction: either the copy is recorded whole or the catalogue stays as it was before the run.
    bool recordDeliveredCopy(QString* error);
    bool insertHistoryRow(QString* error);
    /// Ends the run with a failed catalogue write: its message in the run log and the trace. `what`
    /// names the write (a text marked for the log's language), `subject` the data it was for.
    Flow catalogueFailed(const char* what, const QString& error, const QString& subject = {});
    void phaseRecord();
    void phaseNotification();
    void phaseLogFiles();
    void phaseMonitoring();
    /// Sends the queued monitoring reports in Id_reg order, stopping at the first that cannot go (the rest
    /// stay queued, in order); false when a failure other than an unreachable server ended the walk.
    bool sendQueuedReports();
    /// CrearArchivoSQL of one motordb row into the run's folder; the dump file's name, or empty.
    QString dumpDatabase(const QVariantMap& motordbRow);
    /// TransferirPorFTP of the archive and its volumes.
    bool uploadToFtp();
    /// EliminarCopiasAnteriores for the copy just made.
    void deleteOlderCopies();
    void closing();
    LastRunResult lastResult() const;
    /// The task's last result in its row, and the status pane's notice of a run that did not end well.
    void recordLastResult();
    void closeCounters();
    void closeHistory();
    void closeRetention();
    void closeTimers();

    bool cancelled() const;
    void parts(int done);
    void trace(int level, const QString& text) const;
    void clearStatus();
    QString archivePath() const;
    /// Error 101 as the run log says it.
    QString archiveErrorInLog() const;
    QString logFolder() const;
    /// The copy's number as its folder, log and history row name it.
    QString copyNumber() const { return QString::number(m_task.nroBackup); }
    /// The volume size the archive is split at; 0 for one piece.
    qint64 volumeSize() const { return m_task.split ? m_task.splitTamano : 0; }
    bool copyWasMade() const;

    CorvellanCore& m_core;
    RunState& m_runState;
    Task m_task;
    QDateTime m_start;
    QDateTime m_end;
    int m_status = StatusOk;
    bool m_incrementalCopy = false;
    int m_newCounter = -1;
    qint64 m_archiveSizeKB = 0;
    bool m_cancelledAtClosing = false;
    /// The archive holds at least one file: there is a copy to deliver and record.
    bool m_hasContent = false;
    QStringList m_dumpFiles;
    RunFolder m_folder;
    /// The counters and the history row were committed with the delivered copy.
    bool m_recorded = false;
    bool m_armsTimer = false;
    /// The error text of a failed run: its last result and the tray's balloon name it.
    QString m_failure;
    QString m_notice;
    /// The archive key, for reading the copy back.
    std::string m_key;
    /// Whether the delivered copy read back whole; empty when it was not read back.
    std::optional<bool> m_verified;
    /// The copy's directory on the FTP site, as the server names it.
    QString m_ftpDirectory;
};

} // namespace corvellan
