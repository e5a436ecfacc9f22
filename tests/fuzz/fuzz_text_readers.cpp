// Fuzz target: the plain-text and Unicode-text readers load any bytes into a document without
// failing, and what they load saves and loads again to the same paragraphs. The UTF-8 check of
// a text agrees with a plain count of its letters: UTF-8 is a mark, or a multi-byte letter and at
// most a few stray bytes, with at least two letters for each. A text read as UTF-8 without a named
// code page is written back byte for byte, its stray bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/environment.h"
#include "engine/formats/utf8_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace {

// Whether the text reads as UTF-8, counted letter by letter from the standard's table of
// well-formed sequences: a byte that starts none (or one that is broken or cut off) is stray.
bool ReadsAsUtf8(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) return true;
    int64_t letters = 0, stray = 0;
    for (size_t i = 0; i < text.size();) {
        const auto b = uint8_t(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t need = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            need = 1;
        else if (b == 0xE0)
            need = 2, low = 0xA0;
        else if (b >= 0xE1 && b <= 0xEC)
            need = 2;
        else if (b == 0xED)
            need = 2, high = 0x9F;
        else if (b >= 0xEE && b <= 0xEF)
            need = 2;
        else if (b == 0xF0)
            need = 3, low = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            need = 3;
        else if (b == 0xF4)
            need = 3, high = 0x8F;
        bool whole = need > 0 && i + need < text.size() && uint8_t(text[i + 1]) >= low && uint8_t(text[i + 1]) <= high;
        for (size_t k = 2; whole && k <= need; ++k)
            whole = uint8_t(text[i + k]) >= 0x80 && uint8_t(text[i + k]) <= 0xBF;
        if (whole) {
            ++letters;
            i += need + 1;
        } else {
            ++stray;
            ++i;
        }
    }
    return letters > 0 && stray <= ov::kMaxStrayUtf8Bytes && letters >= ov::kUtf8LettersPerStrayByte * stray;
}

// Whether a text read as UTF-8 is written back as it was: no control characters but tab and line
// feed (the line ends are written as the first one), and none of U+0080..U+009F, which the
// document holds as the characters of code page 1252.
bool WrittenBackAsRead(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = uint8_t(text[i]);
        if (b < 0x20 && b != 9 && b != 10) return false;
        if (b == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

std::vector<std::u16string> Paragraphs(ov::TWPRTFDataCollection& doc)
{
    std::vector<std::u16string> result;
    for (ov::TParagraph* p = doc.FirstParagraph(); p != nullptr; p = p->NextInTree()) result.emplace_back(p->Text());
    return result;
}

void Load(ov::TWPRTFDataCollection& doc, const uint8_t* data, size_t size, const char* format)
{
    ov::TMemoryStream stream;
    if (size > 0) stream.WriteBuffer(data, int64_t(size));
    stream.SetPosition(0);
    ov::TWPLoadRequest request;
    request.Stream = &stream;
    request.FormatString = format;
    if (!doc.LoadFromStream(request)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ov::TVOZadezBasicEnviroment env;
    static ov::TWPFormatFilters filters(&env);
    static bool ready = false;
    if (!ready) {
        ov::RegisterTextFormats(env);
        ov::SetFormatFilters(&filters);
        ready = true;
    }
    if (size == 0) return 0;
    {
        const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
        ov::TMemoryStream stream;
        if (!text.empty()) stream.WriteBuffer(text.data(), int64_t(text.size()));
        stream.SetPosition(0);
        const bool utf8 = ReadsAsUtf8(text);
        if (ov::IsUTF8Stream(stream) != utf8) std::abort();
        if (stream.GetPosition() != 0) std::abort();
    }
    // The first byte picks the format; the rest is the file.
    static const char* const kFormats[] = {"ANSI", "ANSI-codepage1250", "ANSI-codepage932", "ANSI-codepage65001",
                                           "UNICODE"};
    const char* format = kFormats[data[0] % 5];
    ov::TWPRTFDataCollection doc;
    Load(doc, data + 1, size - 1, format);
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 5 == 0 && doc.LoadedText.CodePage == int32_t(ov::CP_UTF8) && WrittenBackAsRead(file)) {
        ov::TMemoryStream back;
        ov::TWPSaveRequest request;
        request.Stream = &back;
        request.FormatString = "ANSI";
        if (!doc.SaveToStream(request)) std::abort();
        if (std::string_view(reinterpret_cast<const char*>(back.Memory()), size_t(back.GetSize())) != file)
            std::abort();
    }
    // Unicode text keeps every character, so its round trip gives the same paragraphs.
    std::vector<std::u16string> loaded = Paragraphs(doc);
    // Character 0 is never written. Text that begins with what reads as a mark is written
    // after one.
    for (std::u16string& p : loaded) std::erase(p, u'\0');
    ov::TMemoryStream saved;
    ov::TWPSaveRequest request;
    request.Stream = &saved;
    request.FormatString = "UNICODE";
    if (!doc.SaveToStream(request)) std::abort();
    ov::TWPRTFDataCollection again;
    Load(again, saved.Memory(), size_t(saved.GetSize()), "UNICODE");
    bool hasControl = false;
    for (const std::u16string& p : loaded)
        for (char16_t c : p) hasControl = hasControl || c == 10 || c == 12 || c == 13 || (c >= 0x80 && c < 0xA0);
    if (!hasControl && Paragraphs(again) != loaded) std::abort();
    return 0;
}
