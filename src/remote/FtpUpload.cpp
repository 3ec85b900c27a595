#include "remote/FtpUpload.h"

#include "process/LogTexts.h"
#include "process/RunContext.h"
#include "platform/Clock.h"
#include "platform/FileReplacement.h"
#include "process/TraceLog.h"
#include "process/WorkProgressMeter.h"
#include "remote/FtpAccount.h"
#include "remote/FtpClient.h"
#include "remote/FtpListing.h"
#include "remote/FtpRemotePath.h"
#include "remote/FtpTransferProgress.h"
#include "zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace corvellan {

const QString FtpUpload::LogFileName = QStringLiteral("LogFTP.log");

namespace {
// A connection lost mid-store is tried again after each of these pauses, longer each time, so that a
// server restarting or a line coming back has the time to.
const std::chrono::seconds RetryPauses[] = {std::chrono::seconds(2), std::chrono::seconds(5),
                                            std::chrono::seconds(10)};
constexpr int RetryCount = int(std::size(RetryPauses));
} // namespace

FtpUpload::FtpUpload(SqliteDatabase& catalogue, const Registry& hklm, RunContext& run, const TraceLog& trace,
                     Clock& clock, QString logFolder, QString computerName)
    : m_catalogue(catalogue), m_hklm(hklm), m_run(run), m_trace(trace), m_clock(clock),
      m_logFolder(std::move(logFolder)), m_computerName(std::move(computerName))
{
}

void FtpUpload::trace(const QString& line) const
{
    m_trace.trace(5, line);
}

QString FtpUpload::stamp() const
{
    return QLatin1Char('[') + m_clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QLatin1Char(']');
}

void FtpUpload::loadLog()
{
    m_log.clear();
    QFile file(QDir(m_logFolder).filePath(LogFileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd())
        m_log << in.readLine();
}

void FtpUpload::saveLog() const
{
    QDir().mkpath(m_logFolder);
    QString error;
    const QByteArray text = (m_log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!replaceFile(QDir(m_logFolder).filePath(LogFileName), text, &error))
        m_trace.trace(1, QStringLiteral("No se pudo grabar el registro FTP: ") + error);
}

bool FtpUpload::TransferirPorFTP(const QString& idBackup, const QString& nombre, QString& nroBackup,
                                 const QString& localArchive, const QString& ruta, const QString& fileName,
                                 int cantVolumenes)
{
    trace(QStringLiteral("[3]Inicio Transferencia FTP v.3"));
    loadLog();
    m_log << logText(QT_TRANSLATE_NOOP("LogTexts", "[Backup Id] : ")) + idBackup;
    trace(QStringLiteral("FTP [Backup Id] : ") + idBackup);

    bool stored = false;
    m_copyDirectory.clear();
    m_failure = {};
    m_storeFailure = {};
    QString accountError;
    const std::optional<FtpAccount> account =
        FtpAccount::ofTask(m_catalogue, m_hklm, idBackup, true, &accountError);
    if (!account) {
        m_failure = ShownAndLogged::data(accountError);
    } else {
        FtpTransferProgress progress(
            m_run.ui(), [this] { return m_run.CopiaCancelada(); }, m_run.MostrarProgreso(), true);
        progress.onReply = [this](int code, const QString& text) {
            m_log << stamp() + QStringLiteral(" FTP[") + QString::number(code) + QStringLiteral("]:") + text;
            trace(QStringLiteral("FTP[") + QString::number(code) + QStringLiteral("]:") + text);
        };
        FtpClient client(*account, &progress);
        trace(QStringLiteral("FTP Conectar..."));
        if (!client.logOn()) {
            m_failure = client.lastFailure();
        } else {
            trace(QStringLiteral("FTP Creacion de Direcotrios..."));
            trace(QStringLiteral("FTP Carpeta Destino..."));
            const QString directory = enterCopyDirectory(
                client, {FtpRemotePath::baseDirectory(ruta), m_computerName, nombre}, nroBackup);
            m_copyDirectory = directory;
            if (!directory.isEmpty())
                stored = storeFiles(client, progress, directory, localArchive, fileName, cantVolumenes);
        }
        client.logOff();
    }
    if (!m_failure.isEmpty()) {
        m_log << stamp() + QStringLiteral(" : ") + m_failure.logged();
        trace(QStringLiteral("FTP No se pudo conectar al servidor"));
    }
    m_log << QString(26, QLatin1Char('-'));
    saveLog();
    trace(QStringLiteral("[3]Fin Transferencia FTP"));
    return stored;
}

QString FtpUpload::enterCopyDirectory(FtpClient& client, const QStringList& parentLevels, QString& nroBackup)
{
    static const QStringList levelTraces = {QString(), QStringLiteral("FTP Carpeta Nombre PC..."),
                                            QStringLiteral("FTP Carpeta Nombre Backup...")};
    FtpRemotePath path(client.entryPath());
    m_madeCopyDirectory = false;
    bool made = false;
    for (int i = 0; i < parentLevels.size(); ++i) {
        if (!levelTraces.at(i).isEmpty())
            trace(levelTraces.at(i));
        if (!parentLevels.at(i).isEmpty() && !enterOrMake(client, path, parentLevels.at(i), &made))
            return {};
    }
    trace(QStringLiteral("FTP Carpeta Nro..."));
    while (holdsFiles(client, path, nroBackup)) {
        const QString next = QString::number(nroBackup.toLongLong() + 1);
        m_run.AgregarAlLog(
            logText(QT_TRANSLATE_NOOP("LogTexts", "La carpeta de la copia ")) + nroBackup +
            logText(QT_TRANSLATE_NOOP("LogTexts", " ya existe y no tiene registro: se usa el número ")) +
            next);
        m_trace.trace(1, QStringLiteral("Carpeta de copia sin registro, no se sobrescribe: ") +
                             FtpRemotePath::join(path.directory(), nroBackup));
        nroBackup = next;
    }
    if (!enterOrMake(client, path, nroBackup, &m_madeCopyDirectory))
        return {};
    return path.directory();
}

bool FtpUpload::enterOrMake(FtpClient& client, FtpRemotePath& path, const QString& level, bool* made)
{
    *made = false;
    if (!client.sendCommands(path.commandsToEnter(level))) {
        if (!client.sendCommands(path.commandsToMake(level))) {
            m_failure = client.lastFailure();
            return false;
        }
        *made = true;
        trace(QStringLiteral("FTP se creo la Carpeta ") + level);
    }
    path.enter(level);
    return true;
}

bool FtpUpload::holdsFiles(FtpClient& client, const FtpRemotePath& path, const QString& level)
{
    if (!client.sendCommands(path.commandsToEnter(level)))
        return false;
    const std::optional<QByteArray> listing = client.list(FtpRemotePath::join(path.directory(), level));
    if (!listing)
        return false;
    // Some servers open a listing with "total N" or list the directory itself and its parent.
    static const QRegularExpression noEntry(QStringLiteral("^total \\d+$|(^|\\s)\\.\\.?$"));
    for (const QString& line : FtpListing::lines(*listing))
        if (!noEntry.match(line.trimmed()).hasMatch())
            return true;
    return false;
}

bool FtpUpload::storeFiles(FtpClient& client, FtpTransferProgress& progress, const QString& remoteDirectory,
                           const QString& localArchive, const QString& fileName, int cantVolumenes)
{
    const int volumes = qMax(cantVolumenes, 0);
    const auto localFileOf = [&](int k) {
        return k > 0 ? QString::fromStdString(zip::volumePath(localArchive.toStdString(), k).string())
                     : localArchive;
    };
    // The upload sends the archive's bytes, all its pieces together.
    WorkProgressMeter& meter = m_run.workProgress();
    qint64 archiveBytes = 0;
    for (int k = volumes; k >= 0; --k)
        archiveBytes += qMax<qint64>(QFileInfo(localFileOf(k)).size(), 0);
    meter.startPhase(archiveBytes);
    qint64 sentBefore = 0;
    QStringList begun;
    for (int k = volumes; k >= 0; --k) {
        const QString remoteName =
            k > 0 ? QString::fromStdString(zip::volumePath(fileName.toStdString(), k).string()) : fileName;
        const QString localFile = localFileOf(k);
        progress.onBytes = [&](qint64 done) { meter.advance(remoteName, sentBefore + done); };
        const QString position =
            QString::number(volumes - k + 1) + QLatin1Char('/') + QString::number(volumes + 1);
        m_run.ui().setStatusPane(StatusPane::Step, QStringLiteral("Transfiriendo Archivo...") + position);
        m_run.ui().setProgressMessage(ProgressLine::Step,
                                      QStringLiteral("Transfiriendo Archivo...") + position);
        m_run.ui().processPendingEvents();

        trace(QStringLiteral("FTP File:") + remoteName);
        trace(QStringLiteral("FTP Upload..."));
        progress.begin(QFileInfo(localFile).size());
        // Without its local file no store begins, and a file of that name on the site is not this copy's.
        if (QFileInfo::exists(localFile))
            begun << remoteName;
        if (storeWithRetries(client, progress, localFile, remoteDirectory, remoteName)) {
            trace(QStringLiteral("Transferencia Finalizada."));
            progress.end();
            trace(QStringLiteral("Fin OnEndTransfer."));
            trace(QStringLiteral("FTP Upload Finalizado."));
        } else {
            m_log << stamp() + QStringLiteral(" FTP ERROR[") + QString::number(client.lastErrorCode()) +
                         QStringLiteral("]: ") + client.lastFailure().logged();
            trace(QStringLiteral("FTP OnError[") + QString::number(client.lastErrorCode()) +
                  QStringLiteral("]:") + client.lastError());
            trace(QStringLiteral("FTP Remote Dir: ") + remoteDirectory);
            trace(QStringLiteral("FTP Upload: ") + localFile + QStringLiteral(" -> ") + remoteName);
            trace(QStringLiteral("FTP Error: ") + client.lastError());
            // A store stopped by the run's own cancel is a cancel; anything else is the server failing.
            if (!m_run.CopiaCancelada())
                m_storeFailure = QStringLiteral("FTP ERROR[") + QString::number(client.lastErrorCode()) +
                                 QStringLiteral("]: ") + client.lastFailure();
        }
        if (m_run.CopiaCancelada() || !m_storeFailure.isEmpty()) {
            progress.onBytes = nullptr;
            removeStored(client, remoteDirectory, begun);
            client.logOff();
            if (!m_storeFailure.isEmpty()) {
                m_run.AgregarAlLog(
                    logText(QT_TRANSLATE_NOOP("LogTexts", "No se pudo transferir el archivo ")) + remoteName +
                    logText(QT_TRANSLATE_NOOP("LogTexts", " al sitio FTP: ")) + m_storeFailure.logged());
                return false;
            }
            m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Transferir al sitio FTP Cancelado.")));
            trace(QStringLiteral("FTP Transferir al sitio FTP Cancelado."));
            return false;
        }
        m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "El archivo ")) + remoteName +
                           logText(QT_TRANSLATE_NOOP("LogTexts", " se transfirio al sitio FTP")));
        trace(QStringLiteral("FTP El archivo ") + remoteName + QStringLiteral(" fue transferido"));
        sentBefore += QFileInfo(localFile).size();
    }
    progress.onBytes = nullptr;
    meter.finishPhase();
    return true;
}

bool FtpUpload::storeWithRetries(FtpClient& client, FtpTransferProgress& progress, const QString& localFile,
                                 const QString& remoteDirectory, const QString& remoteName)
{
    if (client.upload(localFile, remoteDirectory, remoteName))
        return true;
    for (int retry = 1; retry <= RetryCount; ++retry) {
        if (client.wasStopped() || m_run.CopiaCancelada() || !client.lastFailureMayPass())
            return false;
        const auto pause = RetryPauses[retry - 1];
        const QString note =
            logText(QT_TRANSLATE_NOOP("LogTexts",
                                      "Reintento %1 de %2 del archivo %3 en %4 segundos: FTP ERROR[%5]: %6"))
                .arg(QString::number(retry), QString::number(RetryCount), remoteName,
                     QString::number(pause.count()), QString::number(client.lastErrorCode()),
                     client.lastFailure().logged());
        m_log << stamp() + QStringLiteral(" : ") + note;
        m_run.AgregarAlLog(note);
        trace(QStringLiteral("FTP ") + note);
        if (!pauseUnlessCancelled(pause))
            return false;
        progress.begin(QFileInfo(localFile).size());
        if (resumeStore(client, localFile, remoteDirectory, remoteName))
            return true;
    }
    return false;
}

bool FtpUpload::resumeStore(FtpClient& client, const QString& localFile, const QString& remoteDirectory,
                            const QString& remoteName)
{
    const qint64 localSize = QFileInfo(localFile).size();
    const std::optional<qint64> stored = client.size(remoteDirectory, remoteName);
    // The server still out of reach: this attempt is over, the next one asks again.
    if (!stored && client.lastFailureMayPass())
        return false;
    if (stored && *stored > 0 && *stored < localSize) {
        trace(QStringLiteral("FTP Se continúa el archivo ") + remoteName + QStringLiteral(" desde el byte ") +
              QString::number(*stored));
        if (client.upload(localFile, remoteDirectory, remoteName, *stored))
            return true;
        // A server that refuses to append (no APPE) takes the whole file again.
        if (client.wasStopped() || client.lastFailureMayPass())
            return false;
    }
    trace(QStringLiteral("FTP Se envía de nuevo el archivo completo ") + remoteName);
    return client.upload(localFile, remoteDirectory, remoteName);
}

bool FtpUpload::pauseUnlessCancelled(std::chrono::milliseconds pause)
{
    // The windows stay alive during the pause, and a cancel ends it.
    const QDateTime until = m_clock.now().addMSecs(pause.count());
    while (m_clock.now() < until) {
        m_run.ui().processPendingEvents();
        if (m_run.CopiaCancelada())
            return false;
        m_clock.sleep(std::chrono::milliseconds(100));
    }
    return !m_run.CopiaCancelada();
}

void FtpUpload::removeStored(FtpClient& client, const QString& remoteDirectory, const QStringList& names)
{
    // As in a folder delivery: a part of a copy restores nothing and takes the site's space. The run's
    // progress events would stop these requests at once, for the cancel that brought us here.
    client.setEvents(nullptr);
    for (const QString& name : names) {
        if (!client.sendCommands({QStringLiteral("DELE ") + FtpRemotePath::join(remoteDirectory, name)}))
            trace(QStringLiteral("FTP Delete: ") + name + QStringLiteral(": ") + client.lastError());
    }
    // RMD refuses a directory that is not empty, so nothing that was there before can go with it.
    if (m_madeCopyDirectory && !client.sendCommands({QStringLiteral("RMD ") + remoteDirectory}))
        trace(QStringLiteral("FTP RemoveDir: ") + client.lastError());
}

} // namespace corvellan
