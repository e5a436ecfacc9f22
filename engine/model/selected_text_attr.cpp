// TWPSelectedTextAttrInterface: the attribute interface on the cursor's selection.
#include "engine/model/selected_text_attr.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/model/attr_cache.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"

namespace ov {

// Collects what the characters and paragraphs of the cursor's selection have in common, and
// changes them through a queue of operations. Most readers first call Refresh, which collects
// again when forced, when Dirty is set or when the selection key has changed: the first paragraph
// and the first character fill ParAttrs and Record, and later ones narrow them. Writers add to
// Operations or to the pending style bits and call ApplyQueue, which waits while an update bracket
// is open. Otherwise it applies the queue in one pass, sets Dirty and tells the document to
// reformat and repaint.
TWPSelectedTextAttrInterface::TWPSelectedTextAttrInterface(TWPRTFDataCursor& cursor) : Cursor(cursor)
{
    ResetCollected();
}

TWPSelectedTextAttrInterface::~TWPSelectedTextAttrInterface() = default;

TWPRTFProps* TWPSelectedTextAttrInterface::GetRTFProps()
{
    return Cursor.GetRTFProps();
}

void TWPSelectedTextAttrInterface::ResetCollected()
{
    // The document may have changed its props since the last collection.
    if (!ParAttrs || ParAttrs->RTFProps() != GetRTFProps()) {
        // Both styles are tied to the properties given at construction, so they are replaced
        // together when the document's properties differ.
        ParAttrs = std::make_unique<TWPTextStyle>(GetRTFProps());
        OddTabs = std::make_unique<TWPTextStyle>(GetRTFProps());
    }
    ParAttrs->Clear();
    ParAttrs->SetStyleID(0);
    OddTabs->Clear();
    Record = TWPCharAttrRecord();
    StylesDiffer = false;
}

TWPSelectedTextAttrInterface::SelectionKey TWPSelectedTextAttrInterface::CurrentKey() const
{
    // The tree generation is part of the key, so a collection can go stale although the anchor and
    // end positions are the same.
    return {Cursor.AnchorPar(), Cursor.AnchorPos(), Cursor.EndPar(), Cursor.EndPos(), Cursor.CellSelCount(),
            Cursor.Collection().TreeGeneration()};
}

// --- reading ---

bool TWPSelectedTextAttrInterface::Refresh(bool force)
{
    // A selection set or extended since the last collection makes it stale as well.
    const SelectionKey key = CurrentKey();
    if (!force && !Dirty && key == lastKey_) return true;
    lastKey_ = key;
    ResetCollected();
    // FirstChar and a null LastPar mean nothing is collected yet, so the next character and
    // paragraph are copied instead of intersected.
    FirstChar = true;
    LastPar = nullptr;
    int32_t startPos = 0, endPos = 0;
    TParagraph* start = Cursor.GetSelStartPar(startPos);
    TParagraph* end = Cursor.GetSelEndPar(endPos);
    if (start == nullptr || end == nullptr) return false;
    TabsBothWays = false;
    if (TParagraph* caret = Cursor.CaretPar()) {
        // Must be known before paragraphs are compared. Outside a cell, tabs found only in later
        // paragraphs are listed in OddTabs as well.
        TabsBothWays = caret->Cell() == nullptr;
        // The caret's paragraph comes first and is the base the others narrow. Its characters are
        // left to the range walk below.
        CollectParagraph(*caret);
    }
    if (Cursor.CellSelCount() > 0) {
        // A cell selection may start at the table itself or at a paragraph inside a cell; any
        // other start gives no table and the loop does not run.
        TParagraph* table = start->ParagraphType() == wpptTable ? start
            : start->Cell() != nullptr                          ? start->Cell()->Table()
                                                                : nullptr;
        for (TParagraph* row = table ? table->FirstChild() : nullptr; row != nullptr; row = row->Next())
            for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
                if (!cell->IsCell() || !cell->HasOwnState(wpps::SelectedMark)) continue;
                // Walks the cell and what lies below it in tree order, stopping at its last
                // descendant, since NextInTree would go on into the next cell.
                for (TParagraph *p = cell, *last = cell->LastDescendant(); p != nullptr; p = p->NextInTree()) {
                    CollectRange(*p, 0, INT_MAX);
                    if (p == last) break;
                }
            }
    } else {
        for (TParagraph* p = start; p != nullptr; p = p->NextInTree()) {
            // Only the two end paragraphs are cut: from position 5 in the first to 3 in the third,
            // the first counts from 5, the second in full and the third up to 3. When start and
            // end are one paragraph, both limits apply.
            CollectRange(*p, p == start ? startPos : 0, p == end ? endPos : INT_MAX);
            if (p == end) break;
        }
    }
    Dirty = false;
    ParAttrs->SortTabs();
    OddTabs->SortTabs();
    return true;
}

void TWPSelectedTextAttrInterface::CollectRange(TParagraph& par, int32_t from, int32_t to)
{
    const uint8_t type = par.ParagraphType();
    // Tables and rows are containers on the way through the tree; collecting them would narrow the
    // result by attributes that belong to no text.
    if (type == wpptTable || type == wpptRow) return;
    CollectParagraph(par);
    // Brings INT_MAX down to the real length. An empty paragraph still counts with its paragraph
    // attributes but adds no characters.
    to = std::min(to, par.CharCount());
    uint32_t last = 0;
    for (int32_t i = std::max(0, from); i < to; ++i) {
        // Bits outside the mask are dropped, so characters that differ only in them count as the
        // same look.
        const uint32_t word = par.CharAttrAt(i) & kCharIndexMask;
        // Only a change of look is news; the same index again cannot narrow anything.
        if (i == from || word != last) CollectWord(word);
        last = word;
    }
}

void TWPSelectedTextAttrInterface::CollectParagraph(TParagraph& par)
{
    // The caret's paragraph is often also the start of the selection; meeting it twice running
    // would add nothing.
    if (&par == LastPar) return;
    if (LastPar == nullptr) {
        ParAttrs->Assign(&par);
        ParAttrs->AssignTabs(&par);
        ParAttrs->SetStyleID(par.StyleNumber());
        OddTabs->ClearTabs();
        StylesDiffer = false;
    } else {
        // Tabs are matched by position. With 720 and 1440 in common so far and a paragraph having
        // 720 and 2160, 720 stays in ParAttrs, 1440 moves to OddTabs, and 2160 joins it there when
        // TabsBothWays is set.
        if (!ParAttrs->SameTabs(&par)) {
            // The loop runs over a copy of the list because DeleteTab changes the original.
            for (uint32_t entry : std::vector<uint32_t>(ParAttrs->TabList())) {
                const int32_t position = TabEntryPosition(entry);
                if (par.FindTab(position) >= 0) continue;
                OddTabs->SetTabEntry(position, entry & 0x3FFFu);
                ParAttrs->DeleteTab(position);
            }
            if (TabsBothWays)
                for (uint32_t entry : par.TabList())
                    if (ParAttrs->FindTab(TabEntryPosition(entry)) < 0)
                        OddTabs->SetTabEntry(TabEntryPosition(entry), entry & 0x3FFFu);
        }
        // A paragraph without attributes of its own leaves nothing in common, so the whole range
        // goes without a comparison.
        if (par.AttrList().empty())
            ParAttrs->DeleteAttrRange(0, 255);
        else
            ParAttrs->IntersectAttrs(&par);
        if (par.StyleNumber() != ParAttrs->StyleNumber()) {
            // 0 is also what a paragraph without a style has, so StylesDiffer must remember the
            // difference: a later paragraph with style 0 would compare equal again.
            ParAttrs->SetStyleID(0);
            StylesDiffer = true;
        }
    }
    LastPar = &par;
}

void TWPSelectedTextAttrInterface::CollectWord(uint32_t word)
{
    TWPRTFProps* props = GetRTFProps();
    if (props == nullptr) return;
    const IWPCursorEngine* engine = Cursor.GetEngine();
    const bool noDefaults = engine != nullptr && engine->HasEditOptionEx(wpDontInitSelTextAttrWithDefaultFont);
    // From the second collected character on, the record can only be narrowed by what the word's
    // attributes share with it.
    if (!FirstChar) {
        props->AttrCache().IntersectRecord(Record, word);
        return;
    }
    const TWPCharAttrRecord& defaults = Cursor.Collection().DefaultAttr().Record;
    // A nonzero word names a set of attributes. The five basic ones it lacks are filled in from
    // the document defaults, so that a reader gets the font and size the text is shown with.
    if (word != 0) {
        props->AttrCache().GetRecord(word, Record);
        if (!noDefaults)
            for (int32_t id :
                 {WPAT::CharFont, WPAT::CharFontSize, WPAT::CharColor, WPAT::CharBGColor, WPAT::CharCharset})
                if (!Record.Has(id) && defaults.Has(id)) Record.Set(id, defaults.Value(id));
        FirstChar = false;
    } else if (!noDefaults) {
        // A first character without attributes looks like the document default, so the full
        // default record becomes the base.
        Record = defaults;
        FirstChar = false;
    }
    // With the option set, leading characters without attributes are skipped.
}

bool TWPSelectedTextAttrInterface::GetAttr(int32_t id, int32_t& value)
{
    // On failure value is left untouched, which ToggleStyles relies on when it starts from 0.
    if (!Refresh(false) || !Record.Has(id)) return false;
    value = Record.Value(id);
    return true;
}

bool TWPSelectedTextAttrInterface::GetParAttr(int32_t id, int32_t& value)
{
    return Refresh(false) && ParAttrs->GetOwnAttr(id, value);
}

bool TWPSelectedTextAttrInterface::GetParAttrInherited(int32_t id, int32_t& value)
{
    value = 0;
    // Tries the value common to the selection first, then the base style of ParAttrs, and last
    // what the caret's paragraph yields.
    if (GetParAttr(id, value)) return true;
    if (const TWPTextStyle* base = std::as_const(*ParAttrs).GetBaseStyle(); base && base->GetAttr(id, value))
        return true;
    TParagraph* caret = Cursor.CaretPar();
    return caret != nullptr && caret->GetAttr(id, value);
}

bool TWPSelectedTextAttrInterface::GetStyleID(int32_t& number)
{
    // Fails when the paragraphs have different styles, so a result of 0 here means they agree on
    // having none.
    if (!Refresh(false) || StylesDiffer) return false;
    number = ParAttrs->StyleNumber();
    return true;
}

int32_t TWPSelectedTextAttrInterface::StyleID()
{
    // Gives the number left by the last collection without refreshing, and 0 also when styles
    // differ. GetStyleID tells these cases apart.
    return ParAttrs->StyleNumber();
}

int32_t TWPSelectedTextAttrInterface::TabCount()
{
    return Refresh(false) ? ParAttrs->TabCount() : 0;
}

void TWPSelectedTextAttrInterface::GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill,
                                          TTabKind& kind)
{
    if (!Refresh(false)) {
        position = 0;
        return;
    }
    ParAttrs->GetTab(index, position, colour, fill, kind);
}

int32_t TWPSelectedTextAttrInterface::CollectedTabCount()
{
    return Refresh(false) ? OddTabs->TabCount() : 0;
}

void TWPSelectedTextAttrInterface::GetCollectedTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill,
                                                   TTabKind& kind)
{
    if (Refresh(false)) OddTabs->GetTab(index, position, colour, fill, kind);
}

// --- writing ---

void TWPSelectedTextAttrInterface::Queue(uint8_t code, int32_t a, int32_t b, int32_t c)
{
    // What A, B and C hold depends on the code: setting an attribute puts the value in A and the
    // id in C, the bit operations put their bits in B, and IncParAttr puts the id in B to leave C
    // for the minimum.
    TWPAttrOperation r;
    r.A = a;
    r.B = b;
    r.C = c;
    r.Code = code;
    Operations.push_back(r);
    ApplyQueue();
}

void TWPSelectedTextAttrInterface::SetAttr(int32_t id, int32_t value)
{
    // Ids up to 16 are character attributes and higher ones paragraph attributes. A negative value
    // deletes a character attribute, but is passed on as a value for a paragraph attribute.
    if (id > 16)
        SetParAttr(id, value);
    else if (value >= 0)
        Queue(wpao::SetCharAttr, value, 0, id);
    else
        Queue(wpao::DeleteCharAttr, 0, 0, id);
}

void TWPSelectedTextAttrInterface::DeleteAttr(int32_t id)
{
    if (id > 16)
        Queue(wpao::DeleteParAttr, 0, 0, id);
    else
        Queue(wpao::DeleteCharAttr, 0, 0, id);
}

void TWPSelectedTextAttrInterface::SetStyleBits(uint32_t bits, uint32_t onBits)
{
    Queue(wpao::SetStyleBits, int32_t(bits), 0, int32_t(onBits));
}

void TWPSelectedTextAttrInterface::SetParAttr(int32_t id, int32_t value)
{
    Queue(wpao::SetParAttr, value, 0, id);
}

void TWPSelectedTextAttrInterface::DeleteParAttr(int32_t id)
{
    Queue(wpao::DeleteParAttr, 0, 0, id);
}

void TWPSelectedTextAttrInterface::SetParAttrBits(int32_t id, uint32_t bits)
{
    Queue(wpao::SetParAttrBits, 0, int32_t(bits), id);
}

void TWPSelectedTextAttrInterface::ClearParAttrBits(int32_t id, uint32_t bits)
{
    Queue(wpao::ClearParAttrBits, 0, int32_t(bits), id);
}

void TWPSelectedTextAttrInterface::IncParAttr(int32_t id, int32_t delta, int32_t minimum)
{
    // The minimum applies to paragraph attributes; the character operation does not carry it.
    if (id > 16)
        Queue(wpao::IncParAttr, delta, id, minimum);
    else
        Queue(wpao::IncCharAttr, delta, 0, id);
}

void TWPSelectedTextAttrInterface::SetParColorAttr(int32_t id, uint32_t rgb)
{
    int32_t index = 0;
    // Index 0 stands for no colour, so black is looked up through BlackIndex. An undefined colour
    // or missing properties leave the index at 0, which deletes the attribute below.
    if (rgb != kUndefinedColor && GetRTFProps() != nullptr)
        index = rgb == 0 ? GetRTFProps()->BlackIndex() : GetRTFProps()->ColorToIndex(rgb);
    if (index != 0)
        SetParAttr(id, index);
    else
        DeleteParAttr(id);
}

void TWPSelectedTextAttrInterface::SetOrDeleteParAttr(int32_t id, int32_t value)
{
    if (value != 0)
        SetParAttr(id, value);
    else
        DeleteParAttr(id);
}

void TWPSelectedTextAttrInterface::SetStyleID(int32_t number)
{
    Queue(wpao::SetStyleID, number, 0, 0);
}

void TWPSelectedTextAttrInterface::ApplyStyleID(int32_t number, bool clearPar, bool clearChar)
{
    // The two choices share one number: 1 clears paragraph attributes, 2 character attributes, 3
    // both.
    Queue(wpao::ApplyStyleID, number, (clearPar ? 1 : 0) | (clearChar ? 2 : 0), 0);
}

bool TWPSelectedTextAttrInterface::AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill)
{
    // Packs kind into bits 0 to 2, fill into 3 to 5 and colour into 6 to 13: kind 1, fill 2 and
    // colour 5 give 1 + 16 + 320 = 337. Larger values lose their upper bits.
    Queue(wpao::AddTab, position, int32_t(kind & 7) | ((fill & 7) << 3) | ((colour & 255) << 6), 0);
    return true;
}

bool TWPSelectedTextAttrInterface::DeleteTab(int32_t position)
{
    Queue(wpao::DeleteTab, position, 0, 0);
    return true;
}

void TWPSelectedTextAttrInterface::MoveTab(int32_t oldPosition, int32_t newPosition)
{
    Queue(wpao::MoveTab, oldPosition, 0, newPosition);
}

void TWPSelectedTextAttrInterface::ClearTabs()
{
    Queue(wpao::ClearTabs, 0, 0, 0);
}

void TWPSelectedTextAttrInterface::UnderlineOff()
{
    // These are two changes, so the style commands call this inside a bracket to keep them in one
    // pass.
    SetUnderlineMode(-1);
    SetUnderlineColor(-1);
}

void TWPSelectedTextAttrInterface::IncludeStyle(TOneWrtStyle style)
{
    // Style bits gather here and become a single operation in ApplyQueue, however many styles a
    // bracket includes.
    PendingInclude |= StyleBit(style);
    ApplyQueue();
}

// A style command that also changes the underline mode is one pass, so one undo step: the
// command runs in a bracket of its own.
void TWPSelectedTextAttrInterface::ExcludeStyle(TOneWrtStyle style)
{
    BeginUpdate();
    PendingExclude |= StyleBit(style);
    if (style == afsUnderline) UnderlineOff();
    EndUpdate();
}

void TWPSelectedTextAttrInterface::IncludeStyles(uint32_t styles)
{
    BeginUpdate();
    if (styles & StyleBit(afsUnderline)) SetAttr(WPAT::UnderlineMode, -1);
    PendingInclude |= styles & kAllWrtStyles;
    EndUpdate();
}

void TWPSelectedTextAttrInterface::ExcludeStyles(uint32_t styles)
{
    BeginUpdate();
    PendingExclude |= styles & kAllWrtStyles;
    if (styles & StyleBit(afsUnderline)) UnderlineOff();
    EndUpdate();
}

void TWPSelectedTextAttrInterface::ToggleStyles(uint32_t styles)
{
    styles &= kAllWrtStyles;
    int32_t on = 0;
    // Read before the bracket opens, while the collection still describes the text as it stands.
    // If nothing can be read, on stays 0 and the styles are switched on.
    GetAttr(WPAT::CharStyleON, on);
    BeginUpdate();
    // One requested style that is on is enough to switch them all off: asking for bold and italic
    // with only bold on removes both.
    if (uint32_t(on) & styles) {
        PendingExclude |= styles;
        if (styles & StyleBit(afsUnderline)) UnderlineOff();
    } else {
        PendingInclude |= styles;
    }
    EndUpdate();
}

void TWPSelectedTextAttrInterface::QueueStyleOperation(bool clearPar, bool clearChar)
{
    // The operations are pushed directly instead of through Queue, which would start a pass for
    // each when no bracket is open.
    if (clearPar) Operations.push_back({0, 0, 0, wpao::ClearParAttrs});
    if (clearChar) Operations.push_back({0, 0, 0, wpao::ClearAllCharAttrs});
    ApplyQueue();
}

void TWPSelectedTextAttrInterface::Clear()
{
    // Drops what is waiting without applying it. UpdateCount is not touched, so an open bracket
    // must still be closed.
    Dirty = true;
    PendingInclude = PendingExclude = 0;
    Operations.clear();
}

bool TWPSelectedTextAttrInterface::EndUpdate()
{
    if (UpdateCount <= 0) return false;
    // Returns true only for the outermost bracket, even if nothing was queued. A call without an
    // open bracket returns false and does not push the count below 0.
    if (--UpdateCount > 0) return false;
    ApplyQueue();
    return true;
}

void TWPSelectedTextAttrInterface::ApplyQueue()
{
    if (UpdateCount > 0) return;
    // Pending styles go behind the operations already queued, included ones ahead of excluded
    // ones. The bits are cleared at once so that the next pass does not repeat them.
    if (PendingInclude != 0) Operations.push_back({0, int32_t(PendingInclude), WPAT::CharStyleON, wpao::IncludeStyles});
    PendingInclude = 0;
    if (PendingExclude != 0) Operations.push_back({0, int32_t(PendingExclude), WPAT::CharStyleON, wpao::ExcludeStyles});
    PendingExclude = 0;
    // An empty bracket costs no pass and no reformat, and the collection stays valid.
    if (Operations.empty()) return;
    {
        // The queue is emptied also when the pass fails, so a failed pass is not repeated.
        struct EmptyOnExit {
            std::vector<TWPAttrOperation>& queue;
            ~EmptyOnExit() { queue.clear(); }
        } emptyOnExit {Operations};
        ApplyOperations();
    }
    // The block above has ended, so the queue is already empty when the document is notified. The
    // next reader collects afresh because the text no longer matches the record.
    Dirty = true;
    TWPRTFDataCollection& doc = Cursor.Collection();
    doc.NeedReformat = true;
    doc.Notify(wpnReformat);
    doc.Notify(wpnRepaint);
}

void TWPSelectedTextAttrInterface::ApplyOperations()
{
    if (!Operations.empty()) ApplyCharOperations(Cursor, true, true, Operations);
}

}  // namespace ov
