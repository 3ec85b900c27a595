#include "monitor/MonitoringAccount.h"

#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"

namespace corvellan {

MonitoringServer MonitoringServer::parse(const QString& text, int defaultPort)
{
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && trimmed.indexOf(QLatin1Char(':')) == colon) {
        bool numeric = false;
        const int port = trimmed.mid(colon + 1).toInt(&numeric);
        if (numeric && port > 0 && port < 65536)
            return {trimmed.left(colon).trimmed(), port};
    }
    return {trimmed, defaultPort};
}

MonitoringAccount MonitoringAccount::fromMachine(const Registry& hklm, const QString& databaseKeyText)
{
    using namespace MachineSettings;
    MonitoringAccount account;
    account.primary = MonitoringServer::parse(hklm.readText(ProgramKey, MonitoreoServidor), PrimaryPort);
    account.secondary =
        MonitoringServer::parse(hklm.readText(ProgramKey, MonitoreoServidorAlterno), SecondaryPort);
    account.database = hklm.readText(ProgramKey, MonitoreoBase).trimmed();
    account.user = hklm.readText(ProgramKey, MonitoreoUsuario).trimmed();
    account.password = unscrambleCredential(hklm.readText(ProgramKey, MonitoreoClave),
                                            CredentialKey::BaseDatos, databaseKeyText)
                           .value_or(QString());
    return account;
}

} // namespace corvellan
