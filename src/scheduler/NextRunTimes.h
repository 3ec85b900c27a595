#pragma once

#include "scheduler/ScheduleRule.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvellan {

class Clock;
class SqliteDatabase;
class TraceLog;

/// The next runs of the tasks in the catalogue, by the rule each task row holds.
class NextRunTimes
{
public:
    NextRunTimes(SqliteDatabase& catalogue, const Clock& clock, const TraceLog& trace);

    /// CalcularProximaTarea: the task's next run after now; the zero date-time when the rule names no run
    /// or no task has this Id_backup. Nothing, with the reason, for a rule whose numbers cannot be read
    /// or a failed query. Writes nothing.
    std::optional<QDateTime> CalcularProximaTarea(const QString& idBackup, QString* error = nullptr) const;

    /// The schedule the task's row holds; nothing when no task has this Id_backup or the query failed.
    std::optional<ScheduleRule> reglaDe(const QString& idBackup, QString* error = nullptr) const;

    /// RecalcularProximasTareas: ProximaTarea of every task in table order, the next run for a scheduled
    /// task and NULL for the others, each row written as soon as it is known. The first failure stops the
    /// walk and is returned; the rows before it keep their new value.
    bool RecalcularProximasTareas(QString* error = nullptr);

private:
    SqliteDatabase& m_catalogue;
    const Clock& m_clock;
    const TraceLog& m_trace;
};

} // namespace corvellan
