#include "zip/CentralDirectory.h"

#include "zip/VolumeWriter.h"

namespace corvellan::zip {

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::size_t EndRecordSize = 22;
constexpr std::uint16_t Zip64Version = 45;
constexpr std::uint16_t VersionMadeBy = (3 << 8) | 63;

std::uint16_t clamp16(std::uint64_t value)
{
    return value >= EntryRecord::Max16 ? EntryRecord::Max16 : static_cast<std::uint16_t>(value);
}

std::uint32_t clamp32(std::uint64_t value)
{
    return value >= EntryRecord::Max32 ? EntryRecord::Max32 : static_cast<std::uint32_t>(value);
}

} // namespace

bool CentralDirectory::write(VolumeWriter& out, bool zip64Allowed, std::string* error) const
{
    VolumeWriter::Position start = out.position();
    std::uint64_t directorySize = 0;
    std::vector<std::uint32_t> diskOfRecord;
    diskOfRecord.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ByteBuffer record = m_entries[i].centralHeader();
        VolumeWriter::Position at;
        if (!out.writeRecord(record.data(), record.size(), &at, error))
            return false;
        if (i == 0)
            start = at;
        diskOfRecord.push_back(at.disk);
        directorySize += record.size();
    }

    const std::uint64_t count = m_entries.size();
    const bool zip64 = count >= EntryRecord::Max16 || directorySize >= EntryRecord::Max32 ||
                       start.offset >= EntryRecord::Max32;
    if (zip64 && !zip64Allowed) {
        if (error)
            *error = "the archive would need ZIP64 records, which a split archive cannot hold";
        return false;
    }

    if (zip64) {
        // Only for archives in one piece, so every disk number here is 0.
        const VolumeWriter::Position recordAt = out.position();
        ByteBuffer records;
        records.u32(Zip64EndSignature);
        records.u64(44);
        records.u16(VersionMadeBy);
        records.u16(Zip64Version);
        records.u32(0);
        records.u32(0);
        records.u64(count);
        records.u64(count);
        records.u64(directorySize);
        records.u64(start.offset);
        records.u32(Zip64LocatorSignature);
        records.u32(0);
        records.u64(recordAt.offset);
        records.u32(1);
        if (!out.write(records.data(), records.size(), error))
            return false;
    }

    // The end record sits whole on the last disk; the count it gives for "this disk" depends on where
    // that turns out to be.
    if (!out.keepTogether(EndRecordSize, error))
        return false;
    if (count == 0)
        start = out.position();
    const std::uint32_t lastDisk = out.position().disk;
    std::uint64_t onLastDisk = 0;
    for (const std::uint32_t disk : diskOfRecord)
        onLastDisk += disk == lastDisk ? 1 : 0;

    ByteBuffer end;
    end.u32(EndSignature);
    end.u16(static_cast<std::uint16_t>(lastDisk));
    end.u16(static_cast<std::uint16_t>(start.disk));
    end.u16(clamp16(onLastDisk));
    end.u16(clamp16(count));
    end.u32(clamp32(directorySize));
    end.u32(clamp32(start.offset));
    end.u16(0); // comment
    return out.writeRecord(end.data(), end.size(), nullptr, error);
}

} // namespace corvellan::zip
