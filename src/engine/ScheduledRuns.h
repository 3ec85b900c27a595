#pragma once

#include "scheduler/Scheduler.h"

#include <QStringList>

#include <memory>

class QTimer;

namespace corvellan {

class CorvellanCore;

/// The scheduler at work in a program: the rebuild of the alarm list from the catalogue, the
/// half-second check that hands due entries to the alarm handler between runs, and the schedule texts
/// of the status bar.
class ScheduledRuns
{
public:
    explicit ScheduledRuns(CorvellanCore& core);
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
    /// ActualizarEstadoProgramador: the scheduler state alone.
    void ActualizarEstadoProgramador();
    /// ListarAlarmas into the hidden diagnostic list, then the scheduler state.
    void ListarAlarmas();
    /// The hidden diagnostic list MemoTareasAgendadas.
    const QStringList& memoTareasAgendadas() const { return m_memoTareasAgendadas; }

    /// LMDAlarmComponent1Alarm: the handler of an entry that fell due.
    void LMDAlarmComponent1Alarm(const AlarmEntry& entry);
    /// The check of the alarm list: hands one due entry to the handler, unless a run is in progress
    /// (the entry then waits until the run has ended) or the handler is already at work.
    void revisarAlarmas();
    /// Starts the half-second check on the event loop of the calling thread.
    void startChecker();
    static constexpr int CheckIntervalMs = 500;

private:
    void reportFailure(const QString& error);

    CorvellanCore& m_core;
    Scheduler m_scheduler;
    QStringList m_memoTareasAgendadas;
    std::unique_ptr<QTimer> m_checker;
    bool m_handling = false;
};

} // namespace corvellan
