// The print preview and page-setup commands of the main window.
#pragma once

class QMenu;

namespace ov::rubrikant {

class TMainForm;

// Adds "Podgląd wydruku..." and "Ustawienia strony..." to the menu.
void AddPrintCommands(TMainForm& form, QMenu* menu);

}  // namespace ov::rubrikant
