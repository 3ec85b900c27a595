#pragma once

#include <cstddef>
#include <cstdint>

/// The signatures, field tags and record sizes that the writer puts down and the reader looks for.
namespace corvellan::zip::format {

constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;

constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t Zip64EndSize = 56;
constexpr std::size_t Zip64LocatorSize = 20;

constexpr std::uint16_t Zip64FieldTag = 0x0001;
constexpr std::uint16_t AesFieldTag = 0x9901;
constexpr std::uint16_t TimeFieldTag = 0x5455;
constexpr std::uint16_t OwnerFieldTag = 0x7875;

constexpr std::uint16_t AesMethod = 99;
constexpr std::uint16_t EncryptedFlag = 1;
constexpr std::uint16_t Utf8Flag = 1 << 11;
constexpr std::uint32_t DosFolderAttribute = 0x10;
// Unix in the high byte so that readers restore the mode bits kept in the external attributes.
constexpr std::uint16_t VersionMadeBy = (3 << 8) | 63;

} // namespace corvellan::zip::format
