// The grid control's own dialogs, opened by the program through TGridBook::ShowDialog. Their
// texts are English and every control has an objectName, so that the program's dialog
// translator can translate them; each changes the workbook only when OK is pressed.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "grid/core/grid_book.h"
#include "grid/core/grid_workbook.h"

namespace ov::grid {

class TGridDialog : public QDialog {
public:
    TGridDialog(TGridWorkbook& book, QWidget* parent);

    // OK: the dialog's values go into the workbook. A value the workbook refuses is shown and
    // the dialog stays open, with nothing changed.
    void accept() override;

protected:
    // Adds the OK and Cancel buttons below the controls made so far.
    void AddButtons();
    // Writes the values into the workbook; raises EGridError to refuse them, before it has
    // changed anything.
    virtual void Apply() = 0;

    TGridWorkbook& book_;
};

// Makes the dialog. The object name and options dialogs work on the first selected object and
// raise EGridError when none is selected.
std::unique_ptr<TGridDialog> MakeGridDialog(EGridDialog dialog, TGridWorkbook& book, QWidget* parent);

// Runs the dialog modally; what the widget installs as the workbook's DialogHandler.
void RunGridDialog(EGridDialog dialog, TGridWorkbook& book, QWidget* parent);

// How the program puts the English texts the dialogs show once they are open (a refused value's
// message, a preview) into its language, as its translator puts the rest; without one they are
// shown as they are.
std::function<std::string(const std::string&)>& GridDialogTranslation();

}  // namespace ov::grid
