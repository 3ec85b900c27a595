#pragma once

#include <QString>

namespace corvellan {

/// The per-user "start with the session" entry (the Run key value "Corvellan" on Windows).
class AutostartEntry
{
public:
    virtual ~AutostartEntry() = default;
    /// The command the entry starts; empty when there is no entry.
    virtual QString command() const = 0;
    virtual bool setCommand(const QString& command) = 0;
    /// True when no entry is left afterwards.
    virtual bool remove() = 0;
};

} // namespace corvellan
