#include "zip/ZipReader.h"

#include "zip/AesEncryptor.h"
#include "zip/ArchiveBuilder.h"
#include "zip/ByteCursor.h"
#include "zip/Cp437.h"
#include "zip/EntryRecord.h"
#include "zip/Inflater.h"
#include "zip/VolumeReader.h"
#include "zip/VolumeWriter.h"
#include "zip/ZipFormat.h"
#include "zip/ZipWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

namespace corvellan::zip {

using namespace format;

namespace {

constexpr std::size_t MaxCommentSize = 0xFFFF;

constexpr std::uint16_t OldUnixFieldTag = 0x5855;
constexpr std::uint16_t UnicodePathFieldTag = 0x7075;
constexpr std::uint16_t NtfsTimeFieldTag = 0x000A;
// FILETIME counts 100 ns steps from 1601.
constexpr std::uint64_t FileTimeTicksPerSecond = 10000000;
constexpr std::int64_t FileTimeSecondsBefore1970 = 11644473600;
constexpr std::uint16_t StrongEncryptionFlag = 1 << 6;
constexpr int UnixHost = 3;
constexpr int MacOsXHost = 19;

constexpr std::size_t ReadChunk = 1 << 20;

bool failWith(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

std::int64_t dosTimeAsLocal(std::uint16_t time, std::uint16_t date)
{
    std::tm local{};
    local.tm_year = 80 + (date >> 9);
    local.tm_mon = ((date >> 5) & 0x0F) - 1;
    local.tm_mday = date & 0x1F;
    local.tm_hour = time >> 11;
    local.tm_min = (time >> 5) & 0x3F;
    local.tm_sec = 2 * (time & 0x1F);
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    return seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(seconds);
}

/// What the fixed part of a central record leaves for the extra fields to say.
struct CentralFields
{
    std::uint16_t madeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t headerMethod = 0;
    std::uint32_t externalAttributes = 0;
    bool timeFromExtra = false;
    std::string unicodeName;
};

void readZip64Field(ByteCursor field, ReadEntry* entry)
{
    // Only the fields whose classic value overflowed are here, in this order.
    if (entry->uncompressedSize == EntryRecord::Max32)
        entry->uncompressedSize = field.u64();
    if (entry->compressedSize == EntryRecord::Max32)
        entry->compressedSize = field.u64();
    if (entry->localHeaderOffset == EntryRecord::Max32)
        entry->localHeaderOffset = field.u64();
    if (entry->diskStart == EntryRecord::Max16 && field.remaining() >= 4)
        entry->diskStart = field.u32();
}

void readOwnerField(ByteCursor field, ReadEntry* entry)
{
    if (field.u8() != 1)
        return;
    const std::size_t uidSize = field.u8();
    const std::uint64_t uid = uidSize <= 8 ? field.le(uidSize) : 0;
    const std::size_t gidSize = field.u8();
    const std::uint64_t gid = gidSize <= 8 ? field.le(gidSize) : 0;
    if (field.ok() && uidSize <= 8 && gidSize <= 8) {
        entry->uid = static_cast<std::uint32_t>(uid);
        entry->gid = static_cast<std::uint32_t>(gid);
    }
}

/// 7-Zip and Windows tools keep the exact UTC time only here: their DOS time is rounded to two seconds.
void readNtfsTimeField(ByteCursor field, ReadEntry* entry, CentralFields* fields)
{
    field.u32(); // reserved
    while (field.ok() && field.remaining() >= 4) {
        const std::uint16_t tag = field.u16();
        const std::uint16_t size = field.u16();
        if (tag == 1 && size >= 8 && field.remaining() >= 8) {
            const std::uint64_t modified = field.u64();
            if (!fields->timeFromExtra && modified != 0) {
                entry->mtimeUtc =
                    static_cast<std::int64_t>(modified / FileTimeTicksPerSecond) - FileTimeSecondsBefore1970;
                fields->timeFromExtra = true;
            }
            return;
        }
        field.bytes(size);
    }
}

void readExtraField(std::uint16_t tag, ByteCursor field, ReadEntry* entry, CentralFields* fields)
{
    switch (tag) {
    case Zip64FieldTag:
        readZip64Field(field, entry);
        break;
    case AesFieldTag: {
        const std::uint16_t version = field.u16();
        const std::string_view vendor = field.bytes(2);
        const std::uint8_t strength = field.u8();
        const std::uint16_t method = field.u16();
        // Any other strength or version is unknown to us, and the entry is refused as not supported.
        if (field.ok() && vendor == "AE" && strength >= 1 && strength <= 3 &&
            (version == 1 || version == 2)) {
            entry->aesVersion = version;
            entry->aesStrength = strength;
            entry->method = method;
        }
        break;
    }
    case TimeFieldTag:
        if ((field.u8() & 1) && field.remaining() >= 4) {
            entry->mtimeUtc = field.u32();
            fields->timeFromExtra = true;
        }
        break;
    case NtfsTimeFieldTag:
        readNtfsTimeField(field, entry, fields);
        break;
    case OldUnixFieldTag:
        if (field.remaining() >= 8 && !fields->timeFromExtra) {
            field.u32(); // access time
            entry->mtimeUtc = field.u32();
            fields->timeFromExtra = true;
        }
        if (field.remaining() >= 4 && !entry->uid) {
            entry->uid = field.u16();
            entry->gid = field.u16();
        }
        break;
    case OwnerFieldTag:
        readOwnerField(field, entry);
        break;
    case SegmentTable::FieldTag: {
        const std::string_view body = field.bytes(field.remaining());
        entry->segmentTable.parse(reinterpret_cast<const unsigned char*>(body.data()), body.size());
        break;
    }
    case UnicodePathFieldTag: {
        // Info-ZIP's UTF-8 name, valid only while the CRC of the stored name still matches it.
        const std::uint8_t version = field.u8();
        const std::uint32_t nameCrc = field.u32();
        const std::string_view name = field.bytes(field.remaining());
        const auto* raw = reinterpret_cast<const Bytef*>(entry->rawName.data());
        if (field.ok() && version == 1 &&
            nameCrc == ::crc32(0, raw, static_cast<uInt>(entry->rawName.size())))
            fields->unicodeName = std::string(name);
        break;
    }
    default:
        break;
    }
}

void readExtraFields(std::string_view extra, ReadEntry* entry, CentralFields* fields)
{
    ByteCursor cursor(reinterpret_cast<const unsigned char*>(extra.data()), extra.size());
    while (cursor.remaining() >= 4) {
        const std::uint16_t tag = cursor.u16();
        const std::uint16_t size = cursor.u16();
        const std::string_view body = cursor.bytes(size);
        if (!cursor.ok())
            return;
        readExtraField(tag, ByteCursor(reinterpret_cast<const unsigned char*>(body.data()), body.size()),
                       entry, fields);
    }
}

void settleKindAndName(const CentralFields& fields, ReadEntry* entry)
{
    const int host = fields.madeBy >> 8;
    const std::uint32_t mode = fields.externalAttributes >> 16;
    entry->madeOnUnix = host == UnixHost || host == MacOsXHost;
    if (entry->madeOnUnix && mode != 0)
        entry->unixMode = mode;
    if (fields.flags & Utf8Flag)
        entry->name = entry->rawName;
    else if (!fields.unicodeName.empty())
        entry->name = fields.unicodeName;
    // Unix writers such as Info-ZIP's zip store the file system's bytes unflagged, UTF-8 on any current
    // system; CP437 is what DOS and Windows writers mean.
    else if ((host == UnixHost || host == MacOsXHost) && EntryRecord::isValidUtf8(entry->rawName))
        entry->name = entry->rawName;
    else
        entry->name = cp437ToUtf8(entry->rawName);
    entry->isSymlink = entry->unixMode && S_ISLNK(*entry->unixMode);
    entry->isDirectory =
        !entry->isSymlink && ((!entry->rawName.empty() && entry->rawName.back() == '/') ||
                              (entry->unixMode && S_ISDIR(*entry->unixMode)) ||
                              (!entry->unixMode && (fields.externalAttributes & DosFolderAttribute)));
}

/// One central record at the cursor, or false when it is not one.
bool readCentralRecord(ByteCursor& cursor, ReadEntry* entry)
{
    if (cursor.remaining() < CentralHeaderSize || cursor.u32() != CentralHeaderSignature)
        return false;
    CentralFields fields;
    fields.madeBy = cursor.u16();
    cursor.u16(); // version needed
    fields.flags = cursor.u16();
    fields.headerMethod = cursor.u16();
    const std::uint16_t dosTime = cursor.u16();
    const std::uint16_t dosDate = cursor.u16();
    entry->crc32 = cursor.u32();
    entry->compressedSize = cursor.u32();
    entry->uncompressedSize = cursor.u32();
    const std::uint16_t nameSize = cursor.u16();
    const std::uint16_t extraSize = cursor.u16();
    const std::uint16_t commentSize = cursor.u16();
    entry->diskStart = cursor.u16();
    cursor.u16(); // internal attributes
    fields.externalAttributes = cursor.u32();
    entry->localHeaderOffset = cursor.u32();
    entry->rawName = std::string(cursor.bytes(nameSize));
    const std::string_view extra = cursor.bytes(extraSize);
    cursor.bytes(commentSize);
    if (!cursor.ok())
        return false;

    entry->method = fields.headerMethod;
    entry->encrypted = (fields.flags & EncryptedFlag) != 0;
    readExtraFields(extra, entry, &fields);
    if (fields.flags & StrongEncryptionFlag)
        entry->aesVersion = 0;
    if (!fields.timeFromExtra)
        entry->mtimeUtc = dosTimeAsLocal(dosTime, dosDate);
    if (fields.headerMethod != AesMethod)
        entry->aesStrength = entry->aesVersion = 0;
    settleKindAndName(fields, entry);
    return true;
}

std::filesystem::path otherCase(const std::filesystem::path& volume)
{
    std::string extension = volume.extension().string();
    if (extension.size() < 2)
        return volume;
    const auto letter = static_cast<unsigned char>(extension[1]);
    extension[1] = static_cast<char>(std::isupper(letter) ? std::tolower(letter) : std::toupper(letter));
    std::filesystem::path result = volume;
    result.replace_extension(extension);
    return result;
}

} // namespace

struct ZipReader::EndRecords
{
    std::uint32_t lastDisk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
    bool zip64 = false;
    std::uint32_t zip64Disk = 0;
    std::uint64_t zip64Offset = 0;
    std::uint32_t totalDisks = 0;
};

bool ZipReader::readEndRecords(const std::filesystem::path& archive, EndRecords* end, std::string* error)
{
    const std::string name = "\"" + archive.filename().string() + "\"";
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, name + " cannot be opened: " + std::strerror(errno));
    struct stat info
    {
    };
    std::vector<unsigned char> tail;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const std::uint64_t tailSize =
            std::min<std::uint64_t>(size, EndRecordSize + MaxCommentSize + Zip64LocatorSize);
        tail.resize(tailSize);
        if (::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size - tailSize)) !=
            static_cast<ssize_t>(tailSize))
            tail.clear();
    }
    ::close(fd);

    // The classic end record is the last thing in the file but for its comment: search back for it.
    for (std::size_t at = tail.size() >= EndRecordSize ? tail.size() - EndRecordSize + 1 : 0; at-- > 0;) {
        ByteCursor cursor(tail.data() + at, tail.size() - at);
        if (cursor.u32() != EndSignature)
            continue;
        end->lastDisk = cursor.u16();
        end->directoryDisk = cursor.u16();
        cursor.u16(); // entries on this disk
        end->entries = cursor.u16();
        end->directorySize = cursor.u32();
        end->directoryOffset = cursor.u32();
        const std::uint16_t commentSize = cursor.u16();
        if (at + EndRecordSize + commentSize > tail.size())
            continue;
        if (at >= Zip64LocatorSize) {
            ByteCursor locator(tail.data() + at - Zip64LocatorSize, Zip64LocatorSize);
            if (locator.u32() == Zip64LocatorSignature) {
                end->zip64 = true;
                end->zip64Disk = locator.u32();
                end->zip64Offset = locator.u64();
                end->totalDisks = locator.u32();
            }
        }
        return true;
    }
    return failWith(error,
                    name + " is not a ZIP archive, or is cut short (no end of central directory record)");
}

void ZipReader::findVolumes(const std::filesystem::path& archive, std::uint32_t count)
{
    m_volumes.clear();
    for (std::uint32_t number = 1; number < count; ++number) {
        std::filesystem::path volume = volumePath(archive, static_cast<int>(number));
        std::error_code ec;
        if (!std::filesystem::exists(volume, ec) && std::filesystem::exists(otherCase(volume), ec))
            volume = otherCase(volume);
        m_volumes.push_back(volume);
    }
    m_volumes.push_back(archive);
}

bool ZipReader::readCentralDirectory(const EndRecords& end, std::string* error)
{
    // A damaged end record must not make us reserve memory the archive cannot fill.
    std::uint64_t available = 0;
    for (std::size_t disk = end.directoryDisk; disk < m_volumes.size(); ++disk) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(m_volumes[disk], ec);
        available += ec ? 0 : size;
    }
    if (end.directorySize > available)
        return failWith(error, "the end record is damaged: its central directory is larger than the archive");
    VolumeReader in(m_volumes);
    std::vector<unsigned char> directory(end.directorySize);
    if (!in.seek(end.directoryDisk, end.directoryOffset, error) ||
        !in.read(directory.data(), directory.size(), error)) {
        if (error)
            *error = "central directory unreadable (volume \"" + in.volumeName() + "\"): " + *error;
        return false;
    }
    ByteCursor cursor(directory.data(), directory.size());
    m_entries.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(end.entries, directory.size() / CentralHeaderSize)));
    while (cursor.remaining() > 0) {
        ReadEntry entry;
        if (!readCentralRecord(cursor, &entry))
            return failWith(error, "central directory damaged at record " +
                                       std::to_string(m_entries.size() + 1) + " (volume \"" +
                                       m_volumes[end.directoryDisk].filename().string() + "\")");
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.size() != end.entries)
        return failWith(error, "central directory damaged: it lists " + std::to_string(m_entries.size()) +
                                   " entries, the end record says " + std::to_string(end.entries));
    return true;
}

bool ZipReader::open(const std::string& archivePath, std::string* error)
{
    m_entries.clear();
    m_volumes.clear();
    const std::filesystem::path archive(archivePath);
    EndRecords end;
    if (!readEndRecords(archive, &end, error))
        return false;
    const std::uint32_t count = end.zip64 ? end.totalDisks : end.lastDisk + 1;
    if (count == 0 || count > VolumeWriter::MaxDisks + 1)
        return failWith(error, "\"" + archive.filename().string() + "\": the end record is damaged");
    findVolumes(archive, count);
    if (end.zip64) {
        VolumeReader in(m_volumes);
        unsigned char record[Zip64EndSize];
        std::string why;
        if (!in.seek(end.zip64Disk, end.zip64Offset, &why) || !in.read(record, sizeof record, &why))
            return failWith(error,
                            "ZIP64 end record unreadable (volume \"" + in.volumeName() + "\"): " + why);
        ByteCursor cursor(record, sizeof record);
        if (cursor.u32() != Zip64EndSignature)
            return failWith(error,
                            "\"" + archive.filename().string() + "\": the ZIP64 end record is missing");
        cursor.u64(); // record size
        cursor.u16(); // made by
        cursor.u16(); // needed
        end.lastDisk = cursor.u32();
        end.directoryDisk = cursor.u32();
        cursor.u64(); // entries on this disk
        end.entries = cursor.u64();
        end.directorySize = cursor.u64();
        end.directoryOffset = cursor.u64();
    }
    if (end.directoryDisk >= m_volumes.size())
        return failWith(error, "\"" + archive.filename().string() + "\": the end record is damaged");
    if (!readCentralDirectory(end, error)) {
        m_entries.clear();
        return false;
    }
    return true;
}

namespace {

/// The state of one entry being read: where its bytes come from and what is checked as they pass.
struct EntryRead
{
    const ReadEntry& entry;
    VolumeReader& in;
    const std::function<bool(const char*, std::size_t)>& sink;
    const std::function<bool()>& cancelled;
    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    bool stopped = false;
};

bool deliver(EntryRead& read, const unsigned char* data, std::size_t size)
{
    if (read.cancelled && read.cancelled()) {
        read.stopped = true;
        return false;
    }
    // libdeflate's CRC is the same sum as zlib's, several times as fast where the processor multiplies
    // without carry.
    read.crc = libdeflate_crc32(read.crc, data, size);
    read.produced += size;
    if (read.produced > read.entry.uncompressedSize ||
        !read.sink(reinterpret_cast<const char*>(data), size)) {
        read.stopped = read.produced <= read.entry.uncompressedSize;
        return false;
    }
    return true;
}

bool entryError(const EntryRead& read, const std::string& what, std::string* error)
{
    return failWith(error,
                    "entry \"" + read.entry.name + "\" (volume \"" + read.in.volumeName() + "\"): " + what);
}

/// An entry read for a check of its own: nothing handed on, never cancelled.
struct CheckRead
{
    CheckRead(const std::vector<std::filesystem::path>& volumes, const ReadEntry& entry)
        : in(volumes), read{entry, in, noSink, notCancelled}
    {
    }
    VolumeReader in;
    const std::function<bool(const char*, std::size_t)> noSink;
    const std::function<bool()> notCancelled;
    EntryRead read;
};

bool skipLocalHeader(EntryRead& read, std::string* error)
{
    unsigned char header[LocalHeaderSize];
    std::string why;
    if (!read.in.seek(read.entry.diskStart, read.entry.localHeaderOffset, &why) ||
        !read.in.read(header, sizeof header, &why))
        return entryError(read, "local header unreadable: " + why, error);
    ByteCursor cursor(header, sizeof header);
    if (cursor.u32() != LocalHeaderSignature)
        return entryError(read,
                          "no local header where the central directory says (archive damaged, or a volume "
                          "missing or out of order)",
                          error);
    cursor.bytes(22);
    const std::uint16_t nameSize = cursor.u16();
    const std::uint16_t extraSize = cursor.u16();
    if (!read.in.skip(std::uint64_t(nameSize) + extraSize, &why))
        return entryError(read, why, error);
    return true;
}

bool startDecryption(EntryRead& read, const std::string& password, AesEncryptor* aes,
                     std::uint64_t* remaining, std::string* error)
{
    const std::size_t saltSize = AesEncryptor::saltSize(read.entry.aesStrength);
    const std::size_t overhead = saltSize + AesEncryptor::VerifierSize + AesEncryptor::MacSize;
    if (read.entry.compressedSize < overhead)
        return entryError(read, "data damaged: too short for its encryption", error);
    if (password.empty())
        return entryError(read, "the entry is encrypted and no password was given", error);
    unsigned char header[AesEncryptor::SaltSize + AesEncryptor::VerifierSize];
    std::string why;
    if (!read.in.read(header, saltSize + AesEncryptor::VerifierSize, &why))
        return entryError(read, why, error);
    if (!aes->init(password, read.entry.aesStrength, header, &why))
        return entryError(read, why, error);
    if (std::memcmp(aes->verifier().data(), header + saltSize, AesEncryptor::VerifierSize) != 0)
        return entryError(read, "wrong password", error);
    *remaining = read.entry.compressedSize - overhead;
    return true;
}

bool checkAuthentication(EntryRead& read, AesEncryptor& aes, std::string* error)
{
    unsigned char stored[AesEncryptor::MacSize];
    std::array<unsigned char, AesEncryptor::MacSize> computed{};
    std::string why;
    if (!read.in.read(stored, sizeof stored, &why))
        return entryError(read, why, error);
    if (!aes.finish(&computed, &why))
        return entryError(read, why, error);
    if (std::memcmp(stored, computed.data(), sizeof stored) != 0)
        return entryError(read, "data damaged or altered (authentication code mismatch)", error);
    return true;
}

/// What every read ends with, once all the data has come out: its length and its CRC.
bool checkLengthAndCrc(const EntryRead& read, std::uint64_t produced, std::uint32_t crc, std::string* error)
{
    if (produced != read.entry.uncompressedSize)
        return entryError(read,
                          "data damaged: " + std::to_string(produced) + " bytes where " +
                              std::to_string(read.entry.uncompressedSize) + " were recorded",
                          error);
    // AE-2 leaves the CRC out on purpose: the authentication code stands for it.
    if (read.entry.aesVersion != 2 && crc != read.entry.crc32)
        return entryError(read, "data damaged (CRC mismatch)", error);
    return true;
}

/// Whether the entry is inflated in one call: what the writer compresses whole, and no larger, so that
/// the buffers of the threads reading at once stay bounded.
bool readsWhole(const ReadEntry& entry, std::uint64_t remaining)
{
    return entry.method == EntryRecord::Deflated && remaining <= ArchiveBuilder::WholeEntryLimit &&
           entry.uncompressedSize <= ArchiveBuilder::WholeEntryLimit;
}

bool inflateWhole(EntryRead& read, const std::vector<unsigned char>& compressed,
                  std::vector<unsigned char>* data, std::string* error)
{
    struct Decompressor
    {
        libdeflate_decompressor* state = libdeflate_alloc_decompressor();
        ~Decompressor()
        {
            if (state)
                libdeflate_free_decompressor(state);
        }
    } decompressor;
    if (!decompressor.state)
        return entryError(read, "decompression failed: out of memory", error);
    // One byte more than recorded, so that data longer than its size shows as such.
    data->resize(static_cast<std::size_t>(read.entry.uncompressedSize) + 1);
    std::size_t used = 0;
    std::size_t produced = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress_ex(decompressor.state, compressed.data(), compressed.size(),
                                         data->data(), data->size(), &used, &produced);
    if (result == LIBDEFLATE_SUCCESS && used < compressed.size())
        return entryError(read, "data damaged: bytes after the end of the compressed stream", error);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE ||
        (result == LIBDEFLATE_SUCCESS && produced > read.entry.uncompressedSize))
        return entryError(read, "data damaged: longer than its recorded size", error);
    if (result != LIBDEFLATE_SUCCESS)
        return entryError(read, "data damaged: invalid compressed data", error);
    data->resize(produced);
    return true;
}

/// Reads, decrypts, authenticates and inflates the entry whole before any of it reaches the sink, so
/// that damaged data is never handed on.
bool readWhole(EntryRead& read, AesEncryptor* aes, std::uint64_t remaining, std::string* error)
{
    std::vector<unsigned char> compressed(static_cast<std::size_t>(remaining));
    std::string why;
    if (!read.in.read(compressed.data(), compressed.size(), &why))
        return entryError(read, why, error);
    if (read.entry.encrypted) {
        if (!aes->decrypt(compressed.data(), compressed.size(), &why))
            return entryError(read, why, error);
        if (!checkAuthentication(read, *aes, error))
            return false;
    }
    std::vector<unsigned char> data;
    if (!inflateWhole(read, compressed, &data, error))
        return false;
    std::vector<unsigned char>().swap(compressed);
    const std::uint32_t crc = libdeflate_crc32(0, data.data(), data.size());
    if (!checkLengthAndCrc(read, data.size(), crc, error))
        return false;
    for (std::size_t at = 0; at < data.size(); at += ReadChunk) {
        const std::size_t size = std::min(ReadChunk, data.size() - at);
        if (read.cancelled && read.cancelled())
            return entryError(read, "cancelled", error);
        if (!read.sink(reinterpret_cast<const char*>(data.data() + at), size))
            return entryError(read, "cancelled", error);
    }
    return true;
}

} // namespace

namespace {

/// What ends a segment that stops short of the stream's end: an empty final block with fixed codes
/// (BFINAL 1, BTYPE 01, the end-of-block code's seven zero bits), so that it is a whole stream.
constexpr unsigned char FinalEmptyBlock[] = {0x03, 0x00};

/// One thread's decompressor and buffers, kept from segment to segment: a segment is megabytes, and
/// fresh pages for each would cost as much as a good part of the inflating.
struct SegmentScratch
{
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<unsigned char> compressed;
    std::vector<unsigned char> data;
    ~SegmentScratch()
    {
        if (decompressor)
            libdeflate_free_decompressor(decompressor);
    }
};

SegmentScratch& segmentScratch()
{
    thread_local SegmentScratch scratch;
    return scratch;
}

} // namespace

std::vector<StreamSegment> ZipReader::segmentsOf(std::size_t index, std::uint64_t joinedSize) const
{
    if (index >= m_entries.size())
        return {};
    const ReadEntry& entry = m_entries[index];
    const std::uint64_t overhead = entry.encrypted ? AesEncryptor::saltSize(entry.aesStrength) +
                                                         AesEncryptor::VerifierSize + AesEncryptor::MacSize
                                                   : 0;
    if (entry.method != EntryRecord::Deflated || (entry.encrypted && entry.aesVersion == 0) ||
        entry.segmentTable.empty() || entry.compressedSize < overhead)
        return {};
    std::vector<StreamSegment> segments =
        entry.segmentTable.segments(entry.compressedSize - overhead, entry.uncompressedSize, joinedSize);
    if (segments.size() < 2)
        segments.clear();
    return segments;
}

std::shared_ptr<const AesEncryptor> ZipReader::segmentKeys(std::size_t index,
                                                           const std::string& password) const
{
    if (index >= m_entries.size())
        return nullptr;
    auto keys = std::make_shared<AesEncryptor>();
    CheckRead check(m_volumes, m_entries[index]);
    EntryRead& read = check.read;
    std::uint64_t remaining = 0;
    std::string ignored;
    if (!skipLocalHeader(read, &ignored) ||
        !startDecryption(read, password, keys.get(), &remaining, &ignored))
        return nullptr;
    return keys;
}

bool ZipReader::checkAuthenticationCode(std::size_t index, const std::string& password, std::string* error,
                                        const std::function<bool()>& cancelled) const
{
    if (index >= m_entries.size())
        return failWith(error, "no entry number " + std::to_string(index + 1));
    CheckRead check(m_volumes, m_entries[index]);
    EntryRead& read = check.read;
    AesEncryptor aes;
    std::uint64_t remaining = 0;
    if (!skipLocalHeader(read, error) || !startDecryption(read, password, &aes, &remaining, error))
        return false;
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, ReadChunk)));
    std::string why;
    while (remaining > 0) {
        if (cancelled && cancelled())
            return entryError(read, "cancelled", error);
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
        if (!read.in.read(buffer.data(), take, &why) || !aes.authenticateOnly(buffer.data(), take, &why))
            return entryError(read, why, error);
        remaining -= take;
    }
    return checkAuthentication(read, aes, error);
}

// Why a segment that passes here is read the same by a reader that inflates the whole stream: that
// reader enters the segment at a block boundary with no final block behind it (the segment before
// passed too, or this is the first). From there it reads the segment's bits as a fresh decoder does,
// except for matches reaching back before the segment, and libdeflate, having no history, refuses
// those. The appended block can only be read as a block of its own starting exactly at the segment's
// end: its only set bits are its first two, a final block needs a set first bit, and one starting on
// the second bit is a stored block, whose length the input no longer holds. So a parse that uses up the
// input exactly either ends the segment on a block boundary, as the whole-stream reader needs, or
// holds a final block begun inside the segment and running into the appended bytes. The writer never
// makes the latter: for an encrypted entry the authentication code shows that the bytes are the
// writer's, and in another, damage that made one would give data other than what was written, which
// the CRC of the joined segments catches as surely as it catches any damage in a whole read. The last
// segment must end with its own final block, on its last byte. (libdeflate is what the whole read
// already trusts for entries of up to ArchiveBuilder::WholeEntryLimit.)
bool ZipReader::inflateSegment(std::size_t index, const StreamSegment& segment, const AesEncryptor* keys,
                               std::uint32_t* crc, const std::function<bool(const char*, std::size_t)>& sink,
                               std::string* error) const
{
    if (index >= m_entries.size())
        return failWith(error, "no entry number " + std::to_string(index + 1));
    CheckRead check(m_volumes, m_entries[index]);
    EntryRead& read = check.read;
    SegmentScratch& scratch = segmentScratch();
    if (!scratch.decompressor)
        return entryError(read, "decompression failed: out of memory", error);
    if (read.entry.encrypted != (keys != nullptr))
        return entryError(read, "keys missing or not needed", error);
    if (!skipLocalHeader(read, error))
        return false;
    const auto size = static_cast<std::size_t>(segment.compressedSize);
    scratch.compressed.resize(size + sizeof FinalEmptyBlock);
    std::string why;
    const std::uint64_t header =
        keys ? AesEncryptor::saltSize(read.entry.aesStrength) + AesEncryptor::VerifierSize : 0;
    if (!read.in.skip(header + segment.compressedStart, &why) ||
        !read.in.read(scratch.compressed.data(), size, &why))
        return entryError(read, why, error);
    AesEncryptor decryption;
    if (keys && (!decryption.startAt(*keys, segment.compressedStart, &why) ||
                 !decryption.decryptOnly(scratch.compressed.data(), size, &why)))
        return entryError(read, why, error);
    std::copy(std::begin(FinalEmptyBlock), std::end(FinalEmptyBlock), scratch.compressed.begin() + size);
    const std::size_t input = segment.last ? size : scratch.compressed.size();
    const auto wanted = static_cast<std::size_t>(segment.dataSize);
    scratch.data.resize(std::max<std::size_t>(wanted, 1));
    std::size_t used = 0;
    std::size_t produced = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress_ex(scratch.decompressor, scratch.compressed.data(), input,
                                         scratch.data.data(), wanted, &used, &produced);
    if (result != LIBDEFLATE_SUCCESS || used != input || produced != wanted)
        return entryError(read,
                          "the segment at compressed byte " + std::to_string(segment.compressedStart) +
                              " does not inflate on its own",
                          error);
    *crc = libdeflate_crc32(0, scratch.data.data(), wanted);
    if (sink && !sink(reinterpret_cast<const char*>(scratch.data.data()), wanted))
        return entryError(read, "cancelled", error);
    return true;
}

bool ZipReader::checkPassword(std::size_t index, const std::string& password, std::string* error) const
{
    if (index >= m_entries.size())
        return failWith(error, "no entry number " + std::to_string(index + 1));
    if (!m_entries[index].encrypted)
        return true;
    CheckRead check(m_volumes, m_entries[index]);
    EntryRead& read = check.read;
    if (read.entry.aesVersion == 0)
        return entryError(read, "encryption other than WinZip AES is not supported", error);
    AesEncryptor aes;
    std::uint64_t remaining = 0;
    return skipLocalHeader(read, error) && startDecryption(read, password, &aes, &remaining, error);
}

bool ZipReader::read(std::size_t index, const std::string& password,
                     const std::function<bool(const char* data, std::size_t size)>& sink, std::string* error,
                     const std::function<bool()>& cancelled) const
{
    if (index >= m_entries.size())
        return failWith(error, "no entry number " + std::to_string(index + 1));
    VolumeReader in(m_volumes);
    EntryRead read{m_entries[index], in, sink, cancelled};
    const ReadEntry& entry = read.entry;
    if (entry.method != EntryRecord::Stored && entry.method != EntryRecord::Deflated)
        return entryError(read, "compression method " + std::to_string(entry.method) + " is not supported",
                          error);
    if (entry.encrypted && entry.aesVersion == 0)
        return entryError(read, "encryption other than WinZip AES is not supported", error);
    if (!skipLocalHeader(read, error))
        return false;

    AesEncryptor aes;
    std::uint64_t remaining = entry.compressedSize;
    if (entry.encrypted && !startDecryption(read, password, &aes, &remaining, error))
        return false;

    if (readsWhole(entry, remaining))
        return readWhole(read, &aes, remaining, error);
    auto inflater = entry.method == EntryRecord::Deflated ? std::make_unique<Inflater>() : nullptr;
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, ReadChunk)));
    std::string why;
    const auto emit = [&read](const unsigned char* data, std::size_t size) {
        return deliver(read, data, size);
    };
    while (remaining > 0) {
        if (cancelled && cancelled())
            return entryError(read, "cancelled", error);
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
        if (!in.read(buffer.data(), take, &why))
            return entryError(read, why, error);
        if (entry.encrypted && !aes.decrypt(buffer.data(), take, &why))
            return entryError(read, why, error);
        const bool delivered =
            inflater ? inflater->inflate(buffer.data(), take, emit, &why) : emit(buffer.data(), take);
        if (!delivered && read.stopped)
            return entryError(read, "cancelled", error);
        if (!delivered)
            return entryError(read, why.empty() ? "data damaged: longer than its recorded size" : why, error);
        remaining -= take;
    }
    if (entry.encrypted && !checkAuthentication(read, aes, error))
        return false;
    if (inflater && !inflater->finished())
        return entryError(read, "data damaged: the compressed stream ends early", error);
    return checkLengthAndCrc(read, read.produced, read.crc, error);
}

} // namespace corvellan::zip
