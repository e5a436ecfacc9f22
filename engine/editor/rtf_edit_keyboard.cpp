// The editor's keyboard: virtual keys move, select and delete (KeyDown), typed characters go
// into the text (KeyPress) in small batches, and typed web addresses become links.
#include <QKeyEvent>
#include <QTimer>

#include "engine/editor/rtf_edit.h"
#include "engine/model/attr_cache.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/data_cursor.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The mark of a hyperlink that is being typed: the link ends at the next space or ")".
constexpr uint32_t kLinkBeingTyped = 1u << 18;

// A zero is not blank, so CtrlBackspace can use it as the sign that nothing stands before the
// caret. Line breaks and page breaks are not blanks either.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0xA0;
}

// The document's typing flag, set while a key handler runs.
class TypingScope {
public:
    explicit TypingScope(TWPRTFDataCollection& doc) : doc_(doc) { doc_.Layout.Typing = true; }
    ~TypingScope() { doc_.Layout.Typing = false; }
    // A copy would clear the flag in its own destructor while the handler is still running.
    TypingScope(const TypingScope&) = delete;
    TypingScope& operator=(const TypingScope&) = delete;

private:
    TWPRTFDataCollection& doc_;
};

// Runs an action on every way out of a scope.
template <typename F>
class ScopeExit {
public:
    // The action runs on early returns and exceptions too, so it must not capture locals declared
    // after the guard, which are gone by then.
    explicit ScopeExit(F action) : action_(std::move(action)) { }
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F action_;
};

// The first paragraph that holds text in a container (a cell, a row, a table) or the paragraph itself.
TParagraph* FirstTextParagraph(TParagraph* par)
{
    while (par && par->FirstChild()) par = par->FirstChild();
    return par;
}

// The position is not checked: callers must keep it at 0 or above and below CharCount().
char16_t CharAt(const TParagraph& par, int32_t pos)
{
    return par.Text()[size_t(pos)];
}

}  // namespace

// --- typed text ---

void TWPCustomRtfEdit::InputText(const std::u16string& text)
{
    if (!CheckHasBody()) return;
    // The engine asks for the pages around the caret to be laid out again (or all of them, when
    // the typing changed the structure): a keystroke costs the same in a long document as in a
    // short one. The caret and the view follow once that is done.
    memo_->InputString(text, true);
    ChangeNotification(4, 0);
    ChangeNotification(6, 0);
    viewport()->update();
}

// Brings the characters waiting in PendingInput into the text. With nothing waiting it returns at
// once, so callers can use it freely before they read the caret or the text.
void TWPCustomRtfEdit::FlushPendingInput()
{
    if (memo_->PendingInput.empty() || !memo_->HasData()) return;
    TypingScope typing(*RTFData());
    // The empty string adds nothing of its own; the call is made for the characters that already
    // wait.
    InputText(u"");
    DoChange();
    NotifySelection();
}

// Puts the flush off until the event loop comes round again, so keys already queued can join the
// same batch. While one flush is posted, further calls do nothing.
void TWPCustomRtfEdit::PostFlush()
{
    if (flushPosted_) return;
    flushPosted_ = true;
    // With the editor as its context object, the timer's call is dropped by Qt if the editor is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the flush, so a character that arrives during it can post the next one.
        flushPosted_ = false;
        FlushPendingInput();
    });
}

void TWPCustomRtfEdit::AfterInput()
{
    DoChange();
    NotifySelection();
}

// --- the typed ring ---

void TWPCustomRtfEdit::AddTyped(char16_t c)
{
    // Slots 1 to size hold characters and slot 0 stays unused, so an index of 0 means that nothing
    // has been typed yet.
    constexpr int32_t size = int32_t(std::tuple_size_v<decltype(typedRing_)>) - 1;
    // Backspace empties the newest slot and steps back one; from slot 1 it wraps round to the last
    // slot.
    if (c == 8) {
        if (typedIndex_ > 0) typedRing_[size_t(typedIndex_)] = 0;
        typedIndex_ = typedIndex_ < 2 ? size : typedIndex_ - 1;
        return;
    }
    // After the last slot the index returns to 0, and the increment below then writes slot 1. A
    // zero is stored like a character and acts as a break that LastTypedChars does not read past.
    if (typedIndex_ >= size) typedIndex_ = 0;
    typedRing_[size_t(++typedIndex_)] = c;
}

// Reads the ring backwards from the newest character and puts each one in front, so the result is
// in typing order. It may be shorter than asked for: after a caret move and two typed letters, a
// request for three gives two.
std::u16string TWPCustomRtfEdit::LastTypedChars(int32_t count) const
{
    constexpr int32_t size = int32_t(std::tuple_size_v<decltype(typedRing_)>) - 1;
    std::u16string result;
    int32_t i = typedIndex_;
    for (int32_t n = 0; n < count && n < size && i > 0; ++n) {
        const char16_t c = typedRing_[size_t(i)];
        if (c == 0) break;
        result.insert(result.begin(), c);
        i = i <= 1 ? size : i - 1;
    }
    return result;
}

// --- typed hyperlinks ---

// The markers of a typed link go in or out as an edit of their own, snapshot first: typing
// is recorded as its characters alone, and its steps find them again only where no marker
// came between.
void TWPCustomRtfEdit::RecordLinkMarkersUndo(TParagraph& par)
{
    // Call this while the paragraph is still unchanged, since the snapshot has to hold the text
    // without the change to the markers. The steps started before and after it keep the typing on
    // either side apart.
    RTFData()->StartNewUndoStep();
    if (memo_->EditOptions & OptionBit(wpActivateUndo))
        RTFData()->RecordUndo(&par, wpundoact::ParText, 2, TextCursor().CaretPos(), false);
    RTFData()->StartNewUndoStep();
}

// Puts link markers round the last count characters before the caret. The character that set this
// off is not in the text yet; KeyPress adds it afterwards, inside the link.
void TWPCustomRtfEdit::StartTypedHyperlink(int32_t count)
{
    // The prefix itself may still be waiting, and the positions below are counted back from a
    // caret that stands after it.
    FlushPendingInput();
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    if (!par || c.CaretPos() < count) return;
    TParagraph *sp = nullptr, *ep = nullptr;
    int32_t spos = 0, epos = 0;
    TWPObjectEnv& env = RTFData()->GetObjectEnv();
    // Inside an existing link nothing is done, so links do not nest.
    if (env.FindEnclosingPair(par, c.CaretPos(), sp, spos, ep, epos, uint16_t(1u << wpobjHyperlink))) return;
    RecordLinkMarkersUndo(*par);
    // The positions below rely on each marker pushing the text along, not replacing a character.
    // Insert mode stays on afterwards.
    c.InsertMode = true;
    const int32_t end = c.CaretPos();
    // With "www" at positions 4 to 6 the caret is at 7. The opening marker goes in at 4 and moves
    // the text to 5 to 7, so the closing marker belongs at 8, which is end + 1.
    c.PlaceCaret(par, end - count);
    TWPTextObj* opening = env.InsertTextObjAtCursor(wpobjHyperlink, true, false);
    if (!opening) {
        c.PlaceCaret(par, end);
        return;
    }
    // FinishTypedHyperlink looks for this mark and leaves links without it alone.
    opening->Mode |= kLinkBeingTyped;
    c.PlaceCaret(par, end + 1);
    if (!env.InsertTextObjAtCursor(wpobjHyperlink, true, true)) return;
    // Typing goes on inside the link, before its closing marker.
    c.PlaceCaret(par, end + 1);
    typingHyperlink_ = true;
    DelayedReformat();
}

// Ends the link that is being typed, but only if the caret still stands right at its closing
// marker. It must run before the character that ends the link goes in, or that character would
// become part of the address.
void TWPCustomRtfEdit::FinishTypedHyperlink()
{
    const bool wasTyping = typingHyperlink_;
    // Cleared before any check, so a link the caret has left is given up and not tried again at
    // the next space.
    typingHyperlink_ = false;
    if (!wasTyping || !memo_->HasData()) return;
    // The last characters of the address may still be waiting; without them the closing marker's
    // position and the address would be short.
    FlushPendingInput();
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    TWPTextObj* closing = c.TextObjectAtCursor();
    if (!par || !closing || closing->ObjType != wpobjHyperlink || !(closing->Mode & wpobjmode::ClosingTag)) return;
    TParagraph* openPar = par;
    int32_t openPos = c.CaretPos();
    // The search starts from the closing marker and changes both variables to the opening one. A
    // link whose markers lie in different paragraphs is left as it is.
    if (!RTFData()->GetObjectEnv().FindMatchingMarker(openPar, openPos) || openPar != par) return;
    auto* opening = dynamic_cast<TWPTextObj*>(par->ObjectAt(openPos));
    if (!opening || !(opening->Mode & kLinkBeingTyped)) return;
    opening->Mode &= ~kLinkBeingTyped;
    const int32_t closePos = c.CaretPos();
    // Neighbouring markers differ by 1 and hold no text. With markers at 4 and 17 the address
    // starts at 5 and is 17 - 4 - 1 = 12 characters long.
    if (closePos - openPos > 1) {
        // The typed address is where the link leads.
        if (opening->Source().empty()) {
            const std::u16string text(par->Text().substr(size_t(openPos + 1), size_t(closePos - openPos - 1)));
            opening->SetSource(Utf16ToUtf8(text));
        }
        // One step past the closing marker, so what is typed next stands outside the link.
        c.PlaceCaret(par, closePos + 1);
    } else {
        RecordLinkMarkersUndo(*par);
        // The later marker goes first; deleting the opening one first would move the closing one
        // to another position.
        par->DeleteChar(closePos);
        par->DeleteChar(openPos);
        c.PlaceCaret(par, openPos);
    }
    DelayedReformat();
}

// The handler gets the delimiter by reference. It can exchange it, or set it to 0, and then
// KeyPress types nothing.
void TWPCustomRtfEdit::DoCompleteWord(char16_t& lastChar)
{
    if (!AfterCompleteWordEvent) return;
    completingWord_ = true;
    ScopeExit done([this] { completingWord_ = false; });
    AfterCompleteWordEvent(*this, lastChar);
}

// --- keys ---

void TWPCustomRtfEdit::Move(uint8_t code, bool selecting)
{
    // The codes come in pairs, as KeyDown uses them: 0 and 1 for Home and End, 2 and 3 for a page,
    // 4 and 5 for Ctrl+Home and Ctrl+End, 6 and 7 for a character, 10 and 11 for Ctrl with an
    // arrow. Up and Down use 8 and 9 but call MoveCursor directly.
    memo_->MoveCursor(code, selecting);
    TextCursor().RefreshWritingAttr();
    RTFData()->StartNewUndoStep();
    // The break keeps letters typed at two different places from being read together as the start
    // of a link.
    AddTyped(0);
}

// Counts what Ctrl+Delete removes: a word together with the blanks on one side of it, so the words
// left over stay separated.
int32_t TWPCustomRtfEdit::CountWordEnd()
{
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    if (!par) return 1;
    const int32_t pos = c.CaretPos(), n = par->CharCount();
    // In "one two three" a caret at 4 takes "two " and one at 3 takes " two", 4 characters each.
    // At 5, inside the word, only "wo" goes and the blank after it stays.
    const bool blankBefore = pos == 0 || IsBlank(CharAt(*par, pos - 1));
    int32_t i = pos;
    auto skip = [&](bool blanks) {
        while (i < n && IsBlank(CharAt(*par, i)) == blanks) ++i;
    };
    if (i < n && IsBlank(CharAt(*par, i))) {
        skip(true);
        if (!blankBefore) skip(false);
    } else {
        skip(false);
        if (blankBefore) skip(true);
    }
    // At the paragraph's end nothing is counted, but the key must still send one delete.
    return std::max(1, i - pos);
}

void TWPCustomRtfEdit::CtrlBackspace()
{
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    if (!par) return;
    FlushPendingInput();
    const bool recording = memo_->EditOptions & OptionBit(wpActivateUndo);
    bool deleted = false;
    {
        // The group closes with the inner block, before the reformat or the joining of paragraphs
        // that follows it.
        if (recording) RTFData()->BeginParagraphUndo(3);
        ScopeExit endUndo([&] {
            if (recording) RTFData()->EndParagraphUndo();
        });
        // Deleting moves the caret, so paragraph and position are read afresh each time. At a
        // paragraph start the result is 0, which ends both loops: "one two  " loses the blanks and
        // then "two", and a word in the paragraph before is not touched.
        auto before = [&]() -> char16_t {
            par = c.CaretPar();
            return par && c.CaretPos() > 0 ? CharAt(*par, c.CaretPos() - 1) : char16_t(0);
        };
        while (IsBlank(before()) && memo_->DeleteCharBeforeCursor()) deleted = true;
        while (before() > 32 && memo_->DeleteCharBeforeCursor()) deleted = true;
    }
    if (deleted) {
        DelayedReformat();
        return;
    }
    // At a paragraph start the paragraph joins the one before; at the start of the text
    // there is nothing before to delete.
    if (c.MoveLeft(1)) InputText(u"\x7f");
}

void TWPCustomRtfEdit::TabKey(TShiftState shift)
{
    // Moving between edit fields comes first and works even when WantTabs is off. Next comes
    // moving between table cells, and only then is a tab typed.
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    if (memo_->EditOptionsEx & OptionBit(wpTABMovesToNextEditField)) {
        std::string name;
        if (mods & ssCtrl)
            PrevEditField(false, name);
        else
            NextEditField(false, name);
        return;
    }
    if (!WantTabs) return;
    FinishTypedHyperlink();
    TWPRTFDataCursor& c = TextCursor();
    TParagraph* par = c.CaretPar();
    const uint32_t options = memo_->EditOptions;
    // The caret's paragraph can be the cell itself or lie inside one.
    TParagraph* cell = par ? (par->IsCell() ? par : par->Cell()) : nullptr;
    // Ctrl+Tab passes over the cell movement, so a tab can still be typed inside a table.
    if (mods != ssCtrl && (options & OptionBit(wpSpreadsheetCursorMovement)) && cell) {
        const bool noOutside = options & OptionBit(wpNoEditOutsideTable);
        TParagraph* table = cell->OutermostTable();
        TParagraph* target = nullptr;
        bool atEnd = false;
        if (mods == ssShift) {
            target = cell->PrevCellInTable();
            if (!target && !noOutside && table) {
                // Going back from the first cell leads to the end of what stands before the table,
                // unless editing outside tables is barred.
                target = table->PrevInTree();
                atEnd = true;
            }
        } else {
            TParagraph* next = cell->NextCellInTable();
            // Tab in the last cell adds a row when the option is on and the text may be changed;
            // otherwise the caret leaves the table.
            if (!next && (options & OptionBit(wpAutoInsertRow)) && cell->Row() && !GetReadonly()) {
                InsertRowAfter();
                return;
            }
            target = next;
            if (!target && !noOutside && table) target = table->Next();
        }
        // With nowhere to go the key does nothing; no tab is typed in its place.
        if (!target) return;
        TParagraph* text = atEnd ? target : FirstTextParagraph(target);
        if (c.MoveToParagraph(text, atEnd ? text->CharCount() : 0)) {
            HideSelection();
            c.RefreshWritingAttr();
            if (!(memo_->EditOptionsEx & OptionBit(wpDontSelectCellOnSpreadsheetMovement)) &&
                (target->IsCell() || target->Cell()) && text->CharCount() > 0)
                c.SetSelection(text, 0, text->CharCount(), text);
            NotifySelection();
            viewport()->update();
        }
        return;
    }
    if (GetReadonly() || !IsWritable()) return;
    RTFData()->StartNewUndoStep();
    InputText(u"\t");
    AfterInput();
}

// The application's handler comes first and can stop the key by setting it to 0. On return a 0
// tells keyPressEvent that the key is used up and its characters must not reach KeyPress.
void TWPCustomRtfEdit::KeyDown(uint16_t& key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(*this, key, shift);
    if (key == 0 || !memo_->HasData()) return;
    TypingScope typing(*RTFData());
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    const bool sh = mods & ssShift, ctrl = mods & ssCtrl, alt = mods & ssAlt;
    const bool writable = IsWritable() && !GetReadonly();
    const uint32_t options = memo_->EditOptions;
    TWPRTFDataCursor& c = TextCursor();
    // Backspace takes back a waiting character; any other key first lets the waiting ones in.
    const bool dropsPending = key == VK_BACK && !ctrl && !alt && !memo_->PendingInput.empty();
    // Digit and letter keys only bring characters, which KeyPress adds to the batch; flushing here
    // would end the batch at every key.
    const bool typesOnly = (key >= '0' && key <= 'Z' && !ctrl && !alt) || key == 0;
    if (!dropsPending && !typesOnly) FlushPendingInput();
    const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
    const bool moving = arrow || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
    // Typed text is laid out again only when the events are done, but a move by lines reads the
    // caret's line: it must see the characters just let in (End after typing went to the end of
    // the old line, or to the first character of an empty one).
    if (moving) {
        // The waiting layout request is carried out now instead of when its posted notification
        // arrives.
        if (RTFData()->NeedReformat) HandleNotification(1, 0);
        memo_->ReformatTypedPages();
    }
    if (moving && !sh && !alt) HideSelection();
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        memo_->CheckPendingWord();
        if (ctrl)
            Move(key == VK_LEFT ? 10 : 11, sh);
        else
            Move(key == VK_LEFT ? 6 : 7, sh);
        break;
    case VK_UP:
    case VK_DOWN: {
        memo_->CheckPendingWord();
        const bool moved = memo_->MoveCursor(key == VK_UP ? 8 : 9, sh);
        // With no line further up or down, a selecting move still reaches the start or end of the
        // current line.
        if (!moved && sh) memo_->MoveCursor(key == VK_UP ? 0 : 1, sh);
        c.RefreshWritingAttr();
        RTFData()->StartNewUndoStep();
        AddTyped(0);
        break;
    }
    case VK_HOME:
    case VK_END: {
        if (alt) break;
        const bool home = key == VK_HOME;
        if (!ctrl) {
            Move(home ? 0 : 1, sh);
        } else {
            // Ctrl+Shift+Home from the very end, or Ctrl+Shift+End from the very start, covers the
            // whole block and is handled as selecting all.
            TWPRTFDataBlock* block = c.GetActiveBlock();
            TParagraph* par = c.CaretPar();
            bool whole = false;
            if (sh && block && par) {
                if (home)
                    whole = par == block->GetLastPar() && c.CaretPos() >= par->CharCount();
                else
                    whole = par == block->GetFirstPar() && c.CaretPos() == 0;
            }
            if (whole) {
                SelectAll();
                memo_->MoveCursor(home ? 4 : 5, false);
                c.RefreshWritingAttr();
                AddTyped(0);
            } else {
                Move(home ? 4 : 5, sh);
            }
        }
        NotifySelection();
        break;
    }
    case VK_PRIOR:
    case VK_NEXT:
        // Ctrl with a page key scrolls the view and leaves the caret where it is; Shift with one
        // extends the selection.
        if (alt || (sh && ctrl)) break;
        if (ctrl)
            VScroll(key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
        else
            Move(key == VK_PRIOR ? 2 : 3, sh);
        NotifySelection();
        AddTyped(0);
        break;
    case VK_INSERT:
        if (sh && !ctrl) {
            Paste();
        } else if (ctrl && !sh) {
            Copy();
        } else if (!mods) {
            TParagraph* par = c.CaretPar();
            if (par && par->ParagraphType() == wpptGroup) {
                // In a group paragraph Insert opens a new paragraph after it.
                if (!writable) break;
                RTFData()->StartNewUndoStep();
                // The new paragraph is not deleted here: it passes into the paragraph chain with
                // the next call.
                auto* fresh = new TParagraph(par->Owner(), par->RTFProps());
                par->InsertNextPar(fresh);
                if (options & OptionBit(wpActivateUndo))
                    RTFData()->RecordUndo(fresh, wpundoact::InsertedPar, 2, 0, false);
                c.MoveToParagraph(fresh, 0);
                DelayedReformat();
                DoChange();
            } else {
                // With wpAlwaysInsert the key can still turn insert mode on, but no longer off.
                if (!(c.InsertMode && (options & OptionBit(wpAlwaysInsert)))) c.InsertMode = !c.InsertMode;
                UpdateClipboardState();
            }
            NotifySelection();
        }
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        // Ctrl+minus marks (or unmarks) an optional hyphen at the character after the cursor.
        if (mods == ssCtrl && (FormatOptions() & OptionBit(wpUseHyphenation))) {
            // Taken before the checks, so no minus sign is typed even where no hyphen can be
            // marked.
            key = 0;
            TParagraph* par = c.CaretPar();
            const int32_t pos = c.CaretPos();
            if (!writable || !par || pos >= par->CharCount() || IsWordDelimiterChar(par->Text()[size_t(pos)])) break;
            RTFData()->StartNewUndoStep();
            if (options & OptionBit(wpActivateUndo))
                RTFData()->RecordUndo(par, wpundoact::ParText, 2, pos, false);
            // The exclusive or sets the mark on one press and removes it on the next.
            par->SetCharAttrAt(pos, par->CharAttrAt(pos) ^ kCharHyphenPoint);
            par->IncludeState(wpps::NeedsReformat);
            MarkModified();
            DelayedReformat();
            DoChange();
            viewport()->update();
        }
        break;
    case VK_DELETE:
        if (!writable) break;
        RTFData()->StartNewUndoStep();
        // With a selection Ctrl+Delete cuts it; without one it sends a delete character for each
        // character that CountWordEnd counted.
        if (ctrl && c.HasSelection(true)) {
            Cut();
        } else if (ctrl) {
            const int32_t count = CountWordEnd();
            InputText(std::u16string(size_t(count), u'\x7f'));
        } else {
            InputText(u"\x7f");
        }
        AfterInput();
        break;
    case VK_BACK:
        if (!writable) break;
        if (alt) {
            if (sh && (options & OptionBit(wpActivateRedoHotkey)))
                Redo();
            else if (options & OptionBit(wpActivateUndoHotkey))
                Undo();
        } else if (ctrl) {
            CtrlBackspace();
            AfterInput();
        } else if (!memo_->PendingInput.empty()) {
            // The character has not reached the text yet, so dropping it needs no edit and no undo
            // step. This is why the flush at the top is left out for this key.
            memo_->PendingInput.pop_back();
        } else {
            InputText(u"\b");
            AfterInput();
        }
        // Otherwise the backspace character that comes with the key would go on to KeyPress.
        key = 0;
        AddTyped(8);
        break;
    case VK_TAB:
        if (sh && ctrl)
            ChangeNotification(51, 0);
        else
            TabKey(shift);
        break;
    case VK_RETURN:
        if (!WantReturns || !writable) break;
        // The link must end before the break goes in, because its two markers have to be in one
        // paragraph to be matched.
        FinishTypedHyperlink();
        AddTyped(13);
        RTFData()->StartNewUndoStep();
        // Shift gives a line break, Ctrl a page break and the plain key a new paragraph; with both
        // held, Shift wins.
        InputText(sh ? u"\n" : ctrl ? u"\f" : u"\r");
        AfterInput();
        key = 0;
        break;
    case VK_ESCAPE:
        FinishTypedHyperlink();
        // Escape first takes away an outline the resting mouse showed.
        if (EndHoverFrame()) {
            // With the key taken, character 27 does not reach KeyPress and the selection stays. A
            // second Escape then clears it.
            key = 0;
            break;
        }
        // From a block other than the body, such as a header or footer, Escape takes the cursor
        // back to the body.
        if (TWPRTFDataBlock* block = c.GetActiveBlock();
            block && block->Kind() != wpIsBody && memo_->ReturnCursorToBody())
            NotifySelection();
        break;
    case VK_SPACE:
        // A plain space is not handled here but typed by KeyPress, which in turn skips spaces with
        // Shift or Ctrl held, so none is typed twice.
        if (ctrl && !sh) {
            ChangeNotification(50, 0);
            key = 0;
        } else if (sh && writable) {
            // Shift+Space is an ordinary space, Ctrl+Shift+Space one that does not break.
            FinishTypedHyperlink();
            InputText(ctrl ? u"\u00a0" : u" ");
            AfterInput();
            key = 0;
        }
        break;
    case 'A':
        if (mods == ssCtrl) {
            SelectAll();
            NotifySelection();
        }
        break;
    case 'Y':
        if (mods == ssCtrl && (options & OptionBit(wpActivateRedoHotkey))) Redo();
        break;
    case 'Z':
        if (mods == (ssCtrl | ssShift)) {
            if (options & OptionBit(wpActivateRedoHotkey)) Redo();
        } else if (mods == ssCtrl) {
            if (options & OptionBit(wpActivateUndoHotkey)) Undo();
            AddTyped(0);
        }
        break;
    default:
        break;
    }
    if (arrow) {
        if (!c.HasSelection(true)) AddTyped(0);
        memo_->ShowCursor();
        UpdateCaret();
        viewport()->update();
    } else if (moving) {
        memo_->ShowCursor();
        UpdateCaret();
        viewport()->update();
    }
    // A page move shows the preview that follows this editor its page number for a while.
    if (key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT) StartPreviewPageHintTimer();
}

// Visible characters usually wait in PendingInput for the posted flush. A space goes in at once,
// and so does a character that finds the batch full.
void TWPCustomRtfEdit::KeyPress(char16_t& key)
{
    if (OnKeyPress) OnKeyPress(*this, key);
    if (key == 0 || !memo_->HasData()) return;
    // Character 3, Ctrl+C, is the only one that works in a read-only text.
    if (GetReadonly() && key != 3) return;
    TypingScope typing(*RTFData());
    bool typed = false;
    if (key >= 32) {
        if (IsWordDelimiterChar(key)) DoCompleteWord(key);
        if (key == 0) return;
        if (memo_->EditOptions & OptionBit(wpAutoDetectHyperlinks)) {
            // The ring is compared before the new character is added to it: with "www" typed, the
            // dot starts the link, and the dot itself is then typed inside it.
            if (key == u'.' && LastTypedChars(3) == u"www")
                StartTypedHyperlink(3);
            else if (key == u'/' && LastTypedChars(6) == u"http:/")
                StartTypedHyperlink(6);
            else if (key == u'/' && LastTypedChars(5) == u"ftp:/")
                StartTypedHyperlink(5);
            else if (key == u':' && LastTypedChars(6) == u"mailto")
                StartTypedHyperlink(6);
        }
        // Done before the character is typed, so the bracket after an address in brackets stays
        // outside the link.
        if (key == u')' && typingHyperlink_) FinishTypedHyperlink();
        AddTyped(key);
        if (key == 127 || !IsWritable() || !CheckHasBody()) return;
        if (!(memo_->EditOptionsEx & OptionBit(wpDisableAutoCharsetSelection))) memo_->UpdateKeyboardCodePage();
        if (key > 32) {
            typed = true;
            // Only the first character of a batch really posts a flush; those after it just join
            // the waiting text.
            if (memo_->PendingInput.size() < kMaxPendingInput) {
                memo_->PendingInput += key;
                PostFlush();
                return;
            }
            InputText(std::u16string(1, key));
            AfterInput();
        } else if (!(HeldForTyping() & (ssShift | ssCtrl))) {
            typed = true;
            FinishTypedHyperlink();
            InputText(u" ");
            AfterInput();
            // Each space ends the undo step, so undo takes typing back about a word at a time.
            RTFData()->StartNewUndoStep();
        }
    } else {
        // Ctrl+C, Ctrl+V and Ctrl+X arrive as characters 3, 22 and 24. With Shift held as well
        // they do nothing here.
        const bool shiftHeld = HeldForTyping() & ssShift;
        switch (key) {
        case 3:
            if (shiftHeld) break;
            FlushPendingInput();
            Copy();
            key = 0;
            NotifySelection();
            break;
        case 22:
            if (shiftHeld || !CheckHasBody() || !IsWritable()) break;
            FlushPendingInput();
            Paste();
            DoChange();
            key = 0;
            NotifySelection();
            break;
        case 24:
            if (shiftHeld) break;
            FlushPendingInput();
            // Where the text at the cursor may not be changed, cutting only copies.
            if (IsWritable()) {
                Cut();
                viewport()->update();
                DoChange();
            } else {
                Copy();
            }
            key = 0;
            NotifySelection();
            break;
        case 27:
            FinishTypedHyperlink();
            HideSelection();
            memo_->MouseSelectionMode = 0;
            break;
        default:
            break;
        }
    }
    // Whatever was not typed as text lets the waiting characters in now, without waiting for the
    // posted flush.
    if (!typed && !memo_->PendingInput.empty()) FlushPendingInput();
}

void TWPCustomRtfEdit::keyPressEvent(QKeyEvent* e)
{
    const TKeyPress press = TranslateKey(*e);
    uint16_t key = press.Key;
    if (key != 0) {
        KeyDown(key, press.Shift);
        // A key the key handler took types nothing more.
        if (key == 0) {
            e->accept();
            return;
        }
    }
    // KeyPress must see the modifiers as they were when the key was pressed; by the time a queued
    // event is handled they may have been released.
    eventShift_ = press.Shift;
    ScopeExit handled([this] { eventShift_.reset(); });
    for (char16_t ch : press.Chars) {
        // The handlers may change the character, so they get a copy and the event's own list stays
        // as it was.
        char16_t k = ch;
        KeyPress(k);
    }
    e->accept();
}

TShiftState TWPCustomRtfEdit::HeldForTyping() const
{
    // Outside a key event, as when KeyPress is called directly, the current state of the keyboard
    // is used.
    return eventShift_ ? *eventShift_ : CurrentShiftState();
}

}  // namespace ov
