// The option-flagged string forms of BIFF and small string helpers of the workbook family.
#include "workbook/reader/flagged_string.h"

#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov::xls {

namespace {

// The byte count of count characters after the option byte; throws when the source
// holds fewer.
size_t CheckedStringBytes(std::span<const uint8_t> source, uint32_t count, bool wide)
{
    // This test must come first: with an empty source, size() - 1 below would wrap to a huge
    // number and let every count pass.
    if (source.empty()) throw Exception("String expected; found no option byte");
    // The count is widened to size_t before it is doubled, so on a 64-bit build a large count
    // cannot wrap to a small byte total.
    size_t bytes = wide ? size_t(count) * 2 : size_t(count);
    if (bytes > source.size() - 1)
        throw Exception("String of " + std::to_string(count) + " characters needs " + std::to_string(bytes) +
                        " bytes; found " + std::to_string(source.size() - 1));
    return bytes;
}

// Only option byte 1 announces UTF-16; any other byte is read as 8-bit characters, by
// every reader of flagged strings alike.
bool IsWideOption(std::span<const uint8_t> source)
{
    // An empty source counts as not wide, which leaves the error to CheckedStringBytes instead of
    // reading a byte that is not there.
    return !source.empty() && source[0] == 1;
}

}  // namespace

std::u16string WidenBytes(std::span<const uint8_t> bytes)
{
    // The bytes are unsigned, so 0xE9 becomes U+00E9 without sign extension; no code page is
    // applied.
    return std::u16string(bytes.begin(), bytes.end());
}

std::u16string Utf16LEBytesToWide(std::span<const uint8_t> bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    // The low byte comes first: 0x41 0x04 gives 0x0441. Three bytes make one character.
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

std::string MakeFlaggedString(std::span<const uint8_t> source, uint32_t count)
{
    bool wide = IsWideOption(source);
    size_t bytes = CheckedStringBytes(source, count, wide);
    // The option byte is normalised rather than copied: a source starting with 5 is stored with 0,
    // so FlaggedToWide later takes that byte as an option and not as text.
    std::string flagged(1, wide ? '\x01' : '\x00');
    flagged.append(reinterpret_cast<const char*>(source.data() + 1), bytes);
    return flagged;
}

std::u16string ReadFlaggedString(std::span<const uint8_t> source, uint32_t count)
{
    bool wide = IsWideOption(source);
    size_t bytes = CheckedStringBytes(source, count, wide);
    auto chars = source.subspan(1, bytes);
    return wide ? Utf16LEBytesToWide(chars) : WidenBytes(chars);
}

std::string WideToFlagged(std::u16string_view text)
{
    // The wide form is used even for plain ASCII: "A" becomes the bytes 01 41 00.
    std::string flagged(1, '\x01');
    flagged.reserve(1 + text.size() * 2);
    for (char16_t c : text) {
        flagged += char(c & 0xFF);
        flagged += char(c >> 8);
    }
    return flagged;
}

std::u16string FlaggedToWide(std::string_view flagged)
{
    if (flagged.empty()) return {};
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(flagged.data()), flagged.size());
    switch (bytes[0]) {
    case 0:
        return WidenBytes(bytes.subspan(1));
    case 1:
        return Utf16LEBytesToWide(bytes.subspan(1));
    default:
        // Here the first byte is itself text and is kept: the bytes 0x41 0x42 give "AB".
        return WidenBytes(bytes);
    }
}

std::u16string ZeroTerminatedToWide(std::span<const uint8_t> source, uint32_t byteCount)
{
    if (byteCount > source.size())
        throw Exception("Text of " + std::to_string(byteCount) + " bytes expected; found " +
                        std::to_string(source.size()));
    // Returning early also keeps byteCount - 2 from wrapping below zero. For 10 bytes the next
    // line converts 8, giving 4 characters; the dropped terminator is not checked to be zero.
    if (byteCount < 2) return {};
    return Utf16LEBytesToWide(source.first(byteCount - 2));
}

std::u16string WideUpperToString(std::u16string_view text)
{
    return ToUpper(text);
}

int32_t CharPos(char16_t c, std::u16string_view text)
{
    size_t pos = text.find(c);
    return pos == std::u16string_view::npos ? -1 : int32_t(pos + 1);
}

uint16_t NameHash(std::span<const uint8_t> bytes)
{
    uint16_t hash = 0;
    for (uint8_t b : bytes) {
        // The shift by 11 brings the five bits pushed out at the top back in at the bottom. The
        // bytes 0x41 0x42 give 0x0041, then 0x0820 after rotating and 0x0862 after the xor.
        hash = uint16_t((hash << 5) | (hash >> 11));
        hash = uint16_t((hash & 0xFF00) | ((hash & 0xFF) ^ b));
    }
    return hash;
}

}  // namespace ov::xls
