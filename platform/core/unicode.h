// UTF-8 <-> UTF-16 conversion and locale-independent case mapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Invalid input becomes U+FFFD, as Unicode recommends ("maximal subparts"): a truncated
// sequence gives one U+FFFD; every other byte that cannot start or continue a character
// (overlong forms, encoded surrogates, values above U+10FFFF, 5- and 6-byte forms, stray
// continuation bytes) gives one each. Any input is safe.
std::u16string Utf8ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view utf8);

// Simple (one-to-one) Unicode case mapping of the Basic Multilingual Plane; the same
// whatever the process locale is. Characters without a mapping come back unchanged.
char16_t ToUpperChar(char16_t c);
char16_t ToLowerChar(char16_t c);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
// The same for UTF-8 text; invalid sequences become U+FFFD.
std::string ToUpperUtf8(std::string_view utf8);
std::string ToLowerUtf8(std::string_view utf8);
// Case-insensitive equality of two UTF-8 strings ("ŻÓŁW" equals "żółw").
bool SameTextUtf8(std::string_view a, std::string_view b);
// Case-insensitive ordering: negative, zero or positive like strcmp, by upper-cased code points.
int CompareTextUtf8(std::string_view a, std::string_view b);
// Equality ignoring the case of ASCII letters only: for keywords and names of file formats,
// whose meaning must never depend on other letters or a locale.
bool SameAscii(std::string_view a, std::string_view b);
// The text with the ASCII letters A-Z made lower case; every other byte unchanged.
char LowerAsciiChar(char c);
std::string LowerAscii(std::string_view text);
// The value of an ASCII hexadecimal digit of either case; -1 for anything else (a byte
// value of -1, the end of input, included).
int32_t HexDigitValue(int32_t c);
// Lower-case digits used for writing hexadecimal.
inline constexpr std::string_view kHexDigitsLower = "0123456789abcdef";

}  // namespace ov
