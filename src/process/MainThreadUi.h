#pragma once

#include "process/UiPort.h"

#include <QObject>
#include <QThread>

#include <utility>

namespace corvellan {

/// A UI port whose calls, from whatever thread they come, reach the port behind it on the thread that
/// made this one: windows may only be touched there, and a backup run works on a thread of its own.
/// What only shows something is queued in order and the caller goes on; a box or a question waits for
/// the user's answer while that thread's events keep running. On its own thread every call is direct.
class MainThreadUi : public UiPort
{
public:
    explicit MainThreadUi(UiPort& target) : m_target(target) {}

    void setSplashText(const QString& text) override;
    void showFatalError(const QString& message, const QString& detail) override;
    void showError(const QString& message) override;
    void showInformation(const QString& message) override;
    /// Only on the port's own thread: another thread has no windows to keep alive.
    void processPendingEvents() override;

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
    void showTransferWindow(const QString& fileName, int volumes) override;
    void closeTransferWindow() override;
    void setSchedulerState(SchedulerGlyph glyph, const QString& hint) override;
    void hideWaitingWindow() override;
    bool confirmPowerOff() override;
    bool restartProgram(const QString& argument) override;

private:
    bool onOwnThread() const { return QThread::currentThread() == m_context.thread(); }

    /// Runs `call` on the port's thread: at once there, queued from elsewhere.
    template <typename Call> void show(Call&& call)
    {
        if (onOwnThread())
            call();
        else
            QMetaObject::invokeMethod(&m_context, std::forward<Call>(call), Qt::QueuedConnection);
    }

    /// Runs `call` on the port's thread and hands back its answer; another thread waits for it.
    template <typename Call> bool answer(Call&& call)
    {
        if (onOwnThread())
            return call();
        bool result = false;
        QMetaObject::invokeMethod(
            &m_context, [&] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    UiPort& m_target;
    QObject m_context;
};

} // namespace corvellan
