#pragma once

#include <QString>

namespace corvellan {

/// What FreeTDS needs to open a connection, taken from an SQLOLEDB connection string.
struct FreeTdsLogin
{
    /// "host", "host:port" or "host\instance", as FreeTDS's dbopen takes it.
    QString server;
    QString database;
    QString user;
    QString password;
    /// Integrated Security=SSPI: no user and password; FreeTDS then uses the Kerberos ticket.
    bool integrated = false;

    /// The login of a connection string whose password is in plain text. The "Data Source" value
    /// "host,port" becomes "host:port", and "(local)" or "." the local host.
    static FreeTdsLogin fromConnectionString(const QString& plainConnectionString);
};

} // namespace corvellan
