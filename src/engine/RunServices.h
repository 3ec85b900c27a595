#pragma once

#include "monitor/MonitoringRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace corvellan {

class AtomSweep;
class PowerOffOrRestart;
class NotificationMail;
class CorvellanCore;
class RunContext;
class TraceLog;

/// The operations a run calls that live outside the engine: database dumps, the FTP upload, the
/// notification mail, the monitoring report, the power-off timer and the atom sweep.
class RunServices
{
public:
    virtual ~RunServices() = default;
    /// CrearArchivoSQL: dumps the database of one motordb row into the working folder; the dump file's
    /// name, or empty on failure or cancel. The name is none of `namesTaken`, the run's dumps so far.
    virtual QString CrearArchivoSQL(const QVariantMap& motordbRow, const QStringList& namesTaken) = 0;
    /// TransferirPorFTP: uploads the archive and its volumes; true when every file was stored. A copy
    /// directory that already holds files is left alone and `nroBackup` moves on to the next free number.
    virtual bool TransferirPorFTP(const QString& idBackup, const QString& nombre, QString& nroBackup,
                                  const QString& localArchive, const QString& ruta,
                                  const QString& fileName) = 0;
    /// EnviarNotificacion: true when the mail was sent.
    virtual bool EnviarNotificacion(const QString& idBackup, const QString& nombre, int status,
                                    int nroBackup) = 0;
    /// RegistrarMonitoreo: queues the run's report in registro_local.
    virtual bool RegistrarMonitoreo(const MonitoringRecord& record) = 0;
    /// EnviarMonitoreo: sends one queued row.
    virtual MonitoringSend EnviarMonitoreo(const QVariantMap& registroLocalRow) = 0;
    /// Arms the 30-second power-off / restart timer.
    virtual void armarTimerParaApagarOCerrar() = 0;
    /// BarrerAtomos: the sweep of leaked atoms.
    virtual void BarrerAtomos() = 0;
};

/// The operations not built yet. Each one fails where failing is its only honest answer, with a run-log
/// line that says why, so a task that needs one never looks successful.
class PendingRunServices : public RunServices
{
public:
    PendingRunServices(CorvellanCore& core, PowerOffOrRestart& powerOff, AtomSweep& atomSweep);

    QString CrearArchivoSQL(const QVariantMap& motordbRow, const QStringList& namesTaken) override;
    bool TransferirPorFTP(const QString& idBackup, const QString& nombre, QString& nroBackup,
                          const QString& localArchive, const QString& ruta, const QString& fileName) override;
    bool EnviarNotificacion(const QString& idBackup, const QString& nombre, int status,
                            int nroBackup) override;
    bool RegistrarMonitoreo(const MonitoringRecord& record) override;
    MonitoringSend EnviarMonitoreo(const QVariantMap& registroLocalRow) override;
    void armarTimerParaApagarOCerrar() override;
    void BarrerAtomos() override;

    /// The notification mail, once the core has made it.
    void setNotificationMail(NotificationMail* mail) { m_notificationMail = mail; }

private:
    void unavailable(const QString& what);

    CorvellanCore& m_core;
    RunContext& m_run;
    const TraceLog& m_trace;
    PowerOffOrRestart& m_powerOff;
    AtomSweep& m_atomSweep;
    NotificationMail* m_notificationMail = nullptr;
};

} // namespace corvellan
