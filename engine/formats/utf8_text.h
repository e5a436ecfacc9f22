// Recognising UTF-8 input and turning it into 8-bit text of the system's code page.
#pragma once

#include <cstdint>

namespace ov {

class TStream;

// Bytes that IsUTF8Stream reads at a time.
inline constexpr int64_t kUTF8ChunkSize = 65536;

// Whether the stream, from its position, holds UTF-8 text; the position is unchanged. True
// for a leading byte-order mark; otherwise every multi-byte sequence up to the end must be well
// formed (no overlong forms, surrogates or codes beyond U+10FFFF, none cut off by the end) and
// there must be at least one. A text whose first part is UTF-8 and whose later part is in an
// 8-bit code page is not: read as UTF-8, its later letters would be lost.
bool IsUTF8Stream(TStream& stream);
// Whether the stream, from its position, starts with UTF-8's byte-order mark; the position is
// unchanged.
bool StartsWithUtf8ByteOrderMark(TStream& stream);

// Replaces the whole content of the stream by its conversion from UTF-8 (a leading byte-order
// mark dropped) to the system's 8-bit code page and sets the position to 0. A nil or empty
// stream is left alone.
void ConvertUTF8Stream(TStream* stream);

}  // namespace ov
