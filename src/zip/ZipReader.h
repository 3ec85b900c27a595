#pragma once

#include "zip/SegmentTable.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvellan::zip {

class AesEncryptor;

/// One entry as the central directory describes it.
struct ReadEntry
{
    /// The name bytes as stored.
    std::string rawName;
    /// UTF-8: as stored when the archive flags the name as UTF-8, carries a matching Unicode path field,
    /// or was made on Unix and the bytes are valid UTF-8; else converted from CP437, the code page of
    /// DOS and Windows writers. rawName keeps the bytes of a name that was neither, as a Linux file
    /// system may hold.
    std::string name;
    /// Made by a Unix or macOS writer: a backslash in its name is then a character, not a separator.
    bool madeOnUnix = false;
    bool isDirectory = false;
    bool isSymlink = false;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint32_t crc32 = 0;
    /// 0 Stored, 8 Deflate: for an AES entry the method underneath the encryption.
    std::uint16_t method = 0;
    bool encrypted = false;
    /// WinZip AES: strength 1, 2, 3 (AES-128, -192, -256) and version 1 (AE-1) or 2 (AE-2, no CRC kept).
    int aesStrength = 0;
    int aesVersion = 0;
    /// Seconds since 1970 UTC: the extended timestamp when present, else the DOS time read as local time.
    std::int64_t mtimeUtc = 0;
    /// From the Unix extra fields and the external attributes, where the archive keeps them.
    std::optional<std::uint32_t> uid;
    std::optional<std::uint32_t> gid;
    std::optional<std::uint32_t> unixMode;
    /// 0-based volume of the local header, and its offset in that volume.
    std::uint32_t diskStart = 0;
    std::uint64_t localHeaderOffset = 0;
    /// Where our writer says the Deflate stream may be cut; empty for other writers and small entries.
    SegmentTable segmentTable;
};

/// A streaming ZIP reader: an archive in one piece or a split set (ZIP64 too), Stored and Deflate,
/// WinZip AES-128/192/256 (AE-1 and AE-2).
///
/// An entry is only known good once read() returns true: the CRC and the AES authentication code come at
/// the end of its data, after every byte has gone to the sink. A caller writing to disk therefore writes
/// to a temporary file and keeps it only when read() returns true.
///
/// After open(), the reader is not changed by read(): several threads may read different entries at the
/// same time, each call opening file handles of its own.
class ZipReader
{
public:
    /// Opens the archive (the .zip, or the last volume of a split set, which has that name) and finds its
    /// other volumes: name.z01, name.z02, ... beside it, the letter in either case. A missing volume that
    /// holds no part of the central directory is only an error for the entries in it.
    bool open(const std::string& archivePath, std::string* error);
    const std::vector<ReadEntry>& entries() const { return m_entries; }
    int volumeCount() const { return static_cast<int>(m_volumes.size()); }
    const std::vector<std::filesystem::path>& volumes() const { return m_volumes; }

    /// Streams entry `index`'s data, decrypted and inflated, to `sink` (a link's data is its target). The
    /// CRC, the password verifier and the authentication code are checked; a failure gives false and an
    /// error that names the entry and the volume. `sink` returning false, or `cancelled` returning true,
    /// stops the read: false, and the error says it was cancelled.
    bool read(std::size_t index, const std::string& password,
              const std::function<bool(const char* data, std::size_t size)>& sink, std::string* error,
              const std::function<bool()>& cancelled = {}) const;

    /// The runs of entry `index`'s stream that inflateSegment() inflates apart, each of at least
    /// `joinedSize` bytes of data but the last; none when the entry has no table that fits it, or is not
    /// one that can be cut (stored, or in an encryption other than WinZip AES).
    std::vector<StreamSegment> segmentsOf(std::size_t index, std::uint64_t joinedSize) const;
    /// For an encrypted entry: its keys, derived once for all its segments; null when the password is
    /// wrong or the entry's header unreadable.
    std::shared_ptr<const AesEncryptor> segmentKeys(std::size_t index, const std::string& password) const;
    /// Inflates (and, with `keys`, first decrypts) one of those runs on its own, gives the CRC of its
    /// data and hands that data whole to `sink`. Only a quick way to a good verdict: false means the
    /// entry must be read whole with read(), whose verdict alone says whether it is damaged.
    bool inflateSegment(std::size_t index, const StreamSegment& segment, const AesEncryptor* keys,
                        std::uint32_t* crc,
                        const std::function<bool(const char* data, std::size_t size)>& sink,
                        std::string* error) const;
    /// For an encrypted entry whose segments are tested apart: its authentication code, over all of its
    /// encrypted data in one pass.
    bool checkAuthenticationCode(std::size_t index, const std::string& password, std::string* error,
                                 const std::function<bool()>& cancelled = {}) const;

    /// Checks `password` against entry `index`'s password verifier alone, reading no data: a wrong key
    /// passes it once in 65,536 tries, and is then caught by the authentication code when the entry is
    /// read. True for an entry that is not encrypted.
    bool checkPassword(std::size_t index, const std::string& password, std::string* error) const;

private:
    struct EndRecords;
    bool readEndRecords(const std::filesystem::path& archive, EndRecords* end, std::string* error);
    void findVolumes(const std::filesystem::path& archive, std::uint32_t count);
    bool readCentralDirectory(const EndRecords& end, std::string* error);

    std::vector<std::filesystem::path> m_volumes;
    std::vector<ReadEntry> m_entries;
};

} // namespace corvellan::zip
