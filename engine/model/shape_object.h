// TWPOCustomShape and TWPOShape: embedded objects that draw a simple shape with a pen, a
// brush and a caption.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/wp_object.h"
#include "platform/gfx/color.h"
#include "platform/gfx/pen_brush.h"

namespace ov {

enum TShapeType : uint8_t {
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle,
    stParenteseLeft,
    stParenteseRight,
};

class TWPOCustomShape : public TWPObject {
public:
    using TWPObject::TWPObject;
    void Paint(TCanvas& canvas, const TRect& rect, uint32_t modes, const TWPTextObj* textObject) override;

    TColor Color = clWhite;  // fills the rectangle unless Transparent
    bool Transparent = false;
    TPen Pen;
    TBrush Brush;
    std::string Caption;  // UTF-8
    TShapeType Shape = stRectangle;
};

class TWPOShape : public TWPOCustomShape {
public:
    using TWPOCustomShape::TWPOCustomShape;
    std::string ClassName() const override { return "TWPOShape"; }
    std::shared_ptr<TWPObject> CreateSame(TWPRTFDataCollection* document) const override;
    void WriteProperties(TWPPropertyWriter& writer) const override;
    bool ReadProperty(const std::string& name, const TWPPropertyValue& value) override;
};

}  // namespace ov
