// TWPMarginsUndoObject: one undo step that puts back the page of a section (or of the document's
// page setup) as it was before a change: its paper and orientation, margins, header and footer
// distances and default tab stop. The ruler changes the margins alone, the page setup and the
// tab stop dialogs the rest.
#pragma once

#include <cstdint>

#include "engine/model/section_props.h"
#include "engine/model/undo_stack.h"

namespace ov {

class TWPRTFDataCollection;

class TWPMarginsUndoObject : public TWPUndoObject {
public:
    // Takes the page the section (0: the page setup) has now.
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
    TWPSectionPage page_;
};

}  // namespace ov
