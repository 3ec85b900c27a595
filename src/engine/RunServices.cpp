#include "engine/RunServices.h"

#include "catalogue/CredentialScrambler.h"
#include "dbdump/DatabaseDump.h"
#include "engine/CorvellanCore.h"
#include "engine/PowerOffOrRestart.h"
#include "notify/NotificationMail.h"
#include "platform/Platform.h"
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
    DatabaseDump dump(m_core, m_trace, m_core.catalogue(), m_core.state().workingDirectory,
                      keys.text(CredentialKey::BaseDatos));
    return dump.CrearArchivoSQL(motordbRow, namesTaken);
}

bool PendingRunServices::TransferirPorFTP(const QString& idBackup, const QString& nombre, const QString& nroBackup,
                                          const QString& localArchive, const QString& ruta, const QString& fileName)
{
    return m_core.transferirPorFtp(idBackup, nombre, nroBackup, localArchive, ruta,
                                                               fileName);
}

bool PendingRunServices::EnviarNotificacion(const QString& idBackup, const QString& nombre, int status,
                                            int nroBackup)
{
    if (m_notificationMail)
        return m_notificationMail->EnviarNotificacion(idBackup, nombre, status, nroBackup);
    unavailable(QStringLiteral("Notificación por Email"));
    return false;
}

bool PendingRunServices::RegistrarMonitoreo(const MonitoringRecord&)
{
    unavailable(QStringLiteral("Monitoreo"));
    return false;
}

bool PendingRunServices::EnviarMonitoreo(const QVariantMap&)
{
    return false;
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
