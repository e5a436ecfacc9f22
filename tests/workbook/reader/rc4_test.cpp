// Tests of RC4 against published vectors, and of the keystream carried between calls.
#include "workbook/reader/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::xls {
namespace {

std::vector<uint8_t> Crypt(const std::string& key, const std::string& text)
{
    // The state is new for each call, so every vector starts at the first keystream byte. The data
    // is encrypted in place, and the key goes in without a terminating zero.
    TRC4State state;
    RC4Init(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int32_t>(key.size()), state);
    std::vector<uint8_t> data(text.begin(), text.end());
    RC4Crypt(data.data(), static_cast<int64_t>(data.size()), state);
    return data;
}

TEST(RC4, PublishedVectors)
{
    EXPECT_EQ(Crypt("Key", "Plaintext"), (std::vector<uint8_t> {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}));
    EXPECT_EQ(Crypt("Wiki", "pedia"), (std::vector<uint8_t> {0x10, 0x21, 0xBF, 0x04, 0x20}));
    EXPECT_EQ(
        Crypt("Secret", "Attack at dawn"),
        (std::vector<uint8_t> {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}));
}

TEST(RC4, FortyBitKeyStreamAcrossCallsAndSkips)
{
    // The 40-bit key 01 02 03 04 05: keystream bytes 0-15 and 16-31 as published.
    const uint8_t key[5] = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> expected = {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52,
                                           0x4a, 0x0a, 0x11, 0x18, 0xa8, 0x69, 0x82, 0x94, 0x4f, 0x18, 0xfc,
                                           0x82, 0xd5, 0x89, 0xc4, 0x03, 0xa4, 0x7a, 0x0d, 0x09, 0x19};
    // RC4 XORs data with its keystream, so encrypting zeros yields the keystream itself. Every cut
    // from 0 to 32 is tried, including an empty first or last call, and the state alone must carry
    // the position across the cut.
    for (int64_t split = 0; split <= 32; ++split) {
        TRC4State state;
        RC4Init(key, 5, state);
        std::vector<uint8_t> zeros(32, 0);
        RC4Crypt(zeros.data(), split, state);
        RC4Crypt(zeros.data() + split, 32 - split, state);
        EXPECT_EQ(zeros, expected) << split;
    }
    TRC4State state;
    RC4Init(key, 5, state);
    // With no buffer, 16 keystream bytes are used up and dropped. The next call must therefore
    // give the second half of the expected bytes; if the skip did nothing, it would give the first
    // half.
    RC4Crypt(nullptr, 16, state);  // skipping advances the same keystream
    std::vector<uint8_t> zeros(16, 0);
    RC4Crypt(zeros.data(), 16, state);
    EXPECT_EQ(zeros, std::vector<uint8_t>(expected.begin() + 16, expected.end()));
}

}  // namespace
}  // namespace ov::xls
