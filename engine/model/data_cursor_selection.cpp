// TWPRTFDataCursor: the selection - its ends, the marks on the paragraph tree, word, range and
// table selections, and the queries and walks over it.
#include <algorithm>
#include <climits>
#include <vector>

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/code_page.h"

namespace ov {

namespace {

// Gives null both for a null paragraph and for one whose owner is not a data block, so callers can
// compare two results or test one without checking the paragraph first.
TWPRTFDataBlock* BlockOfPar(const TParagraph* p)
{
    return p ? dynamic_cast<TWPRTFDataBlock*>(p->Owner()) : nullptr;
}

// Both flags are written outright, so Mark(p, false, false) is the way to clear a paragraph. The
// Selected flag answers IsInSelection; SelectedMark is what the table queries and EnumSelection
// look for on cells.
void Mark(TParagraph& p, bool selected, bool cell)
{
    p.SetOwnState(wpps::Selected, selected);
    p.SetOwnState(wpps::SelectedMark, cell);
}

// Whether the code is one of the word's start delimiters (codes above 167 never are).
bool IsStartDelimiter(uint32_t c)
{
    return c == 1 || c == 2 || c == 3 || c == 9 || c == 32 || c == '(' || c == ')' || c == '[' || c == ']' || c == 160;
}
// The end set is wider than the start set, so SelectWordAt treats punctuation differently on its
// two sides. In "a,b c" a position on "a" stops before the comma and gives "a", while one on "b"
// scans back past the comma and gives "a,b".
bool IsEndDelimiter(uint32_t c)
{
    return IsStartDelimiter(c) || c == ',' || c == '.' || c == ';';
}

}  // namespace

// With nonEmpty false two coinciding ends still count as a selection. After StartSelection there
// is an anchor but no end paragraph, so the answer is false until the selection is extended.
bool TWPRTFDataCursor::HasSelection(bool nonEmpty) const
{
    if (!anchorPar_ || !endPar_) return false;
    return !nonEmpty || anchorPar_ != endPar_ || anchorPos_ != endPos_;
}

// WordAdjust keeps the anchor it first saw for as long as wordAnchorPar_ is set. Whoever sets a
// new anchor for a new selection has to drop this state, or the next word-wise extension would
// bring the old anchor back.
void TWPRTFDataCursor::ClearWordState()
{
    wordAnchorPar_ = wordEndPar_ = nullptr;
    wordAnchorPos_ = wordAnchorEdge_ = wordEndPos_ = 0;
    anchorSnapped_ = false;
}

// Only the step from off to on takes the caret as the anchor; switching on again while already
// selecting keeps the anchor where it is. The end is emptied, so nothing counts as selected until
// an extension follows.
void TWPRTFDataCursor::SetSelecting(bool on)
{
    if (on != selecting_ && !selecting_) {
        anchorPar_ = caretPar_;
        anchorPos_ = caretPos_;
        endPar_ = nullptr;
        reversed_ = false;
    }
    selecting_ = on;
    ClearWordState();
}

// The result tells whether a selection existed before, not whether this call took effect, and a
// refused call gives false as well. Marks on the tree stay as they are here;
// ExtendSelectionToCursor clears them when it sets the new end.
bool TWPRTFDataCursor::StartSelection(TParagraph* par, int32_t position)
{
    if (selectionLocked_ || OptionEx(wpDisableSelection)) return false;
    bool had = HasSelection(false);
    anchorPar_ = par;
    anchorPos_ = position;
    reversed_ = false;
    endPar_ = nullptr;
    endPos_ = 0;
    ClearWordState();
    selecting_ = true;
    return had;
}

// While locked, StartSelection, ExtendSelectionToCursor and SelectWordAt refuse. Locking also
// stops a selection in progress but keeps its ends, and unlocking does not resume it.
void TWPRTFDataCursor::LockSelection(bool lock)
{
    selectionLocked_ = lock;
    if (lock) selecting_ = false;
}

// The ends are taken as being in document order, since reversed_ is cleared. Negative positions
// become 0, but nothing is checked against the paragraph's length. No marks are set between the
// ends and no notification is sent, except by HideSelection when a table selection has to go
// first.
void TWPRTFDataCursor::SetSelection(TParagraph* startPar, int32_t startPos, int32_t endPos, TParagraph* endPar)
{
    if (TableSelection()) HideSelection();
    anchorPar_ = startPar;
    anchorPos_ = std::max(0, startPos);
    endPar_ = endPar;
    endPos_ = std::max(0, endPos);
    reversed_ = false;
}

void TWPRTFDataCursor::ClearSelectionMarks()
{
    // Once the spans are no longer known, every paragraph of the block is unmarked. Without an
    // active block there is no tree to walk, so the flag stays set and a later call does the work.
    if (marksUnknown_) {
        if (!activeBlock_) return;
        for (TParagraph* p = activeBlock_->PeekFirstPar(); p; p = p->NextInTree()) Mark(*p, false, false);
        marksUnknown_ = false;
    } else {
        for (const MarkSpan& span : markSpans_) {
            // The walk runs to the end of the last paragraph's subtree, not just to that
            // paragraph. That is why a span of {table, table} or {row, row} is enough to reach all
            // the cells inside.
            const TParagraph* stop = span.Last->NextAfterChildren();
            for (TParagraph* p = span.First; p && p != stop; p = p->NextInTree()) Mark(*p, false, false);
        }
    }
    markSpans_.clear();
}

// Spans pile up only while marks are kept past HideSelection or rows and cells are added to a
// selection; past a few the whole block is cheaper to walk once than to remember.
void TWPRTFDataCursor::NoteMarks(TParagraph* first, TParagraph* last)
{
    // Once marksUnknown_ is set the next clearing walks the whole block, so further spans would
    // add nothing.
    if (!first || !last || marksUnknown_) return;
    // The thirty-third span switches to the whole-block walk. The list is emptied because
    // ClearSelectionMarks no longer reads it in that state.
    if (markSpans_.size() >= 32) {
        marksUnknown_ = true;
        markSpans_.clear();
        return;
    }
    markSpans_.push_back({first, last});
}

// Returns true, and notifies, only if there was a selection to remove. Selecting mode ends in
// either case as long as there is an active block, so the next extension starts from the caret.
bool TWPRTFDataCursor::HideSelection()
{
    // Without a block the ends are simply dropped: there is no tree to unmark, and nobody is
    // notified.
    if (!activeBlock_) {
        anchorPar_ = endPar_ = nullptr;
        anchorPos_ = endPos_ = 0;
        cellSelCount_ = 0;
        return false;
    }
    bool removed = false;
    // Marks left where the selection's end went with a deleted paragraph (cells merged into
    // another) are no selection any more: they go too, or later commands take them for one.
    if (marksUnknown_ && !TableSelection() && !(anchorPar_ && endPar_) && !collection_.KeepSelectionMarks)
        ClearSelectionMarks();
    // A table selection is tested apart from the ends, so it is still removed when one of its end
    // paragraphs is gone.
    if (TableSelection() || (anchorPar_ && endPar_)) {
        // When the collection keeps the marks, their spans stay noted too, so a later
        // ClearSelectionMarks still finds them.
        if (!collection_.KeepSelectionMarks) ClearSelectionMarks();
        anchorPar_ = endPar_ = nullptr;
        anchorPos_ = endPos_ = 0;
        cellSelCount_ = 0;
        removed = true;
    }
    selecting_ = false;
    // Listeners are told after the ends, the cell count and the selecting flag are reset, so a
    // query made from a notification sees no selection.
    if (removed) {
        Notify(wpnRepaint);
        Notify(wpnSelectionChanged);
    }
    return removed;
}

// Moves the selection's end to the given position. Two ends in different cells of one outermost
// table become a rectangle of cells, two ends in different paragraphs otherwise mark the
// paragraphs between them, and within one paragraph the positions alone describe the selection.
// Returns true when the end was set; a target that cannot be reached from the anchor leaves the
// ends alone, though listeners are still notified.
bool TWPRTFDataCursor::ExtendSelectionToCursor(TParagraph* par, int32_t position, bool wordWise)
{
    if (OptionEx(wpDisableSelection) || selectionLocked_ || !caretPar_) return false;
    // An anchor in another block than the caret has no order relative to the new end, so the
    // selection starts afresh at the caret, as it does when no selecting was in progress.
    if (!selecting_ || !anchorPar_ || BlockOfPar(anchorPar_) != BlockOfPar(caretPar_)) {
        anchorPar_ = caretPar_;
        anchorPos_ = caretPos_;
        reversed_ = false;
        selecting_ = true;
    }
    // Counting starts over because markCell adds one for each cell of the new rectangle; a plain
    // text selection leaves the count at 0.
    cellSelCount_ = 0;
    bool result = false;
    if (par && par != anchorPar_) {
        // Which end comes first: a search out from the anchor both ways, as long as the
        // selection, not the document.
        bool found = false, anchorFirst = false;
        if (activeBlock_ && BlockOfPar(par) == activeBlock_ && BlockOfPar(anchorPar_) == activeBlock_) {
            TParagraph* ahead = anchorPar_->NextInTree();
            TParagraph* behind = anchorPar_->PrevInTree();
            // Each round takes one step both ways, so an end three paragraphs from the anchor is
            // found in the third round whichever side it is on. When one direction runs out, the
            // other goes on alone.
            while (ahead || behind) {
                if (ahead == par || behind == par) {
                    found = true;
                    anchorFirst = ahead == par;
                    break;
                }
                if (ahead) ahead = ahead->NextInTree();
                if (behind) behind = behind->PrevInTree();
            }
        }
        if (found) {
            ClearSelectionMarks();
            reversed_ = !anchorFirst;
            endPar_ = par;
            endPos_ = position;
            // FieldAdjust relies on reversed_ and both ends being set already, and WordAdjust
            // works on the ends it leaves. Both may move an end into another paragraph, so the
            // cells are looked up after them.
            FieldAdjust();
            if (wordWise) WordAdjust();
            TParagraph* anchorCell = anchorPar_->Cell();
            TParagraph* endCell = endPar_->Cell();
            // Two ends in the same cell give no table here, so they make an ordinary text
            // selection inside that cell.
            TParagraph* table = anchorCell && endCell && anchorCell != endCell &&
                    anchorCell->OutermostTable() == endCell->OutermostTable()
                ? anchorCell->OutermostTable()
                : nullptr;
            // The cells of the outermost table round the two ends; an end whose cell the tree
            // does not place in a row of that table makes no rectangle.
            TParagraph* a = table ? anchorCell->CellInTable(table) : nullptr;
            TParagraph* e = table ? endCell->CellInTable(table) : nullptr;
            if (a && e) {
                // A rectangle of cells of the outermost table.
                NoteMarks(table, table);
                // Columns and rows are ordered separately, so any two opposite corners will do. An
                // anchor at row 3, column 0 and an end at row 1, column 2 give rows 1 to 3 and
                // columns 0 to 2.
                int32_t c0 = a->ColumnIndex(), c1 = e->ColumnIndex(), r0 = a->RowIndex(), r1 = e->RowIndex();
                if (c0 > c1) std::swap(c0, c1);
                if (r0 > r1) std::swap(r0, r1);
                // Everything inside the cell is marked along with it, because IsInSelection looks
                // at a paragraph's own state and not at its parents. The count rises by one per
                // cell, however much it contains.
                auto markCell = [&](TParagraph& c) {
                    Mark(c, true, true);
                    // NextInTree runs on past the cell's last descendant, so the ancestor test is
                    // what stops the walk at the cell's border.
                    for (TParagraph* d = c.FirstChild(); d && c.IsAncestorOf(d); d = d->NextInTree())
                        Mark(*d, true, true);
                    ++cellSelCount_;
                };
                // Where the layout has placed the cells, the rectangle's columns are the span
                // of the two cells' edges: a wide cell in a row shifts the indexes of the cells
                // after it, and a column is where a cell stands.
                bool placed = a->Width() > 0 && e->Width() > 0;
                // One missing or unplaced row turns edges off for the whole rectangle, so all its
                // rows are chosen by the same rule.
                for (int32_t r = r0; r <= r1 && placed; ++r) {
                    TParagraph* row = table->RowByIndex(r);
                    placed = row && row->CellsPlaced();
                }
                // Going by index, the rectangle runs to the end of every row as soon as its last
                // column is the last cell of some row, or is missing there. With c1 = 2, a row of
                // three cells sets this, and a row of four then has its cell 3 marked too.
                bool toRowEnd = false;
                for (int32_t r = r0; r <= r1 && !placed; ++r) {
                    TParagraph* row = table->RowByIndex(r);
                    TParagraph* c = row ? row->ChildByIndex(c1) : nullptr;
                    if (!c || !c->Next()) toRowEnd = true;
                }
                const int64_t left = std::min(a->CellLeft(), e->CellLeft());
                // The sums are made in 64 bits so that a left edge plus a width cannot overflow.
                // Cells at 1000 with width 500 and at 0 with width 1000 give a span from 0 to
                // 1500.
                const int64_t right =
                    std::max(int64_t(a->CellLeft()) + a->Width(), int64_t(e->CellLeft()) + e->Width());
                for (int32_t r = r0; r <= r1; ++r) {
                    TParagraph* row = table->RowByIndex(r);
                    if (placed) {
                        for (TParagraph* c : row->CellsWithin(left, right)) markCell(*c);
                        continue;
                    }
                    int32_t col = 0;
                    for (TParagraph* c = row ? row->FirstChild() : nullptr; c; c = c->Next(), ++col)
                        if (col >= c0 && (toRowEnd || col <= c1)) markCell(*c);
                }
                if (engine_) engine_->EngineNotify(wpnRepaint);
            } else if (!reversed_) {
                // The end paragraphs are normally left unmarked, because their part is given by
                // the positions. An empty anchor paragraph has no character to select, so it
                // carries the mark itself.
                NoteMarks(anchorPar_, endPar_);
                if (anchorPar_->CharCount() == 0) anchorPar_->SetOwnState(wpps::Selected, true);
                // A table met on the way is not marked as selected itself, while the rows, cells
                // and paragraphs in it are, up to the end paragraph.
                for (TParagraph* p = anchorPar_->NextInTree(); p && p != endPar_; p = p->NextInTree())
                    Mark(*p, p->ParagraphType() != wpptTable, false);
            } else {
                // The span is noted in document order, end paragraph first, because
                // ClearSelectionMarks walks forward from the first to the last. The marking itself
                // goes backwards from the anchor.
                NoteMarks(endPar_, anchorPar_);
                for (TParagraph* p = anchorPar_->PrevInTree(); p && p != endPar_; p = p->PrevInTree())
                    Mark(*p, true, false);
            }
            if (engine_) engine_->EngineNotify(wpnRepaint);
            result = true;
        }
    } else if (par) {
        // The end is already there, so ends and marks stay and false is returned, but listeners
        // still hear of it.
        if (endPar_ == par && endPos_ == position) {
            Notify(wpnSelectionChanged);
            return false;
        }
        // After a word-wise step anchorPos_ may stand at the edge of its word, so the direction is
        // judged from the anchor as first given. In "hello world" with an anchor given at 3 and
        // since snapped to 0, an end at 2 lies before 3 and is reversed; judged from 0 it would
        // not be.
        int32_t anchor = (wordAnchorPar_ == par) ? wordAnchorPos_ : anchorPos_;
        // An end that comes back exactly onto the anchor counts as reversed, while the first
        // extension at the anchor itself counts as forward.
        reversed_ = anchor > position || (anchor == position && endPar_ != nullptr);
        endPar_ = par;
        endPos_ = position;
        ClearSelectionMarks();
        FieldAdjust();
        if (wordWise) WordAdjust();
        // A field that reaches into other paragraphs takes those between the ends whole.
        if (anchorPar_ != endPar_) {
            TParagraph* from = reversed_ ? endPar_ : anchorPar_;
            TParagraph* to = reversed_ ? anchorPar_ : endPar_;
            NoteMarks(from, to);
            for (TParagraph* p = from->NextInTree(); p && p != to; p = p->NextInTree()) Mark(*p, true, false);
        }
        if (engine_) engine_->EngineNotify(wpnRepaint);
        result = true;
    }
    Notify(wpnSelectionChanged);
    return result;
}

namespace {

// Accepts null, so the result of a dynamic_cast can be passed straight in. The second argument is
// a mask tested against the object's Mode.
bool IsMergeMarker(const TWPTextObj* o, uint32_t which)
{
    return o && o->ObjType == wpobjMergeField && (o->Mode & which);
}

}  // namespace

// A selection does not cut a field: a field that starts before the selection and ends in it
// pulls the start back to its opening marker, one that starts in it and ends after it pushes
// the end past its closing marker. The caret follows a moved end.
void TWPRTFDataCursor::FieldAdjust()
{
    if (!anchorPar_ || !endPar_ || Option(wpDontSelectCompleteField) ||
        (engine_ && engine_->HasProtectProp(ppAllExceptForEditFields)))
        return;
    // These references name the selection's ends in document order, whichever of them is the
    // anchor. Writing to startPar or lastPar therefore changes the members directly, and reversed_
    // must be right before this point.
    TParagraph*& startPar = reversed_ ? endPar_ : anchorPar_;
    int32_t& startPos = reversed_ ? endPos_ : anchorPos_;
    TParagraph*& lastPar = reversed_ ? anchorPar_ : endPar_;
    int32_t& lastPos = reversed_ ? anchorPos_ : endPos_;
    // The moving end is remembered as it was on entry; follow compares with it to see whether the
    // end was moved and whether the caret stood on it. A caret elsewhere is left alone.
    const TParagraph* movingPar = endPar_;
    const int32_t movingPos = endPos_;
    const auto follow = [&] {
        if ((endPar_ != movingPar || endPos_ != movingPos) && caretPar_ == movingPar && caretPos_ == movingPos)
            PlaceCaret(endPar_, endPos_);
    };
    // One step back onto a closing marker (or, reversed, forward over an opening one) would
    // only be pushed back where it came from: the moving end jumps over the field instead.
    if (horizontalStep_ < 0 && !reversed_ && endPos_ < endPar_->CharCount())
        if (auto* o = dynamic_cast<TWPTextObj*>(endPar_->ObjectAt(endPos_)); IsMergeMarker(o, wpobjmode::ClosingTag))
            if (TWPTextObj* partner = o->GetOpeningPartner(); partner && partner->ParentPar) {
                // With an opening marker at 4 and the closing one at 9, a step left from 10 puts
                // the end at 9, on the closing marker. The end goes on to 4, which leaves the
                // whole field out of the selection.
                endPar_ = partner->ParentPar;
                endPos_ = partner->GetCharPos();
                follow();
                return;
            }
    if (horizontalStep_ > 0 && reversed_ && endPos_ > 0)
        if (auto* o = dynamic_cast<TWPTextObj*>(endPar_->ObjectAt(endPos_ - 1));
            IsMergeMarker(o, wpobjmode::OpeningTag))
            if (TWPTextObj* partner = o->GetClosingPartner(); partner && partner->ParentPar) {
                // The mirror case: with the same markers at 4 and 9, a step right from 4 puts the
                // end at 5, and it goes on to 10, just past the closing marker.
                endPar_ = partner->ParentPar;
                endPos_ = partner->GetCharPos() + 1;
                follow();
                return;
            }
    // Moving the start onto the opening marker is enough here. The scan below then meets that
    // marker inside the selection and, if the closing one lies beyond the end, pushes the end past
    // it.
    if (Option(wpSelectCompleteFieldAlsoWhenInside) && engine_) {
        TWPTextObj* field = engine_->FindEnclosingObject(startPar, startPos, wpobjMergeField);
        if (field && field->ParentPar) {
            startPar = field->ParentPar;
            startPos = field->GetCharPos();
        }
    }
    std::vector<TWPTextObj*> open;  // opening markers met in the selection, not closed in it
    TWPTextObj* pullTo = nullptr;  // the outermost field that opens before the selection
    // The scan covers the selection as it stands now, from startPos in the first paragraph to
    // lastPos in the last. Paragraphs without text objects cannot hold a marker and are passed
    // over.
    for (TParagraph* p = startPar; p; p = p->NextInTree()) {
        if (!p->TextObjects().empty()) {
            const int32_t from = p == startPar ? startPos : 0;
            const int32_t to = p == lastPar ? std::min(lastPos, p->CharCount()) : p->CharCount();
            for (int32_t i = std::max(0, from); i < to; ++i) {
                auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
                if (IsMergeMarker(o, wpobjmode::OpeningTag)) {
                    open.push_back(o);
                } else if (IsMergeMarker(o, wpobjmode::ClosingTag)) {
                    TWPTextObj* partner = o->GetOpeningPartner();
                    // A closing marker cancels its own opening one if that was met in the
                    // selection. Otherwise its field opens before the selection; nested fields
                    // close from the inside out, so the last one stored in pullTo is the
                    // outermost.
                    if (auto it = std::find(open.begin(), open.end(), partner); it != open.end())
                        open.erase(it);
                    else if (partner && partner->ParentPar)
                        pullTo = partner;
                }
            }
        }
        if (p == lastPar) break;
    }
    for (TWPTextObj* o : open)
        if (TWPTextObj* close = o->GetClosingPartner(); close && close->ParentPar) {
            lastPar = close->ParentPar;
            lastPos = close->GetCharPos() + 1;
            break;  // the first open one is the outermost
        }
    if (pullTo) {
        startPar = pullTo->ParentPar;
        startPos = pullTo->GetCharPos();
    }
    follow();
}

// Word-wise extension: the moving end snaps to the edge of its word, the anchor to the far edge
// of its word; back in the anchor word, the anchor as first given returns.
void TWPRTFDataCursor::WordAdjust()
{
    if (Option(wpNoAutoWordSelection) || !anchorPar_ || !endPar_) return;
    // Every code below 'A' ends a word here, so digits, spaces and most ASCII punctuation do, as
    // do both ends of the paragraph. In "abc12" the word is "abc". SelectWordAt uses its own
    // delimiter sets instead.
    auto boundary = [](const TParagraph& p, int32_t i) {
        return i < 0 || i >= p.CharCount() || p.GetCharCode(i) < u'A';
    };
    // The first call keeps the anchor as the user gave it. Later calls work out the word from this
    // copy, since anchorPos_ may have been snapped in between.
    if (!wordAnchorPar_) {
        wordAnchorPar_ = anchorPar_;
        wordAnchorPos_ = anchorPos_;
    }
    TParagraph& ap = *wordAnchorPar_;
    int32_t wordStart = wordAnchorPos_, wordEnd = wordAnchorPos_;
    while (!boundary(ap, wordStart - 1)) --wordStart;
    while (!boundary(ap, wordEnd)) ++wordEnd;
    wordAnchorEdge_ = wordEnd;
    // Both edges belong to the word, so an end right after its last letter still gives back the
    // original anchor and selects by characters.
    bool inAnchorWord = endPar_ == wordAnchorPar_ && endPos_ >= wordStart && endPos_ <= wordEnd;
    if (inAnchorWord) {
        anchorPar_ = wordAnchorPar_;
        anchorPos_ = wordAnchorPos_;
        anchorSnapped_ = false;
        reversed_ = endPos_ < anchorPos_;
        return;
    }
    bool afterSpace = wordAnchorPos_ > 0 && ap.GetCharCode(wordAnchorPos_ - 1) == u' ' &&
        (wordAnchorPos_ >= ap.CharCount() || ap.GetCharCode(wordAnchorPos_) != u' ');
    TParagraph& ep = *endPar_;
    if (!reversed_) {
        if (!afterSpace) anchorPos_ = wordStart;
        int32_t e = endPos_;
        // An end that stands where the last snap left it is not grown again. One placed just past
        // a field's closing marker therefore stays there even when letters follow.
        if (!(wordEndPar_ == endPar_ && wordEndPos_ == e))
            while (!boundary(ep, e)) ++e;
        // An end on a field's opening marker takes the field whole (within the paragraph).
        if (!OptionEx(wpNoAutoWordStartEndFieldSelection) &&
            !(engine_ && engine_->HasProtectProp(ppAllExceptForEditFields)) && e < ep.CharCount())
            if (auto* o = dynamic_cast<TWPTextObj*>(ep.ObjectAt(e)); IsMergeMarker(o, wpobjmode::OpeningTag))
                if (TWPTextObj* close = o->GetClosingPartner(); close && close->ParentPar == &ep)
                    e = close->GetCharPos() + 1;
        endPos_ = e;
    } else {
        // Going backwards the anchor takes the far edge, so its own word stays selected. In "one
        // two three" with an anchor at 5, an end at 1 gives 0 to 7, "one two"; going forward, an
        // end at 9 gives 4 to 13, "two three".
        anchorPos_ = wordEnd;
        int32_t s = endPos_;
        while (!boundary(ep, s - 1)) --s;
        endPos_ = s;
    }
    anchorPar_ = wordAnchorPar_;
    anchorSnapped_ = true;
    wordEndPar_ = endPar_;
    wordEndPos_ = endPos_;
    // A caret in the end's paragraph moves along with the snapped end, so caret and selection edge
    // stay together.
    if (caretPar_ == endPar_) caretPos_ = endPos_;
}

// Selects the word at the position, or the text between matching brackets when it is on one. With
// repeat, a call on what is already selected widens it step by step: word, sentence, paragraph,
// then the table cell round it.
bool TWPRTFDataCursor::SelectWordAt(TParagraph* par, int32_t position, bool repeat)
{
    if (selectionLocked_ || OptionEx(wpDisableSelection)) return false;
    selecting_ = false;
    if (!par) return false;
    const int32_t n = par->CharCount();
    position = std::clamp(position, 0, n);
    // Reading outside the paragraph gives 0, which matches no bracket or delimiter, so the loops
    // below rely on their own bounds to stop.
    auto code = [&](int32_t i) -> uint32_t { return i >= 0 && i < n ? par->GetCharCode(i) : 0; };
    int32_t s = position, e = position;
    uint32_t c = code(position);
    // The count starts on the bracket at the position, so nested pairs are passed over: in
    // "(a(b)c)" from 0 it falls back to 0 at index 6 and the result is 7. Without a match only the
    // bracket itself is taken.
    auto matchForward = [&](uint32_t open, uint32_t close) {
        int32_t depth = 0;
        for (int32_t i = position; i < n; ++i) {
            if (code(i) == open)
                ++depth;
            else if (code(i) == close && --depth == 0)
                return i + 1;
        }
        return position + 1;
    };
    // Works like matchForward in the other direction. If no partner is found it returns the
    // position, and the caller then selects the one bracket.
    auto matchBack = [&](uint32_t open, uint32_t close) {
        int32_t depth = 0;
        for (int32_t i = position; i >= 0; --i) {
            if (code(i) == close)
                ++depth;
            else if (code(i) == open && --depth == 0)
                return i;
        }
        return position;
    };
    if (position < n && (c == 2 || c == '(' || c == '<' || c == '[' || c == '{')) {
        uint32_t close = c == 2 ? 3 : c == '(' ? ')' : c == '<' ? '>' : c == '[' ? ']' : '}';
        e = matchForward(c, close);
    } else if (position < n && (c == ')' || c == ']' || c == '}' || c == '>')) {
        uint32_t open = c == ')' ? '(' : c == ']' ? '[' : c == '}' ? '{' : '<';
        s = matchBack(open, c);
        e = position + 1;
    } else {
        while (s > 0 && !(code(s - 1) <= 167 && IsStartDelimiter(code(s - 1)))) --s;
        while (e < n && !(code(e) <= 167 && IsEndDelimiter(code(e)))) ++e;
    }
    // The sentence round the position.
    auto sentenceEnd = [&](int32_t i) {
        // A full stop inside a number is no sentence end; the paragraph's IsNumberAt decides that.
        uint32_t k = code(i);
        return k == '!' || k == '?' || (k == '.' && !par->IsNumberAt(i));
    };
    int32_t ss = position;
    while (ss > 0 && !sentenceEnd(ss - 1)) --ss;
    while (ss < n && code(ss) == ' ') ++ss;
    // The sentence takes in its closing mark but not the blanks before it. In "Hi. Go on!" with
    // position 5, the start goes back to 3, skips the blank to 4, and the end goes to 9 and then
    // 10.
    int32_t se = position;
    while (se < n && !sentenceEnd(se)) ++se;
    if (se < n) ++se;
    int32_t ps = 0, pe = 0;
    TParagraph* sp = GetSelStartPar(ps);
    TParagraph* ep = GetSelEndPar(pe);
    if (repeat && sp == par && ep == par) {
        // The word is selected and the sentence is something else, so the sentence comes next. If
        // both are the same range, this step is passed over and the whole paragraph follows at
        // once.
        if (ps == s && pe == e && (ss != s || se != e)) {
            StartSelection(par, ss);
            ExtendSelectionToCursor(par, se, false);
            return true;
        }
        if ((ps == s && pe == e) || (ps == ss && pe == se)) {
            if (ps != 0 || pe != n) {
                StartSelection(par, 0);
                ExtendSelectionToCursor(par, n, false);
                return true;
            }
        }
        // The paragraph is already selected from end to end, so the next step up is its cell.
        // SelectCell works from the caret's cell, not from par.
        if (ps == 0 && pe == n && par->Cell()) {
            SelectCell(false);
            return false;
        }
    }
    // Nothing is left when the position lies between two delimiters. In "ab  cd" position 3 gives
    // an empty range, while position 2, right after "ab", still finds "ab".
    if (e <= s) return false;
    // False from StartSelection may just mean that there was no selection before, so the anchor is
    // checked as well.
    if (!StartSelection(par, s) && !anchorPar_) return false;
    // ExtendSelectionToCursor refuses without a caret and restarts at the caret when that is in
    // another block. Bringing the caret into this paragraph keeps the anchor just set.
    if (caretPar_ != par) {
        caretPar_ = par;
        caretPos_ = s;
    }
    ExtendSelectionToCursor(par, e, false);
    // The word is complete, so a later extension takes its anchor from the caret instead of
    // carrying on from here.
    selecting_ = false;
    if (engine_) engine_->EngineNotify(wpnRepaint);
    return true;
}

// Selects by text offsets counted over the active block. After the old selection is hidden, an
// offset that leads to no paragraph returns false with nothing selected.
bool TWPRTFDataCursor::SelectRange(int32_t offset, int32_t length)
{
    if (OptionEx(wpDisableSelection) || !activeBlock_) return false;
    if (!caretPar_) {
        caretPar_ = activeBlock_->GetFirstPar();
        caretPos_ = 0;
    }
    // This pair of values stands for the whole block. The tree is marked in one pass, without the
    // search for the end and the field and word adjustments of ExtendSelectionToCursor.
    if (offset == 0 && length == INT32_MAX) {
        cellSelCount_ = 0;
        reversed_ = false;
        ClearSelectionMarks();
        TParagraph* last = nullptr;
        for (TParagraph* p = activeBlock_->PeekFirstPar(); p; p = p->NextInTree()) {
            Mark(*p, true, false);
            last = p;
        }
        NoteMarks(activeBlock_->PeekFirstPar(), last);
        anchorPar_ = activeBlock_->PeekFirstPar();
        anchorPos_ = 0;
        endPar_ = last;
        endPos_ = last ? last->CharCount() : 0;
        Notify(wpnSelectionChanged);
        return true;
    }
    HideSelection();
    int32_t sp = 0, ep = 0;
    TParagraph* start = activeBlock_->OffsetToParPos(offset, sp);
    if (!start) return false;
    TParagraph* end = nullptr;
    // The sum is made in 64 bits because a large length would overflow 32. Offset 10 with length
    // INT32_MAX gives 2147483657, which is over the limit, so the range runs to the end of the
    // last paragraph.
    if (int64_t(offset) + length > 2147483646) {
        end = activeBlock_->PeekFirstPar();
        while (end && end->NextInTree()) end = end->NextInTree();
        ep = end ? end->CharCount() : 0;
    } else {
        end = activeBlock_->OffsetToParPos(offset + length, ep);
        if (!end) return false;
    }
    // The caret is set to the start before extending, since the extension needs a caret in the
    // anchor's block. The anchor stays as given because StartSelection has switched selecting on.
    StartSelection(start, sp);
    caretPar_ = start;
    caretPos_ = sp;
    ExtendSelectionToCursor(end, ep, false);
    return true;
}

bool TWPRTFDataCursor::SelectRow(bool add)
{
    if (OptionEx(wpDisableSelection) || !caretPar_) return false;
    TParagraph* cell = caretPar_->Cell();
    if (!cell || !cell->Parent()) return false;
    // Rows can be added only to a table selection that runs forward; otherwise the old one is
    // hidden and this row stands alone.
    if (!add || !TableSelection() || reversed_) HideSelection();
    NoteMarks(cell->Parent(), cell->Parent());
    for (TParagraph* c = cell->Parent()->FirstChild(); c; c = c->Next()) {
        // When a row is added the anchor stays on the earlier cell and only the end moves. For a
        // new selection the anchor becomes the row's first cell, and the end always finishes on
        // its last.
        if (!anchorPar_) {
            anchorPar_ = c;
            anchorPos_ = 0;
        }
        endPar_ = c;
        endPos_ = c->CharCount();
        c->IncludeState(wpps::Selected);
        c->IncludeState(wpps::SelectedMark);
        ++cellSelCount_;
    }
    Notify(wpnSelectionChanged);
    return true;
}

bool TWPRTFDataCursor::SelectColumn(bool add)
{
    if (OptionEx(wpDisableSelection) || !caretPar_) return false;
    TParagraph* cell = caretPar_->Cell();
    TParagraph* table = cell ? cell->Table() : nullptr;
    if (!table) return false;
    if (!add || !TableSelection()) HideSelection();
    // The cells of a column are spread over the rows, so the span noted for clearing is the whole
    // table.
    NoteMarks(table, table);
    // A column is where the caret cell stands, not its index: a wide cell in another row
    // (a merged cell written as one cell) shifts the indexes of the cells after it.
    for (TParagraph* c : cell->ColumnCells()) {
        if (!anchorPar_) {
            anchorPar_ = c;
            anchorPos_ = 0;
        }
        endPar_ = c;
        endPos_ = c->CharCount();
        c->IncludeState(wpps::Selected);
        c->IncludeState(wpps::SelectedMark);
        ++cellSelCount_;
    }
    Notify(wpnSelectionChanged);
    return true;
}

// The ends reach from the cell itself to its last descendant, so walks from one end to the other
// cover everything inside, while only the cell carries the marks.
bool TWPRTFDataCursor::SelectCell(bool add)
{
    if (OptionEx(wpDisableSelection) || !caretPar_) return false;
    TParagraph* cell = caretPar_->Cell();
    if (!cell) return false;
    if (!add || !TableSelection()) HideSelection();
    anchorPar_ = cell;
    anchorPos_ = 0;
    endPar_ = cell->LastDescendant();
    endPos_ = endPar_->CharCount();
    reversed_ = false;
    NoteMarks(cell, cell);
    cell->IncludeState(wpps::Selected);
    cell->IncludeState(wpps::SelectedMark);
    ++cellSelCount_;
    Notify(wpnSelectionChanged);
    return true;
}

// The end stands one past the last character, which takes in the paragraph break: for five
// characters it is 6, and GetSelLength gives 6. Null means the caret's paragraph.
bool TWPRTFDataCursor::SelectParagraph(TParagraph* par)
{
    if (OptionEx(wpDisableSelection)) return false;
    if (!par) par = caretPar_;
    if (!par) return false;
    HideSelection();
    anchorPar_ = endPar_ = par;
    anchorPos_ = 0;
    endPos_ = par->CharCount() + 1;
    reversed_ = false;
    Notify(wpnSelectionChanged);
    return true;
}

bool TWPRTFDataCursor::SelectLine()
{
    if (OptionEx(wpDisableSelection) || !caretPar_) return false;
    HideSelection();
    anchorPar_ = endPar_ = caretPar_;
    anchorPos_ = 0;
    endPos_ = caretPar_->CharCount();
    // A paragraph without line records counts as one line and is selected from 0 to its last
    // character. Unlike SelectParagraph, this never takes in the paragraph break.
    if (!caretPar_->Lines().empty()) {
        // The whole line: from its start to after its last character.
        const int32_t line = std::clamp(caretPar_->LineOfPos(caretPos_, AtLineEnd), 0, caretPar_->LineCount() - 1);
        const TWPLineRecord& r = caretPar_->Lines()[size_t(line)];
        anchorPos_ = r.Start;
        // The record's length is cut to the text, so the end does not pass the last character.
        endPos_ = std::min(r.Start + r.Length, caretPar_->CharCount());
    }
    reversed_ = false;
    Notify(wpnSelectionChanged);
    return true;
}

// Null takes the selection off the current object and hides the rest. An object takes up one
// character position, so its range is one long, which is the shape GetSelectedTextObject looks
// for. An object without a paragraph is flagged as selected but gets no ends.
bool TWPRTFDataCursor::SelectTextObject(TWPTextObj* object)
{
    if (OptionEx(wpDisableSelection)) return false;
    if (object == SelectedObject) return false;
    // The previous object may have left its paragraph since; only one still attached is marked.
    if (SelectedObject && SelectedObject->ParentPar) SelectedObject->Selected = false;
    HideSelection();
    SelectedObject = object;
    if (object) {
        object->Selected = true;
        if (TParagraph* par = object->ParentPar) {
            const int32_t at = object->GetCharPos();
            anchorPar_ = endPar_ = par;
            anchorPos_ = at;
            endPos_ = at + 1;
            reversed_ = false;
        }
    }
    Notify(wpnSelectionChanged);
    return true;
}

// --- queries ---

TParagraph* TWPRTFDataCursor::GetSelStartPar(int32_t& position) const
{
    position = 0;
    if (!HasSelection(false)) return nullptr;
    TParagraph* p = reversed_ ? endPar_ : anchorPar_;
    position = reversed_ ? endPos_ : anchorPos_;
    TParagraph* other = reversed_ ? anchorPar_ : endPar_;
    // This is a cell with the other end in one of its direct children, as SelectCell can leave it.
    // The cell itself is the start, and the steps below must not widen it.
    if (p->IsCell() && other->Parent() == p) return p;
    // A text selection that begins at the very start of a table's first cell is reported as
    // beginning at the table, so walks from the start paragraph meet the table too.
    if (position == 0 && !TableSelection() && p != other && p->IsCell() && !p->Prev() && p->Parent() &&
        !p->Parent()->Prev() && p->Table())
        return p->Table();
    // In a table selection the start moves left over the neighbouring selected cells of the row,
    // since the anchor need not be the leftmost one.
    if (TableSelection() && p->IsCell())
        while (p->Prev() && p->Prev()->HasOwnState(wpps::Selected)) p = p->Prev();
    return p;
}

TParagraph* TWPRTFDataCursor::GetSelEndPar(int32_t& position) const
{
    position = 0;
    if (!HasSelection(false)) return nullptr;
    TParagraph* p = reversed_ ? anchorPar_ : endPar_;
    position = reversed_ ? anchorPos_ : endPos_;
    // The mirror of the widening at the start: the end moves right over selected neighbours, and
    // its position goes to the end of the last one.
    if (TableSelection() && p->IsCell())
        while (p->Next() && p->Next()->HasOwnState(wpps::Selected)) {
            p = p->Next();
            position = p->CharCount();
        }
    return p;
}

int32_t TWPRTFDataCursor::GetSelLength() const
{
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    if (!s || !e) return 0;
    int32_t length = 0, from = sp;
    TParagraph* p = s;
    // Each paragraph before the last counts one more for its break. From position 3 in a paragraph
    // of 10 to position 4 in the next, this is 10 + 1 - 3 = 8, then 4 more, so 12.
    for (; p && p != e; p = p->NextInTree()) {
        length += p->CharCount() + 1 - from;
        from = 0;
    }
    // The end was not reached going forward from the start, so there is no length to give.
    if (!p) return 0;
    return length + ep - from;
}

int32_t TWPRTFDataCursor::GetSelStart() const
{
    int32_t sp = 0;
    TParagraph* s = GetSelStartPar(sp);
    TWPRTFDataBlock* block = BlockOfPar(s);
    return block ? block->ParPosToOffset(s, sp) : 0;
}

// Marked paragraphs are wholly inside; the end paragraphs are judged by position, with the end
// position itself outside. For the paragraphs between the ends the answer rests on the marks
// alone.
bool TWPRTFDataCursor::IsInSelection(const TParagraph* par, int32_t position) const
{
    if (!HasSelection(false) || !par || BlockOfPar(par) != activeBlock_) return false;
    if (par->HasOwnState(wpps::Selected)) return true;
    TParagraph* s = reversed_ ? endPar_ : anchorPar_;
    TParagraph* e = reversed_ ? anchorPar_ : endPar_;
    int32_t sp = reversed_ ? endPos_ : anchorPos_, ep = reversed_ ? anchorPos_ : endPos_;
    if (par == s) return position >= sp && (e != s || position < ep);
    if (par == e) return position < ep;
    return false;
}

// Lists the marked cells of a table selection in document order; a text selection gives an empty
// list.
std::vector<TParagraph*> TWPRTFDataCursor::GetSelectedParagraphs(bool wholeRows, bool skipMerged) const
{
    std::vector<TParagraph*> list;
    if (!TableSelection()) return list;
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    if (!s) return list;
    TParagraph* from = s;
    TParagraph* to = e;
    if (wholeRows) {
        // If the selection starts in a nested table whose surrounding cell is marked too, the
        // start climbs to that outer cell, and on as long as this holds. Otherwise the outer cells
        // before it in the walk would be missed.
        while (from->Cell() && from->Cell()->Table() && from->Cell()->Table()->Parent() &&
               from->Cell()->Table()->Parent()->HasOwnState(wpps::SelectedMark))
            from = from->Cell()->Table()->Parent();
        TParagraph* row = from->Cell() ? from->Cell()->Parent() : nullptr;
        from = row ? row->FirstChild() : from;
        // With no last paragraph the walk goes on to the end of the tree and relies on the cell
        // marks alone. The end's own row may have marked cells after it.
        to = nullptr;
    }
    for (TParagraph* p = from; p; p = p->NextInTree()) {
        if (p->IsCell() && p->HasOwnState(wpps::SelectedMark) && !(skipMerged && p->HasOwnState(wpps::MergedLeft)))
            list.push_back(p);
        if (p == to) break;
    }
    return list;
}

std::string TWPRTFDataCursor::GetSelText(int32_t codePage) const
{
    return Utf16ToCodePage(GetSelTextW(), codePage == 0 ? 1252 : uint32_t(codePage));
}

std::u16string TWPRTFDataCursor::GetSelTextW() const
{
    std::u16string text;
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    if (!s || !e) return text;
    for (TParagraph* p = s; p; p = p->NextInTree()) {
        bool last = p == e;
        // Positions are cut to the text because an end may stand one past the last character, as
        // SelectParagraph sets it.
        int32_t from = p == s ? std::min(sp, p->CharCount()) : 0;
        int32_t to = last ? std::min(ep, p->CharCount()) : p->CharCount();
        // Tables and rows add neither text nor a break. Two paragraphs "ab" and "cd" come out as
        // "ab", a carriage return and "cd", with no break after the last.
        if (p->ParagraphType() != wpptTable && p->ParagraphType() != wpptRow) {
            if (p != s) text += u'\r';
            if (to > from) text.append(p->Text(), size_t(from), size_t(to - from));
        }
        if (last) break;
    }
    return text;
}

// 4: table parts are selected; 8: whole tables (every cell); 16: whole rows; 32: whole
// top-level paragraphs from the first to the last; 64 and 128: merge continuations are in it;
// 1 and 2: plain paragraphs take part.
uint8_t TWPRTFDataCursor::GetTableSelectionFlags() const
{
    auto mergeFlags = [](const TParagraph& c) {
        return (c.HasOwnState(wpps::MergedLeft) ? 64u : 0u) | (c.HasOwnState(wpps::MergedAbove) ? 128u : 0u);
    };
    if (TableSelection() && anchorPar_ && anchorPar_->Cell()) {
        TParagraph* table = anchorPar_->Cell()->Table();
        // Both flags are assumed and then taken away: 8 by any unmarked cell, 16 by a row that has
        // marked and unmarked cells. In a table of two rows with the first one selected, 8 goes,
        // 16 stays and 4 is added, giving 20.
        uint32_t flags = 8 + 16;
        int32_t selected = 0;
        for (TParagraph* row = table ? table->FirstChild() : nullptr; row; row = row->Next()) {
            bool some = false, other = false;
            for (TParagraph* c = row->FirstChild(); c; c = c->Next()) {
                if (c->HasOwnState(wpps::SelectedMark)) {
                    flags |= mergeFlags(*c);
                    some = true;
                    ++selected;
                } else {
                    flags &= ~8u;
                    other = true;
                }
            }
            if (some && other) flags &= ~16u;
        }
        return uint8_t(selected > 0 ? flags + 4 : flags);
    }
    if (!HasSelection(true)) return 0;
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    uint32_t flags = 0;
    bool tables = false;
    // This first walk only finds out whether a row, or a cell other than the start paragraph, lies
    // in the text selection. If none does, the result is 8 or 0, depending on whether a table was
    // met.
    for (TParagraph* p = s; p; p = p->NextInTree()) {
        if (p->ParagraphType() == wpptRow ||
            (p != s && p->IsCell() && p->Parent() && p->Parent()->ParagraphType() == wpptRow)) {
            flags |= 4;
            tables = true;
            break;
        }
        if (p->ParagraphType() == wpptTable) flags |= 8;
        if (p == e) break;
    }
    if (!tables) return uint8_t(flags);
    if (!s->Parent() && !e->Parent()) {
        flags |= 8;
        if (!s->Prev() && !e->Next() && sp == 0 && ep >= e->CharCount()) flags |= 32;
    }
    flags |= 1;
    bool involved = false, afterCell = false;
    for (TParagraph* p = s; p; p = p->NextInTree()) {
        if (p->IsCell()) {
            involved = true;
            afterCell = true;
            flags |= mergeFlags(*p);
        } else if (afterCell && !p->Next() && !p->FirstChild()) {
            flags |= 4;
        }
        flags |= 2;
        if (p == e) break;
    }
    // The walk can end on a row before reaching its cells; without a cell in it, the selection
    // does not count as holding whole tables.
    if (!involved) flags &= ~8u;
    return uint8_t(flags);
}

// The end stays in its paragraph and does not pass the start when both are in the same one. After
// SelectParagraph on five characters the end is 6, and n = -1 brings it to 5, which drops the
// break. Marks and caret are not touched.
void TWPRTFDataCursor::MoveSelEnd(int32_t n)
{
    if (!HasSelection(false)) return;
    TParagraph*& p = reversed_ ? anchorPar_ : endPar_;
    int32_t& pos = reversed_ ? anchorPos_ : endPos_;
    int32_t lowest = (anchorPar_ == endPar_) ? (reversed_ ? endPos_ : anchorPos_) : 0;
    pos = std::clamp(pos + n, lowest, p->CharCount());
}

void TWPRTFDataCursor::MoveSelStart(int32_t n)
{
    if (!HasSelection(false)) return;
    TParagraph*& p = reversed_ ? endPar_ : anchorPar_;
    int32_t& pos = reversed_ ? endPos_ : anchorPos_;
    // The end may stand one past the last character, so the start is held to the text length as
    // well as to the end.
    int32_t highest = (anchorPar_ == endPar_) ? (reversed_ ? anchorPos_ : endPos_) : p->CharCount();
    pos = std::clamp(pos + n, 0, std::min(highest, p->CharCount()));
}

// The two ends must be exactly one apart in one paragraph, in either direction; the object is the
// one at the lower position.
TWPTextObj* TWPRTFDataCursor::GetSelectedTextObject() const
{
    if (!HasSelection(false) || anchorPar_ != endPar_ || std::abs(anchorPos_ - endPos_) != 1) return nullptr;
    return dynamic_cast<TWPTextObj*>(anchorPar_->ObjectAt(std::min(anchorPos_, endPos_)));
}

// Looks only inside the start paragraph, so a selection that begins at position 0 has no object
// before it.
TWPTextObj* TWPRTFDataCursor::TextObjectBeforeSelStart() const
{
    if (!HasSelection(false)) return nullptr;
    TParagraph* p = reversed_ ? endPar_ : anchorPar_;
    const int32_t pos = reversed_ ? endPos_ : anchorPos_;
    return pos > 0 ? dynamic_cast<TWPTextObj*>(p->ObjectAt(pos - 1)) : nullptr;
}

// The end position is the first one outside the selection, so this is the object right after it.
// At the end of the paragraph there is none.
TWPTextObj* TWPRTFDataCursor::TextObjectAtSelEnd() const
{
    if (!HasSelection(false)) return nullptr;
    TParagraph* p = reversed_ ? anchorPar_ : endPar_;
    const int32_t pos = reversed_ ? anchorPos_ : endPos_;
    return pos < p->CharCount() ? dynamic_cast<TWPTextObj*>(p->ObjectAt(pos)) : nullptr;
}

namespace {

// The line record that holds pos (a paragraph not laid out is one line); with atLineEnd a
// position between two lines belongs to the earlier one.
void LineAround(const TParagraph& par, int32_t pos, bool atLineEnd, int32_t& start, int32_t& end)
{
    start = 0;
    end = par.CharCount();
    if (par.Lines().empty()) return;
    // The clamp keeps the line index within the records whatever LineOfPos returns.
    const TWPLineRecord& r = par.Lines()[size_t(std::clamp(par.LineOfPos(pos, atLineEnd), 0, par.LineCount() - 1))];
    start = r.Start;
    end = std::min(r.Start + r.Length, par.CharCount());
}

int32_t ColumnInLine(const TParagraph& par, int32_t pos, bool atLineEnd)
{
    int32_t start = 0, end = 0;
    LineAround(par, pos, atLineEnd, start, end);
    return pos - start;
}

// The position at the column of the line that holds pos, clamped to that line.
int32_t PosAtColumn(const TParagraph& par, int32_t pos, bool atLineEnd, int32_t column)
{
    int32_t start = 0, end = 0;
    LineAround(par, pos, atLineEnd, start, end);
    // A negative column counts as 0 and one past the line goes to its end: for a line from 40 to
    // 60, column 30 gives 60.
    return std::clamp(start + std::max(0, column), start, end);
}

}  // namespace

// The anchor stands at the start of the text after it, the moving end at the end of the text
// before it: an end between two lines belongs to the earlier line.
int32_t TWPRTFDataCursor::SelStartLinePos() const
{
    return anchorPar_ ? ColumnInLine(*anchorPar_, anchorPos_, false) : 0;
}

void TWPRTFDataCursor::SetSelStartLinePos(int32_t column)
{
    if (anchorPar_) anchorPos_ = PosAtColumn(*anchorPar_, anchorPos_, false, column);
}

int32_t TWPRTFDataCursor::SelEndLinePos() const
{
    // With lines from 0 to 20 and from 20 to 35, an end at 20 belongs to the first line and has
    // column 20, while an anchor at 20 has column 0 in the second.
    return endPar_ ? ColumnInLine(*endPar_, endPos_, true) : 0;
}

void TWPRTFDataCursor::SetSelEndLinePos(int32_t column)
{
    if (endPar_) endPos_ = PosAtColumn(*endPar_, endPos_, true, column);
}

// Walks the given range, or the current selection when either paragraph is null, and hands
// paragraphs, attributes, characters and objects to the callbacks that are set. Flag 1 adds
// tables, 2 adds rows, 16 reports an attribute only where it changes, and 32 leaves out the
// paragraph call for the first paragraph. Any callback can end the walk through stop.
void TWPRTFDataCursor::EnumSelection(uint32_t flags, const TWPSelectionEnum& cb, TParagraph* startPar, int32_t startPos,
                                     TParagraph* endPar, int32_t endPos)
{
    if (!startPar || !endPar) {
        startPar = GetSelStartPar(startPos);
        endPar = GetSelEndPar(endPos);
    }
    if (!startPar || !endPar) return;
    bool stop = false;
    auto chars = [&](TParagraph& p, int32_t from, int32_t to) {
        uint32_t lastAttr = 0;
        for (int32_t i = std::max(0, from); i < std::min(to, p.CharCount()) && !stop; ++i) {
            uint32_t word = p.CharAttrAt(i);
            if (cb.Attr && (!(flags & 16) || i == from || word != lastAttr)) {
                // The callback gets the value by reference and may change it, so it is written
                // back afterwards, even when the callback asks to stop. Characters are handled the
                // same way below.
                cb.Attr(word, i, p, stop);
                p.SetCharAttrAt(i, word);
            }
            // The value is kept as the callback left it, so with flag 16 the next character is
            // compared with the changed attribute.
            lastAttr = word;
            if (cb.Char && !stop) {
                char16_t ch = p.Text()[size_t(i)];
                cb.Char(ch, i, p, stop);
                p.SetCharAt(i, ch);
            }
            if (cb.Object && !stop)
                if (auto* o = dynamic_cast<TWPTextObj*>(p.ObjectAt(i))) cb.Object(*o, i, p, stop);
        }
    };
    // A table selection goes by the marks on the cells, not by the ends, because a rectangle is
    // not a continuous run of paragraphs.
    if (TableSelection() && startPar->Cell()) {
        TParagraph* table = startPar->ParagraphType() == wpptTable ? startPar : startPar->Cell()->Table();
        if (cb.Paragraph && (flags & 1)) cb.Paragraph(*table, -1, 0, true, stop);
        for (TParagraph* row = table->FirstChild(); row && !stop; row = row->Next()) {
            bool rowReported = false;
            for (TParagraph* c = row->FirstChild(); c && !stop; c = c->Next()) {
                if (!c->HasOwnState(wpps::SelectedMark)) continue;
                // A row is reported once, before its first marked cell; rows without one are not
                // reported.
                if ((flags & 2) && !rowReported && cb.Paragraph) cb.Paragraph(*row, -1, 0, true, stop);
                rowReported = true;
                if (cb.Paragraph && !stop) cb.Paragraph(*c, -1, 0, true, stop);
                chars(*c, 0, c->CharCount());
                for (TParagraph* d = c->FirstChild(); d && !stop; d = d->Next())
                    if (cb.Paragraph) cb.Paragraph(*d, -1, 0, true, stop);
            }
        }
        return;
    }
    TParagraph* lastTable = nullptr;
    TParagraph* lastRow = nullptr;
    for (TParagraph* p = startPar; p && !stop; p = p->NextInTree()) {
        bool first = p == startPar, last = p == endPar;
        // Paragraphs before the last run to one past their text, which tells the callback that the
        // break is included. The character loop cuts this back to the text.
        int32_t from = first ? startPos : 0, to = last ? endPos : p->CharCount() + 1;
        if (!(first && (flags & 32)) && cb.Paragraph) cb.Paragraph(*p, to, from, false, stop);
        if (!stop) chars(*p, from, to);
        TParagraph* cell = p->Cell();
        if (cell && cb.Paragraph && !stop) {
            // The table and row are remembered when reported, so further paragraphs in the same
            // ones do not report them again. They come after the first paragraph met in them.
            if ((flags & 1) && cell->Table() != lastTable)
                cb.Paragraph(*(lastTable = cell->Table()), -1, 0, true, stop);
            if ((flags & 2) && cell->Parent() != lastRow && !stop)
                cb.Paragraph(*(lastRow = cell->Parent()), -1, 0, true, stop);
        }
        if (last) break;
    }
}

}  // namespace ov
