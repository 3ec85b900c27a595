#pragma once

#include "dbdump/FreeTdsLogin.h"

#include <QString>

namespace corvellan {

/// The MS SQL Server backup: the server writes a BACKUP DATABASE file, reached over TDS (FreeTDS).
class MsSqlBackup
{
public:
    /// The statement: the database name is a bracketed identifier (a "]" doubled) and both names in
    /// strings are N'' literals (a "'" doubled), so no name can change the statement.
    static QString sentencia(const QString& nombreDB, const QString& backupPath);

    /// Opens a connection; false with the server's text in error when it fails.
    static bool probar(const FreeTdsLogin& login, QString* error = nullptr);
    /// Runs `sql` on a new connection without a time limit; false with the server's text in error.
    static bool ejecutar(const FreeTdsLogin& login, const QString& sql, QString* error = nullptr);
};

} // namespace corvellan
