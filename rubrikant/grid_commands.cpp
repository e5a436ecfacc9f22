/*
 * Carries out the window's commands on the grid it is given and keeps no state between calls. The
 * table binds a command's name, caption, tag and menu to a lambda without captures, so each entry
 * fits a plain function pointer. The other commands first read the selection or the active sheet,
 * then write through the book's own calls. Sheets are counted from 1 throughout, which leaves 0
 * free to mean "no sheet".
 */
#include "rubrikant/grid_commands.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "grid/core/grid_book.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::rubrikant {

namespace {

using grid::TGridBook;
using M = TCommandMenu;

// Legend: name, caption, tag (1: changes the workbook), menu, what the grid is asked.
constexpr TForwardCommand kForwardCommands[] = {
    {"formatCurrency", "Format walutowy", 1, M::Format, [](TGridBook& b) { b.FormatCurrency(); }},
    {"formatPercentage", "Format procentowy", 1, M::Format, [](TGridBook& b) { b.FormatPercent(); }},
    {"formatFixed", "Format liczbowy", 1, M::Format, [](TGridBook& b) { b.FormatFixed(); }},
    {"formatBorderDlg", "Obramowanie...", 1, M::Format, [](TGridBook& b) { b.ShowBorderDialog(); }},
    {"formatFont", "Czcionka...", 1, M::Format, [](TGridBook& b) { b.ShowFontDialog(); }},
    {"formatPatternDlg", "Desenie...", 1, M::Format, [](TGridBook& b) { b.ShowPatternDialog(); }},
    {"formatRowDlg", "Wysokość wiersza...", 1, M::Format, [](TGridBook& b) { b.ShowRowHeightDialog(); }},
    {"formatColDlg", "Szerokość kolumny...", 1, M::Format, [](TGridBook& b) { b.ShowColWidthDialog(); }},
    {"formatCellNumberDlg", "Format liczb...", 1, M::Format, [](TGridBook& b) { b.ShowNumberFormatDialog(); }},
    {"paletteedit", "Paleta kolorów...", 1, M::Format, [](TGridBook& b) { b.ShowPaletteDialog(); }},
    {"dataCalculationDlg", "Opcje obliczania...", 1, M::Data, [](TGridBook& b) { b.ShowRecalcDialog(); }},
    {"NameDefineDlg", "Definiuj nazwę...", 1, M::Insert, [](TGridBook& b) { b.ShowDefineNameDialog(); }},
    {"printPrinterSetup", "Ustawienia wydruku...", 1, M::File, [](TGridBook& b) { b.ShowPrintSetupDialog(); }},
    {"printSetArea", "Ustaw obszar wydruku", 1, M::File, [](TGridBook& b) { b.SetPrintAreaFromSelection(); }},
    {"editInsertCol", "Kolumny", 1, M::Insert, [](TGridBook& b) { b.InsertCells(grid::gsColumns); }},
    {"editInsertRow", "Wiersze", 1, M::Insert, [](TGridBook& b) { b.InsertCells(grid::gsRows); }},
    {"editDeleteCol", "Usuń kolumny", 1, M::Edit, [](TGridBook& b) { b.DeleteCells(grid::gsColumns); }},
    {"editDeleteRow", "Usuń wiersze", 1, M::Edit, [](TGridBook& b) { b.DeleteCells(grid::gsRows); }},
    {"PageBreakadd", "Podział strony", 1, M::Insert, [](TGridBook& b) { b.AddPageBreak(); }},
    {"PageBreakremove", "Usuń podział strony", 1, M::Insert, [](TGridBook& b) { b.RemovePageBreak(); }},
    // What the Delete key does on the grid.
    {"editClearDlg", "Wyczyść...", 1, M::Edit, [](TGridBook& b) { b.ClearSelection(); }},
    {"editDeleteSheet", "Usuń arkusz", 1, M::Edit, [](TGridBook& b) { DeleteActiveSheet(b); }},
};

// Names are compared in lower case, so "ARKUSZ2" blocks "Arkusz2". The sheet numbered except is
// passed over; 0 passes over none.
bool NameTaken(const TGridBook& book, const std::u16string& name, int32_t except)
{
    const std::u16string lower = ToLower(name);
    for (int32_t s = 1; s <= book.GetNumSheets(); ++s)
        if (s != except && ToLower(book.GetSheetName(s)) == lower) return true;
    return false;
}

std::u16string SheetName(int32_t n)
{
    // As the first sheet is named: "Arkusz1", "Arkusz2".
    return u"Arkusz" + Utf8ToUtf16(std::to_string(n));
}

// The search starts at the number of sheets, not at 1, so gaps below it are not filled: with
// "Arkusz1", "Dane" and "Arkusz3" it tries 3, finds it taken and gives "Arkusz4". It ends because
// the sheets can only take a limited number of names.
std::u16string NextSheetName(const TGridBook& book, int32_t except)
{
    int32_t n = book.GetNumSheets();
    while (NameTaken(book, SheetName(n), except)) ++n;
    return SheetName(n);
}

std::u16string SumFormula(const TGridBook& book, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    return u"SUM(" + book.FormatCellRef(row1, col1, false) + u":" + book.FormatCellRef(row2, col2, false) + u")";
}

}  // namespace

std::span<const TForwardCommand> ForwardCommands()
{
    return kForwardCommands;
}

// With rows 1 to 4 selected, row 4 gets the sums of rows 1 to 3; with two rows the first test
// fails and no column sum is written. The pass over the rows runs second and includes the last
// row, so when both passes run it overwrites the corner with the sum of that row.
void Autosum(TGridBook& book)
{
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book.GetSelectionRange(0, r1, c1, r2, c2);
    if (r1 + 1 < r2)
        for (int32_t c = c1; c <= c2; ++c) book.SetCellFormula(r2, c, SumFormula(book, r1, c, r2 - 1, c));
    if (c1 + 1 < c2)
        for (int32_t r = r1; r <= r2; ++r) book.SetCellFormula(r, c2, SumFormula(book, r, c1, r, c2 - 1));
}

void AutoNumber(TGridBook& book)
{
    const std::string text = Utf16ToUtf8(book.GetText());
    int32_t start = 1;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be one integer: "12" starts at 12, while "12,5", "abc", an empty cell
    // or a number too large for int32_t starts at 1.
    if (error == std::errc() && ptr == end && !text.empty()) start = value;
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book.GetSelectionRange(0, r1, c1, r2, c2);
    // The first cell is written by both loops, with the same value. From 5, a selection of three
    // by three gets 5, 6, 7 down and 5, 6, 7 across; the inner cells stay untouched. Adding in
    // double keeps a start near the int32_t limit from overflowing.
    for (int32_t r = r1; r <= r2; ++r) book.SetCellNumber(r, c1, double(start) + (r - r1));
    for (int32_t c = c1; c <= c2; ++c) book.SetCellNumber(r1, c, double(start) + (c - c1));
}

// The sign of the key carries the direction: a selection starting in column 3 sorts by 3 when
// ascending and by -3 when descending.
void SortSelection(TGridBook& book, bool ascending)
{
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book.GetSelectionRange(0, r1, c1, r2, c2);
    // The grid's key is a column number: the selection's first column, wherever it starts.
    book.SortRange(r1, c1, r2, c2, true, ascending ? c1 : -c1, 0, 0);
}

void SelectAll(TGridBook& book)
{
    book.SetSelStartCol(book.GetMinCol());
    book.SetSelStartRow(book.GetMinRow());
    book.SetSelEndCol(book.GetMaxCol());
    book.SetSelEndRow(book.GetMaxRow());
}

std::u16string NextSheetName(const TGridBook& book)
{
    return NextSheetName(book, 0);
}

void InsertNamedSheet(TGridBook& book)
{
    const int32_t place = book.GetSheet();
    book.InsertSheet();
    // The new sheet stands where the active one stood; the user goes on in it.
    book.SetSheet(place);
    book.SetShowSelections(1);
    // The new sheet is left out of the comparison so that its own present name cannot block the
    // choice. It is already counted, though: inserted into a book of two sheets, it tries
    // "Arkusz3" first.
    book.SetSheetName(place, NextSheetName(book, place));
}

void DeleteActiveSheet(TGridBook& book)
{
    if (book.GetNumSheets() > 1) book.DeleteSheets(book.GetSheet(), 1);
}

void ApplyAlignment(TGridBook& book, int16_t horizontal)
{
    int16_t h = 0, vertical = 0, orientation = 0;
    bool wrap = false;
    // SetAlignment takes all four settings at once, so the three that are to stay must be read
    // first.
    book.GetAlignment(h, wrap, vertical, orientation);
    if (horizontal == kAlignAcross) {
        const int32_t row = book.GetSelStartRow(), col = book.GetSelStartCol();
        if (book.GetCellText(row, col).empty()) book.SetCellText(row, col, u" ");
    }
    book.SetAlignment(horizontal, wrap, vertical, orientation);
}

int16_t ShownAlignment(const TGridBook& book)
{
    int16_t h = 0, vertical = 0, orientation = 0;
    bool wrap = false;
    book.GetAlignment(h, wrap, vertical, orientation);
    // The codes between kAlignRight and kAlignAcross, 5 and 6, fall to the default, as does any
    // other value.
    switch (h) {
    case kAlignGeneral:
    case kAlignLeft:
    case kAlignCenter:
    case kAlignRight:
    case kAlignAcross:
        return h;
    default:
        return 0;
    }
}

void SelectAllObjects(TGridBook& book)
{
    for (int32_t id = book.GetFirstObject(); id != 0; id = book.GetNextObject(id)) book.SelectObject(id);
}

bool ObjectDialogApplies(const grid::TGridWorkbook& book)
{
    // This test must come first: front() of an empty list is undefined. Objects selected after the
    // first have no say.
    if (book.SelectedObjects().empty()) return false;
    switch (book.GetObjectType(book.SelectedObjects().front())) {
    case grid::goChart:
    case grid::goButton:
    case grid::goCheckBox:
    case grid::goComboBox:
        return true;
    default:
        return false;
    }
}

}  // namespace ov::rubrikant
