// TRecordWriter: BIFF8 records for benchmarks, shared strings split into CONTINUE records as a spreadsheet writes them.
#pragma once

#include "workbook/reader/record_ids.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ov::bench {

// Appends records to a plain record sequence. An SST is written string by string: its
// record is cut at 8224 bytes of data into CONTINUE records; a string's header never
// crosses a cut, its characters go on after an option byte, its runs simply run on.
class TRecordWriter {
public:
    static constexpr size_t kRecordLimit = 8224;

    void Record(uint16_t id, const std::vector<uint8_t>& data)
    {
        Put(bytes_, id, 2);
        Put(bytes_, uint32_t(data.size()), 2);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    void BeginSST(uint32_t total, uint32_t unique)
    {
        record_.clear();
        records_.clear();
        Put(record_, total, 4);
        Put(record_, unique, 4);
    }
    // runs: first character and font index of each formatting run.
    void String(const std::u16string& text, const std::vector<std::pair<uint16_t, uint16_t>>& runs = {})
    {
        bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 255; });
        size_t header = 3 + (runs.empty() ? 0 : 2);
        if (Left() < header + (wide ? 2 : 1)) Cut();
        Put(record_, uint32_t(text.size()), 2);
        Put(record_, uint32_t((wide ? 1 : 0) | (runs.empty() ? 0 : 8)), 1);
        if (!runs.empty()) Put(record_, uint32_t(runs.size()), 2);
        for (char16_t c : text) {
            if (Left() < (wide ? 2u : 1u)) {
                Cut();
                Put(record_, wide ? 1 : 0, 1);
            }
            Put(record_, c, wide ? 2 : 1);
        }
        for (auto [first, font] : runs) {
            for (uint32_t v : {uint32_t(first), uint32_t(font)}) {
                if (Left() < 2) Cut();
                Put(record_, v, 2);
            }
        }
    }
    void EndSST()
    {
        Cut();
        for (size_t i = 0; i < records_.size(); ++i) Record(i == 0 ? xls::BIFF_SST : xls::BIFF_CONTINUE, records_[i]);
        records_.clear();
    }

    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

    static void Put(std::vector<uint8_t>& out, uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i) out.push_back(uint8_t(v >> (8 * i)));
    }

private:
    size_t Left() const { return kRecordLimit - record_.size(); }
    void Cut()
    {
        records_.push_back(std::move(record_));
        record_.clear();
    }

    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> record_;
    std::vector<std::vector<uint8_t>> records_;
};

}  // namespace ov::bench
