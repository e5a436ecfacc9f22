// A small dictionary for the window tests, built by the spelling library from a word list.
#pragma once

#include <filesystem>
#include <string>

#include "lirna/spell/dictionary_builder.h"

namespace ov::lirna::test {

// The words the window tests take as correct; every other word (of two letters or more) is not.
inline constexpr const char* kSampleWords = "ala\ngóra\ni\nkot\nkota\nkoty\nma\npies\npsa\nżaba\n";

// Writes pl.dic, pl.idx and pl.sfx of the sample words into the folder; the .dic file's path.
inline std::string WriteSampleDictionary(const std::filesystem::path& folder)
{
    const std::string dic = (folder / "pl.dic").string();
    WriteDictionary(BuildDictionary(kSampleWords), dic);
    return dic;
}

}  // namespace ov::lirna::test
