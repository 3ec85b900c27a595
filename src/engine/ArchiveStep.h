#pragma once

#include "catalogue/Task.h"
#include "engine/FileListEntry.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace corvellan {

class RunContext;

namespace zip {
struct SourceFile;
}

/// The archive step of a run: packs every file the listing marked for this copy into one ZIP archive in
/// the working folder, encrypted when the task has a key and split into volumes when it asks for it.
class ArchiveStep
{
public:
    ArchiveStep(RunContext& run, QString workingDirectory);

    /// CrearArchivoZip. False only when the run was cancelled: other failures are logged and reported
    /// as the run goes on (the delivery then finds what is missing).
    /// `folders` get entries of their own, so that empty folders come back with their times and modes.
    bool CrearArchivoZip(const FileList& files, const QString& fileName, const QString& key,
                         Task::Kind tipoBackup, bool split, qint64 volumeSize,
                         const QStringList& folders = {});

    /// The archive's path in the working folder.
    QString archivePath(const QString& fileName) const;
    /// The folder the archive is built in: the run's own folder, so the sweep of temporary archives
    /// before it never touches anything else.
    void setFolder(const QString& folder) { m_folder = folder; }

    // Counters of the step, read by the run and the notification.
    qint64 CantArchivosZip = 0;
    qint64 CantArchivosOmitidos = 0;
    bool HuboArchivosOmitidos = false;
    /// The archive was created, every listed file was handled and its central directory was written.
    /// False after a failure that was only logged: such an archive must not be delivered.
    bool ArchivoCompleto = false;
    /// The listed files that did not go into the archive (unreadable, vanished, unsafe names): their
    /// incremental state stays as it was, so the next copy takes them again.
    QStringList ArchivosNoComprimidos;

private:
    static std::vector<zip::SourceFile> folderEntries(const QStringList& folders, bool nameOnly);
    /// The listed size of the files going into the archive, each counted once.
    static qint64 listedBytes(const FileList& files, const QSet<QString>& added);

    RunContext& m_run;
    QString m_folder;
};

/// ContarVolumenes: how many numbered volumes of a split archive are present, counting from 1 up to
/// the first gap. Either case of the volume letter is accepted.
int ContarVolumenes(const QString& archivePath);

/// TamanoEnKB: the file's size / 1024, rounded; nothing when the file cannot be read.
std::optional<qint64> TamanoEnKB(const QString& path);

} // namespace corvellan
