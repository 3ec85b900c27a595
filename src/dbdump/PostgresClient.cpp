/*
 * Opens one libpq connection per call, to test a login or to count tables. The connection is
 * closed by its owner's deleter on each way out, including a failed attempt, which still leaves an
 * object to release.
 */
#include "dbdump/PostgresClient.h"

#include <libpq-fe.h>

#include <memory>

namespace corvellan {

namespace {

struct Closer
{
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, Closer>;

Connection connect(const ServerLogin& login, QString* error)
{
    const QByteArray host = login.host.toUtf8();
    const QByteArray port = QByteArray::number(login.port);
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    const QByteArray database = login.database.toUtf8();
    // The value pointers lead into the byte arrays above, which must live until the connect call
    // returns; the null key ends the list.
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            user.constData(),
                            password.constData(),
                            database.constData(),
                            "15",
                            nullptr};
    // expand_dbname 0: a database name is only a name, never a connection string of its own.
    Connection connection(PQconnectdbParams(keys, values, 0));
    // libpq returns an object even when connecting fails, so the status decides; null means it ran
    // out of memory.
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
        if (error)
            *error = connection ? QString::fromUtf8(PQerrorMessage(connection.get())).trimmed() : QString();
        return {};
    }
    return connection;
}

} // namespace

bool PostgresClient::probar(const ServerLogin& login, QString* error)
{
    return connect(login, error) != nullptr;
}

std::optional<int> PostgresClient::contarObjetos(const ServerLogin& login, QString* error)
{
    Connection connection = connect(login, error);
    if (!connection)
        return std::nullopt;
    // Relation kinds r and p are ordinary and partitioned tables; views, indexes and sequences are
    // left out.
    PGresult* result = PQexec(connection.get(),
                              "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE c.relkind IN ('r', 'p') AND n.nspname NOT IN "
                              "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%'");
    int count = 0;
    // A failed query leaves the count at 0, so only a failed login yields an empty optional.
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
        count = QByteArray(PQgetvalue(result, 0, 0)).toInt();
    PQclear(result);
    return count;
}

} // namespace corvellan
