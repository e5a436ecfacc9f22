// Style texts in an 8-bit code page without loss: characters the page cannot hold are
// written as numeric references ("&#8364;") that the reading side turns back.
#include "engine/model/style_text_codec.h"

#include "engine/model/engine_tables.h"

namespace ov {

namespace {

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The byte(s) of one character when the code page holds exactly that character.
bool ExactBytes(char16_t c, uint32_t codePage, std::string& bytes)
{
    // Converting there and back shows whether the page really holds the character: a substitute
    // such as "?" comes back different, and the caller then writes a reference.
    std::u16string one(1, c), back;
    WideToStringCP(codePage, one, bytes);
    StringToWideCP(codePage, bytes, back);
    return back == one;
}

void AppendReference(std::string& out, uint32_t codePoint)
{
    out += "&#" + std::to_string(codePoint) + ";";
}

}  // namespace

std::string EncodeStyleText(std::u16string_view text, uint32_t codePage)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Only the "&" is replaced and the "#" follows on the next turn, so a literal "&#8364;" is
        // written as "&#38;#8364;" and does not decode to a euro sign.
        if (c == u'&' && i + 1 < text.size() && text[i + 1] == u'#') {
            AppendReference(out, '&');
            continue;
        }
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as "&#128512;";
            // the extra step of i passes over the low half.
            AppendReference(out, 0x10000u + ((uint32_t(c) - 0xD800u) << 10) + (uint32_t(text[i + 1]) - 0xDC00u));
            ++i;
            continue;
        }
        std::string bytes;
        if (c != u'?' && !(IsHigh(c) || IsLow(c)) && ExactBytes(c, codePage, bytes))
            out += bytes;
        else if (c == u'?')
            out += '?';
        else
            AppendReference(out, c);
    }
    return out;
}

std::u16string DecodeStyleText(std::string_view bytes, uint32_t codePage)
{
    std::u16string out;
    size_t plainStart = 0;
    auto flushPlain = [&](size_t end) {
        std::u16string part;
        StringToWideCP(codePage, bytes.substr(plainStart, end - plainStart), part);
        out += part;
    };
    for (size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] != '&' || bytes[i + 1] != '#') continue;
        size_t j = i + 2;
        uint32_t value = 0;
        // At most eight digits are read, so value stays below 100000000 and cannot overflow; a
        // ninth digit fails the ";" test below.
        while (j < bytes.size() && j < i + 10 && bytes[j] >= '0' && bytes[j] <= '9')
            value = value * 10 + uint32_t(bytes[j++] - '0');
        // plainStart stays where it is, so a rejected reference is converted later with the plain
        // text around it.
        if (j == i + 2 || j >= bytes.size() || bytes[j] != ';' || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            continue;
        flushPlain(i);
        if (value >= 0x10000) {
            value -= 0x10000;
            out.push_back(char16_t(0xD800 + (value >> 10)));
            out.push_back(char16_t(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(char16_t(value));
        }
        // i rests on the ";" and the loop steps past it, so each byte is decoded once and output
        // is not scanned again.
        i = j;
        plainStart = j + 1;
    }
    flushPlain(bytes.size());
    return out;
}

}  // namespace ov
