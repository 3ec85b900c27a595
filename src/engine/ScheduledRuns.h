#pragma once

#include "scheduler/Scheduler.h"

#include <QList>
#include <QStringList>

#include <functional>

#include <memory>

class QTimer;

namespace corvellan {

class CorvellanCore;
struct RunState;

/// The scheduler at work in a program: the rebuild of the alarm list from the catalogue, the
/// half-second check that hands due entries to the alarm handler between runs, and the schedule texts
/// of the status bar.
class ScheduledRuns
{
public:
    ScheduledRuns(CorvellanCore& core, RunState& runState);
    ~ScheduledRuns();

    Scheduler& scheduler() { return m_scheduler; }

    /// The rebuild sequence; with `recalculateFirst` the next runs of every task are computed first, as
    /// at start-up and after a scheduled run. A failing step is reported as an uncaught error and ends
    /// the sequence.
    bool rebuild(bool recalculateFirst);

    /// RecalcularProximasTareas; a failure is reported as an uncaught error.
    bool RecalcularProximasTareas();
    /// ActualizarEstadoProximo: the next-backup pane and the scheduler state.
    void ActualizarEstadoProximo();
    /// What the last run's end has to say (a cancel, a failure): the next-backup pane shows it ahead of
    /// the next-backup text until the next run begins, so the rebuild after the run does not wipe it
    /// out. Empty: nothing.
    void setRunNotice(const QString& notice) { m_runNotice = notice; }
    /// ActualizarEstadoProgramador: the scheduler state alone.
    void ActualizarEstadoProgramador();
    /// ListarAlarmas into the hidden diagnostic list, then the scheduler state.
    void ListarAlarmas();
    /// The hidden diagnostic list MemoTareasAgendadas.
    const QStringList& memoTareasAgendadas() const { return m_memoTareasAgendadas; }

    /// LMDAlarmComponent1Alarm: the handler of an entry that fell due at `due`. True when it started the
    /// task's run; `afterRun` then follows the rebuild at the run's end.
    bool runDueEntry(const AlarmEntry& entry, const QDateTime& due, std::function<void()> afterRun = {});
    /// The check of the alarm list: every entry that is due joins the queue of due runs, and the first
    /// of the queue goes to the handler, unless a run is in progress here or in another process (the
    /// queue then waits until that run has ended) or the handler is already at work.
    void revisarAlarmas();
    /// Moves every entry that is due now into the queue, also while the scheduler is switched off for a
    /// run by hand: a rebuild would otherwise move their times forward and lose them.
    void collectDue();
    /// Task identifiers waiting in the queue of due runs, in the order they will run.
    QList<qint64> queuedRuns() const;
    /// Starts the half-second check on the event loop of the calling thread.
    void startChecker();
    static constexpr int CheckIntervalMs = 500;

private:
    struct DueRun
    {
        AlarmEntry entry;
        QDateTime due;
    };

    void reportFailure(const QString& error);
    void enqueue(const AlarmEntry& entry);
    /// The task still exists and nobody ran it since it fell due (another program on this catalogue
    /// may have).
    bool stillDue(const DueRun& run) const;

    CorvellanCore& m_core;
    RunState& m_runState;
    Scheduler m_scheduler;
    QStringList m_memoTareasAgendadas;
    std::unique_ptr<QTimer> m_checker;
    bool m_handling = false;
    QList<DueRun> m_queue;
    QString m_runNotice;
};

} // namespace corvellan
