// TWPFoundTextAttrInterface: formatting the text the finder found last.
#include "engine/model/found_text_attr.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_finder.h"

namespace ov {

TWPFoundTextAttrInterface::TWPFoundTextAttrInterface(TWPRTFDataCursor& cursor, TWPTextFinder& finder)
    : TWPSelectedTextAttrInterface(cursor), Finder(finder)
{
}

// A match lies inside one paragraph from its start to its end, whichever way the search went;
// ends in two paragraphs are taken in tree order.
bool TWPFoundTextAttrInterface::FoundRange(TWPApplyRange& range) const
{
    if (!Finder.StartPar || !Finder.EndPar) return false;
    range = {Finder.StartPar, Finder.StartPos, Finder.EndPar, Finder.EndPos};
    if (range.StartPar == range.EndPar) {
        if (range.StartPos > range.EndPos) std::swap(range.StartPos, range.EndPos);
        return true;
    }
    for (const TParagraph* p = range.StartPar; p; p = p->NextInTree())
        if (p == range.EndPar) return true;
    std::swap(range.StartPar, range.EndPar);
    std::swap(range.StartPos, range.EndPos);
    return true;
}

bool TWPFoundTextAttrInterface::Refresh(bool force)
{
    if (!force && !Dirty) return true;
    ResetCollected();
    FirstChar = true;
    LastPar = nullptr;
    TWPApplyRange range;
    if (!FoundRange(range)) return false;
    for (TParagraph* p = range.StartPar; p; p = p->NextInTree()) {
        const int32_t from = p == range.StartPar ? std::max(0, range.StartPos) : 0;
        const int32_t to = std::min(p == range.EndPar ? range.EndPos : INT_MAX, p->CharCount());
        uint32_t last = 0;
        for (int32_t i = from; i < to; ++i) {
            const uint32_t word = p->CharAttrAt(i) & kCharIndexMask;
            if (i == from || word != last) CollectWord(word);
            last = word;
        }
        if (p == range.EndPar) break;
    }
    Dirty = false;
    return true;
}

void TWPFoundTextAttrInterface::ApplyOperations()
{
    TWPApplyRange range;
    // Without a found range the applier would take the selection: nothing is changed instead.
    if (Operations.empty() || !FoundRange(range)) return;
    ApplyCharOperations(Cursor, true, true, Operations, range);
}

}  // namespace ov
