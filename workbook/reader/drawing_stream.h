// TDrawingStream: a sheet's drawing bytes as they run through MSODRAWING and CONTINUE records,
// with the OBJ, TXO and chart records between them.
#pragma once

#include <cstdint>
#include <vector>

#include "workbook/reader/mso_records.h"

namespace ov::xls {

// Drawing bytes flow on from one MSODRAWING (or CONTINUE) record into the next; IMDATA
// records and their CONTINUE records between them are passed over. Every other record is
// read whole, and only where a drawing record has ended.
class TDrawingStream : public TMsoSource {
public:
    explicit TDrawingStream(TXLSStream& stream) : stream_(stream) { }

    // The header of the first MSODRAWING record (of length bytes) has been read.
    void Begin(uint16_t length) { left_ = length; }
    void Read(void* buffer, uint32_t count) override;
    uint64_t Available() const override;
    // Bytes left in the current drawing record.
    uint32_t LeftInRecord() const { return left_; }
    // The record after the current drawing record, without moving; 0 at the end.
    uint16_t PeekRecordId();

    // The next record, which must be id (else missing is raised), read whole. The current
    // drawing record must have ended.
    std::vector<uint8_t> ReadRecord(uint16_t id, const char* missing);
    // The next record if it is a CONTINUE; false (nothing read) otherwise.
    bool ReadContinue(std::vector<uint8_t>& data);
    TXLSStream& Stream() { return stream_; }

private:
    void NextDrawingRecord();

    TXLSStream& stream_;
    uint32_t left_ = 0;
};

}  // namespace ov::xls
