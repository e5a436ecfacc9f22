// TTextHeader: the page setup of a whole document, parent of its sections' page setup, with
// the defaults that a reset goes back to.
#include "engine/model/text_header.h"

#include <algorithm>
#include <utility>

namespace ov {

// Builds the page setup from a set of defaults that callers can change, then stores it as one
// block of section values. The object is its own parent, so the lookup for inherited values ends
// here. A reset reads the Default fields and overwrites the stored values, so changed defaults
// take effect at the next reset.
TTextHeader::TTextHeader(IWPSectionOwner* owner) : TWPRTFSectionProps(owner)
{
    parent_ = this;
    ResetToDefaults();
    SetDefaultTabstop(720);
}

void TTextHeader::ResetToDefaults()
{
    BeginUpdate();
    localFlags_ = wpsecPaper | wpsecMargins | wpsecDefaultTab | wpsecMarginMirror;
    // The defaults themselves are raised, not just the stored copy. With side margins of 1880
    // each, a page narrower than 1880 + 1880 + 100 = 3860 becomes 3860.
    DefaultPageWidth = std::max(DefaultPageWidth, DefaultLeftMargin + DefaultRightMargin + 100);
    DefaultPageHeight = std::max(DefaultPageHeight, DefaultTopMargin + DefaultBottomMargin + 100);
    TWPSectionValues v = Values();
    v.PaperWidth = DefaultPageWidth;
    v.PaperHeight = DefaultPageHeight;
    v.LeftMargin = DefaultLeftMargin;
    v.RightMargin = DefaultRightMargin;
    v.TopMargin = DefaultTopMargin;
    v.BottomMargin = DefaultBottomMargin;
    v.MarginHeader = DefaultMarginHeader;
    v.MarginFooter = DefaultMarginFooter;
    v.Landscape = DefaultLandscape;
    // A 12240 by 15840 default is stored as 15840 by 12240.
    if (DefaultLandscape) {
        // The page comes out wide with the paper stored that way and Landscape off.
        std::swap(v.PaperWidth, v.PaperHeight);
        v.Landscape = !v.Landscape;
    }
    StoreValues(v);
    RecalcWhenOwned();
    EndUpdate();
}

void TTextHeader::SetDefaultPageSize(TWPPageSettings size)
{
    int32_t width, height;
    // A custom size or one the table lacks keeps the current width and height, yet is still
    // remembered below.
    if (size != wp_Custom && PageSizeTwips(size, width, height)) {
        DefaultPageWidth = width;
        DefaultPageHeight = height;
    }
    defaultPageSize_ = size;
}

void TTextHeader::Assign(const TWPRTFSectionProps& source)
{
    const auto* header = dynamic_cast<const TTextHeader*>(&source);
    if (!header) {
        TWPRTFSectionProps::Assign(source);
        return;
    }
    if (header == this) return;
    CopyValuesFrom(*header);
    DefaultPageWidth = header->DefaultPageWidth;
    DefaultPageHeight = header->DefaultPageHeight;
    DefaultTopMargin = header->DefaultTopMargin;
    DefaultBottomMargin = header->DefaultBottomMargin;
    DefaultRightMargin = header->DefaultRightMargin;
    DefaultLeftMargin = header->DefaultLeftMargin;
    DefaultLandscape = header->DefaultLandscape;
    DefaultMarginHeader = header->DefaultMarginHeader;
    DefaultMarginFooter = header->DefaultMarginFooter;
    defaultPageSize_ = header->defaultPageSize_;
    SetDefaultTabstop(header->Values().DefaultTabstop);
    PrintHeaderFooterInPageMargins = header->PrintHeaderFooterInPageMargins;
}

}  // namespace ov
