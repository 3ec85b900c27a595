#pragma once

#include "engine/FileListEntry.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvellan {

class IncrementalState;
class RunContext;
class SqliteDatabase;
class TraceLog;

/// SepararLista: the pieces of text between separators (compared without ASCII letter case). Pieces
/// that are blank after trimming are left out; the others go in untrimmed.
QStringList SepararLista(const QString& text, QChar separator);

/// Phase 3 of a run: turns the task's items (table filesandfolders) into the run's file list and, for
/// incremental tasks, keeps the table incrementales up to date on the way.
class FileLister
{
public:
    static const QString FileNameSubcarpetas;

    /// The "Listado de Subcarpetas.txt" diagnosis file goes into workingDirectory.
    FileLister(SqliteDatabase& catalogue, RunContext& run, const TraceLog& trace, QString workingDirectory);
    ~FileLister();
    FileLister(const FileLister&) = delete;
    FileLister& operator=(const FileLister&) = delete;

    /// ListarArchivos: fills the file list from the task's item rows. ultimaTarea is passed on, never read.
    void ListarArchivos(const QString& idBackup, bool incremental, const QString& ultimaTarea);
    /// ListarCarpeta: adds the files directly in folder that the option ("AllFiles", "Include",
    /// "Exclude") and the mask select.
    void ListarCarpeta(const QString& idBackup, const QString& folder, bool incremental,
                       const QString& ultimaTarea, const QString& mask, const QString& option);
    /// ListarSubcarpetas: appends every subfolder of folder, at every depth, level by level below each
    /// child in turn.
    void ListarSubcarpetas(const QString& folder, QStringList& subfolders);

    /// The run's file list (ListadoArchivosABackapear).
    FileList& ListadoArchivosABackapear() { return m_files; }
    const FileList& ListadoArchivosABackapear() const { return m_files; }

    /// The folders whose files the listing read, for the folder entries of the archive.
    const QStringList& ListadoCarpetas() const { return m_folders; }
    /// Files and folders the listing found but could not take (special files, unreadable folders):
    /// each has its line in the run log and counts as a skipped file.
    qint64 leftOutCount() const { return m_leftOut; }
    /// The folders where copies are kept: never listed, so that no copy holds the copies before it.
    void setCopyFolders(const QStringList& folders);

    /// The run resets the subfolder counter at its start; it counts across the whole listing.
    void resetSubfolderCounter() { m_subfolderCounter = 0; }
    qint64 subfolderCounter() const { return m_subfolderCounter; }

private:
    struct ItemRow;
    struct ListedFile;

    bool cancelled() const;
    void showListedCount();
    void addMissing(const QString& path);
    void addFile(const QString& path, qint64 modifiedMsecs, qint64 size, bool incremental, bool link = false);
    void leaveOut(const QString& path, const QString& reason);
    /// True, with a run-log line, for a folder where copies are kept.
    bool isCopyFolder(const QString& folder);
    void listItem(const QString& idBackup, bool incremental, const QString& ultimaTarea, const ItemRow& item);
    void saveSubfolders(const QStringList& subfolders) const;
    bool openIncremental(const QString& idBackup);
    void closeIncremental();

    SqliteDatabase& m_catalogue;
    RunContext& m_run;
    const TraceLog& m_trace;
    QString m_workingDirectory;
    FileList m_files;
    QStringList m_folders;
    qint64 m_leftOut = 0;
    QStringList m_copyFolders;
    qint64 m_subfolderCounter = 0;
    /// The status pane's hint while subfolders are collected: the folder whose subfolders they are.
    QString m_subfolderHint;
    /// Inside ListarArchivos, which opens the incremental state once for all its folders.
    bool m_listing = false;
    std::unique_ptr<IncrementalState> m_incremental;
    /// Set after the incremental state failed once: the rest of the listing takes its files without
    /// recording them, so one broken catalogue gives one message, not one per file.
    bool m_incrementalFailed = false;
};

} // namespace corvellan
