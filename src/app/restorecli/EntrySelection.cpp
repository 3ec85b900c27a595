/*
 * Selects the entries of a restore set by glob patterns. Each pattern is first stripped of its
 * outer slashes, then tried on every entry's path and parent folders; a flag per pattern records
 * whether it ever matched.
 */
#include "app/restorecli/EntrySelection.h"

#include "restore/RestoreSet.h"

#include <fnmatch.h>

namespace corvellan {

namespace {

std::string patternBytes(QString pattern)
{
    while (pattern.startsWith(QLatin1Char('/')))
        pattern.remove(0, 1);
    while (pattern.size() > 1 && pattern.endsWith(QLatin1Char('/')))
        pattern.chop(1);
    return pattern.toStdString();
}

/// The path itself or one of the folders above it matches.
bool matches(const std::string& pattern, const std::string& path)
{
    // For "a/b/c" this tries "a", then "a/b"; the whole path is left to the last line. A match on
    // a folder thus takes in everything below it.
    for (std::size_t end = path.find('/'); end != std::string::npos; end = path.find('/', end + 1)) {
        if (::fnmatch(pattern.c_str(), path.substr(0, end).c_str(), 0) == 0)
            return true;
    }
    return ::fnmatch(pattern.c_str(), path.c_str(), 0) == 0;
}

} // namespace

EntrySelection EntrySelection::select(const RestoreSet& set, const QStringList& patterns)
{
    EntrySelection selection;
    const std::vector<RestoreEntry>& entries = set.entries();
    std::vector<std::string> globs;
    for (const QString& pattern : patterns)
        globs.push_back(patternBytes(pattern));
    std::vector<bool> used(globs.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string path = entries[i].path.toStdString();
        bool selected = globs.empty();
        // No early exit after a match: a second pattern naming the same entry must be marked as
        // used too, or it would be reported as unmatched.
        for (std::size_t g = 0; g < globs.size(); ++g) {
            if (matches(globs[g], path)) {
                selected = true;
                used[g] = true;
            }
        }
        if (selected)
            selection.indexes.push_back(i);
    }
    for (std::size_t g = 0; g < globs.size(); ++g) {
        if (!used[g])
            selection.unmatched << patterns[static_cast<qsizetype>(g)];
    }
    return selection;
}

} // namespace corvellan
