// Pieces compressed apart must join into one Deflate stream: every piece but the last has its final block
// undone and ends on a byte boundary, wherever in its last byte the compressor stopped.
#include "support/ZipReaders.h"
#include "zip/Deflater.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

using corvellan::test::pseudoRandom;
using corvellan::test::pseudoText;
using corvellan::zip::Deflater;

namespace {

/// The stream inflated by zlib; `error` says why, when it did not end exactly at its last byte.
std::string inflateRaw(const std::vector<unsigned char>& stream, std::string* error)
{
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) {
        *error = "no inflate state";
        return {};
    }
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    inflater.next_in = const_cast<unsigned char*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK) {
        inflater.next_out = buffer.data();
        inflater.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&inflater, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - inflater.avail_out);
    }
    if (result != Z_STREAM_END)
        *error = "inflate stopped: " + std::to_string(result);
    else if (inflater.avail_in != 0)
        *error = std::to_string(inflater.avail_in) + " bytes after the end of the stream";
    inflateEnd(&inflater);
    return out;
}

TEST(ZipDeflaterTest, PiecesJoinIntoOneStreamAtEveryLevel)
{
    // Text and noise of many lengths, so the pieces end at every bit of their last byte, in fixed,
    // dynamic and stored blocks, and a piece large enough to hold several blocks.
    std::vector<std::string> pieces;
    for (std::size_t i = 1; i <= 120; ++i) {
        const std::size_t size = i * 37 % 5000 + i % 7;
        pieces.push_back(i % 3 == 0 ? pseudoRandom(size, i) : pseudoText(size, i));
    }
    pieces.push_back(pseudoText(600 * 1024, 500));
    pieces.push_back(pseudoRandom(200 * 1024, 501));
    pieces.push_back("x");

    std::string expected;
    for (const std::string& piece : pieces)
        expected += piece;
    for (const int level : {0, 1, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Deflater deflater(level);
        std::vector<unsigned char> joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const bool last = i + 1 == pieces.size();
            std::vector<unsigned char> output;
            std::string error;
            ASSERT_TRUE(deflater.compress(reinterpret_cast<const unsigned char*>(pieces[i].data()),
                                          pieces[i].size(), last, &output, &error))
                << error;
            if (!last) {
                ASSERT_GE(output.size(), 4u);
                EXPECT_EQ(std::string(output.end() - 4, output.end()), std::string("\0\0\xff\xff", 4))
                    << "piece " << i << " does not end on a byte boundary";
            }
            joined.insert(joined.end(), output.begin(), output.end());
        }
        std::string error;
        const std::string inflated = inflateRaw(joined, &error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(inflated == expected) << inflated.size() << " bytes where " << expected.size();
    }
}

} // namespace
