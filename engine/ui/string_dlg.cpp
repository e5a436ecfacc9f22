// The two-string dialog.
#include "engine/ui/string_dlg.h"

#include "engine/editor/rtf_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ov {

// Asks for two strings in a modal form and reports whether either was changed. Execute fills the
// captions and texts of a short-lived form from the component's fields, runs it and, once it is
// accepted, compares the typed texts with the old ones before storing them back. The constructor
// only builds the widgets, with hyperlink captions that Execute replaces before the form is shown.
TWPStringDialog::TWPStringDialog(TWPCustomAttrDlg* dialog) : TWPDialogForm(dialog, "WPStringDialog")
{
    setWindowTitle(QStringLiteral("Modify Hyperlink"));
    aText = new QLineEdit(this);
    aText->setObjectName(QStringLiteral("aText"));
    aData = new QLineEdit(this);
    aData->setObjectName(QStringLiteral("aData"));
    Label1 = NewLabel(this, "Label1", "Hyperlink", aText);
    Label2 = NewLabel(this, "Label2", "URL", aData);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    aText->setMinimumWidth(320);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(aText, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(aData, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TWPStringDlg::Execute()
{
    if (!EditBox()) return false;
    // The environment is asked before there is a form.
    if (!BeforeExecute(nullptr) || !CanModify()) return false;
    TWPStringDialog form(this);
    form.setWindowTitle(QString::fromStdString(Caption));
    form.Label1->setText(QString::fromStdString(UpperCaption));
    form.Label2->setText(QString::fromStdString(LowerCaption));
    form.aText->setText(QString::fromStdString(UpperText));
    form.aData->setText(QString::fromStdString(LowerText));
    // Cleared before the form runs, so that a cancelled dialog does not leave flags set by an
    // earlier run.
    UpperTextChanged = LowerTextChanged = false;
    if (form.exec() != QDialog::Accepted) return false;
    const std::string upper = form.aText->text().toStdString();
    const std::string lower = form.aData->text().toStdString();
    // Compared before the assignments below, after which both flags would be false. If "Home"
    // becomes "Start" and the second text stays, only UpperTextChanged is set and the result is
    // true.
    UpperTextChanged = upper != UpperText;
    LowerTextChanged = lower != LowerText;
    UpperText = upper;
    LowerText = lower;
    return UpperTextChanged || LowerTextChanged;
}

}  // namespace ov
