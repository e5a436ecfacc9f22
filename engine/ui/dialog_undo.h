// The undo side of the formatting dialogs. TWPDialogChange makes one change a dialog writes to
// its editor's document one undo step; TWPDialogUndoFence, taken when a dialog opens, sees to
// it that a change the dialog made without recording a step is not followed by an undo that
// takes back an older step in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/editor/operation_undo_scope.h"

namespace ov {

class TWPAbstractCharAttrInterface;
class TWPCustomRtfEdit;

class TWPDialogChange {
public:
    // Typing still waiting to go in goes in first, as a step of its own.
    explicit TWPDialogChange(TWPCustomRtfEdit& editor);
    // Marks the document changed; a change that left the document as it was records no step.
    ~TWPDialogChange();
    TWPDialogChange(const TWPDialogChange&) = delete;
    TWPDialogChange& operator=(const TWPDialogChange&) = delete;

    // The editor's attribute interface takes the change's writes in one bracket, applied to a
    // selection in one pass when the change ends.
    void BracketAttributes();
    // Each records, before the change writes it, what paragraph snapshots do not hold.
    void RecordPageSetup();
    void RecordStyleSheet();
    // The whole text of every block, for a change that reaches paragraphs anywhere (a style
    // sheet's): nothing more is recorded until the change ends.
    void RecordAllText();

private:
    TWPCustomRtfEdit& editor_;
    std::optional<TOperationUndoScope> undo_;
    // The document in the program's own format (which keeps every attribute as it is) before
    // the change, while undo is recorded.
    std::optional<std::string> before_;
    bool suppressed_ = false;
    TWPAbstractCharAttrInterface* bracketed_ = nullptr;
};

class TWPDialogUndoFence {
public:
    explicit TWPDialogUndoFence(TWPCustomRtfEdit* editor);
    // The dialog closed; changed: it changed the document (confirmed, or applied before it
    // closed). A change that recorded no step leaves the older steps describing a document that
    // is no longer there: the history goes, rather than undo taking one of them back instead.
    void Closed(bool changed);

private:
    TWPCustomRtfEdit* editor_;
    int64_t addedBefore_ = 0;
};

}  // namespace ov
