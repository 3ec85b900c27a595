#include "support/FakeAtomTable.h"

namespace corvellan::test {

std::optional<QString> FakeAtomTable::name(int atom) const
{
    ++m_lookups;
    const auto found = m_atoms.constFind(atom);
    if (found == m_atoms.constEnd())
        return std::nullopt;
    return *found;
}

bool FakeAtomTable::remove(int atom, QString* error)
{
    const auto refused = m_refusals.constFind(atom);
    if (refused != m_refusals.constEnd()) {
        if (error)
            *error = *refused;
        return false;
    }
    return m_atoms.remove(atom) > 0;
}

} // namespace corvellan::test
