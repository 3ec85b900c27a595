#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zlib.h>

struct libdeflate_compressor;

namespace corvellan::zip {

/// One worker's compression state, reused from entry to entry. libdeflate does the compressing, several
/// times as fast as zlib; zlib's inflate walks the blocks of a piece that has to be continued.
class Deflater
{
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Compresses one piece of an entry. libdeflate ends every stream with a final block; a piece that is
    /// not the last has that block's final bit cleared and an empty stored block added, which brings it
    /// to a byte boundary (as a sync flush does), so that the next piece's stream simply follows it.
    bool compress(const unsigned char* input, std::size_t size, bool last, std::vector<unsigned char>* output,
                  std::string* error);

    /// Compresses a whole entry into one finished stream. Leaves `output` empty, and returns true, when
    /// the stream would not be shorter than `maxOutput` bytes.
    bool compressWhole(const unsigned char* input, std::size_t size, std::size_t maxOutput,
                       std::vector<unsigned char>* output, std::string* error);

private:
    bool ensureCompressor(std::string* error);
    /// Turns a finished stream of `inputSize` bytes into one that the next piece's stream can follow.
    bool makeContinuable(std::vector<unsigned char>* stream, std::size_t inputSize, std::string* error);

    int m_level;
    libdeflate_compressor* m_compressor = nullptr;
    z_stream m_walker{};
    bool m_walkerReady = false;
    std::vector<unsigned char> m_scratch;
};

} // namespace corvellan::zip
