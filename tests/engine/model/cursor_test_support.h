// Helpers of the cursor tests: an engine with settable options that records what the cursor
// asks and tells it, a line splitter that gives paragraphs line records of a fixed number of
// characters, and the path of a paragraph in its block.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov::test {

class FakeCursorEngine : public IWPCursorEngine {
public:
    uint32_t EditOptions() const override { return editOptions; }
    uint32_t EditOptionsEx() const override { return editOptionsEx; }
    uint32_t ProtectedProp() const override { return protectedProp; }
    uint32_t GetProtection(TParagraph*, int32_t, bool) override { return 0; }
    // The characters before the position, back through the tree: a closing marker of the kind
    // skips its pair, the first opening marker left over encloses the position.
    TWPTextObj* FindEnclosingObject(TParagraph* par, int32_t position, uint8_t objType) override
    {
        int32_t depth = 0;
        for (TParagraph* p = par; p; p = p->PrevInTree()) {
            for (int32_t i = (p == par ? std::min(position, p->CharCount()) : p->CharCount()) - 1; i >= 0; --i) {
                auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
                if (!o || o->ObjType != objType) continue;
                if (o->Mode & wpobjmode::ClosingTag)
                    ++depth;
                else if ((o->Mode & wpobjmode::OpeningTag) && depth-- == 0)
                    return o;
            }
        }
        return nullptr;
    }
    // By tree order within one block.
    int32_t ComparePositions(TParagraph* par1, int32_t pos1, TParagraph* par2, int32_t pos2) override
    {
        if (par1 == par2) return pos1 < pos2 ? -1 : pos1 > pos2 ? 1 : 0;
        for (TParagraph* p = par1; p; p = p->NextInTree())
            if (p == par2) return -1;
        return 1;
    }
    void EditFieldFocus(TWPTextObj* leaving, TWPTextObj* entering, bool& refuse) override
    {
        fieldEvents.push_back({leaving, entering});
        if (refuseFields) refuse = true;
    }
    void SetStateFlag() override { stateFlag = true; }
    void ResetStateFlag() override { stateFlag = false; }
    void EngineNotify(TWPNotifyCode code) override { codes.push_back(code); }

    uint32_t editOptions = 0;
    uint32_t editOptionsEx = 0;
    uint32_t protectedProp = 0;
    bool stateFlag = false;
    std::vector<int32_t> codes;
    // (leaving, entering) of every edit-field question; refuseFields answers them with a no.
    std::vector<std::pair<TWPTextObj*, TWPTextObj*>> fieldEvents;
    bool refuseFields = false;
};

// Breaks a paragraph into lines of at most width characters (a line feed ends a line and
// belongs to it); every character is 10 pixels wide.
inline void SplitLines(TParagraph& par, int32_t width)
{
    par.MutableLines().clear();
    par.MutableCharLayout().assign(size_t(par.CharCount()), TWPCharLayout {});
    int32_t start = 0;
    const int32_t n = par.CharCount();
    do {
        int32_t length = 0;
        while (start + length < n && length < width) {
            ++length;
            if (par.GetCharCode(start + length - 1) == 10) break;
        }
        TWPLineRecord r;
        r.Start = start;
        r.Length = length;
        par.MutableLines().push_back(r);
        for (int32_t i = start; i < start + length; ++i)
            par.MutableCharLayout()[size_t(i)].Distance = i == start ? 0 : 10;
        start += length;
    } while (start < n);
}

// "top/child/..." sibling indexes from the block's first paragraph down to par.
inline std::string PathOf(const TParagraph* par)
{
    if (!par) return "<nil>";
    std::vector<int32_t> steps;
    for (const TParagraph* p = par; p; p = p->Parent()) steps.insert(steps.begin(), p->SiblingIndex());
    std::string out;
    for (int32_t s : steps) out += (out.empty() ? "" : "/") + std::to_string(s);
    return out;
}

inline std::string CaretOf(const TWPRTFDataCursor& c)
{
    return PathOf(c.CaretPar()) + "@" + std::to_string(c.CaretPos()) + (c.AtRowEnd ? " row end" : "");
}

}  // namespace ov::test
