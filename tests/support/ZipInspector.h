#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvellan::test {

/// One entry as the central directory and its local header describe it.
struct InspectedEntry
{
    std::string name;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t offset = 0;
    std::uint16_t disk = 0;
    std::uint32_t externalAttributes = 0;
    std::vector<std::uint16_t> extraIds;
    /// From the 0x9901 field: 1 for AE-1, 2 for AE-2, and the real method underneath.
    std::uint16_t aesVersion = 0;
    std::uint16_t aesMethod = 0;
    std::uint8_t aesStrength = 0;

    std::uint16_t localFlags = 0;
    std::uint16_t localMethod = 0;
    std::uint32_t localCrc = 0;
    std::uint64_t localCompressedSize = 0;
    std::uint64_t localUncompressedSize = 0;
    bool localZip64 = false;
    bool localNameMatches = false;
    std::vector<std::uint16_t> localExtraIds;
    /// Where the entry's data starts, right after its local header.
    std::uint64_t dataOffset = 0;

    bool hasExtra(std::uint16_t id) const;
    bool hasLocalExtra(std::uint16_t id) const;
};

/// The end of central directory record and, where present, the ZIP64 record and locator before it, as they
/// stand at the end of an archive in one piece or of the last volume of a split set.
struct ZipEndRecords
{
    std::string error;
    // The classic record: 0xFFFF and 0xFFFFFFFF where the ZIP64 record holds the value.
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint64_t entriesOnDisk = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
    /// Where the classic record starts in the file.
    std::uint64_t offset = 0;

    bool zip64 = false;
    // The locator.
    std::uint32_t locatorRecordDisk = 0;
    std::uint32_t totalDisks = 0;
    // The ZIP64 record, read from this file: the locator must point into it.
    std::uint32_t zip64Disk = 0;
    std::uint32_t zip64DirectoryDisk = 0;
    std::uint64_t zip64EntriesOnDisk = 0;
    std::uint64_t zip64Entries = 0;
    std::uint64_t zip64DirectorySize = 0;
    std::uint64_t zip64DirectoryOffset = 0;
};

ZipEndRecords inspectEndRecords(const std::filesystem::path& file);

/// The raw structure of an archive in one piece, read by our own small parser: what the readers accept
/// is checked by the readers, this is for what they do not show (ZIP64 records, flags, the AES field).
struct ZipInspection
{
    std::string error;
    bool zip64End = false;
    std::uint64_t totalEntries = 0;
    std::vector<InspectedEntry> entries;
};

ZipInspection inspectZip(const std::filesystem::path& archive);

} // namespace corvellan::test
