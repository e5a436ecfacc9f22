// Stand-ins for the paragraph editing tests: a block with cursor markers, an undo switch and
// format options, and a text object that carries a number to tell copies apart.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/model/text_obj_base.h"
#include "model_test_support.h"

namespace ov::test {

class EditBlock : public TestBlock {
public:
    using TestBlock::TestBlock;
    bool UndoRecording() const override { return recording; }
    void SetUndoRecording(bool on) override { recording = on; }
    std::vector<TWPPositionMarker>* PositionMarkers() override { return &markers; }
    bool HasFormatOptionEx(TWPFormatOptionEx option) const override { return options.count(option) > 0; }
    void ParagraphDestroying(TParagraph& par) override
    {
        for (auto& m : markers)
            if (m.Par == &par) m.Par = nullptr;
    }
    // Adds a marker and flags its paragraph; returns its index.
    size_t Mark(TParagraph* par, int32_t pos)
    {
        par->IncludeState(wpps::CursorMarker);
        markers.push_back({par, pos, 0});
        return markers.size() - 1;
    }

    bool recording = false;
    std::vector<TWPPositionMarker> markers;
    std::set<TWPFormatOptionEx> options;
};

// A text object with a number; clones keep the number.
class NumberedObj : public TWPTextObjBase {
public:
    explicit NumberedObj(int32_t number = 0) : Number(number) { ++live; }
    ~NumberedObj() override { --live; }
    void AssignObject(const TWPTextObjBase& source) override
    {
        TWPTextObjBase::AssignObject(source);
        Number = static_cast<const NumberedObj&>(source).Number;
    }
    int32_t Number;
    static inline int32_t live = 0;

protected:
    std::unique_ptr<TWPTextObjBase> CreateSame() const override { return std::make_unique<NumberedObj>(); }
};

// The number of the object at a position, 0 without one.
inline int32_t ObjNumberAt(const TParagraph& par, int32_t pos)
{
    const auto* o = static_cast<const NumberedObj*>(par.ObjectAt(pos));
    return o ? o->Number : 0;
}

}  // namespace ov::test
