// TWPRTFReader: the style sheet, the list tables and the old-style paragraph numbering.
#include <algorithm>
#include <string>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

namespace sw {
constexpr int32_t Style = 500, CharStyle = 501, Additive = 505, BasedOn = 506, Next = 507, Hidden = 508,
                  AutoUpdate = 510, Default = 585;
}  // namespace sw

namespace lw {
constexpr int32_t ListId = 512, OutlineLevel = 513, StartAt = 518, NumberFormat = 519, Justify = 520, Old = 521, Prev = 522,
                  PrevSpace = 523, Indent = 524, Space = 525, Follow = 526, Legal = 527, NoRestart = 528,
                  Override = 531, Level = 532, OverrideStartAt = 586;
}  // namespace lw

namespace pnw {
constexpr int32_t Level = 533, Type = 534, Indent = 535, Font = 536, Size = 537, Flags = 538, Start = 539,
                  Continue = 540;
constexpr int32_t kBodyLevel = 10;
}  // namespace pnw

// NumberMode of a list level's number format (decimal, roman and letters, ordinals, bullet).
int32_t ModeOfLevelFormat(int32_t format)
{
    if (format >= 0 && format <= 7) return format + 1;
    if (format == 22) return NumberModeOfStyle(wp_01);
    if (format == 23) return NumberModeOfStyle(wp_bullet);
    if (format == 255) return 0;
    return NumberModeOfStyle(wp_1);
}

std::u16string WithoutTrailingBlanks(std::u16string s)
{
    while (!s.empty() && s.back() <= u' ') s.pop_back();
    size_t a = 0;
    while (a < s.size() && s[a] <= u' ') ++a;
    return s.substr(a);
}

}  // namespace

TWPTextStyle* TWPRTFReader::DefiningStyle()
{
    switch (Group().Dest) {
    case wprdStyleSheet:
        // An entry whose style is made has handed its attributes over (Attrs is nil then).
        return Group().StyleEntryStarted && styleSheet_.Current() != nullptr ? styleSheet_.Current()->Attrs.get()
                                                                             : nullptr;
    case wprdListLevel:
        return lists_.Level;
    case wprdPnSectionLevel:
        return pnSectionStyle_.get();
    default:
        return nullptr;
    }
}

void TWPRTFReader::HandleStyleWord(int32_t id, int32_t value, bool /*hasParam*/)
{
    TWPRTFReaderGroup& g = Group();
    TWPRTFReadStyleEntry* entry = g.Dest == wprdStyleSheet && g.StyleEntryStarted ? styleSheet_.Current() : nullptr;
    if (entry != nullptr) {
        switch (id) {
        case sw::Style:
        case sw::CharStyle:
            styleSheet_.SetNumber(*entry, value, id == sw::CharStyle);
            return;
        case sw::BasedOn:
            // Style 0 is the usual base ("Normal"), so 0 counts as a base.
            if (value >= 0) entry->BasedOn = value;
            return;
        case sw::Next:
            if (value >= 0) entry->Next = value;
            return;
        case sw::Default:
            entry->IsDefault = value > 0;
            return;
        case sw::Additive:
        case sw::Hidden:
        case sw::AutoUpdate:
            // Written with 1; the word alone means nothing.
            if (value > 0 && entry->Attrs != nullptr)
                entry->Attrs->SetAttrBits(WPAT::StyleFlags, id == sw::Additive ? 512u : id == sw::Hidden ? 64u : 32u);
            return;
        default:
            return;
        }
    }
    if (g.Dest != wprdText) return;
    if (id == sw::Style) {
        const int32_t styleId = value == 0 ? 0 : StyleIdOf(value);
        g.StyleNumber = styleId;
        if (par_ != nullptr && par_->ParagraphType() != wpptTable && par_->ParagraphType() != wpptRow)
            par_->SetStyleID(styleId);
    } else if (id == sw::CharStyle) {
        if (NoCharStyles || (FormatOptions & kIgnoreCharStyles)) return;
        const int32_t styleId = StyleIdOf(value);
        chars_.SetAttr(WPAT::CharStyleSheet, styleId > 0 ? styleId : -1);
    }
}

void TWPRTFReader::StyleEntryEnd()
{
    TWPRTFReadStyleEntry* entry = styleSheet_.Current();
    if (entry == nullptr) return;
    std::u16string name = destText_;
    while (!name.empty() && (name.back() == u';' || name.back() <= u' ')) name.pop_back();
    entry->Name = WithoutTrailingBlanks(name);
    destText_.clear();
    if (!OnlyUsedStyles && !(FormatOptions & kOnlyUsedStyles)) CreateStyles();
    // Once its style holds a copy, the entry's own attributes are needed only when existing
    // styles are kept (paragraphs then drop what the entry said, not what the kept style says).
    // Freeing them lets the next entry reuse the memory: a long style sheet touches half the pages.
    if (entry->Created && !DontOverwriteStyles && !(FormatOptions & kKeepExistingStyles)) entry->Attrs.reset();
}

void TWPRTFReader::CreateStyles()
{
    // Only the entries not created before: the styles come out the same, the work stays linear.
    for (; styleSheet_.CreatedUpTo < styleSheet_.Count(); ++styleSheet_.CreatedUpTo)
        CreateStyle(styleSheet_.Entry(styleSheet_.CreatedUpTo));
}

int32_t TWPRTFReader::StyleIdOf(int32_t rtfNumber)
{
    TWPRTFReadStyleEntry* entry = styleSheet_.Find(rtfNumber);
    return entry != nullptr ? CreateStyle(*entry) : 0;
}

int32_t TWPRTFReader::CreateStyle(TWPRTFReadStyleEntry& entry)
{
    if (entry.Created || entry.Dropped) return entry.StyleId;
    entry.Created = true;
    const std::string name = Utf16ToUtf8(entry.Name);
    // The style bears the name from now on.
    std::u16string().swap(entry.Name);
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    TWPRTFStyleElement* element = name.empty() ? nullptr : styles.FindFirstOfName(name);
    const bool keep = element != nullptr && (DontOverwriteStyles || (FormatOptions & kKeepExistingStyles));
    if (element == nullptr) element = styles.AddNewStyle(name, kUsedByAll);
    if (!keep) element->TextStyle().Assign(entry.Attrs.get());
    entry.Element = element;
    entry.StyleId = element->ID();
    styleSheet_.SetEntryOfStyle(entry.StyleId, entry);
    return entry.StyleId;
}

bool TWPRTFReader::BaseWouldLoop(const TWPRTFReadStyleEntry& entry, TWPRTFReadStyleEntry* base)
{
    for (int32_t step = 0; base != nullptr && step <= TWPTextStyle::kStyleChainBudget; ++step) {
        if (base->Element == entry.Element) return true;
        base = base->BasedOn >= 0 ? styleSheet_.Find(base->BasedOn) : nullptr;
    }
    return base != nullptr;
}

void TWPRTFReader::FinishStyleSheet()
{
    for (int32_t i = 0; i < styleSheet_.Count(); ++i) {
        TWPRTFReadStyleEntry& entry = styleSheet_.Entry(i);
        if (entry.Element == nullptr) continue;
        if (entry.Next >= 0)
            if (TWPRTFReadStyleEntry* next = styleSheet_.Find(entry.Next); next != nullptr && next->Element != nullptr)
                entry.Element->SetNextStyleName(next->Element->Name());
        if (entry.BasedOn >= 0)
            if (TWPRTFReadStyleEntry* base = styleSheet_.Find(entry.BasedOn); base != nullptr &&
                base->Element != nullptr && base->Element != entry.Element &&
                base->Element->Name() != entry.Element->Name() && !BaseWouldLoop(entry, base))
                entry.Element->TextStyle().SetStyleID(base->StyleId);
        if (entry.IsDefault) entry.Element->SetIsDefault(true);
    }
}

// --- lists ---

int32_t TWPRTFReader::ListNumberStyle(TWPRTFReadList& list, TWPRTFReadOverride* o)
{
    // An override that restarts a level numbers apart from the list: its own copy of the
    // list's levels, with the restarted levels' starts.
    const bool own = o != nullptr && o->Restarts();
    int32_t& made = own ? o->NumberStyleId : list.NumberStyleId;
    if (made != 0 || list.Levels.empty()) return made;
    const int32_t shift = list.Shift;
    list.PutBackShiftedLevels();
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    int32_t group = 0;
    if (list.Levels.size() >= 2) {
        if (nextNumberGroup_ == 0) {
            for (int32_t i = 0; i < numbers.Count(); ++i)
                nextNumberGroup_ = std::max(nextNumberGroup_, numbers.Item(i)->Group);
            ++nextNumberGroup_;
        }
        group = nextNumberGroup_++;
    }
    for (size_t i = 0; i < list.Levels.size(); ++i) {
        const int32_t level = int32_t(i) + 1;
        TWPRTFNumberingStyle* style = group != 0 ? numbers.GetOrAddOutline(group, level)
                                                 : static_cast<TWPRTFNumberingStyle*>(numbers.AddStyle("", kUsedByAll));
        style->TextStyle().Assign(list.Levels[i].get());
        if (own && o->Restart[i] && o->Start[i] > 0) style->TextStyle().SetAttr(WPAT::Number_STARTAT, o->Start[i]);
        if (group != 0) {
            style->TextStyle().SetAttr(WPAT::NumberLevel, level);
            style->Group = group;
            style->LevelInGroup = level;
        }
        style->SetName("Outline_" + std::to_string(level));
        if (level == 1) made = style->ID();
    }
    if (shift > 0 && group != 0) listShifts_[made] = shift;
    return made;
}

void TWPRTFReader::HandleListWord(int32_t id, int32_t value, bool /*hasParam*/)
{
    TWPRTFReaderGroup& g = Group();
    if (g.Dest == wprdList && id == lw::ListId) {
        lists_.SetListId(value);
        return;
    }
    if (g.Dest == wprdListOverride) {
        TWPRTFReadOverride* o = lists_.CurrentOverride();
        if (o == nullptr) return;
        if (id == lw::ListId)
            o->ListId = value;
        else if (id == lw::Override)
            lists_.SetOverrideNumber(value);
        return;
    }
    if (g.Dest == wprdLfoLevel) {
        // The n-th level override group is level n's; its start counts only with the word that
        // says the override restarts the level.
        TWPRTFReadOverride* o = lists_.CurrentOverride();
        const int32_t level = o != nullptr ? o->LevelsRead - 1 : -1;
        if (level < 0 || level >= TWPRTFReadLists::kMaxLevels) return;
        if (id == lw::OverrideStartAt)
            o->Restart[size_t(level)] = true;
        else if (id == lw::StartAt)
            o->Start[size_t(level)] = std::max(value, 0);
        return;
    }
    if (g.Dest == wprdListLevel && lists_.Level != nullptr) {
        TWPTextStyle& level = *lists_.Level;
        auto flag = [&](int32_t bit, bool on) {
            if (on) level.SetAttrBits(WPAT::NumberFLAGS, uint32_t(bit));
        };
        switch (id) {
        case lw::StartAt:
            // A level counts from 1 without a start of its own, and writers state that start for
            // other readers, which count from 0 without it: a start at 1 is none of its own.
            if (value == 1)
                level.DeleteAttr(WPAT::Number_STARTAT);
            else
                level.SetAttr(WPAT::Number_STARTAT, value);
            return;
        case lw::NumberFormat:
            if (const int32_t mode = ModeOfLevelFormat(value); mode != 0)
                level.SetAttr(WPAT::NumberMode, mode);
            else
                level.DeleteAttr(WPAT::NumberMode);
            return;
        case lw::Justify:
            level.SetAttr(WPAT::Number_ALIGN, value);
            return;
        case lw::Indent:
            level.SetAttr(WPAT::NumberINDENT, value);
            return;
        case lw::Space:
            level.SetAttr(WPAT::Number_SPACE, value);
            return;
        case lw::Old:
            flag(1, value != 0);
            return;
        case lw::Prev:
            flag(2, value != 0);
            return;
        case lw::PrevSpace:
            flag(4, value != 0);
            return;
        case lw::Follow:
            flag(value == 0 ? 8 : 16, value == 0 || value == 1);
            return;
        case lw::Legal:
            flag(32, value != 0);
            return;
        case lw::NoRestart:
            flag(64, value != 0);
            return;
        default:
            return;
        }
    }
    if (g.Dest != wprdText && DefiningStyle() == nullptr) return;
    if (id == lw::OutlineLevel) {
        // A heading's level (0 the first), kept as the outline level 1 to 9 whether or not a
        // list numbers it; a level beyond 8 is body text.
        if (value >= 0 && value <= 8)
            SetParAttr(WPAT::ParIsOutline, value + 1, false);
        else
            DeleteParAttr(WPAT::ParIsOutline);
        return;
    }
    if (id == lw::Override) {
        if (value == 0) {
            DeleteParAttr(WPAT::NumberStyle);
            return;
        }
        TWPRTFReadOverride* o = lists_.FindOverride(value);
        TWPRTFReadList* list = o != nullptr ? lists_.FindList(o->ListId) : nullptr;
        if (list == nullptr) return;  // an override the table does not hold
        // A paragraph's old-style group followed by a list whose level says it was made from
        // one: both describe the same numbering, and the group's form is the one kept.
        if (DefiningStyle() == nullptr && pnNumber_ != 0 && !list->Levels.empty() &&
            (list->Levels[0]->GetOwnAttrDef(WPAT::NumberFLAGS, 0) & 1) &&
            Group().ParAttrs.GetOwnAttrDef(WPAT::NumberStyle, 0) == pnNumber_)
            return;
        const int32_t styleId = ListNumberStyle(*list, o);
        if (styleId == 0) return;
        SetParAttr(WPAT::NumberStyle, styleId, false);
        if (DefiningStyle() == nullptr && !oldNumberingRead_) DeleteParAttr(WPAT::NumberFLAGS);
        // The level comes from "ilvl" alone: a reference without one has no level of its own
        // (the override's level count counts its level overrides, it names no level).
    } else if (id == lw::Level) {
        if (value < 0 || value > 8) return;
        // A level of a list the engine's writer shifted counts from the list's first level.
        const TWPTextStyle* style = DefiningStyle();
        const int32_t list = (style != nullptr ? *style : Group().ParAttrs).GetOwnAttrDef(WPAT::NumberStyle, 0);
        const auto shift = listShifts_.find(list);
        SetParAttr(WPAT::NumberLevel, std::min(value + 1 + (shift != listShifts_.end() ? shift->second : 0), 9), false);
    }
}

// --- old-style numbering ---

void TWPRTFReader::HandlePnWord(int32_t id, int32_t value)
{
    if (FormatOptions & kIgnoreOldNumbering) return;
    const uint8_t d = Group().Dest;
    if (d == wprdPn || d == wprdPnSectionLevel) {
        switch (id) {
        case pnw::Level:
            pn_.Level = value == pnw::kBodyLevel ? 0 : std::clamp(value, 0, 9);
            return;
        case pnw::Type:
            pn_.Type = value;
            return;
        case pnw::Indent:
            pn_.Indent = value;
            return;
        case pnw::Font:
            pn_.Font = value;
            if (auto it = fonts_.find(value); it != fonts_.end()) codePage_ = it->second.CodePage;
            return;
        case pnw::Size:
            pn_.Size = value;
            return;
        case pnw::Flags:
        case pnw::Continue:
            pn_.Flags |= value;
            return;
        case pnw::Start:
            pn_.Start = value;
            return;
        default:
            return;
        }
    }
    if (d != wprdText && DefiningStyle() == nullptr) return;
    switch (id) {
    case pnw::Level:
        if (value >= 1 && value <= 9) {
            SetParAttr(WPAT::NumberStyle, pnSectionStyles_[value], false);
            SetParAttr(WPAT::NumberLevel, value, false);
            if (DefiningStyle() == nullptr) DeleteParAttr(WPAT::NumberFLAGS);
        }
        return;
    case pnw::Type:
        SetParAttr(WPAT::NumberMode, value, false);
        return;
    case pnw::Indent:
        SetParAttr(WPAT::NumberINDENT, value, false);
        return;
    case pnw::Font:
        if (auto it = fonts_.find(value); it != fonts_.end()) SetParAttr(WPAT::NumberFONT, it->second.Index, false);
        return;
    case pnw::Size:
        SetParAttr(WPAT::NumberFONTSIZE, value, false);
        return;
    case pnw::Flags:
    case pnw::Continue:
        if (TWPTextStyle* s = DefiningStyle())
            s->SetAttrBits(WPAT::NumberFLAGS, uint32_t(value));
        else if (par_ != nullptr)
            par_->SetAttrBits(WPAT::NumberFLAGS, uint32_t(value));
        return;
    case pnw::Start:
        if (TWPTextStyle* s = DefiningStyle())
            s->SetAttr(WPAT::Number_STARTAT, value);
        else
            pendingNumberStart_ = value;
        return;
    default:
        return;
    }
}

void TWPRTFReader::PnGroupEnd()
{
    oldNumberingRead_ = true;
    const TWPNumberStyle style = StyleOfNumberMode(pn_.Type);
    if (style == wp_none) return;
    std::string font;
    if (auto it = fonts_.find(pn_.Font); it != fonts_.end()) font = RTFProps()->GetFontName(it->second.Index);
    const int32_t id = RTFProps()->NumberStyles().FindOrAddNumberStyle(
        style, pn_.TextBefore, 0, 0, (pn_.Flags & 2) != 0, pn_.Size / 2, pn_.Indent, font, pn_.TextAfter);
    // The closing group is still on the stack: the words write into its parent's view.
    SetParAttr(WPAT::NumberStyle, id, false);
    if (pn_.Level > 0) SetParAttr(WPAT::NumberLevel, pn_.Level, false);
    if (DefiningStyle() == nullptr) pnNumber_ = id;
    pn_.Active = false;
}

void TWPRTFReader::PnSectionLevelEnd()
{
    const int32_t level = pnSectionLevel_;
    if (level < 1 || level > 9 || pnSectionStyle_ == nullptr) return;
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    if (pnSectionGroup_ == 0) {
        for (int32_t i = 0; i < numbers.Count(); ++i)
            pnSectionGroup_ = std::max(pnSectionGroup_, numbers.Item(i)->Group);
        pnSectionGroup_ = std::max(pnSectionGroup_ + 1, nextNumberGroup_);
        nextNumberGroup_ = pnSectionGroup_ + 1;
    }
    auto* style = static_cast<TWPRTFNumberingStyle*>(numbers.AddStyle("pnlvl" + std::to_string(level), kUsedByAll));
    style->TextStyle().Assign(pnSectionStyle_.get());
    style->SetStyle(StyleOfNumberMode(pn_.Type));
    if (!pn_.TextBefore.empty()) style->SetTextB(pn_.TextBefore);
    if (!pn_.TextAfter.empty()) style->SetTextA(pn_.TextAfter);
    if (pn_.Indent != 0) style->SetIndent(pn_.Indent);
    style->Group = pnSectionGroup_;
    style->LevelInGroup = level;
    style->TextStyle().SetAttr(WPAT::NumberLevel, level - 1);
    pnSectionStyles_[level] = style->ID();
    pnSectionStyle_.reset();
}

}  // namespace ov
