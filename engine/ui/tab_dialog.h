// TWPTabDlg and its form TWPTabDialog: the tab stops of the selected paragraphs (or of the
// current one) and the document's default tab distance. Changes are collected in the form's
// list and reach the document only on OK.
#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

#include "engine/editor/custom_attr_dlg.h"
#include "engine/ui/dialog_form.h"
#include "engine/model/edit_unit.h"

class QLabel;
class QString;
class QListWidget;
class QPushButton;

namespace ov {

class TCanvas;
class TRadioGroup;
class TWPCustomRtfEdit;
class TWPValueEdit;
struct TRect;

// One entry of the list: position in twips, kind (0 left, 1 right, 2 centre, 3 decimal, 4 bar),
// fill (0 none to 7 arrow, as the fill group's items) and fill colour (a palette index).
struct TWPTabDlgPrp {
    int32_t Position = 0;
    uint8_t Kind = 0;
    uint8_t Fill = 0;
    int32_t FillColor = 0;
};

// An entry's position as the list shows it, in the unit the user chose and with the decimal
// separator of the user's language ("8,00 cm" in Polish).
QString TabPositionText(int32_t twips);

class TWPTabDialog : public TWPDialogForm {
public:
    TWPTabDialog(TWPCustomAttrDlg* dialog, TWPCustomRtfEdit* editor, QWidget* parent = nullptr);

    TWPCustomRtfEdit* Editor() const;
    const std::vector<TWPTabDlgPrp>& Entries() const { return entries_; }
    // Positions to delete on OK, in the order collected.
    const std::vector<int32_t>& DeleteList() const { return deleteList_; }

    // Draws one entry into the item rectangle, as the list shows it.
    void PaintEntry(TCanvas& canvas, const TRect& rect, const TWPTabDlgPrp& entry) const;

    TWPValueEdit* veTabDefault;
    TWPValueEdit* veInsertTab;
    QListWidget* TabList;
    TRadioGroup* AlignmentGroup;
    TRadioGroup* TabFillGroup;
    QPushButton* btnInsert;
    QPushButton* btnDelete;
    QPushButton* btnDeleteAll;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void AppendEntry(const TWPTabDlgPrp& entry);
    void ListSelectionChanged();
    void GroupClicked();
    void InsertPositionChanged();
    void InsertClick();
    void DeleteClick();
    void DeleteAllClick();
    void OkClick();
    int SelectedRow() const;

    QPointer<QWidget> editor_;
    std::vector<TWPTabDlgPrp> entries_;
    std::vector<int32_t> deleteList_;
    bool filled_ = false;
    bool settingFromList_ = false;
};

class TWPTabDlg : public TWPCustomAttrDlg {
public:
    explicit TWPTabDlg(QObject* parent = nullptr);
    // True after OK. Needs an editor; on any other result the editor's modified flag goes back
    // to what it was, when the component has an editor of its own.
    bool Execute() override;
};

}  // namespace ov
