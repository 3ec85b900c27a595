#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace corvellan::test {

/// Local time follows the zone TZ names for the life of the object (Qt reads TZ again after tzset).
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_wasSet)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace corvellan::test
