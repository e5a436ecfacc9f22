// TParagraph: text queries, character attributes, inheritance through the tree, numbering.
#include "engine/model/paragraph.h"

#include <algorithm>
#include <limits>

#include "engine/model/attr_cache.h"
#include "engine/model/model_hooks.h"
#include "engine/model/number_styles.h"
#include "engine/model/number_text.h"
#include "engine/model/rtf_props.h"
#include "platform/core/unicode.h"

namespace ov {

// Answers questions about a paragraph's text, edits its characters together with the data kept
// beside them, and resolves attributes, tag names and number texts through the tree. Attribute
// words, layout records and object indexes run parallel to the text by position, and the first two
// may be absent: no words means all are 0, no layout means not measured yet. Edits that matter to
// the layout set NeedsReformat. Attribute reads go from the paragraph's own values and styles up
// the parents that InheritFrom allows. Character formatting and numbering instead look at
// neighbours in tree order, with loops in place of deep recursion.
bool IsWordDelimiterChar(char16_t c)
{
    // Quotation marks, dashes and the ellipsis stand between words: "Warszawa–Kraków" holds the
    // whole word "Kraków".
    if (c > 255) return c == 733 || c == 0x2013 || c == 0x2014 || c == 0x2026 || c == 8220 || c == 8221 || c == 8222;
    // Below 'A' only digits belong to words, so an apostrophe or hyphen ends one; an underscore
    // lies above and does not.
    if (c < 65) return !(c >= '0' && c <= '9');
    return c == '[' || c == '\\' || c == ']' || c == '{' || c == '}' || c == 128 || c == 0xAB || c == 0xBB;
}

// Gives each new character attrWord and leaves the words of the earlier ones as they were. Empty
// text changes nothing, not even the reformat flag.
void TParagraph::AppendText(std::u16string_view text, uint32_t attrWord)
{
    if (text.empty()) return;
    // No words means all words are 0: they are made once a character needs another.
    bool words = HasCharAttrArray() || attrWord != 0;
    if (text.size() == 1 && side_.Empty()) {
        // The first character of a paragraph that is not laid out needs no text record yet.
        side_.HoldChar(text[0], words, attrWord);
        IncludeState(wpps::NeedsReformat);
        return;
    }
    MutableText().append(text);
    if (words) {
        // The text has already grown, so the first call pads the words to the old length with 0
        // and the second gives the new characters attrWord. Three characters without words plus
        // two with word 7 become 0, 0, 0, 7, 7.
        MutableRuns().Resize(int32_t(Text().size() - text.size()), 0);
        MutableRuns().Resize(int32_t(Text().size()), attrWord);
    }
    // Layout records stay empty until the measuring fills them; once present they follow
    // the text (new characters with width 0).
    if (!CharLayout().empty()) LayoutPtr()->CharLayout.resize(Text().size());
    IncludeState(wpps::NeedsReformat);
}

// Replaces in place, so the parallel arrays keep their length. Writing the same character again
// does not trigger a reformat.
void TParagraph::SetCharAt(int32_t position, char16_t ch)
{
    if (position < 0 || position >= CharCount() || Text()[size_t(position)] == ch) return;
    MutableText()[size_t(position)] = ch;
    SetStateBits(StateBits() | 1ull << wpps::NeedsReformat);
}

// Storing 0 where no words exist returns early: the character already reads as 0, so neither an
// array nor a reformat is needed.
void TParagraph::SetCharAttrAt(int32_t position, uint32_t word)
{
    if (position < 0 || position >= CharCount()) return;
    if (side_.HoldsChar()) {
        if (!side_.CharHasWord() && word == 0) return;
        side_.SetCharWord(word);
    } else {
        if (Runs().Empty()) {
            if (word == 0) return;
            // The array has to cover the whole text before a single position in it can be set.
            MutableRuns().Assign(CharCount(), 0);
        }
        MutableRuns().Set(position, word);
    }
    SetStateBits(StateBits() | 1ull << wpps::NeedsReformat);
}

uint32_t TParagraph::CharAttrAt(int32_t position) const
{
    if (side_.HoldsChar()) return position == 0 ? side_.CharWord() : 0;
    if (position < 0 || position >= Runs().Size()) return 0;
    return Runs().At(position);
}

std::vector<uint32_t> TParagraph::CharAttrWords() const
{
    if (side_.HoldsChar())
        return side_.CharHasWord() ? std::vector<uint32_t> {side_.CharWord()} : std::vector<uint32_t> {};
    return Runs().Words();
}

// The result is the position after the run. Outside the text it is position + 1, so a caller
// stepping from run to run still moves forward; without words the rest of the paragraph is one
// run.
int32_t TParagraph::CharAttrRunEnd(int32_t position) const
{
    if (position < 0 || position >= CharCount()) return position + 1;
    if (side_.HoldsChar() || position >= Runs().Size()) return CharCount();
    return Runs().RunEnd(position);
}

// --- text queries ---

bool TParagraph::IsEmptyText(bool allowWhiteSpace) const
{
    // A table part or group with children counts as not empty whatever its own text is; for other
    // types the children are not looked at.
    if (firstChild_ && ((type_ >= wpptTable && type_ <= wpptBLevel) || type_ == wpptGroup)) return false;
    for (char16_t c : Text()) {
        bool white = c == u'\t' || c == u'\n' || c == u' ';
        if (!(allowWhiteSpace && white)) return false;
    }
    return true;
}

bool TParagraph::HasVisibleContent(bool ignoreChildren) const
{
    if (firstChild_ && !ignoreChildren) return true;
    return std::any_of(Text().begin(), Text().end(), [](char16_t c) { return c > u' '; });
}

namespace {
bool TypeInSet(const TWPTextObjBase* object, uint16_t types)
{
    // The set has 16 bits, one per type, so a type of 16 or more is in no set and must not be used
    // as a shift count.
    return object && object->ObjType < 16 && ((types >> object->ObjType) & 1u);
}
}  // namespace

bool TParagraph::IsEmptyText(uint16_t allowedObjTypes, bool allowWhiteSpace) const
{
    if (firstChild_ && ((type_ >= wpptTable && type_ <= wpptBLevel) || type_ == wpptGroup)) return false;
    bool withObjects = HasObjects();
    for (int32_t i = 0; i < CharCount(); ++i) {
        // An allowed object is skipped before its character is looked at, so it never makes the
        // paragraph count as filled.
        if (withObjects && TypeInSet(ObjectAt(i), allowedObjTypes)) continue;
        char16_t c = Text()[size_t(i)];
        // In a paragraph with objects all codes up to the space are white; without objects a
        // control code such as 5 counts as content.
        bool white = withObjects ? c <= u' ' : (c == u'\t' || c == u'\n' || c == u' ');
        if (!(allowWhiteSpace && white)) return false;
    }
    return true;
}

bool TParagraph::HasVisibleContent(uint16_t allowedObjTypes, bool ignoreChildren) const
{
    if (firstChild_ && !ignoreChildren) return true;
    for (int32_t i = 0; i < CharCount(); ++i) {
        char16_t c = Text()[size_t(i)];
        if (c > u' ') return true;
        // Only codes below 9 are checked for an object. One outside the allowed types is visible
        // content, while tabs, line breaks and spaces are not.
        if (c < 9) {
            const TWPTextObjBase* object = ObjectAt(i);
            if (object && !TypeInSet(object, allowedObjTypes)) return true;
        }
    }
    return false;
}

bool TParagraph::HasObjects(uint16_t objTypes) const
{
    const auto& objects = TextObjects();
    return std::any_of(objects.begin(), objects.end(),
                       [objTypes](const auto& o) { return TypeInSet(o.get(), objTypes); });
}

char16_t TParagraph::GetCharCode(int32_t position) const
{
    // The position just after the text reads as 13, the paragraph end, so callers can look one
    // past the last character; positions further out read as 0.
    if (position == CharCount()) return 13;
    if (position < 0 || position > CharCount()) return 0;
    return Text()[size_t(position)];
}

bool TParagraph::IsSpaceAt(int32_t position) const
{
    // Positions outside the text count as spaces, so a scan for the edge of a word stops at both
    // ends of the paragraph.
    if (position < 0 || position >= CharCount()) return true;
    char16_t c = Text()[size_t(position)];
    return c == u'\t' || c == u'\n' || c == u' ' || c == 160;
}

bool TParagraph::IsLetterBelowAAt(int32_t position) const
{
    if (position < 0 || position >= CharCount()) return true;
    return Text()[size_t(position)] < u'A';
}

bool TParagraph::IsDelimiterAt(int32_t position) const
{
    if (position < 0 || position >= CharCount()) return true;
    return IsWordDelimiterChar(Text()[size_t(position)]);
}

bool TParagraph::IsPunctuationAt(int32_t position) const
{
    // The first character is never reported as punctuation, even when it is one of these signs.
    if (position < 1 || position >= CharCount()) return false;
    return std::u16string_view(u"!(),.:;?[]{}").find(Text()[size_t(position)]) != std::u16string_view::npos;
}

// A sign counts as part of a number when a digit follows, a point or comma only between two
// digits: in "3,5" the comma does, in "5." the point does not.
bool TParagraph::IsNumberAt(int32_t position) const
{
    auto digit = [&](int32_t p) {
        return p >= 0 && p < CharCount() && Text()[size_t(p)] >= u'0' && Text()[size_t(p)] <= u'9';
    };
    if (position < 0 || position >= CharCount()) return false;
    char16_t c = Text()[size_t(position)];
    if (digit(position)) return true;
    if (c == u'+' || c == u'-') return digit(position + 1);
    if (c == u'.' || c == u',') return digit(position - 1) && digit(position + 1);
    return false;
}

// Returns def, and removes nothing, when the text is empty or its last character stands for an
// object.
char16_t TParagraph::LastChar(bool remove, char16_t def)
{
    if (Text().empty()) return def;
    int32_t last = CharCount() - 1;
    if (GetObjIndex(last) != 0) return def;
    char16_t c = Text().back();
    if (remove) {
        MutableText().pop_back();
        // Words and layout records are cut along with the text, so none is left over for a
        // character added later.
        if (!Runs().Empty()) MutableRuns().Resize(CharCount(), 0);
        if (CharLayout().size() > Text().size()) LayoutPtr()->CharLayout.resize(Text().size());
    }
    return c;
}

void TParagraph::GetAnsiText(std::string& text) const
{
    text.clear();
    for (char16_t c : Text())
        if ((c & 0xFF) >= 9) text.push_back(char(c & 0xFF));
}

void TParagraph::CopyText(int32_t start, int32_t count, std::u16string& text) const
{
    text.clear();
    if (start < 0) {
        // A negative start uses up part of the count: start -2 with count 5 copies the first 3
        // characters.
        count += start;
        start = 0;
    }
    if (start >= CharCount() || count <= 0) return;
    text = Text().substr(size_t(start), size_t(std::min(count, CharCount() - start)));
}

void TParagraph::GetPlainText(bool objectsAsTags, bool withNumberText, std::u16string& text) const
{
    text.clear();
    if (withNumberText) {
        TWPTextStyle* numbering = nullptr;
        GetNumberText(numbering, false, text);
        if (!text.empty()) text.push_back(u' ');
    }
    for (int32_t i = 0; i < CharCount(); ++i) {
        if (GetObjIndex(i) == 0)
            text.push_back(Text()[size_t(i)]);
        else if (objectsAsTags)
            text += u"<img/>";
    }
}

// Each paragraph's text follows a line break, except the first child of a paragraph that is
// no "div" and has no text of its own. The walk keeps its own stack, so depth costs no call
// stack.
void TParagraph::GetTreeText(bool objectsAsTags, bool withNumbers, std::u16string& text) const
{
    struct Pending {
        const TParagraph* par;
        bool breakBefore;
    };
    text.clear();
    std::vector<Pending> pending {{this, false}};
    std::u16string own;
    while (!pending.empty()) {
        Pending next = pending.back();
        pending.pop_back();
        if (next.breakBefore) text += u"\r\n";
        next.par->GetPlainText(objectsAsTags, withNumbers, own);
        text += own;
        // Children are pushed from last to first, so the first is popped next and its whole
        // subtree is written before its siblings.
        const TParagraph* last = next.par->LastChild();
        for (const TParagraph* c = last; c; c = c->PrevLink()) {
            bool first = c == next.par->firstChild_;
            // own still holds the text of next.par here, including its number text when numbers
            // are asked for, so a numbered parent counts as having text.
            pending.push_back({c, !(first && next.par->type_ != wpptDiv && own.empty())});
        }
    }
}

// --- character attributes ---

uint32_t TParagraph::WordAtOrDefault(int32_t position) const
{
    return CharAttrAt(position);
}

// Finds the word that text typed at this position should take. The test names characters to pass
// over; an empty test passes over none.
uint32_t TParagraph::GetCharAttrIndexAt(int32_t position, const TWPCharWordTest& test) const
{
    if (!HasCharAttrArray() && !Text().empty()) return 0;
    int32_t count = CharCount();
    position = std::clamp(position, 0, std::max(count - 1, 0));
    if (test && count > 0) {
        int32_t p = position;
        // Prefers the character before a rejected one, then looks forward, and only when that
        // reaches the end goes back from the starting position.
        if (test(*this, p, false) && p > 0) --p;
        while (p < count && test(*this, p, false)) ++p;
        if (p >= count) {
            p = position;
            while (p > 0 && test(*this, p, false)) --p;
        }
        position = p;
    }
    if (position > 0) {
        // A space after a word takes the word's formatting: in "ab cd" position 2 gives the word
        // of 'b'. Codes up to 33 count as white here, which includes '!'.
        bool white = Text()[size_t(position)] <= 33;
        bool prevWhite = Text()[size_t(position - 1)] <= 33;
        return (white && !prevWhite) ? WordAtOrDefault(position - 1) : WordAtOrDefault(position);
    }
    if (count > 0 && (!test || !test(*this, 0, false))) return WordAtOrDefault(0);
    // The word at the end of the previous paragraph in tree order. Empty paragraphs pass the
    // question on to theirs; the walk is a loop so that long runs of them cost no stack.
    const TParagraph* earliest = this;
    for (TParagraph* p = PrevInTree(); p; p = p->PrevInTree()) {
        // This goes only one call deep: p has text and no test is passed, so the position is
        // clamped to its last character and answered there.
        if (p->CharCount() > 0) return p->GetCharAttrIndexAt(p->CharCount(), nullptr);
        earliest = p;
    }
    // No earlier paragraph has text, so the one after the earliest empty paragraph is asked; it
    // can be this one again, when the test rejected its first character.
    TParagraph* next = earliest->NextInTree();
    if (next == this && count > 0) return WordAtOrDefault(0);
    if (next && next != this && next->CharCount() > 0) return next->CharAttrAt(0);
    return 0;
}

void TParagraph::GetCharAttrRecordAt(int32_t position, TWPCharAttrRecord& record, const TWPCharWordTest& test) const
{
    record = TWPCharAttrRecord();
    // Text without words takes the owner's default record. An empty paragraph goes on to the
    // search, which can borrow from its neighbours.
    if (!Text().empty() && !HasCharAttrArray()) {
        if (Owner()) Owner()->DefaultCharAttr(record);
        return;
    }
    uint32_t word = GetCharAttrIndexAt(position, test);
    if (RTFProps()) RTFProps()->AttrCache().GetRecord(word, record);
}

// Characters that stand for objects are skipped; a paragraph without any other text answers with
// the attribute of its paragraph mark.
uint32_t TParagraph::GetFirstCharAttr() const
{
    for (int32_t i = 0; i < CharCount(); ++i)
        if (GetObjIndex(i) == 0) return CharAttrAt(i);
    return MarkAttr;
}

int32_t TParagraph::GetFontSizeAt(int32_t position) const
{
    TWPCharAttrRecord r;
    // The character's own size wins, then the paragraph's attribute, then 1100.
    if (RTFProps() && RTFProps()->AttrCache().GetRecord(CharAttrAt(position), r) && r.Has(WPAT::CharFontSize))
        return r.Value(WPAT::CharFontSize);
    return GetAttrDef(WPAT::CharFontSize, 1100);
}

// The two colours are looked up as a pair: the first level that has either ends the search, so a
// foreground is not combined with a background from further up.
bool TParagraph::GetShadingColors(int32_t& fgColor, int32_t& bgColor)
{
    fgColor = bgColor = 0;
    bool fg = GetOwnAttr(WPAT::FGColor, fgColor), bg = GetOwnAttr(WPAT::BGColor, bgColor);
    if (fg || bg) return true;
    fg = TWPTextStyle::GetAttr(WPAT::FGColor, fgColor);
    bg = TWPTextStyle::GetAttr(WPAT::BGColor, bgColor);
    for (TParagraph* p = parent_; !fg && !bg && p && p->type_ != wpptGroup; p = p->parent_) {
        // The qualified call reads only this node and its styles; the plain GetAttr would climb
        // the parents itself and pass the group where this loop stops.
        fg = p->TWPTextStyle::GetAttr(WPAT::FGColor, fgColor);
        bg = p->TWPTextStyle::GetAttr(WPAT::BGColor, bgColor);
    }
    return fg || bg;
}

// Neighbouring divs with matching border flags form one bordered group, and the smallest right and
// left indents among them are returned. Both are 0 when the result is false.
bool TParagraph::GetBorderGroupIndents(int32_t& rightIndent, int32_t& leftIndent)
{
    rightIndent = leftIndent = 0;
    int32_t flags;
    if (type_ != wpptDiv || InCell() || !GetOwnAttr(WPAT::BorderFlags, flags) || flags == 0) return false;
    rightIndent = leftIndent = std::numeric_limits<int32_t>::max();
    auto take = [&](const TParagraph& p) {
        rightIndent = std::min(rightIndent, p.GetOwnAttrDef(WPAT::IndentRight, 0));
        int32_t left = p.GetOwnAttrDef(WPAT::IndentLeft, 0);
        int32_t first = p.GetOwnAttrDef(WPAT::IndentFirst, 0);
        // A hanging first line moves the edge outwards, an indented one does not: left 400 with
        // first -300 gives 100, with first 200 it stays 400.
        int32_t effective = left < 1 ? 0 : left + std::min(first, 0);
        leftIndent = std::min(leftIndent, effective);
    };
    // Once both indents are down to 0 or less, the walks end early.
    auto done = [&] { return rightIndent < 1 && leftIndent < 1; };
    take(*this);
    // Bit 0x400 on this paragraph closes the group after it, so nothing below is considered.
    if (!(flags & 0x400)) {
        for (TParagraph* p = next_;
             p && !done() && p->type_ == wpptDiv && p->GetOwnAttrDef(WPAT::BorderFlags, 0) == flags; p = p->next_) {
            take(*p);
            if (p->GetOwnAttrDef(WPAT::BorderFlags, 0) & 0x400) break;
        }
    }
    // Going upwards the bit is left out of the comparison, so a paragraph above still matches when
    // that bit is the only difference.
    int32_t without = flags & ~0x400;
    for (TParagraph* p = PrevLink();
         p && !done() && p->type_ == wpptDiv && (p->GetOwnAttrDef(WPAT::BorderFlags, 0) & ~0x400) == without;
         p = p->PrevLink())
        take(*p);
    return true;
}

// --- objects ---

uint16_t TParagraph::GetObjIndex(int32_t position) const
{
    // Index 0 means no object. The extras are made on demand, so a paragraph without them has no
    // objects.
    if (!ExtrasOrNull() || position < 0) return 0;
    return ExtrasOrNull()->objIndex.At(position);
}

int32_t TParagraph::NextObjectPosition(int32_t from) const
{
    if (!ExtrasOrNull()) return -1;
    const int32_t at = ExtrasOrNull()->objIndex.NextPosition(std::max(from, 0));
    // A hit at or past the end of the text is reported as -1, like no hit.
    return at < CharCount() ? at : -1;
}

void TParagraph::SetObjIndex(int32_t position, uint16_t index)
{
    if (position < 0 || position >= CharCount()) return;
    if (!ExtrasOrNull()) {
        // Clearing an index that cannot exist must not create the extras.
        if (index == 0) return;
        MakeExtras();
    }
    ExtrasOrNull()->objIndex.Set(position, index);
    SetStateBits(StateBits() | 1ull << wpps::NeedsReformat);
}

// The paragraph takes ownership and sets the back pointer. New objects go to the front, so
// FindParagraphObj returns the latest one added when IDs repeat.
void TParagraph::AddParagraphObj(std::unique_ptr<TCustomParagraphObj> object)
{
    if (!object) return;
    object->Paragraph = this;
    auto& objects = MakeExtras().parObjects;
    objects.insert(objects.begin(), std::move(object));
}

TCustomParagraphObj* TParagraph::FindParagraphObj(int32_t id) const
{
    if (!ExtrasOrNull()) return nullptr;
    for (const auto& o : ExtrasOrNull()->parObjects)
        if (o->ID == id) return o.get();
    return nullptr;
}

// --- tag names ---

void TParagraph::SetHTMLTagName(const std::string& tag)
{
    // Cleared first, so a custom tag set earlier does not survive a change to a built-in one.
    if (ExtrasOrNull()) ExtrasOrNull()->htmlTagIndex = 0;
    std::string t = ToLowerUtf8(tag);
    // A cell is a div with the IsCell bit; the Header bit alone separates th from td and is
    // cleared for td.
    auto setCell = [&](bool header) {
        SetParagraphType(wpptDiv);
        SetStateBits(StateBits() | 1ull << wpps::IsCell);
        if (header)
            SetStateBits(StateBits() | 1ull << wpps::Header);
        else
            SetStateBits(StateBits() & ~(1ull << wpps::Header));
    };
    if (tag.empty())
        SetParagraphType(wpptDiv);
    else if (t == "table")
        SetParagraphType(wpptTable);
    else if (t == "tr")
        SetParagraphType(wpptRow);
    else if (t == "td")
        setCell(false);
    else if (t == "th")
        setCell(true);
    else if (t == "rep_group")
        SetParagraphType(wpptGroup);
    else if (t == "rep_header")
        SetParagraphType(wpptHeader);
    else if (t == "rep_data")
        SetParagraphType(wpptData);
    else if (t == "rep_footer")
        SetParagraphType(wpptFooter);
    else if (t == "dir" || t == "ol" || t == "ul")
        SetParagraphType(wpptOl);
    else if (t == "li") {
        // A cell keeps its type when it is given the tag li.
        if (!IsCell()) SetParagraphType(wpptLi);
    } else if (t == "code")
        SetParagraphType(wpptCode);
    else {
        SetParagraphType(wpptP);
        // Looked up with the spelling as passed in, not the lower-case copy used for the
        // comparisons. Index 0 means there is none, and then no extras are made.
        const int32_t index = Owner() ? Owner()->HTMLTagIndex(tag) : 0;
        if (index != 0) MakeExtras().htmlTagIndex = index;
    }
}

void TParagraph::GetHTMLTagName(std::string& tag) const
{
    const int32_t index = HTMLTagIndex();
    std::string custom = (index > 0 && Owner()) ? Owner()->HTMLTagName(index) : std::string();
    switch (type_) {
    case wpptDiv:
    case wpptP:
    case wpptTag:
        // A cell is named td or th only directly below a row; elsewhere it answers with its custom
        // tag, which may be empty.
        if (IsCell() && parent_ && parent_->type_ == wpptRow)
            tag = HasOwnState(wpps::Header) ? "th" : "td";
        else
            tag = custom;
        break;
    case wpptLi:
        tag = "li";
        break;
    case wpptCode:
        tag = custom.empty() ? "CODE" : custom;
        break;
    case wpptCom:
        tag = "COMMENT";
        break;
    case wpptTable:
        tag = "table";
        break;
    case wpptRow:
        tag = "tr";
        break;
    case wpptALevel:
    case wpptBLevel:
    case wpptCLevel:
        tag = custom.empty() ? Name() : custom;
        break;
    case wpptGroup:
        tag = "REP_GROUP";
        break;
    case wpptHeader:
        tag = "REP_HEADER";
        break;
    case wpptData:
        tag = "REP_DATA";
        break;
    case wpptFooter:
        tag = "REP_FOOTER";
        break;
    case wpptOl: {
        int32_t level;
        bool outline;
        TWPTextStyle* numbering = GetNumberingStyle(level, outline);
        int32_t mode = GetAttrDef(WPAT::NumberMode, 0);
        // SetHTMLTagName maps dir, ol and ul to one type, so the name is worked out from the
        // numbering: none gives DIR, modes 19 and 24 give UL, other modes OL.
        tag = !numbering ? "DIR" : (mode == 19 || mode == 24) ? "UL" : "OL";
        break;
    }
    default:
        tag.clear();
    }
}

// --- inheritance ---

// The parent a node inherits id from, or nil (rules of the tree, not of styles).
const TParagraph* TParagraph::InheritFrom(int32_t id) const
{
    const TParagraph* from = parent_;
    // Alignment is never taken from a parent, only from the paragraph, its styles or the default
    // style.
    if (id == WPAT::Alignment) return nullptr;
    // A paragraph with a shading value or colour of its own must not combine it with the parent's
    // shading type.
    if (id == WPAT::ShadingType &&
        (HasOwnAttr(WPAT::ShadingValue) || HasOwnAttr(WPAT::FGColor) || HasOwnAttr(WPAT::BGColor)))
        return nullptr;
    if (from == this) return nullptr;  // a broken self-link is not followed forever
    if (!from || from->type_ == wpptGroup) return nullptr;
    if (IsCell()) {
        if (Owner() && Owner()->DontInheritCellAttr()) return nullptr;
        if ((id >= 17 && id <= 23) || id == 29 || id == 30) return nullptr;
    } else if (type_ == wpptTable && (id == 29 || id == 30)) {
        return nullptr;
    }
    return from;
}

// Own attributes and styles, then the parent chain, then the block's default style, which
// the outermost paragraph without a style of its own brings. The walk up the tree is a loop,
// so deep nesting costs no stack, and it keeps no list, so a read allocates nothing.
bool TParagraph::GetAttr(int32_t id, int32_t& value) const
{
    const TParagraph* unstyled = nullptr;
    for (const TParagraph* p = this; p; p = p->InheritFrom(id)) {
        // The qualified call stays on this node and its styles; the virtual walk would start again
        // from here.
        if (p->TWPTextStyle::GetAttr(id, value)) return true;
        // Overwritten on the way up, so the outermost paragraph without a style remains.
        if (p->StyleNumber() == 0 && p->Owner() && p->Owner()->DefaultParStyle() > 0) unstyled = p;
    }
    if (!unstyled) return false;
    const TWPTextStyle* style = unstyled->StyleByNumber(unstyled->Owner()->DefaultParStyle());
    return style && style != unstyled && style->GetAttr(id, value);
}

// Zero is stored only when the parent has a value for it to override: below a parent with an
// indent of 720 a 0 is kept, below one without the attribute it is deleted.
void TParagraph::SetOrDeleteAttr(int32_t id, int64_t value)
{
    int32_t inherited;
    if (value == 0 && !(parent_ && parent_->GetAttr(id, inherited)))
        DeleteAttr(id);
    else
        SetAttr(id, value);
}

int32_t TParagraph::GetAvailableWidth() const
{
    for (const TParagraph* p = this; p; p = p->parent_) {
        if (!p->IsCell()) continue;
        int32_t w;
        if (p->GetOwnAttr(WPAT::COLWIDTH, w) && w > 0) return w;
        // Only the nearest cell is asked. If it has no positive width, the page width is used and
        // not that of an outer cell.
        break;
    }
    if (Owner()) {
        int32_t w = Owner()->AvailablePageWidth(*this);
        if (w > 0) return w;
    }
    return TWPTextStyle::GetAvailableWidth();
}

void TParagraph::Reformat()
{
    SetStateBits(StateBits() | 1ull << wpps::NeedsReformat);
    if (Owner()) Owner()->ReformatBlock();
}

int32_t TParagraph::DefaultTabWidth() const
{
    int32_t dt = Owner() ? Owner()->DefaultTabStop() : 0;
    // A missing or non-positive default becomes 360, so the tab search gets a step above zero.
    return dt < 1 ? 360 : dt;
}

// --- numbering ---

void TParagraph::GetNumberText(TWPTextStyle*& numberingStyle, bool onlyOwnLevel, std::u16string& text) const
{
    text.clear();
    numberingStyle = nullptr;
    if (!RTFProps()) return;
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    int32_t level = 0;
    bool outline = false;
    TWPRTFNumberingStyle* record = numbers.GetNumberingFor(*this, level, outline);
    if (!record) return;
    TWPTextStyle& style = record->TextStyle();
    numberingStyle = &style;
    std::u16string before, after, numberText;
    std::u16string pattern;
    // A level text without a number slot (a bullet) is drawn as it stands, whatever number
    // format the level names.
    bool numbered = true;
    if (style.GetStringAttr(WPAT::NumberTEXT, pattern)) {
        // Characters 1..10 are level placeholders: text before the first one is the prefix,
        // text after a placeholder the suffix.
        size_t placeholder = pattern.find_first_of(u"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A");
        // The pattern "(", placeholder 1, ")" splits into "(" and ")", so the value 3 reads "(3)".
        // Without a placeholder the whole pattern becomes the prefix.
        before = pattern.substr(0, placeholder);
        numbered = placeholder != std::u16string::npos;
        // The test also protects substr, which throws when the position is npos.
        if (numbered)
            for (char16_t c : pattern.substr(placeholder))
                if (c < 1 || c > 10) after.push_back(c);
    } else {
        style.GetStringAttr(WPAT::NumberTEXTB, before);
        style.GetStringAttr(WPAT::NumberTEXTA, after);
    }
    if (numbered)
        FormatNumberByStyle(NumberValue(), style.GetOwnAttrDef(WPAT::NumberMode, GetAttrDef(WPAT::NumberMode, 0)),
                            numberText);
    text = before + numberText + after;
    // The numbers of outer levels are added only for a record that belongs to a group, has a level
    // and asks for them.
    if (onlyOwnLevel || level < 1 || record->Group < 1 || !record->UsePrev()) return;
    // The selection is kept in the shared collection and must come before the GetOutlineLevel
    // calls. The nested GetNumberText returns before this line, so it does not select another
    // group.
    numbers.SelectOutlineGroup(record->Group);
    int32_t l = level;
    for (TParagraph* p = PrevInTree(); p && l > 0;) {
        // A level the group does not define is skipped without moving p, so the same paragraph is
        // tested against the next lower level.
        if (!numbers.GetOutlineLevel(l)) {
            --l;
            continue;
        }
        int32_t pl = p->GetAttrDef(WPAT::NumberLevel, 0);
        if (pl >= 1 && pl < l && p->NumberValue() != 0) {
            // Lowering l makes each further match an outer level, so the nearest earlier paragraph
            // of a level is the one that counts.
            l = pl;
            if (numbers.GetOutlineLevel(l)) {
                TWPTextStyle* ignored;
                std::u16string own;
                p->GetNumberText(ignored, true, own);
                // Outer numbers go in front: "2." at level 3, after "4." at level 2 and "1." at
                // level 1, becomes "1.4.2.".
                text = own + text;
            }
        }
        p = p->PrevInTree();
    }
}

}  // namespace ov
