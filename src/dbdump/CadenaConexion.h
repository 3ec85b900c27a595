#pragma once

#include <QString>

namespace corvellan {

struct SheetFields;

/// The connection sheet's operations on an MS SQL connection string.
class CadenaConexion
{
public:
    /// ArmarCadenaConexion: the string brought in line with the fields (server, database, user, first
    /// password, Windows authentication); the password is stored scrambled under `databaseKeyText`.
    static QString ArmarCadenaConexion(const QString& connectionString, const SheetFields& fields,
                                       const QString& databaseKeyText);

    /// LeerCadenaConexion: the fields filled from a string whose password is in plain text.
    static void LeerCadenaConexion(const QString& plainConnectionString, SheetFields& fields);
};

} // namespace corvellan
