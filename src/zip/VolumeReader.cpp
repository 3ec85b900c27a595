#include "zip/VolumeReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan::zip {

VolumeReader::VolumeReader(const std::vector<std::filesystem::path>& volumes) : m_volumes(volumes) {}

VolumeReader::~VolumeReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string VolumeReader::volumeName() const
{
    return m_disk < m_volumes.size() ? m_volumes[m_disk].filename().string()
                                     : "volume " + std::to_string(m_disk + 1);
}

bool VolumeReader::fail(const std::string& what, int systemError, std::string* error) const
{
    if (error) {
        *error = what;
        if (systemError != 0)
            *error += std::string(": ") + std::strerror(systemError);
    }
    return false;
}

bool VolumeReader::openVolume(std::uint32_t disk, std::string* error)
{
    if (m_fd >= 0 && disk == m_disk)
        return true;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_disk = disk;
    if (disk >= m_volumes.size())
        return fail("the archive has no such volume", 0, error);
    m_fd = ::open(m_volumes[disk].c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno == ENOENT ? "missing" : "cannot be opened", errno == ENOENT ? 0 : errno, error);
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0)
        return fail("cannot be read", errno, error);
    m_size = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool VolumeReader::seek(std::uint32_t disk, std::uint64_t offset, std::string* error)
{
    if (!openVolume(disk, error))
        return false;
    if (offset > m_size)
        return fail("too short (truncated?)", 0, error);
    m_offset = offset;
    return true;
}

bool VolumeReader::moveOnAtEnd(std::string* error)
{
    if (m_fd < 0)
        return fail("not open", 0, error);
    while (m_offset == m_size) {
        if (m_disk + 1 >= m_volumes.size())
            return fail("ends too early (truncated?)", 0, error);
        if (!seek(m_disk + 1, 0, error))
            return false;
    }
    return true;
}

bool VolumeReader::read(void* data, std::size_t size, std::string* error)
{
    auto* out = static_cast<unsigned char*>(data);
    while (size > 0) {
        if (!moveOnAtEnd(error))
            return false;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_size - m_offset));
        const ssize_t got = ::pread(m_fd, out, want, static_cast<off_t>(m_offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail("cannot be read", errno, error);
        if (got == 0)
            return fail("ends too early (truncated?)", 0, error);
        out += got;
        size -= static_cast<std::size_t>(got);
        m_offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool VolumeReader::skip(std::uint64_t size, std::string* error)
{
    while (size > 0) {
        if (!moveOnAtEnd(error))
            return false;
        const std::uint64_t take = std::min(size, m_size - m_offset);
        m_offset += take;
        size -= take;
    }
    return true;
}

} // namespace corvellan::zip
