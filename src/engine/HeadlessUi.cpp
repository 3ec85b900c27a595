#include "engine/HeadlessUi.h"

#include "platform/EventLog.h"
#include "process/TraceLog.h"

#include <QCoreApplication>

namespace corvellan {

HeadlessUi::HeadlessUi(EventLog& log, Echo echo) : m_log(log), m_echo(std::move(echo)) {}

void HeadlessUi::showFatalError(const QString& message, const QString& detail)
{
    report(detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')'), true);
}

void HeadlessUi::showError(const QString& message)
{
    report(message, true);
}

void HeadlessUi::showInformation(const QString& message)
{
    report(message, false);
}

void HeadlessUi::processPendingEvents()
{
    QCoreApplication::processEvents();
}

void HeadlessUi::closeMainWindow()
{
    QCoreApplication::quit();
}

bool HeadlessUi::askYesNo(const QString& question)
{
    report(question, false);
    return false;
}

void HeadlessUi::report(const QString& text, bool isError)
{
    if (isError)
        m_log.error(text);
    else
        m_log.information(text);
    const bool traced = m_trace && m_trace->isEnabled(1) && m_trace->RegistrarTraza(TraceLog::oneLine(text));
    if (m_echo && !traced)
        m_echo(text);
}

} // namespace corvellan
