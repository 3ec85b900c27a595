#pragma once

#include "dbdump/ServerLogin.h"

#include <optional>

namespace corvellan {

/// The MySQL connection of a dump and of the connection test (libmariadb, always over TCP).
class MariaDbClient
{
public:
    /// True when the server accepts the login for the database; the server's reason in error otherwise.
    static bool probar(const ServerLogin& login, QString* error = nullptr);
    /// The number of tables and views of the database, or nothing when the login fails.
    static std::optional<int> contarObjetos(const ServerLogin& login, QString* error = nullptr);
};

} // namespace corvellan
