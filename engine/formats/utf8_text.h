// Recognising UTF-8 input and turning it into 8-bit text of the system's code page.
#pragma once

#include <cstdint>

namespace ov {

class TStream;

// Bytes that IsUTF8Stream reads at a time.
inline constexpr int64_t kUTF8ChunkSize = 65536;

// A text that is UTF-8 but for a few stray bytes (a last letter cut after its first byte, a byte
// damaged in passing) is read as UTF-8, each stray byte shown as a replacement character: read in
// an 8-bit code page, every letter of it would be garbled. At most this many stray bytes...
inline constexpr int64_t kMaxStrayUtf8Bytes = 4;
// ...and at least this many UTF-8 letters for each: a text in an 8-bit code page has about as
// many bytes that form no UTF-8 letter as bytes that form one by chance, or more.
inline constexpr int64_t kUtf8LettersPerStrayByte = 2;

// What a byte from 0x80 on starts in UTF-8: the continuation bytes it needs and the range its first
// continuation byte must lie in (which rules out overlong forms, surrogates and codes beyond
// U+10FFFF). Need 0: it starts no letter, and alone it is a stray byte.
struct TUtf8Lead {
    int32_t Need = 0;
    uint8_t Low = 0;
    uint8_t High = 0;
};
TUtf8Lead Utf8LeadOf(uint8_t lead);

// Whether the stream, from its position, holds UTF-8 text; the position is unchanged. True for a
// leading byte-order mark; otherwise the whole text decides: at least one multi-byte letter, and
// its bytes from 0x80 on all part of well-formed letters (no overlong forms, surrogates or codes
// beyond U+10FFFF) but for at most kMaxStrayUtf8Bytes stray ones, with kUtf8LettersPerStrayByte
// letters or more for each. A byte of a sequence that is broken, or cut off by the end, is stray.
// A text whose first part is UTF-8 and whose later part holds more than a few letters of an 8-bit
// code page is not UTF-8: read as UTF-8, those letters would be lost.
bool IsUTF8Stream(TStream& stream);
// Whether the stream, from its position, starts with UTF-8's byte-order mark; the position is
// unchanged.
bool StartsWithUtf8ByteOrderMark(TStream& stream);

// Replaces the whole content of the stream by its conversion from UTF-8 (a leading byte-order
// mark dropped) to the system's 8-bit code page and sets the position to 0. A nil or empty
// stream is left alone.
void ConvertUTF8Stream(TStream* stream);

}  // namespace ov
