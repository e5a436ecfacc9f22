// Tests of MD5 against the published test suite, whole and fed in pieces.
#include "platform/core/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ov {
namespace {

std::string Hex(const TMD5Digest& digest)
{
    std::string text;
    char pair[3];
    for (uint8_t b : digest) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

std::span<const uint8_t> Bytes(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

struct TVector {
    const char* Message;
    const char* Digest;
};

// The test suite published with the algorithm.
const TVector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, PublishedVectors)
{
    for (const TVector& v : kVectors) EXPECT_EQ(Hex(TMD5::Digest(Bytes(v.Message))), v.Digest) << v.Message;
}

TEST(MD5, PiecesGiveTheSameDigestAtEverySplit)
{
    // 80 bytes cross the 56-byte padding limit and a 64-byte block: every split point and
    // a byte-by-byte feed must agree with the whole.
    std::string message = kVectors[6].Message;
    for (size_t split = 0; split <= message.size(); ++split) {
        TMD5 md5;
        md5.Update(Bytes(message.substr(0, split)));
        md5.Update(Bytes(message.substr(split)));
        EXPECT_EQ(Hex(md5.Final()), kVectors[6].Digest) << split;
    }
    TMD5 md5;
    for (char c : message) md5.Update(Bytes(std::string(1, c)));
    EXPECT_EQ(Hex(md5.Final()), kVectors[6].Digest);
    // Final resets: the object can hash again.
    md5.Update(Bytes("abc"));
    EXPECT_EQ(Hex(md5.Final()), kVectors[2].Digest);
}

}  // namespace
}  // namespace ov
