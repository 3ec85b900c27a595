#pragma once

#include <QString>

namespace corvellan {

/// Facts about this computer.
class HostInfo
{
public:
    virtual ~HostInfo() = default;
    /// The name the system reports, at most 15 characters.
    virtual QString computerName() const = 0;
};

} // namespace corvellan
