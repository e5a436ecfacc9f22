// Style texts in an 8-bit code page without loss: characters the page cannot hold are
// written as numeric references ("&#8364;") that the reading side turns back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// Encodes text in the code page; a character without an exact byte becomes "&#N;" (N the
// decimal code point; a surrogate pair gives one reference), and a "&" that is followed by
// "#" becomes "&#38;" so that decoding is unambiguous.
std::string EncodeStyleText(std::u16string_view text, uint32_t codePage);

// Decodes what EncodeStyleText wrote (and any plain text of the code page): "&#N;" with
// N a decimal code point up to U+10FFFF that is no surrogate becomes that character; any
// other "&" stays as it is.
std::u16string DecodeStyleText(std::string_view bytes, uint32_t codePage);

}  // namespace ov
