#pragma once

#include "platform/AtomTable.h"

#include <QMap>

namespace corvellan::test {

/// An atom table the test fills; deletions take atoms out unless the atom is set to refuse them.
class FakeAtomTable : public AtomTable
{
public:
    std::optional<QString> name(int atom) const override;
    bool remove(int atom, QString* error = nullptr) override;

    void add(int atom, const QString& name) { m_atoms.insert(atom, name); }
    /// Deleting this atom fails with `reason` and leaves it in the table.
    void refuseRemoval(int atom, const QString& reason) { m_refusals.insert(atom, reason); }
    bool contains(int atom) const { return m_atoms.contains(atom); }
    /// How many names were asked for, to see that the whole range was probed.
    int lookups() const { return m_lookups; }

private:
    QMap<int, QString> m_atoms;
    QMap<int, QString> m_refusals;
    mutable int m_lookups = 0;
};

} // namespace corvellan::test
