#include "engine/RunServices.h"

#include "engine/RunContext.h"
#include "notify/NotificationMail.h"
#include "process/TraceLog.h"

namespace corvellan {

PendingRunServices::PendingRunServices(RunContext& run, const TraceLog& trace) : m_run(run), m_trace(trace) {}

void PendingRunServices::unavailable(const QString& what)
{
    m_run.AgregarAlLog(what + QStringLiteral(": no disponible en esta versión."));
}

QString PendingRunServices::CrearArchivoSQL(const QVariantMap&)
{
    unavailable(QStringLiteral("Copia de Bases de Datos"));
    return {};
}

bool PendingRunServices::TransferirPorFTP(const QString&, const QString&, const QString&, const QString&,
                                          const QString&, const QString&)
{
    unavailable(QStringLiteral("Transferencia FTP"));
    return false;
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
    m_trace.trace(1, QStringLiteral("Apagado o Reinicio automático: no disponible en esta versión."));
}

void PendingRunServices::BarrerAtomos() {}

} // namespace corvellan
