// ExecuteAttrDialog: the steps every dialog component's Execute takes: find the editor, record
// and raise its modified flag, make and fill the form, let the environment forbid it, show it
// modally, fence the undo history when the change recorded no undo step, and put the flag back
// when the user did not confirm.
#pragma once

#include <functional>
#include <memory>

namespace ov {

class TWPCustomAttrDlg;
class TWPCustomRtfEdit;
class TWPDialogForm;

struct TWPDialogSteps {
    // Without an editor (neither the component's nor the last activated one) nothing is shown.
    bool NeedsEditor = true;
    // Records the modified flag and marks the editor changed; a read-only editor stops here.
    bool StartChange = true;
    // Whether anything but OK puts the recorded flag back (only on the component's own editor).
    bool RestoreModified = true;
    // Makes the form for the editor (nil when NeedsEditor is off and there is none).
    std::function<std::unique_ptr<TWPDialogForm>(TWPCustomRtfEdit* editor)> MakeForm;
    // Fills the made form from the editor; may be empty when MakeForm fills it.
    std::function<void(TWPDialogForm& form)> Fill;
};

// The component's own editor, else the one that was activated last; nil when neither.
TWPCustomRtfEdit* DialogEditor(const TWPCustomAttrDlg& component);

// True when the user confirmed the form with OK.
bool ExecuteAttrDialog(TWPCustomAttrDlg& component, const TWPDialogSteps& steps);

}  // namespace ov
