#pragma once

#include "process/UiPort.h"

#include <QMutex>

#include <cstdio>

namespace corvellan {

/// The user port of corvellanctl: what a window would show goes to standard error. A run's step and
/// progress are one rewritten line on a terminal and plain lines (one per step) otherwise. Questions are
/// asked on the terminal; without one they get No, unless the call said --yes. The engine calls it from
/// the run's thread too, hence the lock.
class TerminalUi : public UiPort
{
public:
    explicit TerminalUi(std::FILE* stream = stderr);

    /// --yes: every question of the engine is answered Yes.
    void setAnswerYes(bool yes) { m_answerYes = yes; }

    void setSplashText(const QString&) override {}
    void showFatalError(const QString& message, const QString& detail) override;
    void showError(const QString& message) override;
    void showInformation(const QString& message) override;
    void processPendingEvents() override;
    void closeMainWindow() override {}
    void setStatusPane(StatusPane, const QString&, const QString&) override {}
    void setProgressMessage(ProgressLine line, const QString& text) override;
    void setPartialProgressParts(qint64, qint64) override {}
    void setPartialProgressPercent(int) override {}
    bool askYesNo(const QString& question) override;
    void runStarted(const QString& taskName, bool showProgressWindow) override;
    void runFinished() override;
    void setOverallProgressParts(int, int) override {}
    void setWorkProgress(const WorkProgress& progress) override;
    void showRunResult(const QString& line, bool succeeded) override;
    void setTrayIcon(TrayIcon, const QString&) override {}
    void setSchedulerState(SchedulerGlyph, const QString&) override {}

    /// The last question of the engine was answered No (or could not be asked).
    bool lastAnswerWasNo() const { return m_lastAnswerNo; }

    /// A line of its own, after the progress line is cleared.
    void printLine(const QString& text);
    /// A line of the command's result on standard output, which may share the screen with the progress
    /// line: that is cleared first and drawn again below it.
    void printResult(const QString& text);

private:
    /// The question on the terminal; No without one.
    bool askTerminal(const QString& question);
    void redrawProgress();
    void clearProgress();

    QMutex m_mutex;
    std::FILE* m_stream;
    bool m_terminal;
    bool m_answerYes = false;
    bool m_progressShown = false;
    bool m_lastAnswerNo = false;
    QString m_step;
    int m_percent = -1;
};

} // namespace corvellan
