// TWPTableDlg and its form TWPTableDialog: the size, width, alignment and border of a new table,
// inserted at the cursor of the component's own editor, nested inside a table when offered.
#pragma once

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ov {

class TParagraph;
class TWPCustomRtfEdit;
class TWPValueEdit;

class TWPTableDialog : public TWPDialogForm {
public:
    TWPTableDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor);

    // Inserts the table as the form says; the new table paragraph.
    TParagraph* InsertTable();

    TWPValueEdit *seColumns, *seRows, *seWidth;
    QComboBox *CmbBxAlignment, *CmbBxBorder;
    QCheckBox* cbNestTable;
    QPushButton *btnOk, *btnCancel;

private:
    TWPCustomRtfEdit* editor_;
};

enum TWPTableDlgOption : uint8_t { wpNestingAsInEditOptions = 1, wpAllowTableInTable = 2, wpDefaultTableInTable = 4 };

class TWPTableDlg : public TWPCustomAttrDlg {
public:
    using TWPCustomAttrDlg::TWPCustomAttrDlg;
    // Works only on its own EditBox, never on the editor activated last.
    bool Execute() override;

    uint8_t Options = wpNestingAsInEditOptions;
};

}  // namespace ov
