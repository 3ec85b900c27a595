#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace corvellan {

/// Blowfish (16 rounds, standard key schedule) on single 64-bit blocks.
/// The stored credentials load their blocks as little-endian words, while the published test
/// vectors use big-endian ones, so the block helpers take the byte order explicitly.
class Blowfish
{
public:
    enum class ByteOrder
    {
        BigEndian,
        LittleEndian,
    };

    static constexpr int BlockSize = 8;

    /// The key is used as given: the credentials pass a 16-byte digest, the test vectors 8 bytes.
    explicit Blowfish(const QByteArray& key);
    ~Blowfish();
    Blowfish(Blowfish&&) noexcept;
    Blowfish& operator=(Blowfish&&) noexcept;
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    void encrypt(quint32& left, quint32& right) const;
    void decrypt(quint32& left, quint32& right) const;

    /// Works in place on BlockSize bytes: the first four make the left word, the next four the right.
    void encryptBlock(char* block, ByteOrder order) const;
    void decryptBlock(char* block, ByteOrder order) const;

private:
    struct Schedule;
    std::unique_ptr<Schedule> m_schedule;
};

} // namespace corvellan
