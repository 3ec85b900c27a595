#include "process/WorkFileAccess.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace corvellan {

namespace {

/// Only names the programs write: in a build tree the working folder also holds the binaries.
const QStringList& workFilePatterns()
{
    static const QStringList patterns = {QStringLiteral("Corvellan.db3"),
                                         QStringLiteral("Corvellan.db3-*"),
                                         QStringLiteral("Corvellan.bak"),
                                         QStringLiteral("BKP.dbg"),
                                         QStringLiteral("CorvellanScheduler.ini*"),
                                         QStringLiteral("Corvellan.lock"),
                                         QStringLiteral("cvbackup.ini"),
                                         QStringLiteral("*.txt"),
                                         QStringLiteral("corvellan-run-*"),
                                         QStringLiteral("Log")};
    return patterns;
}

int tightenMatching(const PrivateFiles& access, const QString& folder, const QStringList& patterns)
{
    int changed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        patterns, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        changed += access.tighten(entry.filePath());
    return changed;
}

} // namespace

int tightenWorkingFolderFiles(const QString& workingDirectory)
{
    const PrivateFiles access = PrivateFiles::forWorkingFolder(workingDirectory);
    int changed = tightenMatching(access, workingDirectory, workFilePatterns());
    // A shared folder hands its group down (set-group-ID) to what root makes in it, or the group's
    // members could not read what the service wrote. A private one is the user's own folder: left as is.
    if (access.sharesWithGroup())
        changed += access.tightenFolderOnly(workingDirectory);
    return changed;
}

int tightenRunLogs(const QString& workingDirectory, const QString& logFolder)
{
    // A log folder of the user's choice may hold other files: only the run logs are ours.
    const QString defaultFolder = QDir(workingDirectory).filePath(QStringLiteral("Log"));
    if (logFolder.isEmpty() || QDir(logFolder).absolutePath() == QDir(defaultFolder).absolutePath())
        return 0;
    return tightenMatching(PrivateFiles::forWorkingFolder(workingDirectory), logFolder,
                           {QStringLiteral("*.log")});
}

} // namespace corvellan
