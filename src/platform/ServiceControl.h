#pragma once

#include <QString>

#include <optional>

namespace corvellan {

/// Control of the system service that carries the service program.
class ServiceControl
{
public:
    enum class State
    {
        Stopped,
        Running
    };
    /// Start types as Windows numbers them; only "disabled" (4) is ever written.
    static constexpr int StartAutomatic = 2;
    static constexpr int StartDisabled = 4;

    virtual ~ServiceControl() = default;
    /// Whether the service is known and may be controlled by us ("can be opened").
    virtual bool isInstalled(const QString& service) const = 0;
    virtual State state(const QString& service) const = 0;
    /// Asks the service to stop; true when the request was accepted.
    virtual bool stop(const QString& service) = 0;
    virtual bool start(const QString& service) = 0;
    /// The start type, or nothing when the service is not installed.
    virtual std::optional<int> startType(const QString& service) const = 0;
    virtual bool setStartType(const QString& service, int startType) = 0;
};

} // namespace corvellan
