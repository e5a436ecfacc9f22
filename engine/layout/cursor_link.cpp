// The document cursor's view of an engine: the engine's option words, its protection rules
// and its notifications. The protection settings are numbered differently in the two layers,
// so they are translated bit by bit.
#include "engine/layout/engine_basis.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_collection.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

class TWPEngineCursorLink : public IWPCursorEngine {
public:
    explicit TWPEngineCursorLink(TWPRTFEngineBasis& engine) : engine_(engine) { }
    uint32_t EditOptions() const override { return engine_.EditOptions; }
    uint32_t EditOptionsEx() const override { return engine_.EditOptionsEx; }
    uint32_t ProtectedProp() const override
    {
        const TProtectProp p = engine_.ProtectedProp;
        auto has = [&](wpprotect::TProtectProps b) { return (p & ProtectBit(b)) != 0; };
        uint32_t result = 0;
        if (has(wpprotect::ppProtectSelectedTextToo)) result |= 1u << ppProtectSelectedTextToo;
        if (has(wpprotect::ppInsertpointKeepStructure)) result |= 1u << ppInsertpointKeepStructure;
        if (has(wpprotect::ppDontUseAttrOfProtected)) result |= 1u << ppDontUseAttrOfProtected;
        if (has(wpprotect::ppAllExceptForEditFields)) result |= 1u << ppAllExceptForEditFields;
        return result;
    }
    uint32_t GetProtection(TParagraph* par, int32_t position, bool checkClearSelection) override
    {
        return engine_.GetProtection(par, position, checkClearSelection);
    }
    TWPTextObj* FindEnclosingObject(TParagraph* par, int32_t position, uint8_t objType) override
    {
        return engine_.FindEnclosingObject(par, position, uint16_t(1u << objType));
    }
    int32_t ComparePositions(TParagraph* par1, int32_t pos1, TParagraph* par2, int32_t pos2) override
    {
        if (par1 == par2) return pos1 < pos2 ? -1 : pos1 > pos2 ? 1 : 0;
        // The engine answers 1 when the first lies before the second, 2 after, 0 unrelated.
        const int32_t order = engine_.ComparePositions(par1, par2, pos2, pos1);
        return order == 1 ? -1 : order == 2 ? 1 : 0;
    }
    // The field left is asked first; when it lets the caret go, the field entered.
    void EditFieldFocus(TWPTextObj* leaving, TWPTextObj* entering, bool& refuse) override
    {
        if (leaving) engine_.DoEditFieldFocus(leaving->Name(), false, leaving, refuse);
        if (entering && !refuse) engine_.DoEditFieldFocus(entering->Name(), true, entering, refuse);
    }
    void SetStateFlag() override { engine_.SetStateFlag(); }
    void ResetStateFlag() override { engine_.ResetStateFlag(); }
    void EngineNotify(TWPNotifyCode code) override { engine_.RTFDataNotify(code, TWPNotifyParam()); }

private:
    TWPRTFEngineBasis& engine_;
};

}  // namespace

std::unique_ptr<IWPCursorEngine> MakeCursorLink(TWPRTFEngineBasis& engine)
{
    return std::make_unique<TWPEngineCursorLink>(engine);
}

}  // namespace ov
