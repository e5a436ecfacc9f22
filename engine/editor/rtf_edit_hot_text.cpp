// Text that reacts to the mouse: links, fields, merge fields, bookmarks, protected and hidden
// text show their hot style and hints while the mouse rests on them; words the application
// calls links; clicks on clickable objects; the word under a press; clicks and double clicks
// told to the application.
#include <QMenu>
#include <QMouseEvent>

#include "engine/editor/editor_options.h"
#include "engine/editor/rtf_edit.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "platform/core/unicode.h"
#include "platform/qt/cursor_table.h"

namespace ov {

namespace {

// A double click nearer than this to the page's left edge (twips) opens or closes a group.
constexpr int32_t kGroupToggleWidth = 300;

// Tests one style bit at one character. A position outside the paragraph gives false, so callers
// may pass the position after the last character, or any position in an empty paragraph.
bool HasCharStyle(const TParagraph& par, int32_t pos, TOneWrtStyle style)
{
    if (pos < 0 || pos >= par.CharCount()) return false;
    TWPCharAttrRecord record;
    par.GetCharAttrRecordAt(pos, record);
    const uint32_t on = record.Value(WPAT::CharStyleON);
    // A style counts when its bit is set in both the value and the mask. Without a stored mask the
    // value masks itself, so its set bits count as they are.
    const uint32_t mask = record.Has(WPAT::CharStyleMask) ? record.Value(WPAT::CharStyleMask) : on;
    return on & mask & StyleBit(style);
}

// The run of characters around pos that have the style: [start, end).
void StyleRun(const TParagraph& par, int32_t pos, TOneWrtStyle style, int32_t& start, int32_t& end)
{
    // Both ends grow outwards from pos: with the style on characters 3 to 6 and pos 4, the result
    // is [3, 7). Callers check first that pos itself has the style.
    start = end = pos;
    while (start > 0 && HasCharStyle(par, start - 1, style)) --start;
    while (end < par.CharCount() && HasCharStyle(par, end, style)) ++end;
}

// Everything up to the space, tabs and control characters included, ends a word, as does the
// no-break space 0xA0. TestForLink splits at plain spaces instead, so dots and colons stay inside
// a candidate link.
bool IsWordDelimiter(char16_t c)
{
    return c <= u' ' || c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u'(' ||
        c == u')' || c == u'"' || c == u'\'' || c == u'[' || c == u']' || c == u'{' || c == u'}' || c == u'<' ||
        c == u'>' || c == 0xA0;
}

}  // namespace

// Returns the text the handler accepts as a link, or an empty string for no link; callers test
// just for emptiness. The position after the last character is allowed and finds the word that
// ends there.
std::u16string TWPCustomRtfEdit::TestForLink(TParagraph* par, int32_t pos)
{
    if (!OnTestForLinkEvent || !par || pos < 0 || pos > par->CharCount()) return {};
    // The word around the position, bounded by spaces.
    const std::u16string_view text = par->Text();
    // In "see abc now", position 5 gives start 4 and end 7. Position 7, the space after the word,
    // gives the same range, because the backward walk looks at the character before pos.
    int32_t start = pos, end = pos;
    while (start > 0 && text[size_t(start - 1)] != u' ') --start;
    while (end < int32_t(text.size()) && text[size_t(end)] != u' ') ++end;
    int32_t length = end - start;
    bool isLink = false;
    OnTestForLinkEvent(*this, par, start, length, isLink);
    if (!isLink) return {};
    // The handler may have changed the paragraph.
    const std::u16string_view now = par->Text();
    // The start is clamped first because the limit for the length depends on it: with 5 characters
    // left, start 4 and length 3 become start 4 and length 1.
    start = std::clamp(start, 0, int32_t(now.size()));
    length = std::clamp(length, 0, int32_t(now.size()) - start);
    return std::u16string(now.substr(size_t(start), size_t(length)));
}

// Looks for the hot text under the mouse in a fixed order: text object, merge field, protected
// text, hidden text, enclosing hyperlink, then enclosing merge field or bookmark. The first match
// sets the range, the attribute and the object for the hint; the code after the chain applies
// them. hit.par must not be null.
void TWPCustomRtfEdit::HoverHotText(const THit& hit)
{
    TWPRTFDataCollection& doc = *RTFData();
    TParagraph* par = hit.par;
    const int32_t pos = hit.pos;
    TCharacterAttr* found = nullptr;
    TWPTextObj* hintObject = nullptr;
    TParagraph *startPar = nullptr, *endPar = nullptr;
    int32_t startPos = 0, endPos = 0;
    bool toc = false, link = false;
    // An attribute takes part if its hot style is active or, where byHint allows it, if its hint
    // is active and a hint handler is set. Protected text passes false, so a hint alone does not
    // select it.
    auto qualifies = [&](uint8_t kind, bool byHint) {
        TCharacterAttr& attr = doc.SpecialAttr(kind);
        return !attr.Hidden() && (attr.HotStyleIsActive || (byHint && attr.OnHintEventIsActive && OnActivateHint));
    };
    // A word the application calls a link shows the link cursor; objects there are not asked.
    const bool testedLink = !TestForLink(par, pos).empty();
    if (testedLink) viewport()->setCursor(CursorShape(HyperLinkCursor));
    TWPTextObj* at = testedLink ? nullptr : hit.object;
    if (!at && pos >= 0 && pos < par->CharCount()) at = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
    if (at && at->ObjType == wpobjTextObject && qualifies(wpsca::FieldObject, true)) {
        found = &doc.SpecialAttr(wpsca::FieldObject);
        hintObject = at;
        // An object takes up one character position, so its hot range is [pos, pos + 1).
        startPar = endPar = par, startPos = pos, endPos = pos + 1;
    } else if (at && at->ObjType == wpobjMergeField && qualifies(wpsca::InsertPoint, true)) {
        found = &doc.SpecialAttr(wpsca::InsertPoint);
        hintObject = at;
        toc = at->Name() == "__TOC__";
        startPar = endPar = par, startPos = pos, endPos = pos + 1;
    } else if (HasCharStyle(*par, pos, afsProtected) && qualifies(wpsca::ProtectedText, false)) {
        found = &doc.SpecialAttr(wpsca::ProtectedText);
        startPar = endPar = par;
        StyleRun(*par, pos, afsProtected, startPos, endPos);
    } else if (HasCharStyle(*par, pos, afsHidden) && qualifies(wpsca::HiddenText, true)) {
        found = &doc.SpecialAttr(wpsca::HiddenText);
        startPar = endPar = par;
        StyleRun(*par, pos, afsHidden, startPos, endPos);
    } else if (TWPTextObj* pair = doc.GetObjectEnv().FindEnclosingPair(par, pos, startPar, startPos, endPar, endPos,
                                                                     uint16_t(1u << wpobjHyperlink))) {
        // An enclosing link ends the search; one whose style is not hot changes nothing.
        if (!qualifies(wpsca::Hyperlink, true)) return;
        found = &doc.SpecialAttr(wpsca::Hyperlink);
        hintObject = pair;
        link = true;
        // The hot range begins one position after the start that FindEnclosingPair reported, which
        // keeps the opening object out of it.
        ++startPos;
    } else if (TWPTextObj* pair = doc.GetObjectEnv().FindEnclosingPair(
                   par, pos, startPar, startPos, endPar, endPos,
                   uint16_t((1u << wpobjMergeField) | (1u << wpobjBookmark)))) {
        // A merge field found as an enclosing pair uses the AutomaticText attribute, while a merge
        // field object directly under the mouse uses InsertPoint above.
        const uint8_t kind = pair->ObjType == wpobjBookmark ? wpsca::Bookmark : wpsca::AutomaticText;
        if (qualifies(kind, true)) {
            found = &doc.SpecialAttr(kind);
            hintObject = pair;
            toc = pair->ObjType == wpobjMergeField && pair->Name() == "__TOC__";
            ++startPos;
        }
    }
    bool changed = false;
    if (!found) {
        changed = memo_->SetHotStyleRange(nullptr, nullptr, 0, 0, 0);
    } else {
        // A merge field named __TOC__ gets no hot style, but its hint is still raised below.
        if (found->HotStyleIsActive && !toc) {
            // This has to be a copy: SetHotStyleRange changes the cursor's range, and a reference
            // would compare the new range with itself.
            const TWPRTFDataCursor::THotStyleRange before = TextCursor().HotRange;
            // The index is passed plus one because 0 in this place goes with clearing the range,
            // so attribute index 0 stays distinct. Note the order of the last two arguments: end
            // before start.
            memo_->SetHotStyleRange(startPar, endPar, found->Index() + 1, endPos, startPos);
            const TWPRTFDataCursor::THotStyleRange& now = TextCursor().HotRange;
            changed = now.First != before.First || now.Last != before.Last || now.StartPos != before.StartPos ||
                now.EndPos != before.EndPos || now.Flag != before.Flag;
            if (link) viewport()->setCursor(CursorShape(HyperLinkCursor));
        }
        // Raised on each call that finds hot text, even if the range stayed the same. For
        // protected and hidden text the object is null.
        if (found->OnHintEventIsActive && OnActivateHint) OnActivateHint(*this, hintObject, par, pos);
    }
    if (changed) viewport()->update();
}

// Returns true when the click was handed to the handler. Bit n of ClickableCodes makes object type
// n clickable, so type 3 needs the value 8.
bool TWPCustomRtfEdit::ClickHotText(const THit& hit, int32_t x, int32_t y, Qt::MouseButton button,
                                    Qt::KeyboardModifiers modifiers)
{
    if (!OnClickHotText || !hit.par || ClickableCodes == 0) return false;
    TWPTextObj* object = nullptr;
    if (hit.pos >= 0 && hit.pos < hit.par->CharCount()) object = dynamic_cast<TWPTextObj*>(hit.par->ObjectAt(hit.pos));
    // Types from 32 up are ruled out before the shift, which would be undefined for them. An
    // object that is not clickable gives way to an enclosing pair that is; that search takes just
    // the low 16 bits of the mask.
    if (!object || object->ObjType >= 32 || !(ClickableCodes & (1u << object->ObjType))) {
        TParagraph *startPar = nullptr, *endPar = nullptr;
        int32_t startPos = 0, endPos = 0;
        object = RTFData()->GetObjectEnv().FindEnclosingPair(hit.par, hit.pos, startPar, startPos, endPar, endPos,
                                                             uint16_t(ClickableCodes & 0xFFFF));
    }
    if (!object) return false;
    OnClickHotText(*this, hit.par, hit.pos, x, y, button, modifiers, object);
    return true;
}

// Unlike ClickHotText, this reports the click whatever lies there, with a null object for plain
// text. hit.par and OnClickText must be set before the call.
void TWPCustomRtfEdit::ClickText(const THit& hit)
{
    TWPTextObj* object = hit.object;
    if (!object && hit.pos >= 0 && hit.pos < hit.par->CharCount())
        object = dynamic_cast<TWPTextObj*>(hit.par->ObjectAt(hit.pos));
    if (!object) {
        TParagraph *startPar = nullptr, *endPar = nullptr;
        int32_t startPos = 0, endPos = 0;
        object = RTFData()->GetObjectEnv().FindEnclosingPair(hit.par, hit.pos, startPar, startPos, endPar, endPos,
                                                             0xFFFF);
    }
    OnClickText(*this, object, hit.par, hit.pos);
}

// Returns false only when the handler asks to abort; every early exit returns true, so normal
// handling of the press can go on.
bool TWPCustomRtfEdit::DoMouseDownWord(TParagraph* par, int32_t pos, int32_t x, int32_t y,
                                       Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    // Clears mouseBlocked_ on every way out, early returns and exceptions included.
    struct Unblock {
        bool& blocked;
        ~Unblock() { blocked = false; }
    } unblock {mouseBlocked_};
    if (!OnMouseDownWord || !par || pos < 0 || pos >= par->CharCount()) return true;
    const std::u16string_view text = par->Text();
    // Objects bound a word just as delimiters do. In "one,two" a press at position 5 gives the
    // range 4 to 7.
    if (IsWordDelimiter(text[size_t(pos)]) || par->ObjectAt(pos)) return true;
    int32_t start = pos, end = pos;
    while (start > 0 && !IsWordDelimiter(text[size_t(start - 1)]) && !par->ObjectAt(start - 1)) --start;
    while (end < par->CharCount() && !IsWordDelimiter(text[size_t(end)]) && !par->ObjectAt(end)) ++end;
    // A copy, since text is a view into the paragraph; it is also what the handler's result is
    // compared with afterwards.
    const std::u16string word(text.substr(size_t(start), size_t(end - start)));
    std::u16string changedWord = word;
    // The first character's attribute stands for the whole word when it is shown to the handler.
    const uint32_t attr = par->CharAttrAt(start);
    uint32_t changedAttr = attr;
    bool abort = false;
    // The word's offset in its text, as the cursor counts it (a paragraph's end counts one).
    int32_t offset = start;
    // With earlier paragraphs of 10 and 5 characters and a word at 4, the offset is 4 + 11 + 6 =
    // 21.
    if (TWPRTFDataBlock* block = BlockOfPar(par))
        for (TParagraph* p = block->PeekFirstPar(); p && p != par; p = p->NextInTree()) offset += p->CharCount() + 1;
    OnMouseDownWord(*this, button, modifiers, x, y, par, start, offset, end - start, changedWord, changedAttr, abort);
    if (changedWord == word && changedAttr == attr) return !abort;
    // In a read-only document the handler's changes are dropped, but its abort request still
    // counts.
    if (!IsWritable() || GetReadonly()) return !abort;
    // The handler rewrote the word or its attributes: one undoable change of the paragraph.
    RTFData()->StartNewUndoStep();
    // Recorded before the replacement below, while the paragraph still holds the old text.
    if (memo_->EditOptions & OptionBit(wpActivateUndo))
        RTFData()->RecordUndo(par, wpundoact::ParText, 0, start, false);
    MarkModified();
    TWPRTFDataCursor& c = TextCursor();
    if (changedWord != word) {
        // Taken before the replacement, while end still marks the old word; a caret standing there
        // then follows to the new end.
        const bool caretAtEnd = c.CaretPar() == par && c.CaretPos() == end;
        par->ReplaceTextW(start, end - start, changedWord);
        // The attribute loop below runs to this end, so it covers the new word, whether longer or
        // shorter.
        end = start + int32_t(changedWord.size());
        if (caretAtEnd) c.MoveToParagraph(par, end);
    }
    if (changedAttr != attr) {
        // A new attribute index gives the whole word; only new flags replace the flag byte.
        const bool indexChanged = (changedAttr & 0xFFFFFF) != (attr & 0xFFFFFF);
        for (int32_t i = start; i < end; ++i)
            par->SetCharAttrAt(i, indexChanged ? changedAttr : ((par->CharAttrAt(i) & 0xFFFFFF) | (changedAttr & 0xFF000000)));
    }
    par->IncludeState(wpps::NeedsReformat);
    memo_->ReformatAll(false, false);
    DelayedReformat();
    DoChange();
    viewport()->update();
    return !abort;
}

bool TWPCustomRtfEdit::PopupGraphicMenu(const THit& hit, QPoint at)
{
    if (!GraphicPopupMenu || !hit.object || hit.object->ObjType != wpobjImage || !hit.object->GetEmbeddedObject())
        return false;
    // popup returns at once without waiting for a choice, so true means that the menu was opened.
    GraphicPopupMenu->popup(viewport()->mapToGlobal(at));
    return true;
}

// Returns true when the click is used up, which includes a handler that sets ignore. With
// one-click links on, ClickHyperlink alone decides, and tested words are not tried even if it
// finds nothing.
bool TWPCustomRtfEdit::DoClick(int32_t page, int32_t x, int32_t y)
{
    bool ignore = false;
    if (OnClick) OnClick(*this, page, x, y, ignore);
    if (ignore) return true;
    // A single click opens real links; without that, words the application calls links.
    if (OneClickHyperlink && HyperLinkEvent) return ClickHyperlink(x, y);
    return OpenTestedLink(x, y);
}

bool TWPCustomRtfEdit::OpenTestedLink(int32_t x, int32_t y)
{
    if (!OnTestForLinkEvent || !HyperLinkEvent) return false;
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!TextPositionAt(x, y, par, pos)) return false;
    const std::u16string link = TestForLink(par, pos);
    if (link.empty()) return false;
    // The handler receives the same link text twice, as UTF-16 and as UTF-8.
    HyperLinkEvent(*this, link, Utf16ToUtf8(link), 0);
    return true;
}

// Flips the innermost group around the hit, which may be the hit paragraph itself. Returns false,
// changing nothing, when there is no group or the click lies too far right.
bool TWPCustomRtfEdit::ToggleGroupAt(const THit& hit, int32_t x, int32_t y)
{
    if (!hit.par || !RTFData()->HasTextEvent()) return false;
    TParagraph* group = hit.par;
    while (group && group->ParagraphType() != wpptGroup) group = group->Parent();
    if (!group) return false;
    int32_t px = x, py = y;
    // ScreenToPage converts px and py in place, and a negative result ends the attempt. The limit
    // is exclusive: 299 twips toggles the group, 300 does not.
    if (memo_->ScreenToPage(px, py, false) < 0 || px >= kGroupToggleWidth) return false;
    group->SetOwnState(wpps::Collapsed, !group->HasOwnState(wpps::Collapsed));
    group->IncludeState(wpps::NeedsReformat);
    memo_->ReformatAll(true, false);
    DelayedReformat();
    viewport()->update();
    return true;
}

}  // namespace ov
