// The registered layout and the block's way to it.
#include "engine/model/block_layout.h"

#include <algorithm>

#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

namespace ov {

namespace {
// Null until a layout registers. The block does not own it, and the functions below test it before
// each use.
IWPBlockLayout* g_layout = nullptr;
}

void SetBlockLayout(IWPBlockLayout* layout)
{
    g_layout = layout;
}

IWPBlockLayout* BlockLayout()
{
    return g_layout;
}

void TWPRTFDataBlock::Reformat(int32_t startPage, int32_t stopPage)
{
    if (g_layout) g_layout->Reformat(*this, startPage, stopPage);
}

// Falls back to FirstPage() when there is no block, no layout, no page, or no page that holds the
// line.
int32_t TParagraph::GetPageIndexOfLine(int32_t line) const
{
    const TWPRTFDataBlock* block = dynamic_cast<const TWPRTFDataBlock*>(Owner());
    if (!block || !g_layout) return FirstPage();
    const int32_t count = g_layout->PageCount(*block);
    if (count <= 0) return FirstPage();
    auto holds = [&](int32_t page) { return g_layout->PageHasLine(*block, page, *this, line); };
    // The header and footer marks may stand on the paragraph itself or on the row directly above
    // it; no higher ancestor is asked.
    const TParagraph* row = ParagraphType() == wpptRow ? this : Parent();
    auto rowHas = [&](int bit) {
        return HasOwnState(bit) || (row && row->ParagraphType() == wpptRow && row->HasOwnState(bit));
    };
    // Walking backwards yields the highest page that holds the footer line.
    if (rowHas(wpps::Footer)) {
        for (int32_t p = count - 1; p >= 0; --p)
            if (holds(p)) return p;
        return FirstPage();
    }
    // With FirstPage() 3 and 5 pages, the search tries indexes 2, 3, 4 and then 1, 0. A header
    // starts at 0, so its lowest page wins.
    const int32_t from = rowHas(wpps::Header) ? 0 : std::max(0, FirstPage() - 1);
    for (int32_t p = from; p < count; ++p)
        if (holds(p)) return p;
    for (int32_t p = std::min(FirstPage() - 2, count - 1); p >= 0; --p)
        if (holds(p)) return p;
    return FirstPage();
}

}  // namespace ov
