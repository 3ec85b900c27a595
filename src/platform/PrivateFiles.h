#pragma once

#include <QString>

#include <sys/types.h>

namespace corvellan {

/// Who may read what the programs write in a working folder. The folder shares its files with its group
/// when it has a group of its own: its group is not the primary group of its owner (a user's private
/// group, or root's) and the folder lets that group in. Then files are 0660 and folders 2770 with that
/// group, so the desktop program of a member and the root service reach the same catalogue; otherwise
/// (a build tree, a home folder) files are 0600 and folders 0700. Nobody else reads anything either way.
class PrivateFiles
{
public:
    /// Reads the working folder's owner, group and mode; a folder that cannot be read shares nothing.
    static PrivateFiles forWorkingFolder(const QString& workingFolder);

    bool sharesWithGroup() const { return m_shared; }
    gid_t group() const { return m_group; }
    mode_t fileMode() const { return m_shared ? 0660 : 0600; }
    mode_t folderMode() const { return m_shared ? 02770 : 0700; }

    /// Sets the process's umask to match (007 or 077), so that every file made afterwards — also by the
    /// dump tools it starts — is private from birth. Once, at program start: the umask is shared by every
    /// thread of the process.
    void restrictNewFiles() const;

    /// Brings one existing file or folder (and, for a folder, what it holds) to these modes and the
    /// folder's group; links are left alone. Gives the number of entries changed.
    int tighten(const QString& path) const;
    /// The same for a folder alone, leaving what it holds.
    int tightenFolderOnly(const QString& folder) const;

    /// The process's umask, read without changing it (changing it even for a moment would open every
    /// file another thread makes meanwhile).
    static mode_t currentUmask();

private:
    int tightenEntry(const QString& path, bool* isFolder) const;

    bool m_shared = false;
    gid_t m_group = 0;
};

/// The mode to make a delivered copy (or one of its folders) with in `folder`: owner-only, unless the
/// folder's default ACL decides who reads what is made there.
mode_t deliveredFileMode(const QString& folder);
mode_t deliveredFolderMode(const QString& folder);

} // namespace corvellan
