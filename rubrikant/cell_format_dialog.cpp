/*
 * A modal dialog with one tab edits a cell's horizontal and vertical alignment and its word wrap.
 * CellFormatExecute builds the dialog from the caller's values, runs it, and reads the widgets
 * back only after OK. The codes count from 1 and the combo boxes from 0, so Choose subtracts one
 * on the way in and the getters add one on the way out.
 */
#include "rubrikant/cell_format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "rubrikant/dialog_buttons.h"

namespace ov::rubrikant {

namespace {

// The position in each list is the alignment code less one, so reordering or inserting an entry
// changes the code that is returned.
const char* const kHorizontal[] = {
    "Ogólne", "Lewe", "Srodek", "Prawa", "Wypełnienie", "Wyjustuj", "Wyrównaj zaznaczenie do srodka"};
const char* const kVertical[] = {"Górne", "Środek", "Dolne"};

// A code out of the list's range shows the first entry.
void Choose(QComboBox* box, int16_t code)
{
    // With seven entries, code 3 selects index 2, while 0 or 8 selects index 0 and would then be
    // read back as 1.
    box->setCurrentIndex(code >= 1 && code <= box->count() ? code - 1 : 0);
}

}  // namespace

TFCellFormat::TFCellFormat(int16_t horizontal, bool wrap, int16_t vertical, QWidget* parent) : QDialog(parent)
{
    setObjectName("TFCellFormat");
    setWindowTitle("Formatuj komórki");
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    page->setObjectName("TSAlignment");
    tabs->addTab(page, QString::fromUtf8("Wyrównanie"));
    cbHAlign_ = new QComboBox(page);
    cbHAlign_->setObjectName("CBHAlign");
    for (const char* item : kHorizontal) cbHAlign_->addItem(QString::fromUtf8(item));
    cbVAlign_ = new QComboBox(page);
    cbVAlign_->setObjectName("CBVAlign");
    for (const char* item : kVertical) cbVAlign_->addItem(QString::fromUtf8(item));
    cbWordWrap_ = new QCheckBox("Zawijaj tekst", page);
    cbWordWrap_->setObjectName("CBWordWrap");
    auto* form = new QFormLayout(page);
    form->addRow("Poziomo:", cbHAlign_);
    form->addRow("Pionowo:", cbVAlign_);
    form->addRow(cbWordWrap_);
    // Choose checks the code against the box's count, so the entries must already be in place.
    Choose(cbHAlign_, horizontal);
    Choose(cbVAlign_, vertical);
    cbWordWrap_->setChecked(wrap);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

int16_t TFCellFormat::Horizontal() const
{
    return int16_t(cbHAlign_->currentIndex() + 1);
}

bool TFCellFormat::Wrap() const
{
    return cbWordWrap_->isChecked();
}

int16_t TFCellFormat::Vertical() const
{
    return int16_t(cbVAlign_->currentIndex() + 1);
}

bool CellFormatExecute(QWidget* parent, int16_t& horizontal, bool& wrap, int16_t& orientation, int16_t& vertical)
{
    TFCellFormat dialog(horizontal, wrap, vertical, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's variables are written only past the Cancel return, so a cancelled dialog leaves
    // all four as they were.
    horizontal = dialog.Horizontal();
    wrap = dialog.Wrap();
    vertical = dialog.Vertical();
    orientation = 0;
    return true;
}

}  // namespace ov::rubrikant
