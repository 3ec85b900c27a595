#pragma once

#include <QStringList>

#include <cstddef>
#include <vector>

namespace corvellan {

class RestoreSet;

/// The entries of a set that the command line's patterns name.
struct EntrySelection
{
    /// Indexes into RestoreSet::entries(), in their order.
    std::vector<std::size_t> indexes;
    /// The patterns that named no entry.
    QStringList unmatched;

    /// Every entry when there is no pattern. A pattern is a glob (fnmatch, "*" crossing "/") on the safe
    /// path; one that names a folder takes everything below it. A leading "/" is dropped, so the path a
    /// file had when it was copied names it too.
    static EntrySelection select(const RestoreSet& set, const QStringList& patterns);
};

} // namespace corvellan
