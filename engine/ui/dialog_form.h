// TWPDialogForm: what every formatting dialog's form shares beyond the shaded form: Escape
// cancels whatever control has the focus, and the measurement fields show the one display unit
// all dialogs share.
#pragma once

#include "engine/editor/localize_form.h"
#include "engine/model/edit_unit.h"

#include <vector>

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
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowUnit(TWPEditUnit unit);
    void WatchKeys(QObject* object);

    std::vector<TWPValueEdit*> measureFields_;
    bool showingUnit_ = false;
};

}  // namespace ov
