#include "support/ZipInspector.h"

#include <algorithm>
#include <fstream>

namespace corvellan::test {

namespace {

std::uint64_t le(const unsigned char* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool readAt(std::ifstream& in, std::uint64_t offset, std::vector<unsigned char>* bytes, std::size_t size)
{
    bytes->resize(size);
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

} // namespace

bool InspectedEntry::hasExtra(std::uint16_t id) const
{
    return std::find(extraIds.begin(), extraIds.end(), id) != extraIds.end();
}

bool InspectedEntry::hasLocalExtra(std::uint16_t id) const
{
    return std::find(localExtraIds.begin(), localExtraIds.end(), id) != localExtraIds.end();
}

ZipEndRecords inspectEndRecords(const std::filesystem::path& file)
{
    ZipEndRecords result;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(file, ec);
    if (!in || ec || fileSize < 22) {
        result.error = "cannot read " + file.string();
        return result;
    }
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 65536 + 22);
    std::vector<unsigned char> tail;
    readAt(in, fileSize - tailSize, &tail, static_cast<std::size_t>(tailSize));
    std::size_t end = tail.size() - 22 + 1;
    do {
        --end;
    } while (end > 0 && le(&tail[end], 4) != 0x06054b50);
    if (le(&tail[end], 4) != 0x06054b50) {
        result.error = "no end of central directory record";
        return result;
    }
    result.offset = fileSize - tailSize + end;
    result.disk = static_cast<std::uint32_t>(le(&tail[end + 4], 2));
    result.directoryDisk = static_cast<std::uint32_t>(le(&tail[end + 6], 2));
    result.entriesOnDisk = le(&tail[end + 8], 2);
    result.entries = le(&tail[end + 10], 2);
    result.directorySize = le(&tail[end + 12], 4);
    result.directoryOffset = le(&tail[end + 16], 4);

    std::vector<unsigned char> bytes;
    if (result.offset < 20 || !readAt(in, result.offset - 20, &bytes, 20) ||
        le(bytes.data(), 4) != 0x07064b50)
        return result;
    result.zip64 = true;
    result.locatorRecordDisk = static_cast<std::uint32_t>(le(&bytes[4], 4));
    result.totalDisks = static_cast<std::uint32_t>(le(&bytes[16], 4));
    if (!readAt(in, le(&bytes[8], 8), &bytes, 56) || le(bytes.data(), 4) != 0x06064b50) {
        result.error = "ZIP64 locator without its record";
        return result;
    }
    result.zip64Disk = static_cast<std::uint32_t>(le(&bytes[16], 4));
    result.zip64DirectoryDisk = static_cast<std::uint32_t>(le(&bytes[20], 4));
    result.zip64EntriesOnDisk = le(&bytes[24], 8);
    result.zip64Entries = le(&bytes[32], 8);
    result.zip64DirectorySize = le(&bytes[40], 8);
    result.zip64DirectoryOffset = le(&bytes[48], 8);
    return result;
}

ZipInspection inspectZip(const std::filesystem::path& archive)
{
    ZipInspection result;
    const ZipEndRecords records = inspectEndRecords(archive);
    if (!records.error.empty()) {
        result.error = records.error;
        return result;
    }
    result.zip64End = records.zip64;
    const std::uint64_t count = records.zip64 ? records.zip64Entries : records.entries;
    const std::uint64_t directorySize = records.zip64 ? records.zip64DirectorySize : records.directorySize;
    const std::uint64_t directoryOffset =
        records.zip64 ? records.zip64DirectoryOffset : records.directoryOffset;
    result.totalEntries = count;

    std::ifstream in(archive, std::ios::binary);
    std::vector<unsigned char> directory;
    if (!readAt(in, directoryOffset, &directory, static_cast<std::size_t>(directorySize))) {
        result.error = "central directory out of the file";
        return result;
    }
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + 46 > directory.size() || le(&directory[at], 4) != 0x02014b50) {
            result.error = "bad central record " + std::to_string(i);
            return result;
        }
        const unsigned char* r = &directory[at];
        InspectedEntry entry;
        entry.versionNeeded = static_cast<std::uint16_t>(le(r + 6, 2));
        entry.flags = static_cast<std::uint16_t>(le(r + 8, 2));
        entry.method = static_cast<std::uint16_t>(le(r + 10, 2));
        entry.crc = static_cast<std::uint32_t>(le(r + 16, 4));
        entry.compressedSize = le(r + 20, 4);
        entry.uncompressedSize = le(r + 24, 4);
        const std::size_t nameLength = le(r + 28, 2);
        const std::size_t extraLength = le(r + 30, 2);
        const std::size_t commentLength = le(r + 32, 2);
        entry.disk = static_cast<std::uint16_t>(le(r + 34, 2));
        entry.externalAttributes = static_cast<std::uint32_t>(le(r + 38, 4));
        entry.offset = le(r + 42, 4);
        entry.name.assign(reinterpret_cast<const char*>(r + 46), nameLength);
        const unsigned char* extra = r + 46 + nameLength;
        for (std::size_t e = 0; e + 4 <= extraLength;) {
            const auto id = static_cast<std::uint16_t>(le(extra + e, 2));
            const std::size_t size = le(extra + e + 2, 2);
            const unsigned char* data = extra + e + 4;
            entry.extraIds.push_back(id);
            if (id == 0x0001) {
                std::size_t k = 0;
                if (entry.uncompressedSize == 0xFFFFFFFF && k + 8 <= size)
                    entry.uncompressedSize = le(data + k, 8), k += 8;
                if (entry.compressedSize == 0xFFFFFFFF && k + 8 <= size)
                    entry.compressedSize = le(data + k, 8), k += 8;
                if (entry.offset == 0xFFFFFFFF && k + 8 <= size)
                    entry.offset = le(data + k, 8), k += 8;
            } else if (id == 0x9901 && size >= 7) {
                entry.aesVersion = static_cast<std::uint16_t>(le(data, 2));
                entry.aesStrength = data[4];
                entry.aesMethod = static_cast<std::uint16_t>(le(data + 5, 2));
            }
            e += 4 + size;
        }
        at += 46 + nameLength + extraLength + commentLength;

        std::vector<unsigned char> local;
        if (readAt(in, entry.offset, &local, 30) && le(local.data(), 4) == 0x04034b50) {
            entry.localFlags = static_cast<std::uint16_t>(le(&local[6], 2));
            entry.localMethod = static_cast<std::uint16_t>(le(&local[8], 2));
            entry.localCrc = static_cast<std::uint32_t>(le(&local[14], 4));
            entry.localCompressedSize = le(&local[18], 4);
            entry.localUncompressedSize = le(&local[22], 4);
            const std::size_t localName = le(&local[26], 2);
            const std::size_t localExtra = le(&local[28], 2);
            entry.dataOffset = entry.offset + 30 + localName + localExtra;
            std::vector<unsigned char> rest;
            if (readAt(in, entry.offset + 30, &rest, localName + localExtra)) {
                entry.localNameMatches =
                    std::string(reinterpret_cast<const char*>(rest.data()), localName) == entry.name;
                for (std::size_t e = localName; e + 4 <= rest.size();) {
                    const std::size_t size = le(&rest[e + 2], 2);
                    entry.localExtraIds.push_back(static_cast<std::uint16_t>(le(&rest[e], 2)));
                    if (le(&rest[e], 2) == 0x0001 && size >= 16) {
                        entry.localZip64 = true;
                        entry.localUncompressedSize = le(&rest[e + 4], 8);
                        entry.localCompressedSize = le(&rest[e + 12], 8);
                    }
                    e += 4 + size;
                }
            }
        }
        result.entries.push_back(std::move(entry));
    }
    return result;
}

} // namespace corvellan::test
