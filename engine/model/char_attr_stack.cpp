// TWPCharAttrStack: the effective character attributes inside nested styled spans, as the
// format writers and painters track them.
#include "engine/model/char_attr_stack.h"

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_style.h"

namespace ov {

// Saves Current on a stack when a styled span opens and brings it back when the span closes, so
// Current holds the attributes in force at the present nesting depth. PushTextObj wraps a text
// object as a tag and hands it to PushTag, which pushes here, merges the named style and then the
// tag's own attributes, or pops on the end tag. The two vectors grow and shrink together, so
// ids_.back() belongs to records_.back().
void TWPCharAttrStack::PushWithId(int32_t id)
{
    if (records_.size() == records_.capacity()) {
        records_.reserve(records_.size() + 10);
        ids_.reserve(ids_.size() + 10);
    }
    records_.push_back(Current);
    ids_.push_back(id);
}

bool TWPCharAttrStack::Pop()
{
    if (records_.empty()) return false;
    Current = records_.back();
    records_.pop_back();
    ids_.pop_back();
    return true;
}

namespace {

TWPRTFStyleElement* FindTagStyle(TWPRTFProps& props, int32_t type, const std::string& name)
{
    TWPRTFStyleCollection& styles = props.ParStyles();
    TWPRTFStyleElement* found = nullptr;
    // Hyperlinks and bookmarks look for an A style first and fall back to the last lookup; a span
    // has no fallback.
    if (type == TWPCharAttrStack::kTypeHyperlink || type == TWPCharAttrStack::kTypeBookmark) {
        found = styles.FindStyle(name, "A", kUsedByAll);
    } else if (type == TWPCharAttrStack::kTypeSpan) {
        return styles.FindStyle(name, "SPAN", kUsedByAll);
    }
    return found ? found : styles.FindStyle(name, "", kUsedByAll);
}

}  // namespace

bool TWPCharAttrStack::PushTag(const IWPCharAttrTag* tag)
{
    if (!tag) return false;
    TWPTextStyle* own = tag->TagAttributes();
    std::string styleName = tag->TagStyleName();
    if (tag->IsStartTag() && (own || !styleName.empty())) {
        // The push comes before the style lookup, so a name that finds no style still leaves an
        // entry for the end tag to pop.
        PushWithId(tag->TagIdentifier());
        bool styleFound = false;
        TWPRTFProps* props = tag->TagProps();
        if (!styleName.empty() && props) {
            if (TWPRTFStyleElement* e = FindTagStyle(*props, tag->TagType(), styleName)) {
                e->TextStyle().MergeCharAttrsInto(Current, true, true);
                // Stays set after the span is popped, which keeps IsActive true until Clear.
                applied_ = true;
                styleFound = true;
            }
        }
        if (own) {
            own->MergeCharAttrsInto(Current, true, true);
            return true;
        }
        return styleFound;
    }
    // An end tag pops only its own start tag's entry; one whose number is not on top leaves the
    // stack as it is.
    if (tag->IsEndTag() && !ids_.empty() && ids_.back() == tag->TagIdentifier()) return Pop();
    return false;
}

namespace {

class TextObjTag : public IWPCharAttrTag {
public:
    explicit TextObjTag(const TWPTextObj& object) : o_(object) { }
    bool IsStartTag() const override { return (o_.Mode & wpobjmode::OpeningTag) != 0; }
    bool IsEndTag() const override { return (o_.Mode & wpobjmode::ClosingTag) != 0; }
    int32_t TagIdentifier() const override { return o_.Number; }
    int32_t TagType() const override { return o_.ObjType; }
    std::string TagStyleName() const override { return o_.ObjClass(); }
    TWPTextStyle* TagAttributes() const override { return o_.Style(); }
    TWPRTFProps* TagProps() const override { return o_.ParentPar ? o_.ParentPar->RTFProps() : nullptr; }

private:
    const TWPTextObj& o_;
};

}  // namespace

bool TWPCharAttrStack::PushTextObj(const TWPTextObj* object)
{
    if (!object) return false;
    TextObjTag tag(*object);
    return PushTag(&tag);
}

void TWPCharAttrStack::Clear()
{
    // The saved records are dropped, not restored: Current starts again empty.
    records_.clear();
    ids_.clear();
    Current = TWPCharAttrRecord();
    applied_ = false;
}

}  // namespace ov
