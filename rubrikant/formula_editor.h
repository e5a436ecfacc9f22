// TfFormulaEditor: the formula picker. Lists the functions of "Formulas.dat", shows the syntax,
// description and example of the chosen one and writes the formula into the active cell.
#pragma once

#include <QDialog>

#include <vector>

#include "rubrikant/formulas_file.h"

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

class TfFormulaEditor : public QDialog {
public:
    TfFormulaEditor(const std::vector<TFormulaLine>& lines, grid::TGridBook& book, QWidget* parent = nullptr);

    // "Wstaw": the formula goes into the active cell and the dialog closes with OK; a formula
    // the grid refuses shows the grid's message and the dialog stays for the user to mend it.
    void Insert();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowItem();

    grid::TGridBook& book_;
    QTreeWidget* lv_;
    QPlainTextEdit* m_;
    QLineEdit* e_;
};

// The picker over the functions of the program folder's "Formulas.dat"; true when a formula
// was written.
bool FormulaEditorExecute(QWidget* parent, grid::TGridBook& book);

}  // namespace ov::rubrikant
