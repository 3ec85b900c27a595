#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvellan::zip {

/// Reads the little-endian fields of a ZIP record; reading past the end gives zeros and clears ok(), so a
/// short or damaged record is noticed once, after the fields are read.
class ByteCursor
{
public:
    ByteCursor(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint64_t le(std::size_t bytes)
    {
        if (bytes > remaining()) {
            m_ok = false;
            m_position = m_size;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value |= std::uint64_t(m_data[m_position + i]) << (8 * i);
        m_position += bytes;
        return value;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(le(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(le(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(le(4)); }
    std::uint64_t u64() { return le(8); }
    std::string_view bytes(std::size_t size)
    {
        if (size > remaining()) {
            m_ok = false;
            m_position = m_size;
            return {};
        }
        const std::string_view out(reinterpret_cast<const char*>(m_data + m_position), size);
        m_position += size;
        return out;
    }

    std::size_t remaining() const { return m_size - m_position; }
    std::size_t position() const { return m_position; }
    bool ok() const { return m_ok; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

} // namespace corvellan::zip
