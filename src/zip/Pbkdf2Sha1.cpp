// Every encrypted entry derives its own keys with 1000 rounds of PBKDF2, which through OpenSSL's generic
// PBKDF2 costs about 1.5 ms: with thousands of small files that would be most of the run. Each round
// only hashes one padded 20-byte block under two fixed HMAC states, so this file keeps those states and
// runs the bare SHA-1 block function. On CPUs with the SHA extensions it runs the four output blocks
// side by side in SSE registers, two at a time (two chains fit the 16 registers the SHA instructions can
// use; the next pair overlaps them out of order), about three times faster than OpenSSL's block function.
// That block function, deprecated in OpenSSL 3 for general use, is the path for the other CPUs.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "zip/Pbkdf2Sha1.h"

#include <cstdint>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/sha.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVELLAN_SHA_EXTENSIONS 1
#endif

namespace corvellan::zip {

namespace {

constexpr std::size_t DigestSize = SHA_DIGEST_LENGTH;
constexpr std::uint32_t PaddedBits = (SHA_CBLOCK + DigestSize) * 8;

struct HmacStates
{
    SHA_CTX inner;
    SHA_CTX outer;
};

void storeBigEndian(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

std::uint32_t loadBigEndian(const unsigned char* in)
{
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
}

void storeDigest(const SHA_CTX& context, unsigned char* out)
{
    storeBigEndian(out, context.h0);
    storeBigEndian(out + 4, context.h1);
    storeBigEndian(out + 8, context.h2);
    storeBigEndian(out + 12, context.h3);
    storeBigEndian(out + 16, context.h4);
}

HmacStates hmacStates(std::string_view password)
{
    unsigned char key[SHA_CBLOCK] = {};
    if (password.size() > SHA_CBLOCK) {
        unsigned int length = 0;
        EVP_Digest(password.data(), password.size(), key, &length, EVP_sha1(), nullptr);
    } else {
        std::memcpy(key, password.data(), password.size());
    }
    unsigned char innerPad[SHA_CBLOCK];
    unsigned char outerPad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i) {
        innerPad[i] = key[i] ^ 0x36;
        outerPad[i] = key[i] ^ 0x5c;
    }
    HmacStates states;
    SHA1_Init(&states.inner);
    SHA1_Update(&states.inner, innerPad, sizeof innerPad);
    SHA1_Init(&states.outer);
    SHA1_Update(&states.outer, outerPad, sizeof outerPad);
    return states;
}

/// U1 = HMAC(salt || INT(index)), the one round with a message of its own.
void firstRound(const HmacStates& states, const unsigned char* salt, std::size_t saltSize,
                std::uint32_t index, unsigned char* u)
{
    unsigned char counter[4];
    storeBigEndian(counter, index);
    SHA_CTX context = states.inner;
    SHA1_Update(&context, salt, saltSize);
    SHA1_Update(&context, counter, sizeof counter);
    SHA1_Final(u, &context);
    context = states.outer;
    SHA1_Update(&context, u, DigestSize);
    SHA1_Final(u, &context);
}

/// U2..Un folded into `result` (which starts as U1).
void laterRoundsPortable(const HmacStates& states, unsigned char* u, int iterations, unsigned char* result)
{
    // The 20-byte message after the 64-byte pad, already padded the SHA-1 way: 0x80, zeros, bit length.
    unsigned char block[SHA_CBLOCK] = {};
    block[DigestSize] = 0x80;
    storeBigEndian(block + SHA_CBLOCK - 4, PaddedBits);
    for (int round = 1; round < iterations; ++round) {
        std::memcpy(block, u, DigestSize);
        SHA_CTX context = states.inner;
        SHA1_Transform(&context, block);
        storeDigest(context, block);
        context = states.outer;
        SHA1_Transform(&context, block);
        storeDigest(context, u);
        for (std::size_t k = 0; k < DigestSize; ++k)
            result[k] ^= u[k];
    }
}

#ifdef CORVELLAN_SHA_EXTENSIONS

/// Blocks derived side by side, and how many of them one compression step holds in registers.
constexpr int Lanes = 4;
constexpr int Pair = 2;

/// A SHA-1 state as the SHA instructions hold it: A..D in one register (A highest), E in the top lane.
struct ShaState
{
    __m128i abcd;
    __m128i e;
};

bool haveShaExtensions()
{
    static const bool have = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    return have;
}

ShaState toShaState(const SHA_CTX& context)
{
    return {_mm_set_epi32(static_cast<int>(context.h0), static_cast<int>(context.h1),
                          static_cast<int>(context.h2), static_cast<int>(context.h3)),
            _mm_set_epi32(static_cast<int>(context.h4), 0, 0, 0)};
}

ShaState toShaState(const unsigned char* digest)
{
    auto word = [digest](int k) { return static_cast<int>(loadBigEndian(digest + 4 * k)); };
    return {_mm_set_epi32(word(0), word(1), word(2), word(3)), _mm_set_epi32(word(4), 0, 0, 0)};
}

/// One SHA-1 block for each of a pair of lanes: the padded digest in `state` hashed on from `start`. The
/// message schedule is rolled through four registers per lane so that both lanes stay in registers.
__attribute__((target("sha,sse4.1"), always_inline)) inline void compressLanes(const ShaState* start,
                                                                               ShaState* state)
{
    const __m128i topLane = _mm_set_epi32(-1, 0, 0, 0);
    const __m128i padding = _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0);
    const __m128i length = _mm_set_epi32(0, 0, 0, static_cast<int>(PaddedBits));
    __m128i w[Pair][4];
    __m128i abcd[Pair];
    __m128i previous[Pair];
    for (int l = 0; l < Pair; ++l) {
        w[l][0] = state[l].abcd;
        w[l][1] = _mm_or_si128(_mm_and_si128(state[l].e, topLane), padding);
        w[l][2] = _mm_setzero_si128();
        w[l][3] = length;
        abcd[l] = start[l].abcd;
    }
#pragma GCC unroll 20
    for (int i = 0; i < 20; ++i) {
#pragma GCC unroll 2
        for (int l = 0; l < Pair; ++l) {
            const __m128i e =
                i == 0 ? _mm_add_epi32(start[l].e, w[l][0]) : _mm_sha1nexte_epu32(previous[l], w[l][i % 4]);
            previous[l] = abcd[l];
            // The round function is an immediate operand, so each group of 20 rounds is spelled out.
            switch (i / 5) {
            case 0:
                abcd[l] = _mm_sha1rnds4_epu32(abcd[l], e, 0);
                break;
            case 1:
                abcd[l] = _mm_sha1rnds4_epu32(abcd[l], e, 1);
                break;
            case 2:
                abcd[l] = _mm_sha1rnds4_epu32(abcd[l], e, 2);
                break;
            default:
                abcd[l] = _mm_sha1rnds4_epu32(abcd[l], e, 3);
                break;
            }
            if (i < 16) {
                const __m128i mixed =
                    _mm_xor_si128(_mm_sha1msg1_epu32(w[l][i % 4], w[l][(i + 1) % 4]), w[l][(i + 2) % 4]);
                w[l][i % 4] = _mm_sha1msg2_epu32(mixed, w[l][(i + 3) % 4]);
            }
        }
    }
    for (int l = 0; l < Pair; ++l) {
        state[l].e = _mm_sha1nexte_epu32(previous[l], start[l].e);
        state[l].abcd = _mm_add_epi32(abcd[l], start[l].abcd);
    }
}

__attribute__((target("sha,sse4.1"))) void laterRoundsShaLanes(const HmacStates& states,
                                                               unsigned char (*u)[DigestSize], int iterations,
                                                               unsigned char (*result)[DigestSize])
{
    const __m128i topLane = _mm_set_epi32(-1, 0, 0, 0);
    ShaState inner[Lanes];
    ShaState outer[Lanes];
    ShaState current[Lanes];
    ShaState sum[Lanes];
    for (int l = 0; l < Lanes; ++l) {
        inner[l] = toShaState(states.inner);
        outer[l] = toShaState(states.outer);
        current[l] = toShaState(u[l]);
        sum[l] = toShaState(result[l]);
    }
    for (int round = 1; round < iterations; ++round) {
        for (int l = 0; l < Lanes; l += Pair)
            compressLanes(inner + l, current + l);
        for (int l = 0; l < Lanes; l += Pair)
            compressLanes(outer + l, current + l);
        for (int l = 0; l < Lanes; ++l) {
            sum[l].abcd = _mm_xor_si128(sum[l].abcd, current[l].abcd);
            sum[l].e = _mm_xor_si128(sum[l].e, _mm_and_si128(current[l].e, topLane));
        }
    }
    for (int l = 0; l < Lanes; ++l) {
        storeBigEndian(result[l], static_cast<std::uint32_t>(_mm_extract_epi32(sum[l].abcd, 3)));
        storeBigEndian(result[l] + 4, static_cast<std::uint32_t>(_mm_extract_epi32(sum[l].abcd, 2)));
        storeBigEndian(result[l] + 8, static_cast<std::uint32_t>(_mm_extract_epi32(sum[l].abcd, 1)));
        storeBigEndian(result[l] + 12, static_cast<std::uint32_t>(_mm_extract_epi32(sum[l].abcd, 0)));
        storeBigEndian(result[l] + 16, static_cast<std::uint32_t>(_mm_extract_epi32(sum[l].e, 3)));
    }
}

#endif

void deriveWith(bool hardware, std::string_view password, const unsigned char* salt, std::size_t saltSize,
                int iterations, unsigned char* out, std::size_t outSize)
{
    const HmacStates states = hmacStates(password);
    std::uint32_t index = 1;
    while (outSize > 0) {
        unsigned char u[4][DigestSize];
        unsigned char result[4][DigestSize];
        int blocks = 1;
        firstRound(states, salt, saltSize, index, u[0]);
#ifdef CORVELLAN_SHA_EXTENSIONS
        if (hardware) {
            // Four blocks at a time, which is what the 66 bytes of WinZip AES-256 keys take.
            for (int b = 1; b < Lanes; ++b)
                firstRound(states, salt, saltSize, index + static_cast<std::uint32_t>(b), u[b]);
            std::memcpy(result, u, sizeof result);
            laterRoundsShaLanes(states, u, iterations, result);
            blocks = Lanes;
        }
#else
        (void)hardware;
#endif
        if (blocks == 1) {
            std::memcpy(result[0], u[0], DigestSize);
            laterRoundsPortable(states, u[0], iterations, result[0]);
        }
        for (int b = 0; b < blocks && outSize > 0; ++b) {
            const std::size_t take = outSize < DigestSize ? outSize : DigestSize;
            std::memcpy(out, result[b], take);
            out += take;
            outSize -= take;
        }
        index += static_cast<std::uint32_t>(blocks);
    }
}

} // namespace

void Pbkdf2Sha1::derive(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                        int iterations, unsigned char* out, std::size_t outSize)
{
#ifdef CORVELLAN_SHA_EXTENSIONS
    deriveWith(haveShaExtensions(), password, salt, saltSize, iterations, out, outSize);
#else
    deriveWith(false, password, salt, saltSize, iterations, out, outSize);
#endif
}

void Pbkdf2Sha1::derivePortable(std::string_view password, const unsigned char* salt, std::size_t saltSize,
                                int iterations, unsigned char* out, std::size_t outSize)
{
    deriveWith(false, password, salt, saltSize, iterations, out, outSize);
}

} // namespace corvellan::zip
