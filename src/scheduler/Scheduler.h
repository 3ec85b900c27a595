#pragma once

#include "scheduler/AlarmList.h"
#include "scheduler/NextRunTimes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvellan {

class Clock;
class SqliteDatabase;
class TraceLog;

/// The scheduler of both programs: the alarm list, the alarm file it is loaded from, and the next-run
/// rules that fill the file from the catalogue.
class Scheduler
{
public:
    Scheduler(SqliteDatabase& catalogue, Clock& clock, TraceLog& trace);

    /// The alarm file; set by start-up once the working directory is known.
    void setAlarmFilePath(const QString& path) { m_alarmFilePath = path; }
    const QString& alarmFilePath() const { return m_alarmFilePath; }

    NextRunTimes& nextRunTimes() { return m_nextRunTimes; }
    const AlarmList& alarms() const { return m_alarms; }

    /// EscribirArchivoAlarmas: the alarm file made anew from the scheduled tasks of the catalogue.
    bool EscribirArchivoAlarmas(QString* error = nullptr);
    /// RecargarAlarmas: the list loaded from the alarm file and activated. False, with the scheduler left
    /// inactive, when the file cannot be read or a caption names no task.
    bool RecargarAlarmas(QString* error = nullptr);
    /// ListarAlarmas: one diagnostic line per entry.
    QStringList ListarAlarmas() const;
    /// TrazarTareasProgramadas: the scheduled tasks in the trace log.
    void TrazarTareasProgramadas() const;

    bool isActive() const { return m_alarms.isActive(); }
    /// Switches the alarms on again; past occurrences are skipped, not fired.
    void activate();
    void deactivate() { m_alarms.deactivate(); }

    /// The entry that is due now, already counted and moved to its following time; nothing when
    /// nothing is due, or when the scheduler is inactive unless `evenIfInactive`.
    std::optional<AlarmEntry> takeDue(bool evenIfInactive = false);

private:
    bool writeEntry(class IniFile& file, qsizetype index, const QString& idBackup, const QString& nombre,
                    const QString& programacion, QString* error);
    std::optional<qint64> identOf(const QString& caption, QString* error) const;
    QString taskName(qint64 ident) const;

    SqliteDatabase& m_catalogue;
    Clock& m_clock;
    TraceLog& m_trace;
    NextRunTimes m_nextRunTimes;
    AlarmList m_alarms;
    QString m_alarmFilePath;
};

} // namespace corvellan
