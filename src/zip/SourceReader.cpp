#include "zip/SourceReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan::zip {

namespace {

bool failWith(SourceReader::Failure* failure, int code, int systemError, const std::string& what)
{
    failure->code = code;
    failure->systemError = systemError;
    failure->message = systemError ? what + ": " + std::strerror(systemError) : what;
    return false;
}

const char* describeType(mode_t mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

bool wrongType(SourceReader::Failure* failure, int code, mode_t found, const char* wanted)
{
    return failWith(failure, code, 0, std::string("is ") + describeType(found) + ", not " + wanted);
}

SourceReader::Attributes attributesOf(const struct stat& status)
{
    SourceReader::Attributes attributes;
    attributes.size = S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
    attributes.modifiedTime = static_cast<std::int64_t>(status.st_mtime);
    attributes.mode = static_cast<std::uint32_t>(status.st_mode);
    attributes.uid = static_cast<std::uint32_t>(status.st_uid);
    attributes.gid = static_cast<std::uint32_t>(status.st_gid);
    return attributes;
}

} // namespace

SourceReader::~SourceReader()
{
    close();
}

void SourceReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SourceReader::open(const SourceFile& source, const FaultHook* faultHook, Failure* failure)
{
    close();
    m_path = source.path;
    m_faultHook = faultHook && *faultHook ? faultHook : nullptr;
    m_linkTarget.clear();
    m_attributes = {};
    switch (source.kind) {
    case EntryKind::Folder:
        return openFolder(failure);
    case EntryKind::SymbolicLink:
        return openLink(failure);
    case EntryKind::File:
        break;
    }
    return openFile(failure);
}

bool SourceReader::openFile(Failure* failure)
{
    // O_NOFOLLOW: a file replaced by a link since it was listed is refused, not read through the link.
    // O_NONBLOCK: opening a FIFO without a writer returns at once; fstat then turns it away. fstat on this
    // descriptor tells what lstat would, without a window between looking and opening.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0) {
        const int systemError = errno;
        struct stat status
        {
        };
        if (systemError == ELOOP && ::lstat(m_path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return wrongType(failure, NotARegularFile, status.st_mode, "a regular file");
        return failWith(failure, OpenFailed, systemError, "cannot open");
    }
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0) {
        const int systemError = errno;
        close();
        return failWith(failure, OpenFailed, systemError, "cannot read its attributes");
    }
    if (!S_ISREG(status.st_mode)) {
        close();
        return wrongType(failure, NotARegularFile, status.st_mode, "a regular file");
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_attributes = attributesOf(status);
    return true;
}

bool SourceReader::lstatAs(mode_t type, const char* wanted, struct stat* status, Failure* failure) const
{
    if (::lstat(m_path.c_str(), status) != 0)
        return failWith(failure, OpenFailed, errno, "cannot read its attributes");
    if ((status->st_mode & S_IFMT) != type)
        return wrongType(failure, KindChanged, status->st_mode, wanted);
    return true;
}

bool SourceReader::openFolder(Failure* failure)
{
    struct stat status
    {
    };
    if (!lstatAs(S_IFDIR, "a folder", &status, failure))
        return false;
    m_attributes = attributesOf(status);
    return true;
}

bool SourceReader::openLink(Failure* failure)
{
    struct stat status
    {
    };
    if (!lstatAs(S_IFLNK, "a symbolic link", &status, failure))
        return false;
    // st_size is the target's length on most file systems, but 0 on some (procfs): grow until it fits.
    std::vector<char> target(std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 256));
    for (;;) {
        const ssize_t length = ::readlink(m_path.c_str(), target.data(), target.size());
        if (length < 0) {
            // EINVAL: no longer a link, replaced between the lstat and here.
            if (errno == EINVAL)
                return failWith(failure, KindChanged, 0, "is no longer a symbolic link");
            return failWith(failure, ReadFailed, errno, "cannot read the link");
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            m_linkTarget.assign(target.data(), static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    m_attributes = attributesOf(status);
    m_attributes.size = m_linkTarget.size();
    return true;
}

bool SourceReader::read(std::uint64_t offset, unsigned char* buffer, std::size_t size, std::size_t* got,
                        Failure* failure)
{
    *got = 0;
    if (m_fd < 0) {
        // A link's target, read once at open; a folder has nothing.
        const std::uint64_t start = std::min<std::uint64_t>(offset, m_linkTarget.size());
        *got = std::min<std::size_t>(size, m_linkTarget.size() - static_cast<std::size_t>(start));
        std::memcpy(buffer, m_linkTarget.data() + start, *got);
        return true;
    }
    while (*got < size) {
        const std::uint64_t at = offset + *got;
        if (m_faultHook) {
            if (const int injected = (*m_faultHook)(m_path, at))
                return failWith(failure, ReadFailed, injected, "read failed at byte " + std::to_string(at));
        }
        const ssize_t done = ::pread(m_fd, buffer + *got, size - *got, static_cast<off_t>(at));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return failWith(failure, ReadFailed, errno, "read failed at byte " + std::to_string(at));
        }
        if (done == 0)
            break;
        *got += static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace corvellan::zip
