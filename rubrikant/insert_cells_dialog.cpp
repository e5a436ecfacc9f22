/*
 * Asks how inserted cells make room and returns the answer as a number. InsertCellsExecute runs
 * the dialog modally, and the order of the radio items alone decides the code.
 */
#include "rubrikant/insert_cells_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/radio_group.h"
#include "rubrikant/dialog_buttons.h"

namespace ov::rubrikant {

TFdlginsertCells::TFdlginsertCells(QWidget* parent) : QDialog(parent)
{
    setObjectName("TFdlginsertCells");
    setWindowTitle("Wstaw komórki");
    rgShiftType_ = new TRadioGroup("Wstaw", this);
    rgShiftType_->setObjectName("RGshifttype");
    rgShiftType_->SetItems({"&Przesuń komórki w prawo", QString::fromUtf8("Przesuń komórki w &dół"), "&Cały wiersz",
                            QString::fromUtf8("Cała &kolumna")});
    rgShiftType_->SetItemIndex(0);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgShiftType_);
    layout->addWidget(buttons);
}

int16_t TFdlginsertCells::Shift() const
{
    // Items count from 0 and codes from 1: "Cały wiersz", item 2, gives 3. No choice, index -1,
    // gives 0.
    return int16_t(rgShiftType_->ItemIndex() + 1);
}

bool InsertCellsExecute(QWidget* parent, int16_t& shift)
{
    TFdlginsertCells dialog(parent);
    // A code below 1 counts as a cancel; shift is then left as the caller had it.
    if (dialog.exec() != QDialog::Accepted || dialog.Shift() < 1) return false;
    shift = dialog.Shift();
    return true;
}

}  // namespace ov::rubrikant
