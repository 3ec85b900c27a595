#pragma once

#include "process/UiPort.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFMensaje.h"
#include "ui/TFPrincipal.h"
#include "ui/TFSplashScreen.h"

#include <QPointer>

class QWidget;

namespace corvellan {

class CorvellanCore;

/// The engine's UI port in the desktop program: the splash during start-up, then the main window's
/// panes, its progress window during a run, message boxes and the notification-area icon.
class DesktopUi : public UiPort
{
public:
    /// Its windows may be touched only on the program's main thread: a run's thread reaches this port
    /// through a MainThreadUi.
    static constexpr bool TouchesWindows = true;

    DesktopUi() = default;
    ~DesktopUi() override;

    /// The core is made after the port (it needs the port), so it is handed in afterwards.
    void setCore(CorvellanCore* core) { m_core = core; }
    void setSplash(TFSplashScreen* splash) { m_splash = splash; }
    void setMainWindow(TFPrincipal* window) { m_window = window; }
    /// The window progress goes to: an FTP download's while one runs, else the run's; nothing between.
    TFBarraDeProgreso* progressWindow() const { return m_transfer ? m_transfer : m_progress; }
    /// The last run's window while it stays open with the run's result.
    TFBarraDeProgreso* finishedWindow() const { return m_finished; }
    void setWaitingWindow(TFMensaje* window) { m_waiting = window; }

    // StartupView
    void setSplashText(const QString& text) override;
    void showFatalError(const QString& message, const QString& detail) override;
    void showError(const QString& message) override;
    void showInformation(const QString& message) override;
    void processPendingEvents() override;

    // UiPort
    void closeMainWindow() override;
    void setStatusPane(StatusPane pane, const QString& text, const QString& hint = {}) override;
    void setProgressMessage(ProgressLine line, const QString& text) override;
    void setPartialProgressParts(qint64 done, qint64 total) override;
    void setPartialProgressPercent(int percent) override;
    bool askYesNo(const QString& question) override;
    void runStarted(const QString& taskName, bool showProgressWindow) override;
    void runFinished() override;
    void setOverallProgressParts(int done, int total) override;
    void setWorkProgress(const WorkProgress& progress) override;
    void showRunResult(const QString& line, bool succeeded) override;
    void setTrayIcon(TrayIcon image, const QString& hint) override;
    void setSchedulerState(SchedulerGlyph glyph, const QString& hint) override;
    void showTransferWindow(const QString& fileName, int volumes) override;
    void closeTransferWindow() override;
    void hideWaitingWindow() override;
    bool confirmPowerOff() override;
    bool restartProgram(const QString& argument) override;

private:
    QWidget* parentWindow() const;

    CorvellanCore* m_core = nullptr;
    QPointer<TFSplashScreen> m_splash;
    QPointer<TFPrincipal> m_window;
    QPointer<TFBarraDeProgreso> m_progress;
    /// The last run's window, kept with its result while the user has it open.
    QPointer<TFBarraDeProgreso> m_finished;
    QPointer<TFBarraDeProgreso> m_transfer;
    QPointer<TFMensaje> m_waiting;
};

} // namespace corvellan
