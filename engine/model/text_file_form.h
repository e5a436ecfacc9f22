// How a text file was written: its encoding, byte-order mark and line end, and the bytes it held
// that are no letters of its encoding, so that a save of the text writes it the same way again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// The code page numbers of UTF-16 (as Windows numbers them), beside CP_UTF8 for UTF-8.
constexpr int32_t kCodePageUtf16LE = 1200;
constexpr int32_t kCodePageUtf16BE = 1201;

inline bool IsUtf16CodePage(int32_t codePage)
{
    return codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

// A replacement character (U+FFFD) in the text read, and what it stands for in the file.
struct TTextReplacement {
    // The byte that was no part of a letter of the file's encoding; empty: the file held the
    // replacement character itself.
    std::string Bytes;
    // The characters before it in its line, after the replacement character before it, and
    // those after it up to the next one, at most kReplacementContext each: how a save finds it
    // again in a text edited since.
    std::u16string Before;
    std::u16string After;
};
inline constexpr size_t kReplacementContext = 8;

struct TTextFileForm {
    // The code page of the bytes (CP_UTF8, kCodePageUtf16LE or BE, else an 8-bit one); 0: the
    // document came from no text file.
    int32_t CodePage = 0;
    bool ByteOrderMark = false;
    // The end of the file's first line ("\r\n", "\n" or "\r"); empty when it had one line only.
    std::u16string LineEnd;
    // Every replacement character of the text read, in order, when at least one stands for a
    // byte of the file; else none.
    std::vector<TTextReplacement> Replacements;
};

}  // namespace ov
