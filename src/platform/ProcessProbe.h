#pragma once

#include <QtGlobal>

namespace corvellan {

/// What can be learnt of a process by its identifier.
class ProcessProbe
{
public:
    enum class Access
    {
        /// The process exists and may be queried and its memory read.
        Open,
        /// No process has this identifier.
        Gone,
        /// The process exists but may not be opened, or the test itself failed.
        Unknown,
    };

    virtual ~ProcessProbe() = default;
    virtual Access probe(qint64 processId) const = 0;
};

} // namespace corvellan
