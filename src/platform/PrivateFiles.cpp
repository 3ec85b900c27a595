#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace corvellan {

namespace {

bool ownersPrimaryGroup(uid_t owner, gid_t group)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    return found->pw_gid == group;
}

bool hasDefaultAcl(const QString& folder)
{
    return ::getxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default", nullptr, 0) > 0;
}

} // namespace

PrivateFiles PrivateFiles::forWorkingFolder(const QString& workingFolder)
{
    PrivateFiles access;
    struct stat folder
    {
    };
    if (::stat(QFile::encodeName(workingFolder).constData(), &folder) != 0)
        return access;
    access.m_group = folder.st_gid;
    access.m_shared = (folder.st_mode & S_IXGRP) != 0 && !ownersPrimaryGroup(folder.st_uid, folder.st_gid);
    return access;
}

void PrivateFiles::restrictNewFiles() const
{
    ::umask(m_shared ? 007 : 077);
}

mode_t PrivateFiles::currentUmask()
{
    // Linux shows it in /proc/self/status; without that, assume the strictest.
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return 077;
    char line[256];
    unsigned mask = 077;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "Umask: %o", &mask) == 1)
            break;
    }
    std::fclose(status);
    return mode_t(mask & 0777);
}

int PrivateFiles::tightenEntry(const QString& path, bool* isFolder) const
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry
    {
    };
    *isFolder = false;
    if (::lstat(name.constData(), &entry) != 0 || S_ISLNK(entry.st_mode))
        return 0;
    *isFolder = S_ISDIR(entry.st_mode);
    int changed = 0;
    // The group first: a mode that opens the entry to the group must not open it to another one.
    if (m_shared && entry.st_gid != m_group && ::chown(name.constData(), uid_t(-1), m_group) == 0)
        changed = 1;
    if (!m_shared && (entry.st_mode & 077) == 0)
        return changed;
    const mode_t wanted = *isFolder ? folderMode() : fileMode();
    if ((entry.st_mode & 07777) != wanted && ::chmod(name.constData(), wanted) == 0)
        changed = 1;
    return changed;
}

int PrivateFiles::tighten(const QString& path) const
{
    bool isFolder = false;
    int changed = tightenEntry(path, &isFolder);
    if (!isFolder)
        return changed;
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        changed += tighten(entry.filePath());
    return changed;
}

int PrivateFiles::tightenFolderOnly(const QString& folder) const
{
    bool isFolder = false;
    return tightenEntry(folder, &isFolder);
}

mode_t deliveredFileMode(const QString& folder)
{
    return hasDefaultAcl(folder) ? 0666 : 0600;
}

mode_t deliveredFolderMode(const QString& folder)
{
    return hasDefaultAcl(folder) ? 0777 : 0700;
}

} // namespace corvellan
