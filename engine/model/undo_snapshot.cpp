// TVOZadezUndoObject: taking a snapshot of a document's paragraphs and putting it back.
#include "engine/model/undo_snapshot.h"

#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/vcl_strings.h"

namespace ov {

namespace {

constexpr int32_t kUndoNameRedo = 18;  // the undo name of the reverse snapshots
// State bits 6-8 (selection marks, cursor marker) describe the moment, not the paragraph.
constexpr uint64_t kTransientStates = (1ull << 6) | (1ull << 7) | (1ull << 8);

// A copy of the paragraph alone (no links, no children), outside any block.
std::unique_ptr<TParagraph> CopyOne(const TParagraph& par, bool withText)
{
    auto copy = std::make_unique<TParagraph>(nullptr, par.RTFProps());
    copy->SetParagraphType(par.ParagraphType());
    if (withText) {
        copy->AssignParagraph(par, true);
    } else {
        copy->TWPTextStyle::Assign(&par);
        copy->AssignTabs(&par);
        copy->SetStyleID(par.StyleNumber());
    }
    return copy;
}

void SetStates(TParagraph& par, uint64_t state)
{
    for (int bit = 0; bit < wpps::Count; ++bit)
        if (!((kTransientStates >> bit) & 1u)) par.SetOwnState(bit, (state >> bit) & 1u);
}

void ClearSelectionBits(TParagraph* chain)
{
    for (TParagraph* p = chain; p;) {
        p->SetOwnState(wpps::Selected, false);
        p->SetOwnState(wpps::SelectedMark, false);
        p->SetOwnState(wpps::CursorMarker, false);
        if (p->FirstChild()) {
            p = p->FirstChild();
            continue;
        }
        while (p && !p->Next() && p != chain) p = p->Parent();
        if (!p || p == chain) break;
        p = p->Next();
    }
}

}  // namespace

TVOZadezUndoObject::TVOZadezUndoObject(TWPRTFDataCollection& collection, TWPRTFDataBlock& block, int32_t action)
    : Collection(collection), Block(&block), Action(action)
{
    Source = &collection;
    MergeContext = collection.MergeContext();
}

TVOZadezUndoObject::~TVOZadezUndoObject() = default;

TParagraphChainPtr TVOZadezUndoObject::Detached(TParagraph* chain)
{
    for (TParagraph* p = chain; p; p = p->Next()) p->SetOwnerRecursive(nullptr, p->RTFProps());
    return TParagraphChainPtr(chain);
}

void TVOZadezUndoObject::Adopt(TParagraph* chain, TWPRTFDataBlock& block)
{
    for (TParagraph* p = chain; p; p = p->Next()) p->SetOwnerRecursive(&block, p->RTFProps());
}

TParagraph* TVOZadezUndoObject::Located() const
{
    // While the tree has kept its shape since the capture, the live paragraph still stands at
    // the path; it is compared with nothing else, since it may be freed once the shape changes.
    if (LivePar && stamp_ == Block->StructureStamp()) return LivePar;
    return Block->ParagraphByPath(Path[0], Path[1], Path[2]);
}

void TVOZadezUndoObject::Capture(TParagraph* par, int32_t position)
{
    TWPRTFDataCursor& cursor = Collection.Cursor();
    stamp_ = Block->StructureStamp();
    switch (Action) {
    case wpundoact::Caret:
        LivePar = par;
        SavedPos = position;
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::ParText:
        LivePar = par;
        copy_.reset(CopyOne(*par, true).release());
        styleNumber_ = par->StyleNumber();
        SavedPos = cursor.CaretPar() == par ? cursor.CaretPos() : -1;
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::WholeText:
        if (TParagraph* first = Block->PeekFirstPar()) {
            chain_ = Detached(first->CopyChain(true, nullptr));
            ClearSelectionBits(chain_.get());
        }
        break;
    case wpundoact::ParWithChildren:
        copy_.reset(CopyOne(*par, true).release());
        if (par->FirstChild()) chain_ = Detached(par->FirstChild()->CopyChain(true, nullptr));
        // Selection marks of the children describe the moment: restored, they would stand for
        // a selection that the cursor no longer knows.
        ClearSelectionBits(chain_.get());
        styleNumber_ = par->StyleNumber();
        type_ = par->ParagraphType();
        state_ = par->State() & ~kTransientStates;
        sectionId_ = par->SectionID;
        par->GetHTMLTagName(tagName_);
        markAttr_ = par->MarkAttr;
        SavedPos = cursor.CaretPar() == par ? cursor.CaretPos() : -1;
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::Attributes:
        if (!par->IsCell() && !par->Cell()) LivePar = par;
        copy_.reset(CopyOne(*par, false).release());
        state_ = par->State() & ~kTransientStates;
        styleNumber_ = par->StyleNumber();
        sectionId_ = par->SectionID;
        par->GetHTMLTagName(tagName_);
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::State:
        if (!par->IsCell() && !par->Cell()) LivePar = par;
        state_ = par->State() & ~kTransientStates;
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::Style:
        LivePar = par;
        styleNumber_ = par->StyleNumber();
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::InsertedPar:
    case wpundoact::MovedDown:
    case wpundoact::SplitOff:
        Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        break;
    case wpundoact::JoinedBack:
        // The paragraph that follows, joined into this one next: its attributes alone, as the
        // split puts its text back.
        if (const TParagraph* next = par->Next()) {
            LivePar = par;
            copy_.reset(CopyOne(*next, false).release());
            styleNumber_ = next->StyleNumber();
            type_ = next->ParagraphType();
            state_ = next->State() & ~kTransientStates;
            sectionId_ = next->SectionID;
            next->GetHTMLTagName(tagName_);
            markAttr_ = next->MarkAttr;
            headMarkAttr_ = par->MarkAttr;
            SavedPos = par->CharCount();
            Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        }
        break;
    case wpundoact::Subtree: {
        TParagraph* node = par;
        if (node->ParagraphType() == wpptRow && !node->Prev() && !node->Next() && node->Parent()) node = node->Parent();
        TParagraph* copy = CopyOne(*node, true).release();
        TParagraphChainPtr owned(copy);
        if (node->FirstChild()) copy->InsertFirstChild(node->FirstChild()->CopyChain(true, nullptr));
        copy_ = Detached(owned.release());
        ClearSelectionBits(copy_.get());
        // The copy goes back after its previous sibling, else in front of its parent's
        // children, else in front of the block's paragraphs.
        asFirstChild_ = !node->Prev();
        Block->GetParagraphPath(node->Prev() ? node->Prev() : node->Parent(), Path[0], Path[1], Path[2]);
        break;
    }
    case wpundoact::TextObject:
        if (auto* object = dynamic_cast<TWPTextObj*>(par->GetObjectByIndex(position))) {
            object->SaveToString(false, StringValue);
            SavedPos = position;
            Block->GetParagraphPath(par, Path[0], Path[1], Path[2]);
        }
        break;
    default:
        break;
    }
}

// The state before the restore goes to the other list, so that the restore can be reversed.
void TVOZadezUndoObject::RecordReverse(TParagraph* par)
{
    if (!Collection.RedoOption) return;
    switch (Action) {
    case wpundoact::WholeText:
        if (Block->PeekFirstPar()) Collection.RecordUndo(Block->PeekFirstPar(), Action, kUndoNameRedo, 0, false);
        break;
    case wpundoact::InsertedPar:
        Collection.RecordUndo(par, wpundoact::Subtree, kUndoNameRedo, 0, false);
        break;
    case wpundoact::SplitOff:
        Collection.RecordUndo(par->Prev(), wpundoact::JoinedBack, kUndoNameRedo, 0, false);
        break;
    case wpundoact::TextObject:
        Collection.RecordUndo(par, Action, kUndoNameRedo, SavedPos, false);
        break;
    case wpundoact::Subtree:  // recorded once the copy is back
    case wpundoact::JoinedBack:  // recorded once the split is made
    case wpundoact::Caret:
        break;
    default:
        Collection.RecordUndo(par, Action, kUndoNameRedo, 0, false);
        break;
    }
}

void TVOZadezUndoObject::Apply()
{
    if (!Collection.HasBlock(Block)) return;
    TWPRTFDataCollection& c = Collection;
    // The snapshot is put back among the fields' values it was taken among.
    c.EnterMergeContext(MergeContext);
    c.redoRecording_ = !c.redoInProgress_;
    if (Action != wpundoact::Caret) c.stopRedo_ = true;
    struct Back {
        TWPRTFDataCollection& c;
        ~Back() { c.redoRecording_ = c.redoInProgress_; }
    } back {c};

    TParagraph* par = nullptr;
    if (Action != wpundoact::WholeText) {
        if (Path[0] > 0) par = Located();
        const bool blockFront = Action == wpundoact::Subtree && asFirstChild_ && Path[0] == 0;
        if (!par && !blockFront) return;
    }
    // A split is undone by joining the half to a paragraph of text before it, and a join by
    // splitting within the text.
    if (Action == wpundoact::SplitOff &&
        (!par->Prev() || par->FirstChild() || par->Prev()->ParagraphType() == wpptTable ||
         par->Prev()->ParagraphType() == wpptRow))
        return;
    if (Action == wpundoact::JoinedBack && (!copy_ || SavedPos > par->CharCount())) return;
    TWPRTFDataCursor& cursor = c.Cursor();
    RecordReverse(par);
    // Restoring the snapshot is no edit of its own: nothing it does is recorded.
    struct Quiet {
        TWPRTFDataCollection& c;
        bool was;
        explicit Quiet(TWPRTFDataCollection& col) : c(col), was(col.applyingUndo_) { c.applyingUndo_ = true; }
        ~Quiet() { c.applyingUndo_ = was; }
    } quiet(c);

    switch (Action) {
    case wpundoact::Caret:
        if (SavedPos >= 0) cursor.PlaceCaret(par, SavedPos);
        return;
    case wpundoact::ParText:
        par->AssignParagraph(*copy_, true);
        par->SetStyleID(styleNumber_);
        if (SavedPos > 0 && cursor.CaretPar() == par) cursor.PlaceCaret(par, SavedPos);
        break;
    case wpundoact::WholeText: {
        Block->Clear(true);
        TParagraph* chain = chain_.release();
        Adopt(chain, *Block);
        Block->SetFirstPar(chain);
        // A caret left without paragraph finds its place again by its path once the whole
        // undo is done (TWPRTFDataCursor::RestorePlaces), else at the start of the text.
        break;
    }
    case wpundoact::ParWithChildren:
        // Refused before the present children go, should the paragraph now lie deeper.
        if (chain_) TParagraph::RefuseTooDeep(chain_.get(), true, par->Depth() + 1);
        par->InsertFirstChild(nullptr);
        par->AssignParagraph(*copy_, true);
        par->SetStyleID(styleNumber_);
        par->SetParagraphType(type_);
        SetStates(*par, state_);
        par->SectionID = sectionId_;
        par->SetHTMLTagName(tagName_);
        par->MarkAttr = markAttr_;
        if (chain_) par->InsertFirstChild(chain_.release());
        if (SavedPos > 0 && cursor.CaretPar() == par) cursor.PlaceCaret(par, SavedPos);
        break;
    case wpundoact::Attributes:
        SetStates(*par, state_);
        par->TWPTextStyle::Assign(copy_.get());
        par->AssignTabs(copy_.get());
        par->SetStyleID(styleNumber_);
        par->SectionID = sectionId_;
        par->SetHTMLTagName(tagName_);
        par->IncludeState(wpps::NeedsReformat);
        break;
    case wpundoact::State:
        SetStates(*par, state_);
        break;
    case wpundoact::Style:
        par->SetStyleID(styleNumber_);
        par->IncludeState(wpps::NeedsReformat);
        break;
    case wpundoact::InsertedPar:
        if (cursor.CaretPar() && (cursor.CaretPar() == par || par->IsAncestorOf(cursor.CaretPar()))) {
            TParagraph* before = par->PrevInTree();
            while (before && before->IsAncestorOf(par)) before = before->PrevInTree();
            cursor.PlaceCaret(before, before ? before->CharCount() : 0);
        }
        par->DeleteParagraph();
        if (!Block->PeekFirstPar()) cursor.PlaceCaret(Block->GetFirstPar(), 0);
        break;
    case wpundoact::Subtree: {
        // Held until linked: a link refused (too deep) frees it.
        TParagraph* copy = copy_.get();
        Adopt(copy, *Block);
        if (!par) {
            if (Block->PeekFirstPar())
                Block->PeekFirstPar()->InsertPrevPar(copy);
            else
                Block->SetFirstPar(copy);
        } else if (asFirstChild_ || (par->ParagraphType() == wpptTable && copy->ParagraphType() == wpptRow)) {
            if (par->FirstChild())
                par->FirstChild()->InsertPrevPar(copy);
            else
                par->InsertFirstChild(copy);
        } else {
            par->InsertNextPar(copy);
        }
        (void)copy_.release();
        if (c.RedoOption) {
            c.applyingUndo_ = false;
            c.RecordUndo(copy, wpundoact::InsertedPar, kUndoNameRedo, 0, false);
            c.applyingUndo_ = true;
        }
        break;
    }
    case wpundoact::TextObject:
        if (auto* object = dynamic_cast<TWPTextObj*>(par->GetObjectByIndex(SavedPos)))
            object->LoadFromString(StringValue);
        break;
    case wpundoact::MovedDown:
        par->MoveDown();
        break;
    case wpundoact::SplitOff: {
        TParagraph* head = par->Prev();
        if (cursor.CaretPar() == par) cursor.PlaceCaret(head, head->CharCount() + cursor.CaretPos());
        head->AbsorbNext();
        break;
    }
    case wpundoact::JoinedBack: {
        const int32_t caret = cursor.CaretPar() == par ? cursor.CaretPos() : -1;
        TParagraph* tail = par->SplitAt(SavedPos, false);
        tail->SetParagraphType(type_);
        SetStates(*tail, state_);
        tail->TWPTextStyle::Assign(copy_.get());
        tail->AssignTabs(copy_.get());
        tail->SetStyleID(styleNumber_);
        tail->SectionID = sectionId_;
        tail->SetHTMLTagName(tagName_);
        tail->MarkAttr = markAttr_;
        tail->IncludeState(wpps::NeedsReformat);
        par->MarkAttr = headMarkAttr_;
        if (caret > SavedPos) cursor.PlaceCaret(tail, caret - SavedPos);
        if (c.RedoOption) {
            c.applyingUndo_ = false;
            c.RecordUndo(tail, wpundoact::SplitOff, kUndoNameRedo, 0, false);
            c.applyingUndo_ = true;
        }
        break;
    }
    default:
        return;
    }
    c.NeedReformat = true;
    if ((Action >= wpundoact::ParText && Action <= wpundoact::Style) || Action == wpundoact::TextObject)
        c.RequestReformat();
}

}  // namespace ov
