#pragma once

#include <QDateTime>
#include <QString>

namespace corvellan {

/// What a run hands to the monitoring report, and what one queued registro_local row holds.
struct MonitoringRecord
{
    QString idBackup;
    QString nroBackup;
    QString nombre;
    bool incremental = false;
    QDateTime start;
    QDateTime end;
    QString computerName;
    qint64 totalArchivos = 0;
    quint32 tamanoKB = 0;
    bool seOmitieronArchivos = false;
    int totalPartes = 0;
    int status = 0;
    int monitorearHs = 0;
};

/// How sending one queued report ended. Unreachable lets the run go on with the next queued row; Failed
/// ends the run's monitoring phase, so the row and the later ones stay queued in their order.
enum class MonitoringSend
{
    Sent,
    Unreachable,
    Failed
};

} // namespace corvellan
