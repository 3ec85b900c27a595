#include "zip/VolumeWriter.h"

#include "zip/ZipWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace corvellan::zip {

namespace {

constexpr std::size_t BufferSize = 1 << 20;
constexpr unsigned char SpanningSignature[] = {0x50, 0x4b, 0x07, 0x08};

} // namespace

VolumeWriter::VolumeWriter() = default;

VolumeWriter::~VolumeWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::filesystem::path VolumeWriter::pathOf(std::uint32_t disk) const
{
    // The piece being written keeps its number until finish() knows it is the last one.
    return isSplit() ? volumePath(m_archive, static_cast<int>(disk) + 1) : m_archive;
}

bool VolumeWriter::fail(const std::string& what, const std::filesystem::path& file, int systemError,
                        std::string* error)
{
    if (error)
        *error = what + " " + file.string() + ": " + std::strerror(systemError);
    return false;
}

bool VolumeWriter::open(const std::filesystem::path& archive, std::uint64_t volumeSize, std::string* error)
{
    m_archive = archive;
    m_volumeSize = volumeSize;
    m_disk = 0;
    m_flushed = 0;
    m_buffered = 0;
    m_closedSizes.clear();
    m_buffer.assign(BufferSize, 0);

    // A set left by an earlier run would mix its higher-numbered volumes into this one.
    std::error_code ec;
    std::filesystem::remove(archive, ec);
    for (int number = 1;; ++number) {
        if (!std::filesystem::remove(volumePath(archive, number), ec))
            break;
    }

    if (!openVolume(0, true, error))
        return false;
    if (isSplit())
        return write(SpanningSignature, sizeof SpanningSignature, error);
    return true;
}

bool VolumeWriter::openVolume(std::uint32_t disk, bool create, std::string* error)
{
    const std::filesystem::path file = pathOf(disk);
    const int flags = create ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_WRONLY | O_CLOEXEC;
    m_fd = ::open(file.c_str(), flags, 0666);
    if (m_fd < 0)
        return fail("cannot create", file, errno, error);
    m_disk = disk;
    return true;
}

bool VolumeWriter::closeVolume(std::string* error)
{
    if (!flush(error))
        return false;
    // The archive is reported written only once it is on the disk.
    const bool synced = ::fdatasync(m_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    const int closeError = errno;
    m_fd = -1;
    if (!synced)
        return fail("cannot write", pathOf(m_disk), syncError, error);
    if (!closed)
        return fail("cannot write", pathOf(m_disk), closeError, error);
    return true;
}

bool VolumeWriter::nextVolume(std::string* error)
{
    if (m_disk + 1 >= MaxDisks) {
        if (error)
            *error = "the archive would need more than 65,535 volumes; choose a larger volume size";
        return false;
    }
    const std::uint64_t size = m_flushed + m_buffered;
    if (!closeVolume(error))
        return false;
    m_closedSizes.push_back(size);
    m_flushed = 0;
    return openVolume(m_disk + 1, true, error);
}

std::uint64_t VolumeWriter::roomLeft() const
{
    if (!isSplit())
        return UINT64_MAX;
    return m_volumeSize - (m_flushed + m_buffered);
}

bool VolumeWriter::writeAt(int fd, const unsigned char* data, std::size_t size, std::uint64_t offset,
                           std::string* error)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write", pathOf(m_disk), errno, error);
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return true;
}

bool VolumeWriter::flush(std::string* error)
{
    if (m_buffered == 0)
        return true;
    if (!writeAt(m_fd, m_buffer.data(), m_buffered, m_flushed, error))
        return false;
    m_flushed += m_buffered;
    m_buffered = 0;
    return true;
}

bool VolumeWriter::write(const void* data, std::size_t size, std::string* error)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (roomLeft() == 0 && !nextVolume(error))
            return false;
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, roomLeft()));
        if (m_buffered == 0 && take >= m_buffer.size()) {
            // Large pieces go straight out rather than through the buffer.
            if (!writeAt(m_fd, bytes, take, m_flushed, error))
                return false;
            m_flushed += take;
        } else {
            take = std::min(take, m_buffer.size() - m_buffered);
            std::memcpy(m_buffer.data() + m_buffered, bytes, take);
            m_buffered += take;
            if (m_buffered == m_buffer.size() && !flush(error))
                return false;
        }
        bytes += take;
        size -= take;
    }
    return true;
}

bool VolumeWriter::keepTogether(std::size_t size, std::string* error)
{
    if (isSplit() && size > roomLeft() && size <= m_volumeSize)
        return nextVolume(error);
    return true;
}

bool VolumeWriter::writeRecord(const void* data, std::size_t size, Position* start, std::string* error)
{
    if (!keepTogether(size, error))
        return false;
    if (isSplit() && roomLeft() == 0 && !nextVolume(error))
        return false;
    if (start)
        *start = position();
    return write(data, size, error);
}

VolumeWriter::Position VolumeWriter::position() const
{
    return {m_disk, m_flushed + m_buffered};
}

bool VolumeWriter::patch(const Position& at, const void* data, std::size_t size, std::string* error)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (at.disk == m_disk) {
        if (at.offset >= m_flushed) {
            std::memcpy(m_buffer.data() + (at.offset - m_flushed), bytes, size);
            return true;
        }
        if (at.offset + size > m_flushed && !flush(error))
            return false;
        return writeAt(m_fd, bytes, size, at.offset, error);
    }
    const std::filesystem::path file = pathOf(at.disk);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return fail("cannot reopen", file, errno, error);
    const bool written = writeAt(fd, bytes, size, at.offset, error);
    const bool synced = ::fdatasync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (written && !synced)
        return fail("cannot write", file, syncError, error);
    return written;
}

bool VolumeWriter::rollback(const Position& to, std::string* error)
{
    if (to.disk == m_disk && to.offset >= m_flushed) {
        m_buffered = static_cast<std::size_t>(to.offset - m_flushed);
        return true;
    }
    m_buffered = 0;
    if (to.disk != m_disk) {
        ::close(m_fd);
        m_fd = -1;
        for (std::uint32_t disk = m_disk; disk > to.disk; --disk) {
            std::error_code ec;
            std::filesystem::remove(pathOf(disk), ec);
        }
        m_closedSizes.resize(to.disk);
        if (!openVolume(to.disk, false, error))
            return false;
    }
    if (::ftruncate(m_fd, static_cast<off_t>(to.offset)) != 0)
        return fail("cannot cut back", pathOf(m_disk), errno, error);
    m_flushed = to.offset;
    return true;
}

bool VolumeWriter::finish(std::string* error)
{
    if (!closeVolume(error))
        return false;
    if (isSplit()) {
        std::error_code ec;
        std::filesystem::rename(pathOf(m_disk), m_archive, ec);
        if (ec) {
            if (error)
                *error = "cannot rename " + pathOf(m_disk).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void VolumeWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    std::error_code ec;
    for (std::uint32_t disk = 0; disk <= m_disk; ++disk)
        std::filesystem::remove(pathOf(disk), ec);
    std::filesystem::remove(m_archive, ec);
    m_buffered = 0;
}

std::uint64_t VolumeWriter::bytesWritten() const
{
    return std::accumulate(m_closedSizes.begin(), m_closedSizes.end(), std::uint64_t{0}) + m_flushed +
           m_buffered;
}

} // namespace corvellan::zip
