#pragma once

#include "platform/EventLog.h"

#include <QMutex>
#include <QStringList>

namespace corvellan::test {

class RecordingEventLog : public EventLog
{
public:
    void error(const QString& message) override;
    void information(const QString& message) override;

    QStringList errors() const;
    QStringList informations() const;
    /// Both kinds in the order written, as "error: ..." and "information: ...".
    QStringList entries() const;

private:
    mutable QMutex m_mutex;
    QStringList m_errors;
    QStringList m_informations;
    QStringList m_entries;
};

} // namespace corvellan::test
