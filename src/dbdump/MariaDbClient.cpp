/*
 * Opens a short-lived connection for each call, either just to see whether the login works or to
 * count the objects of its database. The connection closes itself when its owner goes out of
 * scope.
 */
#include "dbdump/MariaDbClient.h"

#include <mysql.h>

#include <cstring>
#include <memory>

namespace corvellan {

namespace {

struct Closer
{
    void operator()(MYSQL* connection) const { mysql_close(connection); }
};
using Connection = std::unique_ptr<MYSQL, Closer>;

Connection connect(const ServerLogin& login, QString* error)
{
    Connection connection(mysql_init(nullptr));
    if (!connection)
        return {};
    const unsigned int timeoutSeconds = 15;
    const unsigned int tcp = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(connection.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeoutSeconds);
    // On Unix the library would otherwise choose a socket file for the host "localhost" and ignore
    // the port.
    mysql_optionsv(connection.get(), MYSQL_OPT_PROTOCOL, &tcp);
    const QByteArray host = login.host.toUtf8();
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    const QByteArray database = login.database.toUtf8();
    if (!mysql_real_connect(connection.get(), host.constData(), user.constData(), password.constData(),
                            database.constData(), static_cast<unsigned int>(login.port), nullptr, 0)) {
        // The text belongs to the connection, so it is copied before the return closes it.
        if (error)
            *error = QString::fromUtf8(mysql_error(connection.get()));
        return {};
    }
    return connection;
}

} // namespace

bool MariaDbClient::probar(const ServerLogin& login, QString* error)
{
    return connect(login, error) != nullptr;
}

std::optional<int> MariaDbClient::contarObjetos(const ServerLogin& login, QString* error)
{
    Connection connection = connect(login, error);
    if (!connection)
        return std::nullopt;
    const char sql[] = "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()";
    // A failed query counts as 0; an empty optional is kept for a failed login.
    if (mysql_real_query(connection.get(), sql, std::strlen(sql)) != 0)
        return 0;
    MYSQL_RES* result = mysql_store_result(connection.get());
    if (!result)
        return 0;
    int count = 0;
    // COUNT(*) gives one row whose value arrives as text; it is read before the result is freed.
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
        count = std::atoi(row[0]);
    mysql_free_result(result);
    return count;
}

} // namespace corvellan
