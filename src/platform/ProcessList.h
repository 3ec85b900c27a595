#pragma once

#include <QString>

namespace corvellan {

/// The list of running processes.
class ProcessList
{
public:
    virtual ~ProcessList() = default;
    /// ProcesoEnEjecucion: is a process running whose executable file name, or full path, is this
    /// name? Names compare without case and without a ".exe" ending.
    virtual bool ProcesoEnEjecucion(const QString& executableName) const = 0;
};

} // namespace corvellan
