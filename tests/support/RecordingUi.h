#pragma once

#include "process/UiPort.h"

#include <QStringList>

#include <functional>

namespace corvellan::test {

/// A headless UI port that records what would have been shown, in order.
class RecordingUi : public UiPort
{
public:
    void setSplashText(const QString& text) override { splashTexts << text; }
    void showFatalError(const QString& message, const QString& detail) override
    {
        fatalErrors << message;
        fatalDetails << detail;
        boxes << QStringLiteral("fatal: ") + message;
    }
    void showError(const QString& message) override { boxes << QStringLiteral("error: ") + message; }
    void showInformation(const QString& message) override
    {
        boxes << QStringLiteral("information: ") + message;
    }
    void processPendingEvents() override
    {
        ++pendingEventRuns;
        if (onPendingEvents)
            onPendingEvents();
    }
    void closeMainWindow() override { ++closeRequests; }
    void setStatusPane(StatusPane pane, const QString& text, const QString& hint) override
    {
        statusPanes << QStringLiteral("%1: %2").arg(static_cast<int>(pane)).arg(text) +
                           (hint.isEmpty() ? QString() : " [" + hint + "]");
    }
    void setProgressMessage(ProgressLine line, const QString& text) override
    {
        progressMessages << QStringLiteral("%1: %2").arg(static_cast<int>(line)).arg(text);
    }
    void setPartialProgressParts(qint64 done, qint64 total) override
    {
        progress << QStringLiteral("%1/%2").arg(done).arg(total);
    }
    void setPartialProgressPercent(int percent) override { progress << QStringLiteral("%1%").arg(percent); }
    void runStarted(const QString& taskName, bool showProgressWindow) override
    {
        runEvents << QStringLiteral("started %1%2").arg(taskName, showProgressWindow ? " shown" : "");
    }
    void runFinished() override { runEvents << QStringLiteral("finished"); }
    void showTransferWindow(const QString& fileName, int volumes) override
    {
        runEvents << QStringLiteral("transfer window: %1, %2").arg(fileName).arg(volumes);
    }
    void closeTransferWindow() override { runEvents << QStringLiteral("transfer window closed"); }
    void setOverallProgressParts(int done, int total) override
    {
        overallParts << QStringLiteral("%1/%2").arg(done).arg(total);
    }
    void setWorkProgress(const WorkProgress& work) override { workProgress << work; }
    void showRunResult(const QString& line, bool succeeded) override
    {
        runResults << (succeeded ? QStringLiteral("ok: ") : QStringLiteral("failed: ")) + line;
    }
    void setSchedulerState(SchedulerGlyph glyph, const QString& hint) override
    {
        schedulerStates << QString::number(static_cast<int>(glyph)) + QLatin1Char(' ') + hint;
    }
    void setTrayIcon(TrayIcon image, const QString& hint) override
    {
        trayIcons << QString::number(static_cast<int>(image)) + (hint.isEmpty() ? QString() : ": " + hint);
    }
    bool askYesNo(const QString& question) override
    {
        boxes << QStringLiteral("question: ") + question;
        return answerYes;
    }
    void hideWaitingWindow() override { ++waitingWindowHides; }
    bool confirmPowerOff() override
    {
        ++powerOffCountdowns;
        return powerOffAnswer;
    }
    bool restartProgram(const QString& argument) override
    {
        restarts << argument;
        return restartStarts;
    }

    QStringList splashTexts;
    QStringList fatalErrors;
    QStringList fatalDetails;
    /// Every box, as "fatal: ...", "error: ..." or "information: ...".
    QStringList boxes;
    /// "pane: text" or "pane: text [hint]".
    QStringList statusPanes;
    /// "line: text".
    QStringList progressMessages;
    /// "done/total" or "percent%".
    QStringList progress;
    /// "started NAME [shown]" and "finished".
    QStringList runEvents;
    /// "done/total" of the overall bar.
    QStringList overallParts;
    /// Every byte progress handed over, in order.
    QList<WorkProgress> workProgress;
    /// "ok: line" or "failed: line".
    QStringList runResults;
    /// "image" or "image: hint".
    QStringList trayIcons;
    /// "glyph hint" of the scheduler-state pane.
    QStringList schedulerStates;
    int pendingEventRuns = 0;
    /// Runs where the event loop would let timers fire, for example in the middle of a run.
    std::function<void()> onPendingEvents;
    /// The answer to every confirmation box.
    bool answerYes = true;
    int closeRequests = 0;
    int waitingWindowHides = 0;
    /// Countdowns shown, and how each ended: true for "Apagar Ahora" or the count running out.
    int powerOffCountdowns = 0;
    bool powerOffAnswer = true;
    /// The argument of every self-restart, and whether the new program starts (the process would end).
    QStringList restarts;
    bool restartStarts = true;
};

} // namespace corvellan::test
