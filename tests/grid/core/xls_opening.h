// Opens an .xls into the grid as the program's opening does, for the tests of what a workbook
// read from a file shows.
#pragma once

#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/unicode.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/formula_value.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::grid::fixture {

// The result the file holds for a cell, as the grid takes it.
inline TGridWorkbook::TCachedResult CachedOf(const xls::TFormulaValue& value)
{
    TGridWorkbook::TCachedResult cached;
    switch (value.Kind) {
    case xls::fvFloat:
        cached.Kind = ECellKind::Number;
        cached.Number = value.Float;
        break;
    case xls::fvString:
        cached.Kind = ECellKind::Text;
        cached.Text = value.String;
        break;
    case xls::fvBoolean:
        cached.Kind = ECellKind::Boolean;
        cached.Boolean = value.Boolean;
        break;
    case xls::fvError:
        cached.Kind = ECellKind::Error;
        cached.Text = xls::ErrorNumberToText(value.Error);
        break;
    default:
        break;
    }
    return cached;
}

// Reads the .xls into the grid as the program's opening does: the names first (built-in ones
// too, by the names formulas write them with), then each sheet's values and its formulas with
// the results the file holds, automatic recalculation off meanwhile.
inline void OpenXls(TGridWorkbook& grid, const std::string& path)
{
    xls::TXLSWorkbook file;
    file.Filename = Utf8ToUtf16(path);
    file.Read();
    file.FormulaHandler().SetFormatSettings(grid.FormatSettings());
    grid.ResetWorkbook();
    grid.SetAutoRecalc(false);
    const int32_t sheets = file.Sheets().Count();
    grid.SetNumSheets(sheets);
    for (int32_t s = 0; s < sheets; ++s) grid.SetSheetName(s + 1, file.GetSheet(s).Name());
    const xls::TInternalNames& names = file.FormulaHandler().InternalNames();
    for (int32_t i = 0; i < names.Count(); ++i) {
        const xls::TInternalName& name = names.Item(i);
        const std::u16string text = file.FormulaHandler().DecodeFormula(name.Formula, name.TokenLength);
        grid.DefineName(name.FormulaText(), u"=" + text, name.SheetIndex);
    }
    for (int32_t s = 0; s < sheets; ++s) {
        grid.SetSheet(s + 1);
        struct TElement {
            int32_t Row, Col;
            TGridWorkbook::TCachedResult Cached;
        };
        std::vector<TElement> arrays;
        xls::TSheet& sheet = file.GetSheet(s);
        std::vector<xls::TCell*> cells;
        sheet.Cells().ForEach([&](xls::TCell& cell) { cells.push_back(&cell); });
        for (xls::TCell* cell : cells) {
            const int32_t row = cell->Row() + 1, col = cell->Col() + 1;
            const TGridWorkbook::TCachedResult cached = CachedOf(sheet.GetCellValue(cell->Col(), cell->Row()));
            ASSERT_NE(cached.Kind, ECellKind::Empty) << "a value the fixture does not hold at " << row << "," << col;
            const int32_t type = cell->CellType();
            if (type == xls::ckArrayFormula) {
                // The array at its first cell, then each cell's element of the file's result.
                const auto& record = static_cast<const xls::TArrayFormulaCell*>(cell)->ArrayRecord();
                ASSERT_GE(record.size(), 6u);
                const int32_t row1 = (record[0] | (record[1] << 8)) + 1, row2 = (record[2] | (record[3] << 8)) + 1;
                const int32_t col1 = record[4] + 1, col2 = record[5] + 1;
                if (row == row1 && col == col1) {
                    grid.SetActiveCell(row, col);
                    grid.SetArrayFormula(row2, col2, sheet.GetFormulaText(cell->Col(), cell->Row()));
                }
                arrays.push_back({row, col, cached});
            } else if (type == xls::ckNumberFormula || type == xls::ckStringFormula ||
                       type == xls::ckErrorFormula || type == xls::ckBooleanFormula) {
                grid.SetActiveCell(row, col);
                grid.SetImportedFormula(u"=" + sheet.GetFormulaText(cell->Col(), cell->Row()), cached);
            } else if (cached.Kind == ECellKind::Number) {
                grid.SetCellNumber(row, col, cached.Number);
            } else {
                ASSERT_EQ(cached.Kind, ECellKind::Text) << row << "," << col;
                grid.SetCellText(row, col, cached.Text);
            }
        }
        for (const TElement& e : arrays) {
            grid.SetActiveCell(e.Row, e.Col);
            grid.SetFileResult(e.Cached);
        }
    }
    grid.SetSheet(1);
    grid.SetAutoRecalc(true);
}

}  // namespace ov::grid::fixture
