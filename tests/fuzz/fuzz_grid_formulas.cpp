// Fuzz target: formulas typed into cells, calculated, and moved by insertions, deletions,
// pasting, sorting, a renamed sheet, a block cut and pasted on another sheet, names of one sheet
// and of the workbook, sheets moved and deleted, a block pasted into a workbook without the
// sheets it names, and a filtered block copied, cut and cleared. The input is
// UTF-16 text; each line goes into the next cell of a 4 x 4 block as typed, with "=" in front
// when it has none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/core/grid_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
    ov::grid::TGridWorkbook book;
    book.InsertSheets(2, 1);
    book.SetCellNumber(1, 5, 2);
    book.SetCellText(2, 5, u"abc");
    book.DefineName(u"Lok", u"=$E$1");
    book.DefineName(u"Lok", u"=Arkusz1!$E$1*2", 2);
    int32_t cell = 0;
    size_t start = 0;
    while (start <= text.size() && cell < 16) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        book.SetActiveCell(cell / 4 + 1, cell % 4 + 1);
        ++cell;
        try {
            book.SetEntry(!line.empty() && line[0] == u'=' ? line : u"=" + line);
        } catch (const ov::grid::EGridError&) {
            // A formula the engine refuses is a clean failure.
        }
    }
    auto readAll = [&] {
        for (int32_t r = 1; r <= 6; ++r)
            for (int32_t c = 1; c <= 6; ++c) (void)book.GetCellText(r, c);
    };
    try {
        readAll();
        book.SetSelStartRow(2);
        book.SetSelEndRow(2);
        book.InsertCells(ov::grid::gsRows);
        readAll();
        book.SetActiveCell(1, 2);
        book.DeleteCells(ov::grid::gsColumns);
        readAll();
        book.SetActiveCell(1, 1);
        book.SetSelEndRow(2);
        book.SetSelEndCol(2);
        book.CopyToClipboard();
        book.SetActiveCell(3, 3);
        book.PasteFromClipboard();
        book.SortRange(1, 1, 4, 4, true, 1, -2, 0);
        book.SetSheetName(2, u"Inny 'arkusz'");
        // A block cut here and pasted on the other sheet takes the references to it along.
        book.SetActiveCell(1, 1);
        book.SetSelEndRow(3);
        book.SetSelEndCol(2);
        book.CutToClipboard();
        book.SetSheet(2);
        book.SetActiveCell(2, 2);
        book.PasteFromClipboard();
        readAll();
        book.SetSheet(1);
        readAll();
        book.MoveSheet(1, 2);
        readAll();
        book.SetSheet(2);
        book.SetActiveCell(1, 1);
        book.SetSelEndRow(4);
        book.SetSelEndCol(4);
        book.CopyToClipboard();
        ov::grid::TGridWorkbook other;
        other.SetActiveCell(2, 2);
        other.PasteFromClipboard();
        for (int32_t r = 1; r <= 6; ++r)
            for (int32_t c = 1; c <= 6; ++c) (void)other.GetCellText(r, c);
        // A filtered block: copied, pasted, cut and cleared without the row and column the
        // filter hid.
        book.SetRowHidden(2, true);
        book.SetColHidden(3, true);
        book.SetActiveCell(1, 1);
        book.SetSelEndRow(4);
        book.SetSelEndCol(4);
        book.CopyToClipboard();
        book.SetActiveCell(6, 6);
        book.PasteFromClipboard();
        book.SetActiveCell(1, 1);
        book.SetSelEndRow(4);
        book.SetSelEndCol(4);
        book.CutToClipboard();
        book.SetActiveCell(8, 2);
        book.PasteFromClipboard();
        book.ClearSelection();
        readAll();
        book.DeleteSheets(1, 1);
        readAll();
    } catch (const ov::grid::EGridError&) {
    }
    return 0;
}
