#include "zip/Pbkdf2Sha1.h"

#include <string>
#include <vector>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using corvellan::zip::Pbkdf2Sha1;

namespace {

struct DerivationCase
{
    std::size_t passwordLength;
    std::size_t saltLength;
    int iterations;
    std::size_t outputLength;
};

// Both paths checked against OpenSSL's own PBKDF2: the hand-kept HMAC states must agree with it around
// every edge (keys longer than a SHA-1 block are hashed first, outputs that end inside a block, an odd
// number of blocks for the two-lane path).
TEST(ZipKeyDerivationTest, MatchesOpenSslPbkdf2)
{
    const DerivationCase cases[] = {
        {6, 16, 1000, 66}, {0, 16, 1000, 66}, {1, 8, 1000, 34}, {63, 16, 2, 66},   {64, 16, 3, 66},
        {65, 16, 3, 66},   {200, 16, 1, 20},  {12, 0, 5, 40},   {32, 16, 1000, 1}, {5, 16, 7, 100},
    };
    for (const DerivationCase& c : cases) {
        std::string password;
        for (std::size_t i = 0; i < c.passwordLength; ++i)
            password += static_cast<char>('!' + (i * 7) % 90);
        std::vector<unsigned char> salt(c.saltLength);
        for (std::size_t i = 0; i < salt.size(); ++i)
            salt[i] = static_cast<unsigned char>(i * 37 + 11);
        std::vector<unsigned char> expected(c.outputLength);
        std::vector<unsigned char> actual(c.outputLength);
        std::vector<unsigned char> portable(c.outputLength);
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                    static_cast<int>(salt.size()), c.iterations, EVP_sha1(),
                                    static_cast<int>(expected.size()), expected.data()),
                  1);
        Pbkdf2Sha1::derive(password, salt.data(), salt.size(), c.iterations, actual.data(), actual.size());
        Pbkdf2Sha1::derivePortable(password, salt.data(), salt.size(), c.iterations, portable.data(),
                                   portable.size());
        EXPECT_EQ(portable, expected) << "portable path";
        EXPECT_EQ(actual, expected) << "password " << c.passwordLength << " bytes, salt " << c.saltLength
                                    << ", " << c.iterations << " rounds, " << c.outputLength << " bytes out";
    }
}

} // namespace
