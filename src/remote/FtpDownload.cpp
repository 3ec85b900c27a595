#include "remote/FtpDownload.h"

#include "process/UiPort.h"
#include "remote/FtpAccount.h"
#include "remote/FtpClient.h"
#include "remote/FtpListing.h"
#include "remote/FtpRemotePath.h"
#include "remote/FtpTransferProgress.h"
#include "zip/ZipWriter.h"

#include <QDir>

namespace corvellan {

namespace {

QString volumeName(const QString& fileName, int number)
{
    return QString::fromStdString(zip::volumePath(fileName.toStdString(), number).string());
}

/// The same volume name with its letter in the other case (copia.z01 <-> copia.Z01).
QString volumeNameOtherCase(const QString& name)
{
    QString other = name;
    const qsizetype dot = other.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot + 1 < other.size()) {
        const QChar letter = other.at(dot + 1);
        other[dot + 1] = letter.isUpper() ? letter.toLower() : letter.toUpper();
    }
    return other;
}

} // namespace

FtpDownload::FtpDownload(SqliteDatabase& catalogue, const Registry& hklm, UiPort& ui,
                         std::function<bool()> cancelled, bool inRun)
    : m_catalogue(catalogue), m_hklm(hklm), m_ui(ui), m_cancelled(std::move(cancelled)), m_inRun(inRun)
{
}

qint64 FtpDownload::TamanoArchivoFTP(FtpClient& client, const QString& remoteDirectory, const QString& name)
{
    if (const std::optional<qint64> size = client.size(remoteDirectory, name))
        return *size;
    const std::optional<QByteArray> listing = client.list(remoteDirectory);
    return listing ? FtpListing::sizeOf(*listing, name).value_or(0) : 0;
}

bool FtpDownload::DescargarCopiaFTP(const QString& idBackup, const QString& remoteDirectory,
                                    const QString& fileName, const QString& localFolder, int volumes)
{
    // A download uses the server the task names: a copy stored on the default server cannot be found
    // again once that default changes, so it is not guessed.
    const std::optional<FtpAccount> account = FtpAccount::ofTask(m_catalogue, m_hklm, idBackup, false);
    m_ui.showTransferWindow(fileName, qMax(volumes, 0));
    bool fetched = false;
    if (account) {
        FtpTransferProgress progress(m_ui, m_cancelled, true, m_inRun);
        FtpClient client(*account, &progress);
        fetched = fetchAll(client, progress, remoteDirectory, fileName, localFolder, qMax(volumes, 0));
        if (fetched)
            client.logOff();
    }
    m_ui.closeTransferWindow();
    m_ui.processPendingEvents();
    return fetched;
}

bool FtpDownload::fetchAll(FtpClient& client, FtpTransferProgress& progress, const QString& remoteDirectory,
                           const QString& fileName, const QString& localFolder, int volumes)
{
    if (!client.logOn())
        return false;
    FtpRemotePath path(client.entryPath());
    if (!client.sendCommands(path.commandsToEnter(remoteDirectory)))
        m_ui.showError(QStringLiteral("Error: ") + client.lastError());
    const QString directory = FtpRemotePath::join(client.entryPath(), remoteDirectory);

    const QDir folder(localFolder);
    const qint64 total = TamanoArchivoFTP(client, directory, fileName);
    progress.begin(total);
    if (!client.download(directory, fileName, folder.filePath(fileName), total))
        return false;
    progress.end();
    m_ui.setOverallProgressParts(1, volumes + 1);
    for (int k = 1; k <= volumes; ++k) {
        const QString name = volumeName(fileName, k);
        m_ui.setProgressMessage(ProgressLine::File, name);
        m_ui.processPendingEvents();
        const QString localFile = folder.filePath(name);
        progress.begin(0);
        if (!client.download(directory, name, localFile) &&
            (client.wasStopped() || !client.download(directory, volumeNameOtherCase(name), localFile)))
            return false;
        progress.end();
        m_ui.setOverallProgressParts(k + 1, volumes + 1);
    }
    return true;
}

} // namespace corvellan
