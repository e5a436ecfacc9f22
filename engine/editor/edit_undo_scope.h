// EditUndoScope: while an edit driven by the clipboard or a drop changes the active block,
// the block records undo (when the editor asks for undo), all of it as one step.
#pragma once

#include "engine/model/data_collection.h"
#include "engine/model/text_block.h"

namespace ov {

class EditUndoScope {
public:
    EditUndoScope(TWPRTFDataCollection& doc, TWPRTFDataBlock* block, bool activate)
        : doc_(doc), block_(block), saved_(block && block->RecordUndo)
    {
        if (!block_) return;
        block_->RecordUndo = saved_ || activate;
        if (block_->RecordUndo) {
            doc_.BeginUndoGroup();
            open_ = true;
        }
    }
    ~EditUndoScope()
    {
        if (open_) doc_.EndUndoGroup();
        // A paste that does not insert replaces the text, and the block with it.
        if (block_ && doc_.HasBlock(block_)) block_->RecordUndo = saved_;
    }
    EditUndoScope(const EditUndoScope&) = delete;
    EditUndoScope& operator=(const EditUndoScope&) = delete;

private:
    TWPRTFDataCollection& doc_;
    TWPRTFDataBlock* block_;
    bool saved_;
    bool open_ = false;
};

}  // namespace ov
