#include "dbdump/ClientDump.h"

#include "dbdump/DumpProgress.h"
#include "dbdump/DumpToolRun.h"
#include "dbdump/MariaDbClient.h"
#include "dbdump/PostgresClient.h"
#include "dbdump/ServerLogin.h"
#include "process/TraceLog.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryFile>

namespace corvellan {

namespace {

/// A value inside double quotes of a MariaDB option file.
QByteArray optionFileQuoted(const QString& value)
{
    QByteArray quoted;
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else
            quoted += c;
    }
    return '"' + quoted + '"';
}

/// A field of a PostgreSQL password file.
QByteArray passFileField(const QString& value)
{
    QByteArray field;
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == ':')
            field += '\\';
        field += c;
    }
    return field;
}

} // namespace

ClientDump::ClientDump(Engine engine, const TraceLog& trace, DumpProgress& progress)
    : m_engine(engine), m_trace(trace), m_progress(progress)
{
}

bool ClientDump::conectar(const ServerLogin& login)
{
    QString error;
    const std::optional<int> count = m_engine == Engine::MySQL ? MariaDbClient::contarObjetos(login, &error)
                                                               : PostgresClient::contarObjetos(login, &error);
    if (!count) {
        m_trace.trace(5, QStringLiteral("Database Error: ") + error);
        return false;
    }
    m_objectCount = *count;
    return true;
}

QString ClientDump::program() const
{
    return m_engine == Engine::MySQL ? QStringLiteral("mariadb-dump") : QStringLiteral("pg_dump");
}

QStringList ClientDump::arguments(const ServerLogin& login, const QString& path,
                                  const QString& secretsFile) const
{
    if (m_engine == Engine::MySQL) {
        // The extra defaults file must come first; "--" keeps a database name from being read as an
        // option.
        return {QStringLiteral("--defaults-extra-file=") + secretsFile,
                QStringLiteral("--protocol=TCP"),
                QStringLiteral("--host=") + login.host,
                QStringLiteral("--port=") + QString::number(login.port),
                QStringLiteral("--user=") + login.user,
                QStringLiteral("--complete-insert"),
                QStringLiteral("--routines"),
                QStringLiteral("--triggers"),
                QStringLiteral("--events"),
                QStringLiteral("--verbose"),
                QStringLiteral("--result-file=") + path,
                QStringLiteral("--databases"),
                QStringLiteral("--"),
                login.database};
    }
    // pg_dump reads a --dbname containing "=" as a whole connection string; quoting it as the dbname
    // keyword keeps it a name.
    QString quotedName = login.database;
    quotedName.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // psql restores a dump of one INSERT per row a row at a time, each in its own transaction: a
    // 300,000-row table took minutes where batches of 1000 rows take seconds. Each batch still names its
    // columns.
    return {QStringLiteral("--host=") + login.host,
            QStringLiteral("--port=") + QString::number(login.port),
            QStringLiteral("--username=") + login.user,
            QStringLiteral("--no-password"),
            QStringLiteral("--create"),
            QStringLiteral("--column-inserts"),
            QStringLiteral("--rows-per-insert=1000"),
            QStringLiteral("--verbose"),
            QStringLiteral("--file=") + path,
            QStringLiteral("--dbname=dbname='") + quotedName + QLatin1Char('\'')};
}

QByteArray ClientDump::secretsText(Engine engine, const QString& password)
{
    if (engine == Engine::MySQL)
        return "[client]\npassword=" + optionFileQuoted(password) + '\n';
    return "*:*:*:*:" + passFileField(password) + '\n';
}

bool ClientDump::volcar(const ServerLogin& login, const QString& path)
{
    // QTemporaryFile creates its file readable and writable by its owner only. It lives beside the dump,
    // in the run's own folder, so a run killed before it could remove the file leaves it where the next
    // start sweeps, never in a shared /tmp.
    QTemporaryFile secrets(QFileInfo(path).absoluteDir().filePath(QStringLiteral("credenciales-XXXXXX")));
    if (!secrets.open())
        return false;
    secrets.write(secretsText(m_engine, login.password));
    secrets.flush();
    QFile::remove(path);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.remove(QStringLiteral("MYSQL_PWD"));
    if (m_engine == Engine::PostgreSQL) {
        environment.insert(QStringLiteral("PGPASSFILE"), secrets.fileName());
        environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    }
    m_objectNumber = 0;
    m_progress.BackupProgress(QString(), 0, m_objectCount, 0);
    DumpToolRun tool(program(), arguments(login, path, secrets.fileName()), environment);
    const bool done = tool.run([this](const QString& line) { onVerboseLine(line); });
    if (!done)
        m_trace.trace(5, QStringLiteral("Database Error: ") + tool.errorText());
    return done;
}

void ClientDump::onVerboseLine(const QString& line)
{
    static const QRegularExpression mysqlObject(
        QStringLiteral("Retrieving table structure for table `(.*)`"));
    static const QRegularExpression pgObject(QStringLiteral("dumping contents of table \"(.*)\""));
    const QRegularExpressionMatch match = (m_engine == Engine::MySQL ? mysqlObject : pgObject).match(line);
    if (!match.hasMatch())
        return;
    const int count = std::max(m_objectCount, m_objectNumber + 1);
    m_progress.BackupProgress(match.captured(1), m_objectNumber, count, 100);
    ++m_objectNumber;
}

} // namespace corvellan
