#include "engine/MonitoringReports.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "monitor/CentralMonitoring.h"
#include "monitor/MonitoringIdentity.h"
#include "monitor/MonitoringQueue.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "process/ProcessState.h"

namespace corvellan {

bool MonitoringReports::queue(const MonitoringRecord& record)
{
    QString error;
    const bool queued = MonitoringQueue(m_core.catalogue()).RegistrarMonitoreo(record, &error);
    if (!queued)
        m_core.traceLog().trace(4, QStringLiteral("RegistrarMonitoreo: ") + error);
    return queued;
}

MonitoringSend MonitoringReports::send(const QVariantMap& registroLocalRow)
{
    Registry& hklm = m_core.platform().hklm;
    const CredentialKeys keys(hklm);
    CentralMonitoring central(MonitoringAccount::fromMachine(hklm, keys.text(CredentialKey::BaseDatos)),
                              {MonitoringIdentity::installationId(hklm), MonitoringIdentity::computerId(),
                               m_core.state().programVersion},
                              m_core.platform().clock);
    QString error;
    const MonitoringSend sent =
        central.EnviarMonitoreo(MonitoringQueue::fromRow(registroLocalRow), m_core.isService(), &error);
    if (sent != MonitoringSend::Sent)
        m_core.traceLog().trace(4, QStringLiteral("EnviarMonitoreo: ") + error);
    return sent;
}

} // namespace corvellan
