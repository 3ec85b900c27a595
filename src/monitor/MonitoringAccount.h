#pragma once

#include <QString>

namespace corvellan {

class Registry;

/// One address of the monitoring server.
struct MonitoringServer
{
    QString host;
    int port = 0;

    /// "host" or "host:port"; the default port when none is given. An empty text gives an empty host,
    /// a server that is never tried.
    static MonitoringServer parse(const QString& text, int defaultPort);
};

/// Where the reports go and with which account, as the machine settings say.
struct MonitoringAccount
{
    static constexpr int PrimaryPort = 1410;
    static constexpr int SecondaryPort = 3306;

    MonitoringServer primary;
    MonitoringServer secondary;
    QString database;
    QString user;
    QString password;

    /// The machine's values; the password is unscrambled with the database-password key text.
    static MonitoringAccount fromMachine(const Registry& hklm, const QString& databaseKeyText);
};

} // namespace corvellan
