// TRecordChain: builds one record and the CONTINUE records it runs on into, for writing.
#pragma once
#include "workbook/adapter/base_record.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace ov::xlsrec {

class TExcelString;

// No record body written is longer than this.
constexpr size_t kMaxRecordBody = 8224;

// Bytes go into the first record until it is full, then into CONTINUE records. Parts that
// must stay in one record are moved whole to the next one; strings follow the format's rule.
class TRecordChain {
public:
    explicit TRecordChain(uint16_t id);

    // Bytes that must stay in one record (at most kMaxRecordBody).
    void AddWhole(std::span<const uint8_t> bytes);
    // Bytes that may be cut between records, only at multiples of unit.
    void AddSplittable(std::span<const uint8_t> bytes, size_t unit = 1);
    // A string: whole when it fits the record or an empty one; a longer one is cut with its
    // header and first character together and each piece of characters that goes on starting
    // with its option byte; its runs are cut between runs.
    // Returns where the string starts (record number, offset in its body).
    std::pair<size_t, size_t> AddString(const TExcelString& text);
    // Starts a new CONTINUE record.
    void Break();

    // Where the next byte goes: record number (0 the first) and offset in its body.
    size_t PieceIndex() const { return pieces_.size() - 1; }
    size_t PieceOffset() const { return pieces_.back().size(); }
    // Offset of a record's header from the start of the chain.
    int64_t PieceStart(size_t piece) const;
    size_t Room() const { return kMaxRecordBody - pieces_.back().size(); }

    std::unique_ptr<TBaseRecord> Finish();
    // Writes the record and its CONTINUE records (65204 on a short write).
    void SaveToStream(TStream& stream) const;
    int64_t TotalSize() const;

private:
    uint16_t id_;
    std::vector<std::vector<uint8_t>> pieces_;
};

// Writes one record with its header (65204 on a short write).
void WriteRecord(TStream& stream, uint16_t id, std::span<const uint8_t> body);

}  // namespace ov::xlsrec
