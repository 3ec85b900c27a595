#include "process/TraceLog.h"

#include "platform/Clock.h"
#include "process/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace corvellan {

const QString TraceLog::FileName = QStringLiteral("BKP.dbg");

TraceLog::TraceLog(const ProcessState& state, const Clock& clock) : m_state(state), m_clock(clock) {}

QString TraceLog::formatLine(const QString& message) const
{
    return m_clock.now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") +
           m_state.traceTag() + QLatin1Char('[') + m_state.instanceNumber + QStringLiteral("]: ") + message;
}

QString TraceLog::oneLine(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(text).replace(lineBreaks, QStringLiteral(" "));
}

bool TraceLog::RegistrarTraza(const QString& message) const
{
    if (m_state.workingDirectory.isEmpty())
        return false;
    const QString line = formatLine(message);
    if (m_mirror)
        m_mirror(line);
    QFile file(QDir(m_state.workingDirectory).filePath(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    return file.write(bytes) == bytes.size();
}

bool TraceLog::isEnabled(int level) const
{
    return m_state.nivelDebug >= level;
}

void TraceLog::trace(int level, const QString& message) const
{
    if (isEnabled(level))
        RegistrarTraza(message);
}

} // namespace corvellan
