#pragma once

#include <QString>

namespace corvellan::test {

/// A tmpfs of its own size mounted on a folder for the life of the object, so that a destination, a log
/// folder or a settings file really meets a full disk; unmounted at the end. Mounting needs root.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, const QString& size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    /// Takes every byte left with one file, so that the next write of any size fails with ENOSPC.
    void fill() const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace corvellan::test
