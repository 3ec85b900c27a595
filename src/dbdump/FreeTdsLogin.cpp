/*
 * Translates an SQLOLEDB connection string into the separate values FreeTDS needs. Items are
 * matched by name without regard to case, unknown names are passed over, and a later item replaces
 * an earlier one that sets the same field.
 */
#include "dbdump/FreeTdsLogin.h"

#include "catalogue/ConnectionString.h"

namespace corvellan {

namespace {

// Reduces a data source to one of the three server forms, with a port taking precedence over an
// instance: "tcp:db1\A,1500" gives "db1:1500", while ".\A" gives "localhost\A".
QString freeTdsServer(QString dataSource)
{
    dataSource = dataSource.trimmed();
    if (dataSource.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        dataSource = dataSource.mid(4);
    QString host = dataSource.section(QLatin1Char(','), 0, 0).trimmed();
    const QString port = dataSource.section(QLatin1Char(','), 1).trimmed();
    const QString instance = host.section(QLatin1Char('\\'), 1);
    host = host.section(QLatin1Char('\\'), 0, 0);
    // The instance is already cut off here, so the local names are recognised with or without one.
    if (host == QLatin1String("(local)") || host == QLatin1String(".") || host.isEmpty())
        host = QStringLiteral("localhost");
    if (!port.isEmpty())
        return host + QLatin1Char(':') + port;
    if (!instance.isEmpty())
        return host + QLatin1Char('\\') + instance;
    return host;
}

} // namespace

FreeTdsLogin FreeTdsLogin::fromConnectionString(const QString& plainConnectionString)
{
    FreeTdsLogin login;
    // Split without joining again: joining would turn the "," of "host,port" into ";".
    for (const auto& [name, value] : splitConnectionString(plainConnectionString)) {
        const QString key = name.trimmed();
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("Server"), Qt::CaseInsensitive) == 0)
            login.server = freeTdsServer(value);
        else if (key.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0 ||
                 key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
            login.database = value;
        else if (key.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
            login.user = value;
        else if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            login.password = value;
        else if (key.compare(QLatin1String("Integrated Security"), Qt::CaseInsensitive) == 0)
            login.integrated = value.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
                               value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    // Done after the loop because Integrated Security may stand before User ID or Password in the
    // string.
    if (login.integrated) {
        login.user.clear();
        login.password.clear();
    }
    return login;
}

} // namespace corvellan
