#include "remote/CopyFtpRemover.h"

#include "process/UiPort.h"
#include "process/TraceLog.h"
#include "remote/FtpAccount.h"
#include "remote/FtpClient.h"
#include "remote/FtpListing.h"
#include "remote/FtpRemotePath.h"

namespace corvellan {

namespace {
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

CopyFtpRemover::CopyFtpRemover(SqliteDatabase& catalogue, const Registry& hklm, UiPort& ui,
                               const TraceLog& trace, std::function<bool()> inRun)
    : m_catalogue(catalogue), m_hklm(hklm), m_ui(ui), m_trace(trace), m_inRun(std::move(inRun))
{
}

CopyFtpRemover::~CopyFtpRemover() = default;

QString CopyFtpRemover::message(const FtpClient& client) const
{
    QString text = client.lastError();
    return text.remove(QStringLiteral("\r\n"));
}

bool CopyFtpRemover::run(FtpClient& client, const QStringList& commands)
{
    return client.sendCommands(commands) || message(client) == QLatin1String("Command okay");
}

FtpClient* CopyFtpRemover::sessionFor(const QString& idBackup)
{
    QString error;
    const std::optional<FtpAccount> account = FtpAccount::ofTask(m_catalogue, m_hklm, idBackup, true, &error);
    if (!account) {
        m_trace.trace(2, QStringLiteral("Error FTP Connect: ") + quoted(error));
        return nullptr;
    }
    if (!m_client || !m_client->isConnected() || !m_client->account().sameSiteAs(*account))
        m_client = std::make_unique<FtpClient>(*account);
    if (!m_client->isConnected() && !m_client->logOn() &&
        message(*m_client) != QLatin1String("Command okay")) {
        m_trace.trace(2, QStringLiteral("Error FTP Connect: ") + quoted(message(*m_client)));
        return nullptr;
    }
    return m_client.get();
}

void CopyFtpRemover::EliminarCopiaFTP(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                                      const QString& fileName, const QString& nombrePc, const QString& nombre)
{
    if (m_inRun && m_inRun()) {
        m_ui.setStatusPane(StatusPane::Step, QStringLiteral("Eliminando Copias anteriores..."));
        m_ui.setProgressMessage(ProgressLine::Step, QStringLiteral("Eliminando Copias anteriores..."));
    }
    if (FtpClient* client = sessionFor(idBackup)) {
        const QString directory = FtpRemotePath::copyDirectory(ruta, nombrePc, nombre, nroBackup);
        FtpRemotePath path(client->entryPath());
        const QStringList toDirectory = path.commandsToEnter(directory);
        const std::optional<QByteArray> listing =
            run(*client, toDirectory) ? client->list(FtpRemotePath::join(client->entryPath(), directory))
                                      : std::nullopt;
        if (listing && deleteFiles(*client, toDirectory, FtpListing::lines(*listing), nroBackup,
                                   fileName.left(qMax(fileName.size() - 4, 0)))) {
            if (!run(*client,
                     toDirectory + QStringList{QStringLiteral("CDUP"), QStringLiteral("RMD ") + nroBackup}))
                m_trace.trace(2, QStringLiteral("Error FTP RemoveDir: ") + quoted(message(*client)));
        }
    }
    m_ui.setPartialProgressParts(0, 0);
}

bool CopyFtpRemover::deleteFiles(FtpClient& client, const QStringList& toDirectory, const QStringList& lines,
                                 const QString& nroBackup, const QString& baseName)
{
    bool allDeleted = true;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('d')))
            continue;
        const qsizetype at = baseName.isEmpty() ? -1 : line.indexOf(baseName);
        const QString name = at >= 0 ? line.mid(at) : line;
        // Only a file of this directory may go: a name that leads elsewhere is never sent.
        const bool deleted = !name.contains(QLatin1Char('/')) &&
                             run(client, toDirectory + QStringList{QStringLiteral("DELE ") + name});
        if (deleted) {
            m_trace.trace(5,
                          QStringLiteral("FTP Delete OK!: ") + quoted(nroBackup + QLatin1Char('/') + name));
        } else {
            const QString why = name.contains(QLatin1Char('/')) ? QStringLiteral("Nombre no válido: ") + name
                                                                : message(client);
            m_trace.trace(2, QStringLiteral("Error FTP Delete: ") + quoted(why));
            allDeleted = false;
        }
    }
    return allDeleted;
}

} // namespace corvellan
