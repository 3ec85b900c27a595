#pragma once

#include <cstddef>
#include <string_view>

namespace corvellan::zip {

/// PBKDF2 with HMAC-SHA1 (RFC 2898), as WinZip AES derives its keys.
class Pbkdf2Sha1
{
public:
    /// Uses the CPU's SHA instructions when it has them.
    static void derive(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                       int iterations, unsigned char* out, std::size_t outSize);
    /// The same result without them, as on CPUs that lack them.
    static void derivePortable(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                               int iterations, unsigned char* out, std::size_t outSize);
};

} // namespace corvellan::zip
