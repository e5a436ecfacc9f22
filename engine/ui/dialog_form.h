// TWPDialogForm: what every formatting dialog's form shares beyond the shaded form: Escape
// cancels whatever control has the focus, and the measurement fields show the one display unit
// all dialogs share.
#pragma once

#include "engine/editor/localize_form.h"
#include "engine/model/edit_unit.h"
#include "engine/model/vcl_strings.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace ov {

class TWPValueEdit;

class TWPDialogForm : public TWPShadedForm {
public:
    // name: the form's object name, under which the store keeps its texts.
    TWPDialogForm(TWPCustomAttrDlg* dialog, const char* name, QWidget* parent = nullptr);

    // A field that shows a length: it takes the shared unit when the form is shown, and a unit
    // the user picks in it becomes the shared unit of this form's fields and of later dialogs.
    void AddMeasureField(TWPValueEdit* field);
    const std::vector<TWPValueEdit*>& MeasureFields() const { return measureFields_; }

    // Set when the form has already changed the document (an "Apply" button), so cancelling
    // must not pretend the document is as it was.
    bool DocumentChanged = false;

protected:
    // The named controls the forms are made of, with the English texts the store replaces.
    static QLabel* NewLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy);
    static QPushButton* NewButton(QWidget* parent, const char* name, const char* text);
    // A drop-down list; an editable one keeps what is typed out of its entries.
    static QComboBox* NewList(QWidget* parent, const char* name, bool editable = false);
    // A list entry from the engine's localizable strings.
    static QString EngineText(TWPVCLString entry);

    // Whether the field shows the shared unit now (a field that may hold another kind of value,
    // such as lines or percent, keeps it while it does).
    virtual bool FollowsSharedUnit(const TWPValueEdit& field) const;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowUnit(TWPEditUnit unit);
    void WatchKeys(QObject* object);

    std::vector<TWPValueEdit*> measureFields_;
    bool showingUnit_ = false;
};

}  // namespace ov
