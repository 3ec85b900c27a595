/*
 * Carries out the two deletion commands. Each first checks that its target exists, then takes the
 * catalogue's run lock, lets CopyDeletion do the work and releases the lock before reporting. A
 * missing target therefore gives NotFound even while another program is running a task.
 */
#include "app/ctl/DeleteCommands.h"

#include "app/ctl/CtlArguments.h"
#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "catalogue/TaskStore.h"
#include "engine/CopyDeletion.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"

namespace corvellan {

DeleteCommands::DeleteCommands(CtlSession& session, const CtlArguments& arguments)
    : m_session(session), m_arguments(arguments)
{
}

bool DeleteCommands::lockCatalogue()
{
    if (m_session.core().runLock().tryAcquire())
        return true;
    CtlOutput::error(CorvellanCore::RunInProgressMessage +
                     QStringLiteral(" (another program is running a task on this catalogue)"));
    return false;
}

ExitCode DeleteCommands::deleteCopy()
{
    CorvellanCore& core = m_session.core();
    const QString id = m_arguments.words.value(0);
    const QString copy = m_arguments.words.value(1);
    // If several history rows share the task and copy number, the one inserted last is taken.
    // Deletion works on that row's own identifier, not on the copy number.
    const std::optional<QVariant> idHistorial = core.catalogue().scalar(
        QStringLiteral("SELECT Id_historial FROM historial WHERE Id_backup = ? AND Nro_backup = ? "
                       "ORDER BY rowid DESC LIMIT 1"),
        {id, copy});
    if (!idHistorial || !idHistorial->isValid()) {
        CtlOutput::error(QStringLiteral("task %1 has no copy %2 in the history").arg(id, copy));
        return ExitCode::NotFound;
    }
    if (!lockCatalogue())
        return ExitCode::Busy;
    const bool confirmed = core.copyDeletion().deleteCopy(idHistorial->toString());
    // Released before the answer is looked at, so that both outcomes give the lock back.
    core.runLock().release();
    if (!confirmed) {
        CtlOutput::error(QStringLiteral("not deleted"));
        return ExitCode::Cancelled;
    }
    return ExitCode::Done;
}

ExitCode DeleteCommands::deleteTask()
{
    CorvellanCore& core = m_session.core();
    const QString id = m_arguments.words.value(0);
    if (!TaskStore::read(core.catalogue(), id)) {
        CtlOutput::error(QStringLiteral("no task with ID %1").arg(id));
        return ExitCode::NotFound;
    }
    if (!lockCatalogue())
        return ExitCode::Busy;
    CopyDeletion& deletion = core.copyDeletion();
    // Set before deleteTask(), so that the deletion has a way to rebuild the scheduled runs.
    deletion.reconstruirAlarmas = [&core] { core.scheduledRuns().rebuild(false); };
    const bool deleted = deletion.deleteTask(id);
    core.runLock().release();
    if (deleted) {
        // Sent only after a real deletion, and once the run lock is free again.
        m_session.tellServiceOfChanges();
        return ExitCode::Done;
    }
    // deleteTask() gives false both for a refusal and for a failure; the last answer on the
    // terminal tells them apart, so that scripts get Cancelled or Failed.
    if (m_session.ui().lastAnswerWasNo()) {
        CtlOutput::error(QStringLiteral("not deleted"));
        return ExitCode::Cancelled;
    }
    CtlOutput::error(QStringLiteral("task %1 could not be deleted (see the trace log)").arg(id));
    return ExitCode::Failed;
}

} // namespace corvellan
