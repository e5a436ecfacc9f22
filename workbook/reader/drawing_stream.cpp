// TDrawingStream: a sheet's drawing bytes as they run through MSODRAWING and CONTINUE records,
// with the OBJ, TXO and chart records between them.
#include "workbook/reader/drawing_stream.h"

#include <algorithm>

namespace ov::xls {

namespace {

// Presents a sheet's drawing records as one unbroken run of bytes, so that a single read may begin
// in one record and end in another. The state shared by the methods is left_, the unread bytes of
// the current record: Begin sets it, Read uses it up and moves on at 0, and whole records can be
// read only while it is 0.
constexpr const char* kRecordCut = "Drawing record cut off: the data ends before its length";

}  // namespace

void TDrawingStream::NextDrawingRecord()
{
    bool inImageData = false;
    while (true) {
        TXLSRecordHeader h;
        if (stream_.ReadHeader(h) < 4) throw EXLSError("Expected record missing: MSODRAWING");
        // A CONTINUE after image data belongs to the image; any other CONTINUE here carries
        // drawing bytes.
        if (h.RecId == BIFF_IMDATA || (inImageData && h.RecId == BIFF_CONTINUE)) {
            inImageData = true;
            if (stream_.Size() - stream_.Position() < h.Length) throw EXLSError(kRecordCut);
            stream_.Seek(h.Length, soCurrent);
            continue;
        }
        if (h.RecId != BIFF_MSODRAWING && h.RecId != BIFF_CONTINUE)
            throw EXLSError("Expected record missing: MSODRAWING");
        left_ = h.Length;
        if (left_ > 0) return;
    }
}

void TDrawingStream::Read(void* buffer, uint32_t count)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        if (left_ == 0) NextDrawingRecord();
        // With 4 bytes left and 10 wanted, this takes 4, then 6 from the next record.
        uint32_t part = std::min(count, left_);
        if (stream_.Read(out, int32_t(part)) < int32_t(part)) throw EXLSError(kRecordCut);
        out += part;
        count -= part;
        left_ -= part;
    }
}

uint64_t TDrawingStream::Available() const
{
    return uint64_t(std::max<int64_t>(stream_.Size() - stream_.Position(), 0));
}

uint16_t TDrawingStream::PeekRecordId()
{
    // Inside a record the stream stands on drawing bytes, not on a header, so there is nothing to
    // peek at.
    return left_ == 0 ? stream_.PeekRecordId() : BIFF_MSODRAWING;
}

std::vector<uint8_t> TDrawingStream::ReadRecord(uint16_t id, const char* missing)
{
    if (left_ != 0) throw EXLSError(missing);
    TXLSRecordHeader h;
    int64_t at = stream_.Position();
    if (stream_.ReadHeader(h) < 4 || h.RecId != id) {
        // Going back to the header lets the caller try the record under another id.
        stream_.Seek(at, soBeginning);
        throw EXLSError(missing);
    }
    std::vector<uint8_t> data(h.Length);
    if (stream_.Read(data.data(), h.Length) < h.Length) throw EXLSError(kRecordCut);
    return data;
}

bool TDrawingStream::ReadContinue(std::vector<uint8_t>& data)
{
    if (left_ != 0 || stream_.PeekRecordId() != BIFF_CONTINUE) return false;
    data = ReadRecord(BIFF_CONTINUE, "CONTINUE");
    return true;
}

}  // namespace ov::xls
