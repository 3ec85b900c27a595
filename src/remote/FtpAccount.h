#pragma once

#include <QString>

#include <optional>

namespace corvellan {

class Registry;
class SqliteDatabase;

/// Where and as whom a task's copies are kept on an FTP site.
struct FtpAccount
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    /// Explicit TLS: AUTH TLS before the log-on, control and data connections encrypted, and the
    /// server's certificate verified.
    bool tls = false;

    /// The task's server text: a host, or "host:port" for a site on another port than 21.
    static FtpAccount fromServerText(const QString& servidorFtp);

    /// The account of task `idBackup` (its password unscrambled with the FTP key of `hklm`). An empty
    /// server takes the machine's default server when `useDefaultServer` is set. Nothing when the task
    /// does not exist or its password cannot be unscrambled; `error` says why.
    static std::optional<FtpAccount> ofTask(SqliteDatabase& catalogue, const Registry& hklm,
                                            const QString& idBackup, bool useDefaultServer,
                                            QString* error = nullptr);

    /// The HKLM value naming the server used by tasks that name none; empty unless set.
    static QString defaultServer(const Registry& hklm);

    bool sameSiteAs(const FtpAccount& other) const
    {
        return host == other.host && port == other.port && user == other.user && password == other.password &&
               tls == other.tls;
    }
};

} // namespace corvellan
