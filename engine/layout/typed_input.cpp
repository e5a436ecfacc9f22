// Typed input at the caret: characters inserted or overwritten, Backspace and Delete, Return
// and page breaks, each under the protection rules and recorded for undo, followed by the
// reformat the change needs (one paragraph, a few pages through the editor, or everything).
#include <algorithm>
#include <climits>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/core/code_page.h"

namespace ov {

namespace {

bool IsTableOrRow(const TParagraph* par)
{
    return par && (par->ParagraphType() == wpptTable || par->ParagraphType() == wpptRow);
}

// Undo names of the typed steps.
constexpr int32_t kUndoNameInput = 2, kUndoNameDelete = 3;

// State bit of a break after the paragraph: Delete at the paragraph's end removes it first.
constexpr int kStateBreakAfter = 3;
// State bit of a paragraph whose characters measuring gave letter spacing.
constexpr int kStateLetterSpacing = 31;
// State bits the line breaker reads: no hyphenation, no text, a line narrowed by a floating
// object, a line ended by a hyphen.
constexpr int kStateNoHyphenationBit = 22, kStateNoTextBit = 27, kStateWrapsImageBit = 29, kStateHyphenatedBit = 30;

bool IsReportBand(const TParagraph* par)
{
    return par && par->ParagraphType() >= wpptGroup && par->ParagraphType() <= wpptFooter;
}

// The protection for inserting at pos. With ppNoEditAfterProtection the end of a paragraph
// takes the protection of its last character, where "no overwrite" also forbids `added`.
uint8_t InsertProtection(TWPRTFEngineBasis& engine, TParagraph* par, int32_t pos, uint8_t added)
{
    const int32_t n = par->CharCount();
    if ((engine.ProtectedProp & ProtectBit(wpprotect::ppNoEditAfterProtection)) && pos >= n && n > 0) {
        uint8_t prot = engine.GetProtection(par, n - 1, false);
        if (prot & wpprot::wpNoOverwrite) prot |= added;
        return prot;
    }
    return engine.GetProtection(par, pos, false);
}

// Return at the end of a row: with breakTable and rows after it, the table is split there
// and the rows after it make a new table; otherwise an empty copy of the row follows it (with
// a page break before for a form feed). The first cell of the new row takes the caret.
TParagraph* ReturnInRow(TWPRTFDataCollection& doc, TParagraph& row, bool pageBreak, bool breakTable, bool recording)
{
    TParagraph* table = row.Parent();
    TParagraph* moved = row.Next();
    if (breakTable && moved && table) {
        if (recording) doc.RecordUndo(table, wpundoact::ParWithChildren, kUndoNameInput, 0, false);
        auto* second = new TParagraph(table->Owner(), table->RTFProps());
        second->SetParagraphType(wpptTable);
        table->InsertNextPar(second);
        second->InsertFirstChild(moved->DetachChain());
        if (recording) doc.RecordUndo(second, wpundoact::InsertedPar, kUndoNameInput, 0, false);
        table->IncludeState(wpps::NeedsReformat);
        second->IncludeState(wpps::NeedsReformat);
        return moved->FirstCell();
    }
    TParagraph* copy = row.CreateCopy(false, false);
    if (!copy) return nullptr;
    if (pageBreak) copy->SetOwnState(wpps::PageBreak, true);
    if (recording) doc.RecordUndo(copy, wpundoact::InsertedPar, kUndoNameInput, 0, false);
    copy->IncludeState(wpps::NeedsReformat);
    return copy->FirstCell() ? copy->FirstCell() : copy;
}

// A paragraph undo snapshot open while the caret's report group is edited.
class GroupUndoScope {
public:
    GroupUndoScope(TWPRTFDataCollection& doc, bool open) : doc_(open ? &doc : nullptr)
    {
        if (doc_) doc_->BeginParagraphUndo(kUndoNameDelete);
    }
    ~GroupUndoScope()
    {
        if (doc_) doc_->EndParagraphUndo();
    }
    GroupUndoScope(const GroupUndoScope&) = delete;
    GroupUndoScope& operator=(const GroupUndoScope&) = delete;

private:
    TWPRTFDataCollection* doc_;
};

// Switches the block's undo recording on for one input step (when the engine asks for undo)
// inside one undo group with a caret checkpoint; closes the group on every way out. Plain
// typing records its own steps, which put the caret back themselves: it opens no group.
class InputUndoScope {
public:
    InputUndoScope(TWPRTFDataCollection& doc, TWPRTFDataBlock& block, bool activate, bool typing = false)
        : doc_(doc), block_(block)
    {
        saved_ = block.RecordUndo;
        block.RecordUndo = saved_ || activate;
        if (block.RecordUndo && !typing) {
            doc.BeginUndoGroup();
            open_ = true;
            doc.RecordUndo(nullptr, wpundoact::Caret, kUndoNameInput, 0, false);
        }
    }
    ~InputUndoScope()
    {
        if (open_) doc_.EndUndoGroup();
        block_.RecordUndo = saved_;
    }
    InputUndoScope(const InputUndoScope&) = delete;
    InputUndoScope& operator=(const InputUndoScope&) = delete;

private:
    TWPRTFDataCollection& doc_;
    TWPRTFDataBlock& block_;
    bool saved_ = false;
    bool open_ = false;
};

// The block records nothing while an edit already recorded as typing is made.
class RecordingPause {
public:
    RecordingPause(TWPRTFDataBlock* block, bool pause) : block_(pause ? block : nullptr)
    {
        if (block_) {
            was_ = block_->RecordUndo;
            block_->RecordUndo = false;
        }
    }
    ~RecordingPause()
    {
        if (block_) block_->RecordUndo = was_;
    }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

private:
    TWPRTFDataBlock* block_;
    bool was_ = false;
};

// Which plain key the input is (see TWPRTFEnginePaint::typing_): characters inserted at the
// caret, or one Backspace or Delete of a character in the caret's paragraph, with nothing
// selected. Anything else (Return, a tab, overwriting, an object, a table, a report group)
// records snapshots as before.
uint8_t PlainTyping(TWPRTFDataCursor& c, const std::u16string& all)
{
    TParagraph* par = c.CaretPar();
    if (!par || all.empty() || IsTableOrRow(par) || par->GroupParagraph() || c.HasSelection(true)) return 0;
    const int32_t pos = c.CaretPos();
    if (pos < 0 || pos > par->CharCount()) return 0;
    if (all == u"\b")
        return !c.AtRowEnd && !c.MovementLocked && pos > 0 && !par->HasObjectAt(pos - 1) ? 2 : 0;
    if (all == u"\x7f") return pos < par->CharCount() && !par->HasObjectAt(pos) ? 3 : 0;
    if (!c.InsertMode) return 0;
    for (const char16_t ch : all)
        if (ch < 32 || ch == 127) return 0;
    return 1;
}

}  // namespace

bool TWPRTFEnginePaint::DeleteSelectionForInput()
{
    TWPRTFDataCursor& c = Cur();
    if (!c.HasSelection(true)) return false;
    TParagraph* s = nullptr;
    TParagraph* e = nullptr;
    int32_t sp = 0, ep = 0;
    s = c.GetSelStartPar(sp);
    e = c.GetSelEndPar(ep);
    const bool deleted = c.DeleteSelection(false, true);
    if (deleted) {
        InputNeedsReformat = true;
        // Paragraphs removed or joined: only a full reformat drops their pages.
        if (s != e) InputChangedStructure = true;
    }
    return deleted;
}

bool TWPRTFEnginePaint::DeleteCharBeforeCursor()
{
    TWPRTFDataCursor& c = Cur();
    TParagraph* par = c.CaretPar();
    if (!par) return false;
    const int32_t pos = std::min(c.CaretPos(), par->CharCount());
    if (IsTableOrRow(par) || pos <= 0) return false;
    if (GetProtection(par, pos - 1, false) & (wpprot::wpNoOverwrite | wpprot::wpNoDeleteChar)) return false;
    if (!par->DeleteChar(pos - 1)) return false;
    c.PlaceCaret(par, pos - 1);
    return true;
}

bool TWPRTFEnginePaint::DeleteCharAtCursor(bool& changed)
{
    TWPRTFDataCursor& c = Cur();
    TWPRTFDataCollection* doc = RTFData();
    GroupUndoScope groupUndo(*doc, c.CaretPar() && c.CaretPar()->GroupParagraph());
    doc->Layout.Typing = true;
    // A selection (one the Backspace's move extended, say) goes as at any key: one that
    // reached over paragraphs changed them all.
    if (DeleteSelectionForInput()) {
        changed = true;
        return true;
    }
    TParagraph* par = c.CaretPar();
    if (!par || IsTableOrRow(par) || c.CaretPos() < 0) return false;
    bool result = false;
    const int32_t n = par->CharCount();
    if (n == 0 && !par->IsCell() && !par->HasChildren()) {
        if ((GetProtection(par, -1, false) & wpprot::wpNoDeletePar) ||
            !doc->AskParagraphEvent(*par, par->ParagraphType()))
            return false;
        TParagraph* next = par->NextInTree();
        if (!next) return false;
        const bool recording = BlockOfPar(par) && BlockOfPar(par)->RecordUndo;
        if (IsReportBand(par) && next->IsEmptyText(uint16_t(0), true)) {
            // An empty band stays: the blank paragraph after it goes instead.
            if (recording) doc->RecordUndo(next, wpundoact::Subtree, kUndoNameDelete, 0, false);
            next->DeleteParagraph();
            InputChangedStructure = true;
            changed = true;
            return true;
        }
        // The next paragraph takes over the page break and the section start.
        if (par->HasOwnState(wpps::PageBreak)) next->IncludeState(wpps::PageBreak);
        if (par->HasOwnState(wpps::NewSection) && !next->HasOwnState(wpps::NewSection)) {
            next->IncludeState(wpps::NewSection);
            next->SectionID = par->SectionID;
        }
        if (recording) doc->RecordUndo(par, wpundoact::Subtree, kUndoNameDelete, 0, false);
        c.PlaceCaret(next, 0);
        par->DeleteParagraph();
        InputChangedStructure = true;
        changed = true;
        return true;
    }
    const int32_t pos = c.CaretPos();
    if (pos >= n) {
        TParagraph* next = par->NextInTree();
        if (!next) return false;
        uint8_t prot = GetProtection(next, -1, false);
        if ((ProtectedProp & ProtectBit(wpprotect::ppNoEditAfterProtection)) && n > 0) {
            prot |= GetProtection(par, n - 1, false);
            if (prot & wpprot::wpNoOverwrite) prot |= wpprot::wpNoDeletePar;
        }
        if ((prot & wpprot::wpNoDeletePar) || !doc->AskParagraphEvent(*next, next->ParagraphType())) return false;
        // Only text paragraphs join; a table after the caret stays.
        if (IsTableOrRow(next) || next->IsCell() || par->IsCell() != next->IsCell()) return false;
        const bool keepsMeasures = next == par->Next() && KeepsMeasures(*par) && KeepsMeasures(*next);
        result = par->JoinWithNext();
        if (result) {
            changed = true;
            InputChangedStructure = true;
            // The characters took their measures along: the layout breaks the lines again only.
            if (keepsMeasures && par->CharLayout().size() == size_t(par->CharCount()))
                par->SetOwnState(wpps::NeedsReformat, false);
        }
        return result;
    }
    if (GetProtection(par, pos, false) & wpprot::wpNoDeleteChar) return false;
    if (par->HasObjectAt(pos)) {
        auto* obj = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
        if (obj && obj->ObjType == wpobjImage && !(EditOptions & wpedit::wpObjectDeletion)) return false;
        changed = true;
        // Deleting one marker of a pair deletes its partner too.
        int32_t at = pos;
        TParagraph* pp = par;
        int32_t ppos = pos;
        if (obj && (obj->Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag)) &&
            doc->GetObjectEnv().FindMatchingMarker(pp, ppos) && pp && !(pp == par && ppos == pos)) {
            if (pp == par && ppos < at) --at;
            pp->DeleteChar(ppos);
            // The partner may stand pages away from the caret, round which the pages are laid
            // out again, and every line between them leaves the link or field: all are.
            InputChangedStructure = true;
        }
        result = par->DeleteChar(at);
        c.PlaceCaret(par, at);
        return result;
    }
    {
        const bool typed = typing_ >= 2 && doc->RecordTypedDelete(*par, pos, typing_ == 2);
        RecordingPause pause(BlockOfPar(par), typed);
        result = par->DeleteChar(pos);
    }
    c.PlaceCaret(par, pos);
    // Only the characters round the deleted one are measured again, as round typed ones: the
    // others kept their widths.
    if (TWPRTFDataBlock* block = result ? BlockOfPar(par) : nullptr;
        block && !(EditOptionsEx & (1u << wpDisableFastInitOnTyping)))
        InitializePar(*block, *par, pos - 5, pos + 5);
    ClearWordCheckMarks(*par, pos);
    // A word the check replaced may lie far from the caret, on pages laid out before.
    if (CheckWords(*par, false, false)) InputChangedStructure = true;
    if (result && BeforeInitializePar) {
        if (TWPRTFDataBlock* b = BlockOfPar(par)) BeforeInitializePar(*this, *b, *par);
    }
    if (!c.CaretPar() && c.GetActiveBlock()) c.PlaceCaret(c.GetActiveBlock()->GetFirstPar(), 0);
    return result;
}

bool TWPRTFEnginePaint::InsertTextAtCursor(const std::u16string& text, bool reformat)
{
    TWPRTFDataCursor& c = Cur();
    RTFData()->Layout.Typing = true;
    TParagraph* par = c.CaretPar();
    LastTypedPar = par;
    TWPRTFDataBlock* block = c.GetActiveBlock();
    if (!par || !block) return false;
    InputUndoScope undo(*RTFData(), *block, EditOptions & wpedit::wpActivateUndo);
    c.DeleteSelection(false, true);
    par = c.CaretPar();
    if (!par) return false;
    const int32_t pos = c.CaretPos();
    int32_t done = 0;
    if (!IsTableOrRow(par)) {
        const uint8_t prot = InsertProtection(*this, par, pos, wpprot::wpNoInsertChar);
        if (c.InsertMode && !(prot & wpprot::wpNoInsertChar))
            done = par->InsertText(pos, text, c.WritingAttrWord()) - pos;
        else if (!c.InsertMode && !(prot & wpprot::wpNoOverwrite))
            done = par->OverwriteText(pos, text, c.WritingAttrWord()) - pos;
        if (reformat) InitializePar(*block, *par, 0, INT_MAX);
    }
    c.PlaceCaret(par, std::min(par->CharCount(), pos + done));
    if (reformat) {
        if (!(EditBoxModes & wpembox::wpemAutoSizeWidth) && par->LayoutTabs(false, 0) == 0)
            PaintCacheValid = false;
        else
            RTFData()->Notify(wpnReformat);
    }
    return true;
}

bool TWPRTFEnginePaint::InputChunk(const std::u16string& chunk)
{
    TWPRTFDataCursor& c = Cur();
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFDataBlock* block = c.GetActiveBlock();
    const char16_t first = chunk.empty() ? 0 : chunk[0];
    const bool single = chunk.size() == 1;
    if (single && first == 8) {
        // Backspace.
        if (!DeleteSelectionForInput()) {
            if (block && block->RecordUndo && !typing_)
                doc->RecordUndo(nullptr, wpundoact::Caret, kUndoNameDelete, 0, false);
            TParagraph* par = c.CaretPar();
            if (par && c.CaretPos() == 0 && par->HasOwnState(wpps::PageBreak)) {
                if (block && block->RecordUndo) doc->RecordUndo(par, wpundoact::State, kUndoNameDelete, 0, false);
                par->ExcludeState(wpps::PageBreak);
                InputNeedsReformat = true;
                InputChangedStructure = true;
            }
            if (c.MoveLeft(1) && !(GetProtection(c.CaretPar(), c.CaretPos(), false) & wpprot::wpNoDeleteChar))
                DeleteCharAtCursor(InputNeedsReformat);
        }
        LastTypedPar = nullptr;
        return true;
    }
    if (single && first == 127) {
        c.AtLineEnd = false;
        LastTypedPar = nullptr;
        if (DeleteSelectionForInput()) return true;
        TParagraph* par = c.CaretPar();
        if (!par) {
            c.SetCPPosition(0);
            return true;
        }
        if (c.CaretPos() >= par->CharCount()) {
            if (par->HasOwnState(kStateBreakAfter)) {
                if (block && block->RecordUndo) doc->RecordUndo(par, wpundoact::State, kUndoNameDelete, 0, false);
                par->SetOwnState(kStateBreakAfter, false);
                InputNeedsReformat = true;
                InputChangedStructure = true;
                return true;
            }
            TParagraph* next = par->NextInTree();
            if (next && next->HasOwnState(wpps::PageBreak)) {
                if (block && block->RecordUndo) doc->RecordUndo(next, wpundoact::State, kUndoNameDelete, 0, false);
                next->ExcludeState(wpps::PageBreak);
                InputNeedsReformat = true;
                InputChangedStructure = true;
                return true;
            }
        }
        if (c.CaretPos() < par->CharCount() || par->NextInTree()) {
            if (!(GetProtection(par, c.CaretPos(), false) & wpprot::wpNoDeleteChar))
                DeleteCharAtCursor(InputNeedsReformat);
            return true;
        }
        // At the end of the text: an empty paragraph of a report group, or the group itself.
        const bool group = par->ParagraphType() == wpptGroup;
        const bool inGroup = par->CharCount() == 0 && par->Parent() && par->Parent()->ParagraphType() == wpptGroup;
        if ((group || inGroup) && !(GetProtection(par, -1, false) & wpprot::wpNoDeleteChar)) {
            if (block && block->RecordUndo) doc->RecordUndo(par, wpundoact::Subtree, kUndoNameDelete, 0, false);
            TParagraph* left = par->DeleteParagraph();
            if (!left && group && block) left = block->GetFirstPar();
            if (left) c.PlaceCaret(left, 0);
            InputNeedsReformat = true;
            InputChangedStructure = true;
        }
        return true;
    }
    if (single && (first == 13 || first == 12)) {
        const bool changedBefore = InputChangedStructure;
        InputChangedStructure = true;
        TParagraph* par = c.CaretPar();
        if (!par) return true;
        int32_t numberStyle = 0;
        if (par->CharCount() == 0 && par->GetAttr(WPAT::NumberStyle, numberStyle)) {
            // Return in an empty numbered paragraph ends the list there.
            if (block && block->RecordUndo) doc->RecordUndo(par, wpundoact::Attributes, kUndoNameInput, 0, false);
            par->DeleteAttr(WPAT::NumberStyle);
            par->DeleteAttr(WPAT::NumberLevel);
            int32_t left = 0, firstIndent = 0;
            if (par->GetAttr(WPAT::IndentLeft, left)) {
                par->GetAttr(WPAT::IndentFirst, firstIndent);
                if (firstIndent == left) {
                    par->DeleteAttr(WPAT::IndentLeft);
                } else {
                    par->SetAttr(WPAT::IndentLeft, left + firstIndent);
                }
                par->DeleteAttr(WPAT::IndentFirst);
            }
            par->IncludeState(wpps::NeedsReformat);
            InputNeedsReformat = true;
            return true;
        }
        LastTypedPar = nullptr;
        DeleteSelectionForInput();
        par = c.CaretPar();
        if (!par) return true;
        const int32_t pos = c.CaretPos();
        uint8_t prot = 0;
        if ((ProtectedProp & ProtectBit(wpprotect::ppNoEditAfterProtection)) && pos >= par->CharCount())
            prot = InsertProtection(*this, par, pos, wpprot::wpNoInsertPar);
        else if (!((ProtectedProp & ProtectBit(wpprotect::ppInsertBetweenProtectedPar)) && pos >= par->CharCount()))
            prot = GetProtection(par, pos, false);
        if (prot & wpprot::wpNoInsertPar) return true;
        const bool recording = block && block->RecordUndo;
        const bool outsideAllowed = !(EditOptions & (1u << wpNoEditOutsideTable));
        TParagraph* table = par->IsCell() ? par->Table() : nullptr;
        auto endsTableRun = [](const TParagraph* p) {
            return !p || p->ParagraphType() == wpptTable ||
                (p->ParagraphType() >= wpptGroup && p->ParagraphType() <= wpptFooter);
        };
        TParagraph* fresh = nullptr;
        bool keptMeasures = false;
        if (par->ParagraphType() == wpptGroup) {
            // A report group gets a paragraph before it when it starts the text, else a first child.
            fresh = new TParagraph(block, doc->Props());
            if (!par->PrevInTree())
                par->InsertPrevPar(fresh);
            else
                par->InsertFirstChild(fresh);
            if (recording) doc->RecordUndo(fresh, wpundoact::InsertedPar, kUndoNameInput, 0, false);
        } else if (par->ParagraphType() == wpptRow) {
            fresh = ReturnInRow(*doc, *par, first == 12, EditOptions & (1u << wpBreakTableOnReturnInRow), recording);
        } else if (outsideAllowed && table && pos == 0 && !par->Prev() && par->Row() && !par->Row()->Prev() &&
                   endsTableRun(table->Prev())) {
            // Return at the start of a table that starts the text: a paragraph before it.
            fresh = new TParagraph(block, doc->Props());
            table->InsertPrevPar(fresh);
            if (recording) doc->RecordUndo(fresh, wpundoact::InsertedPar, kUndoNameInput, 0, false);
        } else if (outsideAllowed && table && pos >= par->CharCount() && !par->HasChildren() && !par->Next() &&
                   par->Row() && (!par->Row()->Next() || !par->CellBelowNotMerged()) && !par->Row()->Next() &&
                   endsTableRun(table->Next())) {
            // Return at the end of the last cell: a paragraph after the table.
            fresh = new TParagraph(block, doc->Props());
            table->InsertNextPar(fresh);
            if (recording) doc->RecordUndo(fresh, wpundoact::InsertedPar, kUndoNameInput, 0, false);
        } else if (first == 13) {
            // A paragraph of text split where its lines are known is laid out again from the
            // caret's page on, its halves with the measures their characters had.
            const bool inPlace = block && block->Kind() == wpIsBody && !changedBefore && splitPage_ < 0 &&
                KeepsMeasures(*par);
            const int32_t page = inPlace ? par->GetPageIndexOfLine(par->LineOfPos(pos, false)) : -1;
            fresh = par->SplitAt(pos, recording);
            if (fresh && fresh != par && page >= 0) {
                InputChangedStructure = false;
                splitPage_ = page;
                keptMeasures = true;
                KeepBreaksOfSplit(*block, *par, pos, *fresh);
                if (par->CharCount() > 0) par->SetOwnState(wpps::NeedsReformat, false);
                if (fresh->CharCount() > 0) {
                    // Only what the paragraph's measuring gives the paragraph itself (its
                    // default extent from its first character) is new.
                    InitializePar(*block, *fresh, 0, 0);
                    fresh->SetOwnState(wpps::NeedsReformat, false);
                }
            }
        } else if (table) {
            // A page break in a table goes to the row (or the table when the row is the first).
            TParagraph* row = par->Row();
            TParagraph* target = row && !row->HasOwnState(wpps::Header) && row->RowOrdinal() != 0 ? row : table;
            bool had = false;
            for (TParagraph* p = target; p && (p == target || target->IsAncestorOf(p)); p = p->NextInTree()) {
                // Every paragraph whose break changes is recorded: the target, its first cell and
                // those that had one.
                if (recording && (p == target || p == target->FirstCell() || p->HasOwnState(wpps::PageBreak)))
                    doc->RecordUndo(p, wpundoact::State, kUndoNameInput, 0, false);
                had = had || p->HasOwnState(wpps::PageBreak);
            }
            target->ExcludeState(wpps::PageBreak);
            if (!had) {
                target->IncludeState(wpps::PageBreak);
                target->SetOwnState(wpps::PageBreak, true);
                if (TParagraph* cell = target->FirstCell()) cell->SetOwnState(wpps::PageBreak, true);
            }
            InputNeedsReformat = true;
            return true;
        } else {
            fresh = par->SplitAt(pos, recording);
            if (fresh) {
                if (recording) doc->RecordUndo(fresh, wpundoact::State, kUndoNameInput, 0, false);
                fresh->SetOwnState(wpps::PageBreak, true);
            }
        }
        if (fresh && fresh != par) {
            if (!keptMeasures) {
                fresh->IncludeState(wpps::NeedsReformat);
                par->IncludeState(wpps::NeedsReformat);
            }
            c.AtLineEnd = true;
            if (c.MovementLocked) {
                c.PlaceCaret(fresh, 0);
            } else {
                // Typing goes on after the break as it was going before it.
                const uint32_t typing = c.WritingAttr().GetCharAttrIndex();
                c.MoveToParagraph(fresh, 0, false, true);
                c.WritingAttr().SetCharAttrIndex(typing);
            }
            c.AtLineEnd = false;
        }
        InputNeedsReformat = true;
        return true;
    }

    // Text.
    if (chunk.empty()) return false;
    LastTypedPar = c.CaretPar();
    const std::u16string& text = chunk;
    DeleteSelectionForInput();
    TParagraph* par = c.CaretPar();
    if (!par || IsTableOrRow(par)) return false;
    LastTypedPar = par;
    const int32_t pos = std::min(c.CaretPos(), par->CharCount());
    if (doc->CharLimit > 0 && pos >= doc->CharLimit)
        c.AtLineEnd = false;
    else if (pos >= par->CharCount())
        c.AtLineEnd = true;
    if (text == u"\n") c.AtLineEnd = false;
    const uint8_t prot = InsertProtection(*this, par, pos, wpprot::wpNoInsertChar);
    int32_t done = 0;
    if (c.InsertMode && !(prot & wpprot::wpNoInsertChar)) {
        if (par->CharCount() == 0) InputNeedsReformat = true;
        const bool typed = typing_ == 1 && doc->RecordTypedInsert(*par, pos, text, c.WritingAttrWord());
        RecordingPause pause(BlockOfPar(par), typed);
        done = par->InsertText(pos, text, c.WritingAttrWord()) - pos;
    } else if (!c.InsertMode && !(prot & wpprot::wpNoOverwrite)) {
        done = par->OverwriteText(pos, text, c.WritingAttrWord()) - pos;
    }
    if (block) {
        if ((EditOptionsEx & (1u << wpDisableFastInitOnTyping)) || InputNeedsReformat)
            InitializePar(*block, *par, 0, INT_MAX);
        else
            InitializePar(*block, *par, pos - 5, pos + 5 + int32_t(text.size()));
    }
    // The caret moves by what was actually inserted or overwritten, never past the end.
    c.PlaceCaret(par, std::min(par->CharCount(), pos + std::max(0, done)));
    if (c.CaretPos() >= par->CharCount() && par->CharCount() > 0 && text != u"\n") c.AtLineEnd = true;
    if (done > 0) {
        ClearWordCheckMarks(*par, pos);
        ClearWordCheckMarks(*par, pos + done);
        // The word check runs as the paragraph is measured, or marks it for the painter.
        if (SpellCheckStrategie == wpspCheckInPaint)
            par->SetOwnState(kStateCheckAtPaint, true);
        else if (CheckWords(*par, false, false))
            InputChangedStructure = true;
    }
    return true;
}

bool TWPRTFEnginePaint::InputString(const std::string& text, bool reformat, int32_t codePage)
{
    if (codePage != 0 && codePage != InputCodePage) {
        InputCodePage = codePage;
        InputCharset = CodePageToCharset(uint32_t(codePage));
    }
    std::u16string wide = codePage != 0 ? CodePageToUtf16(text, uint32_t(codePage)) : std::u16string();
    if (wide.empty()) wide = CodePageToUtf16(text, 1252);
    return InputString(wide, reformat);
}

bool TWPRTFEnginePaint::InputString(const std::u16string& text, bool reformat)
{
    TWPRTFDataCursor& c = Cur();
    TWPRTFDataCollection* doc = RTFData();
    doc->Layout.Typing = true;
    TWPRTFDataBlock* block = c.GetActiveBlock();
    if (!block || !block->PeekFirstPar()) return false;
    InputChangedStructure = false;
    splitPage_ = -1;
    SplitOffLines = nullptr;
    // The breaks a Return keeps serve only the layout that follows it here: however this ends,
    // they go, so that no later layout takes them for a paragraph changed (or freed) since.
    struct Taken {
        TParagraph*& lines;
        ~Taken() { lines = nullptr; }
    } taken {SplitOffLines};
    // A key measures again only the characters it changed, whatever the paragraph count: in a
    // document of one long paragraph measuring all of it would make every key cost its length.
    // A box that sizes itself to its one paragraph takes the widths of all of it.
    InputNeedsReformat = (EditBoxModes & (wpembox::wpemAutoSizeWidth | wpembox::wpemAutoSizeHeight)) &&
        block->PeekFirstPar()->Next() == nullptr;
    PaintCacheValid = false;
    if (!c.CaretPar()) return false;
    try {
        // The waiting characters go in before the new ones, as one run with them.
        std::u16string all;
        all.swap(PendingInput);
        all += text;
        typing_ = PlainTyping(c, all);
        struct TypingDone {
            uint8_t& typing;
            ~TypingDone() { typing = 0; }
        } typingDone {typing_};
        InputUndoScope undo(*doc, *block, EditOptions & wpedit::wpActivateUndo, typing_ != 0);
        if (all == u"\n" || all == u"\r" || all == u"\f") InputNeedsReformat = true;
        // The pages laid out again are found from the caret's paragraph at the end. A chunk
        // leaves the caret in the paragraph it changed; one that left it in another paragraph
        // than the chunk before (a Backspace that took a selection back into another table,
        // say) changed text in both, and only a full layout is sure to reach them all. The
        // paragraphs are compared as pointers only: one a chunk joined away is freed.
        // The pages begin with the first place the input changed in the caret's paragraph:
        // Backspaces that take the end of a line and a character typed after them leave the
        // caret lines after it, a page later where pages hold a line or two.
        const TParagraph* changedIn = nullptr;
        int32_t changedFrom = INT32_MAX;
        auto chunkAtCaret = [&](const std::u16string& chunk) {
            // The breaks a Return kept are those of its text as it split: a later chunk changes it.
            SplitOffLines = nullptr;
            const TParagraph* before = c.CaretPar();
            const int32_t beforePos = c.CaretPos();
            InputChunk(chunk);
            if (changedIn && c.CaretPar() != changedIn) InputChangedStructure = true;
            changedIn = c.CaretPar();
            if (c.CaretPar() == before) changedFrom = std::min(changedFrom, beforePos);
            changedFrom = std::min(changedFrom, c.CaretPos());
        };
        if (all.size() == 1) {
            chunkAtCaret(all);
        } else {
            std::u16string chunk;
            for (char16_t ch : all) {
                if (ch == 13 || ch == 12 || ch == 8 || ch == 127) {
                    if (!chunk.empty()) chunkAtCaret(chunk);
                    chunk.clear();
                    chunkAtCaret(std::u16string(1, ch));
                } else {
                    if (ch == 10) InputNeedsReformat = true;
                    chunk += ch;
                }
            }
            if (!chunk.empty()) chunkAtCaret(chunk);
        }
        // The page records hold every line's place: typed text always asks for the pages
        // around the caret to be laid out again.
        if (reformat && c.CaretPar()) InputNeedsReformat = true;
        if (reformat) {
            TParagraph* par = c.CaretPar();
            if (InputNeedsReformat && par) {
                PaintCacheValid = false;
                Invalidate();
                const bool full = InputChangedStructure ||
                    (EditBoxModes &
                     (wpembox::wpemAutoSizeWidth | wpembox::wpemAutoSizeHeight | wpembox::wpemLimitTextWidth)) ||
                    doc->Layout.Has(wpDisableSpeedReformat) || block->Kind() != wpIsBody;
                if (full) {
                    doc->ReformatStartPage = doc->ReformatStopPage = -1;
                    doc->Notify(wpnReformat);
                } else if (splitPage_ >= 0) {
                    ReformatPageRange(*block, splitPage_ - ReformatPagesBefore, splitPage_ + ReformatPagesAfter + 1);
                } else {
                    ReformatPagesOf(*par, *par, std::clamp(changedFrom, 0, c.CaretPos()), c.CaretPos());
                }
            } else {
                PaintCacheValid = false;
                Invalidate();
            }
        }
    } catch (const std::exception&) {
        // The text is as the failed step left it: everything is laid out again and the caret
        // goes to the start of the body.
        doc->Notify(wpnReformat);
        if (TWPRTFDataBlock* body = BodyText()) c.PlaceCaret(body->GetFirstPar(), 0);
        return false;
    }
    return true;
}

void TWPRTFEnginePaint::ReformatPagesOf(TParagraph& first, TParagraph& last, int32_t firstPos, int32_t lastPos)
{
    TWPRTFDataCollection* doc = HasData() ? RTFData() : nullptr;
    TWPRTFDataBlock* block = doc ? BlockOfPar(&first) : nullptr;
    if (!block) return;
    if (block->Kind() != wpIsBody) {
        doc->ReformatStartPage = doc->ReformatStopPage = -1;
        doc->Notify(wpnReformat);
        return;
    }
    // A paragraph in a table is laid out with its whole table.
    TParagraph* firstTable = first.OutermostTable();
    TParagraph* lastTable = last.OutermostTable();
    // A table, or a report group whose own text was empty, has no lines of its own: it begins
    // on the page of the first line inside it. Nil when nothing inside it has lines.
    auto withLines = [](TParagraph* par) -> TParagraph* {
        const TParagraph* after = par->NextAfterChildren();
        for (TParagraph* p = par; p && p != after; p = p->NextInTree())
            if (p->LineCount() > 0) return p;
        return nullptr;
    };
    TParagraph* firstAnchor = withLines(firstTable ? firstTable : &first);
    TParagraph* lastAnchor = lastTable ? lastTable : withLines(&last);
    if (!firstAnchor || !lastAnchor) {
        // Laid out nowhere yet: no page tells where its text goes.
        doc->ReformatStartPage = doc->ReformatStopPage = -1;
        doc->Notify(wpnReformat);
        return;
    }
    // In a paragraph of many pages the pages round the changed lines (as they were laid out).
    // From the line of the character before the change: a change at a line's start (or Backspaces
    // that left lines of no characters at the paragraph's end) can take words back onto it.
    const int32_t firstLine = firstAnchor == &first ? first.LineOfPos(std::max(0, firstPos - 1), false) : 0;
    const int32_t startPage = firstAnchor->GetPageIndexOfLine(firstLine) - ReformatPagesBefore;
    int32_t stopPage = INT_MAX;
    if (lastTable) {
        // Up to the page of the first line after the table. A table after it has no line of
        // its own: asked for one it named page 0, and the run stopped before the edit. All
        // pages when nothing after it has lines.
        TParagraph* next = lastTable->Next() ? withLines(lastTable->Next()) : nullptr;
        if (next) stopPage = next->GetPageIndexOfLine(0) + ReformatPagesAfter + 1;
    } else {
        const int32_t lastLine = lastAnchor == &last ? last.LineOfPos(lastPos, false) : 0;
        stopPage = lastAnchor->GetPageIndexOfLine(lastLine) + ReformatPagesAfter + 1;
    }
    ReformatPageRange(*block, startPage, stopPage);
}

void TWPRTFEnginePaint::ReformatPageRange(TWPRTFDataBlock& block, int32_t startPage, int32_t stopPage)
{
    TWPRTFDataCollection* doc = RTFData();
    const int32_t waitingStart = doc->ReformatStartPage, waitingStop = doc->ReformatStopPage;
    doc->ReformatStartPage = startPage;
    doc->ReformatStopPage = stopPage;
    // Text changed elsewhere whose pages still wait is laid out in the same run.
    if (TypedReformatPending) {
        doc->ReformatStartPage = std::min(doc->ReformatStartPage, waitingStart);
        doc->ReformatStopPage = std::max(doc->ReformatStopPage, waitingStop);
    }
    const int32_t remembered = PagesOf(block).PrevPageCount;
    if (doc->ReformatStartPage <= 1 && remembered - 2 <= doc->ReformatStopPage) {
        doc->ReformatStartPage = doc->ReformatStopPage = -1;
        doc->Notify(wpnReformat);
    } else {
        TypedReformatPending = true;
        doc->Notify(wpnTextTyped);
    }
}

bool TWPRTFEnginePaint::KeepsMeasures(const TParagraph& par) const
{
    if (par.Parent() || par.HasChildren() || par.IsCell() || par.ParagraphType() >= wpptTable) return false;
    if (par.HasOwnState(wpps::NeedsReformat) || par.HasOwnState(wpps::LinesInvalid) || par.LineCount() == 0)
        return false;
    if (par.HasObjects() || par.HasOwnState(kStateLetterSpacing) ||
        par.CharLayout().size() != size_t(par.CharCount()))
        return false;
    return SpellCheckStrategie == wpspCheckInInit && !OnSpellCheckWord && !OnSpellCheckWordEx && !OnInitializePar &&
        !BeforeInitializePar;
}

void TWPRTFEnginePaint::KeepBreaksOfSplit(TWPRTFDataBlock& block, const TParagraph& par, int32_t pos,
                                          TParagraph& tail)
{
    // Lines break alike where their characters and metrics are alike: the same attributes,
    // tab stops, style and paragraph states, no hyphenation, and frames of one width without
    // floating objects on any page.
    if (pos <= 0 || tail.CharCount() == 0 || RTFData()->Layout.Has(wpUseHyphenation)) return;
    if (par.StyleNumber() != tail.StyleNumber() || par.ParagraphType() != tail.ParagraphType() ||
        !par.SameTabs(&tail) || ((par.State() ^ tail.State()) >> wpps::Hidden) != 0 || par.HasOwnState(wpps::Hidden))
        return;
    for (const int bit : {kStateNoHyphenationBit, kStateNoTextBit, kStateWrapsImageBit, kStateHyphenatedBit})
        if (par.HasOwnState(bit)) return;
    std::vector<uint32_t> a(par.AttrList().begin(), par.AttrList().end());
    std::vector<uint32_t> b(tail.AttrList().begin(), tail.AttrList().end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return;
    for (const auto& page : PagesOf(block).Pages)
        if (page->ImageCount() > 0 || page->Columns.size() != 1) return;
    const std::vector<TWPLineRecord>& old = par.Lines();
    if (old.empty() || old.back().Start + old.back().Length != pos + tail.CharCount()) return;
    auto from = std::lower_bound(old.begin(), old.end(), pos,
                                 [](const TWPLineRecord& l, int32_t at) { return l.Start < at; });
    std::vector<TWPLineRecord>& lines = tail.MutableLines();
    lines.assign(from, old.end());
    for (TWPLineRecord& l : lines) l.Start -= pos;
    SplitOffLines = &tail;
}

}  // namespace ov
