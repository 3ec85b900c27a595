#include "zip/SegmentTable.h"

#include "zip/ByteCursor.h"

#include <zlib.h>

namespace corvellan::zip {

namespace {

/// What Deflate may add to data that does not compress: a stored block's 5 bytes per 64 KiB, with room
/// for the empty blocks that end the pieces. A segment longer than this cannot be one the writer made.
std::uint64_t mostCompressed(std::uint64_t dataSize)
{
    return dataSize + dataSize / 1024 + 64;
}

} // namespace

SegmentTable SegmentTable::fromPieces(std::uint64_t pieceSize, const std::vector<std::uint64_t>& pieceStarts)
{
    SegmentTable table;
    const std::size_t step = (pieceStarts.size() + MaxBoundaries - 1) / MaxBoundaries;
    if (step == 0 || pieceSize * step > MaxSegmentSize)
        return table;
    table.m_segmentSize = static_cast<std::uint32_t>(pieceSize * step);
    for (std::size_t piece = step; piece <= pieceStarts.size(); piece += step)
        table.m_starts.push_back(pieceStarts[piece - 1]);
    return table;
}

void SegmentTable::appendField(ByteBuffer& out) const
{
    if (empty())
        return;
    out.u16(FieldTag);
    out.u16(static_cast<std::uint16_t>(1 + 4 + 8 * m_starts.size()));
    out.u8(Version);
    out.u32(m_segmentSize);
    for (const std::uint64_t start : m_starts)
        out.u64(start);
}

bool SegmentTable::parse(const unsigned char* data, std::size_t size)
{
    m_starts.clear();
    ByteCursor field(data, size);
    const std::uint8_t version = field.u8();
    const std::uint32_t segmentSize = field.u32();
    const std::size_t count = field.remaining() / 8;
    if (!field.ok() || version != Version || field.remaining() % 8 != 0 || count == 0 ||
        count > MaxBoundaries)
        return false;
    m_segmentSize = segmentSize;
    m_starts.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_starts.push_back(field.u64());
    return true;
}

bool SegmentTable::fits(std::uint64_t streamSize, std::uint64_t dataSize) const
{
    if (empty() || m_segmentSize == 0 || m_segmentSize > MaxSegmentSize)
        return false;
    // Every segment but the last inflates to m_segmentSize bytes, the last to no more.
    const std::uint64_t before = m_segmentSize * std::uint64_t(m_starts.size());
    if (before > dataSize || dataSize - before > m_segmentSize)
        return false;
    std::uint64_t previous = 0;
    for (const std::uint64_t start : m_starts) {
        if (start <= previous || start >= streamSize || start - previous > mostCompressed(m_segmentSize))
            return false;
        previous = start;
    }
    return streamSize - previous <= mostCompressed(m_segmentSize);
}

std::vector<StreamSegment> SegmentTable::segments(std::uint64_t streamSize, std::uint64_t dataSize,
                                                  std::uint64_t joinedSize) const
{
    std::vector<StreamSegment> result;
    if (!fits(streamSize, dataSize))
        return result;
    StreamSegment current;
    for (const std::uint64_t start : m_starts) {
        current.dataSize += m_segmentSize;
        if (current.dataSize < joinedSize)
            continue;
        current.compressedSize = start - current.compressedStart;
        result.push_back(current);
        current = StreamSegment{start, 0, current.dataStart + current.dataSize, 0, false};
    }
    current.compressedSize = streamSize - current.compressedStart;
    current.dataSize = dataSize - current.dataStart;
    current.last = true;
    result.push_back(current);
    return result;
}

std::uint32_t SegmentTable::joinedCrc(const std::vector<StreamSegment>& segments,
                                      const std::vector<std::uint32_t>& crcs)
{
    uLong crc = 0;
    for (std::size_t i = 0; i < segments.size() && i < crcs.size(); ++i)
        crc = crc32_combine64(crc, crcs[i], static_cast<z_off64_t>(segments[i].dataSize));
    return static_cast<std::uint32_t>(crc);
}

} // namespace corvellan::zip
