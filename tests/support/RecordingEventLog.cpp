#include "support/RecordingEventLog.h"

#include <QMutexLocker>

namespace corvellan::test {

void RecordingEventLog::error(const QString& message)
{
    QMutexLocker locker(&m_mutex);
    m_errors.append(message);
    m_entries.append(QStringLiteral("error: ") + message);
}

void RecordingEventLog::information(const QString& message)
{
    QMutexLocker locker(&m_mutex);
    m_informations.append(message);
    m_entries.append(QStringLiteral("information: ") + message);
}

QStringList RecordingEventLog::errors() const
{
    QMutexLocker locker(&m_mutex);
    return m_errors;
}

QStringList RecordingEventLog::informations() const
{
    QMutexLocker locker(&m_mutex);
    return m_informations;
}

QStringList RecordingEventLog::entries() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries;
}

} // namespace corvellan::test
