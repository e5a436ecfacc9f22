// How a text file was written: its encoding, byte-order mark and line end, so that a save of
// the text writes it the same way again.
#pragma once

#include <cstdint>
#include <string>

namespace ov {

// The code page numbers of UTF-16 (as Windows numbers them), beside CP_UTF8 for UTF-8.
constexpr int32_t kCodePageUtf16LE = 1200;
constexpr int32_t kCodePageUtf16BE = 1201;

inline bool IsUtf16CodePage(int32_t codePage)
{
    return codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

struct TTextFileForm {
    // The code page of the bytes (CP_UTF8, kCodePageUtf16LE or BE, else an 8-bit one); 0: the
    // document came from no text file.
    int32_t CodePage = 0;
    bool ByteOrderMark = false;
    // The end of the file's first line ("\r\n", "\n" or "\r"); empty when it had one line only.
    std::u16string LineEnd;
};

}  // namespace ov
