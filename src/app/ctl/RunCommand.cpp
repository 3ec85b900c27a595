/*
 * Runs one task in the foreground and turns its outcome into an exit code. The task must exist,
 * then the run lock must be free, then the signal handlers must be in place; only after that does
 * the run start. During the run a signal becomes a byte on a socket pair, and a notifier at the
 * other end asks the core to cancel.
 */
#include "app/ctl/RunCommand.h"

#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "catalogue/TaskStore.h"
#include "engine/CorvellanCore.h"
#include "engine/ScheduledRuns.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace corvellan {

namespace {

// Index 0 is read by the notifier in run, index 1 is written by the handler. It has file scope
// because a signal handler is handed no context pointer.
int g_cancelPipe[2] = {-1, -1};

void onCancelSignal(int)
{
    // write may be called from a signal handler; printing or cancelling here could deadlock on a
    // lock the interrupted code holds.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_cancelPipe[1], &byte, 1);
}

/// Ctrl-C and SIGTERM reach the main thread as a byte on a socket, which the run's wait lets through.
bool catchCancelSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_cancelPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace

RunCommand::RunCommand(CtlSession& session) : m_session(session) {}

ExitCode RunCommand::run(const QString& idBackup)
{
    CorvellanCore& core = m_session.core();
    QString error;
    // An empty error after a failed read means the task does not exist; a filled one means the
    // read itself failed.
    if (!TaskStore::read(core.catalogue(), idBackup, &error)) {
        CtlOutput::error(error.isEmpty() ? QStringLiteral("no task with ID %1").arg(idBackup) : error);
        return error.isEmpty() ? ExitCode::NotFound : ExitCode::Failed;
    }
    // The lock is taken here rather than by the run, so that a refusal says why.
    if (!core.runLock().tryAcquire()) {
        CtlOutput::error(CorvellanCore::RunInProgressMessage +
                         QStringLiteral(" (another program is running a task on this catalogue)"));
        return ExitCode::Busy;
    }
    if (!catchCancelSignals()) {
        core.runLock().release();
        CtlOutput::error(QStringLiteral("cannot catch Ctrl-C"));
        return ExitCode::Failed;
    }
    bool cancelled = false;
    QSocketNotifier cancel(g_cancelPipe[0], QSocketNotifier::Read);
    QObject::connect(&cancel, &QSocketNotifier::activated, [&] {
        // The byte must be taken out, or the notifier would fire again at once. A second Ctrl-C is
        // drained the same way and then ignored.
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_cancelPipe[0], &byte, 1);
        if (!core.runState().CopiaEnProgreso || cancelled)
            return;
        cancelled = true;
        m_session.ui().printLine(QStringLiteral("Cancelling the run..."));
        core.cancelRun();
    });
    core.setMostrarProgreso(true);
    TerminalUi& ui = m_session.ui();
    core.setRunLogMirror([&ui](const QString& line) { ui.printResult(line); });
    const RunOutcome outcome = core.EjecutarCopia(idBackup);
    core.setRunLogMirror({});
    core.runLock().release();
    // The task's next run changed; the alarm file follows it.
    core.scheduledRuns().rebuild(false);
    m_session.tellServiceOfChanges();
    switch (outcome) {
    case RunOutcome::Recorded:
        return ExitCode::Done;
    case RunOutcome::Busy:
        return ExitCode::Busy;
    case RunOutcome::NoSuchTask:
        return ExitCode::NotFound;
    case RunOutcome::Failed:
        break;
    }
    // The cancel flag counts only here, so a cancelled run whose outcome is still Recorded exits
    // as Done.
    return cancelled ? ExitCode::Cancelled : ExitCode::Failed;
}

} // namespace corvellan
