/*
 * Builds the filter dialog from the book's current state and, once it is accepted, hands the three
 * choices to ApplyFilter. The book is only read while the dialog is open, so cancelling leaves it
 * unfiltered.
 */
#include "rubrikant/filter_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "grid/core/grid_book.h"
#include "rubrikant/dialog_buttons.h"

namespace ov::rubrikant {

TfFilter::TfFilter(const grid::TGridBook& book, QWidget* parent) : QDialog(parent)
{
    setObjectName("TfFilter");
    setWindowTitle("Filtruj");
    rbRows_ = new QRadioButton("wiersze /", this);
    rbRows_->setObjectName("rbRows");
    // Both radio buttons share the dialog as parent, so Qt keeps them exclusive and ByRows needs
    // to ask only this one.
    rbRows_->setChecked(true);
    rbCols_ = new QRadioButton("kolumny", this);
    rbCols_->setObjectName("rbCols");
    // The label shows the active cell's text, or its reference when that is empty.
    std::u16string field = book.GetText();
    if (field.empty()) field = book.FormatCellRef(book.GetRow(), book.GetCol(), false);
    lFieldName_ = new QLabel(QString::fromStdU16String(field), this);
    lFieldName_->setObjectName("lFieldName");
    cbFunction_ = new QComboBox(this);
    cbFunction_->setObjectName("cbFunction");
    // Op casts the chosen index straight to EFilterOp, so these texts must stay in the order of
    // its values.
    for (const char* text : kFilterOpTexts) cbFunction_->addItem(QString::fromUtf8(text));
    cbData_ = new QComboBox(this);
    cbData_->setObjectName("cbData");
    cbData_->setEditable(true);
    cbData_->setInsertPolicy(QComboBox::NoInsert);
    // The empty entry comes first and is selected below, so the dialog opens with no value rather
    // than the first one found.
    cbData_->addItem("");
    for (const std::u16string& value : FilterValues(book)) cbData_->addItem(QString::fromStdU16String(value));
    cbData_->setCurrentIndex(0);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* kind = new QHBoxLayout;
    kind->addWidget(new QLabel("Filtruj:", this));
    kind->addWidget(rbRows_);
    kind->addWidget(rbCols_);
    kind->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addLayout(kind, 0, 0, 1, 3);
    layout->addWidget(lFieldName_, 1, 0);
    layout->addWidget(cbFunction_, 1, 1);
    layout->addWidget(cbData_, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    resize(520, height());
}

bool TfFilter::ByRows() const
{
    return rbRows_->isChecked();
}

EFilterOp TfFilter::Op() const
{
    // An index of -1, a combo box with nothing chosen, becomes the first condition.
    return EFilterOp(std::max(cbFunction_->currentIndex(), 0));
}

std::u16string TfFilter::Value() const
{
    // The edit field's text, so a value typed by hand counts even if the list lacks it.
    return cbData_->currentText().toStdU16String();
}

bool FilterExecute(QWidget* parent, grid::TGridBook& book)
{
    TfFilter dialog(book, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyFilter(book, dialog.ByRows(), dialog.Op(), dialog.Value());
    return true;
}

}  // namespace ov::rubrikant
