// Process-wide engine tables: character sets, code-page texts, HTML entities, hex and base64
// digits, the 16-bit record hash, unit conversions and small numeric helpers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov {

class TMemoryStream;

// The engine's own character-set table. It lives apart from the platform's functions of the
// same name because it answers differently on purpose: charset 1 (default) and 2 (symbol)
// give 1252 here, as the engine's stored documents expect.
namespace wptables {
// The table entry for a charset 0..256; 1252 for any other value.
uint32_t CharsetToCodePage(int32_t charset);
// The lowest charset whose entry is the code page; -1 for 0 or a page not in the table.
int32_t CodePageToCharset(uint32_t codePage);
}  // namespace wptables

// 8-bit text of a code page to 16-bit text. Code page 0, an unsupported page or a conversion
// that yields nothing maps each byte to the character of the same number.
void StringToWideCP(uint32_t codePage, std::string_view text, std::u16string& wideText);
// 16-bit text to a code page with best fit and "?" for the rest; code page 0 or an
// unsupported page keeps the low byte of each character.
void WideToStringCP(uint32_t codePage, std::u16string_view wideText, std::string& text);

// Character code of an HTML entity name (without "&" and ";"): "#233" and "#xE9" are numeric
// references (0 when malformed, -1 above U+10FFFF); names give their Windows-1252 code; -1 when
// unknown.
int32_t DecodeHTMLEntity(std::string_view name);

// Value of a standard base64 digit (RFC 4648), -1 for any other byte.
int32_t Base64DigitValue(char c);

// Byte of two hex digits; 255 when either is no hex digit.
uint8_t HexPairToByte(char high, char low);
// Converts up to pairCount digit pairs of source (from sourceOffset) into dest (from
// destOffset), stopping at the first pair that is not hexadecimal or at the end of either
// buffer. Returns the number of bytes written.
int32_t HexPairsToBytes(std::string_view source, int32_t sourceOffset, std::span<uint8_t> dest, int32_t pairCount,
                        int32_t destOffset);
// Replaces the stream's hexadecimal text by its bytes; True when every pair converted.
bool HexTextToStream(TMemoryStream& stream);

// The engine's 16-bit hash: per byte, rotate left by 5 bits, then XOR the byte in.
uint16_t HashBytes16(const void* buffer, size_t length);

// Unit conversions; results are rounded to nearest with halves to even, clamped to int32.
int32_t CmToTwips(double cm);
int32_t InchToTwips(double inch);
double TwipsToCm(int32_t twips);
double TwipsToInch(int32_t twips);

// Scales a size so that it fits the box exactly in one dimension (up or down); returns the
// factor the size was divided by, 1.0 when the size was below 1.
float ScaleToFit(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight);

void SwapIntegers(int32_t& a, int32_t& b);

// Upper case of one character: above 254 by Unicode; below that by Unicode when ansi is set,
// else only a-z.
char16_t UpperCaseChar(char16_t c, bool ansi);

// a * b / c with a 64-bit intermediate, halves rounded away from zero; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace ov
