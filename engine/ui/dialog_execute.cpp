// The common Execute of the dialog components.
#include "engine/ui/dialog_execute.h"

#include "engine/editor/custom_attr_dlg.h"
#include "engine/editor/rtf_edit.h"
#include "engine/ui/dialog_form.h"
#include "engine/ui/dialog_undo.h"

#include <QDialog>

namespace ov {

TWPCustomRtfEdit* DialogEditor(const TWPCustomAttrDlg& component)
{
    if (TWPCustomRtfEdit* own = component.EditBox()) return own;
    return TWPCustomRtfEdit::CurrentEditor();
}

bool ExecuteAttrDialog(TWPCustomAttrDlg& component, const TWPDialogSteps& steps)
{
    TWPCustomRtfEdit* editor = DialogEditor(component);
    if (steps.NeedsEditor && !editor) return false;
    if (steps.StartChange && !component.CanModify()) return false;

    TWPDialogUndoFence fence(editor);
    std::unique_ptr<TWPDialogForm> form = steps.MakeForm(editor);
    if (steps.Fill) steps.Fill(*form);
    bool ok = false;
    if (component.BeforeExecute(form.get())) ok = form->exec() == QDialog::Accepted;
    // OK on a form that changes the document is a change, as is one applied before closing.
    fence.Closed(form->DocumentChanged || (ok && steps.StartChange));

    // Only the component's own editor had its flag recorded; the flag stays raised when the form
    // changed the document before it was cancelled.
    TWPCustomRtfEdit* own = component.EditBox();
    if (!ok && steps.StartChange && steps.RestoreModified && own && !form->DocumentChanged)
        own->SetModified(component.EditBoxWasModified);
    return ok;
}

}  // namespace ov
