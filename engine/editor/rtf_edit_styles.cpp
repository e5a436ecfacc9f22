// TWPCustomRtfEdit: paragraph styles by name and the stack of writing attributes.
#include "engine/editor/rtf_edit.h"

#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/selected_text_attr.h"
#include "engine/model/style_collection.h"
#include "engine/model/writing_mode_attr.h"

namespace ov {

// Saves and restores the typing attributes as index words on a stack, and applies or reports
// paragraph styles by name. ApplyParStyle turns the name into a style number and GetStyleName
// turns a number back, with 0 standing for no style. Where there is a selection, it is used in
// place of the caret.
void TWPCustomRtfEdit::PushWritingAttr()
{
    writingAttrStack_.push_back(RTFData()->WritingAttr().GetCharAttrIndex());
}

void TWPCustomRtfEdit::PopWritingAttr()
{
    // A pop without a matching push leaves the typing attributes unchanged.
    if (writingAttrStack_.empty()) return;
    const uint32_t word = writingAttrStack_.back();
    writingAttrStack_.pop_back();
    RTFData()->WritingAttr().SetCharAttrIndex(word);
}

void TWPCustomRtfEdit::ApplyParStyle(const std::string& styleName)
{
    if (!CheckHasBody()) return;
    TWPRTFDataCollection* doc = RTFData();
    int32_t number = 0;
    // An empty name keeps number 0, so the apply calls below run with no style. An unknown name is
    // added to the collection first, so it also gets an ID.
    if (!styleName.empty()) {
        TWPRTFStyleCollection& styles = doc->Props()->ParStyles();
        TWPRTFStyleElement* style = styles.FindStyleByName(styleName);
        if (!style) style = styles.AddStyle(styleName, kUsedByAll);
        number = style->ID();
    }
    doc->StartNewUndoStep();
    const bool clearAttr = memo_->EditOptions & OptionBit(wpClearAttrOnStyleChange);
    TWPRTFDataCursor& cursor = TextCursor();
    if (HasSelection()) {
        cursor.SelectedAttr().ApplyStyleID(number, clearAttr, clearAttr);
    } else {
        TWPCurrentWritingmodeAttrInterface& writing = cursor.WritingAttr();
        if (!styleName.empty()) {
            writing.QueueStyleOperation(clearAttr, clearAttr);
            doc->WritingAttr().Clear();
        } else {
            cursor.RefreshWritingAttr();
        }
        // The typing attributes were just set: moving nowhere must not read them again.
        cursor.RefreshPar = cursor.CaretPar();
        cursor.RefreshPos = cursor.CaretPos();
        writing.ApplyStyleID(number, clearAttr, clearAttr);
    }
    DelayedReformat();
    DoChangeCursorPos();
}

std::string TWPCustomRtfEdit::GetStyleName(int32_t number)
{
    std::string name;
    // Without data, or for 0 and negative numbers, the name stays empty.
    if (memo_->HasData() && number > 0) RTFData()->Props()->ParStyles().GetStyleName(number, name);
    return name;
}

std::string TWPCustomRtfEdit::CurrentStyleName()
{
    if (!memo_->HasData()) return std::string();
    TWPRTFDataCursor& cursor = TextCursor();
    int32_t number = 0;
    if (HasSelection()) {
        // Refreshed before the read, so that the number comes from the present selection.
        cursor.SelectedAttr().Refresh(true);
        cursor.SelectedAttr().GetStyleID(number);
    } else if (TParagraph* par = cursor.CaretPar()) {
        // The caret paragraph gives its name directly; the writing attributes are asked only when
        // there is no such paragraph.
        std::string name;
        par->GetStyleName(name);
        return name;
    } else {
        cursor.WritingAttr().GetStyleID(number);
    }
    return GetStyleName(number);
}

}  // namespace ov
