#pragma once

#include <QString>

namespace corvellan {

class RunLock;

/// The private folder in which one run builds its archive and its dumps, under the working folder: no
/// other run (of this process or another) can touch its files, and the sweep of temporary archives
/// never reaches anything but its own volumes. Removed with everything in it when the run ends.
class RunFolder
{
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    /// Makes a new folder under `workingDirectory`, readable by no one the working folder keeps out;
    /// false with the reason when it cannot be made.
    /// `error` is for the run log, in its language.
    bool create(const QString& workingDirectory, QString* error = nullptr);
    /// Lets a database server that writes its backup file itself into the folder with the same access
    /// the working folder gives it, and no more.
    bool openToServersLike(const QString& workingDirectory);
    /// Removes the folder and what it holds.
    void remove();

    const QString& path() const { return m_path; }
    bool isValid() const { return !m_path.isEmpty(); }

    /// Removes the folders that runs of a process that died left behind. Only while holding the run
    /// lock, so a run in progress elsewhere keeps its folder; gives the number removed.
    static int removeStale(const QString& workingDirectory, RunLock& lock);

    static const QString Prefix;

private:
    QString m_path;
};

} // namespace corvellan
