// The option-flagged string forms of BIFF and small string helpers of the workbook family.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov::xls {

// A flagged string is a byte string whose first byte is the option byte (0: 8-bit
// characters follow, 1: UTF-16LE characters follow).

// From source = option byte and characters: option byte 1 gives 1 followed by 2 * count
// bytes of UTF-16, any other 0 followed by count 8-bit characters (as ReadFlaggedString
// reads them). Too few source bytes: Exception.
std::string MakeFlaggedString(std::span<const uint8_t> source, uint32_t count);
// From source = option byte and characters: option byte 1 reads count UTF-16 characters,
// any other count bytes widened one by one. Too few source bytes: Exception.
std::u16string ReadFlaggedString(std::span<const uint8_t> source, uint32_t count);
// Option byte 1 followed by the UTF-16LE characters.
std::string WideToFlagged(std::u16string_view text);
// First byte 0: the rest as 8-bit characters; 1: the rest as UTF-16LE (an odd last byte is
// dropped); any other: the whole string as 8-bit characters. Empty gives empty.
std::u16string FlaggedToWide(std::string_view flagged);
// (byteCount / 2) - 1 UTF-16LE characters from the first byteCount - 2 bytes (the last
// character is the terminating zero). byteCount beyond the source: Exception.
std::u16string ZeroTerminatedToWide(std::span<const uint8_t> source, uint32_t byteCount);
// 8-bit characters widened one by one (code points 0-255).
std::u16string WidenBytes(std::span<const uint8_t> bytes);
// UTF-16LE bytes to characters; an odd last byte is dropped.
std::u16string Utf16LEBytesToWide(std::span<const uint8_t> bytes);

// The upper-case form of a text.
std::u16string WideUpperToString(std::u16string_view text);
// 1-based position of the first c in text, -1 when absent.
int32_t CharPos(char16_t c, std::u16string_view text);
// For each byte: rotate left by 5 within 16 bits, then xor the byte into the low byte.
uint16_t NameHash(std::span<const uint8_t> bytes);

}  // namespace ov::xls
