#pragma once

#include "support/FreePort.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace corvellan::test {

/// What a command printed on standard output and whether it ended with exit code 0.
struct CommandResult
{
    bool ok = false;
    QString output;
    QString errors;
};
CommandResult runCommand(const QString& program, const QStringList& arguments,
                         const QStringList& environment = {}, const QByteArray& input = {});

/// A private MariaDB server on 127.0.0.1 and a free port, in a temporary folder, stopped by its PID.
/// A TCP account with a password can do everything.
class MariaDbServer
{
public:
    ~MariaDbServer();
    bool start();
    void stop();
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("corvellan"); }
    static QString password() { return QStringLiteral("Cl@ve;Segura,1\""); }
    /// Runs SQL as root over the socket; the rows as tab-separated lines.
    CommandResult sql(const QString& statements, const QString& database = {}) const;
    QString socket() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

/// A private PostgreSQL server (run as the user postgres), stopped with pg_ctl.
class PostgresServer
{
public:
    ~PostgresServer();
    bool start();
    void stop();
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("corvellan"); }
    static QString password() { return QStringLiteral("Pg:Cl@ve\\'x"); }
    CommandResult sql(const QString& statements, const QString& database = QStringLiteral("postgres")) const;
    /// Runs an SQL file with `psql -f`, as a user restores a plain dump.
    CommandResult sqlFile(const QString& file, const QString& database = QStringLiteral("postgres")) const;

private:
    QString binary(const QString& name) const;
    CommandResult psql(const QStringList& source, const QString& database, const QByteArray& input) const;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
};

/// A private Firebird 3 server (run as the user firebird) with its own configuration, security database
/// and port; its SYSDBA password is the packaged one.
class FirebirdServer
{
public:
    ~FirebirdServer();
    bool start();
    void stop();
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("SYSDBA"); }
    QString password() const { return m_password; }
    /// A folder the server may write into (database files live there).
    QString dataFolder() const;
    /// "127.0.0.1/port:<path>".
    QString remote(const QString& path) const;
    /// Runs an isql script against the database file (none: no database, for CREATE DATABASE).
    CommandResult isql(const QString& script, const QString& databasePath = {}) const;
    /// Creates an empty database file in the data folder.
    bool createDatabase(const QString& path) const;
    /// Restores a backup file into a new database through the server.
    CommandResult restore(const QString& backupFile, const QString& databasePath) const;
    QStringList clientEnvironment() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_password;
};

/// The three servers the database tests use, started together.
struct PrivateDatabaseServers
{
    PrivateDatabaseServers() { up = mariadb.start() && postgres.start() && firebird.start(); }

    MariaDbServer mariadb;
    PostgresServer postgres;
    FirebirdServer firebird;
    bool up = false;
};

/// A test fixture over `Base` whose suite shares the three servers: started before its first test,
/// stopped after its last.
template <typename Base> class WithDatabaseServers : public Base
{
public:
    static void SetUpTestSuite()
    {
        servers = new PrivateDatabaseServers;
        mariadb = &servers->mariadb;
        postgres = &servers->postgres;
        firebird = &servers->firebird;
        serversUp = servers->up;
    }
    static void TearDownTestSuite()
    {
        delete servers;
        servers = nullptr;
    }

protected:
    static inline PrivateDatabaseServers* servers = nullptr;
    static inline MariaDbServer* mariadb = nullptr;
    static inline PostgresServer* postgres = nullptr;
    static inline FirebirdServer* firebird = nullptr;
    static inline bool serversUp = false;
};

/// Makes a folder (and its parents up to /tmp) reachable by the server users, and the folder itself
/// writable by them: the backup services write their files as the server's user.
void openFolderToServers(const QString& folder);

} // namespace corvellan::test
