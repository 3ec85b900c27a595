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
/// nothing below it: callers select what they want restored.
RestoreResult restoreEntries(const RestoreSet& set, const std::vector<std::size_t>& selected,
                             const std::string& password, const RestoreOptions& options,
                             const RestoreProgressSink& progress = {}, const RestoreCancel* cancel = nullptr);

} // namespace corvellan
