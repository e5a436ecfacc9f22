// TWPMarginsUndoObject: the page margins of one section as an undo step.
#include "engine/model/margins_undo.h"

#include "engine/model/data_collection.h"
#include "engine/model/section_props.h"
#include "engine/model/text_header.h"

namespace ov {

TWPMarginsUndoObject::TWPMarginsUndoObject(TWPRTFDataCollection& collection, int32_t sectionID)
    : collection_(collection), sectionID_(sectionID)
{
    Source = &collection;
    const TWPRTFSectionProps* props = Props();
    if (!props) return;
    captured_ = true;
    // The local flags tell whether the margins were the section's own or its parent's.
    localFlags_ = props->LocalFlags();
    left_ = props->LeftMargin();
    right_ = props->RightMargin();
    top_ = props->TopMargin();
    bottom_ = props->BottomMargin();
}

TWPRTFSectionProps* TWPMarginsUndoObject::Props() const
{
    // Looked up by number: the section object may have been replaced since.
    return sectionID_ <= 0 ? &collection_.Header() : collection_.FindSectionProps(sectionID_);
}

void TWPMarginsUndoObject::Apply()
{
    TWPRTFSectionProps* props = Props();
    if (!props) return;
    TWPRTFDataCollection& c = collection_;
    // The margins this step replaces go to the other list, so that the step can be redone.
    c.redoRecording_ = !c.redoInProgress_;
    struct Back {
        TWPRTFDataCollection& c;
        ~Back() { c.redoRecording_ = c.redoInProgress_; }
    } back {c};
    if (c.RedoOption) c.RecordMarginsUndo(sectionID_);
    c.stopRedo_ = true;
    props->BeginUpdate();
    // The flags first: the margins go where they came from, the section or its parent.
    props->SetLocalFlags(localFlags_);
    props->SetLeftMargin(left_);
    props->SetRightMargin(right_);
    props->SetTopMargin(top_);
    props->SetBottomMargin(bottom_);
    props->EndUpdate();
    c.NeedReformat = true;
}

}  // namespace ov
