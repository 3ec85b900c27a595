#pragma once

#include <cstddef>
#include <string>

#include <zlib.h>

namespace corvellan::zip {

/// One raw deflate stream being undone, fed in pieces as they come off the volumes.
class Inflater
{
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    /// Feeds `size` compressed bytes; `emit` receives the output in pieces and may stop the work by
    /// returning false. Bytes after the end of the stream are an error: the entry's size and its stream
    /// must agree.
    template <typename Emit>
    bool inflate(const unsigned char* input, std::size_t size, Emit&& emit, std::string* error);
    /// True once the stream's last block has been read.
    bool finished() const { return m_finished; }

private:
    bool step(std::size_t* produced, std::string* error);

    z_stream m_stream{};
    bool m_ready = false;
    bool m_finished = false;
    static constexpr std::size_t OutputSize = 256 * 1024;
    unsigned char m_output[OutputSize];
};

template <typename Emit>
bool Inflater::inflate(const unsigned char* input, std::size_t size, Emit&& emit, std::string* error)
{
    m_stream.next_in = const_cast<unsigned char*>(input);
    m_stream.avail_in = static_cast<uInt>(size);
    while (m_stream.avail_in > 0) {
        if (m_finished) {
            if (error)
                *error = "data damaged: bytes after the end of the compressed stream";
            return false;
        }
        std::size_t produced = 0;
        if (!step(&produced, error))
            return false;
        if (produced > 0 && !emit(m_output, produced))
            return false;
    }
    return true;
}

} // namespace corvellan::zip
