// Recognising UTF-8 input and turning it into 8-bit text of the system's code page.
#pragma once

#include <cstdint>

namespace ov {

class TStream;

// Bytes that IsUTF8Stream examines at most.
inline constexpr int64_t kUTF8SampleSize = 16384;

// Whether the stream, from its position, holds UTF-8 text; the position is unchanged. True
// for a leading byte-order mark; otherwise every multi-byte sequence in the first 16384 bytes
// must be well formed (no overlong forms, surrogates or codes beyond U+10FFFF) and there must
// be at least one. Text of an 8-bit code page whose first letters happen to form a valid
// sequence is caught by a later one. A sequence cut off by the end of the sample counts as
// valid when the stream goes on, and as broken when the stream ends there.
bool IsUTF8Stream(TStream& stream);
// Whether the stream, from its position, starts with UTF-8's byte-order mark; the position is
// unchanged.
bool StartsWithUtf8ByteOrderMark(TStream& stream);

// Replaces the whole content of the stream by its conversion from UTF-8 (a leading byte-order
// mark dropped) to the system's 8-bit code page and sets the position to 0. A nil or empty
// stream is left alone.
void ConvertUTF8Stream(TStream* stream);

}  // namespace ov
