#pragma once

#include "process/UiPort.h"

#include <functional>

namespace corvellan {

class EventLog;
class TraceLog;

/// The user port of the service program, which has no windows: what a box would show goes to the
/// system log and, once the trace log exists, to the trace (level 1, as errors inside a run). The echo
/// (a terminal, which mirrors the trace) gets the texts the trace did not take. Questions get No, so
/// nothing is deleted unasked.
class HeadlessUi : public UiPort
{
public:
    using Echo = std::function<void(const QString&)>;

    explicit HeadlessUi(EventLog& log, Echo echo = {});
    void setTrace(const TraceLog* trace) { m_trace = trace; }

    void setSplashText(const QString&) override {}
    void showFatalError(const QString& message, const QString& detail) override;
    void showError(const QString& message) override;
    void showInformation(const QString& message) override;
    void processPendingEvents() override;
    void closeMainWindow() override;
    void setStatusPane(StatusPane, const QString&, const QString&) override {}
    void setProgressMessage(ProgressLine, const QString&) override {}
    void setPartialProgressParts(qint64, qint64) override {}
    void setPartialProgressPercent(int) override {}
    bool askYesNo(const QString& question) override;
    void runStarted(const QString&, bool) override {}
    void runFinished() override {}
    void setOverallProgressParts(int, int) override {}
    void setTrayIcon(TrayIcon, const QString&) override {}
    void setSchedulerState(SchedulerGlyph, const QString&) override {}

private:
    void report(const QString& text, bool isError);

    EventLog& m_log;
    Echo m_echo;
    const TraceLog* m_trace = nullptr;
};

} // namespace corvellan
