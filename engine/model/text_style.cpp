// TWPTextStyle: a packed attribute list with tab stops, base style and name, and every
// operation on it; the base of paragraphs and the attribute set of a style.
#include "engine/model/text_style.h"

#include <algorithm>
#include <string>

#include "engine/model/colour_text.h"
#include "engine/model/model_hooks.h"
#include "engine/model/number_styles.h"
#include "engine/model/object_pool.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/exception.h"

namespace ov {

// Derived classes inherit this pair of operators, so the size passed on is that of the object
// really made. Memory taken here has to go back through the matching PooledDelete.
void* TWPTextStyle::operator new(size_t size)
{
    return PooledNew<TWPTextStyle>(size);
}

void TWPTextStyle::operator delete(void* memory, size_t size)
{
    PooledDelete<TWPTextStyle>(memory, size);
}

TWPTextStyle::TWPTextStyle(TWPRTFProps* props)
{
    SetLinks(nullptr, props);
}

// The single word link_ holds either a tagged props pointer, a plain owner pointer or the link to
// a Rare block. The Rare block is needed once a style has both an owner and props that differ from
// the owner's.
void TWPTextStyle::SetLinks(IWPParagraphOwner* owner, TWPRTFProps* props)
{
    // The tags live in the low bits of link_, which are zero in a pointer only if the type's
    // alignment is larger than the tag values.
    static_assert(alignof(IWPParagraphOwner) > kLinkTags && alignof(TWPRTFProps) > kLinkTags &&
                  alignof(Rare) > kLinkTags);
    // Props equal to the owner's ParagraphProps are not stored, since they can be had through the
    // owner. Without an owner they count as own props.
    const bool ownProps = !owner || props != owner->ParagraphProps();
    // An existing Rare block is kept, because it also holds the name and the tabs; just the links
    // inside it are rewritten.
    if (Rare* rare = RarePtr()) {
        rare->Owner = owner;
        rare->Props = ownProps ? props : nullptr;
        flags_ = ownProps ? uint16_t(flags_ | kOwnProps) : uint16_t(flags_ & ~kOwnProps);
    } else if (!owner) {
        link_ = props ? reinterpret_cast<uintptr_t>(props) | kLinkProps : 0;
    } else if (!ownProps) {
        link_ = reinterpret_cast<uintptr_t>(owner);
    } else {
        // The owner goes into link_ before MakeRare is called, because this branch does not write
        // Rare::Owner itself.
        link_ = reinterpret_cast<uintptr_t>(owner);
        MakeRare().Props = props;
        flags_ |= kOwnProps;
    }
}

TWPTextStyle::~TWPTextStyle()
{
    // The Rare block is the one thing reached through link_ that is owned here. Owner and props
    // are borrowed, and with no block this deletes a null pointer, which does nothing.
    delete RarePtr();
}

void TWPTextStyle::SetNameLocked(bool locked)
{
    flags_ = locked ? uint16_t(flags_ | kNameLocked) : uint16_t(flags_ & ~kNameLocked);
}

void TWPTextStyle::RecordAttrUndo()
{
    // Callers run this before they touch attrs_, so that the undo owner is handed the style in its
    // old state. Without props or an undo owner nothing is recorded.
    if (RTFProps() && RTFProps()->UndoOwner()) RTFProps()->UndoOwner()->RecordUndo(*this, 5, 4);
}

int32_t TWPTextStyle::FindEntry(int32_t id) const
{
    // The index is tested before it is decremented, so the unsigned counter ends cleanly at 0 and
    // an empty list gives -1.
    for (size_t i = attrs_.size(); i-- > 0;)
        if (AttrEntryId(attrs_[i]) == id) return int32_t(i);
    return -1;
}

bool TWPTextStyle::GetOwnAttr(int32_t id, int32_t& value) const
{
    // On a false return value is left as it was, so callers must not read it without checking the
    // result.
    int32_t i = FindEntry(id);
    if (i < 0) return false;
    value = AttrEntryValue(attrs_[size_t(i)]);
    return true;
}

int32_t TWPTextStyle::GetOwnAttrDef(int32_t id, int32_t def) const
{
    int32_t v;
    return GetOwnAttr(id, v) ? v : def;
}

bool TWPTextStyle::HasOwnAttr(int32_t id) const
{
    return FindEntry(id) >= 0;
}

TWPTextStyle* TWPTextStyle::StyleByNumber(int32_t number) const
{
    if (number < 1 || !RTFProps()) return nullptr;
    return RTFProps()->ParStyles().GetTextStyleByNumber(number);
}

// Own attributes win; after them the base styles are asked from the nearest outwards. If this
// style lacks the id and is based on style 3, which is based on style 2, then 3 is asked before 2.
bool TWPTextStyle::GetAttr(int32_t id, int32_t& value) const
{
    if (GetOwnAttr(id, value)) return true;
    TWPTextStyle* style = StyleByNumber(styleNumber_);
    if (!style || style == this) return false;
    // The budget ends the walk even when style numbers form a loop, such as 3 based on 2 and 2
    // based on 3.
    for (int32_t budget = kStyleChainBudget; style && budget > 0; --budget) {
        if (style->GetOwnAttr(id, value)) return true;
        style = StyleByNumber(style->styleNumber_);
    }
    return false;
}

int32_t TWPTextStyle::GetAttrDef(int32_t id, int32_t def) const
{
    int32_t v;
    return GetAttr(id, v) ? v : def;
}

uint32_t TWPTextStyle::GetColorAttr(int32_t id) const
{
    int32_t index;
    // Colours are read from the own attributes alone, whereas GetFontName also follows the base
    // styles.
    if (!GetOwnAttr(id, index) || !RTFProps()) return kUndefinedColor;
    return RTFProps()->GetColor(index);
}

void TWPTextStyle::GetFontName(std::string& name) const
{
    int32_t index;
    name.clear();
    if (RTFProps() && GetAttr(WPAT::CharFont, index)) name = RTFProps()->GetFontName(index);
}

namespace {

void RequireStringKind(int32_t id)
{
    // Ids from kLastAttrId upwards are let through without asking AttrKind.
    if (id < kLastAttrId && AttrKind(id) != wpakString)
        throw Exception(std::to_string(id) + " is is not a string property number!");
}

}  // namespace

bool TWPTextStyle::GetStringAttr(int32_t id, std::u16string& text) const
{
    RequireStringKind(id);
    int32_t index;
    text.clear();
    if (!GetOwnAttr(id, index)) return false;
    GetStringValue(index, text);
    return true;
}

int32_t TWPTextStyle::AddStringValue(const std::u16string& text)
{
    return RTFProps() ? RTFProps()->AddString(text) : 0;
}

void TWPTextStyle::GetStringValue(int32_t index, std::u16string& text) const
{
    text = RTFProps() ? RTFProps()->GetString(index) : std::u16string();
}

// The mask tells which bits this style decides, and the ON value tells how. For bits 0x3 with mask
// 0x1 and ON 0x1 the result is tsFALSE: one of the bits is decided, but not both are on.
TThreeState TWPTextStyle::GetCharStyleState(uint32_t bits) const
{
    uint32_t on = uint32_t(GetOwnAttrDef(WPAT::CharStyleON, 0));
    uint32_t mask = uint32_t(GetOwnAttrDef(WPAT::CharStyleMask, 0));
    if ((mask & bits) == 0) return tsIgnore;
    return (on & bits) == bits ? tsTRUE : tsFALSE;
}

bool TWPTextStyle::MergeCharStyles(uint32_t& styles, uint32_t& mask) const
{
    int32_t onValue, ownMask;
    if (!GetOwnAttr(WPAT::CharStyleON, onValue)) return false;
    // Bits already in the caller's mask were decided by an earlier style and must not be changed.
    // With mask 0x1 and styles 0 coming in, an own ON of 0x3 and an own mask of 0x3 give styles
    // 0x2 and mask 0x3, so bit 0x1 stays off.
    uint32_t on = uint32_t(onValue) & ~mask;
    uint32_t m;
    if (GetOwnAttr(WPAT::CharStyleMask, ownMask)) {
        m = uint32_t(ownMask);
        on &= m;
    } else {
        // Without a mask entry, the bits that are on count as the ones this style decides.
        m = on;
    }
    styles |= on;
    mask |= m;
    return true;
}

TWPTextStyle* TWPTextStyle::GetBaseStyle()
{
    if (styleNumber_ == 0 || !RTFProps()) return nullptr;
    TWPTextStyle* base = RTFProps()->ParStyles().GetTextStyleByNumber(styleNumber_);
    // A style based on itself has its number reset to 0 here. The const overload also returns null
    // for that case but leaves the number alone.
    if (base == this) {
        styleNumber_ = 0;
        return nullptr;
    }
    return base;
}

const TWPTextStyle* TWPTextStyle::GetBaseStyle() const
{
    const TWPTextStyle* base = StyleByNumber(styleNumber_);
    return base == this ? nullptr : base;
}

TWPRTFStyleElement* TWPTextStyle::GetStyleElement() const
{
    if (!RTFProps()) return nullptr;
    return RTFProps()->ParStyles().ElementOfTextStyle(this);
}

void TWPTextStyle::GetStyleName(std::string& name) const
{
    name.clear();
    if (RTFProps() && styleNumber_ > 0) RTFProps()->ParStyles().GetStyleName(styleNumber_, name);
}

TWPTextStyle* TWPTextStyle::GetNumberingStyle(int32_t& level, bool& isOutline) const
{
    level = 0;
    isOutline = false;
    if (!RTFProps()) return nullptr;
    TWPRTFNumberingStyle* n = RTFProps()->NumberStyles().GetNumberingFor(*this, level, isOutline);
    return n ? &n->TextStyle() : nullptr;
}

int32_t TWPTextStyle::GetAvailableWidth() const
{
    // The largest int32_t stands for no limit when there is no document to measure. Otherwise the
    // first data collection alone gives the width.
    if (!RTFProps() || RTFProps()->DataCollectionCount() == 0) return 2147483647;
    return RTFProps()->GetDataCollection(0)->AvailablePageWidth();
}

// --- writing ---

int32_t TWPTextStyle::SetAttr(int32_t id, int64_t value)
{
    RecordAttrUndo();
    uint32_t entry = PackAttr(uint8_t(id), ClampAttrValue(value));
    // The result is the old field if an entry was rewritten, and 0 if it was added or already
    // equal. Setting 360 over 240 returns 240, and setting 360 again returns 0, so a 0 does not
    // tell whether the entry existed.
    int32_t i = FindEntry(id);
    if (i < 0) {
        attrs_.push_back(entry);
        Changed();
        return 0;
    }
    uint32_t old = AttrEntryField(attrs_[size_t(i)]);
    // The given value is compared with the unsigned field, so a negative value always
    // rewrites the entry (and reports a change).
    if (ClampAttrValue(value) != int64_t(old)) {
        attrs_[size_t(i)] = entry;
        Changed();
        return int32_t(old);
    }
    return 0;
}

void TWPTextStyle::SetOrDeleteAttr(int32_t id, int64_t value)
{
    // Zero is expressed by having no entry, which lets GetAttr find a base style's value again.
    // Use SetAttr to store an explicit 0 that hides the base style.
    if (value == 0)
        DeleteAttr(id);
    else
        SetAttr(id, value);
}

void TWPTextStyle::SetAttrBits(int32_t id, uint32_t bits)
{
    // The id sits in the top byte of an entry and the value in the lower 24 bits. Bits are cut to
    // 24 so that they cannot alter the id.
    RecordAttrUndo();
    int32_t i = FindEntry(id);
    if (i < 0)
        attrs_.push_back((uint32_t(uint8_t(id)) << 24) | (bits & 0xFFFFFFu));
    else
        attrs_[size_t(i)] |= bits & 0xFFFFFFu;
    Changed();
}

void TWPTextStyle::ClearAttrBits(int32_t id, uint32_t bits)
{
    RecordAttrUndo();
    int32_t i = FindEntry(id);
    if (i < 0) return;
    // The complement keeps the id byte: 0x05000003 with bits 0x1 cleared becomes 0x05000002. An
    // entry whose bits are all cleared stays in the list with value 0.
    attrs_[size_t(i)] &= ~(bits & 0xFFFFFFu);
    Changed();
}

void TWPTextStyle::IncAttr(int32_t id, int32_t delta, int32_t minimum)
{
    // The sum is made in 64 bits so that it cannot overflow before the lower limit is applied. A
    // missing attribute counts as 0: with delta -10 and minimum 0 an explicit entry of 0 is
    // written.
    int64_t v = int64_t(GetOwnAttrDef(id, 0)) + delta;
    if (v < minimum) v = minimum;
    SetAttr(id, v);
}

void TWPTextStyle::SetColorAttr(int32_t id, uint32_t rgb)
{
    if (rgb == kUndefinedColor) {
        DeleteAttr(id);
        return;
    }
    int32_t index = 0;
    // The entry stores a palette index, not the colour itself. Without props there is no palette
    // and index 0 is stored.
    if (RTFProps()) index = rgb == 0 ? RTFProps()->BlackIndex() : RTFProps()->ColorToIndex(rgb);
    SetAttr(id, index);
}

void TWPTextStyle::SetColorAttrByName(int32_t id, std::string_view text)
{
    if (text.empty())
        DeleteAttr(id);
    else
        SetColorAttr(id, ColorFromText(text));
}

void TWPTextStyle::SetFontName(const std::string& name)
{
    // A font is stored as an index into the props' font table, so without props the entry is
    // removed rather than left with an old font.
    if (name.empty() || !RTFProps()) {
        DeleteAttr(WPAT::CharFont);
        return;
    }
    SetAttr(WPAT::CharFont, RTFProps()->AddFontName(name));
}

void TWPTextStyle::SetStringAttr(int32_t id, const std::u16string& text)
{
    // The check comes first so that a wrong id throws before the text is added to the string
    // table.
    RequireStringKind(id);
    SetAttr(id, AddStringValue(text));
}

void TWPTextStyle::RemoveEntryAt(size_t index)
{
    attrs_.erase(attrs_.begin() + std::ptrdiff_t(index));
}

void TWPTextStyle::DeleteAttr(int32_t id)
{
    RecordAttrUndo();
    int32_t i = FindEntry(id);
    if (i < 0) return;
    RemoveEntryAt(size_t(i));
    Changed();
}

void TWPTextStyle::DeleteAttrs(std::span<const uint8_t> ids)
{
    RecordAttrUndo();
    size_t before = attrs_.size();
    erase_if(attrs_, [&](uint32_t e) {
        uint8_t id = AttrEntryId(e);
        // Entries with id 0 are kept even if the list of ids contains 0.
        return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
    });
    if (attrs_.size() != before) Changed();
}

void TWPTextStyle::DeleteAttrRange(int32_t first, int32_t last)
{
    RecordAttrUndo();
    // Both ends of the range are included.
    erase_if(attrs_, [&](uint32_t e) { return AttrEntryId(e) >= first && AttrEntryId(e) <= last; });
    Changed();
}

void TWPTextStyle::DeleteAttrGroups(bool paragraph, bool character, bool borders)
{
    RecordAttrUndo();
    // The ids are gathered first and removed in one pass. An id that gets in through two groups
    // does no harm, since DeleteAttrs just tests membership.
    std::vector<uint8_t> ids;
    if (paragraph)
        for (int id = 17; id <= 94; ++id) ids.push_back(uint8_t(id));
    if (character)
        for (int id = 1; id <= 16; ++id) ids.push_back(uint8_t(id));
    if (borders) {
        for (const TWPBorderSide& s : kBorderSideTable) ids.push_back(s.typeId);
        for (const TWPBorderSide& s : kBorderSideTable) ids.push_back(s.colorId);
        for (const TWPBorderSide& s : kBorderSideTable) ids.push_back(s.widthId);
        ids.insert(ids.end(), {WPAT::BorderFlags, WPAT::BorderWidth, WPAT::BorderType, WPAT::BorderColor});
    }
    DeleteAttrs(ids);
}

void TWPTextStyle::ClearCharAttributes(bool alsoParagraph)
{
    // The wider range stops at 59, so ids 60 to 94, which DeleteAttrGroups counts as paragraph
    // attributes, survive.
    DeleteAttrRange(1, alsoParagraph ? 59 : 16);
}

void TWPTextStyle::Clear()
{
    attrs_.clear();
    // Shared tabs are left alone, as they are not this style's to empty.
    if (!SharedTabs() && RarePtr()) RarePtr()->Tabs = std::vector<uint32_t>();
}

void TWPTextStyle::IncludeCharStyles(uint32_t bits)
{
    SetAttrBits(WPAT::CharStyleMask, bits);
    SetAttrBits(WPAT::CharStyleON, bits);
}

void TWPTextStyle::ExcludeCharStyles(uint32_t bits)
{
    // A set mask bit with a cleared ON bit means explicitly off, which GetCharStyleState reports
    // as tsFALSE. Clearing the mask bit as well would turn it into tsIgnore.
    SetAttrBits(WPAT::CharStyleMask, bits);
    ClearAttrBits(WPAT::CharStyleON, bits);
}

void TWPTextStyle::SetCharStyle(bool on, uint32_t bits)
{
    SetCharStyleState(on ? tsTRUE : tsFALSE, bits);
}

void TWPTextStyle::SetCharStyleState(TThreeState state, uint32_t bits)
{
    switch (state) {
    case tsIgnore:
        ClearAttrBits(WPAT::CharStyleMask, bits);
        ClearAttrBits(WPAT::CharStyleON, bits);
        break;
    case tsTRUE:
        IncludeCharStyles(bits);
        break;
    case tsFALSE:
        ExcludeCharStyles(bits);
        break;
    }
}

// --- list operations ---

namespace {

// A palette index of one document as the index of the same colour in another; 0 stays the
// automatic colour. UnderlineColor holds the index + 1.
int32_t RemapColour(TWPRTFProps& from, TWPRTFProps& to, uint8_t id, int32_t v)
{
    // For UnderlineColor a stored 6 means palette index 5; if that colour has index 9 in the
    // target, 10 is stored. A stored 1 means index 0 and is returned unchanged.
    int32_t offset = id == WPAT::UnderlineColor ? 1 : 0;
    if (v - offset <= 0) return v;
    uint32_t rgb = from.GetColor(v - offset);
    if (rgb == kUndefinedColor) return 0;
    return (rgb == 0 ? to.BlackIndex() : to.ColorToIndex(rgb)) + offset;
}

}  // namespace

void TWPTextStyle::AssignRemapped(const TWPTextStyle& source)
{
    // The source belongs to another document: font, colour and string values are indexes
    // into its tables and are carried over by what they stand for.
    attrs_.clear();
    // Both styles must have props here, which AssignAttrs has checked. Entries are appended in
    // source order without a search, so the ids stay unique as long as they are unique in the
    // source.
    for (uint32_t e : source.attrs_) {
        uint8_t id = AttrEntryId(e);
        int32_t v = AttrEntryValue(e);
        TWPAttrKind kind = AttrKind(id);
        if (kind == wpakFont && id != 0)
            v = RTFProps()->AddFontName(source.RTFProps()->GetFontName(v));
        else if (kind == wpakColor)
            v = RemapColour(*source.RTFProps(), *RTFProps(), id, v);
        else if (kind == wpakString)
            v = RTFProps()->AddString(source.RTFProps()->GetString(v));
        attrs_.push_back(PackAttr(id, v));
    }
    if (!SharedTabs()) CopyTabs(source.TabList());
    Changed();
}

void TWPTextStyle::Assign(const TWPTextStyle* source)
{
    // A null source leaves the style as it is; it does not clear it.
    if (!source || source == this) return;
    // An empty set over an empty one, the most common case by far: a reader gives every group
    // and every paragraph the attributes of the group around it.
    if (attrs_.empty() && source->attrs_.empty() && !RarePtr() && !source->RarePtr()) {
        Changed();
        return;
    }
    AssignAttrs(*source);
}

[[gnu::noinline]] void TWPTextStyle::AssignAttrs(const TWPTextStyle& source)
{
    // Font, colour and string values are indexes, so a plain copy keeps their meaning just within
    // the same props. If either side has no props, the entries are copied as they are. The style
    // number and the name are not part of an assignment.
    if (RTFProps() && source.RTFProps() && RTFProps() != source.RTFProps()) {
        AssignRemapped(source);
        return;
    }
    attrs_ = source.attrs_;
    if (!SharedTabs()) CopyTabs(source.TabList());
    Changed();
}

void TWPTextStyle::AssignTabs(const TWPTextStyle* source)
{
    // A null source empties the tabs. Unlike Assign, this does not look at SharedTabs first.
    CopyTabs(source ? source->TabList() : kNoTabs);
}

void TWPTextStyle::CopyAttrRange(const TWPTextStyle* source, int32_t first, int32_t last)
{
    RecordAttrUndo();
    // The new list is built aside and then replaces the whole old one, so own entries outside the
    // range are lost and a null source leaves the list empty. Building it aside also allows source
    // to be this style.
    std::vector<uint32_t> copy;
    if (source) {
        // Starting at 1 or higher keeps entries with id 0 out of the copy.
        int32_t lo = std::max(first, 1);
        for (uint32_t e : source->attrs_) {
            if (copy.size() >= 256) break;
            if (AttrEntryId(e) >= lo && AttrEntryId(e) <= last) copy.push_back(e);
        }
    }
    attrs_.assign(copy.data(), copy.size());
    Changed();
}

void TWPTextStyle::MergeAttrs(const TWPTextStyle* source, bool overwrite)
{
    MergeAttrRange(source, overwrite, 255, 0);
}

void TWPTextStyle::MergeAttrRange(const TWPTextStyle* source, bool overwrite, int32_t last, int32_t first)
{
    RecordAttrUndo();
    if (!source) return;
    // With nothing to merge into and the full range asked for, this becomes an assignment, which
    // also brings the tabs unless they are shared. The loop below deals with attributes alone.
    if (attrs_.empty() && first < 2 && last >= 255) {
        Assign(source);
        return;
    }
    for (uint32_t e : source->attrs_) {
        uint8_t id = AttrEntryId(e);
        if (id < first || id > last) continue;
        // If this style has id 5 with value 10 and the source has 20, the 10 stays unless
        // overwrite is set; an id missing here is added either way.
        int32_t i = FindEntry(id);
        if (i < 0)
            attrs_.push_back(e);
        else if (overwrite)
            attrs_[size_t(i)] = e;
    }
}

void TWPTextStyle::RemoveEqualAttrs(const TWPTextStyle* other)
{
    if (other && !attrs_.empty() && !other->attrs_.empty()) EraseEqualAttrs(*other);
}

[[gnu::noinline]] void TWPTextStyle::EraseEqualAttrs(const TWPTextStyle& other)
{
    // Whole entries are compared, so an attribute goes only if both id and value match. Id 5 with
    // value 10 stays when the other style has id 5 with value 20.
    erase_if(attrs_,
             [&](uint32_t e) { return std::find(other.attrs_.begin(), other.attrs_.end(), e) != other.attrs_.end(); });
}

void TWPTextStyle::IntersectAttrs(const TWPTextStyle* other)
{
    // A null or empty other style leaves the list untouched instead of emptying it.
    if (!other || other->attrs_.empty()) return;
    erase_if(attrs_, [&](uint32_t e) {
        return std::find(other->attrs_.begin(), other->attrs_.end(), e) == other->attrs_.end();
    });
}

void TWPTextStyle::RemoveAttrsDefinedIn(const TWPTextStyle* other)
{
    if (!other || attrs_.empty() || other->attrs_.empty()) return;
    RecordAttrUndo();
    // Here the id alone decides; the values may differ, unlike in RemoveEqualAttrs.
    erase_if(attrs_, [&](uint32_t e) { return other->HasOwnAttr(AttrEntryId(e)); });
}

// --- styles ---

void TWPTextStyle::SetStyleID(int32_t number)
{
    // The border hash comes from the own attributes alone, and GetBorderHash works it out when
    // the layout asks: a reader sets the number of every paragraph it makes.
    styleNumber_ = number;
}

void TWPTextStyle::SetBaseStyle(TWPTextStyle* styleTextStyle)
{
    if (!RTFProps() || !styleTextStyle) {
        styleNumber_ = 0;
        return;
    }
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    int32_t number = styles.GetNumberOfTextStyle(styleTextStyle);
    // A result of 2 from CheckBaseStyle rejects the base, and the style ends up with none rather
    // than keeping its former one.
    styleNumber_ = styles.CheckBaseStyle(this, number) == 2 ? 0 : number;
}

void TWPTextStyle::SetStyleName(const std::string& name)
{
    if (name.empty() || !RTFProps()) {
        styleNumber_ = 0;
        return;
    }
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    const char* tag = StyleTagForLookup();
    TWPRTFStyleElement* e = styles.FindStyle(name, tag ? tag : "", kUsedByAll);
    // An unknown name ends as number 0, which removes the current base style.
    int32_t number = e ? e->ID() : 0;
    styleNumber_ = (number != 0 && styles.CheckBaseStyle(this, number) == 2) ? 0 : number;
}

void TWPTextStyle::SetName(const std::string& name)
{
    // The lock is tested first, so even setting the same name again throws.
    if (flags_ & kNameLocked) throw Exception("Name cannot be modified");
    // An empty name on a style without a Rare block needs no storage, so none is allocated.
    if (RarePtr() || !name.empty()) MakeRare().Name = name;
}

const std::string& TWPTextStyle::Name() const
{
    // A static empty string lets the method return a reference even when there is no Rare block.
    static const std::string none;
    return RarePtr() ? RarePtr()->Name : none;
}

void TWPTextStyle::ApplyStyleID(int32_t number, bool clearPar, bool clearChar)
{
    // A number below 1, one that is not found, or missing props give a null element, and
    // ApplyStyle then removes the base style but keeps the attributes.
    TWPRTFStyleElement* e = (number > 0 && RTFProps()) ? RTFProps()->ParStyles().FindStyleByNumber(number) : nullptr;
    ApplyStyle(e, clearPar, clearChar);
}

void TWPTextStyle::ApplyStyleName(const std::string& name, bool clearPar, bool clearChar)
{
    TWPRTFStyleElement* e = RTFProps() ? RTFProps()->ParStyles().FindStyle(name, "", kUsedByAll) : nullptr;
    ApplyStyle(e, clearPar, clearChar);
}

void TWPTextStyle::ApplyStyle(TWPRTFStyleElement* element, bool clearPar, bool clearChar)
{
    if (!element) {
        styleNumber_ = 0;
        return;
    }
    styleNumber_ = element->ID();
    const TWPTextStyle& style = element->TextStyle();
    if (attrs_.empty() || style.attrs_.empty() || (!clearPar && !clearChar)) return;
    erase_if(attrs_, [&](uint32_t e) {
        uint8_t id = AttrEntryId(e);
        // Ids 1 to 15 count as character attributes here and everything from 16 up as paragraph
        // attributes, while DeleteAttrGroups puts 16 with the characters.
        bool candidate = (clearChar && id >= 1 && id <= 15) || (clearPar && id >= 16);
        // An own attribute is dropped only if the style itself defines that id, so that the
        // style's value shows through in GetAttr. Ids that the style merely inherits from its own
        // base do not count.
        return candidate && style.HasOwnAttr(id);
    });
}

void TWPTextStyle::Changed()
{
    // This just sets a flag, so calling it for each change in a long series costs next to nothing.
    flags_ |= kBorderHashStale;
}

void TWPTextStyle::Check() const
{
    // An id fits in one byte, so 256 flags cover every possible value. Unique ids matter because
    // FindEntry returns a single entry and a second one would go unnoticed.
    bool seen[256] = {};
    for (uint32_t e : attrs_) {
        uint8_t id = AttrEntryId(e);
        if (id == 0) throw Exception("Attribute list: an entry has ID 0");
        if (seen[id]) throw Exception("Attribute list: ID " + std::to_string(id) + " appears twice");
        seen[id] = true;
    }
    const std::vector<uint32_t>& tabs = TabList();
    // Each pair of stops is compared, so the check does not depend on the tabs being sorted.
    for (size_t i = 0; i < tabs.size(); ++i)
        for (size_t k = i + 1; k < tabs.size(); ++k)
            if (TabEntryPosition(tabs[i]) == TabEntryPosition(tabs[k]))
                throw Exception("Tab list: two stops at " + std::to_string(TabEntryPosition(tabs[i])));
}

}  // namespace ov
