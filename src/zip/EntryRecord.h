#pragma once

#include "zip/ByteBuffer.h"
#include "zip/SegmentTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvellan::zip {

/// What the archive says about one entry: its local header and its central directory record.
class EntryRecord
{
public:
    static constexpr std::uint16_t Stored = 0;
    static constexpr std::uint16_t Deflated = 8;
    static constexpr std::uint32_t Max32 = 0xFFFFFFFFu;
    static constexpr std::uint16_t Max16 = 0xFFFFu;

    /// Not empty, not absolute, no ".." component (with either slash, as Windows readers split on both),
    /// no trailing "/" (that names a folder) and no NUL, and short enough for the 16-bit length field.
    static bool isSafeName(std::string_view name);
    static bool isValidUtf8(std::string_view text);

    void setName(std::string name);
    const std::string& name() const { return m_name; }
    void setModifiedTime(std::int64_t unixTime);
    /// Type and permission bits as st_mode has them; a folder is marked for DOS readers too.
    void setUnixMode(std::uint32_t mode);
    void setOwner(std::uint32_t uid, std::uint32_t gid);
    void setMethod(std::uint16_t method, int level);
    std::uint16_t method() const { return m_method; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    /// Sizes go into a ZIP64 field of the local header, decided before the data is known.
    void setLocalZip64(bool zip64) { m_localZip64 = zip64; }
    void setLocation(std::uint32_t disk, std::uint64_t offset);
    void setResult(std::uint32_t crc, std::uint64_t compressedSize, std::uint64_t uncompressedSize);
    /// Known only once the data is written, so it goes into the central record alone.
    void setSegments(SegmentTable segments) { m_segments = std::move(segments); }

    std::uint32_t disk() const { return m_disk; }
    std::uint64_t compressedSize() const { return m_compressedSize; }
    std::uint64_t uncompressedSize() const { return m_uncompressedSize; }
    /// False when the sizes no longer fit the local header as it was first written.
    bool fitsLocalHeader() const;

    ByteBuffer localHeader() const;
    ByteBuffer centralHeader() const;

private:
    bool needsZip64() const;
    bool isFolder() const;
    std::uint16_t versionNeeded() const;
    std::uint16_t flags() const;
    std::uint16_t headerMethod() const;
    std::uint32_t headerCrc() const;
    void appendAesField(ByteBuffer& out) const;
    void appendTimeField(ByteBuffer& out) const;
    void appendOwnerField(ByteBuffer& out) const;
    /// The extra fields both headers end with, after any ZIP64 field.
    void appendTrailingFields(ByteBuffer& extra) const;
    void appendSharedFields(ByteBuffer& out) const;

    std::string m_name;
    bool m_utf8 = true;
    bool m_encrypted = false;
    bool m_localZip64 = false;
    std::uint16_t m_method = Deflated;
    std::uint16_t m_compressionFlags = 0;
    std::uint16_t m_dosTime = 0;
    std::uint16_t m_dosDate = 0;
    std::optional<std::uint32_t> m_unixTime;
    std::uint32_t m_externalAttributes = 0;
    std::uint32_t m_uid = 0;
    std::uint32_t m_gid = 0;
    std::uint32_t m_crc = 0;
    std::uint64_t m_compressedSize = 0;
    std::uint64_t m_uncompressedSize = 0;
    std::uint32_t m_disk = 0;
    std::uint64_t m_offset = 0;
    SegmentTable m_segments;
};

} // namespace corvellan::zip
