// TWPStringDlg and its form TWPStringDialog: two strings asked for under captions the caller
// gives (for a hyperlink: the text shown and the address), and whether either changed.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ov {

class TWPStringDialog : public TWPDialogForm {
public:
    explicit TWPStringDialog(TWPCustomAttrDlg* dialog);

    QLabel *Label1, *Label2;
    QLineEdit *aText, *aData;
    QPushButton *btnOk, *btnCancel;
};

class TWPStringDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    // False without its own editor, when refused, cancelled, or when neither text changed; the
    // changed texts are stored back.
    bool Execute() override;

    std::string Caption, UpperCaption, LowerCaption, UpperText, LowerText;
    bool UpperTextChanged = false, LowerTextChanged = false;
};

}  // namespace ov
