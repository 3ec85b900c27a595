#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zlib.h>

struct libdeflate_compressor;

namespace corvellan::zip {

/// One worker's compression state, reused from entry to entry: zlib for the pieces of a large file, which
/// join into one stream, and libdeflate for an entry compressed whole, several times faster.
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

    /// Compresses a whole entry into one finished stream. Leaves `output` empty, and returns true, when
    /// the stream would not be shorter than `maxOutput` bytes.
    bool compressWhole(const unsigned char* input, std::size_t size, std::size_t maxOutput,
                       std::vector<unsigned char>* output, std::string* error);

private:
    int m_level;
    libdeflate_compressor* m_whole = nullptr;
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace corvellan::zip
