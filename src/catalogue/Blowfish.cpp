#include "catalogue/Blowfish.h"

#include <QtEndian>

// The low-level Blowfish calls are deprecated in OpenSSL 3, but the EVP interface offers no way to
// feed the cipher words in little-endian order, which the stored credentials depend on.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <algorithm>

namespace corvellan {

struct Blowfish::Schedule
{
    BF_KEY key;
};

Blowfish::Blowfish(const QByteArray& key) : m_schedule(std::make_unique<Schedule>())
{
    // The key schedule reads no more than 72 bytes, so capping the length first loses nothing.
    const int length = static_cast<int>(std::min<qsizetype>(key.size(), (BF_ROUNDS + 2) * 4));
    BF_set_key(&m_schedule->key, length, reinterpret_cast<const unsigned char*>(key.constData()));
}

Blowfish::~Blowfish() = default;
Blowfish::Blowfish(Blowfish&&) noexcept = default;
Blowfish& Blowfish::operator=(Blowfish&&) noexcept = default;

void Blowfish::encrypt(quint32& left, quint32& right) const
{
    BF_LONG data[2] = {left, right};
    BF_encrypt(data, &m_schedule->key);
    left = data[0];
    right = data[1];
}

void Blowfish::decrypt(quint32& left, quint32& right) const
{
    BF_LONG data[2] = {left, right};
    BF_decrypt(data, &m_schedule->key);
    left = data[0];
    right = data[1];
}

namespace {

quint32 loadWord(const char* bytes, Blowfish::ByteOrder order)
{
    return order == Blowfish::ByteOrder::BigEndian ? qFromBigEndian<quint32>(bytes)
                                                   : qFromLittleEndian<quint32>(bytes);
}

void storeWord(quint32 word, char* bytes, Blowfish::ByteOrder order)
{
    if (order == Blowfish::ByteOrder::BigEndian)
        qToBigEndian(word, bytes);
    else
        qToLittleEndian(word, bytes);
}

} // namespace

void Blowfish::encryptBlock(char* block, ByteOrder order) const
{
    quint32 left = loadWord(block, order);
    quint32 right = loadWord(block + 4, order);
    encrypt(left, right);
    storeWord(left, block, order);
    storeWord(right, block + 4, order);
}

void Blowfish::decryptBlock(char* block, ByteOrder order) const
{
    quint32 left = loadWord(block, order);
    quint32 right = loadWord(block + 4, order);
    decrypt(left, right);
    storeWord(left, block, order);
    storeWord(right, block + 4, order);
}

} // namespace corvellan
