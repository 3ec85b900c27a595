#include "engine/ScheduledRuns.h"

#include "catalogue/CatalogueDateTime.h"
#include "engine/CorvellanCore.h"
#include "process/UiPort.h"
#include "platform/Clock.h"
#include "platform/ExecutableNames.h"
#include "platform/Platform.h"
#include "platform/ProcessList.h"
#include "platform/RunLock.h"
#include "scheduler/ScheduleStatus.h"

#include <QTimer>

#include <algorithm>

namespace corvellan {

ScheduledRuns::ScheduledRuns(CorvellanCore& core, RunState& runState)
    : m_core(core), m_runState(runState),
      m_scheduler(core.catalogue(), core.platform().clock, core.traceLog())
{
}

ScheduledRuns::~ScheduledRuns() = default;

void ScheduledRuns::reportFailure(const QString& error)
{
    m_core.errorHandler().AppException(QStringLiteral("EConvertError"), error);
}

bool ScheduledRuns::RecalcularProximasTareas()
{
    QString error;
    if (m_scheduler.nextRunTimes().RecalcularProximasTareas(&error))
        return true;
    reportFailure(error);
    return false;
}

bool ScheduledRuns::rebuild(bool recalculateFirst)
{
    collectDue();
    if (recalculateFirst && !RecalcularProximasTareas())
        return false;
    QString error;
    if (!m_scheduler.EscribirArchivoAlarmas(&error) || !m_scheduler.RecargarAlarmas(&error)) {
        reportFailure(error);
        ActualizarEstadoProximo();
        return false;
    }
    ListarAlarmas();
    ActualizarEstadoProximo();
    if (m_core.traceLog().isEnabled(5))
        m_scheduler.TrazarTareasProgramadas();
    return true;
}

void ScheduledRuns::ActualizarEstadoProximo()
{
    const QString text =
        ScheduleStatus::textoProximoBackup(m_scheduler.alarms().entries(), m_scheduler.isActive());
    auto withNotice = [this](const QString& pane) {
        return m_runNotice.isEmpty() ? pane : m_runNotice + QStringLiteral(" - ") + pane;
    };
    m_core.ui().setStatusPane(StatusPane::Activity, withNotice(text));
    ActualizarEstadoProgramador();
    const QString shown =
        ScheduleStatus::textoConEspera(text, m_runState.ApagandoOReiniciando, m_runState.ApagadoPendiente,
                                       m_runState.ReinicioPendiente, m_core.isService());
    if (shown != text)
        m_core.ui().setStatusPane(StatusPane::Activity, withNotice(shown));
}

void ScheduledRuns::ActualizarEstadoProgramador()
{
    const ScheduleStatus::SchedulerHint state =
        ScheduleStatus::estadoProgramador(m_scheduler.isActive(), m_scheduler.alarms().entries().size());
    m_core.ui().setSchedulerState(state.glyph, state.hint);
    m_core.ui().processPendingEvents();
}

void ScheduledRuns::ListarAlarmas()
{
    m_memoTareasAgendadas = m_scheduler.ListarAlarmas();
    ActualizarEstadoProgramador();
}

bool ScheduledRuns::runDueEntry(const AlarmEntry& entry, const QDateTime& due, std::function<void()> afterRun)
{
    TraceLog& trace = m_core.traceLog();
    trace.trace(5, QStringLiteral("TIMER: Ejecute Last=") +
                       m_core.platform().clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    if (m_core.isService() && m_core.platform().processes.ProcesoEnEjecucion(
                                  nativeExecutableName(QStringLiteral("Corvellan.exe")))) {
        trace.trace(5, QStringLiteral("Saltear Tarea, Corvellan en Uso."));
        return false;
    }
    const QString ident = QString::number(entry.ident);
    trace.trace(5, QStringLiteral("Activacion Tarea Agendada [") + ident + QLatin1Char(']'));
    const qint64 before = entry.executed - 1;
    trace.trace(5, QStringLiteral("Tarea [") + ident + QStringLiteral("] ejecutada ") +
                       QString::number(before) +
                       (before == 1 ? QStringLiteral(" vez.") : QStringLiteral(" veces.")));
    if (!stillDue({entry, due})) {
        trace.trace(5, QStringLiteral("Tarea [") + ident + QStringLiteral("] ya ejecutada."));
        return false;
    }
    m_runState.InicioManual = false;
    m_core.startRun(ident, [this, afterRun = std::move(afterRun)](RunOutcome) {
        m_core.errorHandler().guard([this] { return rebuild(true); });
        if (afterRun)
            afterRun();
    });
    return true;
}

void ScheduledRuns::enqueue(const AlarmEntry& entry)
{
    // Occurrences a long run has passed over coalesce into one run of the task, not one per occurrence.
    for (const DueRun& queued : std::as_const(m_queue))
        if (queued.entry.ident == entry.ident)
            return;
    DueRun run{entry, entry.executedLast};
    auto later = std::find_if(m_queue.begin(), m_queue.end(),
                              [&](const DueRun& queued) { return queued.due > run.due; });
    m_queue.insert(later, run);
}

void ScheduledRuns::collectDue()
{
    while (const std::optional<AlarmEntry> due = m_scheduler.takeDue(true))
        enqueue(*due);
}

QList<qint64> ScheduledRuns::queuedRuns() const
{
    QList<qint64> idents;
    for (const DueRun& queued : m_queue)
        idents << queued.entry.ident;
    return idents;
}

bool ScheduledRuns::stillDue(const DueRun& run) const
{
    std::unique_ptr<SqliteQuery> row =
        m_core.catalogue().query(QStringLiteral("SELECT UltimaTarea FROM backups WHERE Id_backup = ?"),
                                 {QString::number(run.entry.ident)});
    if (!row || !row->next())
        return false;
    const QDateTime last = CatalogueDateTime::fromStored(row->value(0));
    return !last.isValid() || last < run.due;
}

void ScheduledRuns::revisarAlarmas()
{
    if (m_handling || m_runState.CopiaEnProgreso || !m_scheduler.isActive())
        return;
    collectDue();
    if (m_queue.isEmpty())
        return;
    // Another process running a task of this catalogue keeps the queue waiting; the next check tries
    // again, so the due run starts as soon as that one has ended.
    RunLock& lock = m_core.runLock();
    if (!lock.tryAcquire())
        return;
    const DueRun next = m_queue.takeFirst();
    m_handling = true;
    // The run goes on on its own thread; the queue stays closed until it has ended and the alarm list
    // has been rebuilt.
    const auto afterRun = [this] {
        m_core.runLock().release();
        m_handling = false;
    };
    const bool started =
        m_core.errorHandler().guard([&] { return runDueEntry(next.entry, next.due, afterRun); });
    if (!started && m_handling)
        afterRun();
}

void ScheduledRuns::startChecker()
{
    m_checker = std::make_unique<QTimer>();
    m_checker->setInterval(CheckIntervalMs);
    QObject::connect(m_checker.get(), &QTimer::timeout, [this] { revisarAlarmas(); });
    m_checker->start();
}

} // namespace corvellan
