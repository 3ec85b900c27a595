/*
 * Checks an uploaded copy against the site, either by comparing sizes or by fetching the files
 * back. Both ways walk the same pieces, from the highest volume down to the archive, and each
 * opens its own FtpClient session. A download passes its bytes through DownloadEvents into the
 * run's work meter, and the run's cancel travels back the same way.
 */
#include "remote/FtpCopyCheck.h"

#include "process/LogTexts.h"
#include "process/RunContext.h"
#include "process/WorkProgressMeter.h"
#include "remote/FtpClient.h"
#include "remote/FtpDownload.h"
#include "zip/ZipWriter.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace corvellan {

namespace {

/// Counts a download's bytes into the run's progress and stops it at the run's cancel.
class DownloadEvents : public FtpClient::Events
{
public:
    DownloadEvents(RunContext& run) : m_run(run) {}

    bool progress(qint64 done, qint64 total) override
    {
        // The meter already has the total of all pieces from startPhase, so the total of a single
        // file is not needed.
        Q_UNUSED(total)
        m_run.workProgress().advance(file, before + done);
        // False stops the transfer; download() then sees wasStopped() and gives the cancel as its
        // reason.
        return !m_run.CopiaCancelada();
    }

    QString file;
    // Bytes of the files already finished. With pieces of 100 and 40 bytes, the second one at 10
    // bytes reports 110, so the meter does not fall back between files.
    qint64 before = 0;

private:
    RunContext& m_run;
};

QString pieceName(const QString& archive, int volume)
{
    return volume > 0 ? QString::fromStdString(zip::volumePath(archive.toStdString(), volume).string())
                      : archive;
}

} // namespace

FtpCopyCheck::FtpCopyCheck(RunContext& run, FtpAccount account) : m_run(run), m_account(std::move(account)) {}

QStringList FtpCopyCheck::pieceNames(const QString& fileName, int volumes)
{
    QStringList names;
    // Two volumes give volume 2, volume 1 and the archive; a negative count gives the archive
    // alone.
    for (int k = qMax(volumes, 0); k >= 0; --k)
        names << pieceName(fileName, k);
    return names;
}

QList<ShownAndLogged> FtpCopyCheck::compareSizes(const QString& remoteDirectory, const QString& localArchive,
                                                 const QString& fileName, int volumes, QStringList* unknown)
{
    QList<ShownAndLogged> faults;
    FtpClient client(m_account);
    // Without a session nothing can be compared: the log-on failure is the one fault returned, and
    // `unknown` stays as it was.
    if (!client.logOn()) {
        faults << ShownAndLogged(QT_TRANSLATE_NOOP(
                      "LogTexts", "No se pudo conectar al sitio FTP para comprobar la copia: ")) +
                      client.lastFailure();
        return faults;
    }
    const int pieces = qMax(volumes, 0);
    for (int k = pieces; k >= 0; --k) {
        const QString name = pieceName(fileName, k);
        // The local archive may be named apart from the remote one; its volumes take its name.
        const QString local = pieceName(localArchive, k);
        const qint64 expected = QFileInfo(local).size();
        const qint64 reported = FtpDownload::TamanoArchivoFTP(client, remoteDirectory, name);
        // A size of 0 for a local file that has bytes means the server told nothing, so the name
        // goes to `unknown`. An empty local file against 0 goes on to the comparison and matches.
        if (reported <= 0 && expected > 0) {
            if (unknown)
                *unknown << name;
            continue;
        }
        if (reported != expected)
            faults << ShownAndLogged(
                          QT_TRANSLATE_NOOP(
                              "LogTexts",
                              "El archivo \"%1\" tiene %2 bytes en el sitio FTP y %3 en la copia local"))
                          .arg(name)
                          .arg(QString::number(reported))
                          .arg(QString::number(expected));
    }
    client.logOff();
    return faults;
}

bool FtpCopyCheck::download(const QString& remoteDirectory, const QString& fileName, int volumes,
                            const QString& localFolder, ShownAndLogged* error)
{
    DownloadEvents events(m_run);
    FtpClient client(m_account, &events);
    if (!client.logOn()) {
        *error = ShownAndLogged(
                     QT_TRANSLATE_NOOP("LogTexts", "No se pudo conectar al sitio FTP para leer la copia: ")) +
                 client.lastFailure();
        return false;
    }
    const QStringList names = pieceNames(fileName, volumes);
    qint64 total = 0;
    QList<qint64> sizes;
    for (const QString& name : names) {
        // The sizes are asked for before the first download because startPhase needs their sum. A
        // size that is not known counts as 0 in it.
        sizes << qMax<qint64>(FtpDownload::TamanoArchivoFTP(client, remoteDirectory, name), 0);
        total += sizes.last();
    }
    WorkProgressMeter& meter = m_run.workProgress();
    meter.startPhase(total);
    const QDir folder(localFolder);
    for (int i = 0; i < names.size(); ++i) {
        events.file = names.at(i);
        if (!client.download(remoteDirectory, names.at(i), folder.filePath(names.at(i)), sizes.at(i))) {
            *error = client.wasStopped()
                         ? ShownAndLogged::data(QStringLiteral("Cancelado"))
                         : ShownAndLogged(
                               QT_TRANSLATE_NOOP("LogTexts", "No se pudo descargar \"%1\" del sitio FTP: %2"))
                               .arg(names.at(i), client.lastFailure());
            return false;
        }
        // Moves the base on by the size the server reported, the same figure that went into the
        // phase's total.
        events.before += sizes.at(i);
    }
    meter.finishPhase();
    client.logOff();
    return true;
}

} // namespace corvellan
