#pragma once

#include <QString>

#include <cstdint>

namespace corvellan {

/// A connection to a Firebird or InterBase server's services manager (libfbclient's Services API):
/// attach with an account, start a verbose backup to a file the server writes, read its output line by
/// line, detach.
class FirebirdService
{
public:
    FirebirdService() = default;
    ~FirebirdService();
    FirebirdService(const FirebirdService&) = delete;
    FirebirdService& operator=(const FirebirdService&) = delete;

    /// `serviceName` as the client library takes it, e.g. "host/port:service_mgr".
    bool attach(const QString& serviceName, const QString& user, const QString& password);
    /// Starts the backup of `database` (its path on the server) into `backupFile` (a path on the server).
    bool startBackup(const QString& database, const QString& backupFile);
    /// The next output line of the running service; false at the end of its output or on an error.
    bool nextLine(QString& line);
    void detach();
    bool attached() const { return m_handle != 0; }

    /// The server's text of the last failure.
    QString errorText() const { return m_error; }

    /// The services manager's name: "service_mgr" for a local connection, else "<server>:service_mgr".
    static QString serviceName(const QString& server, bool local);

private:
    bool failed(const intptr_t* status);

    unsigned int m_handle = 0;
    QString m_error;
};

} // namespace corvellan
