#include "zip/CentralDirectory.h"

#include "zip/ByteBuffer.h"
#include "zip/ZipFormat.h"

namespace corvellan::zip {

using namespace format;

namespace {

constexpr std::uint16_t Zip64Version = 45;

std::uint16_t clamp16(std::uint64_t value)
{
    return value >= EntryRecord::Max16 ? EntryRecord::Max16 : static_cast<std::uint16_t>(value);
}

std::uint32_t clamp32(std::uint64_t value)
{
    return value >= EntryRecord::Max32 ? EntryRecord::Max32 : static_cast<std::uint32_t>(value);
}

} // namespace

bool CentralDirectory::needsZip64(const Layout& layout)
{
    // Disk numbers need no test: VolumeWriter keeps them within 16 bits.
    return layout.count >= EntryRecord::Max16 || layout.size >= EntryRecord::Max32 ||
           layout.start.offset >= EntryRecord::Max32;
}

void CentralDirectory::appendZip64End(ByteBuffer& out, const Layout& layout)
{
    out.u32(Zip64EndSignature);
    out.u64(Zip64EndSize - 12); // the record's size less the signature and this field
    out.u16(VersionMadeBy);
    out.u16(Zip64Version);
    out.u32(layout.endAt.disk);
    out.u32(layout.start.disk);
    out.u64(layout.onLastDisk);
    out.u64(layout.count);
    out.u64(layout.size);
    out.u64(layout.start.offset);

    out.u32(Zip64LocatorSignature);
    out.u32(layout.endAt.disk);
    out.u64(layout.endAt.offset);
    out.u32(layout.endAt.disk + 1); // total number of disks
}

void CentralDirectory::appendEnd(ByteBuffer& out, const Layout& layout)
{
    out.u32(EndSignature);
    out.u16(static_cast<std::uint16_t>(layout.endAt.disk));
    out.u16(static_cast<std::uint16_t>(layout.start.disk));
    out.u16(clamp16(layout.onLastDisk));
    out.u16(clamp16(layout.count));
    out.u32(clamp32(layout.size));
    out.u32(clamp32(layout.start.offset));
    out.u16(0); // comment
}

bool CentralDirectory::write(VolumeWriter& out, std::string* error) const
{
    Layout layout;
    layout.count = m_entries.size();
    std::vector<std::uint32_t> diskOfRecord;
    diskOfRecord.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ByteBuffer record = m_entries[i].centralHeader();
        VolumeWriter::Position at;
        if (!out.writeRecord(record.data(), record.size(), &at, error))
            return false;
        if (i == 0)
            layout.start = at;
        diskOfRecord.push_back(at.disk);
        layout.size += record.size();
    }

    // The end records sit together on the last disk, where readers look for the locator right before
    // the classic record; the counts they give for "this disk" depend on where that turns out to be.
    const bool zip64 = needsZip64(layout);
    const std::size_t endSize = EndRecordSize + (zip64 ? Zip64EndSize + Zip64LocatorSize : 0);
    if (!out.keepTogether(endSize, error))
        return false;
    layout.endAt = out.position();
    if (layout.count == 0)
        layout.start = layout.endAt;
    for (const std::uint32_t disk : diskOfRecord)
        layout.onLastDisk += disk == layout.endAt.disk ? 1 : 0;

    ByteBuffer end;
    if (zip64)
        appendZip64End(end, layout);
    appendEnd(end, layout);
    return out.writeRecord(end.data(), end.size(), nullptr, error);
}

} // namespace corvellan::zip
