#pragma once

#include "platform/ProcessList.h"

#include <QMutex>
#include <QStringList>

#include <functional>

namespace corvellan::test {

/// A settable set of running programs. A change can be scheduled after a number of queries, to let a
/// program end (or appear) while the code under test polls for it.
class FakeProcessList : public ProcessList
{
public:
    using Change = std::function<void()>;

    FakeProcessList() = default;
    explicit FakeProcessList(QStringList running);

    /// Same rules as the real list: no regard to case or to ".exe", and a full path matches too.
    bool ProcesoEnEjecucion(const QString& executableName) const override;

    void setRunning(const QStringList& running);
    void addRunning(const QString& name);
    /// Takes every entry that denotes this program out of the set.
    void removeRunning(const QString& name);
    QStringList running() const;

    /// Runs the change once query number `queries` (counted from now) has been answered, so that query
    /// still sees the old set and the next one the new set. The change may call back into this object,
    /// e.g. [&] { processes.setRunning({}); }.
    void changeAfterQueries(int queries, Change change);
    /// Queries answered so far.
    int queryCount() const;

private:
    mutable QMutex m_mutex;
    QStringList m_running;
    mutable int m_queries = 0;
    int m_changeAt = -1;
    mutable Change m_change;
};

} // namespace corvellan::test
