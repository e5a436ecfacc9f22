// TWPStyleSheetUndoObject: one undo step that puts back the document's paragraph and numbering
// styles as they were before a change.
#pragma once

#include <memory>

#include "engine/model/undo_stack.h"

namespace ov {

class TWPRTFDataCollection;
class TWPRTFProps;

class TWPStyleSheetUndoObject : public TWPUndoObject {
public:
    // Takes a copy of the styles the document has now.
    explicit TWPStyleSheetUndoObject(TWPRTFDataCollection& collection);
    ~TWPStyleSheetUndoObject() override;
    void Apply() override;
    bool CanMergeWith(const TWPUndoObject*) const override { return false; }

private:
    TWPRTFDataCollection& collection_;
    // Holds the copies; the styles keep their numbers, which the paragraphs name.
    std::unique_ptr<TWPRTFProps> copy_;
};

}  // namespace ov
