#pragma once

#include "restore/RestoreProgress.h"

#include <QList>

#include <string>

namespace corvellan {

class RestoreSet;

/// The outcome of reading a whole set back.
struct ArchiveTestResult
{
    int good = 0;
    QList<EntryProblem> bad;
    bool cancelled = false;
    std::uint64_t bytes = 0;

    /// "n entradas correctas, m con errores".
    QString summary() const;
};

/// Reads every entry of every archive of the set (every volume), checking CRC and authentication codes,
/// writing nothing. Entries are shared among `threads` threads, largest first.
ArchiveTestResult testArchives(const RestoreSet& set, const std::string& password, int threads,
                               const RestoreProgressSink& progress = {},
                               const RestoreCancel* cancel = nullptr);

} // namespace corvellan
