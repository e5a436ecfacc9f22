// TNumberFormats: the reference-counted number formats of a workbook, built-ins first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/reader/xls_stream.h"

namespace ov::xls {

// The highest index of a built-in number format; only formats above it are counted.
inline constexpr int32_t kLastBuiltInNumberFormat = 49;
// Longest number-format text a cell format accepts.
inline constexpr size_t kMaxNumberFormatLength = 255;

struct TNumberFormat {
    uint16_t Hash = 0;  // NameHash of the text's UTF-16LE bytes
    std::u16string Text;
    int32_t Index = 0;  // the format number cell formats refer to
    int32_t RefCount = -1;  // -1: a built-in format no cell refers to
};

// The built-in text at index 0..49 (empty for 0 and 23..36, and outside the range).
std::u16string_view BuiltInNumberFormat(int32_t index);

// Formats sorted by Index.
class TNumberFormats {
public:
    TNumberFormats();

    // The built-in formats 0..49 only.
    void Reset();
    // No formats at all; new ones still get indexes above the built-ins.
    void Clear();
    int32_t Count() const { return int32_t(formats_.size()); }
    const TNumberFormat& Items(int32_t i) const;
    int32_t HighestIndex() const { return highest_; }

    // The format with that index, or null.
    const TNumberFormat* Find(int32_t index) const;
    // The text of the format with that index; empty when there is none.
    std::u16string Text(int32_t index) const;
    // A match by hash and text gains a reference; otherwise a new format with index =
    // highest + 1 and one reference. Returns the index.
    int32_t AddOrFind(std::u16string_view text);
    // Replaces the text at an existing index (adding refs to a non-negative count, else
    // setting it) or inserts a new format there.
    void AddWithIndex(std::u16string_view text, int32_t index, int32_t refs);
    // Only formats above the built-ins are counted; one missing there:
    // Exception "Can not find number format# %d". Release deletes at a count below 1.
    void AddRef(int32_t index);
    void Release(int32_t index);

private:
    int32_t Position(int32_t index) const;  // insertion position by bisection
    void UpdateHighest();

    std::vector<TNumberFormat> formats_;
    int32_t highest_ = 0;
};

// A FORMAT record (0x041E): the index at offset 0, then the text (BIFF8: 16-bit count,
// option byte, characters; earlier: count byte, 8-bit characters). Damaged: EXLSError.
void ReadFormatRecord(std::span<const uint8_t> data, TExcelVersion version, int32_t& index, std::u16string& text);

}  // namespace ov::xls
