#include "zip/Deflater.h"

#include <libdeflate.h>

namespace corvellan::zip {

namespace {

constexpr int RawWindowBits = -15;
/// What the walk inflates into and throws away: only the block boundaries matter.
constexpr std::size_t ScratchSize = 64 * 1024;
/// BFINAL = 0 and BTYPE = 00 (three zero bits), padding to the byte, then LEN = 0 and NLEN = ~0.
constexpr unsigned char EmptyStoredBlock[] = {0x00, 0x00, 0xFF, 0xFF};

bool fail(std::string* error, const char* what)
{
    if (error)
        *error = std::string("compression failed: ") + what;
    return false;
}

} // namespace

Deflater::Deflater(int level) : m_level(level) {}

Deflater::~Deflater()
{
    if (m_walkerReady)
        inflateEnd(&m_walker);
    if (m_compressor)
        libdeflate_free_compressor(m_compressor);
}

bool Deflater::ensureCompressor(std::string* error)
{
    // Made on first use, like the walker: a pool has more workers than a small archive keeps busy.
    if (!m_compressor)
        m_compressor = libdeflate_alloc_compressor(m_level);
    return m_compressor || fail(error, "no libdeflate state");
}

bool Deflater::compressWhole(const unsigned char* input, std::size_t size, std::size_t maxOutput,
                             std::vector<unsigned char>* output, std::string* error)
{
    if (!ensureCompressor(error))
        return false;
    output->resize(maxOutput);
    const std::size_t produced =
        maxOutput == 0 ? 0
                       : libdeflate_deflate_compress(m_compressor, input, size, output->data(), maxOutput);
    output->resize(produced);
    return true;
}

bool Deflater::compress(const unsigned char* input, std::size_t size, bool last,
                        std::vector<unsigned char>* output, std::string* error)
{
    if (!ensureCompressor(error))
        return false;
    // Room for the empty stored block too.
    output->resize(libdeflate_deflate_compress_bound(m_compressor, size) + 1 + sizeof EmptyStoredBlock);
    const std::size_t produced =
        libdeflate_deflate_compress(m_compressor, input, size, output->data(), output->size());
    if (produced == 0)
        return fail(error, "libdeflate's output went past its bound");
    output->resize(produced);
    return last || makeContinuable(output, size, error);
}

bool Deflater::makeContinuable(std::vector<unsigned char>* stream, std::size_t inputSize, std::string* error)
{
    if (!m_walkerReady) {
        m_walkerReady = inflateInit2(&m_walker, RawWindowBits) == Z_OK;
        m_scratch.resize(ScratchSize);
    }
    if (!m_walkerReady || inflateReset(&m_walker) != Z_OK)
        return fail(error, "no inflate state");
    unsigned char* const data = stream->data();
    m_walker.next_in = data;
    m_walker.avail_in = static_cast<uInt>(stream->size());
    // The final bit of the block being walked: the first bit of the stream, then that of each block
    // header zlib stops before (Z_BLOCK), as zlib's gzjoin finds it. zlib also stops just past the end
    // of the final block (64: that block was the last), the one place that shows the unused bits of the
    // stream's last byte.
    std::size_t finalByte = 0;
    unsigned char finalMask = 1;
    for (;;) {
        m_walker.next_out = m_scratch.data();
        m_walker.avail_out = static_cast<uInt>(m_scratch.size());
        if (inflate(&m_walker, Z_BLOCK) != Z_OK)
            return fail(error, "libdeflate's stream did not inflate");
        if (!(m_walker.data_type & 128))
            continue;
        if (m_walker.data_type & 64)
            break;
        const int unusedBits = m_walker.data_type & 7;
        const std::size_t used = static_cast<std::size_t>(m_walker.next_in - data);
        finalByte = unusedBits != 0 ? used - 1 : used;
        finalMask = static_cast<unsigned char>(unusedBits != 0 ? 0x100 >> unusedBits : 1);
    }
    if (m_walker.avail_in != 0 || m_walker.total_out != inputSize || finalByte >= stream->size())
        return fail(error, "libdeflate's stream did not end with its data");
    data[finalByte] &= static_cast<unsigned char>(~finalMask);

    // The stream ends `unusedBits` short of a byte boundary; those bits are zero, and the stored block's
    // three header bits go there when they fit, else into one more byte.
    const int unusedBits = m_walker.data_type & 7;
    stream->back() &= static_cast<unsigned char>((0x100 >> unusedBits) - 1);
    if (unusedBits < 3)
        stream->push_back(0);
    stream->insert(stream->end(), std::begin(EmptyStoredBlock), std::end(EmptyStoredBlock));
    return true;
}

} // namespace corvellan::zip
