// TMD4: the MD4 message digest, the identity of a picture in the drawing group's store.
#include "workbook/reader/md4.h"

#include <algorithm>
#include <cstring>

namespace ov::xls {

namespace {

// Hashes a byte stream into a 128-bit digest. Update splits the input into 64-byte blocks for
// Transform, which folds each into the four words of state_, and only an incomplete tail waits in
// buffer_. length_ does double duty: it is the message length, and modulo 64 it is the fill of
// buffer_. Final sends its padding through Update too, then calls Init, so the object can start
// another message.
uint32_t RotateLeft(uint32_t x, uint32_t n)
{
    // n must stay within 1..31, since n = 0 would shift right by the full 32 bits, which is
    // undefined.
    return (x << n) | (x >> (32 - n));
}

// Each bit of x picks y's bit where it is 1 and z's where it is 0: x=F0, y=AA, z=55 gives A5.
uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}

uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (x & z) | (y & z);
}

uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}

}  // namespace

void TMD4::Init()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
}

void TMD4::Transform(const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) |
            (uint32_t(block[i * 4 + 3]) << 24);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

    static constexpr uint32_t kShift1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = RotateLeft(a + F(b, c, d) + x[i], kShift1[i % 4]);
        // The roles move one place per step, so after 16 steps each variable is back in its own
        // role and can be added to its own state word.
        a = d, d = c, c = b, b = t;
    }
    static constexpr uint32_t kShift2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; ++i) {
        // Visits the words column by column: 0, 4, 8, 12, then 1, 5 and so on to 15.
        int k = (i % 4) * 4 + i / 4;
        uint32_t t = RotateLeft(a + G(b, c, d) + x[k] + 0x5A827999u, kShift2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    static constexpr uint32_t kShift3[4] = {3, 9, 11, 15};
    static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = RotateLeft(a + H(b, c, d) + x[kOrder3[i]] + 0x6ED9EBA1u, kShift3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void TMD4::Update(std::span<const uint8_t> data)
{
    size_t used = size_t(length_ % 64);
    length_ += data.size();
    size_t at = 0;
    if (used > 0) {
        // With 60 bytes waiting and 10 arriving, 4 complete the block and the last 6 start the
        // next tail.
        size_t take = std::min(data.size(), 64 - used);
        std::memcpy(buffer_ + used, data.data(), take);
        at = take;
        if (used + take < 64) return;
        Transform(buffer_);
    }
    for (; at + 64 <= data.size(); at += 64) Transform(data.data() + at);
    if (at < data.size()) std::memcpy(buffer_, data.data() + at, data.size() - at);
}

TMD4Digest TMD4::Final()
{
    // Taken before padding, because Update adds the padding to length_.
    uint64_t bits = length_ * 8;
    uint8_t pad[72] = {0x80};
    size_t used = size_t(length_ % 64);
    // Leaves exactly 8 bytes of a block for the length: 55 used gives 1 byte of padding, 56 gives
    // 64.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(std::span<const uint8_t>(pad, padLength));
    uint8_t size[8];
    for (int i = 0; i < 8; ++i) size[i] = uint8_t(bits >> (8 * i));
    Update(size);
    TMD4Digest digest;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[size_t(i * 4 + j)] = uint8_t(state_[i] >> (8 * j));
    Init();
    return digest;
}

TMD4Digest TMD4::Digest(std::span<const uint8_t> data)
{
    TMD4 md4;
    md4.Update(data);
    return md4.Final();
}

}  // namespace ov::xls
