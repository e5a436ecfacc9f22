// The full editor's side of the find and replace dialogs: showing them, and the handlers that
// drive the document's text finder from their options.

#include <optional>
#include <string>

#include "engine/editor/find_dialog.h"
#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rich_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/text_finder.h"
#include "engine/model/vcl_strings.h"
#include "platform/qt/common_dialogs.h"

namespace ov {

namespace {

void SetSearchOptions(TWPTextFinder& finder, TFindOptions options)
{
    finder.WildcardChar = u'*';
    finder.WholeWord = options & frWholeWord;
    finder.MatchCase = options & frMatchCase;
}

void ClearMatchState(TWPTextFinder& finder)
{
    finder.SearchAttr.Clear();
    finder.Found = false;
    finder.ProtectedHit = false;
}

void ShowNotFound(QWidget* owner)
{
    Dialogs().MessageBox(owner, VCLString(meTextNotFound), "", TMsgIcon::None, TMsgButtons::Ok);
}

// The text comes from a translation: it is no format, only its first "%d" takes the count.
std::string CountMessage(int32_t count)
{
    std::string text = VCLString(meTextFoundAndReplaced);
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

// Releases the finder's end limit on every path.
struct TLimitScope {
    TWPTextFinder& finder;
    ~TLimitScope()
    {
        finder.LimitPar = nullptr;
        finder.LimitPos = 0;
    }
};

}  // namespace

namespace {

// Points the existing dialogs' handlers at this editor.
void FollowEditor(TWPCustomRichText* editor)
{
    if (TWPFindDialog* find = FindDialog()) {
        find->HandlerEditor = editor;
        find->OnFind = [editor](TWPSearchDialog& d) { editor->FindHandler(&d); };
        find->OnClose = [editor](TWPSearchDialog&) { editor->CloseHandler(); };
    }
    if (TWPReplaceDialog* replace = ReplaceDialog()) {
        replace->HandlerEditor = editor;
        replace->OnFind = [editor](TWPSearchDialog& d) { editor->FindHandler(&d); };
        replace->OnClose = [editor](TWPSearchDialog&) { editor->CloseHandler(); };
        replace->OnReplace = [editor](TWPSearchDialog& d) { editor->ReplaceHandler(&d); };
    }
}

}  // namespace

bool TWPCustomRichText::ShowFindDialog()
{
    if (TWPReplaceDialog* replace = ReplaceDialog()) replace->CloseDialog();
    TWPFindDialog& dialog = MakeFindDialog();
    FollowEditor(this);
    dialog.SetOptions(frDown);
    return dialog.Execute();
}

bool TWPCustomRichText::ShowReplaceDialog()
{
    if (TWPFindDialog* find = FindDialog()) find->CloseDialog();
    TWPReplaceDialog& dialog = MakeReplaceDialog();
    FollowEditor(this);
    dialog.SetOptions(0);
    TextFound = false;
    LastFoundOffset = -1;
    return dialog.Execute();
}

void TWPCustomRichText::FollowSearchDialogs()
{
    FollowEditor(this);
}

void TWPCustomRichText::ReleaseSearchDialogs()
{
    // Only the dialogs that follow this editor lose their handlers: another editor's stay.
    if (TWPFindDialog* find = FindDialog(); find && find->HandlerEditor == this) {
        find->OnFind = nullptr;
        find->OnClose = nullptr;
        find->HandlerEditor = nullptr;
    }
    if (TWPReplaceDialog* replace = ReplaceDialog(); replace && replace->HandlerEditor == this) {
        replace->OnFind = nullptr;
        replace->OnReplace = nullptr;
        replace->OnClose = nullptr;
        replace->HandlerEditor = nullptr;
    }
}

void TWPCustomRichText::CloseHandler()
{
    BlockNextMouseClick();
}

bool TWPCustomRichText::FindNext()
{
    TWPSearchDialog* last = FindDialog();
    if (last == nullptr || last->FindText().empty()) last = ReplaceDialog();
    if (last == nullptr || last->FindText().empty()) return ShowFindDialog();
    FollowEditor(this);
    FindHandler(last);
    return TextFound;
}

void TWPCustomRichText::FindHandler(QObject* sender)
{
    auto* dialog = dynamic_cast<TWPSearchDialog*>(sender);
    if (!dialog) return;
    struct TBlockClick {
        TWPCustomRichText& editor;
        ~TBlockClick() { editor.BlockNextMouseClick(); }
    } block {*this};
    if (!CheckHasBody()) return;
    const std::u16string text = dialog->FindText();
    const TFindOptions options = dialog->Options();
    const bool down = options & frDown;
    TWPTextFinder& finder = TextCursor().Finder();
    ClearMatchState(finder);
    // A match the last search selected is stepped over in the search direction.
    int32_t start = CPPosition();
    if (TextFound && HasSelection() && SelStart() == LastFoundOffset)
        start = down ? SelStart() + SelLength() : SelStart();
    finder.MoveTo(start);
    bool wrapped = down && start == 0;
    SetSearchOptions(finder, options);
    for (;;) {
        if (down ? finder.Next(text) : finder.Prev(text)) {
            const int32_t pos = finder.GetFoundPos(), length = finder.GetFoundLength();
            SelectRange(pos, length, false);
            NotifySelection();
            TextFound = true;
            LastFoundOffset = pos;
            LastFoundLength = length;
            return;
        }
        if (wrapped || !OnTextNotFound) break;
        bool again = false;
        OnTextNotFound(*this, text, again);
        if (!again) return;
        wrapped = true;
        if (down)
            finder.ToStart();
        else
            finder.ToEnd();
    }
    ShowNotFound(dialog);
}

void TWPCustomRichText::ReplaceHandler(QObject* sender)
{
    auto* dialog = dynamic_cast<TWPReplaceDialog*>(sender);
    // The dialog may follow an editor that must not change.
    if (!dialog || GetReadonly() || !IsWritable() || !CheckHasBody()) return;
    const std::u16string findText = dialog->FindText(), newText = dialog->ReplaceText();
    const TFindOptions options = dialog->Options();
    const bool down = options & frDown, all = options & frReplaceAll;
    const int32_t newLength = int32_t(newText.size());
    TWPTextFinder& finder = TextCursor().Finder();
    const bool selected = HasSelection();
    int32_t p = selected ? SelStart() : CPPosition();
    int32_t l = selected ? SelLength() : 0;
    SetSearchOptions(finder, options);

    // The next match from the position is selected; none: the not-found message.
    auto selectNext = [&](int32_t from) {
        finder.MoveTo(from);
        if (finder.Next(findText)) {
            TextFound = true;
            LastFoundOffset = finder.GetFoundPos();
            LastFoundLength = finder.GetFoundLength();
            SelectRange(finder.GetFoundPos(), finder.GetFoundLength(), false);
            NotifySelection();
        } else {
            TextFound = false;
            ShowNotFound(this);
        }
    };
    // Replace the match the last search selected, then find the next one. Only the match
    // itself: a selection the user widened or narrowed since is no match.
    if (TextFound && p == LastFoundOffset && (!selected || l == LastFoundLength)) {
        if (!all && selected && l > 0) {
            ReplaceSelection(newText);
            // A refused replacement leaves the match: the search goes on behind it.
            selectNext(TextCursor().SelectionProtected ? p + l : p + newLength);
            return;
        }
        p = 0;
        l = 0;
    }
    // Without the match selected, one replacement first finds it: the next press replaces it.
    if (!all) {
        selectNext(selected ? SelStart() : CPPosition());
        return;
    }

    TLimitScope limit {finder};
    ClearMatchState(finder);
    if (l > 0) {
        // A selection that is no match: only the selection is searched.
        finder.MoveTo(p);
        int32_t endPos = 0;
        finder.LimitPar = TextCursor().GetSelEndPar(endPos);
        finder.LimitPos = endPos;
    } else {
        p = CPPosition();
        finder.MoveTo(p);
    }
    int32_t count = 0, inserted = 0;
    // Replace all is one undo step, the match a search selected before it included.
    std::optional<TOperationUndoScope> whole;
    if (all) {
        FlushPendingInput();
        whole.emplace(*RTFData(), FindActiveText(), Memo().EditOptions & OptionBit(wpActivateUndo));
    }
    if (l == 0 && HasSelection()) {
        p = SelStart();
        ReplaceSelection(newText);
        if (!TextCursor().SelectionProtected) {
            count = 1;
            inserted = newLength;
            SelectRange(p, newLength, false);
        }
        finder.MoveTo(p + inserted);
        DoChange();
    }
    if (all) {
        TWPRTFDataCollection& doc = *RTFData();
        doc.BeginUndoGroup();
        try {
            finder.WildcardChar = u'*';
            if (l == 0) finder.ToStart();
            count += finder.ReplaceAll(findText, newText);
        } catch (...) {
            doc.EndUndoGroup();
            throw;
        }
        doc.EndUndoGroup();
        whole.reset();
        RefreshDisplay();
        DoChange();
        if (count <= 0)
            ShowNotFound(this);
        else
            Dialogs().MessageBox(this, CountMessage(count), "", TMsgIcon::None, TMsgButtons::Ok);
    }
    // The caret leaves the replaced text, so that the next press does not take it for a match.
    const int32_t caret = down ? p + inserted : p;
    SetCPPosition(caret);
    finder.MoveTo(caret);
}

}  // namespace ov
