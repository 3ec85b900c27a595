#include "zip/ByteBuffer.h"

namespace corvellan::zip {

void ByteBuffer::u16(std::uint16_t value)
{
    m_bytes.push_back(static_cast<unsigned char>(value));
    m_bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void ByteBuffer::u32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void ByteBuffer::u64(std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        m_bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void ByteBuffer::append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

} // namespace corvellan::zip
