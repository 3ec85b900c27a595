#include "catalogue/Blowfish.h"

#include <QByteArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace corvellan {
namespace {

struct Vector
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's Blowfish ECB vectors, all with 8-byte keys and big-endian words.
constexpr Vector Vectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
};

TEST(ScrambleBlowfish, MatchesTheStandardVectorsBothWays)
{
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.key);
        const Blowfish cipher(QByteArray::fromHex(v.key));
        QByteArray block = QByteArray::fromHex(v.plain);
        cipher.encryptBlock(block.data(), Blowfish::ByteOrder::BigEndian);
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(v.cipher));
        cipher.decryptBlock(block.data(), Blowfish::ByteOrder::BigEndian);
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(v.plain));
    }
}

TEST(ScrambleBlowfish, WordPairTakesTheLeftHalfFirst)
{
    const Blowfish cipher(QByteArray::fromHex("FEDCBA9876543210"));
    quint32 left = 0x01234567;
    quint32 right = 0x89ABCDEF;
    cipher.encrypt(left, right);
    EXPECT_EQ(left, 0x0ACEAB0Fu);
    EXPECT_EQ(right, 0xC6A0A28Du);
    cipher.decrypt(left, right);
    EXPECT_EQ(left, 0x01234567u);
    EXPECT_EQ(right, 0x89ABCDEFu);
}

// Little-endian loading must be exactly the standard cipher applied to each 4-byte group reversed,
// with the result reversed back the same way; swapped halves or a whole-block reversal would fail.
TEST(ScrambleBlowfish, LittleEndianBlocksAreStandardBlowfishOnReversedWords)
{
    const auto reverseWords = [](QByteArray block) {
        std::reverse(block.begin(), block.begin() + 4);
        std::reverse(block.begin() + 4, block.end());
        return block;
    };
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.key);
        const Blowfish cipher(QByteArray::fromHex(v.key));
        QByteArray block = reverseWords(QByteArray::fromHex(v.plain));
        cipher.encryptBlock(block.data(), Blowfish::ByteOrder::LittleEndian);
        EXPECT_EQ(reverseWords(block).toHex().toUpper(), QByteArray(v.cipher));
        cipher.decryptBlock(block.data(), Blowfish::ByteOrder::LittleEndian);
        EXPECT_EQ(reverseWords(block).toHex().toUpper(), QByteArray(v.plain));
    }
}

} // namespace
} // namespace corvellan
