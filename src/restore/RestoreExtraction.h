#pragma once

#include "restore/RestoreProgress.h"
#include "zip/ExtractItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace corvellan {

class RestoreSet;

struct RestoreOptions
{
    /// The folder the entries' paths are taken under: "/" restores them to where they were copied from.
    QString targetFolder;
    zip::Overwrite overwrite = zip::Overwrite::IfNewer;
    /// Files are read and written by this many threads at once.
    int threads = 2;

    /// The root folder: the entries go back where they were copied from. Symbolic links to folders that
    /// are already there (the machine's own layout) are then followed.
    bool originalLocation() const { return targetFolder == QLatin1String("/"); }
};

struct RestoreResult
{
    int written = 0;
    /// Entries not written because the overwrite choice kept the existing file.
    int kept = 0;
    QList<EntryProblem> failed;
    bool cancelled = false;
    std::uint64_t bytes = 0;

    bool ok() const { return failed.isEmpty() && !cancelled; }
};

/// Writes the entries `selected` (indexes into set.entries()) under the target folder, each file under a
/// temporary name that becomes its own only once the entry checked good. A folder entry selected brings
/// nothing below it: callers select what they want restored. Symbolic links are made after every file,
/// so no entry is written through a link of the same archive.
RestoreResult restoreEntries(const RestoreSet& set, const std::vector<std::size_t>& selected,
                             const std::string& password, const RestoreOptions& options,
                             const RestoreProgressSink& progress = {}, const RestoreCancel* cancel = nullptr);

} // namespace corvellan
