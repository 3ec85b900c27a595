#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class FtpClient;
class FtpTransferProgress;
class Registry;
class SqliteDatabase;
class UiPort;

/// The download of a copy kept on an FTP site into a local folder, for a restore.
class FtpDownload
{
public:
    /// `cancelled` is the run's cancel flag, tested at every progress event; `inRun` says whether a run
    /// is in progress (it changes the progress window's words).
    FtpDownload(SqliteDatabase& catalogue, const Registry& hklm, UiPort& ui, std::function<bool()> cancelled,
                bool inRun);

    /// DescargarCopiaFTP: fetches `fileName` and then its `volumes` numbered volumes from `remoteDirectory`
    /// on the site of task `idBackup` into `localFolder`. True when every file arrived. A volume is found
    /// with its letter in either case and is stored locally in the case the archive's extension has.
    bool DescargarCopiaFTP(const QString& idBackup, const QString& remoteDirectory, const QString& fileName,
                           const QString& localFolder, int volumes);

    /// TamanoArchivoFTP: the size of `name` in `remoteDirectory` as the server reports it (SIZE), or as
    /// its listing shows it when the server does not answer SIZE; 0 when neither tells.
    static qint64 TamanoArchivoFTP(FtpClient& client, const QString& remoteDirectory, const QString& name);

private:
    bool fetchAll(FtpClient& client, FtpTransferProgress& progress, const QString& remoteDirectory,
                  const QString& fileName, const QString& localFolder, int volumes);

    SqliteDatabase& m_catalogue;
    const Registry& m_hklm;
    UiPort& m_ui;
    std::function<bool()> m_cancelled;
    bool m_inRun;
};

} // namespace corvellan
