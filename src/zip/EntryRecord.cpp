/*
 * Collects what is known about an entry through setters and turns it into the bytes of its local
 * and central ZIP headers. Some setters convert at once, into DOS dates, attribute bits or flag
 * bits, and the two header builders read the results without changing them. Both builders take
 * their common stretch from appendSharedFields and their closing extra fields from
 * appendTrailingFields, so the two agree as long as no setter runs in between. They differ over
 * ZIP64: the local header follows a choice made up front, the central one the real sizes and
 * offset.
 */
#include "zip/EntryRecord.h"

#include "zip/ZipFormat.h"

#include <ctime>

#include <sys/stat.h>

namespace corvellan::zip {

using namespace format;

bool EntryRecord::isSafeName(std::string_view name)
{
    if (name.empty() || name.size() > Max16 || name.front() == '/' || name.back() == '/')
        return false;
    if (name.find('\0') != std::string_view::npos)
        return false;
    // Whole components are compared, so "a..b" passes while "a/../b" and "a\..\b" are refused.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool EntryRecord::isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        // The lead byte gives the top bits and each following byte adds six more: C3 A9 starts as
        // 3 and becomes (3 << 6) | 0x29 = 0xE9.
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused by strict decoders.
        static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Smallest is indexed by length: C0 AF decodes to 0x2F, below the 0x80 that two bytes must
        // reach, and is refused.
        if (codePoint < Smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void EntryRecord::setName(std::string name)
{
    // The check below reads m_name because name has been moved from by then. The length is not
    // checked here, yet both headers write it in 16 bits, so a name longer than Max16 has to be
    // turned away beforehand.
    m_name = std::move(name);
    // A name that is not UTF-8 goes out as raw bytes without the flag: strict readers would otherwise
    // refuse the whole archive over one odd name, while without it they show it in their code page.
    m_utf8 = isValidUtf8(m_name);
}

void EntryRecord::setModifiedTime(std::int64_t unixTime)
{
    const auto seconds = static_cast<std::time_t>(unixTime);
    std::tm local{};
    if (!localtime_r(&seconds, &local) || local.tm_year < 80) {
        m_dosDate = (1 << 5) | 1; // 1980-01-01, the earliest a DOS date holds
        m_dosTime = 0;
    } else if (local.tm_year > 207) {
        m_dosDate = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        m_dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        // 2024-05-17 13:45:31 local time gives (44 << 9) | (5 << 5) | 17 = 0x58B1 as the date and
        // (13 << 11) | (45 << 5) | 15 = 0x6DAF as the time; seconds are halved, so the odd one is
        // lost.
        m_dosDate = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                               local.tm_mday);
        m_dosTime =
            static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    }
    // The extended timestamp keeps the exact UTC time that the DOS fields round and shift by time zone.
    // 7-Zip, bsdtar and unzip all read its 32 bits unsigned, so it carries times up to 2106; a time before
    // 1970 would read as one after 2038, so it goes without.
    if (unixTime >= 0 && unixTime <= Max32)
        m_unixTime = static_cast<std::uint32_t>(unixTime);
    else
        m_unixTime.reset();
}

void EntryRecord::setUnixMode(std::uint32_t mode)
{
    // The Unix mode sits in the upper half: 0100644 is 0x81A4 and becomes 0x81A40000, which leaves
    // the lower half for DOS attributes.
    m_externalAttributes = mode << 16;
    if (S_ISDIR(mode))
        m_externalAttributes |= DosFolderAttribute;
}

void EntryRecord::setOwner(std::uint32_t uid, std::uint32_t gid)
{
    m_uid = uid;
    m_gid = gid;
}

void EntryRecord::setMethod(std::uint16_t method, int level)
{
    m_method = method;
    m_compressionFlags = 0;
    if (method == Deflated) {
        // These bits only tell readers how hard the data was compressed; the levels not named here
        // leave them zero, which stands for normal.
        if (level >= 8)
            m_compressionFlags = 1 << 1;
        else if (level == 2)
            m_compressionFlags = 2 << 1;
        else if (level == 1)
            m_compressionFlags = 3 << 1;
    }
}

void EntryRecord::setLocation(std::uint32_t disk, std::uint64_t offset)
{
    m_disk = disk;
    m_offset = offset;
}

void EntryRecord::setResult(std::uint32_t crc, std::uint64_t compressedSize, std::uint64_t uncompressedSize)
{
    m_crc = crc;
    m_compressedSize = compressedSize;
    m_uncompressedSize = uncompressedSize;
}

bool EntryRecord::fitsLocalHeader() const
{
    // Max32 itself does not fit, since in a size field it means that the real value is in the
    // ZIP64 field.
    return m_localZip64 || (m_compressedSize < Max32 && m_uncompressedSize < Max32);
}

bool EntryRecord::needsZip64() const
{
    return m_localZip64 || m_offset >= Max32 || m_compressedSize >= Max32 || m_uncompressedSize >= Max32;
}

bool EntryRecord::isFolder() const
{
    return !m_name.empty() && m_name.back() == '/';
}

std::uint16_t EntryRecord::versionNeeded() const
{
    // Tested from the highest demand down, as the header has room for one number: an encrypted
    // ZIP64 entry says 51, not 45.
    if (m_encrypted)
        return 51;
    if (needsZip64())
        return 45;
    return m_method == Deflated || isFolder() ? 20 : 10;
}

std::uint16_t EntryRecord::flags() const
{
    return static_cast<std::uint16_t>((m_utf8 ? Utf8Flag : 0) | (m_encrypted ? EncryptedFlag : 0) |
                                      m_compressionFlags);
}

std::uint16_t EntryRecord::headerMethod() const
{
    // For an encrypted entry the real method moves into the AES field, and a reader finds it there
    // after decrypting.
    return m_encrypted ? AesMethod : m_method;
}

std::uint32_t EntryRecord::headerCrc() const
{
    // AE-2: the authentication code protects the data, and a plaintext CRC would only help a guesser.
    return m_encrypted ? 0 : m_crc;
}

void EntryRecord::appendAesField(ByteBuffer& out) const
{
    out.u16(AesFieldTag);
    // The length counts only what follows it: 2 bytes of version, 2 of "AE", 1 of key strength and
    // 2 of method.
    out.u16(7);
    out.u16(2); // AE-2
    out.append("AE");
    out.u8(3); // AES-256
    out.u16(m_method);
}

void EntryRecord::appendTimeField(ByteBuffer& out) const
{
    out.u16(TimeFieldTag);
    out.u16(5);
    out.u8(1); // modification time only
    out.u32(*m_unixTime);
}

void EntryRecord::appendOwnerField(ByteBuffer& out) const
{
    out.u16(OwnerFieldTag);
    // 1 + 1 + 4 + 1 + 4 bytes; each 4 written below is the width of the id after it.
    out.u16(11);
    out.u8(1); // version
    out.u8(4);
    out.u32(m_uid);
    out.u8(4);
    out.u32(m_gid);
}

void EntryRecord::appendTrailingFields(ByteBuffer& extra) const
{
    if (m_encrypted)
        appendAesField(extra);
    if (m_unixTime)
        appendTimeField(extra);
    appendOwnerField(extra);
}

void EntryRecord::appendSharedFields(ByteBuffer& out) const
{
    // From "version needed" to the CRC both headers say the same.
    out.u16(versionNeeded());
    out.u16(flags());
    out.u16(headerMethod());
    out.u16(m_dosTime);
    out.u16(m_dosDate);
    out.u32(headerCrc());
}

// The length of this header does not depend on the sizes, so one built again after setResult has
// as many bytes as one built before it, provided the other settings stay the same.
ByteBuffer EntryRecord::localHeader() const
{
    ByteBuffer extra;
    if (m_localZip64) {
        extra.u16(Zip64FieldTag);
        extra.u16(16);
        // The uncompressed size comes first here, the reverse of the fixed fields below.
        extra.u64(m_uncompressedSize);
        extra.u64(m_compressedSize);
    }
    appendTrailingFields(extra);

    ByteBuffer out;
    out.u32(LocalHeaderSignature);
    appendSharedFields(out);
    out.u32(m_localZip64 ? Max32 : static_cast<std::uint32_t>(m_compressedSize));
    out.u32(m_localZip64 ? Max32 : static_cast<std::uint32_t>(m_uncompressedSize));
    out.u16(static_cast<std::uint16_t>(m_name.size()));
    out.u16(static_cast<std::uint16_t>(extra.size()));
    out.append(m_name);
    out.append(extra.data(), extra.size());
    return out;
}

ByteBuffer EntryRecord::centralHeader() const
{
    // Only the fields that overflow move into the ZIP64 field, in the order the APPNOTE fixes.
    const bool bigUncompressed = m_uncompressedSize >= Max32;
    const bool bigCompressed = m_compressedSize >= Max32;
    const bool bigOffset = m_offset >= Max32;
    ByteBuffer extra;
    if (bigUncompressed || bigCompressed || bigOffset) {
        extra.u16(Zip64FieldTag);
        // An uncompressed size of 5 GiB, a compressed size of 1 GiB and an offset of 6 GiB give a
        // length of 16: the first and the last go here, while the compressed size stays in its
        // 32-bit field.
        extra.u16(
            static_cast<std::uint16_t>(8 * (int(bigUncompressed) + int(bigCompressed) + int(bigOffset))));
        if (bigUncompressed)
            extra.u64(m_uncompressedSize);
        if (bigCompressed)
            extra.u64(m_compressedSize);
        if (bigOffset)
            extra.u64(m_offset);
    }
    appendTrailingFields(extra);
    m_segments.appendField(extra);

    ByteBuffer out;
    out.u32(CentralHeaderSignature);
    out.u16(VersionMadeBy);
    appendSharedFields(out);
    out.u32(bigCompressed ? Max32 : static_cast<std::uint32_t>(m_compressedSize));
    out.u32(bigUncompressed ? Max32 : static_cast<std::uint32_t>(m_uncompressedSize));
    out.u16(static_cast<std::uint16_t>(m_name.size()));
    out.u16(static_cast<std::uint16_t>(extra.size()));
    out.u16(0); // comment
    out.u16(static_cast<std::uint16_t>(m_disk));
    out.u16(0); // internal attributes
    out.u32(m_externalAttributes);
    out.u32(bigOffset ? Max32 : static_cast<std::uint32_t>(m_offset));
    out.append(m_name);
    out.append(extra.data(), extra.size());
    return out;
}

} // namespace corvellan::zip
