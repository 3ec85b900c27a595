#pragma once

#include <QString>

#include <optional>

namespace corvellan {

/// The desktop's table of global atoms: named strings under the numbers FirstAtom to LastAtom that
/// programs register and should delete again.
class AtomTable
{
public:
    static constexpr int FirstAtom = 0xC000;
    static constexpr int LastAtom = 0xFFFF;
    /// The longest name read back.
    static constexpr int MaxNameLength = 1024;

    virtual ~AtomTable() = default;
    /// The name of the atom with this number, nothing when the number holds no atom.
    virtual std::optional<QString> name(int atom) const = 0;
    /// Deletes the atom; false with the system's reason in `error` when the table kept it.
    virtual bool remove(int atom, QString* error = nullptr) = 0;
};

} // namespace corvellan
