#include "Korvo/SeededDigest.h"
#include "Korvo/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const unsigned char* bytes)
{
    std::string out;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

std::string digestOf(const std::string& data, uint32_t seed, size_t piece = 0)
{
    SeededDigest d;
    d.init(seed);
    if (piece == 0) {
        d.update(data.data(), data.size());
    } else {
        for (size_t at = 0; at < data.size(); at += piece)
            d.update(data.data() + at, std::min(piece, data.size() - at));
    }
    unsigned char result[16];
    d.final(result);
    return hex(result);
}

TEST(SeededDigest, SeedZeroIsPlainMd5)
{
    // The test suite of RFC 1321.
    const struct {
        const char* input;
        const char* md5;
    } vectors[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& v : vectors)
        EXPECT_EQ(digestOf(v.input, 0), v.md5) << '"' << v.input << '"';
}

TEST(SeededDigest, AnySplitOfTheInputGivesTheSameDigest)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 7 + 3);
    const std::string whole = digestOf(data, engine::archive::kDigestSeed);
    for (size_t piece : { 1, 3, 55, 56, 63, 64, 65, 127, 999 })
        EXPECT_EQ(digestOf(data, engine::archive::kDigestSeed, piece), whole) << "pieces of " << piece;
    // Lengths around the padding boundary.
    for (size_t length : { 55, 56, 57, 63, 64, 65, 119, 120 })
        EXPECT_EQ(digestOf(data.substr(0, length), 0, 1), digestOf(data.substr(0, length), 0)) << length;

    // An empty piece, even with no buffer behind it, adds nothing.
    SeededDigest digest;
    digest.init(engine::archive::kDigestSeed);
    digest.update(data.data(), 10);
    digest.update(nullptr, 0);
    digest.update(data.data() + 10, data.size() - 10);
    unsigned char result[16];
    digest.final(result);
    EXPECT_EQ(hex(result), whole);
}

TEST(SeededDigest, SeedChangesTheResultAndIsDeterministic)
{
    const std::string plain = digestOf("abc", 0);
    const std::string seeded = digestOf("abc", engine::archive::kDigestSeed);
    EXPECT_NE(seeded, plain);
    EXPECT_NE(digestOf("abc", 1), plain);
    EXPECT_NE(digestOf("abc", 1), digestOf("abc", 2));
    EXPECT_EQ(digestOf("abc", engine::archive::kDigestSeed), seeded);

    // init starts afresh whatever came before.
    SeededDigest d;
    d.init(7);
    d.update("junk", 4);
    d.init(0);
    d.update("abc", 3);
    unsigned char result[16];
    d.final(result);
    EXPECT_EQ(hex(result), plain);
}

TEST(SeededDigest, IntegerHelpersFeedLittleEndianBytes)
{
    SeededDigest a;
    a.init(5);
    a.addU32(0x04030201u);
    a.addU16(0x0605);
    a.addInt(-2);
    unsigned char ra[16];
    a.final(ra);

    SeededDigest b;
    b.init(5);
    const unsigned char bytes[] = { 1, 2, 3, 4, 5, 6, 0xfe, 0xff, 0xff, 0xff };
    b.update(bytes, sizeof bytes);
    unsigned char rb[16];
    b.final(rb);
    EXPECT_EQ(hex(ra), hex(rb));
}

} // namespace
