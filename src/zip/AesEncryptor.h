#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

namespace corvellan::zip {

/// WinZip AES for one entry: keys from PBKDF2-HMAC-SHA1 over the entry's salt, AES in counter mode
/// with WinZip's little-endian counter from 1, and HMAC-SHA1 over the encrypted bytes. The writer uses
/// AES-256; the reader decrypts any of the three strengths with the same key stream.
class AesEncryptor
{
public:
    static constexpr std::size_t SaltSize = 16;
    static constexpr std::size_t VerifierSize = 2;
    static constexpr std::size_t MacSize = 10;
    /// Salt, verifier and authentication code: what encryption adds to an entry's data.
    static constexpr std::size_t Overhead = SaltSize + VerifierSize + MacSize;

    AesEncryptor();
    ~AesEncryptor();
    AesEncryptor(const AesEncryptor&) = delete;
    AesEncryptor& operator=(const AesEncryptor&) = delete;

    /// The slow part (1000 rounds of PBKDF2), so it runs on a worker.
    bool init(std::string_view password, const std::array<unsigned char, SaltSize>& salt, std::string* error);
    /// Strength 1, 2 or 3 (AES-128, -192, -256), whose salt is 8, 12 or 16 bytes long.
    bool init(std::string_view password, int strength, const unsigned char* salt, std::string* error);
    static std::size_t saltSize(int strength) { return 4 + 4 * static_cast<std::size_t>(strength); }
    const std::array<unsigned char, SaltSize>& salt() const { return m_salt; }
    const std::array<unsigned char, VerifierSize>& verifier() const { return m_verifier; }

    /// Encrypts in place, continuing the key stream of earlier calls.
    bool encrypt(unsigned char* data, std::size_t size, std::string* error);
    /// Decrypts in place; the authentication code goes over the bytes as they came in.
    bool decrypt(unsigned char* data, std::size_t size, std::string* error);
    /// The key stream of `keys`, an encryptor made ready by init(), from `offset` bytes into the data on:
    /// for decrypting one segment of an entry apart, which the authentication code then leaves out.
    bool startAt(const AesEncryptor& keys, std::uint64_t offset, std::string* error);
    /// Decrypts in place, the authentication code left alone.
    bool decryptOnly(unsigned char* data, std::size_t size, std::string* error)
    {
        return applyKeyStream(data, size, error);
    }
    /// Takes encrypted bytes into the authentication code alone.
    bool authenticateOnly(const unsigned char* data, std::size_t size, std::string* error)
    {
        return authenticate(data, size, error);
    }
    /// The authentication code over everything encrypted so far.
    bool finish(std::array<unsigned char, MacSize>* mac, std::string* error);

private:
    bool refill(std::string* error);
    bool applyKeyStream(unsigned char* data, std::size_t size, std::string* error);
    bool authenticate(const unsigned char* data, std::size_t size, std::string* error);

    evp_cipher_ctx_st* m_cipher = nullptr;
    evp_mac_ctx_st* m_mac = nullptr;
    std::array<unsigned char, SaltSize> m_salt{};
    std::array<unsigned char, VerifierSize> m_verifier{};
    std::uint64_t m_counter = 0;
    static constexpr std::size_t StreamBlocks = 256;
    std::array<unsigned char, StreamBlocks * 16> m_keyStream{};
    std::size_t m_used = StreamBlocks * 16;
};

} // namespace corvellan::zip
