#include "engine/RunServices.h"

#include "catalogue/CredentialScrambler.h"
#include "dbdump/DatabaseDump.h"
#include "engine/CorvellanCore.h"
#include "engine/PowerOffOrRestart.h"
#include "monitor/CentralMonitoring.h"
#include "monitor/MonitoringIdentity.h"
#include "monitor/MonitoringQueue.h"
#include "notify/NotificationMail.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "process/AtomSweep.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"

namespace corvellan {

PendingRunServices::PendingRunServices(CorvellanCore& core, PowerOffOrRestart& powerOff, AtomSweep& atomSweep)
    : m_core(core), m_run(core), m_trace(core.traceLog()), m_powerOff(powerOff), m_atomSweep(atomSweep)
{
}

void PendingRunServices::unavailable(const QString& what)
{
    m_run.AgregarAlLog(what + QStringLiteral(": no disponible en esta versión."));
}

QString PendingRunServices::CrearArchivoSQL(const QVariantMap& motordbRow, const QStringList& namesTaken)
{
    const CredentialKeys keys(m_core.platform().hklm);
    // The dumps go into the run's own folder, beside its archive.
    const QString folder =
        m_core.runFolderPath().isEmpty() ? m_core.state().workingDirectory : m_core.runFolderPath();
    DatabaseDump dump(m_core, m_trace, m_core.catalogue(), folder,
                      keys.text(CredentialKey::BaseDatos));
    return dump.CrearArchivoSQL(motordbRow, namesTaken);
}

bool PendingRunServices::TransferirPorFTP(const QString& idBackup, const QString& nombre, QString& nroBackup,
                                          const QString& localArchive, const QString& ruta, const QString& fileName)
{
    return m_core.transferirPorFtp(idBackup, nombre, nroBackup, localArchive, ruta, fileName);
}

bool PendingRunServices::EnviarNotificacion(const QString& idBackup, const QString& nombre, int status,
                                            int nroBackup)
{
    if (m_notificationMail)
        return m_notificationMail->EnviarNotificacion(idBackup, nombre, status, nroBackup);
    unavailable(QStringLiteral("Notificación por Email"));
    return false;
}

bool PendingRunServices::RegistrarMonitoreo(const MonitoringRecord& record)
{
    QString error;
    const bool queued = MonitoringQueue(m_core.catalogue()).RegistrarMonitoreo(record, &error);
    if (!queued)
        m_trace.trace(4, QStringLiteral("RegistrarMonitoreo: ") + error);
    return queued;
}

MonitoringSend PendingRunServices::EnviarMonitoreo(const QVariantMap& registroLocalRow)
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
        m_trace.trace(4, QStringLiteral("EnviarMonitoreo: ") + error);
    return sent;
}

void PendingRunServices::armarTimerParaApagarOCerrar()
{
    m_powerOff.armar();
}

void PendingRunServices::BarrerAtomos()
{
    m_atomSweep.BarrerAtomos();
}

} // namespace corvellan
