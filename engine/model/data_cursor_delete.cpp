// TWPRTFDataCursor: deleting a range or the selection (text, whole tables, rows, cells) with the
// engine's protection honoured and the markers of fields, links and bookmarks kept in pairs;
// the writing attributes reloaded from the caret.
#include <algorithm>

#include "engine/model/owned_char_attr.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/undo_stack.h"
#include "engine/model/vcl_strings.h"

namespace ov {

namespace {

// Any one of these three bits on a position is enough to refuse a deletion there.
constexpr uint32_t kDeleteProtection = wpprot::NoOverwrite | wpprot::NoDeletePar | wpprot::NoDeleteChar;

// Answers only for objects that open or close a pair. An ordinary object, another object type or a
// plain character gives nullptr.
TWPTextObj* MarkerAt(const TParagraph& par, int32_t position)
{
    auto* o = dynamic_cast<TWPTextObj*>(par.ObjectAt(position));
    return o && (o->Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag)) ? o : nullptr;
}

// The markers of a deleted range whose partner lies outside it, and with the keep-structure
// settings every bookmark or merge-field marker. Pairs wholly inside go with their text.
class UnpairedMarkers {
public:
    UnpairedMarkers(bool keepBookmarks, bool keepFields) : keepBookmarks_(keepBookmarks), keepFields_(keepFields) { }

    // Both ends are inclusive, so callers pass ep - 1 for a range that ends before ep. With ep = 0
    // that is -1 and the loop does not run; a to of CharCount() is cut back to the last character.
    void Collect(TParagraph& par, int32_t from, int32_t to)
    {
        if (par.TextObjects().empty()) return;
        from = std::max(from, 0);
        to = std::min(to, par.CharCount() - 1);
        for (int32_t i = from; i <= to; ++i)
            if (TWPTextObj* o = MarkerAt(par, i)) Add(*o);
    }
    void CollectSubtree(TParagraph& root)
    {
        // The first paragraph beyond the subtree ends the walk. It is null when root's subtree
        // closes the tree, and then the walk runs to the end.
        const TParagraph* stop = root.NextAfterChildren();
        for (TParagraph* p = &root; p && p != stop; p = p->NextInTree()) Collect(*p, 0, p->CharCount());
    }
    bool Empty() const { return list_.empty(); }
    // Puts the markers at (par, position): closing markers first, then the opening ones and
    // the kept kinds, each group in text order.
    void Reinsert(TParagraph& par, int32_t position)
    {
        // For a list of opening A, closing B the order becomes B, A. The closing marker belongs to
        // a pair that opened before the range and the opening one to a pair that ends after it, so
        // the two pairs do not overlap at the deletion point.
        std::vector<TWPTextObj*> order;
        for (TWPTextObj* o : list_)
            if (!Kept(*o) && (o->Mode & wpobjmode::ClosingTag)) order.push_back(o);
        for (TWPTextObj* o : list_)
            if (Kept(*o) || !(o->Mode & wpobjmode::ClosingTag)) order.push_back(o);
        position = std::clamp(position, 0, par.CharCount());
        // Each insertion goes in front of the ones before it.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            // The object changes owner here, from its old paragraph to the unique_ptr and on to
            // par. This has to happen before the old text is deleted, or the marker would go with
            // it.
            std::unique_ptr<TWPTextObj> object = (*it)->Detach();
            if (object) par.InsertTextObj(position, std::move(object), 0, 1);
        }
        // Emptied so that the same collector can serve again, as it does row by row and cell by
        // cell in the cell deletions.
        list_.clear();
    }

private:
    // Markers of these kinds survive a deletion even when both halves of their pair lie inside it.
    bool Kept(const TWPTextObj& o) const
    {
        return (o.ObjType == wpobjBookmark && keepBookmarks_) || (o.ObjType == wpobjMergeField && keepFields_);
    }
    void Add(TWPTextObj& o)
    {
        // A closing marker cancels the nearest earlier opening one of the same number and type,
        // and neither stays listed. Opening 5 followed by closing 5 leaves the list empty, while
        // closing 5 alone is kept because its opening marker lies before the range.
        if ((o.Mode & wpobjmode::ClosingTag) && !Kept(o)) {
            for (auto it = list_.rbegin(); it != list_.rend(); ++it)
                if ((*it)->Number == o.Number && (*it)->ObjType == o.ObjType && ((*it)->Mode & wpobjmode::OpeningTag)) {
                    // A reverse iterator's base() points one element further on, so the iterator
                    // is advanced first to get the forward iterator of the same element.
                    list_.erase(std::next(it).base());
                    return;
                }
        }
        list_.push_back(&o);
    }
    bool keepBookmarks_;
    bool keepFields_;
    // Not owned, and in the order of collection. The pointers hold only while the collected text
    // still exists, so Reinsert must come before the deletion.
    std::vector<TWPTextObj*> list_;
};

// Turns the block's undo switch off for an operation and gives the old value back.
class UndoSwitch {
public:
    // The old value is read before the switch is turned off. A nested use on the same block
    // therefore reads false and gives back false, and only the outermost one restores the real
    // setting.
    explicit UndoSwitch(TWPRTFDataBlock* block) : block_(block), was_(block && block->RecordUndo)
    {
        if (block_) block_->RecordUndo = false;
    }
    ~UndoSwitch()
    {
        if (block_) block_->RecordUndo = was_;
    }
    UndoSwitch(const UndoSwitch&) = delete;
    UndoSwitch& operator=(const UndoSwitch&) = delete;
    bool Was() const { return was_; }

private:
    TWPRTFDataBlock* block_;
    bool was_;
};

}  // namespace

// Walks in tree order from (s, sp) to (e, ep), with ep exclusive, and stops at the first protected
// position. s must not come after e, since the walk ends only at e or at the end of the tree. With
// keepExceptions, bookmark and merge-field markers do not count where their keep-structure setting
// is on, because the deletion puts them back anyway.
bool TWPRTFDataCursor::ProtectedIn(TParagraph* s, int32_t sp, TParagraph* e, int32_t ep, bool keepExceptions)
{
    if (!engine_ || !s || !e) return false;
    const bool bookmarks = keepExceptions && engine_->HasProtectProp(ppBookmarkKeepStructure);
    const bool fields = keepExceptions && engine_->HasProtectProp(ppInsertpointKeepStructure);
    for (TParagraph* p = s; p; p = p->NextInTree()) {
        if (p->CharCount() == 0) {
            // An empty paragraph has no character to ask about, so the paragraph itself is asked
            // for with position -1.
            if (engine_->GetProtection(p, -1, true) & kDeleteProtection) return true;
        } else {
            int32_t from = p == s ? sp : 0;
            int32_t to = p == e ? std::min(ep, p->CharCount()) : p->CharCount();
            for (int32_t i = from; i < to; ++i) {
                if (!(engine_->GetProtection(p, i, true) & kDeleteProtection)) continue;
                auto* o = dynamic_cast<TWPTextObj*>(p->ObjectAt(i));
                if (o && ((bookmarks && o->ObjType == wpobjBookmark) || (fields && o->ObjType == wpobjMergeField)))
                    continue;
                return true;
            }
        }
        if (p == e) break;
    }
    return false;
}

bool TWPRTFDataCursor::SelectionHasProtected()
{
    if (!engine_ || engine_->ProtectedProp() == 0) return false;
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    if (!s || !e) return false;
    // Here protected markers count too, without the exceptions a deletion makes. The flag is only
    // ever raised here; the deletion methods reset it.
    if (ProtectedIn(s, sp, e, ep, false)) {
        SelectionProtected = true;
        return true;
    }
    return false;
}

// The cases are tried from the most special to the general one and the first match wins: the whole
// text of the block, a single character, a whole table from its first to its last cell, and then
// DeleteGeneral for the rest.
bool TWPRTFDataCursor::DeleteRange(TParagraph* s, int32_t sp, bool ignoreProtection, bool recordUndo, int32_t ep,
                                   TParagraph* e)
{
    SelectionProtected = false;
    // Checked before the undo group is opened and before any change. The answer is true although
    // nothing was deleted, so a caller has to look at SelectionProtected to tell the two apart.
    if (s && e && !ignoreProtection && engine_ && engine_->ProtectedProp() != 0 &&
        engine_->HasProtectProp(ppProtectSelectedTextToo) && ProtectedIn(s, sp, e, ep, true)) {
        SelectionProtected = true;
        return true;
    }
    // The block of the range: the active block, or the start's when none is active.
    TWPRTFDataBlock* block = activeBlock_;
    if (!block && s) block = dynamic_cast<TWPRTFDataBlock*>(s->Owner());
    // The undo steps are recorded explicitly below, as recordUndo asks, so the block's own switch
    // stays off throughout.
    UndoSwitch undoSwitch(block);
    const bool record = recordUndo;
    if (record) collection_.BeginUndoGroup();
    // Declared after undoSwitch and so destroyed before it: on each return path the group closes
    // while the block's switch is still off.
    struct CloseGroup {
        TWPRTFDataCollection& c;
        bool on;
        ~CloseGroup()
        {
            if (on) c.EndUndoGroup();
        }
    } closeGroup {collection_, record};
    auto undo = [&](TParagraph* p, int32_t action) {
        if (record && p) collection_.RecordUndo(p, action, kUndoDeleteText, 0, false);
    };

    // The clamping lets a caller pass INT32_MAX for the end of a paragraph, as DeleteSelection
    // does.
    if (s) sp = std::clamp(sp, 0, s->CharCount());
    if (e) ep = std::clamp(ep, 0, e->CharCount());
    // A range that ends at the start of a following table ends before the table.
    if (s && e && e->IsCell() && !e->Prev() && e->Parent() && !e->Parent()->Prev() && e->Parent() != s->Parent()) {
        // This applies when e is the first cell of the first row of a table that is a sibling of
        // s. The end moves to the end of the paragraph before the table, whatever ep was, so the
        // cell keeps its text.
        TParagraph* table = e->Parent()->Parent();
        if (table && table->ParagraphType() == wpptTable && table->Parent() == s->Parent() && table->Prev()) {
            e = table->Prev();
            ep = e->CharCount();
        }
    }
    bool result = false;
    if (s && e && sp == 0 && ep >= e->CharCount() && s->IsFirstInBlock() && e->IsLastInBlock() &&
        !(s->IsCell() && e == s) && block && s->Owner() == block) {
        undo(s, wpundoact::WholeText);
        block->Clear(false);
        PlaceCaret(block->GetFirstPar(), 0);
        result = true;
    } else if (s && s == e && ep == sp + 1) {
        // If the one character is a marker, its partner goes with it, wherever in the document it
        // stands.
        undo(s, wpundoact::ParText);
        std::unique_ptr<TWPTextObj> partner;
        TParagraph* partnerPar = nullptr;
        if (TWPTextObj* o = MarkerAt(*s, sp)) {
            TWPTextObj* other = (o->Mode & wpobjmode::ClosingTag) ? o->GetOpeningPartner() : o->GetClosingPartner();
            if (other && other->ParentPar) {
                partnerPar = other->ParentPar;
                // Recorded before the partner is detached, so that undo brings it back. When the
                // partner is in s, the step above already covers it.
                if (partnerPar != s) undo(partnerPar, wpundoact::ParText);
                partner = other->Detach();
            }
        }
        // With sp = 3 a caret at 5 moves to 4, and a caret at 3 stays where it is.
        if (caretPar_ == s && caretPos_ > sp) --caretPos_;
        s->DeleteChar(sp);
        if (partnerPar) {
            // The partner's character carries the top bit of its attribute word and is removed by
            // the call below. If it stands before the caret, the caret moves back by one: marked
            // character at 2, caret from 6 to 5. There is only one partner, so the search ends at
            // the first hit.
            if (caretPar_ == partnerPar)
                for (int32_t i = 0; i < std::min(caretPos_, partnerPar->CharCount()); ++i)
                    if (partnerPar->CharAttrAt(i) & 0x80000000u) {
                        --caretPos_;
                        break;
                    }
            partnerPar->DeleteMarkedChars();
        }
        result = true;
    } else if (s && e && s->Table() && s->Table() == e->Table() && sp == 0 && ep >= e->CharCount() &&
               s == s->Table()->FirstCell() && s->Table()->LastRow() && e == s->Table()->LastRow()->LastCell()) {
        TParagraph* table = s->Table();
        UnpairedMarkers markers(engine_ && engine_->HasProtectProp(ppBookmarkKeepStructure),
                                engine_ && engine_->HasProtectProp(ppInsertpointKeepStructure));
        markers.CollectSubtree(*table);
        TParagraph* after = table->Next();
        TParagraph* before = table->Prev();
        // Both steps are recorded before the markers move: the table while it still holds them,
        // and the neighbour before it receives them.
        if (record) {
            // The table's subtree goes back in its place.
            collection_.RecordUndo(table, wpundoact::Subtree, kUndoDeleteText, 0, false);
            if (!markers.Empty()) undo(after ? after : before, wpundoact::ParText);
        }
        // The markers go to the start of the following paragraph, or to the end of the preceding
        // one when nothing follows. Without a neighbour they go with the table.
        if (!markers.Empty() && (after || before))
            markers.Reinsert(after ? *after : *before, after ? 0 : before->CharCount());
        // Found out beforehand, because after the deletion the table can no longer be asked for
        // its descendants.
        bool caretInside = caretPar_ && (caretPar_ == table || table->IsAncestorOf(caretPar_));
        table->DeleteParagraph();
        if (caretInside) PlaceCaret(after ? after : before, after ? 0 : (before ? before->CharCount() : 0));
        result = true;
    } else if (s && e) {
        result = DeleteGeneral(s, sp, ignoreProtection, ep, e, record);
    }
    if (result) Notify(wpnCaretMoved);
    return result;
}

// Expects positions already clipped by DeleteRange. Four shapes are handled in turn: both ends in
// one paragraph, an end in a child of the start cell, ends with different parents, and siblings.
// In each the markers move to just behind the range before the text goes.
bool TWPRTFDataCursor::DeleteGeneral(TParagraph* s, int32_t sp, bool ignoreProtection, int32_t ep, TParagraph* e,
                                     bool record)
{
    auto undo = [&](TParagraph* p, int32_t action) {
        if (record && p) collection_.RecordUndo(p, action, kUndoDeleteText, 0, false);
    };
    UnpairedMarkers markers(engine_ && engine_->HasProtectProp(ppBookmarkKeepStructure),
                            engine_ && engine_->HasProtectProp(ppInsertpointKeepStructure));
    // The caret follows the text it stands in.
    if (caretPar_ == s) {
        // With sp = 2 and ep = 5 in one paragraph, a caret at 4 goes to 2 and a caret at 8 goes to
        // 5. In a longer range a caret in the deleted tail of s stops at sp.
        if (s == e && sp < caretPos_ && caretPos_ <= ep)
            caretPos_ = sp;
        else if (s == e && caretPos_ > ep)
            caretPos_ -= ep - sp;
        else if (s != e && caretPos_ > sp)
            caretPos_ = sp;
    } else if (caretPar_ == e) {
        // Text behind ep moves to the front of e, so with ep = 3 a caret at 7 becomes 4. A caret
        // in the deleted part goes to the start of the range.
        if (caretPos_ > ep)
            caretPos_ -= ep;
        else
            PlaceCaret(s, sp);
    }
    caretPos_ = std::max(caretPos_, 0);

    if (s == e) {
        undo(s, wpundoact::ParText);
        markers.Collect(*s, sp, ep - 1);
        // Put at ep, the markers lie outside the deleted characters. With sp = 2, ep = 5 and one
        // unpaired marker, it goes in at 5, three characters are deleted, and it ends up at 2.
        markers.Reinsert(*s, ep);
        s->DeleteChars(sp, ep - sp);
        return true;
    }
    // The cell's own text comes first and its child paragraphs follow it. The tail of the cell's
    // text is deleted, then the children up to e, and what remains of the first child is joined to
    // the cell.
    if (e->Parent() == s && s->IsCell()) {
        undo(s, wpundoact::ParWithChildren);
        markers.Collect(*s, sp, s->CharCount());
        markers.Reinsert(*e, ep);
        if (sp == 0)
            s->ClearText(false);
        else
            s->DeleteChars(sp, s->CharCount() - sp);
        if (caretPar_ == s && caretPos_ > sp) caretPos_ = sp;
        // Recorded as false, because the step above already holds the cell with its children.
        DeleteRange(s->FirstChild(), 0, ignoreProtection, false, ep, e);
        s->JoinWithNext();
        return true;
    }
    if (e->Parent() != s->Parent()) {
        // Both ends must be in the same table or both outside tables. DeleteSelection splits a
        // range with only one end in a table before it gets here.
        if (s->Table() != e->Table()) return false;
        if (TParagraph* table = s->Table())
            undo(table, wpundoact::ParWithChildren);
        else if (auto* block = dynamic_cast<TWPRTFDataBlock*>(s->Owner()); block && block->PeekFirstPar())
            undo(block->PeekFirstPar(), wpundoact::WholeText);  // paragraphs between go
        markers.Collect(*s, sp, s->CharCount());
        std::vector<TParagraph*> cleared, removed;
        // This pass only sorts and collects; changing the tree here would cut the links the walk
        // follows. Paragraphs that contain e are entered, not removed. Cells between are only
        // emptied, so that their rows keep their cells, and tables and rows are entered to reach
        // those cells.
        for (TParagraph* p = s->NextInTree(); p && p != e;) {
            if (p->IsAncestorOf(e)) {
                p = p->NextInTree();
                continue;
            }
            if (p->IsCell()) {
                markers.CollectSubtree(*p);
                cleared.push_back(p);
            } else if (!p->Table() && !p->IsTableOrRow()) {
                markers.CollectSubtree(*p);
                removed.push_back(p);
            } else if (!p->IsTableOrRow()) {
                markers.CollectSubtree(*p);
                removed.push_back(p);
            } else {
                p = p->NextInTree();
                continue;
            }
            // The subtree was collected together with p, so the walk goes on behind it.
            p = p->NextAfterChildren();
        }
        markers.Collect(*e, 0, ep - 1);
        markers.Reinsert(*e, ep);
        for (TParagraph* p : cleared) p->ClearText(true);
        for (TParagraph* p : removed) {
            // The caret must leave the paragraph before it is deleted.
            if (caretPar_ && (caretPar_ == p || p->IsAncestorOf(caretPar_))) PlaceCaret(e, 0);
            p->DeleteParagraph();
        }
        if (sp < s->CharCount()) s->DeleteChars(sp, s->CharCount() - sp);
        if (ep > 0) e->DeleteChars(0, ep);
        PlaceCaret(e, 0);
        return true;
    }
    // Siblings.
    if (s->ParagraphType() == wpptTable) {
        // A table at the start of the range is recorded with its children while it is still a
        // table, then becomes an ordinary paragraph.
        undo(s, wpundoact::ParWithChildren);
        s->InsertFirstChild(nullptr);
        s->SetParagraphType(wpptDiv);
    }
    undo(s, wpundoact::ParText);
    undo(e, wpundoact::ParText);
    // The paragraphs between are recorded before their markers move to the deletion point.
    if (record)
        for (TParagraph* p = e->Prev(); p && p != s; p = p->Prev()) undo(p, wpundoact::Subtree);
    markers.Collect(*s, sp, s->CharCount());
    for (TParagraph* p = s->Next(); p && p != e; p = p->Next()) markers.CollectSubtree(*p);
    markers.Collect(*e, 0, ep - 1);
    markers.Reinsert(*e, ep);
    if (sp < s->CharCount()) s->DeleteChars(sp, s->CharCount() - sp);
    if (ep > 0) e->DeleteChars(0, ep);
    // Nothing of the old text of s is left in this case, so the result takes its paragraph
    // attributes from e, whose text remains.
    if (sp == 0) s->CopyAttrRange(e, 1, 94);
    while (s->Next() && s->Next() != e) {
        // Read afresh from s in each round, since the paragraph of the round before is gone.
        TParagraph* p = s->Next();
        if (caretPar_ && (caretPar_ == p || p->IsAncestorOf(caretPar_))) PlaceCaret(s, s->CharCount());
        if (p->IsTableOrRow()) {
            p->Unlink();
            delete p;
        } else {
            p->DeleteParagraph();
        }
    }
    if (caretPar_ == e) PlaceCaret(s, caretPos_ + s->CharCount());
    if (s->FirstChild()) {
        undo(s, wpundoact::ParWithChildren);
        s->FirstChild()->DeleteParagraph();
    }
    // With this option, paragraphs of different style stay apart. The text is already deleted by
    // now, so the answer is still true.
    TParagraph* next = s->NextInTree();
    if (collection_.HasFormatOptionEx(wpfDontCombineDifferentStylePars) && next &&
        next->StyleNumber() != s->StyleNumber())
        return true;
    // A cell joins only a paragraph of its own, never the cell beside it: its undo would put
    // back as a new paragraph a cell that never went.
    if (next && !next->IsTableOrRow() && !(s->IsCell() && !s->FirstChild())) {
        // The join makes next disappear and lengthens s, so both are recorded before it.
        undo(next, wpundoact::Subtree);
        undo(s, wpundoact::ParText);
        int32_t caretInNext = caretPar_ == next ? caretPos_ : -1;
        int32_t length = s->CharCount();
        s->JoinWithNext();
        if (caretInNext >= 0) PlaceCaret(s, length + caretInNext);
    }
    return true;
}

// A text selection and one of whole tables go to DeleteRange, split in two where only one end lies
// in a table. Any other cell selection goes to DeleteCellSelection, which removes fully selected
// tables and rows, and then to ClearSelectedCells, which empties the remaining marked cells.
bool TWPRTFDataCursor::DeleteSelection(bool ignoreProtection, bool moveCaret)
{
    if (!activeBlock_) return false;
    ClearedCells.clear();
    SelectionProtected = false;
    int32_t sp = 0, ep = 0;
    TParagraph* s = GetSelStartPar(sp);
    TParagraph* e = GetSelEndPar(ep);
    // A text deletion is refused as a whole when any selected position is protected, so that
    // a deletion in two parts never stops half way.
    if (s && e && !TableSelection() && !ignoreProtection && engine_ && engine_->ProtectedProp() != 0 &&
        engine_->HasProtectProp(ppProtectSelectedTextToo)) {
        // A selection may start at the table paragraph itself; the check then begins with position
        // 0 of the first cell.
        TParagraph* from = s->ParagraphType() == wpptTable ? s->FirstCell() : s;
        if (ProtectedIn(from, s == from ? sp : 0, e, ep, true)) {
            // Unlike DeleteRange this answers false for a refusal; SelectionProtected gives the
            // reason.
            SelectionProtected = true;
            selecting_ = false;
            return false;
        }
    }

    bool wholeTables = false;
    TParagraph* anchorTable = nullptr;
    auto firstCellOfTable = [](TParagraph* p) {
        return p->IsCell() && p->Table() && p == p->Table()->FirstCell() ? p->Table() : nullptr;
    };
    // A table counts as selected from its start when s is the table itself, or when s is its first
    // cell and sp is 0. From position 1 on, the start is ordinary cell text.
    TParagraph* startTable =
        s ? (s->ParagraphType() == wpptTable ? s : (sp == 0 ? firstCellOfTable(s) : nullptr)) : nullptr;
    TParagraph* endTable = nullptr;
    // The end counts as the table's end when e is the last cell of its row and that row is the
    // last one, or when the table carries the selected state as a whole.
    if (e && e->IsCell() && e->Parent() && !e->Next() && e->Table() &&
        (e->Parent() == e->Table()->LastRow() || e->Table()->HasOwnState(wpps::Selected)))
        endTable = e->Table();
    UndoSwitch undoSwitch(activeBlock_);
    // The block's switch already reads false here, so the real setting is taken from undoSwitch
    // and handed to each DeleteRange as recordUndo.
    const bool undo = undoSwitch.Was();
    // The whole deletion is one undo step.
    if (undo) collection_.BeginUndoGroup();
    struct CloseGroup {
        TWPRTFDataCollection& c;
        bool on;
        ~CloseGroup()
        {
            if (on) c.EndUndoGroup();
        }
    } closeGroup {collection_, undo};
    // Each end must lie outside tables or on a table's border, and at least one on a border. A
    // selection from the first cell into the middle of the same table fails this and is treated as
    // text or cells.
    if (s && e && (!s->Table() || startTable) && (!e->Table() || endTable) && (startTable || endTable) &&
        !(startTable && e->Table() == startTable && !endTable)) {
        wholeTables = true;
        if (startTable) {
            s = startTable;
            sp = 0;
        }
        if (endTable) {
            // The range will end at position 0 of the paragraph behind the table, so that the
            // table lies wholly inside it. That needs such a paragraph to exist.
            if (!endTable->Next()) {
                // A table at the end of its chain gets an empty paragraph that takes its place.
                endTable->InsertNextPar(new TParagraph(endTable->Owner(), endTable->RTFProps()));
                if (undo) collection_.RecordUndo(endTable->Next(), wpundoact::InsertedPar, kUndoDeleteText, 0, false);
            }
            e = endTable->Next();
            ep = 0;
        }
    } else {
        if (anchorPar_) anchorTable = anchorPar_->Table();
        if (s && s->ParagraphType() == wpptTable && e && s->IsAncestorOf(e)) {
            s = s->FirstCell();
            sp = 0;
        }
    }
    selecting_ = false;
    bool result = false;
    if (cellSelCount_ < 1 || wholeTables) {
        if (moveCaret && s) PlaceCaret(s->ParagraphType() == wpptTable ? s->FirstCell() : s, sp);
        // The range is held in s, sp, e and ep from here on, so the selection can be dropped
        // before the tree changes.
        HideSelection();
        if (s && e && (s->Table() != nullptr) != (e->Table() != nullptr) && s->ParagraphType() != wpptTable) {
            if (undo) collection_.BeginUndoGroup();
            TParagraph* endTable = e->Table();
            if (endTable && e == endTable->FirstCell() && endTable->Parent() == s->Parent()) {
                // Into the first cell of a following table: up to the end of the paragraph
                // before the table.
                DeleteRange(s, sp, ignoreProtection, undo, ep, e);
            } else if (e->Table()) {
                // The text before the table first: the part in the table may take the whole
                // table, which the first part's end then named after it was freed.
                TParagraph* table = e->OutermostTable();
                // The table itself is the end, at position 0. DeleteGeneral never joins a table to
                // the text before it, so the table stays for the second part.
                DeleteRange(s, sp, ignoreProtection, undo, 0, table);
                DeleteRange(table->FirstCell(), 0, ignoreProtection, undo, ep, e);
            } else {
                TParagraph* table = s->OutermostTable();
                // Taken before the first part, which may delete the whole table.
                TParagraph* after = table->NextAfterChildren();
                // INT32_MAX is clipped to the length of the table's last paragraph.
                DeleteRange(s, sp, ignoreProtection, undo, INT32_MAX, table->LastDescendant());
                if (after) DeleteRange(after, 0, ignoreProtection, undo, ep, e);
            }
            if (undo) collection_.EndUndoGroup();
            result = true;
        } else {
            result = DeleteRange(s, sp, ignoreProtection, undo, ep, e);
        }
    } else {
        bool refused = false;
        if (anchorTable) DeleteCellSelection(anchorTable, ignoreProtection, undo, result, refused);
        // A refusal comes before any cell was changed, so the selection marks are still in place.
        if (refused) return false;
        ClearSelectedCells(ignoreProtection, undo, result);
    }
    if (result) {
        collection_.Notify(wpnReformat);
        collection_.Notify(wpnRepaint);
    }
    collection_.Notify(wpnSelectionDeleted);
    KeepCaretInText();
    return result;
}

// Removes the table when all cells of all its rows are marked, otherwise just the fully marked
// rows. Partly marked rows are left to ClearSelectedCells. result and refused are only ever set to
// true here, so the caller initialises them.
void TWPRTFDataCursor::DeleteCellSelection(TParagraph* t, bool ignoreProtection, bool undo, bool& result, bool& refused)
{
    // Protected characters in a selected cell refuse the deletion; a cell protected only as a
    // paragraph keeps its text when the cells are cleared.
    if (engine_ && !ignoreProtection && engine_->HasProtectProp(ppProtectSelectedTextToo) && t->FirstRow()) {
        const TParagraph* stop = t->NextAfterChildren();
        for (TParagraph* p = t; p && p != stop; p = p->NextInTree()) {
            // Asking for the cell around p also covers child paragraphs, which carry no mark of
            // their own to rely on.
            TParagraph* cell = p->Cell();
            if (!cell || !cell->HasOwnState(wpps::SelectedMark)) continue;
            for (int32_t i = 0; i < p->CharCount(); ++i)
                if (engine_->GetProtection(p, i, true) & (wpprot::NoOverwrite | wpprot::NoDeleteChar)) {
                    refused = true;
                    return;
                }
        }
    }
    // A row without cells does not count as selected, and so keeps an empty table from being taken
    // for a fully selected one.
    auto allSelected = [](TParagraph* row) {
        if (!row->FirstChild()) return false;
        for (TParagraph* c = row->FirstChild(); c; c = c->Next())
            if (!c->HasOwnState(wpps::SelectedMark)) return false;
        return true;
    };
    bool every = t->FirstChild() != nullptr;
    for (TParagraph* row = t->FirstChild(); row; row = row->Next())
        if (!allSelected(row)) every = false;
    UnpairedMarkers markers(engine_ && engine_->HasProtectProp(ppBookmarkKeepStructure),
                            engine_ && engine_->HasProtectProp(ppInsertpointKeepStructure));
    if (every) {
        // The paragraph that takes the caret and the unpaired markers: the one before the table,
        // else the one after it, else a new empty one, so that text remains around the deleted
        // table.
        TParagraph* target = t->Prev() ? t->Prev() : t->Next();
        if (!target) {
            target = new TParagraph(t->Owner(), t->RTFProps());
            t->InsertNextPar(target);
            if (undo) collection_.RecordUndo(target, wpundoact::InsertedPar, kUndoDeleteText, 0, false);
        }
        markers.CollectSubtree(*t);
        if (undo) {
            collection_.RecordUndo(t, wpundoact::Subtree, kUndoDeleteText, 0, false);
            if (!markers.Empty()) collection_.RecordUndo(target, wpundoact::ParText, kUndoDeleteText, 0, false);
        }
        markers.Reinsert(*target, target == t->Prev() ? target->CharCount() : 0);
        if (caretPar_ && (caretPar_ == t || t->IsAncestorOf(caretPar_))) PlaceCaret(target, 0);
        // Both may point into the table and must be cleared before it is deleted.
        anchorPar_ = endPar_ = nullptr;
        cellSelCount_ = 0;
        t->DeleteParagraph();
        result = true;
        return;
    }
    if (undo) collection_.GetUndoStack().BeginGroup();
    for (TParagraph* row = t->FirstChild(); row;) {
        // Fetched first, because the row may be gone by the end of the round.
        TParagraph* next = row->Next();
        if (row->ParagraphType() == wpptRow && allSelected(row)) {
            // Caret and markers go to the first cell of the next row, else of the previous one. If
            // the next row is fully marked too, its own round collects them again and carries them
            // on. With rows 2 and 3 of three marked, they pass through row 3 and end in row 1.
            TParagraph* target = next && next->FirstChild() ? next->FirstChild()
                : row->Prev() && row->Prev()->FirstChild()  ? row->Prev()->FirstChild()
                                                            : nullptr;
            if (caretPar_ && (caretPar_ == row || row->IsAncestorOf(caretPar_))) PlaceCaret(target ? target : row, 0);
            markers.CollectSubtree(*row);
            if (undo) collection_.RecordUndo(row, wpundoact::Subtree, kUndoDeleteText, 0, false);
            if (!markers.Empty() && target) {
                if (undo) collection_.RecordUndo(target, wpundoact::ParText, kUndoDeleteText, 0, false);
                markers.Reinsert(*target, 0);
            }
            row->DeleteParagraph();
            result = true;
        }
        row = next;
    }
    if (undo) collection_.GetUndoStack().EndGroup();
}

// Empties the marked cells but leaves the cells themselves in their rows. The walk covers the
// whole active block, so that it also removes the selection states of paragraphs outside the
// anchor's table.
void TWPRTFDataCursor::ClearSelectedCells(bool ignoreProtection, bool undo, bool& result)
{
    anchorPar_ = endPar_ = nullptr;
    anchorPos_ = endPos_ = 0;
    bool first = true;
    UnpairedMarkers markers(engine_ && engine_->HasProtectProp(ppBookmarkKeepStructure),
                            engine_ && engine_->HasProtectProp(ppInsertpointKeepStructure));
    for (TParagraph* p = activeBlock_ ? activeBlock_->PeekFirstPar() : nullptr; p; p = p->NextInTree()) {
        p->SetOwnState(wpps::Selected, false);
        if (!p->HasOwnState(wpps::SelectedMark)) continue;
        // The mark goes before the protection test, so a protected cell keeps its text but not its
        // selection.
        p->SetOwnState(wpps::SelectedMark, false);
        if (engine_ && engine_->HasProtectProp(ppProtectSelectedTextToo) && !ignoreProtection &&
            (engine_->GetProtection(p, 0, true) & wpprot::NoDeletePar))
            continue;
        // Clearing a cell also removes its child paragraphs, so a cell with children is recorded
        // together with them.
        if (undo)
            collection_.RecordUndo(p, p->HasChildren() ? wpundoact::ParWithChildren : wpundoact::ParText,
                                   kUndoDeleteText, 0, false);
        markers.CollectSubtree(*p);
        if (caretPar_ && caretPar_ != p && p->IsAncestorOf(caretPar_)) PlaceCaret(p, 0);
        p->ClearText(false);
        p->InsertFirstChild(nullptr);
        // Markers whose partner lies outside the cell stay in it.
        markers.Reinsert(*p, 0);
        // The caret ends at the start of the first cell that was emptied, not of the last.
        if (first) PlaceCaret(p, 0);
        first = false;
        ClearedCells.push_back(p);
        result = true;
    }
    cellSelCount_ = 0;
}

void TWPRTFDataCursor::SetAnchorToCursor(bool remember)
{
    // Remembers the caret's place so that RefreshWritingAttr leaves the writing attributes alone
    // there. Clearing the paragraph is enough to forget it, since the comparison needs both
    // paragraph and position to match.
    if (remember) {
        RefreshPar = caretPar_;
        RefreshPos = caretPos_;
    } else {
        RefreshPar = nullptr;
    }
}

void TWPRTFDataCursor::RefreshWritingAttr()
{
    TParagraph* p = caretPar_;
    if (!p) return;
    // At the end of a paragraph the last character counts: with 5 characters a caret at 5 reads
    // position 4. An empty paragraph gives 0.
    int32_t x = std::clamp(caretPos_, 0, std::max(0, p->CharCount() - 1));
    if (p == RefreshPar && x == RefreshPos) return;
    TWPTextObj* here = MarkerAt(*p, x);
    TWPTextObj* before = x > 0 ? MarkerAt(*p, x - 1) : nullptr;
    // The caret stands inside an empty pair, between an opening marker and its own closing one, so
    // there is no text to read. The mask keeps the lower 24 bits of the attribute word and drops
    // the flag bits above them.
    if (here && before && (here->Mode & wpobjmode::ClosingTag) && (before->Mode & wpobjmode::OpeningTag) &&
        here->Number == before->Number) {
        collection_.WritingAttr().SetCharAttrIndex(p->CharAttrAt(x - 1) & 0xFFFFFFu);  // the opening marker's own word
        return;
    }
    // Stays empty unless the engine asks that the attributes of protected text not be used. Any
    // protection bit counts here, not just those that forbid deletion.
    TWPCharWordTest test;
    bool protectedHere = false;
    if (engine_ && engine_->HasProtectProp(ppDontUseAttrOfProtected)) {
        IWPCursorEngine* engine = engine_;
        test = [engine](const TParagraph& par, int32_t position, bool) {
            return engine->GetProtection(const_cast<TParagraph*>(&par), position, false) != 0;
        };
        protectedHere = engine_->GetProtection(p, x, false) != 0;
    }
    // An empty paragraph has no character to read from, so the attribute kept on the paragraph
    // itself is used if one is set.
    if (!protectedHere && p->CharCount() == 0 && p->MarkAttr > 0)
        collection_.WritingAttr().SetCharAttrIndex(p->MarkAttr);
    else
        collection_.WritingAttr().SetCharAttrIndex(p->GetCharAttrIndexAt(x, test));
}

}  // namespace ov
