#include "remote/FtpAccount.h"

#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "platform/Registry.h"

namespace corvellan {

FtpAccount FtpAccount::fromServerText(const QString& servidorFtp)
{
    FtpAccount account;
    account.host = servidorFtp.trimmed();
    const qsizetype colon = account.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && account.host.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int port = account.host.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            account.port = port;
            account.host.truncate(colon);
        }
    }
    return account;
}

QString FtpAccount::defaultServer(const Registry& hklm)
{
    return hklm.readText(MachineSettings::ProgramKey, MachineSettings::ServidorFtpPredeterminado).trimmed();
}

std::optional<FtpAccount> FtpAccount::ofTask(SqliteDatabase& catalogue, const Registry& hklm,
                                             const QString& idBackup, bool useDefaultServer, QString* error)
{
    auto query = catalogue.query(
        QStringLiteral("SELECT ServidorFtp, Usuario, Pass, ProtocoloFtp FROM backups WHERE Id_backup=?"),
        {idBackup});
    if (!query || !query->next()) {
        if (error)
            *error = QStringLiteral("No existe la tarea ") + idBackup;
        return std::nullopt;
    }
    QString server = query->value(QStringLiteral("ServidorFtp")).toString().trimmed();
    if (server.isEmpty() && useDefaultServer)
        server = defaultServer(hklm);
    FtpAccount account = fromServerText(server);
    account.user = query->value(QStringLiteral("Usuario")).toString();
    account.tls = TaskStore::isTlsProtocol(query->value(QStringLiteral("ProtocoloFtp")));
    const std::optional<QString> password =
        unscrambleCredential(query->value(QStringLiteral("Pass")).toString(), CredentialKey::Ftp,
                             CredentialKeys(hklm).text(CredentialKey::Ftp), error);
    if (!password)
        return std::nullopt;
    account.password = *password;
    return account;
}

} // namespace corvellan
