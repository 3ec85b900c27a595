#include "zip/Deflater.h"

#include <libdeflate.h>

namespace corvellan::zip {

namespace {

constexpr int RawWindowBits = -15;
constexpr int MemoryLevel = 8;

} // namespace

Deflater::Deflater(int level) : m_level(level)
{
    m_ready =
        deflateInit2(&m_stream, level, Z_DEFLATED, RawWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

Deflater::~Deflater()
{
    if (m_ready)
        deflateEnd(&m_stream);
    if (m_whole)
        libdeflate_free_compressor(m_whole);
}

bool Deflater::compressWhole(const unsigned char* input, std::size_t size, std::size_t maxOutput,
                             std::vector<unsigned char>* output, std::string* error)
{
    // Made on first use: a worker that only ever sees large files never needs one.
    if (!m_whole)
        m_whole = libdeflate_alloc_compressor(m_level);
    if (!m_whole) {
        if (error)
            *error = "compression failed: no libdeflate state";
        return false;
    }
    output->resize(maxOutput);
    const std::size_t produced =
        maxOutput == 0 ? 0 : libdeflate_deflate_compress(m_whole, input, size, output->data(), maxOutput);
    output->resize(produced);
    return true;
}

bool Deflater::compress(const unsigned char* input, std::size_t size, const unsigned char* dictionary,
                        std::size_t dictionarySize, bool last, std::vector<unsigned char>* output,
                        std::string* error)
{
    auto failed = [error](const char* what) {
        if (error)
            *error = std::string("compression failed: ") + what;
        return false;
    };
    if (!m_ready || deflateReset(&m_stream) != Z_OK)
        return failed("no deflate state");
    if (dictionarySize > 0 &&
        deflateSetDictionary(&m_stream, dictionary, static_cast<uInt>(dictionarySize)) != Z_OK)
        return failed("dictionary refused");

    // The bound covers a finished stream; a sync flush adds an empty stored block on top.
    output->resize(deflateBound(&m_stream, static_cast<uLong>(size)) + 16);
    m_stream.next_in = const_cast<unsigned char*>(input);
    m_stream.avail_in = static_cast<uInt>(size);
    std::size_t produced = 0;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        m_stream.next_out = output->data() + produced;
        m_stream.avail_out = static_cast<uInt>(output->size() - produced);
        const int result = deflate(&m_stream, flush);
        produced = output->size() - m_stream.avail_out;
        if (result == Z_STREAM_END || (!last && m_stream.avail_in == 0 && m_stream.avail_out > 0))
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return failed("deflate error");
        output->resize(output->size() * 2);
    }
    output->resize(produced);
    return true;
}

} // namespace corvellan::zip
