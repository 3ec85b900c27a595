#pragma once

#include "process/ShownAndLogged.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace corvellan {

class Clock;
class FtpClient;
class FtpRemotePath;
class FtpTransferProgress;
class Registry;
class RunContext;
class SqliteDatabase;
class TraceLog;

/// The upload of a run's archive and its volumes into the copy's directory on the task's FTP site, with
/// its FTP log LogFTP.log.
class FtpUpload
{
public:
    FtpUpload(SqliteDatabase& catalogue, const Registry& hklm, RunContext& run, const TraceLog& trace,
              Clock& clock, QString logFolder, QString computerName);

    /// TransferirPorFTP: stores the volumes last first and the archive last in
    /// `<ruta>/<computer name>/<nombre>/<nroBackup>`, making the levels that are missing. True when every
    /// file was stored. A connection lost during a store is tried again (see storeWithRetries); a store
    /// that still fails after the last retry (a server gone mid-upload) fails the upload and leaves the run's
    /// cancel flag alone, so the run ends as a failure with the server's reason. A failed or
    /// cancelled upload deletes the files it stored, and the copy directory when it made it. A copy
    /// directory that already holds files (a copy whose run died before recording it) is never written
    /// into: `nroBackup` moves on to the first number whose directory is missing or empty.
    bool TransferirPorFTP(const QString& idBackup, const QString& nombre, QString& nroBackup,
                          const QString& localArchive, const QString& ruta, const QString& fileName,
                          int cantVolumenes);

    /// Why the last TransferirPorFTP stored nothing or not everything: the server's or the account's
    /// error. Empty after a success or a cancel.
    QString failureReason() const { return (m_failure.isEmpty() ? m_storeFailure : m_failure).shown(); }

    /// The copy directory the last TransferirPorFTP stored into, as the server names it; empty when it
    /// reached none.
    QString copyDirectory() const { return m_copyDirectory; }

    static const QString LogFileName;

private:
    /// Walks into the copy directory level by level, skipping copy numbers whose directory holds files;
    /// the directory as the server names it, or empty when a level can be neither entered nor made.
    QString enterCopyDirectory(FtpClient& client, const QStringList& parentLevels, QString& nroBackup);
    /// Enters `level` below `path`, making it when it is missing; false when it can be neither.
    bool enterOrMake(FtpClient& client, FtpRemotePath& path, const QString& level, bool* made);
    /// True when the directory `level` below `path` exists and lists anything.
    bool holdsFiles(FtpClient& client, const FtpRemotePath& path, const QString& level);
    bool storeFiles(FtpClient& client, FtpTransferProgress& progress, const QString& remoteDirectory,
                    const QString& localArchive, const QString& fileName, int cantVolumenes);
    /// Stores one file; a connection lost on the way is tried again after growing pauses, the file
    /// continued where the server has it when it can tell its size, sent whole otherwise.
    bool storeWithRetries(FtpClient& client, FtpTransferProgress& progress, const QString& localFile,
                          const QString& remoteDirectory, const QString& remoteName);
    /// One more attempt after a lost connection: appends what the server is missing, or sends it all.
    bool resumeStore(FtpClient& client, const QString& localFile, const QString& remoteDirectory,
                     const QString& remoteName);
    /// Waits `pause` on the run's clock; false when the run was cancelled meanwhile.
    bool pauseUnlessCancelled(std::chrono::milliseconds pause);
    /// Deletes `names` (stores begun, whole or not) from the copy directory, and the directory itself when
    /// this upload made it.
    void removeStored(FtpClient& client, const QString& remoteDirectory, const QStringList& names);
    void trace(const QString& line) const;
    QString stamp() const;
    void loadLog();
    void saveLog() const;

    SqliteDatabase& m_catalogue;
    const Registry& m_hklm;
    RunContext& m_run;
    const TraceLog& m_trace;
    Clock& m_clock;
    QString m_logFolder;
    QString m_computerName;
    QStringList m_log;
    ShownAndLogged m_failure;
    ShownAndLogged m_storeFailure;
    bool m_madeCopyDirectory = false;
    QString m_copyDirectory;
};

} // namespace corvellan
