#include "support/FakeProcessList.h"

#include "platform/ExecutableNames.h"

#include <QMutexLocker>

#include <utility>

namespace corvellan::test {

namespace {
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

FakeProcessList::FakeProcessList(QStringList running) : m_running(std::move(running)) {}

bool FakeProcessList::ProcesoEnEjecucion(const QString& executableName) const
{
    Change change;
    bool found = false;
    {
        QMutexLocker locker(&m_mutex);
        for (const QString& running : m_running) {
            if (sameExecutableName(running, executableName) ||
                sameExecutableName(fileNameOf(running), executableName)) {
                found = true;
                break;
            }
        }
        ++m_queries;
        if (m_change && m_queries == m_changeAt)
            change = std::exchange(m_change, {});
    }
    // Outside the lock: the change is expected to call back into this object.
    if (change)
        change();
    return found;
}

void FakeProcessList::setRunning(const QStringList& running)
{
    QMutexLocker locker(&m_mutex);
    m_running = running;
}

void FakeProcessList::addRunning(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    m_running.append(name);
}

void FakeProcessList::removeRunning(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    m_running.removeIf([&](const QString& running) {
        return sameExecutableName(running, name) || sameExecutableName(fileNameOf(running), name);
    });
}

QStringList FakeProcessList::running() const
{
    QMutexLocker locker(&m_mutex);
    return m_running;
}

void FakeProcessList::changeAfterQueries(int queries, Change change)
{
    QMutexLocker locker(&m_mutex);
    m_changeAt = m_queries + queries;
    m_change = std::move(change);
}

int FakeProcessList::queryCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_queries;
}

} // namespace corvellan::test
