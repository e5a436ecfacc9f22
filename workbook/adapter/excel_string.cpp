// Reading, encoding and comparing version-8 strings; the shared string table.
#include "workbook/adapter/excel_string.h"

#include "platform/core/stream.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"

#include <algorithm>
#include <cstring>

namespace ov::xlsrec {

// Decodes length-prefixed strings that may run across chained records, encodes them back, and
// keeps a reference-counted table of them for cells to share. Cells hold raw pointers to table
// entries, so the entries must outlive the cells. Loading keeps file order, which is what a cell's
// stored index refers to: attach cells first, then sort, and only then search or add text. Saving
// the table drops unreferenced entries and renumbers the rest, and an attached cell writes that
// number, so the table has to be saved before its cells.
TExcelString::TExcelString(int strLenLength, const TBaseRecord*& record, size_t& position) : strLenLength_(strLenLength)
{
    uint8_t field[4] = {0, 0, 0, 0};
    ReadRecordBytes(record, position, static_cast<size_t>(strLenLength), field);
    // The field starts zeroed, so a 1-byte count reads correctly as a word with a zero high byte.
    strLen_ = GetWord(field, 0);
    ReadRecordBytes(record, position, 1, &optionFlags_);
    uint16_t runCount = 0;
    uint32_t farEastSize = 0;
    if (optionFlags_ & 0x08) {
        ReadRecordBytes(record, position, 2, field);
        runCount = GetWord(field, 0);
    }
    if (optionFlags_ & 0x04) {
        ReadRecordBytes(record, position, 4, field);
        farEastSize = GetLongWord(field, 0);
    }
    // Both buffers get the full length because the final character width is known only once all
    // characters are read; bit 0 of stringFlags then tells which one to keep.
    std::string narrow(strLen_, '\0');
    std::u16string wide(strLen_, u'\0');
    uint32_t charsRead = 0;
    uint8_t pieceFlags = optionFlags_, stringFlags = optionFlags_;
    ReadRecordChars(record, position, narrow, strLen_, charsRead, pieceFlags, stringFlags, wide);
    // Only the width bit is taken over. The rich-text and far-east bits must stay, since TotalSize
    // and Encode use them to decide which fields exist.
    optionFlags_ = static_cast<uint8_t>((optionFlags_ & ~1) | (stringFlags & 1));
    if (optionFlags_ & 1) {
        wideData_ = std::move(wide);
    } else {
        shortData_ = std::move(narrow);
    }
    // Each run takes 4 bytes, so 3 runs read 12. The run data follows the characters, although its
    // count came before them.
    runs_.resize(4u * runCount);
    ReadRecordBytes(record, position, runs_.size(), runs_.data());
    // The far-east size is whatever the file says: take it in pieces, so that a size beyond
    // the bytes present fails at their end instead of allocating it first.
    while (farEastSize > 0) {
        size_t piece = std::min<size_t>(farEastSize, 65536);
        size_t at = farEast_.size();
        farEast_.resize(at + piece);
        ReadRecordBytes(record, position, piece, farEast_.data() + at);
        farEastSize -= static_cast<uint32_t>(piece);
    }
}

TExcelString::TExcelString(int strLenLength, const std::u16string& text) : strLenLength_(strLenLength)
{
    // The length must fit its count field: with a 1-byte count 255 characters pass and 256 raise,
    // and strLen_ itself holds no more than 65535.
    if ((strLenLength == 1 && text.size() > 255) || text.size() > 65535) RaiseRec(rmInvalidString);
    strLen_ = static_cast<uint16_t>(text.size());
    if (IsWide(text)) {
        optionFlags_ = 1;
        wideData_ = text;
    } else {
        WideToCompressed(text, shortData_);
    }
}

std::u16string TExcelString::Value() const
{
    if (optionFlags_ & 1) return wideData_;
    std::u16string wide;
    CompressedToWide(shortData_, wide);
    return wide;
}

uint64_t TExcelString::TotalSize() const
{
    // Must agree with what Encode emits. A 2-byte count, 10 wide characters and 2 runs give 2 + 1
    // + 20 + 2 + 8 = 33 bytes.
    uint64_t size =
        static_cast<uint64_t>(strLenLength_) + 1 + static_cast<uint64_t>(strLen_) * ((optionFlags_ & 1) ? 2 : 1);
    if (optionFlags_ & 0x08) size += 2 + runs_.size();
    if (optionFlags_ & 0x04) size += 4 + farEast_.size();
    return size;
}

std::vector<uint8_t> TExcelString::Encode() const
{
    if (strLenLength_ != 1 && strLenLength_ != 2) RaiseRec(rmStrLenLength);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(TotalSize()));
    out.push_back(static_cast<uint8_t>(strLen_));
    if (strLenLength_ == 2) out.push_back(static_cast<uint8_t>(strLen_ >> 8));
    out.push_back(optionFlags_);
    if (optionFlags_ & 0x08) {
        out.push_back(static_cast<uint8_t>(runs_.size() / 4));
        out.push_back(static_cast<uint8_t>(runs_.size() / 4 >> 8));
    }
    if (optionFlags_ & 0x04) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(farEast_.size() >> (8 * i)));
    }
    if (optionFlags_ & 1) {
        for (char16_t c : wideData_) {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
    } else {
        out.insert(out.end(), shortData_.begin(), shortData_.end());
    }
    // The sizes of both blocks went out ahead of the characters, the data goes after them, in the
    // order the reading constructor expects.
    out.insert(out.end(), runs_.begin(), runs_.end());
    out.insert(out.end(), farEast_.begin(), farEast_.end());
    return out;
}

void TExcelString::SaveToStream(TStream& stream) const
{
    std::vector<uint8_t> bytes = Encode();
    if (stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) != static_cast<int64_t>(bytes.size())) {
        RaiseRec(rmWriteError);
    }
}

void TExcelString::CopyToPtr(uint8_t* target, size_t offset) const
{
    std::vector<uint8_t> bytes = Encode();
    std::copy(bytes.begin(), bytes.end(), target + offset);
}

int TExcelString::Compare(const TExcelString& other) const
{
    if (strLenLength_ != other.strLenLength_) return strLenLength_ < other.strLenLength_ ? -1 : 1;
    // Equal option bytes guarantee that both strings keep their text in the same buffer, so the
    // comparisons below never mix widths.
    if (optionFlags_ != other.optionFlags_) return optionFlags_ < other.optionFlags_ ? -1 : 1;
    if (optionFlags_ & 1) {
        // Wide strings order by length before content, 8-bit ones by content alone: wide "b" sorts
        // before "aa", narrow "aa" before "b". Sort and Find both depend on this order.
        if (wideData_.size() != other.wideData_.size()) return wideData_.size() < other.wideData_.size() ? -1 : 1;
        int c = wideData_.compare(other.wideData_);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    int c = shortData_.compare(other.shortData_);  // bytes compared as unsigned characters
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TSST::Load(const TSSTRecord& sst)
{
    const TBaseRecord* record = &sst;
    // The first string follows two 4-byte counts. From here on the string constructor advances
    // both record and position, also into later records of the chain.
    size_t position = 8;
    uint32_t count = sst.UniqueCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (position >= record->DataSize() && !record->Continue()) break;
        items_.push_back(std::make_unique<TSSTEntry>(TExcelString(2, record, position)));
    }
}

void TSST::Sort()
{
    // Only the owning pointers move, so entries that cells point to stay where they are; equal
    // strings keep their file order.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a->Value.Compare(b->Value) < 0; });
}

bool TSST::Find(const TExcelString& text, int32_t& position) const
{
    // Searching b, d, f for e tries d, then f, and ends with low = 2, the place to insert. An
    // empty table skips the loop and gives 0.
    int32_t low = 0, high = Count() - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int c = items_[static_cast<size_t>(middle)]->Value.Compare(text);
        if (c == 0) {
            position = middle;
            return true;
        }
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    position = low;
    return false;
}

int32_t TSST::AddString(const std::u16string& text)
{
    TExcelString value(2, text);
    int32_t position = 0;
    if (!Find(value, position)) {
        // Inserting at the position Find returned keeps the table sorted, so no new sort is
        // needed.
        items_.insert(items_.begin() + position, std::make_unique<TSSTEntry>(std::move(value)));
    }
    items_[static_cast<size_t>(position)]->RefCount++;
    return position;
}

void TSST::Pack()
{
    std::erase_if(items_, [](const auto& entry) { return entry->RefCount < 1; });
}

void TSST::Number()
{
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->Index = static_cast<int32_t>(i);
}

void TSST::SaveToStream(TStream& stream, int64_t streamStart)
{
    // Packing shifts positions, so numbering has to come after it.
    Pack();
    Number();
    uint32_t total = 0;
    for (const auto& item : items_) total += static_cast<uint32_t>(item->RefCount);
    // Taken before the chain is written, while the stream still stands at the start of the SST
    // record.
    const int64_t base = stream.GetPosition() - streamStart;
    TRecordChain chain(xrSST);
    uint8_t counts[8];
    SetLongWord(counts, 0, total);
    SetLongWord(counts, 4, static_cast<uint32_t>(items_.size()));
    chain.AddWhole(counts);
    std::vector<std::pair<size_t, size_t>> starts;
    starts.reserve(items_.size());
    for (const auto& entry : items_) starts.push_back(chain.AddString(entry->Value));
    // Headers of the records before each one, computed once.
    std::vector<int64_t> pieceStart(chain.PieceIndex() + 1, 0);
    for (size_t p = 1; p < pieceStart.size(); ++p) pieceStart[p] = chain.PieceStart(p);
    for (size_t i = 0; i < items_.size(); ++i) {
        auto [piece, offset] = starts[i];
        // The 4 steps over the record header, as offset counts within the body. With base 1000,
        // piece 0 and offset 8, the position is 1012 and the offset in the record 12.
        items_[i]->PosInStream = base + pieceStart[piece] + 4 + static_cast<int64_t>(offset);
        items_[i]->OffsetInRecord = static_cast<uint16_t>(4 + offset);
    }
    chain.SaveToStream(stream);

    size_t count = items_.size();
    // The bucket grows with the table so that there are at most 128 of them: 1000 strings give
    // buckets of 8, 2000 give buckets of 16, and both make 125.
    size_t bucket = std::max<size_t>(8, count / 128 + 1);
    // Rounds up so a partly filled last bucket counts; the zero case keeps count - 1 from wrapping
    // around.
    size_t buckets = count == 0 ? 0 : (count - 1) / bucket + 1;
    std::vector<uint8_t> ext(2 + 8 * buckets, 0);
    SetWord(ext.data(), 0, static_cast<uint16_t>(bucket));
    for (size_t b = 0; b < buckets; ++b) {
        const TSSTEntry& first = *items_[b * bucket];
        SetLongWord(ext.data(), 2 + 8 * b, static_cast<uint32_t>(first.PosInStream));
        SetWord(ext.data(), 6 + 8 * b, first.OffsetInRecord);
    }
    WriteRecord(stream, xrEXTSST, ext);
}

TLabelSSTRecord::TLabelSSTRecord(uint16_t id, TRecordBody data) : TCellRecord(id, std::move(data))
{
    RequireSize(10);
}

TLabelSSTRecord::~TLabelSSTRecord()
{
    if (entry_) entry_->RefCount--;
}

std::unique_ptr<TBaseRecord> TLabelSSTRecord::Clone() const
{
    // The copy shares the entry and counts its own reference, because its destructor will release
    // one.
    auto copy = std::make_unique<TLabelSSTRecord>(Id(), data_);
    copy->entry_ = entry_;
    if (entry_) entry_->RefCount++;
    CloneContinueInto(*copy);
    return copy;
}

void TLabelSSTRecord::AttachToSST(TSST& table)
{
    uint32_t index = LongWord(6);
    // Checked before the old entry is released, so a bad index leaves the cell and the counts as
    // they were.
    if (index >= static_cast<uint32_t>(table.Count())) RaiseRec(rmFileInvalid);
    if (entry_) entry_->RefCount--;
    entry_ = &table[index];
    entry_->RefCount++;
}

void TLabelSSTRecord::SaveToStream(TStream& stream) const
{
    // One the model never tied to the table (met where no cell is read) keeps what it held.
    const uint32_t index = entry_ ? static_cast<uint32_t>(entry_->Index) : LongWord(6);
    if (data_.size() == 10) {
        // The usual body: no heap for one of the commonest cells.
        uint8_t body[10];
        // The index is patched in a copy, leaving the record's own body unchanged by saving.
        std::memcpy(body, data_.data(), 10);
        SetLongWord(body, 6, index);
        WriteRecord(stream, Id(), {body, 10});
    } else {
        std::vector<uint8_t> body(data_.begin(), data_.end());
        SetLongWord(body.data(), 6, index);
        WriteRecord(stream, Id(), body);
    }
    // The CONTINUE records the file had after it go back with it, as every record writes its
    // chain (and counts it in its size).
    if (Continue()) Continue()->SaveToStream(stream);
}

void TLabelSSTRecord::SetText(TSST& table, const std::u16string& text)
{
    // AddString has already counted the new reference, so none is added here. Taking it before
    // releasing the old one keeps the cell intact if the text is refused.
    int32_t position = table.AddString(text);
    if (entry_) entry_->RefCount--;
    entry_ = &table[static_cast<size_t>(position)];
}

TVariant TLabelSSTRecord::GetValue() const
{
    // A cell not yet attached has no text to give and yields an empty variant.
    if (!entry_) return {};
    return entry_->Value.Value();
}

}  // namespace ov::xlsrec
