// RC4: the stream cipher of encrypted workbooks (key schedule and keystream).
#include "workbook/reader/rc4.h"

#include <utility>

namespace ov::xls {

// Sets up and runs a byte-wise stream cipher whose progress lives in the caller's state. RC4Init
// has to fill that state before the first RC4Crypt. Both indexes are written back at the end, so a
// buffer cut over several calls gives the same bytes as one call.
void RC4Init(const uint8_t* key, int32_t keyLength, TRC4State& state)
{
    for (int i = 0; i < 256; ++i) state.S[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + state.S[i] + key[i % keyLength]);
        std::swap(state.S[i], state.S[j]);
    }
    state.I = 0;
    state.J = 0;
}

void RC4Crypt(uint8_t* buffer, int64_t count, TRC4State& state)
{
    uint8_t i = state.I, j = state.J;
    for (int64_t n = 0; n < count; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + state.S[i]);
        std::swap(state.S[i], state.S[j]);
        if (buffer) buffer[n] ^= state.S[static_cast<uint8_t>(state.S[i] + state.S[j])];
    }
    state.I = i;
    state.J = j;
}

}  // namespace ov::xls
