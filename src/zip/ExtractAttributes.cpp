/*
 * Puts owner, mode and modification time on what was extracted, and gives finished temporaries
 * their final names. The functions that change the file system work on an open descriptor or on a
 * name within an open folder. They stop at the first failing call, describe it through systemError
 * and return the false that setError hands back, so steps already taken stay in place.
 */
#include "zip/ExtractAttributes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan::zip::extract {

namespace {

void fillTimes(timespec (&times)[2], std::int64_t mtimeUtc)
{
    times[0].tv_sec = static_cast<time_t>(mtimeUtc);
    times[0].tv_nsec = 0;
    // The system calls take the access time first and the modification time second; both get the
    // entry's one time.
    times[1] = times[0];
}

bool restoresOwner(const ExtractItem& item)
{
    return runningAsRoot() && (item.uid || item.gid);
}

// -1 leaves that half of the owner as it is.
uid_t ownerUid(const ExtractItem& item)
{
    return item.uid ? static_cast<uid_t>(*item.uid) : static_cast<uid_t>(-1);
}

gid_t ownerGid(const ExtractItem& item)
{
    return item.gid ? static_cast<gid_t>(*item.gid) : static_cast<gid_t>(-1);
}

} // namespace

bool runningAsRoot()
{
    return geteuid() == 0;
}

std::uint32_t permittedMode(std::uint32_t mode)
{
    // The mask drops the type bits: 0104755 becomes 04755 for root and 0755 for anyone else.
    const std::uint32_t permissions = mode & 07777u;
    return runningAsRoot() ? permissions : permissions & ~06000u;
}

std::string systemError(const std::string& what)
{
    // Reads errno as it stands, so no other system call may come between the failure and this one.
    return what + ": " + std::strerror(errno);
}

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool applyToOpen(int fd, const ExtractItem& item, std::uint32_t defaultMode, std::string* error)
{
    // The owner goes first: a change of owner clears set-user-ID and set-group-ID.
    if (restoresOwner(item)) {
        if (fchown(fd, ownerUid(item), ownerGid(item)) != 0)
            return setError(error, systemError("cannot set the owner of " + item.relativePath));
    }
    if (fchmod(fd, static_cast<mode_t>(permittedMode(item.mode.value_or(defaultMode)))) != 0)
        return setError(error, systemError("cannot set the mode of " + item.relativePath));
    // A later write would replace this time, so the content has to be complete by now.
    timespec times[2];
    fillTimes(times, item.mtimeUtc);
    if (futimens(fd, times) != 0)
        return setError(error, systemError("cannot set the time of " + item.relativePath));
    return true;
}

bool applyToLink(int folderFd, const std::string& name, const ExtractItem& item, std::string* error)
{
    if (restoresOwner(item)) {
        // Without AT_SYMLINK_NOFOLLOW the link's target would be changed instead of the link.
        if (fchownat(folderFd, name.c_str(), ownerUid(item), ownerGid(item), AT_SYMLINK_NOFOLLOW) != 0)
            return setError(error, systemError("cannot set the owner of " + item.relativePath));
    }
    timespec times[2];
    fillTimes(times, item.mtimeUtc);
    if (utimensat(folderFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return setError(error, systemError("cannot set the time of " + item.relativePath));
    return true;
}

// Without replace, RENAME_NOREPLACE has the kernel refuse an existing name in the same step as the
// rename, so a file that appeared after the caller's own check is not lost.
bool moveIntoPlace(int folderFd, const std::string& temporaryName, const std::string& finalName, bool replace,
                   std::string* error)
{
    // rename replaces whatever has the final name, a symbolic link included, and never writes through it.
    const int result =
        replace ? renameat(folderFd, temporaryName.c_str(), folderFd, finalName.c_str())
                : renameat2(folderFd, temporaryName.c_str(), folderFd, finalName.c_str(), RENAME_NOREPLACE);
    if (result != 0)
        return setError(error, systemError("cannot give " + finalName + " its name"));
    return true;
}

} // namespace corvellan::zip::extract
