// TWPRTFNumberingStyle and TWPRTFNumberStyleCollection: numbering and bullet styles, outline
// groups and the default numbering styles.
#include "engine/model/number_styles.h"

#include <array>

#include "engine/model/number_text.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// NumberMode stored per TWPNumberStyle, by ordinal (wp_none stores nothing).
constexpr std::array<int32_t, 14> kModes = {0, 24, 19, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 23};
// A single bit of WPAT::NumberFLAGS, so it is set and cleared by mask and the attribute's other
// bits stay as they are.
constexpr int32_t kUsePrevFlag = 2;
constexpr int32_t kOutlineFlag = 2048;

}  // namespace

// The ordinal indexes kModes, so the enum's order and the table have to change together: wp_lg_i
// is ordinal 4 and gives 2.
int32_t NumberModeOfStyle(TWPNumberStyle style)
{
    return style < kModes.size() ? kModes[style] : 0;
}

// Searches kModes backwards from value to ordinal: 2 gives wp_lg_i. A mode in the range that the
// table lacks, such as 9, reads as wp_none, and handing that result to SetStyle deletes the stored
// mode.
TWPNumberStyle StyleOfNumberMode(int32_t mode)
{
    if (mode < 1 || mode > 24) return wp_none;
    for (size_t i = 1; i < kModes.size(); ++i)
        if (kModes[i] == mode) return TWPNumberStyle(i);
    return wp_none;
}

// --- numbering style ---

TWPRTFNumberingStyle::TWPRTFNumberingStyle(TWPRTFStyleCollection& collection) : TWPRTFStyleElement(collection)
{
    IsNumberingStyle = true;
}

TWPNumberStyle TWPRTFNumberingStyle::Style() const
{
    int32_t mode;
    // mode has no initial value and is read only when the style has the attribute itself.
    return TextStyle().GetOwnAttr(WPAT::NumberMode, mode) ? StyleOfNumberMode(mode) : wp_none;
}

void TWPRTFNumberingStyle::SetStyle(TWPNumberStyle style)
{
    if (style == wp_none)
        TextStyle().DeleteAttr(WPAT::NumberMode);
    else
        TextStyle().SetAttr(WPAT::NumberMode, NumberModeOfStyle(style));
}

std::u16string TWPRTFNumberingStyle::TextB() const
{
    std::u16string text;
    TextStyle().GetStringAttr(WPAT::NumberTEXTB, text);
    return text;
}

// Empty text is kept as a missing attribute, not as a stored empty string.
void TWPRTFNumberingStyle::SetTextB(const std::u16string& text)
{
    if (text.empty())
        TextStyle().DeleteAttr(WPAT::NumberTEXTB);
    else
        TextStyle().SetStringAttr(WPAT::NumberTEXTB, text);
}

std::u16string TWPRTFNumberingStyle::TextA() const
{
    std::u16string text;
    TextStyle().GetStringAttr(WPAT::NumberTEXTA, text);
    return text;
}

void TWPRTFNumberingStyle::SetTextA(const std::u16string& text)
{
    if (text.empty())
        TextStyle().DeleteAttr(WPAT::NumberTEXTA);
    else
        TextStyle().SetStringAttr(WPAT::NumberTEXTA, text);
}

std::string TWPRTFNumberingStyle::Font()
{
    std::string name;
    TextStyle().GetFontName(name);
    return name;
}

void TWPRTFNumberingStyle::SetFont(const std::string& name)
{
    TextStyle().SetFontName(name);
}
// The attribute holds hundredths of a point and the division drops the rest: 1050 reads as 10.
int32_t TWPRTFNumberingStyle::Size() const
{
    return TextStyle().GetOwnAttrDef(WPAT::CharFontSize, 0) / 100;
}
void TWPRTFNumberingStyle::SetSize(int32_t points)
{
    // Widened before multiplying, so a large point size cannot overflow 32 bits.
    TextStyle().SetAttr(WPAT::CharFontSize, int64_t(points) * 100);
}
int32_t TWPRTFNumberingStyle::Indent() const
{
    return TextStyle().GetOwnAttrDef(WPAT::NumberINDENT, 0);
}
void TWPRTFNumberingStyle::SetIndent(int32_t twips)
{
    TextStyle().SetAttr(WPAT::NumberINDENT, twips);
}
int32_t TWPRTFNumberingStyle::IndentFirst() const
{
    return TextStyle().GetOwnAttrDef(WPAT::IndentFirst, 0);
}
void TWPRTFNumberingStyle::SetIndentFirst(int32_t twips)
{
    TextStyle().SetAttr(WPAT::IndentFirst, twips);
}
int32_t TWPRTFNumberingStyle::IndentLeft() const
{
    return TextStyle().GetOwnAttrDef(WPAT::IndentLeft, 0);
}
void TWPRTFNumberingStyle::SetIndentLeft(int32_t twips)
{
    TextStyle().SetAttr(WPAT::IndentLeft, twips);
}
bool TWPRTFNumberingStyle::UsePrev() const
{
    return (TextStyle().GetOwnAttrDef(WPAT::NumberFLAGS, 0) & kUsePrevFlag) != 0;
}

void TWPRTFNumberingStyle::SetUsePrev(bool value)
{
    if (value)
        TextStyle().SetAttrBits(WPAT::NumberFLAGS, kUsePrevFlag);
    else
        TextStyle().ClearAttrBits(WPAT::NumberFLAGS, kUsePrevFlag);
}

// Passes the stored mode on directly, without going through Style. Mode 2 with "(" and ")" shows 3
// as "(III)"; a mode without digits, such as the bullet's 24, leaves just TextB and TextA.
void TWPRTFNumberingStyle::GetNumberString(int32_t number, std::u16string& text) const
{
    std::u16string digits;
    FormatNumberByStyle(number, TextStyle().GetOwnAttrDef(WPAT::NumberMode, 0), digits);
    text = TextB() + digits + TextA();
}

// --- collection ---

std::unique_ptr<TWPRTFStyleElement> TWPRTFNumberStyleCollection::CreateElement()
{
    return std::make_unique<TWPRTFNumberingStyle>(*this);
}

TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::Item(int32_t index) const
{
    return static_cast<TWPRTFNumberingStyle*>(GetItem(index));
}

// A number below 1 is not searched for: each such call appends another style and gives it that
// number.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::GetOrAddByNumber(int32_t number)
{
    if (number > 0)
        if (TWPRTFStyleElement* e = FindStyleByNumber(number)) {
            ElementHandedOut();  // the caller may give it another group or level
            return static_cast<TWPRTFNumberingStyle*>(e);
        }
    auto* e = static_cast<TWPRTFNumberingStyle*>(AddElement());
    e->SetID(number);
    e->SetUsedBy(kUsedByAll);
    return e;
}

// Returns the number of the first style that matches, or of a new one. A size or indent below 1
// means any value in the search and stays unset on a new style, so indent 0 also accepts a style
// indented by 360.
int32_t TWPRTFNumberStyleCollection::FindOrAddNumberStyle(TWPNumberStyle style, const std::u16string& textB,
                                                          int32_t levelInGroup, int32_t group, bool usePrev,
                                                          int32_t size, int32_t indent, const std::string& font,
                                                          const std::u16string& textA)
{
    for (int32_t i = 0; i < Count(); ++i) {
        TWPRTFNumberingStyle* n = Item(i);
        if (n->Style() == style && n->UsePrev() == usePrev && n->Group == group && n->LevelInGroup == levelInGroup &&
            (indent < 1 || n->Indent() == indent) && (size < 1 || n->Size() == size) && n->TextA() == textA &&
            n->TextB() == textB && SameTextUtf8(n->Font(), font))
            return n->ID();
    }
    // Group and level can be filled in after the append because the group index leaves out the
    // last style.
    auto* n = static_cast<TWPRTFNumberingStyle*>(AddStyle("", kUsedByAll));
    n->SetStyle(style);
    n->SetTextB(textB);
    n->SetTextA(textA);
    n->LevelInGroup = levelInGroup;
    n->Group = group;
    n->SetUsePrev(usePrev);
    if (size >= 1) n->SetSize(size);
    if (indent >= 1) n->SetIndent(indent);
    n->SetFont(font);
    return n->ID();
}

TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::GetOrAddOutline(int32_t group, int32_t level)
{
    if (group < 1) return nullptr;
    // A level outside 1..9 counts as 9, so 0 and 12 both find or create the ninth level.
    if (level < 1 || level > 9) level = 9;
    if (TWPRTFNumberingStyle* n = FirstOfGroup(group, &level)) {
        ElementHandedOut();
        return n;
    }
    auto* n = static_cast<TWPRTFNumberingStyle*>(AddStyle("", kUsedByAll));
    n->Group = group;
    n->LevelInGroup = level;
    // Group lookups match LevelInGroup; the same level is also stored here as an attribute of the
    // text style.
    n->TextStyle().SetAttr(WPAT::NumberLevel, level);
    return n;
}

// Finds the style of the number, then moves to the style of its group at the wanted level: if
// number 5 is in group 2, level 3 gives the group's first style of level 3, whatever its number,
// or null if there is none. Without a level or a group, the number alone decides.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::FindNumberingStyle(int32_t number, int32_t level) const
{
    UpdateGroupIndex();
    const TWPRTFNumberingStyle* last = Count() > 0 ? Item(Count() - 1) : nullptr;
    const auto uses = numberUses_.find(number);
    // numberUses_ leaves out the last style, so it is added here: one indexed use plus the last
    // style makes 2 and calls for the walk.
    if ((uses == numberUses_.end() ? 0 : uses->second) + (last && last->ID() == number ? 1 : 0) > 1)
        return FindNumberingStyleByWalk(number, level);
    // The number is unique, so its style belongs to its own group: within a group the first
    // style of the level is the answer.
    auto* own = static_cast<TWPRTFNumberingStyle*>(FindStyleByNumber(number));
    int32_t group = 0;
    if (level > 0) {
        if (own)
            group = own->Group;
        else if (number < 0 && FirstOfGroup(1, nullptr))
            group = 1;
    }
    return group == 0 ? own : FirstOfGroup(group, &level);
}

// Two styles of one number (numbers given by hand or read from a file may repeat): the group is
// that of the last of them, and a style of the number fits whatever its group.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::FindNumberingStyleByWalk(int32_t number, int32_t level) const
{
    // Stays 0 without a level, and the second loop then takes the first style of the number.
    int32_t group = 0;
    if (level > 0)
        for (int32_t i = 0; i < Count(); ++i)
            if (Item(i)->ID() == number) group = Item(i)->Group;
    for (int32_t i = 0; i < Count(); ++i) {
        TWPRTFNumberingStyle* n = Item(i);
        const bool fits = (group != 0 && n->Group == group) || n->ID() == number;
        // Say number 7 is held by a style of group 1, level 1, and later by one of group 2, level
        // 2. For level 1 the group becomes 2, yet the earlier style still fits by its number and
        // is returned if it comes first.
        if (fits && (group == 0 || n->LevelInGroup == level)) return n;
    }
    return nullptr;
}

void TWPRTFNumberStyleCollection::UpdateGroupIndex() const
{
    // The maps hold plain pointers and copies of group, level and number, so they are good for one
    // generation only. The start value of byGroupGeneration_ makes the first call begin afresh.
    if (byGroupGeneration_ != Generation()) {
        byGroupLevel_.clear();
        byGroup_.clear();
        numberUses_.clear();
        indexedCount_ = 0;
        byGroupGeneration_ = Generation();
    }
    // Every style but the last is indexed: the last may still be being filled by whoever
    // appended it, and is looked at as it is now.
    for (; indexedCount_ < Count() - 1; ++indexedCount_) {
        TWPRTFNumberingStyle* n = Item(indexedCount_);
        // try_emplace keeps the entry already there, so the first style in collection order wins.
        byGroupLevel_.try_emplace(GroupLevelKey(n->Group, n->LevelInGroup), n);
        byGroup_.try_emplace(n->Group, n);
        ++numberUses_[n->ID()];
    }
}

// A null level accepts any level. The maps are asked before the last style, which keeps the answer
// the first in collection order.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::FirstOfGroup(int32_t group, const int32_t* level) const
{
    UpdateGroupIndex();
    if (!level) {
        if (const auto found = byGroup_.find(group); found != byGroup_.end()) return found->second;
    } else if (const auto found = byGroupLevel_.find(GroupLevelKey(group, *level)); found != byGroupLevel_.end()) {
        return found->second;
    }
    TWPRTFNumberingStyle* last = Count() > 0 ? Item(Count() - 1) : nullptr;
    return last && last->Group == group && (!level || last->LevelInGroup == *level) ? last : nullptr;
}

// A NumberStyle of the base style goes before the text style's own, though the text style's own
// level still overrides the base's. level and isOutline are set even when the result is null.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::GetNumberingFor(const TWPTextStyle& textStyle, int32_t& level,
                                                                   bool& isOutline)
{
    int32_t number = 0;
    level = 0;
    const TWPTextStyle* base = textStyle.GetBaseStyle();
    if (base && base->GetOwnAttr(WPAT::NumberStyle, number)) {
        if (!textStyle.GetOwnAttr(WPAT::NumberLevel, level)) level = base->GetOwnAttrDef(WPAT::NumberLevel, 0);
    } else if (textStyle.GetOwnAttr(WPAT::NumberStyle, number)) {
        level = textStyle.GetAttrDef(WPAT::NumberLevel, 0);
    } else {
        number = 0;
    }
    isOutline = (textStyle.GetOwnAttrDef(WPAT::NumberFLAGS, 0) & kOutlineFlag) != 0;
    // Numbers below 1 end here, so the fallback for negative numbers in FindNumberingStyle is not
    // used on this path.
    return number >= 1 ? FindNumberingStyle(number, level) : nullptr;
}

// Fills the slots GetOutlineLevel reads and returns how many levels were found, 0 to 9. Two styles
// of one level count once, and the first is kept.
int32_t TWPRTFNumberStyleCollection::SelectOutlineGroup(int32_t group)
{
    for (auto& slot : outlineLevels_) slot = nullptr;
    int32_t stored = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        TWPRTFNumberingStyle* n = Item(i);
        // Levels outside 1..9 have no slot and would index past the array.
        if (n->Group != group || n->LevelInGroup < 1 || n->LevelInGroup > 9) continue;
        if (!outlineLevels_[n->LevelInGroup - 1]) {
            outlineLevels_[n->LevelInGroup - 1] = n;
            ++stored;
        }
    }
    return stored;
}

TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::GetOutlineLevel(int32_t level) const
{
    return (level >= 1 && level <= 9) ? outlineLevels_[level - 1] : nullptr;
}

// The slots are emptied first because they may point at styles deleted below; a group has to be
// selected again afterwards, even if its styles were locked.
void TWPRTFNumberStyleCollection::ClearUnlocked()
{
    for (auto& slot : outlineLevels_) slot = nullptr;
    // Runs backwards so that a deletion does not shift the indexes still to come.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (!(GetItem(i)->Locked & wpClearDoesNotDelete)) Delete(i);
}

// Appends without looking for an equal style, unlike FindOrAddNumberStyle; group and level are
// left to the caller.
TWPRTFNumberingStyle* TWPRTFNumberStyleCollection::AddNumbering(TWPNumberStyle style, int32_t indent,
                                                                const std::u16string& textB,
                                                                const std::u16string& textA)
{
    auto* n = static_cast<TWPRTFNumberingStyle*>(AddStyle("", kUsedByAll));
    n->SetStyle(style);
    n->SetIndent(indent);
    n->SetTextB(textB);
    n->SetTextA(textA);
    return n;
}

void TWPRTFNumberStyleCollection::CreateDefaultStyles(bool keepExisting)
{
    ClearUnlocked();
    // Unlocked styles are gone by now in either case: keepExisting only stops the defaults from
    // being added to locked ones that remain.
    if (keepExisting && Count() > 0) return;
    for (int32_t number = 1; number <= 13; ++number) {
        if (FindStyleByNumber(number)) continue;
        auto* n = static_cast<TWPRTFNumberingStyle*>(AddElement());
        n->SetID(number);
        n->SetUsedBy(kUsedByAll);
        // The number doubles as the enum's ordinal: number 3 is wp_1 and shows "1.".
        TWPNumberStyle style = TWPNumberStyle(number);
        n->SetStyle(style);
        n->SetIndent(kDefaultIndent);
        if (style == wp_bullet) {
            n->SetTextB(std::u16string(1, kDefaultBullet));
            n->SetFont(kDefaultBulletFont);
        } else if (style == wp_1 || style == wp_lg_i || style == wp_i) {
            n->SetTextA(u".");
        } else if (style == wp_lg_a || style == wp_a) {
            n->SetTextA(u")");
        }
    }
    for (char16_t bullet : {u'p', u'n', u'v'}) {
        AddNumbering(wp_bullet, kDefaultIndent, std::u16string(1, bullet), u"")->SetFont(kDefaultBulletFont);
    }
    // A style left in group 1 with a level of 1..9 keeps the default outline from being added. The
    // slots are filled before the levels below exist, so reading those takes another
    // SelectOutlineGroup(1).
    if (SelectOutlineGroup(1) != 0) return;
    struct Level {
        TWPNumberStyle style;
        const char16_t* before;
        const char16_t* after;
    };
    // Levels 1 to 5 show their first number as "I.", "A.", "1.", "a)" and "(i)".
    static constexpr Level kOutline[9] = {
        {wp_lg_i, u"", u"."}, {wp_lg_a, u"", u"."}, {wp_1, u"", u"."},  {wp_a, u"", u")"},  {wp_i, u"(", u")"},
        {wp_a, u"(", u")"},   {wp_1, u"(", u")"},   {wp_1, u"(", u")"}, {wp_1, u"(", u")"},
    };
    for (int32_t level = 1; level <= 9; ++level) {
        const Level& l = kOutline[level - 1];
        TWPRTFNumberingStyle* n = AddNumbering(l.style, kDefaultIndent, l.before, l.after);
        n->Group = 1;
        n->LevelInGroup = level;
    }
}

}  // namespace ov
