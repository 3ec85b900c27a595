#pragma once

#include <QString>

namespace corvellan {

/// The one-run-at-a-time lock of a catalogue, shared by every process that runs its tasks: the desktop
/// program, the service and command-line runs. An advisory lock on a file beside the catalogue, so the
/// system drops it when its holder dies, however it dies.
class RunLock
{
public:
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    /// The lock file; set once the working directory is known.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }

    /// Takes the lock without waiting; true when this process holds it afterwards (also when it already
    /// did). False when another process holds it or the file cannot be opened.
    bool tryAcquire();
    void release();
    bool isHeld() const { return m_fd >= 0; }

    /// While held: what the holder is doing, in the lock file, for other programs to read (a few lines
    /// of text). False when the file cannot be written, which only costs them the description.
    bool describe(const QByteArray& text);
    /// What the holder of the lock at `path` wrote; empty when nothing.
    static QByteArray description(const QString& path);

    /// The name of the lock file beside the catalogue.
    static const QString FileName;

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace corvellan
