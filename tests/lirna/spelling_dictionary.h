// A small dictionary for the window tests, built by the spelling library from the spelling
// tests' sample word list and a few words the window tests type.
#pragma once

#include <filesystem>
#include <string>

#include "lirna/spell/dictionary_builder.h"
#include "platform/core/file_bytes.h"

namespace ov::lirna::test {

// Beside the sample list (which holds ma, kot, kota, pies and psa), the words the window tests
// take as correct; "gura", "kotta", "psaa", "xqzw", "kotek" and "zzz" are not listed.
inline constexpr const char* kExtraWords = "ala\ngóra\n";

// Writes pl.dic, pl.idx and pl.sfx into the folder; the .dic file's path.
inline std::string WriteSampleDictionary(const std::filesystem::path& folder)
{
    const TFileBytes list = TFileBytes::Open(OV_TEST_DATA "/lirna/spell/words-sample.txt");
    std::string words(reinterpret_cast<const char*>(list.data()), list.size());
    if (!words.empty() && words.back() != '\n') words += '\n';
    const std::string dic = (folder / "pl.dic").string();
    WriteDictionary(BuildDictionary(words + kExtraWords), dic);
    return dic;
}

}  // namespace ov::lirna::test
