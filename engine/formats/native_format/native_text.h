// What the native format's writer and reader share: the element names of paragraph types,
// the packing of paragraph states into the "mode" value, the names of block kinds and
// ranges, the escaping of attribute values and their decoding, and character attributes as
// attribute text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/char_attr_record.h"

namespace ov {

class TWPRTFProps;
class TParagraph;

namespace native {

// The first line of every native file; a reader recognises the format by its start.
inline constexpr std::string_view kMagicLine = "<!VOZadez_Format V=518/>";
inline constexpr std::string_view kMagicStart = "<!VOZadez_Format";

// Element name of paragraph type 0..15 ("div" ... "ol"); nil outside.
const char* ParagraphElementName(uint8_t type);
// The paragraph type of an element name in lower case; -1 for none.
int32_t ParagraphTypeOfElement(std::string_view lowerName);

// The kind names of text blocks (0..6) and the range names (0..9).
const char* BlockKindName(uint8_t kind);
const char* BlockRangeName(uint8_t range);
inline constexpr int32_t kBlockKindCount = 7;
inline constexpr int32_t kBlockRangeCount = 10;

// The states of a paragraph packed into "mode", and the packed value back onto a paragraph.
uint32_t PackMode(const TParagraph& par);
void UnpackMode(TParagraph& par, uint32_t mode);

// An 8-bit text escaped for a quoted or bracketed value: "%" "&#37;", "<" "&lt;", ">" "&gt;",
// "&" "&amp;", 0xA0 "&nbsp;", the quotes and bytes below 32 as decimal references, and with
// brackets also "[" "&#91;" and "]" "&#93;" so that a bracketed value never ends early.
void AppendEscapedBytes(std::string& out, std::string_view bytes, bool brackets);
// A UTF-8 text of the model escaped in the same way: characters from 256 up become decimal
// references, the others single bytes.
void AppendEscapedText(std::string& out, std::string_view utf8);
// A raw value: written as it stands, except that a double quote becomes "&#34;" so the value
// cannot end early.
void AppendRaw(std::string& out, std::string_view bytes);

// The inverse of AppendEscapedBytes: references and the entity names the writer uses become
// bytes again; a reference to a code from 256 up stays as typed (attribute texts read it).
std::string DecodeBytes(std::string_view value);
// The inverse of AppendEscapedText: bytes are characters 0..255, references any character;
// the result is UTF-8.
std::string DecodeText(std::string_view value);
// The inverse of AppendRaw.
std::string DecodeRaw(std::string_view value);

// Character attributes as attribute text ("CharFont:'Arial';CharFontSize:1100;") and back.
// Every attribute of the record stays, an explicit "off" of a style bit included.
std::string CharAttrText(TWPRTFProps& props, const TWPCharAttrRecord& record, bool shortKeys);
TWPCharAttrRecord CharAttrFromText(TWPRTFProps& props, std::string_view text, bool shortKeys);

}  // namespace native
}  // namespace ov
