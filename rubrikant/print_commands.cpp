/*
 * Gives the main window its two print commands, each running a modal dialog on the grid of the
 * child window it is handed.
 */
#include "rubrikant/print_commands.h"

#include <QString>

#include "rubrikant/main_form.h"
#include "rubrikant/page_setup.h"
#include "rubrikant/print_preview.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

// The handlers hold form by reference, so it must outlive them.
void AddPrintCommands(TMainForm& form, QMenu* menu)
{
    form.AddCommand(menu, "printPreview", QString::fromUtf8("Podgląd wydruku..."), 0,
                    [&form](TMDIChild& child) { RunPrintPreview(child.Grid(), form.printer_, &form); });
    form.AddCommand(menu, "printPageSetup", "Ustawienia strony...", 1,
                    [&form](TMDIChild& child) { RunPageSetup(child.Grid(), &form); });
}

}  // namespace ov::rubrikant
