#include "ui/DesktopUi.h"

#include "engine/CorvellanCore.h"
#include "ui/EngineTexts.h"
#include "ui/MessageBoxes.h"
#include "ui/TFApagarEquipo.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFPrincipal.h"
#include "ui/TFSplashScreen.h"
#include "ui/WorkProgressText.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace corvellan {

namespace {

/// The progress window numbers its lines as the port does.
void setLine(TFBarraDeProgreso& window, ProgressLine line, const QString& text)
{
    window.setMessage(static_cast<int>(line), text);
}

} // namespace

DesktopUi::~DesktopUi()
{
    delete m_transfer;
    delete m_progress;
    delete m_finished;
}

QWidget* DesktopUi::parentWindow() const
{
    if (m_window && m_window->isVisible())
        return m_window;
    return nullptr;
}

void DesktopUi::setSplashText(const QString& text)
{
    if (m_splash)
        m_splash->setMessage(EngineTexts::translated(text));
}

void DesktopUi::showFatalError(const QString& message, const QString&)
{
    messageBoxes().error(parentWindow(), EngineTexts::translated(message));
}

void DesktopUi::showError(const QString& message)
{
    messageBoxes().error(parentWindow(), EngineTexts::translated(message));
}

void DesktopUi::showInformation(const QString& message)
{
    messageBoxes().information(parentWindow(), EngineTexts::translated(message));
}

void DesktopUi::processPendingEvents()
{
    QCoreApplication::processEvents();
}

void DesktopUi::closeMainWindow()
{
    if (m_window)
        m_window->close();
    else
        QCoreApplication::quit();
}

void DesktopUi::setStatusPane(StatusPane pane, const QString& text, const QString& hint)
{
    if (m_window)
        m_window->setStatusPaneText(static_cast<int>(pane), EngineTexts::translated(text),
                                    EngineTexts::translated(hint));
}

void DesktopUi::setProgressMessage(ProgressLine line, const QString& text)
{
    if (TFBarraDeProgreso* window = progressWindow())
        setLine(*window, line, EngineTexts::translated(text));
}

void DesktopUi::setPartialProgressParts(qint64 done, qint64 total)
{
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    setPartialProgressPercent(percent);
}

void DesktopUi::setPartialProgressPercent(int percent)
{
    if (TFBarraDeProgreso* window = progressWindow())
        window->partialBar()->setValue(std::clamp(percent, 0, 100));
    if (m_window)
        m_window->setProgressStatusPercent(percent);
}

bool DesktopUi::askYesNo(const QString& question)
{
    return messageBoxes().questionDefaultNo(parentWindow(), EngineTexts::translated(question));
}

void DesktopUi::runStarted(const QString& taskName, bool showProgressWindow)
{
    delete m_finished;
    delete m_progress;
    // The run cleared the cancel request itself before it came here; clearing it again here, later on
    // another thread, could take back a cancel the run made meanwhile.
    m_progress = new TFBarraDeProgreso(m_window);
    m_progress->setGroupCaption(QCoreApplication::translate("DesktopUi", " Tarea: ") + taskName +
                                QLatin1Char(' '));
    m_progress->partialBar()->setValue(0);
    m_progress->overallBar()->setValue(0);
    QObject::connect(m_progress, &TFBarraDeProgreso::cancelPressed, [this] {
        if (m_core)
            m_core->cancelRun();
    });
    if (m_window) {
        m_window->setProgressWindow(m_progress);
        m_window->runStarted();
    }
    if (showProgressWindow)
        m_progress->show();
}

void DesktopUi::runFinished()
{
    // A window the user is watching stays with the run's result until it is closed or the next run
    // begins; nobody is left to read a hidden one.
    if (m_progress && m_progress->isVisible() && m_progress->showsResult()) {
        m_finished = m_progress;
    } else if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    m_progress = nullptr;
    if (m_window)
        m_window->runFinished();
}

void DesktopUi::setOverallProgressParts(int done, int total)
{
    // The run's window follows the run's bytes (setWorkProgress); the parts move only a download's.
    if (!m_transfer)
        return;
    m_transfer->overallBar()->setRange(0, std::max(total, 1));
    m_transfer->overallBar()->setValue(std::clamp(done, 0, std::max(total, 1)));
}

void DesktopUi::setWorkProgress(const WorkProgress& progress)
{
    if (!m_progress)
        return;
    constexpr int permille = 1000;
    QProgressBar* overall = m_progress->overallBar();
    const int value = progress.runTotal > 0
                          ? int(std::min(progress.runDone, progress.runTotal) * permille / progress.runTotal)
                          : 0;
    overall->setRange(0, permille);
    // A phase that turns out bigger than reckoned lowers the share done; the bar never goes back for it.
    overall->setValue(std::max(overall->value(), value));
    overall->setFormat(WorkProgressText::overallFormat(progress));
    setLine(*m_progress, ProgressLine::Count, WorkProgressText::phaseLine(progress));
    m_progress->setPathMessage(static_cast<int>(ProgressLine::File), progress.file);
}

void DesktopUi::showRunResult(const QString& line, bool succeeded)
{
    if (m_progress) {
        m_progress->overallBar()->setFormat(QStringLiteral("%p%"));
        m_progress->showResult(EngineTexts::translated(line), succeeded);
    }
}

void DesktopUi::showTransferWindow(const QString& fileName, int volumes)
{
    delete m_transfer;
    m_transfer = new TFBarraDeProgreso(m_window);
    for (ProgressLine line : {ProgressLine::Step, ProgressLine::Count, ProgressLine::Overall})
        setLine(*m_transfer, line, {});
    setLine(*m_transfer, ProgressLine::File, fileName);
    m_transfer->setGroupCaption(QCoreApplication::translate("DesktopUi", " Transferencia FTP "));
    if (volumes > 0) {
        setLine(*m_transfer, ProgressLine::Overall,
                QCoreApplication::translate("DesktopUi", "Proceso Total"));
        m_transfer->overallBar()->setRange(0, volumes + 1);
        m_transfer->overallBar()->setValue(0);
        m_transfer->overallBar()->setTextVisible(true);
    } else {
        setLine(*m_transfer, ProgressLine::Step,
                QCoreApplication::translate("DesktopUi", "Descargando Archivo..."));
        m_transfer->reshapeForFtp(false);
    }
    QObject::connect(m_transfer, &TFBarraDeProgreso::cancelPressed, [this] {
        if (m_core)
            m_core->setCopiaCancelada(true);
    });
    m_transfer->show();
}

void DesktopUi::closeTransferWindow()
{
    if (m_transfer) {
        m_transfer->hide();
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    if (m_window)
        m_window->setProgressStatusPercent(0);
}

void DesktopUi::setTrayIcon(TrayIcon image, const QString& hint)
{
    if (m_window)
        m_window->setTrayState(static_cast<int>(image), EngineTexts::translated(hint));
}

void DesktopUi::setSchedulerState(SchedulerGlyph glyph, const QString& hint)
{
    if (m_window)
        m_window->setSchedulerState(static_cast<int>(glyph), EngineTexts::translated(hint));
}

void DesktopUi::hideWaitingWindow()
{
    if (m_waiting)
        m_waiting->hide();
}

bool DesktopUi::confirmPowerOff()
{
    TFApagarEquipo countdown;
    return countdown.exec() == QDialog::Accepted;
}

bool DesktopUi::restartProgram(const QString& argument)
{
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {argument}))
        return false;
    if (m_window)
        m_window->hideForRestart();
    std::fflush(nullptr);
    // At once: back in the event loop the close handling would save the settings and write the catalogue
    // copy, and a restart does neither.
    std::_Exit(EXIT_SUCCESS);
}

} // namespace corvellan
