// Fuzz target: the plain-text and Unicode-text readers load any bytes into a document without
// failing, and what they load saves and loads again to the same paragraphs. The UTF-8 check of
// a text agrees with the decoder's: UTF-8 is a mark, or valid UTF-8 with a byte beyond ASCII.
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
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace {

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
        const bool mark = text.starts_with("\xEF\xBB\xBF");
        const bool beyondAscii = std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; });
        if (ov::IsUTF8Stream(stream) != (mark || (beyondAscii && ov::IsValidUtf8(text)))) std::abort();
        if (stream.GetPosition() != 0) std::abort();
    }
    // The first byte picks the format; the rest is the file.
    static const char* const kFormats[] = {"ANSI", "ANSI-codepage1250", "ANSI-codepage932", "ANSI-codepage65001",
                                           "UNICODE"};
    const char* format = kFormats[data[0] % 5];
    ov::TWPRTFDataCollection doc;
    Load(doc, data + 1, size - 1, format);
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
