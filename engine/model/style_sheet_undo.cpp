// TWPStyleSheetUndoObject: the document's style sheet as an undo step.
#include "engine/model/style_sheet_undo.h"

#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"

namespace ov {

namespace {

// The copy holds styles alone: a few attribute records are enough for them.
constexpr int32_t kCopyCacheRecords = 4096;

}  // namespace

TWPStyleSheetUndoObject::TWPStyleSheetUndoObject(TWPRTFDataCollection& collection)
    : collection_(collection), copy_(std::make_unique<TWPRTFProps>(kCopyCacheRecords))
{
    Source = &collection;
    TWPRTFProps& props = *collection.Props();
    copy_->NumberStyles().Assign(props.NumberStyles());
    copy_->ParStyles().Assign(props.ParStyles());
}

TWPStyleSheetUndoObject::~TWPStyleSheetUndoObject() = default;

void TWPStyleSheetUndoObject::Apply()
{
    TWPRTFDataCollection& c = collection_;
    // The styles this step replaces go to the other list, so that the step can be redone.
    c.redoRecording_ = !c.redoInProgress_;
    struct Back {
        TWPRTFDataCollection& c;
        ~Back() { c.redoRecording_ = c.redoInProgress_; }
    } back {c};
    if (c.RedoOption) c.RecordStyleSheetUndo();
    c.stopRedo_ = true;
    TWPRTFProps& props = *c.Props();
    props.NumberStyles().Assign(copy_->NumberStyles());
    props.ParStyles().Assign(copy_->ParStyles());
    props.RequestReformat();
    c.NeedReformat = true;
}

}  // namespace ov
