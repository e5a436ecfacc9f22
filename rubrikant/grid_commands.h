// The main window's commands over the active workbook's grid: those that hand their work to
// one member of the grid (a table), and those with logic of their own: automatic sums and
// numbering, sorting, select all, a new sheet, alignment and the selection of objects.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ov::grid {
class TGridBook;
class TGridWorkbook;
}

namespace ov::rubrikant {

// The menu a command sits in.
enum class TCommandMenu { Edit, Insert, Format, Data, File };

// A command that only forwards. Tag 1 marks a command that changes the workbook (the window
// records the workbook before it runs).
struct TForwardCommand {
    const char* Name;
    const char* Caption;  // UTF-8
    int32_t Tag;
    TCommandMenu Menu;
    void (*Run)(grid::TGridBook& book);
};
std::span<const TForwardCommand> ForwardCommands();

// Horizontal alignment codes of the grid.
inline constexpr int16_t kAlignGeneral = 1;
inline constexpr int16_t kAlignLeft = 2;
inline constexpr int16_t kAlignCenter = 3;
inline constexpr int16_t kAlignRight = 4;
inline constexpr int16_t kAlignAcross = 7;

// Sums of the selection's columns into its last row (three rows or more) and of its rows into
// its last column (three columns or more); the corner ends with the sum of the row sums.
void Autosum(grid::TGridBook& book);
// Numbers down the selection's first column and across its first row, from the active cell's
// number (1 when it holds none).
void AutoNumber(grid::TGridBook& book);
// Sorts the selection's rows by its first column, in Polish order.
void SortSelection(grid::TGridBook& book, bool ascending);
// Selects the used range of the sheet.
void SelectAll(grid::TGridBook& book);
// "ArkuszN" for the number of sheets, or the next number whose name no sheet holds yet.
std::u16string NextSheetName(const grid::TGridBook& book);
// Inserts a sheet before the active one, makes it active and names it NextSheetName.
void InsertNamedSheet(grid::TGridBook& book);
// Deletes the active sheet unless it is the only one.
void DeleteActiveSheet(grid::TGridBook& book);
// Sets the selection's horizontal alignment, keeping wrap, vertical and orientation; centring
// across the selection puts a blank into an empty first cell, so that the title spans it.
void ApplyAlignment(grid::TGridBook& book, int16_t horizontal);
// The selection's horizontal alignment as the tool bar shows it: kAlignLeft ... kAlignAcross,
// kAlignGeneral for none, 0 for a code the tool bar has no button for.
int16_t ShownAlignment(const grid::TGridBook& book);
// Adds every object of the sheet to the selection.
void SelectAllObjects(grid::TGridBook& book);
// The object dialogs run only on a selected chart, button, check box or combo box: the object
// they act on, the first of the selection.
bool ObjectDialogApplies(const grid::TGridWorkbook& book);

}  // namespace ov::rubrikant
