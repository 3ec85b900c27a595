#include "zip/Inflater.h"

namespace corvellan::zip {

namespace {

constexpr int RawWindowBits = -15;

} // namespace

Inflater::Inflater()
{
    m_ready = inflateInit2(&m_stream, RawWindowBits) == Z_OK;
}

Inflater::~Inflater()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

bool Inflater::step(std::size_t* produced, std::string* error)
{
    if (!m_ready) {
        if (error)
            *error = "decompression failed: out of memory";
        return false;
    }
    m_stream.next_out = m_output;
    m_stream.avail_out = OutputSize;
    const int result = ::inflate(&m_stream, Z_NO_FLUSH);
    *produced = OutputSize - m_stream.avail_out;
    if (result == Z_STREAM_END) {
        m_finished = true;
        return true;
    }
    if (result == Z_OK || (result == Z_BUF_ERROR && *produced > 0))
        return true;
    if (error)
        *error = std::string("data damaged: ") + (m_stream.msg ? m_stream.msg : "invalid compressed data");
    return false;
}

} // namespace corvellan::zip
