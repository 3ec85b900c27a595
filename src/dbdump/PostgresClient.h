#pragma once

#include "dbdump/ServerLogin.h"

#include <optional>

namespace corvellan {

/// The PostgreSQL connection of a dump and of the connection test (libpq).
class PostgresClient
{
public:
    /// True when the server accepts the login for the database; the server's reason in error otherwise.
    static bool probar(const ServerLogin& login, QString* error = nullptr);
    /// The number of tables of the database's own schemas (the objects whose data pg_dump dumps), or nothing
    /// when the login fails.
    static std::optional<int> contarObjetos(const ServerLogin& login, QString* error = nullptr);
};

} // namespace corvellan
