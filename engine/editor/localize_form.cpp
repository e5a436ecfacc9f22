// The localized form bases: texts from the store at the first show, and the formatting
// dialogs' link to the component that shows them.
#include "engine/editor/localize_form.h"

#include "engine/editor/custom_attr_dlg.h"
#include "engine/editor/localization_interface.h"
#include "engine/editor/rtf_edit.h"

namespace ov {

TWPLocalizeForm::TWPLocalizeForm(QWidget* parent) : QDialog(parent) { }

void TWPLocalizeForm::LoadTexts()
{
    if (TWPLocalizationInterface* loc = GlobalLocalization()) loc->LoadForm(GetLocalizePath(), this, true, true, true);
}

std::string TWPLocalizeForm::GetLocalizePath() const
{
    std::string path = LocalizeGroup;
    if (!path.empty()) path += '/';
    return path + (LocalizeName.empty() ? objectName().toStdString() : LocalizeName);
}

void TWPLocalizeForm::showEvent(QShowEvent* event)
{
    // The controls exist only once the derived constructor has run: the first show is the
    // earliest moment the form is complete.
    if (!created_) {
        created_ = true;
        if (LocalizeOnCreate() && !NoLocalize) LoadTexts();
    }
    QDialog::showEvent(event);
}

namespace {

QWidget* FormParent(TWPCustomAttrDlg* dialog, QWidget* parent)
{
    if (parent || !dialog || !dialog->EditBox()) return parent;
    return dialog->EditBox()->window();
}

}  // namespace

TWPShadedForm::TWPShadedForm(TWPCustomAttrDlg* dialog, QWidget* parent)
    : TWPLocalizeForm(FormParent(dialog, parent)), dialog_(dialog)
{
    LocalizeGroup = "WPTDlg";
}

TWPCustomAttrDlg* TWPShadedForm::Dialog() const
{
    return static_cast<TWPCustomAttrDlg*>(dialog_.data());
}

void TWPShadedForm::showEvent(QShowEvent* event)
{
    TWPLocalizeForm::showEvent(event);
    if (TWPCustomAttrDlg* dialog = Dialog()) dialog->DoShowDialog(this);
}

}  // namespace ov
