#include "process/MainThreadUi.h"

namespace corvellan {

void MainThreadUi::setSplashText(const QString& text)
{
    show([this, text] { m_target.setSplashText(text); });
}

void MainThreadUi::showFatalError(const QString& message, const QString& detail)
{
    answer([this, message, detail] {
        m_target.showFatalError(message, detail);
        return true;
    });
}

void MainThreadUi::showError(const QString& message)
{
    answer([this, message] {
        m_target.showError(message);
        return true;
    });
}

void MainThreadUi::showInformation(const QString& message)
{
    answer([this, message] {
        m_target.showInformation(message);
        return true;
    });
}

void MainThreadUi::processPendingEvents()
{
    if (onOwnThread())
        m_target.processPendingEvents();
}

void MainThreadUi::closeMainWindow()
{
    show([this] { m_target.closeMainWindow(); });
}

void MainThreadUi::setStatusPane(StatusPane pane, const QString& text, const QString& hint)
{
    show([this, pane, text, hint] { m_target.setStatusPane(pane, text, hint); });
}

void MainThreadUi::setProgressMessage(ProgressLine line, const QString& text)
{
    show([this, line, text] { m_target.setProgressMessage(line, text); });
}

void MainThreadUi::setPartialProgressParts(qint64 done, qint64 total)
{
    show([this, done, total] { m_target.setPartialProgressParts(done, total); });
}

void MainThreadUi::setPartialProgressPercent(int percent)
{
    show([this, percent] { m_target.setPartialProgressPercent(percent); });
}

bool MainThreadUi::askYesNo(const QString& question)
{
    return answer([this, question] { return m_target.askYesNo(question); });
}

void MainThreadUi::runStarted(const QString& taskName, bool showProgressWindow)
{
    show([this, taskName, showProgressWindow] { m_target.runStarted(taskName, showProgressWindow); });
}

void MainThreadUi::runFinished()
{
    show([this] { m_target.runFinished(); });
}

void MainThreadUi::setOverallProgressParts(int done, int total)
{
    show([this, done, total] { m_target.setOverallProgressParts(done, total); });
}

void MainThreadUi::setWorkProgress(const WorkProgress& progress)
{
    show([this, progress] { m_target.setWorkProgress(progress); });
}

void MainThreadUi::showRunResult(const QString& line, bool succeeded)
{
    show([this, line, succeeded] { m_target.showRunResult(line, succeeded); });
}

void MainThreadUi::setTrayIcon(TrayIcon image, const QString& hint)
{
    show([this, image, hint] { m_target.setTrayIcon(image, hint); });
}

void MainThreadUi::showTransferWindow(const QString& fileName, int volumes)
{
    show([this, fileName, volumes] { m_target.showTransferWindow(fileName, volumes); });
}

void MainThreadUi::closeTransferWindow()
{
    show([this] { m_target.closeTransferWindow(); });
}

void MainThreadUi::setSchedulerState(SchedulerGlyph glyph, const QString& hint)
{
    show([this, glyph, hint] { m_target.setSchedulerState(glyph, hint); });
}

void MainThreadUi::hideWaitingWindow()
{
    show([this] { m_target.hideWaitingWindow(); });
}

bool MainThreadUi::confirmPowerOff()
{
    return answer([this] { return m_target.confirmPowerOff(); });
}

bool MainThreadUi::restartProgram(const QString& argument)
{
    return answer([this, argument] { return m_target.restartProgram(argument); });
}

} // namespace corvellan
