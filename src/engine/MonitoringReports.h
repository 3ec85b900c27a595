#pragma once

#include "monitor/MonitoringRecord.h"

#include <QVariantMap>

namespace corvellan {

class CorvellanCore;

/// A run's side of monitoring: its report waits in the catalogue's queue until the central database
/// took it, so a report that cannot go now goes with a later run.
class MonitoringReports
{
public:
    explicit MonitoringReports(CorvellanCore& core) : m_core(core) {}

    /// RegistrarMonitoreo of the run's report; a failure is traced.
    bool queue(const MonitoringRecord& record);
    /// EnviarMonitoreo of one queued row, with this installation's account and identity; a failure is
    /// traced.
    MonitoringSend send(const QVariantMap& registroLocalRow);

private:
    CorvellanCore& m_core;
};

} // namespace corvellan
