// The table of where a large entry's stream may be cut comes from the archive: any table that does not
// fit its entry must give no segments at all (the entry is then read whole), without a crash, a read
// past the field or an allocation the field's size does not justify.
#include "zip/ByteBuffer.h"
#include "zip/SegmentTable.h"

#include <gtest/gtest.h>

using namespace corvellan::zip;

namespace {

struct TableCase
{
    const char* label;
    std::uint8_t version;
    std::uint32_t segmentSize;
    std::vector<std::uint64_t> starts;
    std::uint64_t dataSize;
    /// Bytes cut from the end of the field, or added to it.
    int sizeChange = 0;
};

constexpr std::uint64_t StreamSize = 6000;

std::vector<unsigned char> fieldBody(const TableCase& c)
{
    ByteBuffer body;
    body.u8(c.version);
    body.u32(c.segmentSize);
    for (const std::uint64_t start : c.starts)
        body.u64(start);
    std::vector<unsigned char> bytes(body.data(), body.data() + body.size());
    if (c.sizeChange > 0)
        bytes.resize(bytes.size() + static_cast<std::size_t>(c.sizeChange), 0);
    else
        bytes.resize(bytes.size() - std::min(bytes.size(), static_cast<std::size_t>(-c.sizeChange)));
    return bytes;
}

std::vector<StreamSegment> segmentsOf(const TableCase& c, std::uint64_t joinedSize = 1)
{
    const std::vector<unsigned char> body = fieldBody(c);
    SegmentTable table;
    table.parse(body.data(), body.size());
    return table.segments(StreamSize, c.dataSize, joinedSize);
}

TEST(SegmentTableTest, AGoodTableGivesConsecutiveSegmentsJoinedToTheAskedSize)
{
    const TableCase good{"good", 1, 4096, {2000, 4000}, 3 * 4096 - 100};
    const std::vector<StreamSegment> three = segmentsOf(good);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1].compressedStart, 2000u);
    EXPECT_EQ(three[1].compressedSize, 2000u);
    EXPECT_EQ(three[1].dataStart, 4096u);
    EXPECT_EQ(three[2].compressedSize, StreamSize - 4000);
    EXPECT_EQ(three[2].dataSize, 4096u - 100);
    EXPECT_TRUE(three[2].last);
    EXPECT_FALSE(three[1].last);

    const std::vector<StreamSegment> two = segmentsOf(good, 8192);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].compressedSize, 4000u);
    EXPECT_EQ(two[0].dataSize, 8192u);
    EXPECT_EQ(two[1].dataStart, 8192u);
}

TEST(SegmentTableTest, ATableThatDoesNotFitItsEntryGivesNoSegments)
{
    const std::uint64_t data = 3 * 4096 - 100;
    const std::vector<TableCase> cases = {
        {"unknown version", 2, 4096, {2000, 4000}, data},
        {"a byte too many", 1, 4096, {2000, 4000}, data, 1},
        {"a boundary cut short", 1, 4096, {2000, 4000}, data, -3},
        {"only the version", 1, 4096, {}, data, -4},
        {"no boundaries", 1, 4096, {}, data},
        {"more boundaries than kept", 1, 1, std::vector<std::uint64_t>(SegmentTable::MaxBoundaries + 1, 1),
         data},
        {"segments of no data", 1, 0, {2000, 4000}, data},
        {"segments too large to hold", 1, 0xFFFFFFFF, {2000, 4000}, data},
        {"out of order", 1, 4096, {4000, 2000}, data},
        {"the same boundary twice", 1, 4096, {2000, 2000}, data},
        {"a boundary at the start", 1, 4096, {0, 4000}, data},
        {"a boundary at the end", 1, 4096, {2000, StreamSize}, data},
        {"a boundary past the end", 1, 4096, {2000, 1ull << 62}, data},
        {"more data in the segments than the entry has", 1, 4096, {2000, 4000}, 8000},
        {"a last segment larger than the others", 1, 4096, {2000, 4000}, 3 * 4096 + 1},
        {"segments longer than their data could make", 1, 512, {2000, 4000}, 3 * 512},
    };
    for (const TableCase& c : cases)
        EXPECT_TRUE(segmentsOf(c).empty()) << c.label;
}

TEST(SegmentTableTest, WriterKeepsEveryKthBoundaryWhenThereAreTooMany)
{
    constexpr std::uint64_t piece = 1024 * 1024;
    constexpr std::size_t pieces = 10000;
    std::vector<std::uint64_t> starts;
    for (std::size_t i = 1; i < pieces; ++i)
        starts.push_back(i * 500000);
    ByteBuffer field;
    SegmentTable::fromPieces(piece, starts).appendField(field);
    ASSERT_GT(field.size(), 4u);
    ASSERT_LE(field.size(), 4 + 5 + 8 * SegmentTable::MaxBoundaries);

    SegmentTable read;
    ASSERT_TRUE(read.parse(field.data() + 4, field.size() - 4));
    const std::vector<StreamSegment> segments = read.segments(pieces * 500000, pieces * piece, 1);
    ASSERT_EQ(segments.size(), (pieces + 2) / 3);
    EXPECT_EQ(segments[1].compressedStart, 3 * 500000u);
    EXPECT_EQ(segments[1].dataStart, 3 * piece);
    EXPECT_EQ(segments.back().dataSize, piece);

    ByteBuffer none;
    SegmentTable::fromPieces(SegmentTable::MaxSegmentSize, starts).appendField(none);
    EXPECT_EQ(none.size(), 0u) << "segments past what a reader holds are not recorded";
}

} // namespace
