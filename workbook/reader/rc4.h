// RC4: the stream cipher of encrypted workbooks (key schedule and keystream).
#pragma once
#include <cstdint>

namespace ov::xls {

// The cipher's state: a permutation of the 256 byte values and the two indexes, carried
// between calls so that the keystream continues.
struct TRC4State {
    uint8_t S[256];
    uint8_t I = 0;
    uint8_t J = 0;
};

// The key schedule; keyLength 1 to 256 bytes.
void RC4Init(const uint8_t* key, int32_t keyLength, TRC4State& state);
// XORs count bytes with the keystream (encrypts and decrypts alike); a null buffer only
// advances the keystream over count bytes.
void RC4Crypt(uint8_t* buffer, int64_t count, TRC4State& state);

}  // namespace ov::xls
