// Names and limits of the dictionary's three files.
#pragma once

#include <cstddef>
#include <string>

namespace ov::lirna {

// Suffix codes are bytes and 0 means the stem alone, so the suffix list holds at most 255 lines;
// the index gives each stem length and code count in one byte.
constexpr size_t kMaxSuffixes = 255;
constexpr size_t kMaxStemBytes = 255;
constexpr size_t kMaxRecordCodes = 255;

// The file beside the .dic file with another extension (".idx", ".sfx"), or with "-User.dic"
// in place of the extension: "/a/pl.dic" with ".idx" gives "/a/pl.idx".
std::string DictionarySibling(const std::string& dicFileName, const std::string& extension);

}  // namespace ov::lirna
