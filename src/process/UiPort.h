#pragma once

#include "process/StartupView.h"
#include "process/UiIndicators.h"
#include "process/WorkProgress.h"

#include <QString>

namespace corvellan {

/// Everything the engine shows to a user goes through this port: the desktop program implements it
/// with windows, the service program and the tests headless.
class UiPort : public StartupView
{
public:
    /// Closes the main window for good (CerrarPrograma is already set): the program ends.
    virtual void closeMainWindow() = 0;

    /// A status pane of the main window, with its hint.
    virtual void setStatusPane(StatusPane pane, const QString& text, const QString& hint = {}) = 0;
    /// A message line of the progress window.
    virtual void setProgressMessage(ProgressLine line, const QString& text) = 0;
    /// The partial progress (the progress window's bar 1 and the main window's progress status) as
    /// parts done of a total.
    virtual void setPartialProgressParts(qint64 done, qint64 total) = 0;
    /// The same bars as a percent (0..100).
    virtual void setPartialProgressPercent(int percent) = 0;
    /// A confirmation box with Yes and No, No being the default: the engine asks only before it deletes
    /// something. True for Yes.
    virtual bool askYesNo(const QString& question) = 0;

    /// A run begins: the stop commands replace the start commands, the progress window is made for the
    /// task (shown only when showProgressWindow) and the tray icon shows that a copy is running.
    virtual void runStarted(const QString& taskName, bool showProgressWindow) = 0;
    /// The run is over: the progress window goes and the start commands come back.
    virtual void runFinished() = 0;
    /// The progress window's overall bar, in parts of the run's phases.
    virtual void setOverallProgressParts(int done, int total) = 0;
    /// How far the run's work is in bytes (the file at hand, its phase, the whole run, speed and time
    /// left). The engine calls it at most ten times a second.
    virtual void setWorkProgress(const WorkProgress& progress) { Q_UNUSED(progress) }
    /// The outcome of the run as one line ("Copia terminada" or what failed), just before runFinished():
    /// a shown progress window keeps it until it is closed or the next run begins.
    virtual void showRunResult(const QString& line, bool succeeded)
    {
        Q_UNUSED(line)
        Q_UNUSED(succeeded)
    }
    /// The tray icon's image and, when not empty, its hint.
    virtual void setTrayIcon(TrayIcon image, const QString& hint) = 0;
    /// The progress window of an FTP download of `fileName` and its `volumes` volumes, a window of its own
    /// shown at once: the progress messages and bars go to it until closeTransferWindow().
    virtual void showTransferWindow(const QString& fileName, int volumes)
    {
        Q_UNUSED(fileName)
        Q_UNUSED(volumes)
    }
    /// The download's window goes and the main window's progress status is cleared.
    virtual void closeTransferWindow() {}
    /// The scheduler-state pane: its glyph and hint.
    virtual void setSchedulerState(SchedulerGlyph glyph, const QString& hint) = 0;

    /// Hides the waiting window "Actualizando Agenda, Espere..." (a desktop window; nothing elsewhere).
    virtual void hideWaitingWindow() {}
    /// The power-off countdown, modal: true when the user chose "Apagar Ahora" or the count ran out,
    /// false for "No Apagar". Without a screen nobody can answer, which is the count running out.
    virtual bool confirmPowerOff() { return true; }
    /// The desktop's self-restart: starts the program file again with `argument` alone, hides the
    /// notification icon and the main window and ends this process at once with exit code 0, without any
    /// of the close handling. Returns only when the new process could not be started (false), or where
    /// there is no program to restart.
    virtual bool restartProgram(const QString& argument)
    {
        Q_UNUSED(argument);
        return false;
    }
};

} // namespace corvellan
