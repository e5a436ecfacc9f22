// Conversion between UTF-16 and the Windows code pages, with the Windows best-fit behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// The code page of the system's ANSI text (resolves to DefaultAnsiCodePage()).
constexpr uint32_t CP_ACP = 0;
constexpr uint32_t CP_UTF8 = 65001;
// The font charset that means "the system's ANSI charset".
constexpr uint8_t DEFAULT_CHARSET = 1;

// 1250: the code page a Polish Windows desktop wrote its files in; CP_ACP means it.
uint32_t DefaultAnsiCodePage();

// Decodes bytes of a code page; never throws on bad bytes (they become U+FFFD or the
// character Windows gives them). Bytes a code page leaves undefined map as Windows maps
// them (0x81 in 1252 becomes U+0081). EEncodingError only for an unsupported code page.
std::u16string CodePageToUtf16(std::string_view bytes, uint32_t codePage);
// Encodes text in a code page; a character without an exact byte gets its best-fit byte
// where one exists ("ą" to "a" in 1252), else "?". *usedDefault tells whether "?" was used.
std::string Utf16ToCodePage(std::u16string_view text, uint32_t codePage, bool* usedDefault = nullptr);

bool IsCodePageSupported(uint32_t codePage);
// True when the byte starts a two-byte character in a double-byte code page (932, 936, 949, 950).
bool IsDBCSLeadByte(uint32_t codePage, uint8_t byte);

// Windows font charset to code page: 0 gives 1252, 1 the ANSI page, 2 (symbol) 0; unknown 1252.
uint32_t CharsetToCodePage(uint8_t charset);
// The reverse: the lowest charset of the code page; DEFAULT_CHARSET for a code page
// without a charset of its own (CP_ACP included).
uint8_t CodePageToCharset(uint32_t codePage);

}  // namespace ov
