#pragma once

#include "zip/ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvellan::zip {

/// A run of an entry's Deflate stream that inflates on its own, and what it inflates to.
struct StreamSegment
{
    std::uint64_t compressedStart = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t dataStart = 0;
    std::uint64_t dataSize = 0;
    /// Ends with the stream's final block; the others end on a block boundary with no final block.
    bool last = false;
};

/// Where a large entry's Deflate stream may be cut. The writer compresses such a file in pieces that
/// start with no history and end on a byte boundary after an empty stored block, so that any run of
/// consecutive pieces inflates on its own, on as many threads as there are runs. The table goes into a
/// private extra field of the central record, which other readers pass over.
///
/// It comes from the archive like everything else: a reader uses it only when it fits the entry, and a
/// table that fits still proves nothing about the data, which each segment's inflation must show.
class SegmentTable
{
public:
    static constexpr std::uint16_t FieldTag = 0x5643; // "CV"
    static constexpr std::uint8_t Version = 1;
    /// 8 bytes each: the field stays well inside the 64 KiB that all of a record's extra fields share.
    static constexpr std::size_t MaxBoundaries = 4096;
    /// The most one segment may inflate to: a reader holds a segment whole, once on each thread.
    static constexpr std::uint64_t MaxSegmentSize = 64 * 1024 * 1024;

    /// The writer's table for pieces of `pieceSize` bytes (all but the last) starting at the compressed
    /// offsets `pieceStarts` (the first piece's 0 left out). Every k-th boundary is kept when there are
    /// more than fit; empty when even then a segment would be too large.
    static SegmentTable fromPieces(std::uint64_t pieceSize, const std::vector<std::uint64_t>& pieceStarts);
    void appendField(ByteBuffer& out) const;
    /// Reads the field's body; false, and the table left empty, for a field of an unknown form.
    bool parse(const unsigned char* data, std::size_t size);

    bool empty() const { return m_starts.empty(); }
    /// The segments of a stream of `streamSize` compressed bytes that inflates to `dataSize` bytes,
    /// consecutive ones joined until each inflates to at least `joinedSize`; none when the table does
    /// not fit such a stream (boundaries out of order or past its end, sizes that do not add up).
    std::vector<StreamSegment> segments(std::uint64_t streamSize, std::uint64_t dataSize,
                                        std::uint64_t joinedSize) const;

    /// The CRC of the whole data from the CRCs of its consecutive segments.
    static std::uint32_t joinedCrc(const std::vector<StreamSegment>& segments,
                                   const std::vector<std::uint32_t>& crcs);

private:
    bool fits(std::uint64_t streamSize, std::uint64_t dataSize) const;

    std::uint32_t m_segmentSize = 0;
    /// The compressed offset of every segment but the first.
    std::vector<std::uint64_t> m_starts;
};

} // namespace corvellan::zip
