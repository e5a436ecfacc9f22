// The commands that run Rubrikant's own dialogs over the active workbook: fill colour, insert
// cells, cell alignment, sheet order, the formula picker and the text filter.
#pragma once

namespace ov::rubrikant {

class TMainForm;

// Adds the commands to the main window's menus "Wstaw", "Format" and "Dane" (made when missing).
void AddDialogCommands(TMainForm& form);

}  // namespace ov::rubrikant
