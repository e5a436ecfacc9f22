// The record base, its plain descendants, the record list and reading across CONTINUE records.
#include "workbook/adapter/base_record.h"

#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"

#include <algorithm>
#include <cstring>

namespace ov::xlsrec {

// A record is its id, its body and an owned chain of CONTINUE pieces hung on continue_. The body's
// length is not kept apart: it is taken from data_ whenever the record is measured or saved.
TBaseRecord::TBaseRecord(uint16_t id, TRecordBody data) : data_(std::move(data)), id_(id)
{
}

TBaseRecord::~TBaseRecord()
{
    // A chain may hold a million records: free it from the front, one link at a time.
    std::unique_ptr<TContinueRecord> next = std::move(continue_);
    while (next) next = std::move(static_cast<TBaseRecord&>(*next).continue_);
}

// Sets a lower bound only; longer bodies pass. The descendants call it while being constructed, so
// that their fixed offsets can later be read without a check each time.
void TBaseRecord::RequireSize(size_t size) const
{
    if (data_.size() < size) RaiseRec(rmInvalidRecord, static_cast<unsigned>(id_));
}

void TBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> record)
{
    // A record holds one direct continuation. A further piece belongs on the last piece of the
    // chain, not on its head.
    if (continue_) RaiseRec(rmTwoContinues);
    continue_ = std::move(record);
}

std::unique_ptr<TContinueRecord> TBaseRecord::DetachContinue()
{
    return std::move(continue_);
}

// Walks the chain in a loop rather than by recursion, as long chains would use up the stack. Each
// piece is hung on the current tail, which keeps the order.
void TBaseRecord::CloneContinueInto(TBaseRecord& copy) const
{
    TBaseRecord* tail = &copy;
    for (const TBaseRecord* piece = continue_.get(); piece; piece = piece->continue_.get()) {
        tail->continue_ = std::make_unique<TContinueRecord>(piece->data_);
        tail = tail->continue_.get();
    }
}

std::unique_ptr<TBaseRecord> TBaseRecord::Clone() const
{
    // MakeRecord gets only the id and the body, so the chain has to be copied in a second step.
    std::unique_ptr<TBaseRecord> copy = MakeRecord(id_, data_);
    CloneContinueInto(*copy);
    return copy;
}

void TBaseRecord::SaveToStream(TStream& stream) const
{
    // Each piece goes out with a header of its own: two bytes of id, two of body length. An empty
    // body writes the header alone.
    for (const TBaseRecord* piece = this; piece; piece = piece->continue_.get()) {
        uint8_t header[4];
        SetWord(header, 0, piece->id_);
        SetWord(header, 2, static_cast<uint16_t>(piece->data_.size()));
        if (stream.Write(header, 4) != 4) RaiseRec(rmWriteError);
        int64_t size = static_cast<int64_t>(piece->data_.size());
        if (size > 0 && stream.Write(piece->data_.data(), size) != size) RaiseRec(rmWriteError);
    }
}

// Counts what SaveToStream writes: a body of 10 bytes with a continuation of 3 gives 4 + 10 + 4 +
// 3 = 21, while TotalSizeNoHeaders gives 13.
int64_t TBaseRecord::TotalSize() const
{
    int64_t size = 0;
    for (const TBaseRecord* piece = this; piece; piece = piece->continue_.get()) {
        size += 4 + static_cast<int64_t>(piece->data_.size());
    }
    return size;
}

int64_t TBaseRecord::TotalSizeNoHeaders() const
{
    int64_t size = 0;
    for (const TBaseRecord* piece = this; piece; piece = piece->continue_.get()) {
        size += static_cast<int64_t>(piece->data_.size());
    }
    return size;
}

std::u16string TStringRecord::Text() const
{
    // The reader gets local copies of the record pointer and position, so each call starts at the
    // first byte again.
    const TBaseRecord* record = this;
    size_t position = 0;
    return TExcelString(2, record, position).Value();
}

TBaseRowColRecord::TBaseRowColRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(4);
}

TCellRecord::TCellRecord(uint16_t id, TRecordBody data) : TBaseRowColRecord(id, std::move(data))
{
    RequireSize(6);
}

// The body is never shorter than the 6 bytes the three setters need: a size of 0 gives 6, a size
// of 14 stays 14.
TCellRecord::TCellRecord(uint16_t id, uint16_t size, uint16_t row, uint16_t column, uint16_t xf)
    : TBaseRowColRecord(id, TRecordBody(std::max<size_t>(size, 6)))
{
    SetRow(row);
    SetColumn(column);
    SetXF(xf);
}

TBOFRecord::TBOFRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    // The version word comes first: anything but version 8 stops here, before a short body can.
    if (data_.size() < 2 || Word(0) != 0x0600) RaiseRec(rmInvalidVersion);
    RequireSize(4);
}

TObjRecord::TObjRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(2);
    // The kind can be read only once the first check has passed; kind 0x15 then needs the longer
    // body.
    if (FirstKind() == 0x15) RequireSize(8);
}

TTXORecord::TTXORecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(14);
}

TSSTRecord::TSSTRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    RequireSize(8);
}

TBoundSheetRecord::TBoundSheetRecord(uint16_t id, TRecordBody data) : TBaseRecord(id, std::move(data))
{
    // The name's string starts at offset 6, so this leaves at least two bytes for it.
    RequireSize(8);
}

TBoundSheetRecord::TBoundSheetRecord(uint16_t options, const std::u16string& name)
    : TBaseRecord(xrBOUNDSHEET, TRecordBody(6))
{
    // Bytes 0 to 3 are not filled in here; the name is added behind these 6 bytes.
    SetWord(data_.data(), 4, options);
    SetSheetName(name);
}

std::u16string TBoundSheetRecord::SheetName() const
{
    const TBaseRecord* record = this;
    size_t position = 6;
    return TExcelString(1, record, position).Value();
}

void TBoundSheetRecord::SetSheetName(const std::u16string& name)
{
    TExcelString text(1, name);
    // Resizing keeps the first 6 bytes, so the options outlive a change of name.
    data_.resize(6 + text.TotalSize());
    text.CopyToPtr(data_.data(), 6);
}

void TBaseRecordList::Add(std::unique_ptr<TBaseRecord> record)
{
    // Measured before the move below empties the pointer. A null entry takes a place in the list
    // but adds nothing to the total.
    if (record) totalSize_ += record->TotalSize();
    items_.push_back(std::move(record));
}

void TBaseRecordList::Insert(size_t index, std::unique_ptr<TBaseRecord> record)
{
    if (record) totalSize_ += record->TotalSize();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
}

void TBaseRecordList::Delete(size_t index)
{
    // Takes off the record's size as it is now, so the total holds only if the size has not
    // changed since the record was added, or totalSize_ was adjusted with it.
    if (items_[index]) totalSize_ -= items_[index]->TotalSize();
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TBaseRecordList::Clear()
{
    items_.clear();
    totalSize_ = 0;
}

void TBaseRecordList::SaveToStream(TStream& stream) const
{
    for (const auto& record : items_) {
        if (record) record->SaveToStream(stream);
    }
}

// Appends deep copies behind what the list already holds. Null entries are dropped, so indexes may
// differ from the source's. The source must be another list, since Add may move the items being
// walked.
void TBaseRecordList::CopyFrom(const TBaseRecordList& other)
{
    for (const auto& record : other.items_) {
        if (record) Add(record->Clone());
    }
}

// Moves the caller's record and position along the chain. With 10 bytes in the record, position 8
// and count 5, it takes 2 bytes, steps to the continuation and takes 3, leaving position 3 there.
// A null target skips the bytes.
void ReadRecordBytes(const TBaseRecord*& record, size_t& position, size_t count, void* target)
{
    auto* out = static_cast<uint8_t*>(target);
    for (;;) {
        size_t size = record->DataSize();
        if (position > size) RaiseRec(rmReadingRecord);
        // A count of 0 does not step on, so a read that ends exactly at a piece's end leaves the
        // position there.
        if (position == size && count > 0) {
            record = record->Continue();
            if (!record) RaiseRec(rmReadingRecord);
            position = 0;
            continue;
        }
        size_t take = std::min(count, size - position);
        if (out && take > 0) {
            std::memcpy(out, record->Data() + position, take);
            out += take;
        }
        position += take;
        count -= take;
        if (count == 0) return;
    }
}

// Both buffers must already have room for count characters. The text ends up in wide if bit 0 of
// stringFlags is set, otherwise in narrow; pieceFlags gives the width in the current piece only.
void ReadRecordChars(const TBaseRecord*& record, size_t& position, std::string& narrow, uint32_t count,
                     uint32_t& charsRead, uint8_t& pieceFlags, uint8_t& stringFlags, std::u16string& wide)
{
    while (charsRead < count) {
        size_t size = record->DataSize();
        if (position > size) RaiseRec(rmReadingRecord);
        if (position == size) {
            record = record->Continue();
            if (!record) RaiseRec(rmReadingRecord);
            // Characters going on in a continuation: it restates their width in its first byte
            // (also when the split falls just before the first character), and a narrow string
            // that goes on wide is widened as a whole.
            if (record->DataSize() < 1) RaiseRec(rmReadingRecord);
            pieceFlags = record->Data()[0];
            position = 1;
            // Done once per string: after "ab" read narrow, a wide piece first copies both
            // characters to wide, and the rest follow from index 2. Later narrow pieces go
            // straight to wide.
            if ((pieceFlags & 1) && !(stringFlags & 1)) {
                for (uint32_t i = 0; i < charsRead; ++i) wide[i] = static_cast<uint8_t>(narrow[i]);
                stringFlags |= 1;
            }
            continue;
        }
        size_t charSize = (pieceFlags & 1) ? 2 : 1;
        size_t wanted = static_cast<size_t>(count - charsRead) * charSize;
        // Rounded down to whole characters: 5 bytes left in a wide piece give 4, and the odd byte
        // then raises the error on the next pass.
        size_t available = (size - position) / charSize * charSize;
        size_t take = std::min(wanted, available);
        if (take == 0) RaiseRec(rmReadingRecord);  // half a 16-bit character at the end of a piece
        const uint8_t* from = record->Data() + position;
        size_t chars = take / charSize;
        if (charSize == 2) {
            for (size_t i = 0; i < chars; ++i) wide[charsRead + i] = static_cast<char16_t>(GetWord(from, 2 * i));
        } else if (stringFlags & 1) {
            for (size_t i = 0; i < chars; ++i) wide[charsRead + i] = from[i];
        } else {
            std::memcpy(narrow.data() + charsRead, from, chars);
        }
        position += take;
        charsRead += static_cast<uint32_t>(chars);
    }
}

}  // namespace ov::xlsrec
