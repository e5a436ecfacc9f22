// The binary property form of embedded objects: writer and bounded reader.
#include "engine/model/object_properties.h"

#include <cstring>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Nested lists and collections deeper than this are a damaged stream, not a real object.
constexpr int32_t kMaxNesting = 64;
// The fallback for string, identifier and long string bytes that are not valid UTF-8; UTF-8 and
// wide strings do not use it.
constexpr uint32_t kCentralEuropeanCodePage = 1250;

void PutPropDWord(std::string& out, uint32_t v)
{
    // The lowest byte goes first: 0x12345678 is written as 78 56 34 12, the order DWord reads
    // back.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

bool IsShortAscii(std::string_view text)
{
    // Short text stores its length in one byte, so 255 is the longest it can hold.
    if (text.size() > 255) return false;
    for (char c : text)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

}  // namespace

// --- writer ---

void TWPPropertyWriter::WriteName(std::string_view name)
{
    out_.push_back(char(uint8_t(name.size())));
    out_.append(name.substr(0, 255));
}

void TWPPropertyWriter::WriteString(std::string_view name, std::string_view utf8)
{
    // Empty text writes neither name nor value, so a reader must start from the default and change
    // it only for properties it meets.
    if (utf8.empty()) return;
    WriteName(name);
    if (IsShortAscii(utf8)) {
        out_.push_back(char(vaString));
        out_.push_back(char(uint8_t(utf8.size())));
    } else {
        out_.push_back(char(vaUTF8String));
        PutPropDWord(out_, uint32_t(utf8.size()));
    }
    out_.append(utf8);
}

void TWPPropertyWriter::WriteInteger(std::string_view name, int32_t value)
{
    if (value == 0) return;
    WriteName(name);
    // The ranges are those of the signed types, because the reader sign-extends. 200 must go out
    // as an int16 (C8 00): as a single byte C8 it would come back as -56.
    if (value >= -128 && value <= 127) {
        out_.push_back(char(vaInt8));
        out_.push_back(char(int8_t(value)));
    } else if (value >= -32768 && value <= 32767) {
        out_.push_back(char(vaInt16));
        uint16_t v = uint16_t(int16_t(value));
        out_.push_back(char(v & 0xFF));
        out_.push_back(char(v >> 8));
    } else {
        out_.push_back(char(vaInt32));
        PutPropDWord(out_, uint32_t(value));
    }
}

void TWPPropertyWriter::WriteBoolean(std::string_view name, bool value)
{
    if (!value) return;
    WriteName(name);
    out_.push_back(char(vaTrue));
}

void TWPPropertyWriter::WriteIdent(std::string_view name, std::string_view ident)
{
    // Unlike the other writers, this one has no default to leave out; a caller that wants to omit
    // the property must not call it.
    WriteName(name);
    out_.push_back(char(vaIdent));
    out_.push_back(char(uint8_t(ident.size())));
    out_.append(ident.substr(0, 255));
}

void TWPPropertyWriter::WriteListEnd()
{
    out_.push_back('\0');
}

// --- reader ---

uint8_t TWPPropertyReader::Byte()
{
    return uint8_t(Take(1)[0]);
}

uint32_t TWPPropertyReader::DWord()
{
    std::string_view b = Take(4);
    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
        uint32_t(uint8_t(b[3])) << 24;
}

std::string_view TWPPropertyReader::Take(size_t count)
{
    // Comparing with what is left, rather than adding count to pos_, cannot overflow for a huge
    // length read from the stream. It relies on pos_ not lying past the end of the data, which a
    // successful Take preserves.
    if (count > data_.size() - pos_) throw EReadError("The object's properties end early");
    std::string_view result = data_.substr(pos_, count);
    pos_ += count;
    return result;
}

bool TWPPropertyReader::NextProperty(std::string& name)
{
    // At the end of the list name keeps its old content. After True the position is on the value's
    // type byte, so ReadValue must follow before the next call.
    uint8_t length = Byte();
    if (length == 0) return false;
    name = std::string(Take(length));
    return true;
}

// Reads the type byte, then decodes integers and text here and leaves the other types to
// SkipValue. Either way the position ends just behind the value, ready for NextProperty, even when
// the caller ignores the result.
TWPPropertyValue TWPPropertyReader::ReadValue()
{
    TWPPropertyValue v;
    uint8_t type = Byte();
    v.Type = TWPValueType(type);
    switch (type) {
    case vaInt8:
        // The cast to a signed type restores the sign: FF becomes -1, not 255.
        v.Integer = int8_t(Byte());
        break;
    case vaInt16: {
        std::string_view b = Take(2);
        v.Integer = int16_t(uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8));
        break;
    }
    case vaInt32:
        v.Integer = int32_t(DWord());
        break;
    case vaInt64: {
        uint64_t low = DWord();
        uint64_t high = DWord();
        // The low half is stored first. Both halves are held in 64 bits, so the shift by 32 loses
        // nothing.
        v.Integer = int64_t(low | high << 32);
        break;
    }
    case vaString:
    case vaIdent: {
        std::string_view bytes = Take(Byte());
        // UTF-8 is tried first, since plain ASCII passes unchanged; only bytes that fail the test
        // are converted from the code page.
        v.Text =
            IsValidUtf8(bytes) ? std::string(bytes) : Utf16ToUtf8(CodePageToUtf16(bytes, kCentralEuropeanCodePage));
        break;
    }
    case vaLString: {
        std::string_view bytes = Take(DWord());
        v.Text =
            IsValidUtf8(bytes) ? std::string(bytes) : Utf16ToUtf8(CodePageToUtf16(bytes, kCentralEuropeanCodePage));
        break;
    }
    case vaUTF8String: {
        std::string_view bytes = Take(DWord());
        // Invalid bytes give empty text while Type stays vaUTF8String, so IsText still answers
        // True.
        v.Text = IsValidUtf8(bytes) ? std::string(bytes) : std::string();
        break;
    }
    case vaWString: {
        uint32_t units = DWord();
        // Halving the remaining bytes avoids doubling a count from the stream, which could wrap
        // where size_t has 32 bits. The check also comes before the text is allocated.
        if (units > (data_.size() - pos_) / 2) throw EReadError("The object's properties end early");
        std::string_view bytes = Take(size_t(units) * 2);
        std::u16string text(units, u'\0');
        for (uint32_t i = 0; i < units; ++i) text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        v.Text = Utf16ToUtf8(text);
        break;
    }
    default:
        // True, False, null and nil also come here and consume no further bytes; their meaning is
        // in Type alone.
        SkipValue(type);
        break;
    }
    return v;
}

// Expects the type byte to be consumed already. Each round of the outer loop skips one value's
// data or opens a container; the inner loop then closes finished containers and finds the next
// type byte. It returns once nothing is open.
void TWPPropertyReader::SkipValue(uint8_t type)
{
    // What is still open: lists wait for a null value, collections for an item or their end,
    // items for the end of their property list.
    enum Open : uint8_t { InList, InCollection, InItem };
    std::vector<Open> open;
    for (;;) {
        switch (type) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            break;
        case vaInt8:
            Take(1);
            break;
        case vaInt16:
            Take(2);
            break;
        case vaInt32:
        case vaSingle:
            Take(4);
            break;
        case vaInt64:
        case vaCurrency:
        case vaDate:
            Take(8);
            break;
        case vaExtended:
            Take(10);
            break;
        case vaString:
        case vaIdent:
            Take(Byte());
            break;
        case vaLString:
        case vaBinary:
        case vaUTF8String:
            Take(DWord());
            break;
        case vaWString: {
            uint32_t units = DWord();
            if (units > (data_.size() - pos_) / 2) throw EReadError("The object's properties end early");
            Take(size_t(units) * 2);
            break;
        }
        case vaSet:
            while (uint8_t length = Byte()) Take(length);
            break;
        case vaList:
            open.push_back(InList);
            break;
        case vaCollection:
            open.push_back(InCollection);
            break;
        default:
            throw EReadError("The object's properties hold an unknown value type");
        }
        // An open item counts as a level of its own, so 64 nested lists pass but only 32 nested
        // collections do: the 33rd would be entry 65.
        if (open.size() > size_t(kMaxNesting)) throw EReadError("The object's properties nest too deeply");
        // The next value to skip, closing what ends here.
        for (;;) {
            if (open.empty()) return;
            if (open.back() == InList) {
                type = Byte();
                if (type == vaNull) {
                    open.pop_back();
                    continue;
                }
                break;
            }
            // After type 14, the bytes 2 5 1 'A' 9 0 0 are one item: index 5 as an int8, property
            // A with True, the item's end, then the collection's end.
            if (open.back() == InCollection) {
                uint8_t next = Byte();
                if (next == 0) {
                    open.pop_back();
                    continue;
                }
                open.push_back(InItem);
                if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                    Take(next == vaInt8 ? 1 : next == vaInt16 ? 2 : 4);
                    continue;
                }
                // Stepping back is possible because Byte has just moved the position by one; the
                // InItem branch then reads the same byte as a name length.
                --pos_;  // no index: the byte starts the item's first property name
                continue;
            }
            // InItem: a property name and its value, or the end of the item.
            uint8_t length = Byte();
            if (length == 0) {
                open.pop_back();
                continue;
            }
            Take(length);
            type = Byte();
            break;
        }
    }
}

}  // namespace ov
