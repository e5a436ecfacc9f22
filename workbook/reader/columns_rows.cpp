// TXLSColumns and TXLSRows: a sheet's column and row settings, from COLINFO and ROW records.
#include "workbook/reader/columns_rows.h"

#include "workbook/reader/body_reader.h"

#include <algorithm>

namespace ov::xls {

// Turns COLINFO and ROW record data into column and row objects that each hold one use of a cell
// format from construction to destruction. Columns sit in a fixed array indexed by column number,
// so lookup is direct and a later record replaces an earlier one. Rows are appended as they are
// read, and the binary search behind Find and Row gives right answers only after Sort has run.
TXLSColumn::TXLSColumn(TCellFormats& formats, int32_t formatIndex, int32_t index) :
    TFormattedObjectNotify(formats, formatIndex), Index(index)
{
    CountFormatUse();
}

TXLSColumn::~TXLSColumn()
{
    ReleaseFormatUse();
}

void TXLSColumns::ReadColInfo(std::span<const uint8_t> data)
{
    TBodyReader body(data, "COLINFO");
    // Both ends are clamped so the loop stays inside the 256-slot array: a last column of 256
    // becomes 255. A reversed range makes no columns.
    int32_t first = std::min<int32_t>(body.Word(), 255);
    int32_t last = std::min<int32_t>(body.Word(), 255);
    uint16_t width = body.Word();
    uint16_t format = body.Word();
    uint16_t options = body.Word();
    body.Check();
    for (int32_t col = first; col <= last; ++col) {
        auto column = std::make_unique<TXLSColumn>(formats_, format, col);
        column->Width = width;
        column->Hidden = options & 0x0001;
        column->UserSet = options & 0x0002;
        column->OutlineLevel = uint8_t((options >> 8) & 7);
        column->Collapsed = options & 0x1000;
        columns_[size_t(col)] = std::move(column);
    }
}

TXLSColumn* TXLSColumns::Column(int32_t index) const
{
    if (index < 0 || index > 255) return nullptr;
    return columns_[size_t(index)].get();
}

void TXLSColumns::ClearRange(int32_t first, int32_t last)
{
    if (first < 0 || last > 255 || first > last) throw Exception("Invalid columns");
    for (int32_t col = first; col <= last; ++col) {
        columns_[size_t(col)].reset();
    }
}

TXLSRow::TXLSRow(TCellFormats& formats, int32_t formatIndex, int32_t row) :
    TFormattedObjectNotify(formats, formatIndex), Row(row)
{
    CountFormatUse();
    // Format 15 stands for a row without a format of its own, so any other index sets the 0x0080
    // bit.
    if (GetFormatIndex() != 15) Options = 0x0080;
}

TXLSRow::~TXLSRow()
{
    ReleaseFormatUse();
}

void TXLSRows::ReadRow(std::span<const uint8_t> data)
{
    TBodyReader body(data, "ROW");
    uint16_t row = body.Word();
    uint16_t firstCol = body.Word();
    uint16_t lastCol1 = body.Word();
    uint16_t height = body.Word();
    body.Skip(4);
    uint16_t options = body.Word();
    uint16_t format = body.Word();
    // BIFF2-4 rows may end before the format word; only the option bit makes it count.
    if (body.Failed() && (data.size() < 14 || (options & 0x0080))) body.Check();
    // Without the 0x0080 bit the format word is ignored, which is why it may be absent above.
    auto object = std::make_unique<TXLSRow>(formats_, (options & 0x0080) ? (format & 0x0FFF) : 15, row);
    object->FirstCol = firstCol;
    object->LastCol1 = lastCol1;
    object->Height = height;
    object->Options = options;
    rows_.push_back(std::move(object));
}

int32_t TXLSRows::Find(int32_t row) const
{
    if (row < 0 || row > 65535 || rows_.empty()) return -1;
    size_t low = 0;
    size_t high = rows_.size();
    while (low < high) {
        // Lower-bound search: for row 5 in rows 2, 5, 9, high drops to 1, low rises to 1, and
        // index 1 is returned.
        size_t middle = (low + high) / 2;
        if (rows_[middle]->Row < row)
            low = middle + 1;
        else
            high = middle;
    }
    return low < rows_.size() && rows_[low]->Row == row ? int32_t(low) : -1;
}

TXLSRow* TXLSRows::Row(int32_t row) const
{
    int32_t index = Find(row);
    return index < 0 ? nullptr : rows_[size_t(index)].get();
}

void TXLSRows::Sort()
{
    // A stable sort keeps duplicates of a row in file order, so Find returns the one read first.
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a->Row < b->Row; });
}

}  // namespace ov::xls
