// TCells: a worksheet's cell records by row, its ROW records, and the column settings.
#pragma once
#include "platform/core/pool_allocator.h"
#include "workbook/adapter/cell_records.h"
#include "workbook/adapter/formula_walker.h"

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

namespace ov::xlsrec {

class TSST;

// A cell as the adapter sees it: XF -1 when the cell does not exist.
struct TXlsCellValue {
    TVariant Value;
    int32_t XF = -1;
    bool IsFormula = false;
    uint16_t FormulaOptions = 0;  // a formula's option flags as its record holds them
};

// The cell records of one row; sorted by column the first time it is searched. Plain numbers,
// blanks, Booleans and errors (RK, NUMBER, BLANK, BOOLERR of their usual size) are kept as a
// compact entry without a record object: a large sheet is mostly such cells, and one heap
// object per cell made loading and reading slow. Asking for a record of such an entry makes
// its record then, once; value lookups and writing never need it.
class TCellRecordList {
public:
    explicit TCellRecordList(uint16_t row = 0) : row_(row) { }
    // A sheet has a list for every row it uses: lists and their entries come from the records' pool.
    static void* operator new(size_t size) { return TRecordPool::Allocate(size); }
    static void operator delete(void* list, size_t size) noexcept { TRecordPool::Free(list, size); }
    void Add(std::unique_ptr<TCellRecord> record);
    // A cell of a MULRK (xf and RK value, 6 bytes) or a MULBLANK (xf, 2 bytes) at that column.
    void AddRK(uint16_t column, const uint8_t* xfAndValue);
    void AddBlank(uint16_t column, uint16_t xf);
    void Reserve(size_t count) { items_.reserve(count); }
    // The record of that column, or null (halving search).
    TCellRecord* Find(uint16_t column) const;
    // The value of the cell at that column; false when there is none.
    bool GetValue(uint16_t column, TXlsCellValue& value) const;
    // The XF of the cell at that column (false when there is none), or of every cell; a
    // compact entry changes in place, without a record made for it.
    bool SetXF(uint16_t column, uint16_t xf);
    void SetEveryXF(uint16_t xf);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // In the order filed.
    TCellRecord* operator[](size_t index) const { return Materialized(items_[index]); }
    // Identifier and column of an entry in the order filed, without making its record.
    uint16_t IdAt(size_t index) const { return items_[index].Id; }
    uint16_t ColumnAt(size_t index) const { return items_[index].Column; }
    // True while the entry is held without a record object.
    bool IsCompactAt(size_t index) const { return !items_[index].Record; }
    // In column order (sorts first).
    TCellRecord* Sorted(size_t index) const;
    uint16_t SortedColumn(size_t index) const;
    int64_t TotalSize() const { return totalSize_; }
    // Puts the record at its column's place, replacing the record there.
    void Insert(std::unique_ptr<TCellRecord> record);
    // Removes the record of that column; false when there is none.
    bool Remove(uint16_t column);
    // The row of the list's cells, set on every record.
    uint16_t Row() const { return row_; }
    void SetRow(uint16_t row);
    // Writes the records in column order.
    void SaveToStream(TStream& stream) const;
    // The first column and the last column + 1 of the records; false for an empty list.
    bool Bounds(uint16_t& first, uint16_t& lastPlusOne) const;

private:
    // A compact entry has no Record; its XF and Bits hold the rest of the body (the RK value,
    // the number's bits, or the Boolean/error bytes).
    struct TEntry {
        uint16_t Column = 0;
        uint16_t Id = 0;
        uint16_t XF = 0;
        uint64_t Bits = 0;
        std::unique_ptr<TCellRecord> Record;
    };
    static TEntry MakeEntry(std::unique_ptr<TCellRecord> record);
    // The body a compact entry stands for; its size.
    size_t CompactBody(const TEntry& entry, uint8_t* body) const;
    TCellRecord* Materialized(TEntry& entry) const;
    // The index of the column's entry, or the size.
    size_t IndexOf(uint16_t column) const;
    void Append(TEntry entry);
    void SortIfNeeded() const;
    mutable std::vector<TEntry, TPoolAllocator<TEntry, TRecordPool>> items_;
    mutable bool sorted_ = true;
    uint16_t row_ = 0;
    int64_t totalSize_ = 0;
};

// ROW records by row number; empty entries for rows without one.
class TRowRecordList {
public:
    // Files a ROW under its row; 65189 when the row has one already.
    int32_t AddRecord(std::unique_ptr<TRowRecord> row);
    bool HasRow(int32_t row) const;
    TRowRecord* GetRow(int32_t row) const { return HasRow(row) ? items_[static_cast<size_t>(row)].get() : nullptr; }
    // The row's ROW, made as a standard one when it has none.
    TRowRecord& AddRow(int32_t row);
    // 0 without a ROW.
    int32_t RowHeight(int32_t row) const;
    // True without a ROW.
    bool IsAutoRowHeight(int32_t row) const;
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Removes rows [row, row + count) and moves the rows after them up.
    void DeleteRows(int32_t row, int32_t count);
    // Empty rows at row; the rows from there move down.
    void InsertRows(int32_t row, int32_t count);

private:
    std::vector<std::unique_ptr<TRowRecord>> items_;
};

struct TColInfo {
    uint16_t Column = 0;
    uint16_t Width = 0;
    uint16_t XF = 0;
    uint16_t Options = 0;
};

// One entry per column, sorted by column on demand.
class TColInfoList {
public:
    // Expands a COLINFO into one entry per column of its range, clamped to columns 0-255; a
    // column that has an entry already takes the later one.
    void AddRecord(const TColInfoRecord& record);
    bool Find(uint16_t column, int32_t& index) const;
    const TColInfo& operator[](size_t index) const { return items_[index]; }
    TColInfo& operator[](size_t index) { return items_[index]; }
    // Adds an entry for a column that has none; the entry of that column.
    TColInfo& Add(uint16_t column, uint16_t width);
    // One COLINFO per run of adjacent columns with equal width, XF and options.
    void SaveToStream(TStream& stream) const;
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Clear() { items_.clear(); }

private:
    void SortIfNeeded() const;
    mutable std::vector<TColInfo> items_;
    mutable bool sorted_ = true;
};

// The cell lists of all rows.
class TCellList {
public:
    // 65180 or 65181 outside rows 0-65535 and columns 0-255.
    TXlsCellValue GetValue(int32_t row, int32_t column) const;
    // The column of the row's last cell record in list order; 0 without one.
    int32_t GetRowMaxColumn(int32_t row) const;
    int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
    const TCellRecordList* Row(int32_t row) const;
    TCellRecordList* Row(int32_t row);
    void Add(std::unique_ptr<TCellRecord> record, uint16_t row);
    // The row's list, made (with room for that many cells) when the row has none.
    TCellRecordList& RowForAdding(uint16_t row, size_t expected);
    // Replaces ptgExp formulas by the shared formulas they point to; a formula without a
    // matching one belongs to an array and stays as it is.
    void FixSharedFormulas(std::vector<std::unique_ptr<TShrFmlaRecord>>& shared);
    void DeleteRows(int32_t row, int32_t count);
    void InsertRows(int32_t row, int32_t count);
    // Moves the references of every formula (65208 for a token the walk does not know).
    void ArrangeInsert(const TSheetContext& context, int32_t position, int32_t count);
    // Points 3-D references to the formula sheet at the copy (a copied sheet).
    void ArrangeCopySheet(const TSheetContext& context);

private:
    std::vector<std::unique_ptr<TCellRecordList>> rows_;
};

class TCells {
public:
    // Writes a value into a cell (rows and columns 0-based; 65180, 65181 outside the sheet).
    // The XF is the value's when it has one (0 or more), else the cell's, else the row's or
    // the column's. An empty value leaves a BLANK only for an XF other than that default;
    // Booleans and the seven error texts give a BOOLERR, other texts a LABELSST, numbers an RK
    // when one stands for them exactly, else a NUMBER.
    void SetValue(int32_t row, int32_t column, const TXlsCellValue& value, TSST& sst, const TColInfoList& columns);
    // Gives every row that has cells a ROW (a standard one when the file had none).
    void AddMissingRows();
    // ROW records and cells in blocks of 32 rows (65193 when a row with cells has no ROW).
    void SaveToStream(TStream& stream) const;
    // Rows and their formulas as rows are deleted or inserted on this sheet.
    void DeleteRows(int32_t row, int32_t count);
    void InsertRows(int32_t row, int32_t count);
    // Copies of rows [first, last] (only formulas when asked) at destination, their formulas'
    // relative rows moved with them.
    void CopyRows(int32_t first, int32_t last, int32_t destination, bool onlyFormulas, const TSheetContext& context);
    // The highest row that holds a ROW or a cell, -1 for none.
    int32_t LastUsedRow() const;
    // The DIMENSIONS body of the cells: first row, last row + 1, first column, last column + 1.
    std::vector<uint8_t> Dimensions() const;

    void AddCell(std::unique_ptr<TCellRecord> record, uint16_t row);
    // Splits a MULBLANK or MULRK into single cells.
    void AddMultipleCells(TMultipleValueRecord& record);
    void AddRow(std::unique_ptr<TRowRecord> row) { RowList.AddRecord(std::move(row)); }

    TRowRecordList RowList;
    TCellList CellList;

private:
    // The cells the row's ROW says it spans; 0 without one.
    size_t ExpectedCells(uint16_t row) const;
};

}  // namespace ov::xlsrec
