// The formatting dialogs' undo steps and the fence after a change that recorded none.
#include "engine/ui/dialog_undo.h"

#include "engine/editor/rtf_edit.h"
#include "engine/model/attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/text_block.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/undo_stack.h"

namespace ov {

namespace {

bool RecordsUndo(TWPCustomRtfEdit& editor)
{
    return editor.Memo().HasData() && (editor.EditOptions() & OptionBit(wpActivateUndo));
}

}  // namespace

TWPDialogChange::TWPDialogChange(TWPCustomRtfEdit& editor) : editor_(editor)
{
    if (!editor.Memo().HasData()) return;
    editor.FlushPendingInput();
    undo_.emplace(*editor.RTFData(), editor.FindActiveText(), RecordsUndo(editor));
    // OK on a dialog whose values are those the document has writes them all again: the
    // document as it was tells whether the step holds a change.
    if (undo_->Active()) before_ = editor.SaveToString("WPT", false, false);
}

TWPDialogChange::~TWPDialogChange()
{
    // The bracket's writes are applied while the step still records them.
    if (bracketed_) bracketed_->EndUpdate();
    if (suppressed_) editor_.RTFData()->EnableUndo();
    bool unchanged = false;
    try {
        unchanged = before_ && editor_.SaveToString("WPT", false, false) == *before_;
    } catch (...) {
        // Nothing may leave a destructor: a document that cannot be written is taken as changed.
    }
    // An undo of a step without a change would show nothing and take nothing back.
    if (unchanged) undo_->Discard();
    undo_.reset();
    if (!unchanged) editor_.SetModified(true);
}

void TWPDialogChange::BracketAttributes()
{
    if (!undo_ || bracketed_) return;
    bracketed_ = &editor_.TextCursor().GetAttrInterface();
    bracketed_->BeginUpdate();
}

void TWPDialogChange::RecordPageSetup()
{
    if (undo_ && undo_->Active()) editor_.RTFData()->RecordMarginsUndo(0);
}

void TWPDialogChange::RecordStyleSheet()
{
    if (undo_ && undo_->Active()) editor_.RTFData()->RecordStyleSheetUndo();
}

void TWPDialogChange::RecordAllText()
{
    if (!undo_ || !undo_->Active() || suppressed_) return;
    TWPRTFDataCollection& doc = *editor_.RTFData();
    for (TWPRTFDataBlock* block : doc.Blocks())
        if (TParagraph* first = block->PeekFirstPar()) doc.RecordUndo(first, wpundoact::WholeText, 0, 0, false);
    doc.DisableUndo();
    suppressed_ = true;
}

TWPDialogUndoFence::TWPDialogUndoFence(TWPCustomRtfEdit* editor) : editor_(editor)
{
    if (editor_ && RecordsUndo(*editor_)) addedBefore_ = editor_->RTFData()->GetUndoStack().AddedCount();
    else editor_ = nullptr;
}

void TWPDialogUndoFence::Closed(bool changed)
{
    if (!changed || !editor_ || !RecordsUndo(*editor_)) return;
    TWPRTFDataCollection& doc = *editor_->RTFData();
    if (doc.GetUndoStack().AddedCount() == addedBefore_) doc.ClearUndo();
}

}  // namespace ov
