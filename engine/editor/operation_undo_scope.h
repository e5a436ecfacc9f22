// TOperationUndoScope: one editing operation of the editor as one undo step.
#pragma once

#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/undo_stack.h"

namespace ov {

// While the editor asks for undo, the operation's block records its changes in one undo group
// that starts a new step with a caret checkpoint; the block's switch and the group are put
// back on every way out. Without undo nothing is recorded, and an operation that recorded
// nothing but the checkpoint leaves no step: an undo would show no change and take nothing back.
class TOperationUndoScope {
public:
    TOperationUndoScope(TWPRTFDataCollection& doc, TWPRTFDataBlock* block, bool active)
        : doc_(doc), block_(block), active_(active && block)
    {
        if (!active_) return;
        saved_ = block_->RecordUndo;
        doc_.StartNewUndoStep();
        block_->RecordUndo = true;
        TWPUndoStack& stack = doc_.GetUndoStack();
        // Only a scope that opens the group owns its step; a nested one is part of another's.
        const bool outermost = !stack.InGroup();
        doc_.BeginUndoGroup();
        if (outermost && stack.InGroup()) group_ = stack.GroupNumber();
        doc_.RecordUndo(nullptr, wpundoact::Caret, 0, 0, false);
        addedAfterCaret_ = stack.AddedCount();
    }
    ~TOperationUndoScope()
    {
        if (!active_) return;
        const bool open = doc_.EndUndoGroup();
        block_->RecordUndo = saved_;
        TWPUndoStack& stack = doc_.GetUndoStack();
        if (open || group_ == 0 || (!discard_ && stack.AddedCount() != addedAfterCaret_)) return;
        const int32_t group = group_;
        const void* source = &doc_;
        stack.RemoveEntriesIf(
            [group, source](const TWPUndoObject& s) { return !s.IsRedo && s.Group == group && s.Source == source; });
        doc_.StartNewUndoStep();
        doc_.UndoChanged();
    }
    TOperationUndoScope(const TOperationUndoScope&) = delete;
    TOperationUndoScope& operator=(const TOperationUndoScope&) = delete;

    bool Active() const { return active_; }
    // The operation turned out to change nothing: its step goes when the scope ends.
    void Discard() { discard_ = true; }
    // Records a snapshot of the paragraph for the action while undo is asked for.
    void Record(TParagraph* par, int32_t action)
    {
        if (active_ && par) doc_.RecordUndo(par, action, 0, 0, false);
    }

private:
    TWPRTFDataCollection& doc_;
    TWPRTFDataBlock* block_;
    bool active_;
    bool saved_ = false;
    // The group this scope opened (0: none, or one opened before it), and the count of steps
    // ever added just after its checkpoint.
    int32_t group_ = 0;
    int64_t addedAfterCaret_ = 0;
    bool discard_ = false;
};

}  // namespace ov
