// The undo recording of the attribute interfaces: whether the cursor's engine records undo,
// the recorder, and a group that closes also when an exception passes.
#pragma once

#include <cstdint>

#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/model_hooks.h"
#include "engine/model/rtf_props.h"
#include "engine/model/vcl_strings.h"

namespace ov {

// The undo name of every step that an attribute interface records.
inline constexpr int32_t kUndoChangeAttributes = meutChangeAttributes - meutNone;
// Undo actions: the character attributes, the paragraph attributes, the paragraph style.
inline constexpr int32_t kUndoActionChars = 2;
inline constexpr int32_t kUndoActionParAttrs = 5;
inline constexpr int32_t kUndoActionStyle = 7;

// The document's undo recorder when the cursor's engine records undo; nil otherwise.
inline IWPUndoRecorder* AttrUndoRecorder(const TWPRTFDataCursor& cursor)
{
    const IWPCursorEngine* engine = cursor.GetEngine();
    if (engine == nullptr || !engine->HasEditOption(wpActivateUndo)) return nullptr;
    TWPRTFProps* props = cursor.GetRTFProps();
    return props != nullptr ? props->UndoOwner() : nullptr;
}

// One undo group for its lifetime (nothing without a recorder).
class TWPAttrUndoGroup {
public:
    explicit TWPAttrUndoGroup(IWPUndoRecorder* recorder) : recorder_(recorder)
    {
        if (recorder_) recorder_->BeginUndoGroup();
    }
    ~TWPAttrUndoGroup()
    {
        if (recorder_) recorder_->EndUndoGroup();
    }
    TWPAttrUndoGroup(const TWPAttrUndoGroup&) = delete;
    TWPAttrUndoGroup& operator=(const TWPAttrUndoGroup&) = delete;

private:
    IWPUndoRecorder* recorder_;
};

}  // namespace ov
