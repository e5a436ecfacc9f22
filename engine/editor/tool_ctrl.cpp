#include "engine/editor/tool_ctrl.h"

#include "engine/editor/rich_text.h"

namespace ov {

TWPCustomToolCtrl::TWPCustomToolCtrl(QWidget* parent) : QWidget(parent) { }

void TWPCustomToolCtrl::AttachEditor(TWPCustomRichText* editor)
{
    if (editor != Editor()) {
        disconnect(editorGone_);
        editor_ = editor;
        // A freed editor detaches itself through its destructor; destroyed() covers an editor
        // deleted while its link was already cleared.
        if (editor) editorGone_ = connect(editor, &QObject::destroyed, this, [this] { AttachEditor(nullptr); });
    }
    if (RTFEditChanged) RTFEditChanged(this, editor);
}

TWPCustomRichText* TWPCustomToolCtrl::Editor() const
{
    return dynamic_cast<TWPCustomRichText*>(editor_.data());
}

TWPRTFProps* TWPCustomToolCtrl::EditorProps() const
{
    TWPCustomRichText* ed = Editor();
    if (!ed || !ed->Memo().HasData()) return nullptr;
    return ed->RTFData()->Props();
}

}  // namespace ov
