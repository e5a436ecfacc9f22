// The cell grid: filing records by row, lookups by column, column settings, shared formulas.
#include "workbook/adapter/cells.h"

#include "platform/core/stream.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/record_chain.h"

#include <algorithm>
#include <cstring>

namespace ov::xlsrec {

namespace {

// The body size a record of that identifier has when it can be kept as a compact entry; 0
// for the others.
size_t CompactSize(uint16_t id)
{
    // The sizes are the 6 bytes of row, column and XF plus the value: 4 for an RK, 8 for a NUMBER,
    // none for a BLANK, 2 for a BOOLERR. No value is longer than 8 bytes, so it fits in
    // TEntry::Bits, and a whole body fits in the 16-byte buffers used below.
    switch (id) {
    case xrRK:
        return 10;
    case xrNUMBER:
        return 14;
    case xrBLANK:
        return 6;
    case xrBOOLERR:
        return 8;
    default:
        return 0;
    }
}

// The second byte decides how the first one reads: with 0 it is a Boolean, otherwise an error code
// that becomes its text.
TVariant BoolErrValue(uint8_t value, uint8_t isError)
{
    if (isError == 0) return value != 0;
    return ErrorCodeText(value);
}

}  // namespace

// Turns a record into a grid entry. A record of a compact kind is reduced to its XF and value
// bytes and then freed; the others are kept whole in entry.Record, which makes a null Record the
// mark of a compact entry. The row is not stored, as the list supplies it from row_.
TCellRecordList::TEntry TCellRecordList::MakeEntry(std::unique_ptr<TCellRecord> record)
{
    TEntry entry;
    entry.Column = record->Column();
    entry.Id = record->Id();
    const size_t size = CompactSize(entry.Id);
    // A body of unusual length or one with a continuation would lose bytes in compact form, so
    // such a record stays whole even when its identifier would allow packing.
    if (size == 0 || record->DataSize() != size || record->Continue()) {
        entry.Record = std::move(record);
        return entry;
    }
    entry.XF = record->XF();
    uint64_t bits = 0;
    // The value bytes land at the start of Bits and the rest stays zero. GetValue takes them out
    // again with casts and shifts, which relies on a little-endian machine.
    std::memcpy(&bits, record->Data() + 6, size - 6);
    entry.Bits = bits;
    return entry;
}

// Rebuilds the record body of a compact entry in the caller's buffer, which needs at least 14
// bytes, and returns its length. It must not be called for an entry without a compact size: size -
// 6 would wrap around.
size_t TCellRecordList::CompactBody(const TEntry& entry, uint8_t* body) const
{
    const size_t size = CompactSize(entry.Id);
    SetWord(body, 0, row_);
    SetWord(body, 2, entry.Column);
    SetWord(body, 4, entry.XF);
    std::memcpy(body + 6, &entry.Bits, size - 6);
    return size;
}

// Gives a compact entry a real record on first request and keeps it. From then on the record is
// the truth and the entry's XF and Bits are stale, which is why the other methods test Record
// first. totalSize_ is not adjusted, so the record has to count the same bytes as the compact form
// did.
TCellRecord* TCellRecordList::Materialized(TEntry& entry) const
{
    if (!entry.Record) {
        uint8_t body[16];
        size_t size = CompactBody(entry, body);
        entry.Record.reset(MakeRecord(entry.Id, TRecordBody(body, size)).release()->AsCell());
    }
    return entry.Record.get();
}

void TCellRecordList::Append(TEntry entry)
{
    // An equal column also clears the flag. Duplicates are not merged here, unlike in Insert; they
    // stay in the list in the order they came.
    if (!items_.empty() && items_.back().Column >= entry.Column) sorted_ = false;
    // A compact entry counts as its body plus the 4 bytes of record header, so an RK cell adds 14.
    totalSize_ += entry.Record ? entry.Record->TotalSize() : static_cast<int64_t>(4 + CompactSize(entry.Id));
    items_.push_back(std::move(entry));
}

void TCellRecordList::Add(std::unique_ptr<TCellRecord> record)
{
    Append(MakeEntry(std::move(record)));
}

// Files an RK cell without making a record: xfAndValue points to 6 bytes, the XF followed by the
// RK value, as they lie in a MULRK body.
void TCellRecordList::AddRK(uint16_t column, const uint8_t* xfAndValue)
{
    TEntry entry;
    entry.Column = column;
    entry.Id = xrRK;
    entry.XF = GetWord(xfAndValue, 0);
    entry.Bits = GetLongWord(xfAndValue, 2);
    Append(std::move(entry));
}

void TCellRecordList::AddBlank(uint16_t column, uint16_t xf)
{
    TEntry entry;
    entry.Column = column;
    entry.Id = xrBLANK;
    entry.XF = xf;
    Append(std::move(entry));
}

// Sorting is put off until an ordered view is needed, so loading cells in column order costs no
// sort. The sort is stable to keep cells of the same column in the order they were added.
void TCellRecordList::SortIfNeeded() const
{
    if (sorted_) return;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Column < b.Column; });
    sorted_ = true;
}

// Returns the index of the column's entry, or the entry count when there is none; callers test for
// that before indexing.
size_t TCellRecordList::IndexOf(uint16_t column) const
{
    SortIfNeeded();
    const size_t count = items_.size();
    if (count == 0) return count;
    // Rows are mostly filled without gaps: the column's place is then known at once.
    const size_t guess = static_cast<size_t>(column) - items_.front().Column;
    // With cells from column 2 on and no gaps, column 5 is at index 3. For a column before the
    // first one the subtraction wraps, hence the separate comparison. A gap makes the guess miss,
    // and the binary search below takes over.
    if (column >= items_.front().Column && guess < count && items_[guess].Column == column) return guess;
    auto it = std::lower_bound(items_.begin(), items_.end(), column,
                               [](const TEntry& entry, uint16_t c) { return entry.Column < c; });
    return it != items_.end() && it->Column == column ? static_cast<size_t>(it - items_.begin()) : count;
}

// The list keeps ownership. The record lives on the heap, so the pointer survives sorting and
// growth, but not a Remove or a replacing Insert of its column.
TCellRecord* TCellRecordList::Find(uint16_t column) const
{
    size_t index = IndexOf(column);
    return index < items_.size() ? Materialized(items_[index]) : nullptr;
}

bool TCellRecordList::SetXF(uint16_t column, uint16_t xf)
{
    const size_t index = IndexOf(column);
    if (index >= items_.size()) return false;
    TEntry& entry = items_[index];
    // The XF has to be written where it is read from: in the record once there is one, otherwise
    // in the entry.
    if (entry.Record) {
        entry.Record->SetXF(xf);
    } else {
        entry.XF = xf;
    }
    return true;
}

void TCellRecordList::SetEveryXF(uint16_t xf)
{
    for (TEntry& entry : items_) {
        if (entry.Record) {
            entry.Record->SetXF(xf);
        } else {
            entry.XF = xf;
        }
    }
}

// Reads a cell without making a record for it, so going through a large sheet leaves compact
// entries compact. When the column has no cell it returns false and leaves value as it was.
bool TCellRecordList::GetValue(uint16_t column, TXlsCellValue& value) const
{
    size_t index = IndexOf(column);
    if (index >= items_.size()) return false;
    const TEntry& entry = items_[index];
    if (entry.Record) {
        value.Value = entry.Record->GetValue();
        value.XF = entry.Record->XF();
        value.IsFormula = entry.Id == xrFORMULA;
        // The cast holds because MakeEntry copied Id from the record itself; it needs records with
        // xrFORMULA to be made as TFormulaRecord.
        if (value.IsFormula) value.FormulaOptions = static_cast<const TFormulaRecord&>(*entry.Record).Options();
        return true;
    }
    value.XF = entry.XF;
    value.IsFormula = false;
    switch (entry.Id) {
    case xrRK:
        value.Value = DecodeRK(static_cast<uint32_t>(entry.Bits));
        break;
    case xrNUMBER: {
        double number;
        std::memcpy(&number, &entry.Bits, 8);
        value.Value = number;
        break;
    }
    case xrBOOLERR:
        // The low byte is the value and the next one the error flag: Bits 0x0107 is error code 7,
        // and 0x0001 is the Boolean true.
        value.Value = BoolErrValue(static_cast<uint8_t>(entry.Bits), static_cast<uint8_t>(entry.Bits >> 8));
        break;
    default:
        value.Value = std::monostate {};
        break;
    }
    return true;
}

// The index counts in column order and is not checked against the number of entries.
TCellRecord* TCellRecordList::Sorted(size_t index) const
{
    SortIfNeeded();
    return Materialized(items_[index]);
}

uint16_t TCellRecordList::SortedColumn(size_t index) const
{
    SortIfNeeded();
    return items_[index].Column;
}

// Puts a cell in its column's place and replaces the one already there, so one column does not get
// two cells this way. The list stays sorted.
void TCellRecordList::Insert(std::unique_ptr<TCellRecord> record)
{
    SortIfNeeded();
    TEntry entry = MakeEntry(std::move(record));
    const uint16_t column = entry.Column;
    auto it = std::lower_bound(items_.begin(), items_.end(), column,
                               [](const TEntry& e, uint16_t c) { return e.Column < c; });
    auto size = [](const TEntry& e) {
        return e.Record ? e.Record->TotalSize() : static_cast<int64_t>(4 + CompactSize(e.Id));
    };
    // The size is taken before the entry is moved away: a moved-from entry has no Record and would
    // be counted as a compact one.
    totalSize_ += size(entry);
    if (it != items_.end() && it->Column == column) {
        totalSize_ -= size(*it);
        *it = std::move(entry);
    } else {
        items_.insert(it, std::move(entry));
    }
}

// Takes the bytes off the total while the entry still exists, then erases it. Erasing leaves the
// order intact, so the list needs no new sort.
bool TCellRecordList::Remove(uint16_t column)
{
    size_t index = IndexOf(column);
    if (index >= items_.size()) return false;
    const TEntry& entry = items_[index];
    totalSize_ -= entry.Record ? entry.Record->TotalSize() : static_cast<int64_t>(4 + CompactSize(entry.Id));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void TCellRecordList::SetRow(uint16_t row)
{
    row_ = row;
    // Compact entries need no change, since CompactBody takes the row from row_; records made
    // already carry their own copy of it.
    for (TEntry& entry : items_) {
        if (entry.Record) entry.Record->SetRow(row);
    }
}

void TCellRecordList::SaveToStream(TStream& stream) const
{
    SortIfNeeded();
    // Runs of RK or BLANK cells in adjacent columns go out as one MULRK or MULBLANK, as files
    // hold them: a third of the bytes and one record in place of many.
    constexpr size_t kMaxRun = 256;
    const size_t count = items_.size();
    // The XF and value bytes of an entry that can join a run of that identifier, or null.
    uint8_t compact[16];
    // For a compact entry the result points into the shared buffer and is good until the next
    // call; for a made record it points into that record. The unit is the XF with its RK value, 6
    // bytes, or the XF alone, 2 bytes. Records of another length or with a continuation do not
    // join a run.
    auto packable = [&](const TEntry& entry, uint16_t id, size_t unit) -> const uint8_t* {
        if (entry.Id != id) return nullptr;
        if (!entry.Record) {
            CompactBody(entry, compact);
            return compact + 4;
        }
        const TCellRecord& cell = *entry.Record;
        return cell.DataSize() == 4 + unit && !cell.Continue() ? cell.Data() + 4 : nullptr;
    };
    // Room for the longest run: 4 bytes of row and first column, 256 units of 6 bytes and the last
    // column, 1542 bytes in all.
    uint8_t body[4 + 6 * kMaxRun + 2];
    for (size_t i = 0; i < count;) {
        const TEntry& entry = items_[i];
        const uint16_t id = entry.Id;
        const size_t unit = id == xrRK ? 6 : id == xrBLANK ? 2 : 0;
        size_t run = 1;
        if (unit != 0 && packable(entry, id, unit)) {
            // A run ends at a gap, a repeated column, another identifier or 256 cells. RK cells in
            // columns 3, 4 and 5 followed by a NUMBER in 6 give a run of 3, and its body takes 4 +
            // 18 + 2 = 24 bytes.
            while (i + run < count && run < kMaxRun && items_[i + run].Column == entry.Column + run &&
                   packable(items_[i + run], id, unit)) {
                ++run;
            }
        }
        if (run < 2) {
            // A cell standing alone goes out as an ordinary record. A made record writes itself,
            // so that a formula can add the records it holds.
            if (entry.Record) {
                entry.Record->SaveToStream(stream);
            } else {
                size_t size = CompactBody(entry, compact);
                WriteRecord(stream, id, {compact, size});
            }
            ++i;
            continue;
        }
        SetWord(body, 0, row_);
        SetWord(body, 2, entry.Column);
        size_t at = 4;
        // Each unit is copied before packable is called again, because that call may overwrite the
        // buffer it points to.
        for (size_t k = 0; k < run; ++k, at += unit) std::memcpy(body + at, packable(items_[i + k], id, unit), unit);
        // The last column comes after the units, so its place depends on the length of the run.
        SetWord(body, at, items_[i + run - 1].Column);
        WriteRecord(stream, id == xrRK ? xrMULRK : xrMULBLANK, {body, at + 2});
        i += run;
    }
}

// Gives the first used column and the one after the last, the form ROW and DIMENSIONS use. An
// empty list returns false and leaves both arguments alone.
bool TCellRecordList::Bounds(uint16_t& first, uint16_t& lastPlusOne) const
{
    if (items_.empty()) return false;
    SortIfNeeded();
    first = items_.front().Column;
    lastPlusOne = static_cast<uint16_t>(items_.back().Column + 1);
    return true;
}

// Returns the row's record, making a standard one when there is none; an existing record is left
// unchanged. Records are held by pointer, so the reference stays good when the list grows.
TRowRecord& TRowRecordList::AddRow(int32_t row)
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    if (!HasRow(row)) {
        auto record = std::make_unique<TRowRecord>(static_cast<uint16_t>(row));
        record->Data()[13] = 0x01;  // the option bit the format asks to be set
        AddRecord(std::move(record));
    }
    return *GetRow(row);
}

// The row number is the index, and rows skipped over become null entries. A second record for the
// same row raises an error instead of replacing the first.
int32_t TRowRecordList::AddRecord(std::unique_ptr<TRowRecord> row)
{
    size_t at = row->Row();
    if (at >= items_.size()) {
        items_.resize(at + 1);
    } else if (items_[at]) {
        RaiseRec(rmDuplicatedRow);
    }
    items_[at] = std::move(row);
    return static_cast<int32_t>(at);
}

bool TRowRecordList::HasRow(int32_t row) const
{
    return row >= 0 && row < Count() && items_[static_cast<size_t>(row)] != nullptr;
}

// A row without a record gives 0, which callers have to tell apart from a real height.
int32_t TRowRecordList::RowHeight(int32_t row) const
{
    const TRowRecord* record = GetRow(row);
    return record ? record->Height() : 0;
}

// A row without a record counts as automatic, since nothing has set its height by hand.
bool TRowRecordList::IsAutoRowHeight(int32_t row) const
{
    const TRowRecord* record = GetRow(row);
    return !record || !record->IsCustomHeight();
}

// Spreads a column range into one entry per column, cutting it off at column 255: a record for 250
// to 300 yields six entries. Where ranges overlap, the later record wins. A range whose first
// column lies after its last adds nothing.
void TColInfoList::AddRecord(const TColInfoRecord& record)
{
    int32_t first = record.FirstColumn(), last = std::min<int32_t>(record.LastColumn(), 255);
    for (int32_t column = first; column <= last; ++column) {
        TColInfo info {static_cast<uint16_t>(column), record.Width(), record.XF(), record.Options()};
        int32_t index = 0;
        if (Find(info.Column, index)) {
            items_[static_cast<size_t>(index)] = info;
        } else {
            // Find has just sorted the list, so comparing with the last entry is enough to know
            // whether appending breaks the order.
            if (!items_.empty() && items_.back().Column > info.Column) sorted_ = false;
            items_.push_back(info);
        }
    }
}

// The width is used only for a new entry; an existing column comes back with the settings it has.
// A later insertion can move the entries, so the reference is not for keeping.
TColInfo& TColInfoList::Add(uint16_t column, uint16_t width)
{
    int32_t index = 0;
    if (Find(column, index)) return items_[static_cast<size_t>(index)];
    // After a failed Find the index is the place where the column belongs, so inserting there
    // keeps the list sorted.
    items_.insert(items_.begin() + index, TColInfo {column, width, 0, 0});
    return items_[static_cast<size_t>(index)];
}

// Joins neighbouring columns with equal width, XF and options into one COLINFO. If columns 2 to 4
// agree and 5 differs, two records go out, 2 to 4 and 5 to 5. Sorting comes first because only
// adjacent entries are compared.
void TColInfoList::SaveToStream(TStream& stream) const
{
    SortIfNeeded();
    for (size_t i = 0; i < items_.size();) {
        size_t j = i + 1;
        while (j < items_.size() && items_[j].Column == items_[j - 1].Column + 1 &&
               items_[j].Width == items_[i].Width && items_[j].XF == items_[i].XF &&
               items_[j].Options == items_[i].Options) {
            ++j;
        }
        uint8_t body[12] = {};
        SetWord(body, 0, items_[i].Column);
        SetWord(body, 2, items_[j - 1].Column);
        SetWord(body, 4, items_[i].Width);
        SetWord(body, 6, items_[i].XF);
        SetWord(body, 8, items_[i].Options);
        WriteRecord(stream, xrCOLINFO, body);
        i = j;
    }
}

void TColInfoList::SortIfNeeded() const
{
    if (sorted_) return;
    // The sort need not be stable: AddRecord and Add look a column up before inserting it, so no
    // two entries share one.
    std::sort(items_.begin(), items_.end(), [](const TColInfo& a, const TColInfo& b) { return a.Column < b.Column; });
    sorted_ = true;
}

// Sets index on failure too, to the place where the column would be inserted, possibly one past
// the end; only after true does it name an entry.
bool TColInfoList::Find(uint16_t column, int32_t& index) const
{
    SortIfNeeded();
    auto it = std::lower_bound(items_.begin(), items_.end(), column,
                               [](const TColInfo& info, uint16_t c) { return info.Column < c; });
    index = static_cast<int32_t>(it - items_.begin());
    return it != items_.end() && it->Column == column;
}

// Null stands both for a row number outside the grid and for a row that has had no cells filed.
const TCellRecordList* TCellList::Row(int32_t row) const
{
    return row >= 0 && row < Count() ? rows_[static_cast<size_t>(row)].get() : nullptr;
}

// Makes the row's list on first use. The expected count merely reserves room and is capped at the
// 256 columns of a sheet; it has no effect on a list that exists already.
TCellRecordList& TCellList::RowForAdding(uint16_t row, size_t expected)
{
    if (row >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
    auto& list = rows_[row];
    if (!list) {
        list = std::make_unique<TCellRecordList>(row);
        list->Reserve(std::min<size_t>(expected, 256));
    }
    return *list;
}

// The row argument decides where the record is filed. It is not compared with the row in the
// record, so the two have to agree.
void TCellList::Add(std::unique_ptr<TCellRecord> record, uint16_t row)
{
    RowForAdding(row, 0).Add(std::move(record));
}

TCellRecordList* TCellList::Row(int32_t row)
{
    return row >= 0 && row < Count() ? rows_[static_cast<size_t>(row)].get() : nullptr;
}

// Raises an error for a position outside the sheet, while a missing cell within it gives a default
// TXlsCellValue.
TXlsCellValue TCellList::GetValue(int32_t row, int32_t column) const
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    if (column < 0 || column > 255) RaiseRec(rmInvalidColumn, column);
    TXlsCellValue value;
    if (const TCellRecordList* list = Row(row)) list->GetValue(static_cast<uint16_t>(column), value);
    return value;
}

// The result is 0 for an empty row as well as for one whose last cell is in column 0.
int32_t TCellList::GetRowMaxColumn(int32_t row) const
{
    const TCellRecordList* list = Row(row);
    if (!list || list->Count() == 0) return 0;
    return list->ColumnAt(static_cast<size_t>(list->Count() - 1));
}

// Gives formulas that point to a shared formula their own tokens. It needs the cells and the
// SHRFMLA records to be loaded, since it matches them by key: a shared formula starting at row 4,
// column 2 has the key 0x00020004. The vector is left sorted by key.
void TCellList::FixSharedFormulas(std::vector<std::unique_ptr<TShrFmlaRecord>>& shared)
{
    if (shared.empty()) return;
    std::stable_sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a->Key() < b->Key(); });
    for (auto& list : rows_) {
        if (!list) continue;
        for (int32_t i = 0; i < list->Count(); ++i) {
            // The cast below depends on this test.
            if (list->IdAt(static_cast<size_t>(i)) != xrFORMULA) continue;
            auto* formula = static_cast<TFormulaRecord*>((*list)[static_cast<size_t>(i)]);
            std::optional<uint32_t> key = formula->SharedFormulaKey();
            if (!key) continue;
            auto it = std::lower_bound(shared.begin(), shared.end(), *key,
                                       [](const auto& record, uint32_t k) { return record->Key() < k; });
            if (it == shared.end() || (*it)->Key() != *key) continue;  // an array formula's member
            formula->UseSharedFormula(**it);
        }
    }
}

void TCells::AddCell(std::unique_ptr<TCellRecord> record, uint16_t row)
{
    CellList.RowForAdding(row, ExpectedCells(row)).Add(std::move(record));
}

// Takes the cell count from the column bounds of the ROW record: 2 and 10 give 8. It is a hint for
// reserving memory, so a missing ROW or empty bounds give 0 and do no harm.
size_t TCells::ExpectedCells(uint16_t row) const
{
    const TRowRecord* record = RowList.GetRow(row);
    if (!record || record->LastColumnPlusOne() <= record->FirstColumn()) return 0;
    return static_cast<size_t>(record->LastColumnPlusOne() - record->FirstColumn());
}

void TCells::AddMultipleCells(TMultipleValueRecord& record)
{
    // Cells are filed straight from the body, as ExtractOneRecord would give them one by one.
    const uint16_t row = record.Row(), first = record.Word(2);
    const uint8_t* data = record.Data();
    const size_t size = record.DataSize();
    TCellRecordList& list = CellList.RowForAdding(row, ExpectedCells(row));
    if (record.Id() == xrMULRK) {
        // The count comes from the body size, not from the last column stored at the end. A body
        // of 24 bytes passes for p = 0, 1 and 2 (10, 16, 22) and stops at 28, so three cells are
        // filed and the closing word is not taken for one.
        for (size_t p = 0; (p + 1) * 6 + 4 < size; ++p) list.AddRK(static_cast<uint16_t>(first + p), data + 4 + 6 * p);
    } else if (record.Id() == xrMULBLANK) {
        // Here the strict comparison matters: three blanks make a body of 12 bytes, and p = 3
        // gives exactly 12, which would read the last column as an XF.
        for (size_t p = 0; (p + 1) * 2 + 4 < size; ++p)
            list.AddBlank(static_cast<uint16_t>(first + p), GetWord(data, 4 + 2 * p));
    } else {
        while (!record.Eof()) list.Add(record.ExtractOneRecord());
    }
}

}  // namespace ov::xlsrec

namespace ov::xlsrec {

namespace {

// The code of one of the seven error texts, or -1.
int32_t ErrorCode(const std::u16string& text)
{
    // Looks the code up by comparing with the text of each candidate, so the match is exact,
    // including case. Code 0 is a valid error, which is why failure is -1.
    for (int32_t code : {0, 7, 15, 23, 29, 36, 42}) {
        if (ErrorCodeText(static_cast<uint8_t>(code)) == text) return code;
    }
    return -1;
}

}  // namespace

// Replaces, creates or clears one cell. The value's type picks the record: Boolean or error text
// to BOOLERR, number to RK or NUMBER, other text to LABELSST, and an empty value to BLANK or
// nothing at all.
void TCells::SetValue(int32_t row, int32_t column, const TXlsCellValue& value, TSST& sst, const TColInfoList& columns)
{
    if (row < 0 || row > 65535) RaiseRec(rmInvalidRow, row);
    if (column < 0 || column > 255) RaiseRec(rmInvalidColumn, column);
    const uint16_t r = static_cast<uint16_t>(row), c = static_cast<uint16_t>(column);
    // The row gets its record even if no cell is stored in the end; SaveToStream raises an error
    // for cells in a row without one.
    TRowRecord& rowRecord = RowList.AddRow(row);
    int32_t defaultXF = 0;
    int32_t index = 0;
    // The format an empty cell would show: the row's own when it is formatted, else the column's,
    // else 0.
    if (rowRecord.IsFormatted()) {
        defaultXF = rowRecord.RowXF();
    } else if (columns.Find(c, index)) {
        defaultXF = columns[static_cast<size_t>(index)].XF;
    }
    TCellRecordList* list = CellList.Row(row);
    const TCellRecord* old = list ? list->Find(c) : nullptr;
    // A negative XF means none was given: the old cell's is kept, or the default is used for a new
    // cell. This has to be read before the Remove below frees the old record.
    int32_t xf = value.XF >= 0 ? value.XF : (old ? old->XF() : defaultXF);
    const uint16_t x = static_cast<uint16_t>(xf);

    std::unique_ptr<TCellRecord> record;
    if (const auto* flag = std::get_if<bool>(&value.Value)) {
        record = std::make_unique<TBoolErrRecord>(xrBOOLERR, TRecordBody(8));
        record->Data()[6] = *flag ? 1 : 0;
    } else if (const auto* number = std::get_if<double>(&value.Value)) {
        // RK is preferred for its shorter body, 10 bytes against 14; numbers it cannot hold go
        // into a NUMBER.
        if (std::optional<uint32_t> rk = EncodeRK(*number)) {
            record = std::make_unique<TRKRecord>(xrRK, TRecordBody(10));
            SetLongWord(record->Data(), 6, *rk);
        } else {
            record = std::make_unique<TNumberRecord>(xrNUMBER, TRecordBody(14));
            SetDouble(record->Data(), 6, *number);
        }
    } else if (const auto* text = std::get_if<std::u16string>(&value.Value); text && !text->empty()) {
        // A text that spells an error value is stored as that error, with its code in byte 6 and
        // the error flag in byte 7, so it reads back as the same text.
        if (int32_t code = ErrorCode(*text); code >= 0) {
            record = std::make_unique<TBoolErrRecord>(xrBOOLERR, TRecordBody(8));
            record->Data()[6] = static_cast<uint8_t>(code);
            record->Data()[7] = 1;
        } else {
            auto label = std::make_unique<TLabelSSTRecord>(xrLABELSST, TRecordBody(10));
            label->SetText(sst, *text);
            record = std::move(label);
        }
    } else if (xf != defaultXF) {
        // An empty value needs a cell only to hold a format that differs from the default. With a
        // column XF of 20, clearing a cell with XF 15 leaves a BLANK, while one with XF 20 leaves
        // nothing.
        record = std::make_unique<TBlankRecord>(xrBLANK, TRecordBody(6));
    }

    // From here on old may point to a freed record.
    if (list) list->Remove(c);
    if (!record) return;
    // Position and XF must be in the record before it is filed, because MakeEntry copies the
    // column and XF from it.
    record->SetRow(r);
    record->SetColumn(c);
    record->SetXF(x);
    // Equal bounds mean the row has no cells yet, so the first column is set even when it is
    // greater than the stored one: bounds 0 and 0 with a cell in column 5 become 5 and 6. The test
    // must come before the upper bound is changed.
    if (c < rowRecord.FirstColumn() || rowRecord.FirstColumn() == rowRecord.LastColumnPlusOne()) {
        SetWord(rowRecord.Data(), 2, c);
    }
    if (c + 1 > rowRecord.LastColumnPlusOne()) SetWord(rowRecord.Data(), 4, static_cast<uint16_t>(c + 1));
    if (list) {
        list->Insert(std::move(record));
    } else {
        CellList.Add(std::move(record), r);
    }
}

// Makes ROW records for rows that have cells but none of their own, with column bounds taken from
// the cells. Run before SaveToStream, it prevents the error raised there for such rows.
void TCells::AddMissingRows()
{
    for (int32_t row = 0; row < CellList.Count(); ++row) {
        const TCellRecordList* list = CellList.Row(row);
        uint16_t first = 0, last = 0;
        if (!list || !list->Bounds(first, last) || RowList.HasRow(row)) continue;
        TRowRecord& record = RowList.AddRow(row);
        SetWord(record.Data(), 2, first);
        SetWord(record.Data(), 4, last);
    }
}

void TCells::SaveToStream(TStream& stream) const
{
    const int32_t rows = std::max(RowList.Count(), CellList.Count());
    // Rows go out in blocks of 32, the ROW records of a block before its cells. Forty rows give
    // the ROWs of 0 to 31, their cells, then the ROWs of 32 to 39 and their cells.
    for (int32_t block = 0; block < rows; block += 32) {
        int32_t end = std::min(rows, block + 32);
        for (int32_t row = block; row < end; ++row) {
            if (const TRowRecord* record = RowList.GetRow(row)) record->SaveToStream(stream);
        }
        for (int32_t row = block; row < end; ++row) {
            const TCellRecordList* list = CellList.Row(row);
            if (!list || list->Count() == 0) continue;
            if (!RowList.HasRow(row)) RaiseRec(rmRowCount);
            list->SaveToStream(stream);
        }
    }
}

// Builds the DIMENSIONS body from the cells alone; rows with just a ROW record do not count. The
// upper bounds are one past the last: cells at row 2, column 1 and row 4, column 3 give 2, 5, 1,
// 4. Without cells the body stays zero.
std::vector<uint8_t> TCells::Dimensions() const
{
    std::vector<uint8_t> body(14, 0);
    bool any = false;
    uint32_t firstRow = 0, lastRow = 0;
    uint16_t firstCol = 0xFFFF, lastCol = 0;
    for (int32_t row = 0; row < CellList.Count(); ++row) {
        const TCellRecordList* list = CellList.Row(row);
        uint16_t first = 0, last = 0;
        if (!list || !list->Bounds(first, last)) continue;
        if (!any) firstRow = static_cast<uint32_t>(row);
        any = true;
        lastRow = static_cast<uint32_t>(row) + 1;
        firstCol = std::min(firstCol, first);
        lastCol = std::max(lastCol, last);
    }
    if (any) {
        SetLongWord(body.data(), 0, firstRow);
        SetLongWord(body.data(), 4, lastRow);
        SetWord(body.data(), 8, firstCol);
        SetWord(body.data(), 10, lastCol);
    }
    return body;
}

namespace {

template <class T> void EraseRows(std::vector<T>& items, int32_t row, int32_t count)
{
    if (row >= static_cast<int32_t>(items.size())) return;
    auto first = items.begin() + row;
    // The end is clipped to the list, so a range reaching past the last stored row removes what is
    // there.
    auto last = items.begin() + std::min<int32_t>(row + count, static_cast<int32_t>(items.size()));
    items.erase(first, last);
}

template <class T> void InsertEmptyRows(std::vector<T>& items, int32_t row, int32_t count)
{
    // Rows past the end are not stored, so inserting there has nothing to shift.
    if (row >= static_cast<int32_t>(items.size())) return;
    std::vector<T> empty(static_cast<size_t>(count));
    // The elements are pointers with a single owner and cannot be copied, hence the move
    // iterators.
    items.insert(items.begin() + row, std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
}

// Adjusts the tokens of a formula in place and ignores other cells. A token that cannot be
// adjusted raises an error naming the cell.
void ArrangeFormula(TCellRecord& cell, const TSheetContext& context, int32_t position, int32_t count, int32_t offset)
{
    if (cell.Id() != xrFORMULA) return;
    // Word 20 holds the length of the tokens, which start at byte 22: a length of 11 ends them at
    // 33. The minimum keeps a too large length from running past the body.
    size_t end = std::min<size_t>(22 + cell.Word(20), cell.DataSize());
    try {
        ArrangeTokensInsertRows(cell.Data(), 22, end, context, position, count, offset);
    } catch (const ETokenException& e) {
        RaiseRec(rmFormulaNotSupported, cell.Row(), cell.Column(), e.TokenId());
    }
}

}  // namespace

void TRowRecordList::DeleteRows(int32_t row, int32_t count)
{
    EraseRows(items_, row, count);
    // Records carry their own row number, so those from the deletion point on are renumbered to
    // match their new index.
    for (size_t r = static_cast<size_t>(row); r < items_.size(); ++r) {
        if (items_[r]) items_[r]->SetRow(static_cast<uint16_t>(r));
    }
}

void TRowRecordList::InsertRows(int32_t row, int32_t count)
{
    InsertEmptyRows(items_, row, count);
    for (size_t r = static_cast<size_t>(row); r < items_.size(); ++r) {
        if (items_[r]) items_[r]->SetRow(static_cast<uint16_t>(r));
    }
}

void TCellList::DeleteRows(int32_t row, int32_t count)
{
    EraseRows(rows_, row, count);
    for (size_t r = static_cast<size_t>(row); r < rows_.size(); ++r) {
        if (rows_[r]) rows_[r]->SetRow(static_cast<uint16_t>(r));
    }
}

void TCellList::InsertRows(int32_t row, int32_t count)
{
    InsertEmptyRows(rows_, row, count);
    for (size_t r = static_cast<size_t>(row); r < rows_.size(); ++r) {
        if (rows_[r]) rows_[r]->SetRow(static_cast<uint16_t>(r));
    }
}

// Visits the formulas of the whole sheet, not just those below the position, because a formula
// above it can refer to rows that move.
void TCellList::ArrangeInsert(const TSheetContext& context, int32_t position, int32_t count)
{
    for (auto& list : rows_) {
        if (!list) continue;
        for (int32_t i = 0; i < list->Count(); ++i) {
            if (list->IdAt(static_cast<size_t>(i)) == xrFORMULA)
                ArrangeFormula(*(*list)[static_cast<size_t>(i)], context, position, count, 0);
        }
    }
}

void TCellList::ArrangeCopySheet(const TSheetContext& context)
{
    for (auto& list : rows_) {
        if (!list) continue;
        for (int32_t i = 0; i < list->Count(); ++i) {
            if (list->IdAt(static_cast<size_t>(i)) != xrFORMULA) continue;
            TCellRecord& cell = *(*list)[static_cast<size_t>(i)];
            size_t end = std::min<size_t>(22 + cell.Word(20), cell.DataSize());
            try {
                ArrangeTokensCopySheet(cell.Data(), 22, end, context);
            } catch (const ETokenException& e) {
                RaiseRec(rmFormulaNotSupported, cell.Row(), cell.Column(), e.TokenId());
            }
        }
    }
}

// Searches upwards from the end. A row with just a ROW record counts as used; an empty sheet gives
// -1.
int32_t TCells::LastUsedRow() const
{
    for (int32_t row = std::max(RowList.Count(), CellList.Count()) - 1; row >= 0; --row) {
        const TCellRecordList* list = CellList.Row(row);
        if (RowList.HasRow(row) || (list && list->Count() > 0)) return row;
    }
    return -1;
}

// Both lists have to shift together, or cells would end up under the ROW records of other rows.
void TCells::DeleteRows(int32_t row, int32_t count)
{
    RowList.DeleteRows(row, count);
    CellList.DeleteRows(row, count);
}

void TCells::InsertRows(int32_t row, int32_t count)
{
    int32_t last = LastUsedRow();
    // Checked before anything moves, so a refused insertion leaves the sheet unchanged: with the
    // last used row at 65000, inserting 600 rows above it would reach 65600. If the insertion
    // point lies below the last used row, nothing shifts and no check is needed.
    if (last >= row && last + count > 65535) RaiseRec(rmTooManyEntries, last + count, 65535);
    RowList.InsertRows(row, count);
    CellList.InsertRows(row, count);
}

// Copies rows cell by cell. A copied cell replaces the one in the same column of the target row,
// and other cells there stay. With onlyFormulas neither ROW records nor other cells are copied.
void TCells::CopyRows(int32_t first, int32_t last, int32_t destination, bool onlyFormulas, const TSheetContext& context)
{
    for (int32_t row = first; row <= last; ++row) {
        int32_t target = destination + (row - first);
        if (target > 65535) RaiseRec(rmTooManyEntries, target, 65535);
        // A ROW record already at the target keeps its height and format.
        if (const TRowRecord* source = RowList.GetRow(row); source && !onlyFormulas && !RowList.HasRow(target)) {
            std::unique_ptr<TBaseRecord> copy = source->Clone();
            auto* rowCopy = static_cast<TRowRecord*>(copy.release());
            rowCopy->SetRow(static_cast<uint16_t>(target));
            RowList.AddRecord(std::unique_ptr<TRowRecord>(rowCopy));
        }
        const TCellRecordList* list = CellList.Row(row);
        for (int32_t i = 0; list && i < list->Count(); ++i) {
            if (onlyFormulas && list->IdAt(static_cast<size_t>(i)) != xrFORMULA) continue;
            const TCellRecord& cell = *(*list)[static_cast<size_t>(i)];
            std::unique_ptr<TBaseRecord> copy = cell.Clone();
            auto* cellCopy = copy.release()->AsCell();
            std::unique_ptr<TCellRecord> owned(cellCopy);
            owned->SetRow(static_cast<uint16_t>(target));
            // Position 65536 lies past the last row and the count is 0, so no insertion takes
            // effect and just the offset applies: a copy from row 3 to row 10 passes 7.
            ArrangeFormula(*owned, context, 65536, 0, target - row);
            // When no ROW was copied, as with onlyFormulas, this makes a standard one so that the
            // row can be saved.
            RowList.AddRow(target);
            if (TCellRecordList* targetList = CellList.Row(target)) {
                targetList->Insert(std::move(owned));
            } else {
                CellList.Add(std::move(owned), static_cast<uint16_t>(target));
            }
        }
    }
}

}  // namespace ov::xlsrec
