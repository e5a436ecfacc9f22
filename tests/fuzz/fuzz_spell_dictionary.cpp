// Fuzz target: the three dictionary files cut from the input (two length bytes each for the
// index and suffix files, the rest for the .dic), loaded, then lookups, suggestions and the
// context menu's corrections for words from a fixed set and from the input's last bytes.
#include "lirna/spell/spell_check.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "tests/support/fuzz_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = "/tmp/ov_fuzz_spell_" + std::to_string(::getpid());
    ov::fuzz::Bytes bytes(data, size);
    const size_t idxSize = size_t(bytes.Int(4096));
    const size_t sfxSize = size_t(bytes.Int(4096));
    size_t at = size < 4 ? size : 4;
    const size_t idxTake = idxSize < size - at ? idxSize : size - at;
    WriteFile(base + ".idx", data + at, idxTake);
    at += idxTake;
    const size_t sfxTake = sfxSize < size - at ? sfxSize : size - at;
    WriteFile(base + ".sfx", data + at, sfxTake);
    at += sfxTake;
    WriteFile(base + ".dic", data + at, size - at);
    // Up to twelve bytes of the .dic's end, read as a word in code page 1250.
    const size_t tail = size - at < 12 ? size - at : 12;
    const std::u16string own = ov::CodePageToUtf16(
        std::string_view(reinterpret_cast<const char*>(data + size - tail), tail), 1250);
    try {
        ov::lirna::TSpellCheck spell(base + ".dic", base + "-User.dic");
        for (const std::u16string word : {u"ab", u"kot", u"ŻÓŁW", u"zzzzzzzz", u"a-b c"}) {
            (void)spell.IsWordCorrect(word);
            int32_t index = 0;
            (void)spell.Find(word, index);
            (void)spell.Compare(word, index);
            (void)spell.Compare(word, spell.RecordCount() - 1);
        }
        (void)spell.IsWordCorrect(own);
        (void)spell.Suggest(own);
        bool offerAdd = false;
        (void)ov::lirna::PopupSuggestions(spell, own.substr(0, 6), offerAdd);
        for (int32_t i = 0; i < spell.RecordCount() && i < 64; ++i) (void)spell.RecordForms(i);
    } catch (const ov::Exception&) {
        // A clean failure is fine; the checks above must not throw anything else or crash.
    }
    return 0;
}
