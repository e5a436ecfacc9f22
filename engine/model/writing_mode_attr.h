// TWPCurrentWritingmodeAttrInterface: the attribute interface when nothing is selected - the
// document's writing attributes (what the next typed character receives) and the caret's
// paragraph, written through the same queue as the selection.
#pragma once

#include <cstdint>

#include "engine/model/selected_text_attr.h"

namespace ov {

class TWPCurrentWritingmodeAttrInterface : public TWPSelectedTextAttrInterface {
public:
    using TWPSelectedTextAttrInterface::TWPSelectedTextAttrInterface;

    // The writing attributes' record and the caret paragraph's attributes; False without a
    // caret paragraph.
    bool Refresh(bool force) override;
    bool GetParAttrInherited(int32_t id, int32_t& value) override;
    int32_t CollectedTabCount() override { return 0; }
    void GetCollectedTab(int32_t, int32_t&, int32_t&, int32_t&, TTabKind&) override { }
    uint32_t GetCharAttrIndex() override;
    void SetCharAttrIndex(uint32_t word) override;
    void Clear() override;
    void ToggleStyles(uint32_t styles) override;
    // Paragraph codes to the caret's paragraph, character codes to the writing attributes.
    void ApplyOperations() override;
};

}  // namespace ov
