// TWPRTFDataCursor: the caret, its markers and its movement by paragraph, character and line.
#include "engine/model/data_cursor.h"

#include <algorithm>
#include <climits>

#include "engine/model/cursor_attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/report_band.h"
#include "engine/model/text_block.h"
#include "engine/model/text_finder.h"
#include "engine/model/text_obj.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Keeps the caret's place in a tree of paragraphs, tables, rows and cells, with the state that
// depends on it: active block, selection anchor, goal column and markers. The left, right, up and
// down moves work out a target from the tree and the line records and pass it to MoveToParagraph,
// which applies folding, merged cells and edit-field rules, switches blocks, extends the selection
// and notifies the engine. PlaceCaret, MoveToColumn, MoveToX, StepForward and StepBack write the
// caret directly and bypass those rules. KeepPlace pairs with RestorePlace, and RememberPlaces
// must run before RestorePlaces, to carry places across changes of the tree.
bool IsTableOrRow(const TParagraph* p)
{
    return p && (p->ParagraphType() == wpptTable || p->ParagraphType() == wpptRow);
}

bool IsRowNode(const TParagraph* p)
{
    return p && p->ParagraphType() == wpptRow;
}

// Null stands both for a null paragraph and for an owner that is not a data block, so callers
// compare the result with a known block or test it before use.
TWPRTFDataBlock* BlockOf(const TParagraph* p)
{
    return p ? dynamic_cast<TWPRTFDataBlock*>(p->Owner()) : nullptr;
}

// The next paragraph in tree order that is shown: a folded branch is passed by whole.
TParagraph* NextShownInTree(const TParagraph* p)
{
    return p->HidesChildren() ? p->NextAfterChildren() : p->NextInTree();
}

// The previous paragraph in tree order that is shown: from below a folded branch, the
// paragraph that folds it.
TParagraph* PrevShownInTree(const TParagraph* p)
{
    TParagraph* q = p->PrevInTree();
    TParagraph* folded = q ? q->FoldedAncestor() : nullptr;
    return folded ? folded : q;
}

// Line records of a paragraph; a paragraph not laid out is one line of all its characters.
int32_t Lines(const TParagraph& p)
{
    // The floor of 1 makes "last line" computed as Lines - 1 come out as 0 for a paragraph without
    // line records.
    return std::max(1, p.LineCount());
}
int32_t LineStartOf(const TParagraph& p, int32_t line)
{
    return p.Lines().empty() ? 0 : p.Lines()[size_t(std::clamp(line, 0, p.LineCount() - 1))].Start;
}
int32_t LineLengthOf(const TParagraph& p, int32_t line)
{
    return p.Lines().empty() ? p.CharCount() : p.Lines()[size_t(std::clamp(line, 0, p.LineCount() - 1))].Length;
}

}  // namespace

// The collection is held by reference and has to outlive the cursor; the finder is owned by the
// cursor and refers back to it.
TWPRTFDataCursor::TWPRTFDataCursor(TWPRTFDataCollection& collection)
    : collection_(collection), finder_(std::make_unique<TWPTextFinder>(*this))
{
}

// Deleting the finder through unique_ptr needs its complete type, which text_finder.h supplies
// here.
TWPRTFDataCursor::~TWPRTFDataCursor() = default;

TWPRTFProps* TWPRTFDataCursor::GetRTFProps() const
{
    return collection_.Props();
}

uint32_t TWPRTFDataCursor::WritingAttrWord()
{
    return collection_.WritingAttrWord();
}

void TWPRTFDataCursor::SetEngine(IWPCursorEngine* engine)
{
    // Setting the same engine again must not reset and set its flag; on a real change the old
    // engine is released before the new one is marked.
    if (engine == engine_) return;
    if (engine_) engine_->ResetStateFlag();
    engine_ = engine;
    if (engine_) engine_->SetStateFlag();
}

TParagraph* TWPRTFDataCursor::ActiveBlockFirstPar() const
{
    return activeBlock_ ? activeBlock_->PeekFirstPar() : nullptr;
}

// Null is accepted without asking, but another block can be refused by the handler without an
// error. Callers that depend on the switch therefore compare activeBlock_ with the block
// afterwards.
void TWPRTFDataCursor::SetActiveBlock(TWPRTFDataBlock* block)
{
    if (block == activeBlock_) return;
    if (!block) {
        activeBlock_ = nullptr;
        collection_.NotifyEngines(wpnActiveBlockChanged, TWPNotifyParam());
        return;
    }
    // The handler is asked before anything changes, so a refusal leaves block, caret and selection
    // as they were.
    if (collection_.OnChangeActiveBlock) {
        bool allowed = true;
        collection_.OnChangeActiveBlock(activeBlock_, block, allowed);
        if (!allowed) return;
    }
    // Checked after the handler has run, so a block that the handler itself removed from the
    // collection is caught too.
    if (!collection_.HasBlock(block)) throw Exception("Text buffer currupted!");
    HideSelection();
    activeBlock_ = block;
    // A caret already in the block stays put. Otherwise it goes to the block's start, which is
    // just a stopover when MoveToParagraph or GotoMarker made the switch, since they set the final
    // place afterwards.
    if (!caretPar_ || BlockOf(caretPar_) != block) {
        caretPar_ = block->GetFirstPar();
        caretPos_ = 0;
        AtRowEnd = false;
        // Typing takes the look of the text the caret now stands at, not of the block it left.
        RefreshWritingAttr();
    }
    collection_.NotifyEngines(wpnActiveBlockChanged, TWPNotifyParam(block));
}

int32_t TWPRTFDataCursor::NextChangeNumber()
{
    return ++ChangeNumber;
}

// --- the caret ---

int32_t TWPRTFDataCursor::GetCPPosition() const
{
    // -1 means there is no caret place; SetCPPosition ignores negative offsets, so the value can
    // be passed back to it without effect.
    if (!activeBlock_ || !caretPar_) return -1;
    return activeBlock_->ParPosToOffset(caretPar_, caretPos_);
}

void TWPRTFDataCursor::SetCPPosition(int32_t offset)
{
    if (!activeBlock_ || offset < 0) return;
    int32_t pos = 0;
    TParagraph* par = activeBlock_->OffsetToParPos(offset, pos);
    if (par) MoveToParagraph(par, pos, false, true);
}

int32_t TWPRTFDataCursor::CursorLineIndex() const
{
    // A position where one line ends and the next begins belongs to both; AtLineEnd selects the
    // earlier line. With lines starting at 0 and 10, position 10 is the end of the first or the
    // start of the second.
    return caretPar_ ? caretPar_->LineOfPos(caretPos_, AtLineEnd) : 0;
}

TWPTextObj* TWPRTFDataCursor::TextObjectAtCursor() const
{
    return caretPar_ ? dynamic_cast<TWPTextObj*>(caretPar_->ObjectAt(caretPos_)) : nullptr;
}

TWPTextObj* TWPRTFDataCursor::TextObjectBeforeCursor() const
{
    return caretPar_ && caretPos_ > 0 ? dynamic_cast<TWPTextObj*>(caretPar_->ObjectAt(caretPos_ - 1)) : nullptr;
}

bool TWPRTFDataCursor::MoveToTextObject(TWPTextObj* object)
{
    if (!object || !object->ParentPar) return false;
    // Aims at the object's own character position, so the caret stands in front of it and
    // TextObjectAtCursor can find it there.
    return MoveToParagraph(object->ParentPar, object->GetCharPos(), false, true);
}

bool TWPRTFDataCursor::IsAtWordDelimiter() const
{
    // Without a caret there is no word to be inside, which counts as a delimiter.
    return !caretPar_ || caretPar_->IsDelimiterAt(caretPos_);
}

void TWPRTFDataCursor::EnableForms()
{
    // The count nests: FieldRules stays off until there have been as many enable calls as disable
    // calls, and one call too many throws instead of going negative.
    if (FormsDisableCount <= 0) throw Exception("DisableForms/EnableForms calls do not match");
    --FormsDisableCount;
}

void TWPRTFDataCursor::Notify(TWPNotifyCode code)
{
    collection_.NotifyEngines(code, TWPNotifyParam(activeBlock_));
}

void TWPRTFDataCursor::NotifyCaret()
{
    Notify(wpnCaretMoved);
}

// --- edit fields ---

namespace {

TWPTextObj* TextObjAt(const TParagraph& par, int32_t i)
{
    // Indexes outside the text give null, so callers can pass position - 1 or the position at the
    // paragraph's end unchecked.
    return i >= 0 && i < par.CharCount() ? dynamic_cast<TWPTextObj*>(par.ObjectAt(i)) : nullptr;
}

// The opening marker of an edit field: a merge field with the edit-field flag.
bool IsEditField(const TWPTextObj* o)
{
    return o && o->ObjType == wpobjMergeField && (o->Mode & wpobjmode::OpeningTag) && (o->Mode & wpobjmode::EditField);
}

// The next edit field's opening marker from (par, from) on, in tree order.
TWPTextObj* NextEditField(TParagraph* par, int32_t from)
{
    // The start index applies to the first paragraph alone; the loop step sets it to 0 for those
    // after it.
    for (TParagraph* p = par; p; p = p->NextInTree(), from = 0) {
        // Looking at each character is costly, so paragraphs without text objects are passed over
        // at once.
        if (p->TextObjects().empty()) continue;
        for (int32_t i = std::max(0, from); i < p->CharCount(); ++i)
            if (TWPTextObj* o = TextObjAt(*p, i); IsEditField(o)) return o;
    }
    return nullptr;
}

// The previous edit field's opening marker from (par, from) back, in reverse tree order.
TWPTextObj* PrevEditField(TParagraph* par, int32_t from)
{
    // After the first paragraph the start becomes INT_MAX, which the min below turns into the last
    // character: 11 in a paragraph of 12. A start of -1 skips the first paragraph's text and goes
    // straight to the one before.
    for (TParagraph* p = par; p; p = p->PrevInTree(), from = INT_MAX) {
        if (p->TextObjects().empty()) continue;
        for (int32_t i = std::min(from, p->CharCount() - 1); i >= 0; --i)
            if (TWPTextObj* o = TextObjAt(*p, i); IsEditField(o)) return o;
    }
    return nullptr;
}

}  // namespace

bool TWPRTFDataCursor::AskEditField(TWPTextObj* leaving, TWPTextObj* entering)
{
    // A field counts as accepted unless the engine sets the flag. The engine is not tested here
    // because FieldRules has already returned when there is none; leaving may be null.
    bool refuse = false;
    engine_->EditFieldFocus(leaving, entering, refuse);
    return !refuse;
}

// While selecting, a move into another field starts the selection afresh in that field.
void TWPRTFDataCursor::ReanchorInField(TWPTextObj& field)
{
    if (!field.ParentPar) return;
    // A forward selection is anchored one past the opening marker, at the start of the field's
    // text. A reversed one keeps its later end in the anchor, so it is anchored at the closing
    // marker instead.
    if (!reversed_) {
        anchorPar_ = field.ParentPar;
        anchorPos_ = field.GetCharPos() + 1;
        endPar_ = nullptr;
        endPos_ = 0;
    } else if (TWPTextObj* close = field.GetClosingPartner(); close && close->ParentPar) {
        anchorPar_ = close->ParentPar;
        anchorPos_ = close->GetCharPos();
    }
    ClearWordState();
}

// With everything protected except edit fields the caret stays in edit fields: a target
// outside them moves on to the next (or previous) field, or back to the edge of the field it
// leaves. False when the move must not happen.
bool TWPRTFDataCursor::FieldRules(TParagraph*& par, int32_t& position)
{
    // With no engine, with forms disabled or without this protection, the target passes unchanged.
    if (!engine_ || FormsDisableCount > 0 || !engine_->HasProtectProp(ppAllExceptForEditFields)) return true;
    // Any merge field may enclose the caret, but it counts as the field being left only when it is
    // an edit field.
    TWPTextObj* old = caretPar_ ? engine_->FindEnclosingObject(caretPar_, caretPos_, wpobjMergeField) : nullptr;
    if (!IsEditField(old)) old = nullptr;
    // Right after a field's closing marker the caret belongs to that field's end.
    TWPTextObj* entering = nullptr;
    TWPTextObj* before = position >= 1 ? TextObjAt(*par, position - 1) : nullptr;
    // Stepping back one puts the caret in front of the closing marker, inside the field. With the
    // marker at 9, a target of 10 becomes 9.
    if (before && before->ObjType == wpobjMergeField && (before->Mode & wpobjmode::ClosingTag) &&
        IsEditField(before->GetOpeningPartner())) {
        entering = before->GetOpeningPartner();
        --position;
    } else {
        entering = engine_->FindEnclosingObject(par, position, wpobjMergeField);
        if (!IsEditField(entering)) entering = nullptr;
    }
    if (entering) {
        // The engine is asked only when the field changes; moves within one field pass without a
        // question.
        if (entering != old) {
            if (!AskEditField(old, entering)) return false;
            if (selecting_) ReanchorInField(*entering);
            if (OptionEx(wpRepaintOnFieldMove)) Notify(wpnRepaint);
        }
        return true;
    }
    // A caret that is not in a field yet may move through the text outside fields freely.
    if (!old) return true;
    // Leaving a field for the text between fields: on to the next field in that direction.
    const int32_t direction = engine_->ComparePositions(par, position, caretPar_, caretPos_);
    // The sign tells whether the target lies after or before the caret, and so which way to
    // search. An equal place gives no direction and the move is refused.
    if (direction == 0) return false;
    // The search starts beyond the field's own markers, after the closing one or before the
    // opening one, so that it does not find the field being left.
    TWPTextObj* close = old->GetClosingPartner();
    TWPTextObj* found = nullptr;
    if (direction > 0)
        found = close && close->ParentPar ? NextEditField(close->ParentPar, close->GetCharPos() + 1) : nullptr;
    else if (old->ParentPar)
        found = PrevEditField(old->ParentPar, old->GetCharPos() - 1);
    TParagraph* target = nullptr;
    int32_t at = 0;
    if (found) {
        // The start of the found field's text, in either direction.
        target = found->ParentPar;
        at = found->GetCharPos() + 1;
    } else if (direction > 0) {
        // With no further field the caret stops at the edge it was heading for: in front of the
        // closing marker going forward, just after the opening marker going back.
        if (!close || !close->ParentPar) return false;
        target = close->ParentPar;
        at = close->GetCharPos();
    } else {
        target = old->ParentPar;
        at = old->GetCharPos() + 1;
    }
    // The caret already stands at that edge, so the move is refused rather than reported as one.
    if (!target || (target == caretPar_ && at == caretPos_)) return false;
    if (found) {
        // Tells MoveLineDown and MoveLineUp that the target was replaced, so that they do not
        // apply the goal column inside the new field.
        FieldJump = true;
        if (!AskEditField(old, found)) return false;
        if (OptionEx(wpRepaintOnFieldMove)) Notify(wpnRepaint);
        if (selecting_) ReanchorInField(*found);
    }
    par = target;
    position = at;
    return true;
}

// --- movement ---

bool TWPRTFDataCursor::MoveToParagraph(TParagraph* par, int32_t position, bool wordWise, bool notify)
{
    // The results of the previous move are cleared before the first exit. The goals go too,
    // because any ordinary move ends a run of line moves; MoveLineDown and MoveLineUp keep copies
    // and put them back afterwards.
    Moved = false;
    FieldJump = false;
    GoalColumn = 0;
    GoalX = 0;
    if (MovementLocked) return false;
    // Folded text is not shown: the caret stops at the end of the paragraph that folds it.
    if (TParagraph* folded = par ? par->FoldedAncestor() : nullptr) {
        par = folded;
        position = folded->CharCount();
    }
    // Success without a move: Moved stays false, and neither the engine nor the writing attributes
    // are touched.
    if (par == caretPar_ && position == caretPos_ && par) return true;
    // A cell covered by a merge shows no text of its own, so the caret goes to the end of the last
    // paragraph in the cell that owns the merge.
    if (par && par->HasOwnState(wpps::MergedLeft))
        if (TParagraph* owner = par->MergeOwnerCell(); owner && owner != par) {
            par = owner->LastDescendant();
            position = par->CharCount();
        }
    // A null target is treated as nothing to do: it returns true and the caret stays.
    if (!par) return true;
    // The clamp has to come before FieldRules, which looks at the character just before the
    // position.
    position = std::clamp(position, 0, par->CharCount());
    if (!FieldRules(par, position)) return false;

    TWPRTFDataBlock* block = BlockOf(par);
    // A selection cannot span two blocks, so it ends before the switch. If the switch is refused
    // the caret keeps its place.
    if (block != activeBlock_) {
        HideSelection();
        selecting_ = false;
        SetActiveBlock(block);
        if (activeBlock_ != block) return false;
    }
    // Tables and rows hold no text, so the caret goes to the start of the first cell. A row is a
    // valid place only while AtRowEnd is set, which is why MoveLeft and MoveRight set that flag
    // before calling.
    if (par->ParagraphType() == wpptTable || (IsRowNode(par) && !AtRowEnd)) {
        TParagraph* row = par->ParagraphType() == wpptTable ? par->FirstChild() : par;
        TParagraph* cell = row ? row->FirstChild() : nullptr;
        if (!cell) return false;
        par = cell;
        position = 0;
    }
    TParagraph* old = caretPar_;
    caretPar_ = par;
    caretPos_ = std::min(position, par->CharCount());
    // The selection follows the caret before the notifications below, so that listeners meet both
    // in step.
    if (selecting_) ExtendSelectionToCursor(caretPar_, caretPos_, wordWise);
    if (notify) {
        Notify(MouseMoveMode ? wpnMouseCaretPlaced : wpnCaretMoved);
        if (engine_) engine_->EngineNotify(TWPNotifyCode(1028));
    }
    Moved = true;
    // The flag survives only where the new position is the end of some line; elsewhere it would
    // assign the caret to the wrong line.
    if (AtLineEnd) {
        bool atEnd = false;
        for (const TWPLineRecord& r : caretPar_->Lines())
            if (r.Start + r.Length == caretPos_) atEnd = true;
        AtLineEnd = atEnd;
    }
    // What is typed next takes the attributes of the text at the new place, however the caret
    // got there (a key, a click, a command or a program).
    if (notify) RefreshWritingAttr();
    // A repaint is needed on entering or leaving a report band and on changing paragraph inside
    // one, but not for moves within the same band paragraph.
    bool band = IsReportBand(caretPar_);
    if (band != InReportBand || (band && old != caretPar_)) {
        InReportBand = band;
        if (engine_) {
            engine_->EngineNotify(wpnRepaint);
            engine_->EngineNotify(wpnSelectionChanged);
        }
    }
    return true;
}

bool TWPRTFDataCursor::MoveLeft(int32_t count)
{
    if (MovementLocked || !caretPar_) return false;
    TParagraph* par = caretPar_;
    int32_t pos = caretPos_;
    bool rowEnd = AtRowEnd, changed = false;
    for (int32_t i = 0; i < count; ++i) {
        // At a row end the caret's paragraph is the row itself; one step left leads to the end of
        // the last paragraph in its last cell.
        if (rowEnd) {
            par = par->LastDescendant();
            pos = par->CharCount();
            rowEnd = false;
        } else if (pos > 0) {
            --pos;
        } else {
            // Crossing to the previous paragraph costs a step of its own. From position 1, with 5
            // characters in the paragraph before, three steps give 0, then 5, then 4.
            TParagraph* q = PrevShownInTree(par);
            while (IsTableOrRow(q)) q = PrevShownInTree(q);
            // At the start of the text the steps already made still count, so a long move ends
            // there instead of failing.
            if (!q) break;
            par = q;
            pos = q->CharCount();
        }
        changed = true;
    }
    bool ok = false;
    if (changed) {
        AtRowEnd = rowEnd;
        // Non-zero only during the MoveToParagraph call and only for a single step; it is cleared
        // straight after so that later moves do not inherit a direction.
        horizontalStep_ = count == 1 ? -1 : 0;
        ok = MoveToParagraph(par, pos, false, true);
        horizontalStep_ = 0;
        if (ok && selecting_) ExtendSelectionToCursor(caretPar_, caretPos_, false);
    }
    // Sent even when nothing changed, whereas MoveRight announces only a move that succeeded.
    NotifyCaret();
    return ok;
}

bool TWPRTFDataCursor::MoveRight(int32_t count)
{
    if (MovementLocked || !caretPar_) return false;
    TParagraph* par = caretPar_;
    int32_t pos = caretPos_;
    bool rowEnd = AtRowEnd, changed = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!rowEnd && pos < par->CharCount()) {
            ++pos;
            changed = true;
            continue;
        }
        // Remembers that this step leaves a row end. The step resumes from the row's last
        // paragraph, which would otherwise qualify for the same row end again and hold the caret
        // there.
        RowEndPassed = rowEnd;
        if (rowEnd) par = par->LastDescendant();
        rowEnd = false;
        // The row end follows the last paragraph of the row's last cell (only the last cell:
        // the last paragraph of an inner cell leads on to the next cell).
        TParagraph* parent = par->Parent();
        TParagraph* row = nullptr;
        // Two shapes qualify: the paragraph is itself a cell of the row, or it lies directly in a
        // cell that has no next one. The test for par->Next() below then makes sure that it is the
        // last.
        if (IsRowNode(parent))
            row = parent;
        else if (parent && parent->IsCell() && !parent->Next() && IsRowNode(parent->Parent()))
            row = parent->Parent();
        if (OptionEx(wpAllowCursorInRow) && !RowEndPassed && !par->Next() && !par->FirstChild() && row) {
            par = row;
            pos = 0;
            rowEnd = true;
            changed = true;
            continue;
        }
        // Cells covered by a merge to their left are skipped together with table and row nodes,
        // since the caret cannot stand in them.
        TParagraph* q = NextShownInTree(par);
        while (q && (IsTableOrRow(q) || q->HasOwnState(wpps::MergedLeft))) q = NextShownInTree(q);
        if (!q) break;
        par = q;
        pos = 0;
        changed = true;
    }
    if (!changed) return false;
    AtRowEnd = rowEnd;
    horizontalStep_ = count == 1 ? 1 : 0;
    bool ok = MoveToParagraph(par, pos, false, true);
    horizontalStep_ = 0;
    if (ok) {
        if (selecting_) ExtendSelectionToCursor(caretPar_, caretPos_, false);
        NotifyCaret();
    }
    return ok;
}

bool TWPRTFDataCursor::StepForward()
{
    if (!caretPar_) return false;
    // A plain step through the tree, without folding, field rules, selection or notification. The
    // paragraph end is a stop of its own: "abc" gives 1, 2, 3, then 0 of the next paragraph.
    if (caretPos_ < caretPar_->CharCount()) {
        ++caretPos_;
        return true;
    }
    TParagraph* q = caretPar_->NextInTree();
    if (!q) return false;
    caretPar_ = q;
    caretPos_ = 0;
    return true;
}

bool TWPRTFDataCursor::StepBack()
{
    if (!caretPar_) return false;
    if (caretPos_ > 0) {
        --caretPos_;
        return true;
    }
    TParagraph* q = caretPar_->PrevInTree();
    if (!q) return false;
    caretPar_ = q;
    // Lands in front of the last character: 4 in a paragraph of 5, where MoveLeft would stop at 5
    // first. An empty paragraph gives 0.
    caretPos_ = std::max(0, q->CharCount() - 1);
    return true;
}

int32_t TWPRTFDataCursor::LineOf(const TParagraph& par, int32_t position, bool atLineEnd)
{
    return par.LineOfPos(position, atLineEnd);
}

bool TWPRTFDataCursor::MoveLineDown()
{
    if (MovementLocked || !caretPar_) return false;
    TParagraph* par = caretPar_;
    int32_t line = LineOf(*par, caretPos_, AtLineEnd);
    int32_t start = LineStartOf(*par, line);
    // The larger value wins so that a short line in between does not lose the goal: from column 20
    // through a line of 5 characters, the next long line is entered at 20 again. With the option
    // set, x is 0 and columns alone decide.
    GoalX = OptionEx(wpDisableXPosLineUpDown) ? 0 : std::max(GoalX, CaretX());
    GoalColumn = std::max(GoalColumn, caretPos_ - start);
    const int32_t column = GoalColumn, x = GoalX;
    bool found = false;
    TParagraph* cell = par->Cell();
    // From the last paragraph of a cell the next one in the tree would be the cell to the right,
    // so going down has to look for the cell below instead.
    bool lastInCell = cell && (par == cell || (!par->Next() && !par->FirstChild()));
    if (line + 1 < Lines(*par)) {
        int32_t nextStart = LineStartOf(*par, line + 1), length = LineLengthOf(*par, line + 1);
        int32_t c = column;
        bool atEnd = false;
        // Past the line's end the caret stops there. With a start of 10 and a length of 6, column
        // 9 gives 16 with AtLineEnd, as 16 is also where the next line starts. If character 10
        // closes the line, the caret stays in front of it at 15; at the paragraph's end no flag is
        // needed.
        if (c >= length) {
            c = length;
            atEnd = true;
            if (nextStart + c >= par->CharCount())
                atEnd = false;
            else if (length > 0 && par->GetCharCode(nextStart + length - 1) == 10) {
                c = length - 1;
                atEnd = false;
            }
        }
        // Set before the move, because MoveToParagraph checks the flag against the line records
        // and uses it from there on.
        AtLineEnd = atEnd;
        found = MoveToParagraph(par, nextStart + c, false, true);
        if (found && x > 0) MoveToX(x);
    } else if (!cell || !lastInCell || (par == cell && par->FirstChild())) {
        TParagraph* q = NextShownInTree(par);
        while (IsTableOrRow(q)) q = NextShownInTree(q);
        if (q) {
            AtLineEnd = false;
            found = MoveToParagraph(q, 0, false, true);
            // After a jump into another field the caret must stay at the start of that field's
            // text; a column or x could carry it out again.
            if (found && !FieldJump) {
                if (x < 1)
                    MoveToColumn(column);
                else
                    MoveToX(x);
            }
        }
    } else {
        // The cell below in the same column, or the first paragraph after the table; a table
        // that ends its cell continues the search from that cell.
        for (TParagraph* c = cell; c && !found;) {
            // Cells merged into the one above are passed over, so the caret comes out below the
            // whole merged area and not in a covered part of it.
            int32_t col = c->ColumnIndex();
            TParagraph* below = c->CellBelowAt(col);
            while (below && below->HasOwnState(wpps::MergedAbove)) below = below->CellBelowAt(col);
            if (below) {
                found = MoveToParagraph(below, column, false, true);
                break;
            }
            TParagraph* table = c->Table();
            if (!table) break;
            if (table->Next()) {
                found = MoveToParagraph(table->Next(), column, false, true);
                break;
            }
            // A group may end with the table, so the search climbs to the nearest ancestor that
            // has something after it.
            if (table->Parent() && table->Parent()->ParagraphType() == wpptGroup) {
                TParagraph* a = table->Parent();
                while (a && !a->Next()) a = a->Parent();
                if (a) found = MoveToParagraph(a->Next(), 0, false, true);
                break;
            }
            // A nested table with nothing below it hands the search to the cell around it, whose
            // own row and table are tried next; outside a cell the loop ends.
            c = table->Parent() && table->Parent()->IsCell() ? table->Parent() : nullptr;
        }
    }
    // The moves above cleared both goals; putting them back, also after a failure, lets the next
    // line move aim at the same place.
    GoalColumn = column;
    GoalX = x;
    if (found) {
        if (selecting_) ExtendSelectionToCursor(caretPar_, caretPos_, false);
        NotifyCaret();
    }
    return found;
}

bool TWPRTFDataCursor::MoveLineUp()
{
    if (MovementLocked || !caretPar_) return false;
    TParagraph* par = caretPar_;
    int32_t line = LineOf(*par, caretPos_, AtLineEnd);
    // A caret shown at the end of a line may have a position equal to the start of the following
    // one; the line to go up from is then the earlier one.
    if (line >= 1 && AtLineEnd && caretPos_ == LineStartOf(*par, line)) --line;
    int32_t start = LineStartOf(*par, line);
    GoalX = OptionEx(wpDisableXPosLineUpDown) ? 0 : std::max(GoalX, CaretX());
    GoalColumn = std::max(GoalColumn, caretPos_ - start);
    const int32_t column = GoalColumn, x = GoalX;
    bool found = false;
    // Goes to the last line of a paragraph at the goal column (and the goal x when there is one).
    auto toLastLine = [&](TParagraph* target) {
        if (!target) return false;
        if (TParagraph* folded = target->FoldedAncestor()) target = folded;
        int32_t last = Lines(*target) - 1;
        AtLineEnd = false;
        // The caret must stand on the last line first, since MoveToColumn and MoveToX work on the
        // line that the caret is on.
        if (!MoveToParagraph(target, LineStartOf(*target, last), false, true)) return false;
        if (!FieldJump)
            MoveToColumn(
                std::min(column, std::max(0, LineLengthOf(*target, last) - (last + 1 < Lines(*target) ? 1 : 0))));
        if (x > 0) MoveToX(x);
        return true;
    };
    TParagraph* cell = par->Cell();
    if (line >= 1) {
        int32_t prevStart = LineStartOf(*par, line - 1);
        AtLineEnd = false;
        if (x < 1) {
            // The limit is one less than the length, because the position after the last character
            // already belongs to the next line. On a line from 0 with 10 characters, column 10
            // becomes 9.
            int32_t c = std::max(0, std::min(column, LineLengthOf(*par, line - 1) - 1));
            found = MoveToParagraph(par, prevStart, false, true);
            if (found && !FieldJump) MoveToColumn(c);
        } else {
            found = MoveToParagraph(par, prevStart, false, true);
            if (found) MoveToX(x);
        }
    } else if (!cell) {
        TParagraph* q = PrevShownInTree(par);
        while (IsTableOrRow(q)) q = PrevShownInTree(q);
        if (q) {
            if (TParagraph* qc = q->Cell()) {
                // Into a table from below: the caret passes the first cell of that row first.
                TParagraph* first = qc->Parent() ? qc->Parent()->FirstChild() : qc;
                // A cell covered from above leads up to the cell where the merge begins, which is
                // one the caret can enter.
                while (first && first->HasOwnState(wpps::MergedAbove) && first->CellAboveAt(first->ColumnIndex()))
                    first = first->CellAboveAt(first->ColumnIndex());
                if (MoveToParagraph(first, 0, false, true)) found = toLastLine(q);
            } else {
                found = toLastLine(q);
            }
        }
    } else if (par != cell && (par->Prev() || par->Parent() != cell)) {
        TParagraph* q = PrevShownInTree(par);
        while (IsTableOrRow(q)) q = PrevShownInTree(q);
        found = toLastLine(q);
    } else {
        int32_t col = cell->ColumnIndex();
        TParagraph* above = cell->CellAboveAt(col);
        // Climbs to the top cell of a vertical merge, whose last paragraph then takes the caret.
        while (above && above->HasOwnState(wpps::MergedAbove) && above->CellAboveAt(col))
            above = above->CellAboveAt(col);
        if (above) {
            found = toLastLine(above->LastDescendant());
        } else if (TParagraph* table = cell->Table()) {
            // Above the first row comes the paragraph before the table; when a table or nothing
            // precedes it, the table's parent is tried instead.
            if (table->Prev() && table->Prev()->ParagraphType() != wpptTable)
                found = toLastLine(table->Prev()->LastDescendant());
            else if (table->Parent())
                found = toLastLine(table->Parent());
        }
    }
    GoalColumn = column;
    GoalX = x;
    if (found) {
        if (selecting_) ExtendSelectionToCursor(caretPar_, caretPos_, false);
        NotifyCaret();
    }
    return found;
}

void TWPRTFDataCursor::MoveToColumn(int32_t column)
{
    if (!caretPar_) return;
    // Without line records the paragraph is one line starting at 0, so the column is the position
    // itself.
    if (caretPar_->Lines().empty()) {
        caretPos_ = std::clamp(column, 0, caretPar_->CharCount());
        return;
    }
    int32_t line = LineOf(*caretPar_, caretPos_, AtLineEnd);
    int32_t start = LineStartOf(*caretPar_, line), length = LineLengthOf(*caretPar_, line);
    int32_t pos = start + std::max(0, column);
    // A column past the end stops at the line's last position with AtLineEnd set: start 10, length
    // 6 and column 9 give 16, kept on this line.
    if (column > length) {
        pos = start + length;
        AtLineEnd = true;
    }
    if (pos > 0 && pos <= caretPar_->CharCount() && caretPar_->GetCharCode(pos - 1) == 10) {
        --pos;
        AtLineEnd = false;
    }
    caretPos_ = std::clamp(pos, 0, caretPar_->CharCount());
}

int32_t TWPRTFDataCursor::CaretX() const
{
    // 0 also stands for "no x known"; the line moves then fall back on the goal column.
    if (!caretPar_ || caretPar_->Lines().empty()) return 0;
    int32_t line = LineOf(*caretPar_, caretPos_, AtLineEnd);
    int32_t x = 0;
    // The layout may cover fewer characters than the text has, so its size bounds the sum.
    for (int32_t i = LineStartOf(*caretPar_, line); i < caretPos_ && size_t(i) < caretPar_->CharLayout().size(); ++i)
        x += caretPar_->CharLayout()[size_t(i)].Distance;
    return x;
}

// The x of a position is the sum of the distances of the characters before it on its line, as
// CaretX measures it; the caret goes to the first position whose x reaches x.
void TWPRTFDataCursor::MoveToX(int32_t x)
{
    if (!caretPar_ || caretPar_->Lines().empty()) return;
    int32_t line = LineOf(*caretPar_, caretPos_, AtLineEnd);
    int32_t start = LineStartOf(*caretPar_, line), end = start + LineLengthOf(*caretPar_, line);
    int32_t sum = 0;
    for (int32_t i = start; i < end && size_t(i) < caretPar_->CharLayout().size(); ++i) {
        // With three characters 10 wide and x at 15, the sums 0 and 10 fall short and 20 reaches
        // it, so the caret goes to position 2.
        if (sum >= x) {
            caretPos_ = i;
            return;
        }
        sum += caretPar_->CharLayout()[size_t(i)].Distance;
    }
    // No position reached x, so the caret goes to the end; the flag keeps it on this line, as the
    // same position may start the next.
    caretPos_ = std::min(end, caretPar_->CharCount());
    AtLineEnd = true;
}

// --- markers ---

int32_t TWPRTFDataCursor::AddMarker()
{
    TWPPositionMarker m;
    // Without an active block the marker keeps a null paragraph and the value 0, which GotoMarker
    // reads as "no active block" and restores as such.
    if (activeBlock_) {
        m.Par = caretPar_;
        m.Pos = caretPos_;
        m.Value = 1;
    }
    if (m.Par) m.Par->SetOwnState(wpps::CursorMarker, true);
    if (markers_.size() == markers_.capacity()) markers_.reserve(markers_.size() + 10);
    markers_.push_back(m);
    // Marker numbers start at 1: the number is the size after adding, and the marker sits at index
    // n - 1.
    return int32_t(markers_.size());
}

// The marker's own paragraph carries the marker bit, so that edits there shift it.
int32_t TWPRTFDataCursor::AddMarkerAt(TParagraph* par, int32_t position)
{
    TWPPositionMarker m;
    m.Par = par;
    m.Pos = std::max(0, position);
    m.Value = BlockOf(par) ? 1 : 0;
    if (par) par->SetOwnState(wpps::CursorMarker, true);
    if (markers_.size() == markers_.capacity()) markers_.reserve(markers_.size() + 10);
    markers_.push_back(m);
    return int32_t(markers_.size());
}

void TWPRTFDataCursor::DropMarkers(int32_t n)
{
    // Marker n goes together with those added after it: of 5 markers, dropping 3 leaves 1 and 2.
    // Numbers out of range do nothing.
    if (n > 0 && size_t(n - 1) < markers_.size()) markers_.resize(size_t(n - 1));
}

bool TWPRTFDataCursor::GotoMarker(bool drop, int32_t n)
{
    // Negative numbers count from the end: with 5 markers, -1 gives 5 and -5 gives 1. Zero is
    // refused below.
    if (n < 0) n = int32_t(markers_.size()) + 1 + n;
    if (n < 1 || n > int32_t(markers_.size())) return false;
    // Copied first, because dropping removes the entry. The drop happens even if the move then
    // fails.
    TWPPositionMarker m = markers_[size_t(n - 1)];
    if (drop) markers_.resize(size_t(n - 1));
    if (m.Value == 0 && !m.Par) {
        SetActiveBlock(nullptr);
        return true;
    }
    TWPRTFDataBlock* block = BlockOf(m.Par);
    if (!block || !collection_.HasBlock(block)) return false;
    SetActiveBlock(block);
    if (activeBlock_ != block) return false;
    return MoveToParagraph(m.Par, m.Pos, false, true);
}

TWPRTFDataCursor::TKeptPlace TWPRTFDataCursor::KeepPlace()
{
    TKeptPlace place;
    // The number that the next marker will get. RestorePlace finds the caret, anchor and end
    // markers by their order from here, so that order must match there.
    place.FirstMarker = int32_t(markers_.size()) + 1;
    place.Block = activeBlock_;
    place.WritingAttr = collection_.WritingAttrWord();
    // A selection of table cells lives in the cells' marks, which a merge's own selections
    // clear: only a text selection is kept.
    place.Selection = HasSelection(false) && !TableSelection();
    place.Reversed = reversed_;
    AddMarkerAt(caretPar_, caretPos_);
    if (place.Selection) {
        AddMarkerAt(anchorPar_, anchorPos_);
        AddMarkerAt(endPar_, endPos_);
    }
    return place;
}

void TWPRTFDataCursor::RestorePlace(const TKeptPlace& place)
{
    if (place.FirstMarker < 1 || size_t(place.FirstMarker) > markers_.size()) return;
    // The markers are copied and dropped at once, along with any added later, so the list is back
    // to its earlier size on each path below.
    const std::vector<TWPPositionMarker> kept(markers_.begin() + (place.FirstMarker - 1), markers_.end());
    DropMarkers(place.FirstMarker);
    // A marker is usable only while its paragraph was not displaced and still belongs to the block
    // that was active.
    auto stands = [&](const TWPPositionMarker& m) {
        return m.Par && !m.Displaced && BlockOf(m.Par) == place.Block;
    };
    if (place.Block && collection_.HasBlock(place.Block)) SetActiveBlock(place.Block);
    HideSelection();
    // PlaceCaret is used so that the return asks no field and sends no caret notification; if the
    // place is lost, KeepCaretInText supplies one.
    if (stands(kept[0])) PlaceCaret(kept[0].Par, kept[0].Pos);
    KeepCaretInText();
    if (place.Selection && kept.size() >= 3 && stands(kept[1]) && stands(kept[2])) {
        SetSelection(kept[1].Par, kept[1].Pos, kept[2].Pos, kept[2].Par);
        reversed_ = place.Reversed;
    }
    // Comes last, because switching blocks above may refresh the writing attributes from the text
    // at the caret.
    collection_.WritingAttr().SetCharAttrIndex(place.WritingAttr);
}

// --- the document's hooks ---

void TWPRTFDataCursor::ForgetParagraph(TParagraph& par)
{
    // Removing a paragraph takes its whole branch along, so each remembered pointer is tested
    // against the paragraph and its descendants.
    auto gone = [&](TParagraph* p) { return p && (p == &par || par.IsAncestorOf(p)); };
    // No substitute is chosen here; a null caret is what tells RestorePlaces and KeepCaretInText
    // to find one.
    if (gone(caretPar_)) {
        caretPar_ = nullptr;
        caretPos_ = 0;
        AtRowEnd = false;
    }
    // Losing either end drops the whole selection, as one end alone describes no range.
    if (gone(anchorPar_) || gone(endPar_)) {
        anchorPar_ = endPar_ = nullptr;
        anchorPos_ = endPos_ = 0;
        cellSelCount_ = 0;
        selecting_ = false;
        reversed_ = false;
    }
    if (gone(wordAnchorPar_) || gone(wordEndPar_)) ClearWordState();
    // A marked paragraph (or one whose children may be) that leaves the tree may come back
    // outside the remembered spans.
    if (!markSpans_.empty() &&
        (par.FirstChild() || par.HasOwnState(wpps::Selected) || par.HasOwnState(wpps::SelectedMark) ||
         std::any_of(markSpans_.begin(), markSpans_.end(),
                     [&](const MarkSpan& s) { return gone(s.First) || gone(s.Last); }))) {
        markSpans_.clear();
        marksUnknown_ = true;
    }
    if (SelectedObject && gone(SelectedObject->ParentPar)) SelectedObject = nullptr;
    if (gone(RefreshPar)) RefreshPar = nullptr;
    finder_->ForgetParagraph(par);
    std::erase_if(ClearedCells, gone);
}

bool TWPRTFDataCursor::UndoActive() const
{
    return Option(wpActivateUndo);
}

void TWPRTFDataCursor::SelectedCellSplit(TParagraph& oldCell, TParagraph& newCell)
{
    // Splitting a selected cell leaves two selected ones, so the count grows; if the old cell was
    // the selection's end, the new one takes that part.
    ++cellSelCount_;
    NoteMarks(&newCell, &newCell);
    if (endPar_ == &oldCell) endPar_ = &newCell;
}

bool TWPRTFDataCursor::PrepareInsertion(TParagraph*& par, int32_t& position)
{
    // What is inserted replaces the selection; a selection that may not be deleted keeps the
    // insertion out as well, so that nothing lands beside text the user meant to replace.
    if (HasSelection(true) && !DeleteSelection(false, true) && SelectionProtected) return false;
    if (!caretPar_) return false;
    // Read after the deletion above, which can move the caret; the out parameters are untouched
    // when the insertion is refused.
    par = caretPar_;
    position = caretPos_;
    return true;
}

void TWPRTFDataCursor::ShiftSelectionEnd(TParagraph& par, int32_t from, int32_t delta)
{
    // In a reversed selection the later end is stored in the anchor, so that is the one to shift.
    TParagraph*& endPar = reversed_ ? anchorPar_ : endPar_;
    int32_t& endPos = reversed_ ? anchorPos_ : endPos_;
    // The lower bound covers a removal reaching past the end: from 5, end 8 and delta -10 give 5,
    // not -2.
    if (endPar == &par && endPos >= from) endPos = std::max(from, endPos + delta);
}

void TWPRTFDataCursor::PlaceCaret(TParagraph* par, int32_t position)
{
    caretPar_ = par;
    caretPos_ = par ? std::clamp(position, 0, par->CharCount()) : 0;
    AtRowEnd = false;
    if (!par) return;
    // The block is switched directly, without asking the handler or notifying engines as
    // SetActiveBlock does; a block outside the collection is ignored.
    if (TWPRTFDataBlock* block = BlockOf(par); block && block != activeBlock_ && collection_.HasBlock(block))
        activeBlock_ = block;
}

void TWPRTFDataCursor::LeaveFoldedText()
{
    TParagraph* folded = caretPar_ ? caretPar_->FoldedAncestor() : nullptr;
    if (!folded) return;
    HideSelection();
    selecting_ = false;
    AtRowEnd = AtLineEnd = false;
    // The same place MoveToParagraph would choose, set directly so that it also works while
    // movement is locked.
    caretPar_ = folded;
    caretPos_ = folded->CharCount();
    Notify(wpnCaretMoved);
    RefreshWritingAttr();
}

void TWPRTFDataCursor::KeepCaretInText()
{
    if (!caretPar_) {
        if (activeBlock_) PlaceCaret(activeBlock_->GetFirstPar(), 0);
    } else if (caretPos_ > caretPar_->CharCount()) {
        // The text may have become shorter than the caret's position, which then moves back to the
        // paragraph's end.
        caretPos_ = caretPar_->CharCount();
    }
}

TWPRTFDataCursor::PathPlace TWPRTFDataCursor::PlaceOf(TParagraph* par, int32_t pos) const
{
    // A place is a path through the block and not a pointer, so it can be looked up again after
    // paragraphs were replaced. A null Block marks a place that cannot be.
    PathPlace place;
    TWPRTFDataBlock* block = par ? BlockOf(par) : nullptr;
    if (!block || !collection_.HasBlock(block)) return place;
    place.Block = block;
    block->GetParagraphPath(par, place.Path[0], place.Path[1], place.Path[2]);
    place.Pos = pos;
    return place;
}

TParagraph* TWPRTFDataCursor::Resolve(const PathPlace& place) const
{
    if (!place.Block || !collection_.HasBlock(place.Block)) return nullptr;
    TParagraph* par = place.Block->ParagraphByPath(place.Path[0], place.Path[1], place.Path[2]);
    // Text stands only in paragraphs without children (not in a table, a row or a cell of
    // paragraphs).
    return par && !par->HasChildren() ? par : nullptr;
}

void TWPRTFDataCursor::RememberPlaces()
{
    caretPlace_ = PlaceOf(caretPar_, caretPos_);
    markerPlaces_.clear();
    markerPlaces_.reserve(markers_.size());
    for (TWPPositionMarker& m : markers_) {
        // Cleared here so that RestorePlaces acts only on markers displaced since this call.
        m.Displaced = false;
        markerPlaces_.push_back(PlaceOf(m.Par, m.Pos));
    }
}

void TWPRTFDataCursor::RestorePlaces()
{
    // A caret that still has a paragraph is left alone; the saved path serves only one that was
    // lost, with its position cut to the new text's length.
    if (!caretPar_)
        if (TParagraph* par = Resolve(caretPlace_)) PlaceCaret(par, std::min(caretPlace_.Pos, par->CharCount()));
    // Markers and saved places match by index, and markers added in the meantime have no saved
    // place, so the shorter list sets the bound.
    for (size_t i = 0; i < markers_.size() && i < markerPlaces_.size(); ++i) {
        TWPPositionMarker& m = markers_[i];
        if (!m.Displaced) continue;
        m.Displaced = false;
        TParagraph* par = Resolve(markerPlaces_[i]);
        if (!par) continue;
        m.Par = par;
        m.Pos = std::min(markerPlaces_[i].Pos, par->CharCount());
        // The replacement paragraph needs the marker bit as well, or edits in it would no longer
        // shift the marker.
        par->IncludeState(wpps::CursorMarker);
    }
    // The saved paths describe one earlier state of the tree, so they are discarded after a single
    // use.
    caretPlace_ = PathPlace();
    markerPlaces_.clear();
}

void TWPRTFDataCursor::SetCursor(TParagraph& par, int32_t position)
{
    MoveToParagraph(&par, position, false, true);
}

}  // namespace ov
