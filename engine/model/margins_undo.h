// TWPMarginsUndoObject: one undo step that puts back the page margins of a section (or of the
// document's page setup) as they were before a change.
#pragma once

#include <cstdint>

#include "engine/model/undo_stack.h"

namespace ov {

class TWPRTFDataCollection;
class TWPRTFSectionProps;

class TWPMarginsUndoObject : public TWPUndoObject {
public:
    // Takes the margins the section (0: the page setup) has now.
    TWPMarginsUndoObject(TWPRTFDataCollection& collection, int32_t sectionID);
    void Apply() override;
    // Every margin change is a step of its own: two drags are undone one at a time.
    bool CanMergeWith(const TWPUndoObject*) const override { return false; }
    // The section is known (a section removed since leaves nothing to restore).
    bool Captured() const { return captured_; }

private:
    TWPRTFSectionProps* Props() const;

    TWPRTFDataCollection& collection_;
    int32_t sectionID_;
    bool captured_ = false;
    uint8_t localFlags_ = 0;
    int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

}  // namespace ov
