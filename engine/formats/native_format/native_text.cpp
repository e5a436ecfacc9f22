// What the native format's writer and reader share: element, kind and range names, the mode
// value, escaping and decoding of attribute values, character attributes as text.
#include "engine/formats/native_format/native_text.h"

#include <array>
#include <utility>

#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_style.h"
#include "platform/core/unicode.h"

namespace ov::native {

namespace {

constexpr const char* kElementNames[16] = {"div",    "p",      "li",     "code",  "tag",    "com",  "table",  "tr",
                                           "alevel", "blevel", "clevel", "group", "header", "data", "footer", "ol"};
constexpr const char* kKindNames[kBlockKindCount] = {"Body",       "Header",  "Footer",       "unused",
                                                     "LoadedBody", "Deleted", "OwnerSelected"};
constexpr const char* kRangeNames[kBlockRangeCount] = {
    "OnAllPages",    "OnOddPages", "OnEvenPages", "OnFirstPage",   "OnLastPage", "NotOnFirstAndLastPages",
    "NotOnLastPage", "Named",      "Ignored",     "NotOnFirstPage"};

// (mode bit, paragraph state bit)
constexpr std::array<std::pair<uint32_t, int>, 12> kModeBits = {{{1, 11},
                                                                 {2, 12},
                                                                 {4, 14},
                                                                 {8, 16},
                                                                 {16, 17},
                                                                 {32, 19},
                                                                 {64, 0},
                                                                 {128, 2},
                                                                 {256, 9},
                                                                 {512, 25},
                                                                 {1024, 21},
                                                                 // The start of a merge (of a row: widths
                                                                 // from another row), else lost on reading.
                                                                 {2048, 13}}};

void AppendReference(std::string& out, uint32_t code)
{
    out += "&#";
    out += std::to_string(code);
    out += ';';
}

void AppendEscapedUnit(std::string& out, uint32_t c, bool brackets)
{
    switch (c) {
    case '%':
        out += "&#37;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '&':
        out += "&amp;";
        return;
    case 0xA0:
        out += "&nbsp;";
        return;
    default:
        break;
    }
    if (c == '"' || c == '\'' || c < 32 || c >= 256 || (brackets && (c == '[' || c == ']')))
        AppendReference(out, c);
    else
        out += char(uint8_t(c));
}

// The longest entity name the writer produces; longer names are not looked up.
constexpr size_t kMaxEntityName = 8;

// Calls emit(code) for every character of a value: bytes as themselves, "&#N;" and the named
// entities as their codes (-1 for a reference that stays literal text, given as bytes).
template <class Emit, class EmitLiteral> void DecodeValue(std::string_view value, Emit emit, EmitLiteral literal)
{
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '&') {
            emit(uint32_t(uint8_t(c)));
            continue;
        }
        const size_t semicolon = value.find(';', i + 1);
        if (semicolon == std::string_view::npos || semicolon == i + 1 || semicolon - i - 1 > 12) {
            emit(uint32_t('&'));
            continue;
        }
        const std::string_view name = value.substr(i + 1, semicolon - i - 1);
        int64_t code = -1;
        if (name[0] == '#') {
            int64_t v = 0;
            bool digits = name.size() > 1;
            for (size_t k = 1; k < name.size() && digits; ++k) {
                if (name[k] < '0' || name[k] > '9')
                    digits = false;
                else
                    v = std::min<int64_t>(v * 10 + (name[k] - '0'), 0x7FFFFFFF);
            }
            if (digits) code = v;
        } else if (name.size() <= kMaxEntityName) {
            if (name == "amp")
                code = '&';
            else if (name == "lt")
                code = '<';
            else if (name == "gt")
                code = '>';
            else if (name == "nbsp")
                code = 0xA0;
            else if (name == "quot")
                code = '"';
            else
                code = DecodeHTMLEntity(name);
        }
        if (code < 0) {
            emit(uint32_t('&'));
            continue;
        }
        if (code == 0 || code > 0x10FFFF) {
            literal(value.substr(i, semicolon - i + 1));
        } else {
            emit(uint32_t(code));
        }
        i = semicolon;
    }
}

}  // namespace

const char* ParagraphElementName(uint8_t type)
{
    return type < 16 ? kElementNames[type] : nullptr;
}

int32_t ParagraphTypeOfElement(std::string_view lowerName)
{
    for (int32_t i = 0; i < 16; ++i)
        if (lowerName == kElementNames[i]) return i;
    return -1;
}

const char* BlockKindName(uint8_t kind)
{
    return kind < kBlockKindCount ? kKindNames[kind] : "";
}

const char* BlockRangeName(uint8_t range)
{
    return range < kBlockRangeCount ? kRangeNames[range] : "";
}

uint32_t PackMode(const TParagraph& par)
{
    uint32_t mode = 0;
    for (const auto& [bit, state] : kModeBits)
        if (par.HasOwnState(state)) mode |= bit;
    return mode;
}

void UnpackMode(TParagraph& par, uint32_t mode)
{
    for (const auto& [bit, state] : kModeBits)
        if (mode & bit) par.SetOwnState(state, true);
}

void AppendEscapedBytes(std::string& out, std::string_view bytes, bool brackets)
{
    for (char c : bytes) AppendEscapedUnit(out, uint8_t(c), brackets);
}

void AppendEscapedText(std::string& out, std::string_view utf8)
{
    for (char16_t c : Utf8ToUtf16(utf8)) AppendEscapedUnit(out, c, false);
}

void AppendRaw(std::string& out, std::string_view bytes)
{
    for (char c : bytes) {
        if (c == '"')
            out += "&#34;";
        else
            out += c;
    }
}

std::string DecodeBytes(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    DecodeValue(
        value,
        [&](uint32_t code) {
            if (code < 256)
                out += char(uint8_t(code));
            else
                AppendReference(out, code);  // attribute texts read references themselves
        },
        [&](std::string_view literal) { out += literal; });
    return out;
}

std::string DecodeText(std::string_view value)
{
    std::u16string out;
    out.reserve(value.size());
    DecodeValue(
        value,
        [&](uint32_t code) {
            if (code > 0xFFFF) {
                code -= 0x10000;
                out.push_back(char16_t(0xD800 + (code >> 10)));
                out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
            } else {
                out.push_back(char16_t(code));
            }
        },
        [&](std::string_view literal) {
            for (char c : literal) out.push_back(char16_t(uint8_t(c)));
        });
    return Utf16ToUtf8(out);
}

std::string DecodeRaw(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '&' && value.substr(i, 5) == "&#34;") {
            out += '"';
            i += 4;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string CharAttrText(TWPRTFProps& props, const TWPCharAttrRecord& record, bool shortKeys)
{
    TWPTextStyle scratch(&props);
    for (int32_t id = 1; id <= 16; ++id)
        if (record.Has(id)) scratch.SetAttr(id, record.Value(id));
    std::string text;
    scratch.WriteDUDAZ(false, true, text, shortKeys, false);
    return text;
}

TWPCharAttrRecord CharAttrFromText(TWPRTFProps& props, std::string_view text, bool shortKeys)
{
    TWPTextStyle scratch(&props);
    scratch.SetDUDAZ(text, shortKeys);
    TWPCharAttrRecord record;
    for (int32_t id = 1; id <= 16; ++id) {
        int32_t value = 0;
        if (scratch.GetOwnAttr(id, value) && value >= 0 && value <= 0xFFFF) record.Set(id, uint16_t(value));
    }
    return record;
}

}  // namespace ov::native
