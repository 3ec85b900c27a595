#include "support/DatabaseServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvellan::test {

namespace {

bool waitUntil(const std::function<bool()>& ready, int attempts = 150)
{
    for (int i = 0; i < attempts; ++i) {
        if (ready())
            return true;
        QThread::msleep(200);
    }
    return false;
}

QString firebirdRoot()
{
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}

} // namespace

CommandResult runCommand(const QString& program, const QStringList& arguments, const QStringList& environment,
                         const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted()) {
        result.errors = process.errorString();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

void openFolderToServers(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                      QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther);
    for (QDir dir = QFileInfo(folder).dir(); dir.absolutePath() != QDir::tempPath() && !dir.isRoot();
         dir.cdUp()) {
        QFile file(dir.absolutePath());
        file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
}

// MariaDB ----------------------------------------------------------------------------------------------

MariaDbServer::~MariaDbServer()
{
    stop();
}

QString MariaDbServer::socket() const
{
    return m_dir.filePath(QStringLiteral("mariadb.sock"));
}

bool MariaDbServer::start()
{
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!runCommand(QStringLiteral("mariadb-install-db"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                     QStringLiteral("--user=root"),
                     QStringLiteral("--auth-root-authentication-method=normal")})
             .ok)
        return false;
    m_port = freePort();
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    m_server.start(QStringLiteral("mariadbd"),
                   {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                    QStringLiteral("--socket=") + socket(),
                    QStringLiteral("--port=") + QString::number(m_port),
                    QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=root"),
                    QStringLiteral("--skip-log-bin")});
    if (!m_server.waitForStarted() || !waitUntil([this] { return sql(QStringLiteral("SELECT 1")).ok; }))
        return false;
    QString escaped = password();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return sql(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'; "
                              "GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1' WITH GRANT OPTION;")
                   .arg(user(), escaped))
        .ok;
}

void MariaDbServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    sql(QStringLiteral("SHUTDOWN"));
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

CommandResult MariaDbServer::sql(const QString& statements, const QString& database) const
{
    QStringList arguments = {QStringLiteral("--no-defaults"), QStringLiteral("-S"), socket(),
                             QStringLiteral("-uroot"),        QStringLiteral("-N"), QStringLiteral("-B")};
    if (!database.isEmpty())
        arguments << database;
    return runCommand(QStringLiteral("mariadb"), arguments, {}, statements.toUtf8());
}

// PostgreSQL -------------------------------------------------------------------------------------------

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::binary(const QString& name) const
{
    return QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
}

bool PostgresServer::start()
{
    openFolderToServers(m_dir.path());
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString passwordFile = m_dir.filePath(QStringLiteral("pw"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(password().toUtf8() + '\n');
    file.close();
    QDir().mkpath(data);
    runCommand(QStringLiteral("chown"),
               {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_dir.path()});
    const QString runAs = QStringLiteral("runuser");
    if (!runCommand(runAs, {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            binary("initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), user(),
                            QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("-A"),
                            QStringLiteral("scram-sha-256")})
             .ok)
        return false;
    m_port = freePort();
    const QString options =
        QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(m_port).arg(m_dir.path());
    m_running =
        runCommand(runAs, {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                           binary("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-o"), options,
                           QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                           QStringLiteral("-w"), QStringLiteral("start")})
            .ok;
    return m_running && sql(QStringLiteral("SELECT 1")).ok;
}

void PostgresServer::stop()
{
    if (!m_running)
        return;
    runCommand(QStringLiteral("runuser"),
               {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), binary("pg_ctl"),
                QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("stop")});
    m_running = false;
}

CommandResult PostgresServer::sql(const QString& statements, const QString& database) const
{
    return psql({}, database, statements.toUtf8());
}

CommandResult PostgresServer::sqlFile(const QString& file, const QString& database) const
{
    return psql({QStringLiteral("-f"), file}, database, {});
}

CommandResult PostgresServer::psql(const QStringList& source, const QString& database,
                                   const QByteArray& input) const
{
    return runCommand(QStringLiteral("psql"),
                      QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                  QString::number(m_port), QStringLiteral("-U"), user(), QStringLiteral("-d"),
                                  database, QStringLiteral("-At"), QStringLiteral("-v"),
                                  QStringLiteral("ON_ERROR_STOP=1")} +
                          source,
                      {QStringLiteral("PGPASSWORD=") + password()}, input);
}

// Firebird ---------------------------------------------------------------------------------------------

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::dataFolder() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString FirebirdServer::remote(const QString& path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

QStringList FirebirdServer::clientEnvironment() const
{
    return {QStringLiteral("FIREBIRD=") + m_dir.filePath(QStringLiteral("root"))};
}

bool FirebirdServer::start()
{
    QFile packaged(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!packaged.open(QIODevice::ReadOnly))
        return false;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("ISC_PASSWORD=\"?([^\"\\n]*)"))
                                              .match(QString::fromUtf8(packaged.readAll()));
    m_password = match.captured(1);
    openFolderToServers(m_dir.path());
    const QString root = m_dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/lock"));
    QDir().mkpath(dataFolder());
    for (const char* item : {"firebird.msg", "intl", "plugins", "lib", "UDF"})
        QFile::link(firebirdRoot() + QLatin1Char('/') + QLatin1String(item),
                    root + QLatin1Char('/') + QLatin1String(item));
    QFile::copy(QStringLiteral("/etc/firebird/3.0/plugins.conf"), root + QStringLiteral("/plugins.conf"));
    const QString security = root + QStringLiteral("/security3.fdb");
    QFile::copy(QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb"), security);
    m_port = freePort();
    auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    };
    write(root + QStringLiteral("/databases.conf"),
          QStringLiteral("security.db = %1\n{\n\tRemoteAccess = false\n}\n").arg(security));
    write(root + QStringLiteral("/firebird.conf"),
          QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                         "ServerMode = Super\n")
              .arg(m_port)
              .arg(security));
    runCommand(QStringLiteral("chown"),
               {QStringLiteral("-R"), QStringLiteral("firebird:firebird"), m_dir.path()});
    openFolderToServers(dataFolder());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    // setpriv (not runuser) so that the PID stopped at the end is the server's own.
    m_server.start(QStringLiteral("setpriv"),
                   {QStringLiteral("--reuid=firebird"), QStringLiteral("--regid=firebird"),
                    QStringLiteral("--init-groups"), QStringLiteral("env"),
                    QStringLiteral("FIREBIRD=") + root, QStringLiteral("FIREBIRD_LOCK=") + root + "/lock",
                    QStringLiteral("FIREBIRD_TMP=") + root + "/lock", QStringLiteral("/usr/sbin/firebird")});
    if (!m_server.waitForStarted())
        return false;
    return waitUntil([this] {
        return runCommand(QStringLiteral("fbsvcmgr"),
                          {QStringLiteral("127.0.0.1/%1:service_mgr").arg(m_port), QStringLiteral("-user"),
                           user(), QStringLiteral("-password"), m_password,
                           QStringLiteral("-info_server_version")},
                          clientEnvironment())
            .ok;
    });
}

void FirebirdServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

CommandResult FirebirdServer::isql(const QString& script, const QString& databasePath) const
{
    QStringList arguments = {QStringLiteral("-q"),        QStringLiteral("-bail"),
                             QStringLiteral("-user"),     user(),
                             QStringLiteral("-password"), m_password};
    if (!databasePath.isEmpty())
        arguments << remote(databasePath);
    return runCommand(QStringLiteral("isql-fb"), arguments, clientEnvironment(), script.toUtf8());
}

bool FirebirdServer::createDatabase(const QString& path) const
{
    return isql(QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3';\n")
                    .arg(remote(path), user(), m_password))
        .ok;
}

CommandResult FirebirdServer::restore(const QString& backupFile, const QString& databasePath) const
{
    return runCommand(QStringLiteral("gbak"),
                      {QStringLiteral("-c"), QStringLiteral("-user"), user(), QStringLiteral("-password"),
                       m_password, QStringLiteral("-se"),
                       QStringLiteral("127.0.0.1/%1:service_mgr").arg(m_port), backupFile, databasePath},
                      clientEnvironment());
}

} // namespace corvellan::test
