#include "scheduler/NextRunTimes.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "platform/Clock.h"
#include "process/TraceLog.h"
#include "scheduler/ScheduleRule.h"

#include <QList>

namespace corvellan {

namespace {

struct TaskRow
{
    qint64 rowid = 0;
    QString idBackup;
    bool activado = false;
};

bool fail(const QString& reason, QString* error)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

NextRunTimes::NextRunTimes(SqliteDatabase& catalogue, const Clock& clock, const TraceLog& trace)
    : m_catalogue(catalogue), m_clock(clock), m_trace(trace)
{
}

std::optional<ScheduleRule> NextRunTimes::reglaDe(const QString& idBackup, QString* error) const
{
    std::unique_ptr<SqliteQuery> row = m_catalogue.query(
        QStringLiteral("SELECT Programacion, Cada_dia, ALasHora, ALasMin, ALasAMPM FROM backups "
                       "WHERE Id_backup = ?"),
        {idBackup}, error);
    if (!row)
        return std::nullopt;
    if (!row->next()) {
        if (row->hasError())
            fail(row->error(), error);
        return std::nullopt;
    }
    return ScheduleRule{row->value(0).toString(), row->value(1).toString(), row->value(2).toString(),
                        row->value(3).toString(), row->value(4).toString()};
}

std::optional<QDateTime> NextRunTimes::CalcularProximaTarea(const QString& idBackup, QString* error) const
{
    QString failure;
    const std::optional<ScheduleRule> rule = reglaDe(idBackup, &failure);
    if (!rule) {
        if (!failure.isEmpty()) {
            fail(failure, error);
            return std::nullopt;
        }
        return ScheduleRule::zeroDateTime();
    }
    return proximaEjecucion(*rule, m_clock.now(), error);
}

bool NextRunTimes::RecalcularProximasTareas(QString* error)
{
    m_trace.trace(5, QStringLiteral("ReCalcular Todas Las Proximas Tareas"));
    // The rows are taken first and the query closed, so each update below is committed on its own
    // instead of waiting behind an open read of the same table.
    QList<TaskRow> tasks;
    {
        std::unique_ptr<SqliteQuery> rows = m_catalogue.query(
            QStringLiteral("SELECT rowid, Id_backup, Activado FROM backups ORDER BY rowid"), {}, error);
        if (!rows)
            return false;
        while (rows->next())
            tasks.append(
                {rows->value(0).toLongLong(), rows->value(1).toString(), TaskStore::isOn(rows->value(2))});
        if (rows->hasError())
            return fail(rows->error(), error);
    }
    for (const TaskRow& task : tasks) {
        QVariant proximaTarea;
        if (task.activado) {
            const std::optional<QDateTime> next = CalcularProximaTarea(task.idBackup, error);
            if (!next)
                return false;
            proximaTarea = CatalogueDateTime::toStored(*next);
        }
        if (!m_catalogue.exec(QStringLiteral("UPDATE backups SET ProximaTarea = ? WHERE rowid = ?"),
                              {proximaTarea, task.rowid}, error))
            return false;
    }
    return true;
}

} // namespace corvellan
