/*
 * Builds a BACKUP DATABASE statement and runs statements through FreeTDS's DB-Library. Both probar
 * and ejecutar empty the shared message list, initialise the library once, open a connection and
 * close it again; the library's handlers fill the list during those calls, and its joined content
 * becomes the error text. The list therefore has to be cleared before the first library call and
 * read before the next run.
 */
#include "dbdump/MsSqlBackup.h"

#include <sybdb.h>

#include <QStringList>

#include <mutex>

namespace corvellan {

namespace {

// A name such as a]b comes out as [a]]b], which the server reads back as one identifier.
QString bracketed(QString name)
{
    return QLatin1Char('[') + name.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString unicodeLiteral(QString text)
{
    return QStringLiteral("N'") + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// FreeTDS reports through process-wide handlers; runs are on the main thread, one call at a time.
QStringList& lastMessages()
{
    static QStringList messages;
    return messages;
}

int onError(DBPROCESS*, int, int, int, char* text, char* osText)
{
    lastMessages() << QString::fromUtf8(text ? text : "");
    if (osText && *osText)
        lastMessages() << QString::fromUtf8(osText);
    // INT_CANCEL makes the failing library call return an error to its caller instead of ending
    // the program.
    return INT_CANCEL;
}

int onMessage(DBPROCESS*, DBINT, int, int severity, char* text, char*, char*, int)
{
    // Severities up to 10 are informational, such as backup progress, and would only clutter an
    // error text.
    if (severity > 10)
        lastMessages() << QString::fromUtf8(text ? text : "");
    return 0;
}

bool initialise()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = dbinit() != FAIL;
        dberrhandle(onError);
        dbmsghandle(onMessage);
    });
    return ready;
}

DBPROCESS* open(const FreeTdsLogin& login)
{
    LOGINREC* record = dblogin();
    if (!record)
        return nullptr;
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    const QByteArray database = login.database.toUtf8();
    const QByteArray server = login.server.toUtf8();
    if (!login.integrated) {
        DBSETLUSER(record, user.constData());
        DBSETLPWD(record, password.constData());
    }
    DBSETLAPP(record, "Corvellan");
    if (!database.isEmpty())
        DBSETLDBNAME(record, database.constData());
    dbsetlogintime(15);
    DBPROCESS* process = dbopen(record, server.constData());
    // dbopen has finished with the record whether or not it succeeded, so it is freed on both
    // paths.
    dbloginfree(record);
    return process;
}

} // namespace

QString MsSqlBackup::sentencia(const QString& nombreDB, const QString& backupPath)
{
    // NOINIT appends to a backup file that already exists instead of overwriting it.
    return QStringLiteral("BACKUP DATABASE ") + bracketed(nombreDB) + QStringLiteral(" TO DISK = ") +
           unicodeLiteral(backupPath) + QStringLiteral(" WITH NOFORMAT, NOINIT, NAME = ") +
           unicodeLiteral(QStringLiteral("Corvellan-") + nombreDB) +
           QStringLiteral(", SKIP, NOREWIND, NOUNLOAD, STATS = 10");
}

bool MsSqlBackup::probar(const FreeTdsLogin& login, QString* error)
{
    lastMessages().clear();
    DBPROCESS* process = initialise() ? open(login) : nullptr;
    if (!process) {
        if (error)
            *error = lastMessages().join(QLatin1Char(' '));
        return false;
    }
    dbclose(process);
    return true;
}

bool MsSqlBackup::ejecutar(const FreeTdsLogin& login, const QString& sql, QString* error)
{
    lastMessages().clear();
    DBPROCESS* process = initialise() ? open(login) : nullptr;
    bool done = false;
    if (process) {
        dbsettime(0);
        const QByteArray statement = sql.toUtf8();
        done = dbcmd(process, statement.constData()) == SUCCEED && dbsqlexec(process) == SUCCEED;
        RETCODE result;
        // Errors of the statement may arrive only with a later result, so results and rows are
        // read to the end before success is reported.
        while (done && (result = dbresults(process)) != NO_MORE_RESULTS) {
            if (result == FAIL)
                done = false;
            else
                while (dbnextrow(process) != NO_MORE_ROWS) {
                }
        }
        dbclose(process);
    }
    if (!done && error)
        *error = lastMessages().join(QLatin1Char(' '));
    return done;
}

} // namespace corvellan
