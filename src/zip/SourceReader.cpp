#include "zip/SourceReader.h"

#include "zip/ZipWriter.h"

#include <cerrno>
#include <cstring>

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

bool SourceReader::open(const std::filesystem::path& path, const FaultHook* faultHook, Failure* failure)
{
    close();
    m_path = path;
    m_faultHook = faultHook && *faultHook ? faultHook : nullptr;
    // O_NONBLOCK so that opening a FIFO without a writer returns at once; fstat then turns it away.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return failWith(failure, OpenFailed, errno, "cannot open");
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
        return failWith(failure, NotARegularFile, 0, "not a regular file");
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_size = static_cast<std::uint64_t>(status.st_size);
    m_modifiedTime = static_cast<std::int64_t>(status.st_mtime);
    m_mode = static_cast<std::uint32_t>(status.st_mode);
    return true;
}

bool SourceReader::read(std::uint64_t offset, unsigned char* buffer, std::size_t size, std::size_t* got,
                        Failure* failure)
{
    *got = 0;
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
