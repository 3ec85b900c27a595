#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvellan::zip {

/// Builds ZIP records, whose fields are little-endian whatever the machine.
class ByteBuffer
{
public:
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void append(const void* data, std::size_t size);
    void append(std::string_view text) { append(text.data(), text.size()); }

    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace corvellan::zip
