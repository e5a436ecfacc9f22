// Field arithmetic with limits and the string helpers of the record model.
#include "workbook/adapter/buffer_helpers.h"

#include "workbook/adapter/rec_error.h"

#include <algorithm>

namespace ov::xlsrec {

// Adds signed deltas to 16-bit and 32-bit fields, measures an encoded string from its header bytes
// and converts text between 8-bit and 16-bit characters. The checked additions work in 32 bits and
// raise before they store, so a refused delta leaves the old value in place. Offsets are taken as
// given, so the caller must know that the field lies inside its block.
void IncWord(uint8_t* data, size_t offset, int32_t delta, int32_t max)
{
    int32_t sum = static_cast<int32_t>(GetWord(data, offset)) + delta;
    if (sum < 0 || sum > max) RaiseRec(rmTooManyEntries, sum, max);
    SetWord(data, offset, static_cast<uint16_t>(sum));
}

void IncMax(uint16_t& word, int32_t delta, int32_t max)
{
    int32_t sum = static_cast<int32_t>(word) + delta;
    if (sum < 0 || sum > max) RaiseRec(rmTooManyEntries, sum, max);
    word = static_cast<uint16_t>(sum);
}

void IncLongWord(uint8_t* data, size_t offset, int32_t delta)
{
    // A negative delta works through unsigned wrapping: -1 adds 0xFFFFFFFF, which lowers the field
    // by one.
    SetLongWord(data, offset, GetLongWord(data, offset) + static_cast<uint32_t>(delta));
}

void IncWordClamped(uint16_t& word, int32_t delta, int32_t max, int32_t min)
{
    word = static_cast<uint16_t>(std::clamp(static_cast<int32_t>(word) + delta, min, max));
}

uint64_t GetStrLen(bool wide, const uint8_t* data, size_t offset, bool useLength, uint32_t length)
{
    uint64_t header = 0;
    uint32_t count = length;
    if (!useLength) {
        count = wide ? GetWord(data, offset) : data[offset];
        header = wide ? 2 : 1;
    }
    uint8_t flags = data[offset + header];
    header += 1;
    uint32_t runs = 0, farEast = 0;
    if (flags & 0x08) {
        runs = GetWord(data, offset + header);
        header += 2;
    }
    if (flags & 0x04) {
        farEast = GetLongWord(data, offset + header);
        header += 4;
    }
    // Summed in 64 bits so that large counts from the data cannot wrap. A wide string of 3
    // characters with flags 0x09 and 2 runs takes 6 + 5 + 8 = 19 bytes.
    return static_cast<uint64_t>(count) * ((flags & 1) ? 2 : 1) + header + 4ull * runs + farEast;
}

bool IsWide(const std::u16string& text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 256; });
}

void WideToCompressed(const std::u16string& wide, std::string& text)
{
    text.resize(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) text[i] = static_cast<char>(static_cast<uint8_t>(wide[i]));
}

void CompressedToWide(const std::string& text, std::u16string& wide)
{
    wide.resize(text.size());
    // Without the cast a signed char would be sign-extended, and 0xE9 would become 0xFFE9.
    for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<uint8_t>(text[i]);
}

}  // namespace ov::xlsrec
