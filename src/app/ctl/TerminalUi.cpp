/*
 * Writes what the engine reports to one stdio stream and reads its questions from standard input.
 * Messages, run results and the progress line share that stream, so m_mutex guards each printed
 * line together with the step, percentage and shown flag. A message goes through printLine, which
 * erases the progress line first; step and percentage changes go through redrawProgress when the
 * stream is a terminal.
 */
#include "app/ctl/TerminalUi.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace corvellan {

namespace {

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

} // namespace

TerminalUi::TerminalUi(std::FILE* stream) : m_stream(stream), m_terminal(::isatty(::fileno(stream)) == 1) {}

void TerminalUi::showFatalError(const QString& message, const QString& detail)
{
    printLine(detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

void TerminalUi::showError(const QString& message)
{
    printLine(message);
}

void TerminalUi::showInformation(const QString& message)
{
    printLine(message);
}

void TerminalUi::processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TerminalUi::askYesNo(const QString& question)
{
    // With --yes the short circuit skips askTerminal, so the question is neither printed nor read.
    // Each question overwrites the flag, so lastAnswerWasNo() speaks only of the latest one.
    m_lastAnswerNo = !m_answerYes && !askTerminal(question);
    return !m_lastAnswerNo;
}

bool TerminalUi::askTerminal(const QString& question)
{
    printLine(question);
    if (!inputIsTerminal()) {
        printLine(QStringLiteral("(no terminal to answer on: No; --yes answers Yes)"));
        return false;
    }
    std::fputs("[y/N] ", m_stream);
    std::fflush(m_stream);
    std::string answer;
    // End of input counts as No, as do an empty line and any word not listed below.
    if (!std::getline(std::cin, answer))
        return false;
    const QString word = QString::fromLocal8Bit(answer.c_str()).trimmed().toLower();
    return word == QLatin1String("y") || word == QLatin1String("yes") || word == QLatin1String("s") ||
           word == QLatin1String("si") || word == QStringLiteral("sí");
}

void TerminalUi::setProgressMessage(ProgressLine line, const QString& text)
{
    if (line != ProgressLine::Step || text.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    if (text == m_step)
        return;
    m_step = text;
    if (m_terminal) {
        redrawProgress();
    } else {
        std::fprintf(m_stream, "%s\n", text.toLocal8Bit().constData());
        std::fflush(m_stream);
    }
}

void TerminalUi::runStarted(const QString& taskName, bool)
{
    QMutexLocker lock(&m_mutex);
    m_step.clear();
    // -1 stands for no percentage yet: redrawProgress then shows the step alone, and the first
    // value, even 0, differs from it and gets drawn.
    m_percent = -1;
    std::fprintf(m_stream, "%s\n", taskName.toLocal8Bit().constData());
    std::fflush(m_stream);
}

void TerminalUi::runFinished()
{
    QMutexLocker lock(&m_mutex);
    clearProgress();
}

void TerminalUi::setWorkProgress(const WorkProgress& progress)
{
    if (!m_terminal || progress.runTotal <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    // Whole percent, rounded down and held to 0..100: 199 of 200 gives 99, and 210 of 200 gives
    // 100 instead of 105. Equal values return early, so the line is rewritten only when the number
    // changes.
    const int percent =
        int(qBound<qint64>(qint64(0), progress.runDone * 100 / progress.runTotal, qint64(100)));
    if (percent == m_percent)
        return;
    m_percent = percent;
    redrawProgress();
}

void TerminalUi::showRunResult(const QString& line, bool)
{
    printLine(line);
}

void TerminalUi::printLine(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    clearProgress();
    std::fprintf(m_stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(m_stream);
}

void TerminalUi::printResult(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    // Read before clearProgress resets it, or the line would never be drawn again.
    const bool progressShown = m_progressShown;
    clearProgress();
    // The erase sequence must reach the screen before the result goes out on the other stream.
    std::fflush(m_stream);
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    if (progressShown)
        redrawProgress();
}

// The caller holds m_mutex, here and in clearProgress. Neither takes it, since QMutex is not
// recursive by default and would deadlock.
void TerminalUi::redrawProgress()
{
    QString line = m_percent >= 0 ? QStringLiteral("%1% ").arg(m_percent, 3) : QString();
    line += m_step;
    // One line that never wraps, or the next redraw would leave its tail behind.
    line = line.left(79);
    std::fprintf(m_stream, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(m_stream);
    m_progressShown = true;
}

void TerminalUi::clearProgress()
{
    if (!m_progressShown)
        return;
    std::fputs("\r\033[K", m_stream);
    m_progressShown = false;
}

} // namespace corvellan
