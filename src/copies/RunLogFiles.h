#pragma once

#include <QString>

namespace corvellan {

/// The files a task and its copies leave beside the catalogue: the run log of each copy
/// (`<log folder>/<Id_backup>-<Nro_backup>.log`), the task's log (`<log folder>/<Id_backup>.log`) and its
/// list file (`<working folder>/<Id_backup>.txt`). Absent files are no error.
class RunLogFiles
{
public:
    /// `logFolder` is the setting LOG_DirectorioDeLosLogs as stored.
    RunLogFiles(QString workingFolder, QString logFolder);

    /// Deletes the run log of copy (idBackup, nroBackup). The default log folder "./Log" (or ".\Log" in
    /// a catalogue from Windows) means the folder Log in the working folder, which is tried first.
    /// True when a file was deleted.
    bool eliminarLogDeCopia(const QString& idBackup, const QString& nroBackup) const;

    /// The folder of the run logs: the setting, with a relative folder (the default "./Log", or ".\Log"
    /// from a Windows catalogue) taken inside the working folder rather than the process's current one.
    static QString logFolderPath(const QString& workingFolder, const QString& logFolderSetting);
    /// Deletes the task's list file and its log.
    void eliminarArchivosDeTarea(const QString& idBackup) const;

private:
    bool eliminarSiExiste(const QString& folder, const QString& name) const;

    QString m_workingFolder;
    QString m_logFolder;
};

} // namespace corvellan
