#pragma once

#include "monitor/MonitoringRecord.h"

#include <QVariantMap>

namespace corvellan {

class SqliteDatabase;

/// The local queue of monitoring reports (registro_local): a run's report waits there until it was sent.
class MonitoringQueue
{
public:
    explicit MonitoringQueue(SqliteDatabase& catalogue) : m_catalogue(catalogue) {}

    /// RegistrarMonitoreo: appends the report as a new row; false, with the reason in error, when it
    /// could not be stored.
    bool RegistrarMonitoreo(const MonitoringRecord& record, QString* error = nullptr);

    /// The report a queued row holds.
    static MonitoringRecord fromRow(const QVariantMap& row);

private:
    SqliteDatabase& m_catalogue;
};

} // namespace corvellan
