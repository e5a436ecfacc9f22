// TXLSColumns and TXLSRows: a sheet's column and row settings, from COLINFO and ROW records.
#pragma once

#include "workbook/reader/cell.h"
#include "workbook/reader/formatted_object.h"

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ov::xls {

class TXLSColumn : public TFormattedObjectNotify {
public:
    // Holds one use of its format, like a cell.
    TXLSColumn(TCellFormats& formats, int32_t formatIndex, int32_t index);
    ~TXLSColumn() override;
    int32_t GetIndex() const override { return Index; }

    int32_t Index;
    uint16_t Width = 2500;  // 1/256 of a character
    bool Hidden = false;
    uint8_t OutlineLevel = 0;  // 0..7
    bool Collapsed = false;
    bool UserSet = false;
};

class TXLSColumns {
public:
    explicit TXLSColumns(TCellFormats& formats) : formats_(formats) { }

    // A COLINFO record: first and last column (limited to 255), width, format, options.
    // Every column of the range gets a new column object. Too short: EXLSError.
    void ReadColInfo(std::span<const uint8_t> data);
    // Null when the column has no settings (or the index is outside 0..255).
    TXLSColumn* Column(int32_t index) const;
    // Exception "Invalid columns" for a range outside 0..255 or reversed.
    void ClearRange(int32_t first, int32_t last);
    void Clear() { ClearRange(0, 255); }
    // Given to every column made: told when a column moves to another format.
    std::function<void(TCellFormat&, int32_t)> OnFormatChange;

private:
    TCellFormats& formats_;
    std::array<std::unique_ptr<TXLSColumn>, 256> columns_;
};

class TXLSRow : public TFormattedObjectNotify {
public:
    TXLSRow(TCellFormats& formats, int32_t formatIndex, int32_t row);
    ~TXLSRow() override;
    // Rows come from the cells' pool: a sheet may have one for each of 65,536 rows.
    static void* operator new(size_t size) { return AllocateCellRoom(size); }
    static void operator delete(void* row, size_t size) noexcept { FreeCellRoom(row, size); }
    int32_t GetIndex() const override { return Row; }

    int32_t Row;
    uint16_t FirstCol = 0;
    uint16_t LastCol1 = 255;  // last column + 1
    uint16_t Height = 255;  // twips
    uint16_t Options = 0;  // 0x0080: the row has a format of its own
};

// Rows in file order while reading; Sort (at the end of reading) orders them by row, after
// which Find works.
class TXLSRows {
public:
    explicit TXLSRows(TCellFormats& formats) : formats_(formats) { }

    // A ROW record. Too short: EXLSError.
    void ReadRow(std::span<const uint8_t> data);
    // Index of the row in the sorted list, -1 when absent or outside 0..65535.
    int32_t Find(int32_t row) const;
    TXLSRow* Row(int32_t row) const;
    void Sort();
    int32_t Count() const { return int32_t(rows_.size()); }
    TXLSRow& Items(int32_t index) { return *rows_.at(size_t(index)); }
    void Clear() { rows_.clear(); }
    // Given to every row made: told when a row moves to another format.
    std::function<void(TCellFormat&, int32_t)> OnFormatChange;

private:
    TCellFormats& formats_;
    std::vector<std::unique_ptr<TXLSRow>> rows_;
};

}  // namespace ov::xls
