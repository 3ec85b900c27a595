#pragma once

#include "platform/AtomTable.h"

namespace corvellan {

/// Linux desktops keep no global atom table of this kind, so nothing can leak into one: every number is
/// free.
class EmptyAtomTable : public AtomTable
{
public:
    std::optional<QString> name(int) const override { return std::nullopt; }
    bool remove(int, QString* error = nullptr) override
    {
        if (error)
            *error = QStringLiteral("no such atom");
        return false;
    }
};

} // namespace corvellan
