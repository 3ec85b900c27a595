#include "support/FakeServiceControl.h"

#include <QMutexLocker>

namespace corvellan::test {

bool FakeServiceControl::isInstalled(const QString&) const
{
    QMutexLocker locker(&m_mutex);
    return m_installed;
}

ServiceControl::State FakeServiceControl::state(const QString&) const
{
    QMutexLocker locker(&m_mutex);
    return m_installed ? m_state : State::Stopped;
}

bool FakeServiceControl::stop(const QString& service)
{
    QMutexLocker locker(&m_mutex);
    m_calls.append(QStringLiteral("stop ") + service);
    if (!m_installed || !m_acceptStop)
        return false;
    m_state = State::Stopped;
    return true;
}

bool FakeServiceControl::start(const QString& service)
{
    QMutexLocker locker(&m_mutex);
    m_calls.append(QStringLiteral("start ") + service);
    if (!m_installed || !m_acceptStart)
        return false;
    m_state = State::Running;
    return true;
}

std::optional<int> FakeServiceControl::startType(const QString&) const
{
    QMutexLocker locker(&m_mutex);
    if (!m_installed)
        return std::nullopt;
    return m_startType;
}

bool FakeServiceControl::setStartType(const QString& service, int startType)
{
    QMutexLocker locker(&m_mutex);
    m_calls.append(QStringLiteral("setStartType %1 %2").arg(service).arg(startType));
    if (!m_installed || m_refuseStartTypeChange)
        return false;
    m_startType = startType;
    return true;
}

void FakeServiceControl::setInstalled(bool installed)
{
    QMutexLocker locker(&m_mutex);
    m_installed = installed;
}

void FakeServiceControl::setState(State state)
{
    QMutexLocker locker(&m_mutex);
    m_state = state;
}

void FakeServiceControl::setAcceptStop(bool accept)
{
    QMutexLocker locker(&m_mutex);
    m_acceptStop = accept;
}

void FakeServiceControl::setAcceptStart(bool accept)
{
    QMutexLocker locker(&m_mutex);
    m_acceptStart = accept;
}

void FakeServiceControl::setStartTypeValue(int startType)
{
    QMutexLocker locker(&m_mutex);
    m_startType = startType;
}

void FakeServiceControl::setRefuseStartTypeChange(bool refuse)
{
    QMutexLocker locker(&m_mutex);
    m_refuseStartTypeChange = refuse;
}

QStringList FakeServiceControl::calls() const
{
    QMutexLocker locker(&m_mutex);
    return m_calls;
}

} // namespace corvellan::test
