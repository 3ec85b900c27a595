#pragma once

#include "monitor/MonitoringAccount.h"
#include "monitor/MonitoringRecord.h"

#include <memory>

namespace corvellan {

class Clock;
class MariaDbConnection;

/// The identity every report carries: the installation, the computer and the program's version.
struct MonitoringSender
{
    QString installationId;
    QString computerId;
    QString programVersion;
};

/// Writes queued reports to the central monitoring database (bkp_tareas and bkp_registros), one
/// connection per report, prepared statements only.
class CentralMonitoring
{
public:
    CentralMonitoring(MonitoringAccount account, MonitoringSender sender, const Clock& clock);

    /// EnviarMonitoreo. The desktop program falls back to the secondary server and gives Unreachable when
    /// neither answers; the service program uses the primary server only and gives Failed when it does
    /// not answer. Any failure after connecting is Failed; the reason goes to error.
    MonitoringSend EnviarMonitoreo(const MonitoringRecord& record, bool serviceProgram,
                                   QString* error = nullptr);

private:
    std::unique_ptr<MariaDbConnection> open(const MonitoringServer& server, QString* error) const;

    MonitoringAccount m_account;
    MonitoringSender m_sender;
    const Clock& m_clock;
};

} // namespace corvellan
