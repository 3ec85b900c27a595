#pragma once

#include "platform/ServiceControl.h"

#include <QMutex>
#include <QStringList>

namespace corvellan::test {

/// One service that answers for every name, with a log of the calls that act on it. Accepted calls take
/// effect at once: a stop leaves it Stopped, a start Running. When it is not installed every action
/// fails. It starts installed, running and automatic.
class FakeServiceControl : public ServiceControl
{
public:
    bool isInstalled(const QString& service) const override;
    State state(const QString& service) const override;
    bool stop(const QString& service) override;
    bool start(const QString& service) override;
    std::optional<int> startType(const QString& service) const override;
    bool setStartType(const QString& service, int startType) override;

    void setInstalled(bool installed);
    void setState(State state);
    void setAcceptStop(bool accept);
    void setAcceptStart(bool accept);
    void setStartTypeValue(int startType);
    /// While set, setStartType fails.
    void setRefuseStartTypeChange(bool refuse);

    /// The actions in order, whether accepted or not: "stop NAME", "start NAME", "setStartType NAME 4".
    /// Queries (isInstalled, state, startType) are not recorded.
    QStringList calls() const;

private:
    mutable QMutex m_mutex;
    bool m_installed = true;
    State m_state = State::Running;
    bool m_acceptStop = true;
    bool m_acceptStart = true;
    int m_startType = StartAutomatic;
    bool m_refuseStartTypeChange = false;
    QStringList m_calls;
};

} // namespace corvellan::test
