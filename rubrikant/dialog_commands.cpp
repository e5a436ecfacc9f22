/*
 * Menu commands connect the active workbook's grid with the dialogs. The handlers for fill colour
 * and alignment read the current state from the grid, run a dialog on local copies and write back
 * only when it is accepted. AddDialogCommands finds or creates the menus and registers a handler
 * for each command. The handlers keep a pointer to the main form, which must therefore outlive
 * them.
 */
#include "rubrikant/dialog_commands.h"

#include <QMenu>
#include <QMenuBar>

#include "rubrikant/cell_format_dialog.h"
#include "rubrikant/color_palette_dialog.h"
#include "rubrikant/filter_dialog.h"
#include "rubrikant/formula_editor.h"
#include "rubrikant/insert_cells_dialog.h"
#include "rubrikant/main_form.h"
#include "rubrikant/sheet_order_dialog.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// The menu of the menu bar with the title; when there is none, a new one before the menu
// titled before (or at the end).
QMenu* MenuOf(TMainForm& form, const QString& title, const QString& before)
{
    QMenuBar* bar = form.menuBar();
    QAction* beforeAction = nullptr;
    for (QAction* action : bar->actions()) {
        // Titles are compared exactly, so a mnemonic ampersand in the menu's text would prevent a
        // match and lead to a second menu.
        if (action->menu() != nullptr && action->text() == title) return action->menu();
        if (action->text() == before) beforeAction = action;
    }
    auto* menu = new QMenu(title, bar);
    if (beforeAction != nullptr)
        bar->insertMenu(beforeAction, menu);
    else
        bar->addMenu(menu);
    return menu;
}

void FillColor(TMainForm& form, grid::TGridBook& book)
{
    int16_t pattern = 0;
    int32_t fore = 0, back = 0;
    book.GetPattern(pattern, fore, back);
    // Black on a white background is offered as white in the picker; any other pair offers the
    // foreground colour.
    int32_t color = fore == 0 && back == kWhite ? kWhite : fore;
    TGridPalette palette;
    // The grid numbers palette entries from 1 and the array from 0, hence i - 1 here and in the
    // write-back below, which sets only entries that differ.
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i) palette[size_t(i - 1)] = book.GetPaletteEntry(i);
    if (!ColorPaletteExecute(&form, palette, color)) return;
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i)
        if (book.GetPaletteEntry(i) != palette[size_t(i - 1)]) book.SetPaletteEntry(i, palette[size_t(i - 1)]);
    book.SetPattern(1, color, back);
}

void InsertCellsCommand(TMainForm& form, grid::TGridBook& book)
{
    int16_t shift = 0;
    if (InsertCellsExecute(&form, shift)) book.InsertCells(shift);
}

void CellFormatCommand(TMainForm& form, grid::TGridBook& book)
{
    int16_t horizontal = 1, vertical = 3, orientation = 0;
    bool wrap = false;
    // The grid's calls take vertical before orientation, but CellFormatExecute takes orientation
    // first. Both are int16_t, so swapped arguments would still compile.
    book.GetAlignment(horizontal, wrap, vertical, orientation);
    if (CellFormatExecute(&form, horizontal, wrap, orientation, vertical))
        book.SetAlignment(horizontal, wrap, vertical, orientation);
}

}  // namespace

void AddDialogCommands(TMainForm& form)
{
    // Each new menu goes directly before "Tryb" when that exists, so creating "Wstaw" first places
    // it to the left of "Format".
    QMenu* insert = MenuOf(form, "Wstaw", "Tryb");
    QMenu* format = MenuOf(form, "Format", "Tryb");
    QMenu* data = MenuOf(form, "Dane", "Pomoc");
    TMainForm* f = &form;
    form.AddCommand(insert, "editInsertCells", QString::fromUtf8("Komórki..."), 1,
                    [f](TMDIChild& child) { InsertCellsCommand(*f, child.Grid()); });
    form.AddCommand(format, "formatCellsDlg", QString::fromUtf8("Wyrównanie komórek..."), 1,
                    [f](TMDIChild& child) { CellFormatCommand(*f, child.Grid()); });
    form.AddCommand(format, "bgColor", QString::fromUtf8("Kolor wypełnienia..."), 1,
                    [f](TMDIChild& child) { FillColor(*f, child.Grid()); });
    form.AddCommand(format, "editSheetOrder", QString::fromUtf8("Kolejność arkuszy..."), 1,
                    [f](TMDIChild& child) { SheetOrderExecute(f, child.Grid()); });
    form.AddCommand(insert, "insertFormula", QString::fromUtf8("Formuła..."), 1,
                    [f](TMDIChild& child) { FormulaEditorExecute(f, child.Grid()); });
    // The removal command is created before the filter command because the latter's handler
    // captures this pointer to enable it.
    QAction* removeFilter =
        form.AddCommand(data, "dataRemoveFilter", QString::fromUtf8("Usuń filtrowanie"), 1, [f](TMDIChild& child) {
            RemoveFilter(child.Grid());
            // The action is looked up by name because removeFilter is still being initialised when
            // this lambda is built.
            f->Action("dataRemoveFilter")->setEnabled(false);
        });
    removeFilter->setEnabled(false);
    form.AddCommand(data, "dataFilter", "Filtruj...", 1, [f, removeFilter](TMDIChild& child) {
        // Removal becomes available only once FilterExecute returns true; otherwise its state
        // stays as it was.
        if (FilterExecute(f, child.Grid())) removeFilter->setEnabled(true);
    });
    // The filter's command comes first in the menu, its removal after it.
    data->removeAction(removeFilter);
    // Removing an action from a menu does not delete it, so the same object, with its handler and
    // enabled state, can be appended again.
    data->addAction(removeFilter);
}

}  // namespace ov::rubrikant
