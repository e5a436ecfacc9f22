#include "engine/editor/ruler_state.h"

#include "engine/editor/rich_text.h"

namespace ov {

void TWPCustomRuler::UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* /*par*/)
{
    data_ = data;
    editor_ = editor;
}

bool TWPCustomRuler::DoChanging(int32_t element)
{
    bool proceed = true;
    if (OnChanging) OnChanging(*this, element, proceed);
    return proceed;
}

void TWPCustomRuler::DoChanged(int32_t element)
{
    if (OnChanged) OnChanged(*this, element);
}

TWPRTFSectionProps* TWPCustomRuler::PageProps() const
{
    return data_ ? &data_->GetCursorPageProps() : nullptr;
}

TWPCustomRichText* TWPCustomGutter::Editor() const
{
    return dynamic_cast<TWPCustomRichText*>(editor_.data());
}

void TWPCustomGutter::SetEditor(TWPCustomRichText* editor)
{
    editor_ = editor;
}

}  // namespace ov
