// The news a document sends to the engines that show it: the codes, what comes with them and
// the engine's receiving end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

namespace ov {

class TWPRTFDataBlock;
class TWPTextObjBase;

// The page size that the measuring of a page (wpnMeasurePage) lets an engine change (twips).
struct TWPMeasurePageParam {
    int32_t PageNumber = 0;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    int32_t LeftMargin = 0;
    int32_t TopMargin = 0;
    int32_t RightMargin = 0;
    int32_t BottomMargin = 0;
    bool UseValues = false;  // the values are to be taken
    bool Changed = false;  // the page counts as changed
};

// The codes of RTFDataNotify. The enumeration is open: an engine's notify handler may turn a
// code into another one, so a value outside this list is still a code.
enum TWPNotifyCode : int32_t {
    wpnRepaint = 1000,
    wpnBuildPageTable = 1002,
    wpnArrangePages = 1003,
    wpnReformat = 1006,  // reformat what changed
    wpnCaretMoved = 1007,
    wpnSelectionChanged = 1008,
    wpnActivateBody = 1009,  // the engine makes the body its active text
    wpnBlockDestroying = 1012,  // with the block
    wpnBeforeClear = 1013,
    wpnAfterClear = 1014,
    wpnDocumentLoaded = 1015,  // with the new body block
    wpnTextObjectChanged = 1016,  // with the text object
    wpnMeasurePage = 1018,
    wpnActiveBlockChanged = 1020,
    wpnActiveTextChanged = 1021,
    wpnLinesInvalid = 1022,
    wpnReformatAll = 1024,  // every paragraph is measured again
    wpnMouseCaretPlaced = 1025,
    wpnReformatNow = 1029,
    wpnContentsLoaded = 1030,  // with the block, when one is named
    wpnBlockAddedOrCleared = 1031,  // with the block
    wpnTextTyped = 1032,
    wpnUndoChanged = 1034,
    wpnSelectionDeleted = 1039,
};

// What comes with a notification: nothing, the block it concerns or the text object.
class TWPNotifyParam {
public:
    // Implicit, so that a block, an object or nullptr can be passed as it stands.
    TWPNotifyParam() = default;
    TWPNotifyParam(TWPRTFDataBlock* block) : value_(block) { }
    TWPNotifyParam(TWPTextObjBase* object) : value_(object) { }
    TWPNotifyParam(TWPMeasurePageParam* page) : value_(page) { }
    TWPNotifyParam(std::nullptr_t) { }

    // Nil unless the parameter is of that kind.
    TWPRTFDataBlock* Block() const
    {
        auto* p = std::get_if<TWPRTFDataBlock*>(&value_);
        return p ? *p : nullptr;
    }
    TWPTextObjBase* TextObject() const
    {
        auto* p = std::get_if<TWPTextObjBase*>(&value_);
        return p ? *p : nullptr;
    }
    TWPMeasurePageParam* MeasurePage() const
    {
        auto* p = std::get_if<TWPMeasurePageParam*>(&value_);
        return p ? *p : nullptr;
    }
    bool IsEmpty() const { return Block() == nullptr && TextObject() == nullptr && MeasurePage() == nullptr; }

private:
    std::variant<std::monostate, TWPRTFDataBlock*, TWPTextObjBase*, TWPMeasurePageParam*> value_;
};

// An engine that shows the document and is told about its changes.
class IWPDocumentEngine {
public:
    virtual ~IWPDocumentEngine() = default;
    virtual void RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam& param) = 0;
};

}  // namespace ov
