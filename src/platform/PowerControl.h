#pragma once

#include <QString>

namespace corvellan {

/// The computer's power: asks the system to power off at once, closing the programs without asking.
class PowerControl
{
public:
    virtual ~PowerControl() = default;
    /// True when the system took the request; otherwise false with the system's reason in `error`.
    virtual bool powerOff(QString* error = nullptr) = 0;
};

} // namespace corvellan
