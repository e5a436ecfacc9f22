// TWPRTFDataCollection: the services the editor control asks of a document - the page setup
// at the cursor, the font cache reset, and the walk over all text objects.
#include "engine/model/data_collection.h"

#include <algorithm>

#include "engine/model/block_layout.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_obj.h"

namespace ov {

// The page setup is handed out as a reference to one object, built on first use with the header as
// parent and refilled by each successful query, so a later query overwrites what an earlier caller
// still holds. Without a laid-out page the caller gets the header itself instead. The font reset
// reaches each document attached to the shared properties, and the object walk is ended from its
// callback through StopEnum.
TWPRTFSectionProps& TWPRTFDataCollection::CursorPageProps()
{
    if (!cursorPageProps_) {
        cursorPageProps_ = std::make_unique<TWPRTFSectionProps>(nullptr);
        cursorPageProps_->SetParent(header_.get());
    }
    return *cursorPageProps_;
}

TWPRTFSectionProps& TWPRTFDataCollection::GetCursorPageProps()
{
    TParagraph* par = cursor_ ? cursor_->CaretPar() : nullptr;
    if (!par || par->FirstPage() < 0) return Header();
    int32_t pageIndex = par->FirstPage();
    int32_t line = cursor_->CursorLineIndex();
    // A paragraph can run over several pages: one starting on page 2 with the caret in a line on
    // page 3 gives 3. A line index out of range keeps the first page.
    if (line >= 0 && line < par->LineCount()) pageIndex = std::max(pageIndex, par->Lines()[size_t(line)].Page);
    TWPRTFDataBlock* body = FindBlock(wpIsBody, wpraIgnored, "*", 0);
    if (!body) body = BodyBlock();
    TWPPageMetrics m;
    IWPBlockLayout* layout = BlockLayout();
    if (!layout || !layout->PageMetrics(*body, pageIndex, m)) return Header();
    TWPRTFSectionProps& props = CursorPageProps();
    props.SetLocalFlags(0xFF);
    props.BeginUpdate();
    props.SetLandscape(m.PageWidth > m.PageHeight);
    props.SetPageWidth(m.PageWidth);
    props.SetPageHeight(m.PageHeight);
    props.SetLeftMargin(m.LeftMargin);
    props.SetRightMargin(m.RightMargin);
    props.SetTopMargin(m.TopMargin);
    props.SetBottomMargin(m.BottomMargin);
    props.EndUpdate();
    return props;
}

void TWPRTFDataCollection::ResetFontCacheAndReformat()
{
    if (!rtfProps_) return;
    // Cached fonts go before the reformat, which would otherwise measure with them.
    rtfProps_->FontCache().Clear();
    rtfProps_->UpdateResolution(Layout.Has(wpfAlwaysFormatWithScreenRes));
    for (int32_t i = 0; i < rtfProps_->DataCollectionCount(); ++i)
        if (auto* doc = dynamic_cast<TWPRTFDataCollection*>(rtfProps_->GetDataCollection(i))) doc->ReformatAll(true);
}

int32_t TWPRTFDataCollection::EnumTextObjects(void* param, const TEnumTextObjectsEvent& visit,
                                              TWPRTFDataBlock* onlyBlock)
{
    StopEnum = false;
    int32_t calls = 0;
    // The walk runs over a copy, so a callback may change the document's block list, but must not
    // destroy a block still to be visited.
    std::vector<TWPRTFDataBlock*> blocks = onlyBlock ? std::vector<TWPRTFDataBlock*> {onlyBlock} : Blocks();
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
        for (TParagraph* p = (*b)->PeekFirstPar(); p; p = p->NextInTree()) {
            if (!p->HasObjects()) continue;
            for (int32_t pos = 0; pos < p->CharCount(); ++pos) {
                uint16_t index = p->GetObjIndex(pos);
                if (index == 0) continue;
                if (auto* obj = dynamic_cast<TWPTextObj*>(p->GetObjectByIndex(index))) {
                    // Counted even without a callback, so an empty visit just counts the objects.
                    ++calls;
                    if (visit) visit(*this, **b, *p, *obj, param);
                }
                if (StopEnum) return calls;
            }
        }
    return calls;
}

}  // namespace ov
