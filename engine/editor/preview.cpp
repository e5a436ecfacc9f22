/*
 * Shows another editor's document without owning it. SetWPRichText only asks the source editor to
 * link or unlink; PreviewSourceChanged then swaps the document and arranges the pages anew. Page
 * turning and scrolling end in SetPageNumber, and painting first checks that the arranged pages
 * still match the source. The borrowed document must be released before another is assigned and
 * before the preview is gone.
 */
#include "engine/editor/preview.h"

#include <algorithm>
#include <limits>

#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"

namespace ov {

TWPPreview::TWPPreview(QWidget* parent) : TWPCustomRtfEdit(parent)
{
    SetReadonly(true);
    SetViewOptions(ViewOptions() | OptionBit(wpHideSelection) | OptionBit(wpDisableMisspellMarkers) |
                   OptionBit(wpDontGrayHeaderFooterInLayout) | OptionBit(wpUseOwnDoubleBuffer));
    SetEditOptions(0);
    SetEditOptionsEx(OptionBit(wpDisableSelection) | OptionBit(wpDisableCaret));
}

TWPPreview::~TWPPreview()
{
    // The borrowed document is given back while this is still a preview.
    SetWPRichText(nullptr);
}

void TWPPreview::SetWPRichText(TWPCustomRtfEdit* source)
{
    // A preview given as source is treated as null, so it also unlinks the present source.
    if (dynamic_cast<TWPPreview*>(source)) source = nullptr;
    if (source == PreviewSource()) return;
    if (source)
        source->SetLinkedPreview(this);
    else if (TWPCustomRtfEdit* old = PreviewSource())
        old->SetLinkedPreview(nullptr);
}

void TWPPreview::PreviewSourceChanged()
{
    TWPCustomRtfEdit* source = PreviewSource();
    // borrowed_ remembers whose document is held, so a repeated call for the same source does not
    // release and rebuild.
    if (source == borrowed_) return;
    ReleaseRTFData();
    borrowed_ = source;
    if (source) {
        AssignRTFData(source->RTFData());
        // The preview shows the block the source shows.
        if (TWPRTFDataBlock* shown = source->Memo().ActiveText()) Memo().SetActiveText(shown);
    }
    Memo().BuildPageTable();
    Memo().ArrangePages();
    viewport()->update();
}

void TWPPreview::SetSinglePageMode(bool value)
{
    Memo().SetSinglePageMode(value);
    viewport()->update();
}

void TWPPreview::SetPageNumber(int32_t value)
{
    const int32_t count = PageCount();
    // With 10 pages a value of 12 shows page 9, the last, as pages count from 0; with no pages it
    // is 0. SB_BOTTOM relies on this limit.
    TWPCustomRtfEdit::SetPageNumber(count > 0 ? std::min(value, count - 1) : 0);
}

void TWPPreview::SetShowPagenumber(bool value)
{
    const uint32_t bit = OptionBit(wpShowPageNRinGap);
    SetViewOptions(value ? ViewOptions() | bit : ViewOptions() & ~bit);
}

void TWPPreview::RefreshDisplay()
{
    if (!PreviewSource()) {
        TWPCustomRtfEdit::RefreshDisplay();
        return;
    }
    Memo().BuildPageTable();
    Memo().ArrangePages();
    viewport()->update();
}

bool TWPPreview::PagesOneByOne() const
{
    // Without a source, or in a layout other than these two, the scroll bar moves as in a plain
    // editor.
    return SinglePageMode() && PreviewSource() && (LayoutMode() == wplayLayout || LayoutMode() == wplayFullLayout);
}

void TWPPreview::VScroll(int32_t code, int32_t thumbPosition)
{
    if (!PagesOneByOne()) {
        TWPCustomRtfEdit::VScroll(code, thumbPosition);
        return;
    }
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        SetPageNumber(PageNumber() - 1);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        SetPageNumber(PageNumber() + 1);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ShowPageHint = true;
        // While pages turn one by one the thumb position is itself a page number, not a distance.
        SetPageNumber(thumbPosition);
        break;
    case SB_TOP:
        SetPageNumber(0);
        break;
    case SB_BOTTOM:
        SetPageNumber(std::numeric_limits<int32_t>::max());
        break;
    case SB_ENDSCROLL:
        ShowPageHint = false;
        break;
    default:
        return;
    }
    // The page table rebuilt for the page shown brings the scroll bars with it.
    viewport()->update();
}

void TWPPreview::paintEvent(QPaintEvent* event)
{
    TWPCustomRtfEdit* source = PreviewSource();
    // A source being destroyed is not asked for its pages, and single-page mode skips the check.
    if (source && !source->Destroying() && Memo().HasData() && !SinglePageMode()) {
        TWPRTFDataCollection* doc = RTFData();
        TWPRTFDataBlock* active = Memo().ActiveText();
        // The source may have deleted the block shown here, so a block no longer in the document
        // is replaced by the body before anything is arranged or painted.
        if (!active || !doc->HasBlock(active)) Memo().SetActiveText(doc->GetOrAddBlock(wpIsBody, wpraOnAllPages, ""));
        // The source changed its pages since they were arranged here.
        if (source->PageCount() != Memo().DisplayedPageCount()) {
            Memo().BuildPageTable();
            Memo().ArrangePages();
        }
    }
    TWPCustomRtfEdit::paintEvent(event);
}

}  // namespace ov
