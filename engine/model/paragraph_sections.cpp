// TParagraph: the section a paragraph lies in, and the character attributes that spans
// before a position put in force.
#include <algorithm>

#include "engine/model/char_attr_stack.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_obj.h"

namespace ov {

bool TParagraph::StartNewSection()
{
    int32_t id = Owner() ? Owner()->NewSection() : 0;
    if (id <= 0) return false;
    SectionID = id;
    SetStateBits(StateBits() | 1ull << wpps::NewSection);
    return true;
}

TWPRTFSectionProps* TParagraph::GetSectionProps() const
{
    for (const TParagraph* p = this; p; p = p->PrevInTree()) {
        if (p->HasOwnState(wpps::NewSection) && p->SectionID > 0)
            return p->Owner() ? p->Owner()->GetSectionProps(p->SectionID) : nullptr;
    }
    return nullptr;
}

namespace {

bool IsMarker(const TWPTextObjBase* object)
{
    return object && (object->Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag)) != 0;
}

}  // namespace

void TParagraph::InitCharAttrStack(TWPCharAttrStack& stack, int32_t upTo)
{
    stack.Clear();
    if (Owner()) Owner()->DefaultCharAttr(stack.Current);
    MergeCharAttrsInto(stack.Current, true, true);
    if (!HasTextObjectSlots()) return;
    if (Owner() && Owner()->HasFormatOptionEx(wpDontUseSPANStyles)) return;
    uint64_t mark = 1ull << wpps::NoSpanObjects;
    if (StateBits() & mark) {
        // The mark saves the walk over the characters; it stands only while no marker
        // object has been added since (a look at the few objects, not the text).
        if (std::none_of(ExtrasOrNull()->textObjects.begin(), ExtrasOrNull()->textObjects.end(),
                         [](const auto& o) { return IsMarker(o.get()); }))
            return;
        SetStateBits(StateBits() & ~mark);
    }
    // Every marker before the position is offered, so that a span closed before it is
    // popped again; only a paragraph in which no object was taken is marked.
    bool taken = false;
    int32_t end = std::min(upTo, CharCount());
    for (int32_t pos = NextObjectPosition(0); pos >= 0 && pos < end; pos = NextObjectPosition(pos + 1)) {
        auto* object = dynamic_cast<const TWPTextObj*>(ObjectAt(pos));
        if (object && stack.PushTextObj(object)) taken = true;
    }
    if (!taken && end >= CharCount()) SetStateBits(StateBits() | mark);
}

}  // namespace ov
