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
    // Through the getters: a group the section does not define itself is its parent's.
    page_.Landscape = props->Landscape();
    page_.PageWidth = props->PageWidth();
    page_.PageHeight = props->PageHeight();
    page_.LeftMargin = props->LeftMargin();
    page_.RightMargin = props->RightMargin();
    page_.TopMargin = props->TopMargin();
    page_.BottomMargin = props->BottomMargin();
    page_.MarginHeader = props->MarginHeader();
    page_.MarginFooter = props->MarginFooter();
    page_.DefaultTabstop = props->DefaultTabstop();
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
    // The flags first: the values go where they came from, the section or its parent. The
    // orientation before the page: the page's width is the paper's height in landscape.
    props->SetLocalFlags(localFlags_);
    props->SetLandscape(page_.Landscape);
    props->SetPageWidth(page_.PageWidth);
    props->SetPageHeight(page_.PageHeight);
    props->SetLeftMargin(page_.LeftMargin);
    props->SetRightMargin(page_.RightMargin);
    props->SetTopMargin(page_.TopMargin);
    props->SetBottomMargin(page_.BottomMargin);
    props->SetMarginHeader(page_.MarginHeader);
    props->SetMarginFooter(page_.MarginFooter);
    props->SetDefaultTabstop(page_.DefaultTabstop);
    props->EndUpdate();
    c.NeedReformat = true;
}

}  // namespace ov
