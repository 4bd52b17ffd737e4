#include "Korvo/SeededDigest.h"

#include "Korvo/ArchiveFormat.h"

#include <cstring>

namespace {

inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t load32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The round functions of RFC 1321, in forms that compile to few instructions.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// G as the sum of two disjoint halves: the half without x is ready before x.
#define MD5_G(x, y, z) (((x) & (z)) + ((y) & ~(z)))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
#define MD5_STEP(f, a, b, c, d, x, t, s)                                                                     \
    (a) += f((b), (c), (d)) + (x) + (t);                                                                     \
    (a) = rotl((a), (s)) + (b)

} // namespace

void SeededDigest::init(uint32_t seed)
{
    static const uint32_t start[4] = { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u };
    m_count[0] = m_count[1] = 0;
    for (int i = 0; i < 4; ++i)
        m_state[i] = start[i] + seed * engine::archive::kDigestMultipliers[i];
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_result, 0, sizeof m_result);
}

void SeededDigest::transform(const unsigned char* blocks, size_t count)
{
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (; count > 0; --count, blocks += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = load32(blocks + 4 * i);
        const uint32_t aa = a, bb = b, cc = c, dd = d;

        MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756u, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070dbu, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceeeu, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0fafu, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62au, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613u, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501u, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7afu, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1u, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7beu, 22);
        MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122u, 7);
        MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193u, 12);
        MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438eu, 17);
        MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821u, 22);

        MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562u, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340u, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51u, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aau, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105du, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453u, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681u, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8u, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6u, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6u, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87u, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14edu, 20);
        MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905u, 5);
        MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8u, 9);
        MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9u, 14);
        MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8au, 20);

        MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380cu, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70u, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fau, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05u, 23);
        MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039u, 4);
        MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5u, 11);
        MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8u, 16);
        MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665u, 23);

        MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7u, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47du, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4fu, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314u, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1u, 21);
        MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82u, 6);
        MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235u, 10);
        MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bbu, 15);
        MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391u, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}

void SeededDigest::update(const void* bytes, size_t length)
{
    // Nothing to add; bytes may then be null (an empty name, an empty entry),
    // which memcpy must never see.
    if (length == 0)
        return;
    const unsigned char* input = static_cast<const unsigned char*>(bytes);
    size_t used = (m_count[0] >> 3) & 63;
    const uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + (uint64_t(length) << 3);
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);

    if (used > 0) {
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(m_buffer + used, input, take);
        used += take;
        input += take;
        length -= take;
        if (used < 64)
            return;
        transform(m_buffer, 1);
    }
    if (length >= 64) {
        transform(input, length / 64);
        input += length & ~size_t(63);
        length &= 63;
    }
    if (length > 0)
        std::memcpy(m_buffer, input, length);
}

void SeededDigest::addU32(uint32_t value)
{
    unsigned char b[4];
    store32(b, value);
    update(b, 4);
}

void SeededDigest::addU16(uint16_t value)
{
    const unsigned char b[2] = { static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8) };
    update(b, 2);
}

void SeededDigest::addInt(int value)
{
    addU32(static_cast<uint32_t>(value));
}

void SeededDigest::final(unsigned char result[16])
{
    unsigned char length[8];
    store32(length, m_count[0]);
    store32(length + 4, m_count[1]);

    static const unsigned char padding[64] = { 0x80 };
    const size_t used = (m_count[0] >> 3) & 63;
    update(padding, used < 56 ? 56 - used : 120 - used);
    update(length, 8);

    for (int i = 0; i < 4; ++i)
        store32(m_result + 4 * i, m_state[i]);
    std::memcpy(result, m_result, 16);
}
