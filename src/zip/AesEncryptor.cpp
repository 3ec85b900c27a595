#include "zip/AesEncryptor.h"

#include "zip/Pbkdf2Sha1.h"

#include <algorithm>
#include <cstring>

#include <openssl/core_names.h>
#include <openssl/evp.h>

namespace corvellan::zip {

namespace {

constexpr std::size_t MaxKeySize = 32;
constexpr int Iterations = 1000;

EVP_MAC* hmac()
{
    // Fetched once for the whole process: a fetch per entry would take the provider lock every time.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    return mac;
}

bool cryptoError(const char* what, std::string* error)
{
    if (error)
        *error = std::string("encryption failed: ") + what;
    return false;
}

} // namespace

AesEncryptor::AesEncryptor() = default;

AesEncryptor::~AesEncryptor()
{
    EVP_CIPHER_CTX_free(m_cipher);
    EVP_MAC_CTX_free(m_mac);
}

bool AesEncryptor::init(std::string_view password, const std::array<unsigned char, SaltSize>& salt,
                        std::string* error)
{
    return init(password, 3, salt.data(), error);
}

bool AesEncryptor::init(std::string_view password, int strength, const unsigned char* salt,
                        std::string* error)
{
    if (strength < 1 || strength > 3)
        return cryptoError("unknown AES strength", error);
    const std::size_t keySize = 8 + 8 * static_cast<std::size_t>(strength);
    const std::size_t saltLength = saltSize(strength);
    std::memcpy(m_salt.data(), salt, saltLength);
    unsigned char keys[2 * MaxKeySize + VerifierSize];
    const std::size_t keysSize = 2 * keySize + VerifierSize;
    Pbkdf2Sha1::derive(password, salt, saltLength, Iterations, keys, keysSize);
    std::memcpy(m_verifier.data(), keys + 2 * keySize, VerifierSize);
    static const EVP_CIPHER* const ciphers[] = {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()};

    // WinZip's counter is little-endian, which OpenSSL's CTR mode is not: the counter blocks are built
    // here and run through the block cipher alone.
    m_cipher = EVP_CIPHER_CTX_new();
    const bool cipherReady =
        m_cipher && EVP_EncryptInit_ex(m_cipher, ciphers[strength - 1], nullptr, keys, nullptr) == 1;
    if (cipherReady)
        EVP_CIPHER_CTX_set_padding(m_cipher, 0);

    EVP_MAC* mac = hmac();
    m_mac = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    const bool macReady = m_mac && EVP_MAC_init(m_mac, keys + keySize, keySize, params) == 1;
    OPENSSL_cleanse(keys, sizeof keys);
    if (!cipherReady)
        return cryptoError("AES", error);
    if (!macReady)
        return cryptoError("HMAC", error);
    return true;
}

bool AesEncryptor::startAt(const AesEncryptor& keys, std::uint64_t offset, std::string* error)
{
    EVP_CIPHER_CTX_free(m_cipher);
    m_cipher = EVP_CIPHER_CTX_new();
    if (!m_cipher || !keys.m_cipher || EVP_CIPHER_CTX_copy(m_cipher, keys.m_cipher) != 1)
        return cryptoError("AES", error);
    // The counter is the block's place in the data, from 1: nothing before `offset` is needed.
    m_counter = offset / 16;
    if (!refill(error))
        return false;
    m_used = static_cast<std::size_t>(offset % 16);
    return true;
}

bool AesEncryptor::refill(std::string* error)
{
    unsigned char counters[StreamBlocks * 16] = {};
    for (std::size_t block = 0; block < StreamBlocks; ++block) {
        const std::uint64_t value = ++m_counter;
        for (int byte = 0; byte < 8; ++byte)
            counters[block * 16 + byte] = static_cast<unsigned char>(value >> (8 * byte));
    }
    int length = 0;
    if (EVP_EncryptUpdate(m_cipher, m_keyStream.data(), &length, counters, sizeof counters) != 1 ||
        length != static_cast<int>(sizeof counters))
        return cryptoError("AES", error);
    m_used = 0;
    return true;
}

bool AesEncryptor::applyKeyStream(unsigned char* data, std::size_t size, std::string* error)
{
    while (size > 0) {
        if (m_used == m_keyStream.size() && !refill(error))
            return false;
        const std::size_t take = std::min(size, m_keyStream.size() - m_used);
        const unsigned char* stream = m_keyStream.data() + m_used;
        std::size_t i = 0;
        for (; i + 8 <= take; i += 8) {
            std::uint64_t word;
            std::uint64_t key;
            std::memcpy(&word, data + i, 8);
            std::memcpy(&key, stream + i, 8);
            word ^= key;
            std::memcpy(data + i, &word, 8);
        }
        for (; i < take; ++i)
            data[i] ^= stream[i];
        m_used += take;
        data += take;
        size -= take;
    }
    return true;
}

bool AesEncryptor::authenticate(const unsigned char* data, std::size_t size, std::string* error)
{
    if (size > 0 && EVP_MAC_update(m_mac, data, size) != 1)
        return cryptoError("HMAC", error);
    return true;
}

bool AesEncryptor::encrypt(unsigned char* data, std::size_t size, std::string* error)
{
    return applyKeyStream(data, size, error) && authenticate(data, size, error);
}

bool AesEncryptor::decrypt(unsigned char* data, std::size_t size, std::string* error)
{
    return authenticate(data, size, error) && applyKeyStream(data, size, error);
}

bool AesEncryptor::finish(std::array<unsigned char, MacSize>* mac, std::string* error)
{
    unsigned char full[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    if (EVP_MAC_final(m_mac, full, &length, sizeof full) != 1 || length < MacSize)
        return cryptoError("HMAC", error);
    std::memcpy(mac->data(), full, MacSize);
    return true;
}

} // namespace corvellan::zip
