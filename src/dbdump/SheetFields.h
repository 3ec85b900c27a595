#pragma once

#include <QString>

namespace corvellan {

/// The connection sheet's fields that its connection-string operations and its test read and fill.
struct SheetFields
{
    QString motorDB;
    /// 1 local, 2 TCP/IP.
    int tipoConexion = 2;
    QString servidorDB;
    int puertoDB = 0;
    QString nombreDB;
    QString userDB;
    /// The two password fields, in plain text.
    QString pass1;
    QString pass2;
    bool authWindows = false;
    /// MS SQL: the stored connection string (its Password item scrambled).
    QString connectionString;
};

} // namespace corvellan
