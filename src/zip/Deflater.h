#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zlib.h>

namespace corvellan::zip {

/// One raw deflate stream state, reused from piece to piece by one worker.
class Deflater
{
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Compresses one piece of an entry. `dictionary` is the end of the piece before it, so that matches
    /// reach back across the seam; a piece that is not the last ends on a byte boundary (sync flush) so
    /// that the pieces join into one stream.
    bool compress(const unsigned char* input, std::size_t size, const unsigned char* dictionary,
                  std::size_t dictionarySize, bool last, std::vector<unsigned char>* output,
                  std::string* error);

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace corvellan::zip
