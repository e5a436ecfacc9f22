// The canonical dump of a workbook as the .xls reader holds it, for tests that compare a saved
// file with the one it came from: one keyed line per cell and per sheet setting, so that two
// dumps compare line by line and a test can leave out what it changed on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ov::xls {
class TXLSWorkbook;
}

namespace ov::test {

// Key -> description. Keys: "<sheet>!<A1>" for a cell (value, formula, number format, font,
// fill, borders, alignment), "<sheet>!merge <A1:B2>", "<sheet>!col <A>", "<sheet>!row <1>",
// "<sheet>!print", "<sheet>!picture <n>", "<sheet>!sheet"; sheets by their 0-based place.
// Colours are written as RGB, so palettes that differ in order compare equal. An empty cell
// (or one holding an empty text) with the default look is not written. A column without
// settings has the sheet's default width at 290 units a character, as the import reads it;
// row heights are in whole points, since a row sized to its text takes its height from the
// fonts as each program draws them.
// A formula that calls a function no other program calculates (a macro or add-in function) is
// written as its cached value; "General" as the empty code; margins not set as the defaults.
using TWorkbookDump = std::map<std::string, std::string>;

struct TDumpOptions {
    // Merged areas as a workbook without merges keeps them: each cell of an area over several
    // columns whose first cell is centred or right-aligned is centred across the selection (and
    // does not wrap), and the areas themselves are not written.
    bool MergesCentredAcross = false;
    // The paper size of the page settings.
    bool PaperSize = true;
    // The codes of the built-in date and time formats (14-22), which show in the locale's form,
    // by their number; unset: the code the file gives.
    std::function<std::u16string(int32_t)> LocaleDateFormat;
};
TWorkbookDump DumpWorkbook(xls::TXLSWorkbook& book, const TDumpOptions& options = {});

// The key of a cell (0-based sheet, column and row).
std::string CellKey(int32_t sheet, int32_t col, int32_t row);

// The lines that differ (the key, then both lines; a missing line as "-"), keys in the list
// skipped.
std::vector<std::string> DumpDifferences(const TWorkbookDump& a, const TWorkbookDump& b,
                                         const std::vector<std::string>& skipped = {});

}  // namespace ov::test
