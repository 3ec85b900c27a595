#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvellan::zip {

/// The bytes of an archive going out into one file, or into numbered volumes of a fixed most size when
/// split. Writes are buffered; anything already written can be patched or rolled back, even in a volume
/// that is already closed, which is how a source that fails half-way leaves no trace.
class VolumeWriter
{
public:
    struct Position
    {
        /// 0-based: volume file number disk + 1 while the set is being written.
        std::uint32_t disk = 0;
        std::uint64_t offset = 0;
    };

    /// Disk numbers stay within the 16-bit fields of the classic records, where every reader looks for
    /// them; 65,535 volumes of at least 64 KiB already hold 4 GiB.
    static constexpr std::uint32_t MaxDisks = 0xFFFF;

    VolumeWriter();
    ~VolumeWriter();
    VolumeWriter(const VolumeWriter&) = delete;
    VolumeWriter& operator=(const VolumeWriter&) = delete;

    /// volumeSize 0: one plain file. Otherwise the first volume starts with the spanning signature.
    /// Removes whatever an earlier archive of that name left: the file itself and its numbered volumes.
    bool open(const std::filesystem::path& archive, std::uint64_t volumeSize, std::string* error);
    bool isSplit() const { return m_volumeSize != 0; }

    /// Data, which may run on from one volume into the next.
    bool write(const void* data, std::size_t size, std::string* error);
    /// Moves to a fresh volume when `size` bytes would not fit in this one but would fit in a fresh one,
    /// so that a header is never cut in two.
    bool keepTogether(std::size_t size, std::string* error);
    /// A header kept whole inside one volume; `start` receives where it went.
    bool writeRecord(const void* data, std::size_t size, Position* start, std::string* error);
    /// Where the next byte goes.
    Position position() const;

    /// Overwrites bytes written earlier (they must lie inside one volume).
    bool patch(const Position& at, const void* data, std::size_t size, std::string* error);
    /// Forgets everything from `to` on: later volumes are removed and the one holding `to` is cut there.
    bool rollback(const Position& to, std::string* error);

    /// Flushes to disk and closes; the last volume of a split set takes the archive's own name.
    bool finish(std::string* error);
    /// Closes and removes every file written.
    void discard();

    std::uint64_t bytesWritten() const;
    std::uint32_t volumeCount() const { return m_disk + 1; }

private:
    std::filesystem::path pathOf(std::uint32_t disk) const;
    std::uint64_t roomLeft() const;
    bool flush(std::string* error);
    bool writeAt(int fd, const unsigned char* data, std::size_t size, std::uint64_t offset,
                 std::string* error);
    bool openVolume(std::uint32_t disk, bool create, std::string* error);
    bool closeVolume(std::string* error);
    bool nextVolume(std::string* error);
    bool fail(const std::string& what, const std::filesystem::path& file, int systemError,
              std::string* error);

    std::filesystem::path m_archive;
    std::uint64_t m_volumeSize = 0;
    int m_fd = -1;
    std::uint32_t m_disk = 0;
    /// Bytes of the current volume already handed to the system.
    std::uint64_t m_flushed = 0;
    std::vector<unsigned char> m_buffer;
    std::size_t m_buffered = 0;
    /// Sizes of the volumes before the current one.
    std::vector<std::uint64_t> m_closedSizes;
};

} // namespace corvellan::zip
