// TWPFoundTextAttrInterface: the attribute interface on the text that the cursor's finder
// found last. Reading collects what the found characters have in common; writing queues
// operations as the selected-text interface does and applies them to the found range.
#pragma once

#include "engine/model/selected_text_attr.h"

namespace ov {

class TWPTextFinder;

class TWPFoundTextAttrInterface : public TWPSelectedTextAttrInterface {
public:
    TWPFoundTextAttrInterface(TWPRTFDataCursor& cursor, TWPTextFinder& finder);

    // Collects the character attributes of the found range (no paragraph attributes, no tab
    // stops); False when nothing is found.
    bool Refresh(bool force) override;
    int32_t CollectedTabCount() override { return 0; }
    void GetCollectedTab(int32_t, int32_t&, int32_t&, int32_t&, TTabKind&) override { }
    // The queue goes to the found range; without one it is dropped.
    void ApplyOperations() override;

    TWPTextFinder& Finder;

private:
    // The found range with its earlier end first; False when there is none.
    bool FoundRange(TWPApplyRange& range) const;
};

}  // namespace ov
