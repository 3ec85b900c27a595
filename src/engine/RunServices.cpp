#include "engine/RunServices.h"

#include "catalogue/CredentialScrambler.h"
#include "dbdump/DatabaseDump.h"
#include "engine/CorvellanCore.h"
#include "platform/Platform.h"
#include "process/ProcessState.h"

namespace corvellan {

PendingRunServices::PendingRunServices(CorvellanCore& core)
    : m_core(core), m_run(core), m_trace(core.traceLog())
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

bool PendingRunServices::TransferirPorFTP(const QString&, const QString&, const QString&, const QString&,
                                          const QString&, const QString&)
{
    unavailable(QStringLiteral("Transferencia FTP"));
    return false;
}

bool PendingRunServices::EnviarNotificacion(const QString&, const QString&, int, int)
{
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
    m_trace.trace(1, QStringLiteral("Apagado o Reinicio automático: no disponible en esta versión."));
}

void PendingRunServices::BarrerAtomos() {}

} // namespace corvellan
