#pragma once

#include <QString>

namespace corvellan {

/// Brings what the programs wrote before files were made private (or what another tool left open) back
/// to the access the working folder allows: the catalogue and its copy, the trace log, the alarm file,
/// the run lock, error reports and file lists in the working folder, run folders left behind and the
/// default log folder. Gives the number of files and folders changed.
int tightenWorkingFolderFiles(const QString& workingDirectory);
/// The same for the run logs in a log folder of the user's choice (outside the working folder).
int tightenRunLogs(const QString& workingDirectory, const QString& logFolder);

} // namespace corvellan
