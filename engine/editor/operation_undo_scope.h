// TOperationUndoScope: one editing operation of the editor as one undo step.
#pragma once

#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_snapshot.h"

namespace ov {

// While the editor asks for undo, the operation's block records its changes in one undo group
// that starts a new step with a caret checkpoint; the block's switch and the group are put
// back on every way out. Without undo nothing is recorded.
class TOperationUndoScope {
public:
    TOperationUndoScope(TWPRTFDataCollection& doc, TWPRTFDataBlock* block, bool active)
        : doc_(doc), block_(block), active_(active && block)
    {
        if (!active_) return;
        saved_ = block_->RecordUndo;
        doc_.StartNewUndoStep();
        block_->RecordUndo = true;
        doc_.BeginUndoGroup();
        doc_.RecordUndo(nullptr, wpundoact::Caret, 0, 0, false);
    }
    ~TOperationUndoScope()
    {
        if (!active_) return;
        doc_.EndUndoGroup();
        block_->RecordUndo = saved_;
    }
    TOperationUndoScope(const TOperationUndoScope&) = delete;
    TOperationUndoScope& operator=(const TOperationUndoScope&) = delete;

    bool Active() const { return active_; }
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
};

}  // namespace ov
