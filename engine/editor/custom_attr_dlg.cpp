// The dialog components' base: the editor link and the environment's say over showing a form.
#include "engine/editor/custom_attr_dlg.h"

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/data_collection.h"
#include "engine/model/rtf_props.h"

namespace ov {

TWPCustomAttrDlg::TWPCustomAttrDlg(QObject* parent) : QObject(parent) { }

TWPCustomRtfEdit* TWPCustomAttrDlg::EditBox() const
{
    // The pointer clears itself when the editor is destroyed. The cast holds because SetEditBox,
    // the one place that stores it, accepts nothing but a TWPCustomRtfEdit.
    return static_cast<TWPCustomRtfEdit*>(editBox_.data());
}

void TWPCustomAttrDlg::SetEditBox(TWPCustomRtfEdit* editor)
{
    editBox_ = editor;
}

bool TWPCustomAttrDlg::CanModify()
{
    TWPCustomRtfEdit* editor = EditBox();
    if (!editor) {
        EditBoxWasModified = true;
        return true;
    }
    // The flag must be read before DoChange, which marks the editor changed and would hide the
    // earlier state.
    EditBoxWasModified = editor->GetModified();
    if (!editor->IsWritable()) return false;
    editor->DoChange();
    return true;
}

// The lookup runs anew on each call, so a change of editor or of its document's environment takes
// effect at the next hook.
TVOZadezEnviroment* TWPCustomAttrDlg::Environment() const
{
    if (TWPCustomRtfEdit* editor = EditBox()) {
        TWPRTFProps* props = editor->RTFData()->Props();
        if (props && props->Environment()) return dynamic_cast<TVOZadezEnviroment*>(props->Environment());
    }
    return EditorEnvironment();
}

bool TWPCustomAttrDlg::BeforeExecute(QWidget* form)
{
    TVOZadezEnviroment* environment = Environment();
    // Without an environment the test stops at its first half and the form is allowed.
    return !environment || environment->ExecuteDialogHook(EditBox(), this, form);
}

void TWPCustomAttrDlg::DoShowDialog(QWidget* form)
{
    if (TVOZadezEnviroment* environment = Environment()) environment->ShowDialogHook(EditBox(), this, form);
    if (OnShowDialog) OnShowDialog(form);
}

}  // namespace ov
