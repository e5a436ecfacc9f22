// The "OK" and "Anuluj" buttons of Rubrikant's own dialogs, named as tests and the translator
// find them.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace ov::rubrikant {

inline QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("BOK");
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole)->setObjectName("BCancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace ov::rubrikant
