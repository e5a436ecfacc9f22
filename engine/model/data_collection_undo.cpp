// TWPRTFDataCollection: the document's side of undo - recording snapshots of its paragraphs,
// undoing and redoing them, groups and locks - and the update level.
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/margins_undo.h"
#include "engine/model/style_sheet_undo.h"
#include "engine/model/typed_undo.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/undo_stack.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

namespace ov {

namespace {

constexpr int32_t kAttributeSetters = 4;  // the undo name the attribute setters pass

// Actions whose older snapshot of the same paragraph already holds the state before a row
// of such changes.
bool MergingAction(int32_t action)
{
    return action == 2 || (action >= 4 && action <= 7) || action == 9 || action == 10;
}

// The object as a T when it is one. T is final, so comparing the exact class gives the answer of
// a dynamic_cast at a fraction of its cost: the attribute setters ask for every change a reader
// makes, on every paragraph it loads.
template <class T, class Base> T* AsFinal(Base* object)
{
    static_assert(std::is_final_v<T>);
    return object != nullptr && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

}  // namespace

TWPUndoStack& TWPRTFDataCollection::GetUndoStack()
{
    if (externalUndoStack_) return *externalUndoStack_;
    if (!ownUndoStack_) {
        ownUndoStack_ = std::make_unique<TWPUndoStack>();
        LinkOwnStack();
    }
    return *ownUndoStack_;
}

void TWPRTFDataCollection::LinkOwnStack()
{
    TWPUndoManagerLink& link = ownUndoStack_->AddLink(this);
    link.Before = [this] {
        NeedReformat = false;
        cursor_->HideSelection();
        cursor_->RememberPlaces();
    };
    link.After = [this] {
        cursor_->RestorePlaces();
        cursor_->KeepCaretInText();
        if (NeedReformat) {
            NeedReformat = false;
            Notify(wpnReformat);
        }
        UndoChanged();
    };
}

void TWPRTFDataCollection::SetExternalUndoStack(TWPUndoStack* stack)
{
    if (externalUndoStack_) externalUndoStack_->RemoveEntriesOf(this), externalUndoStack_->RemoveLink(this);
    externalUndoStack_ = stack;
    if (stack) {
        ownUndoStack_.reset();
        TWPUndoManagerLink& link = stack->AddLink(this);
        link.Before = [this] {
            NeedReformat = false;
            cursor_->HideSelection();
            cursor_->RememberPlaces();
        };
        link.After = [this] {
            cursor_->RestorePlaces();
            cursor_->KeepCaretInText();
            if (NeedReformat) {
                NeedReformat = false;
                Notify(wpnReformat);
            }
            UndoChanged();
        };
    }
}

bool TWPRTFDataCollection::UndoLocked()
{
    return GetUndoStack().IsLocked(this);
}

void TWPRTFDataCollection::RecordUndo(TWPTextStyle* object, int32_t action, int32_t undoName, int32_t position,
                                      bool toRedo)
{
    if (applyingUndo_) return;
    // Suppressed, nothing but a caret checkpoint is recorded, and what records nothing is no
    // edit that ends the redo list: a reader filling a new document asks on every attribute.
    if (recordingSuppressed_ && action != wpundoact::Caret) return;
    TWPUndoStack& stack = GetUndoStack();
    if (!undoInProgress_ && !redoInProgress_) {
        if (justUndone_ || stack.CanRedo()) stack.StartNewStep();
        stack.ClearRedo();
        justUndone_ = false;
        redoRecording_ = false;
    }
    const bool intoRedo = toRedo || redoRecording_;

    if (action == wpundoact::Caret) {
        TParagraph* caret = cursor_->CaretPar();
        auto* block = caret ? dynamic_cast<TWPRTFDataBlock*>(caret->Owner()) : nullptr;
        if (!block || !HasBlock(block)) return;
        auto* top = dynamic_cast<TVOZadezUndoObject*>(stack.LastUndoObject(intoRedo));
        if (top && top->Action == wpundoact::Caret && top->LivePar == caret && top->SavedPos != 0) return;
        auto step = std::make_unique<TVOZadezUndoObject>(*this, *block, action);
        step->Capture(caret, cursor_->CaretPos());
        stack.AddOrMergeUndoObject(intoRedo, std::move(step));
        return;
    }
    auto* par = AsFinal<TParagraph>(object);
    if (!par || recordingSuppressed_ || stack.IsLocked(this)) return;
    if (action <= 0 || action == 8 || action > wpundoact::JoinedBack) return;
    auto* block = AsFinal<TWPRTFDataBlock>(par->Owner());
    if (!block) return;
    // The attribute setters ask on every change; they are heard only while the block records
    // undo. An operation that pauses the switch records its own steps, and a snapshot of a
    // paragraph it inserts would otherwise be put back over whatever stands at its place.
    // Asked first: a reader sets attributes on every paragraph it makes.
    if (action == wpundoact::Attributes && undoName == kAttributeSetters && !block->RecordUndo) return;
    if (!HasBlock(block)) return;
    if (MergingAction(action) && !intoRedo) {
        auto* top = dynamic_cast<TVOZadezUndoObject*>(stack.LastUndoObject(false));
        // Only a step of the same group covers this change: a new group, or a change outside
        // the group of the top step, starts its own snapshot.
        const int32_t group = stack.InGroup() || stack.Undoing() || stack.Redoing() ? stack.GroupNumber() : 0;
        // A snapshot made among other values of the merge fields covers none of this change.
        if (top && top->Action == action && top->LivePar == par && top->Block == block && top->Group == group &&
            top->MergeContext == MergeContext()) {
            int32_t path[3];
            block->GetParagraphPath(par, path[0], path[1], path[2]);
            if (path[0] == top->Path[0] && path[1] == top->Path[1] && path[2] == top->Path[2]) return;
        }
    }
    auto step = std::make_unique<TVOZadezUndoObject>(*this, *block, action);
    step->Capture(par, position);
    stack.AddOrMergeUndoObject(intoRedo, std::move(step));
}

TWPRTFDataBlock* TWPRTFDataCollection::TypedUndoBlock(TParagraph& par)
{
    if (applyingUndo_ || recordingSuppressed_) return nullptr;
    auto* block = AsFinal<TWPRTFDataBlock>(par.Owner());
    if (!block || !block->RecordUndo || !HasBlock(block)) return nullptr;
    TWPUndoStack& stack = GetUndoStack();
    if (stack.IsLocked(this)) return nullptr;
    if (!undoInProgress_ && !redoInProgress_) {
        if (justUndone_ || stack.CanRedo()) stack.StartNewStep();
        stack.ClearRedo();
        justUndone_ = false;
        redoRecording_ = false;
    }
    return block;
}

bool TWPRTFDataCollection::RecordTypedInsert(TParagraph& par, int32_t pos, std::u16string_view text, uint32_t word)
{
    TWPRTFDataBlock* block = text.empty() ? nullptr : TypedUndoBlock(par);
    if (!block) return false;
    TWPUndoStack& stack = GetUndoStack();
    auto* top = stack.InGroup() ? nullptr : dynamic_cast<TWPTypedUndoObject*>(stack.LastUndoObject(false));
    bool added = false;
    // Each word typed begins a step of its own, also inside one run of text.
    for (size_t i = 0; i < text.size();) {
        size_t j = i + 1;
        while (j < text.size() && !(IsWordDelimiterChar(text[j - 1]) && !IsWordDelimiterChar(text[j]))) ++j;
        const int32_t at = pos + int32_t(i);
        if (!top || !top->ContinuesInsert(par, at, text[i])) {
            auto step = std::make_unique<TWPTypedUndoObject>(*this, *block, par, at, true, false);
            top = step.get();
            stack.AddUndoObject(false, std::move(step));
            added = true;
        }
        top->AddInserted(text.substr(i, j - i), word);
        i = j;
    }
    if (added) UndoChanged();
    return true;
}

bool TWPRTFDataCollection::RecordTypedDelete(TParagraph& par, int32_t pos, bool backward)
{
    if (pos < 0 || pos >= par.CharCount() || par.HasObjectAt(pos)) return false;
    TWPRTFDataBlock* block = TypedUndoBlock(par);
    if (!block) return false;
    TWPUndoStack& stack = GetUndoStack();
    auto* top = stack.InGroup() ? nullptr : dynamic_cast<TWPTypedUndoObject*>(stack.LastUndoObject(false));
    if (top && backward && top->TakesBackBackspace(par, pos)) {
        // Backspace over what was just typed: the step types less, and none is left when it
        // types nothing.
        top->DropLastInserted();
        if (top->Empty()) {
            stack.RemoveEntriesIf([top](const TWPUndoObject& s) { return &s == top; });
            UndoChanged();
        }
        return true;
    }
    if (!top || !top->ContinuesDelete(par, pos, backward)) {
        auto step = std::make_unique<TWPTypedUndoObject>(*this, *block, par, pos, false, backward);
        top = step.get();
        top->AddDeleted(par, pos);
        stack.AddUndoObject(false, std::move(step));
        UndoChanged();
        return true;
    }
    top->AddDeleted(par, pos);
    return true;
}

void TWPRTFDataCollection::RecordMarginsUndo(int32_t sectionID)
{
    if (applyingUndo_ || recordingSuppressed_) return;
    TWPUndoStack& stack = GetUndoStack();
    if (stack.IsLocked(this)) return;
    if (!undoInProgress_ && !redoInProgress_) {
        stack.ClearRedo();
        justUndone_ = false;
        redoRecording_ = false;
    }
    auto step = std::make_unique<TWPMarginsUndoObject>(*this, sectionID);
    if (!step->Captured()) return;
    if (!redoRecording_) stack.StartNewStepOutsideGroup();
    stack.AddUndoObject(redoRecording_, std::move(step));
    UndoChanged();
}

void TWPRTFDataCollection::RecordStyleSheetUndo()
{
    if (applyingUndo_ || recordingSuppressed_) return;
    TWPUndoStack& stack = GetUndoStack();
    if (stack.IsLocked(this) || !Props()) return;
    if (!undoInProgress_ && !redoInProgress_) {
        stack.ClearRedo();
        justUndone_ = false;
        redoRecording_ = false;
    }
    auto step = std::make_unique<TWPStyleSheetUndoObject>(*this);
    if (!redoRecording_) stack.StartNewStepOutsideGroup();
    stack.AddUndoObject(redoRecording_, std::move(step));
    UndoChanged();
}

bool TWPRTFDataCollection::Undo()
{
    TWPUndoStack& stack = GetUndoStack();
    if (stack.IsLocked(this)) return false;
    struct Done {
        TWPRTFDataCollection& c;
        ~Done()
        {
            c.undoInProgress_ = false;
            c.justUndone_ = true;
        }
    } done {*this};
    undoInProgress_ = true;
    const bool undone = stack.CanUndo();
    if (RedoOption && undone) {
        stack.StartNewStep();
        RecordUndo(nullptr, wpundoact::Caret, 0, 0, true);
        // The caret goes back last when the undo is redone: it joins the undo's redo group.
        if (TWPUndoObject* caret = stack.RedoTop(); caret && caret->Group == 0) caret->Group = stack.GroupNumber() + 1;
    }
    stack.Undo();
    EnterLatestMergeContext();
    if (NeedReformat) {
        NeedReformat = false;
        Notify(wpnReformat);
    }
    return undone;
}

bool TWPRTFDataCollection::Redo()
{
    TWPUndoStack& stack = GetUndoStack();
    if (stack.IsLocked(this)) return false;
    struct Done {
        TWPRTFDataCollection& c;
        ~Done() { c.redoInProgress_ = false; }
    } done {*this};
    redoInProgress_ = true;
    stopRedo_ = false;
    bool remain = stack.CanRedo();
    while (remain && !stopRedo_) remain = stack.Redo();
    EnterLatestMergeContext();
    if (NeedReformat) {
        NeedReformat = false;
        Notify(wpnReformat);
    }
    justUndone_ = true;
    UndoChanged();
    return remain;
}

bool TWPRTFDataCollection::CanUndo()
{
    return GetUndoStack().CanUndo();
}

bool TWPRTFDataCollection::CanRedo()
{
    return GetUndoStack().CanRedo();
}

void TWPRTFDataCollection::DisableUndo()
{
    ++undoLock_;
    recordingSuppressed_ = true;
}

void TWPRTFDataCollection::EnableUndo()
{
    if (undoLock_ > 0) --undoLock_;
    if (undoLock_ == 0) recordingSuppressed_ = false;
}

void TWPRTFDataCollection::BeginParagraphUndo(int32_t undoName)
{
    if (UndoLocked()) return;
    try {
        if (TWPRTFDataBlock* block = cursor_->GetActiveBlock(); block && block->PeekFirstPar())
            RecordUndo(block->PeekFirstPar(), wpundoact::WholeText, undoName, 0, false);
    } catch (const std::exception&) {
        // A failed snapshot must not stop the edit it comes before.
    }
    ++undoLock_;
    recordingSuppressed_ = true;
}

void TWPRTFDataCollection::EndParagraphUndo()
{
    EnableUndo();
    UndoChanged();
}

void TWPRTFDataCollection::SaveCursorParUndo()
{
    if (recordingSuppressed_ || UndoLocked()) return;
    GetUndoStack().StartNewStep();
    if (TWPRTFDataBlock* block = cursor_->GetActiveBlock(); block && block->PeekFirstPar())
        RecordUndo(block->PeekFirstPar(), wpundoact::WholeText, 1, 0, false);
}

void TWPRTFDataCollection::BeginUndoGroup()
{
    const bool begin = !recordingSuppressed_ && !UndoLocked();
    undoGroupsBegun_.push_back(begin);
    if (begin) GetUndoStack().BeginGroup();
}

bool TWPRTFDataCollection::EndUndoGroup()
{
    // Recording may have been switched off or on since the group began: the stack's group is
    // closed when, and only when, this group opened it.
    if (undoGroupsBegun_.empty()) return false;
    const bool begun = undoGroupsBegun_.back();
    undoGroupsBegun_.pop_back();
    const bool open = begun ? GetUndoStack().EndGroup() : GetUndoStack().InGroup();
    if (undoGroupsBegun_.empty()) UndoChanged();
    return open;
}

void TWPRTFDataCollection::StartNewUndoStep()
{
    if (recordingSuppressed_ || UndoLocked()) return;
    GetUndoStack().StartNewStepOutsideGroup();
}

void TWPRTFDataCollection::DetachLastUndoParagraph()
{
    if (recordingSuppressed_ || UndoLocked()) return;
    GetUndoStack().StartNewStep();
}

void TWPRTFDataCollection::ClearUndo()
{
    if (externalUndoStack_)
        externalUndoStack_->RemoveEntriesOf(this);
    else if (ownUndoStack_)
        ownUndoStack_->Clear();
    if (mergeContexts_) mergeContexts_->Clear();
    justUndone_ = false;
    UndoChanged();
}

int32_t TWPRTFDataCollection::MergeContext() const
{
    return mergeContexts_ ? mergeContexts_->Current() : 0;
}

void TWPRTFDataCollection::MergedUnrecorded(std::vector<TWPMergedField> fields, bool exact)
{
    if (!exact) {
        ClearUndo();
        return;
    }
    if (fields.empty()) return;
    if (!mergeContexts_) mergeContexts_ = std::make_unique<TWPMergeContexts>(*this);
    mergeContexts_->Add(std::move(fields));
    // The contexts before the oldest step's are needed no more.
    int32_t oldest = mergeContexts_->Latest();
    const TWPUndoStack& stack = GetUndoStack();
    for (int32_t i = 0; i < stack.UndoCount(); ++i)
        if (const TWPUndoObject* s = stack.UndoItem(i); s->Source == this && s->MergeContext >= 0)
            oldest = std::min(oldest, s->MergeContext);
    for (int32_t i = 0; i < stack.RedoCount(); ++i)
        if (const TWPUndoObject* s = stack.RedoItem(i); s->Source == this && s->MergeContext >= 0)
            oldest = std::min(oldest, s->MergeContext);
    mergeContexts_->ForgetBefore(oldest);
}

void TWPRTFDataCollection::EnterMergeContext(int32_t context)
{
    if (mergeContexts_ && context >= 0) mergeContexts_->SwitchTo(context);
}

void TWPRTFDataCollection::EnterLatestMergeContext()
{
    if (mergeContexts_) mergeContexts_->SwitchTo(mergeContexts_->Latest());
}

void TWPRTFDataCollection::UndoChanged()
{
    if (recordingSuppressed_) return;
    if (OnUndoChange) OnUndoChange(*this, GetUndoStack());
    if (IWPCursorEngine* engine = cursor_->GetEngine()) engine->EngineNotify(wpnUndoChanged);
}

void TWPRTFDataCollection::EndUpdate()
{
    if (updateLevel_ > 0 && --updateLevel_ == 0) {
        NeedReformat = true;
        Notify(wpnReformat);
    }
}

// A paragraph leaving the tree can no longer be the live paragraph of the top steps.
void TWPRTFDataCollection::ForgetUndoParagraph(TParagraph& par)
{
    TWPUndoStack* stack = externalUndoStack_ ? externalUndoStack_ : ownUndoStack_.get();
    if (!stack) return;
    // The live paragraph is compared, never followed: it may be gone already.
    auto forget = [&par](TParagraph*& live) {
        if (!live) return;
        const TParagraph* stop = par.NextAfterChildren();
        for (const TParagraph* p = &par; p && p != stop; p = p->NextInTree())
            if (p == live) {
                live = nullptr;
                return;
            }
    };
    for (TWPUndoObject* top : {stack->UndoTop(), stack->RedoTop()}) {
        if (auto* step = dynamic_cast<TVOZadezUndoObject*>(top)) forget(step->LivePar);
        if (auto* step = dynamic_cast<TWPTypedUndoObject*>(top)) forget(step->LivePar);
    }
}

void TWPRTFDataCollection::ForgetUndoBlock(TWPRTFDataBlock& block)
{
    if (mergeContexts_) mergeContexts_->ForgetBlock(block);
    TWPUndoStack* stack = externalUndoStack_ ? externalUndoStack_ : ownUndoStack_.get();
    if (!stack) return;
    stack->RemoveEntriesIf([&](const TWPUndoObject& s) {
        if (auto* step = dynamic_cast<const TVOZadezUndoObject*>(&s)) return step->Block == &block;
        auto* typed = dynamic_cast<const TWPTypedUndoObject*>(&s);
        return typed && typed->Block == &block;
    });
}

}  // namespace ov
