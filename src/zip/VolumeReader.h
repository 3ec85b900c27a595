#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvellan::zip {

/// Reads the bytes of an archive in one piece or of a split set as one stream: a read that reaches the
/// end of a volume goes on at the start of the next. Each reader has file handles of its own, so that
/// several can read the same set side by side.
class VolumeReader
{
public:
    /// `volumes` in order, the last one the archive itself.
    explicit VolumeReader(const std::vector<std::filesystem::path>& volumes);
    ~VolumeReader();
    VolumeReader(const VolumeReader&) = delete;
    VolumeReader& operator=(const VolumeReader&) = delete;

    bool seek(std::uint32_t disk, std::uint64_t offset, std::string* error);
    /// Exactly `size` bytes, or false with the reason (a volume missing, short or unreadable); the
    /// reason leaves the volume to volumeName(), so that callers name it once beside what they read.
    bool read(void* data, std::size_t size, std::string* error);
    bool skip(std::uint64_t size, std::string* error);
    /// The file name of the volume being read, for messages.
    std::string volumeName() const;

private:
    bool openVolume(std::uint32_t disk, std::string* error);
    /// At the end of a volume, on to the start of the next (an empty one is passed over).
    bool moveOnAtEnd(std::string* error);
    bool fail(const std::string& what, int systemError, std::string* error) const;

    const std::vector<std::filesystem::path>& m_volumes;
    int m_fd = -1;
    std::uint32_t m_disk = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_offset = 0;
};

} // namespace corvellan::zip
