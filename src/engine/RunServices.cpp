#include "engine/RunServices.h"

#include "engine/CorvellanCore.h"
#include "engine/PowerOffOrRestart.h"
#include "engine/RunContext.h"
#include "process/AtomSweep.h"
#include "notify/NotificationMail.h"
#include "process/TraceLog.h"

namespace corvellan {

PendingRunServices::PendingRunServices(RunContext& run, const TraceLog& trace, PowerOffOrRestart& powerOff,
                                       AtomSweep& atomSweep)
    : m_run(run), m_trace(trace), m_powerOff(powerOff), m_atomSweep(atomSweep)
{
}

void PendingRunServices::unavailable(const QString& what)
{
    m_run.AgregarAlLog(what + QStringLiteral(": no disponible en esta versión."));
}

QString PendingRunServices::CrearArchivoSQL(const QVariantMap&)
{
    unavailable(QStringLiteral("Copia de Bases de Datos"));
    return {};
}

bool PendingRunServices::TransferirPorFTP(const QString& idBackup, const QString& nombre, const QString& nroBackup,
                                          const QString& localArchive, const QString& ruta, const QString& fileName)
{
    return static_cast<CorvellanCore&>(m_run).transferirPorFtp(idBackup, nombre, nroBackup, localArchive, ruta,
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
