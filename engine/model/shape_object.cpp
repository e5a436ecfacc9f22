// Shapes as embedded objects.
#include "engine/model/shape_object.h"

#include <algorithm>
#include <climits>

#include "engine/model/object_properties.h"
#include "platform/core/unicode.h"
#include "platform/gfx/canvas.h"

namespace ov {

namespace {

// Indexed by TShapeType when writing and searched in the same order when reading, so entry n must
// stay the name of enum value n. The reading loop counts to 8, the length of this table.
const char* const kShapeNames[] = {"stRectangle", "stSquare", "stRoundRect",     "stRoundSquare",
                                   "stEllipse",   "stCircle", "stParenteseLeft", "stParenteseRight"};

}  // namespace

// Fills the background, then insets the shape by half the pen width so that a thick outline stays
// inside rect. For a rect from 0 to 100 and a pen of 4, x is 2 and w is 97, so the outline runs
// from 2 to 99.
void TWPOCustomShape::Paint(TCanvas& canvas, const TRect& rect, uint32_t /*modes*/, const TWPTextObj* /*textObject*/)
{
    if (!Transparent) {
        canvas.Brush() = TBrush {Color, bsSolid};
        canvas.FillRect(rect);
    }
    canvas.Pen() = Pen;
    canvas.Brush() = Brush;
    const int32_t p = Pen.Width;
    int32_t x = rect.Left + p / 2, y = rect.Top + p / 2;
    int32_t w = rect.Right - rect.Left - p + 1, h = rect.Bottom - rect.Top - p + 1;
    // With width 0 the formula above gives one pixel too many, 101 for a rect of 100; taking it
    // off gives the same size as a pen of 1.
    if (p == 0) {
        --w;
        --h;
    }
    const int32_t s = std::min(w, h);
    // These shapes take the shorter side and are centred along the longer one: 100 by 60 becomes
    // 60 by 60, moved right by 20.
    if (Shape == stSquare || Shape == stRoundSquare || Shape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (Shape) {
    case stRectangle:
    case stSquare:
        canvas.Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        canvas.RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        break;
    case stEllipse:
    case stCircle:
        canvas.Ellipse(x, y, x + w, y + h);
        break;
    case stParenteseLeft: {
        // A polyline does not return to its first point, so these four points leave the left side
        // open; the other case leaves the right side open.
        const TPoint points[] = {{x, y}, {x + w - 1, y}, {x + w - 1, y + h - p}, {x, y + h - p}};
        canvas.Polyline(points);
        break;
    }
    case stParenteseRight: {
        const TPoint points[] = {{x + w - 1, y}, {x, y}, {x, y + h - p}, {x + w - 1, y + h - p}};
        canvas.Polyline(points);
        break;
    }
    }
    if (!Caption.empty()) {
        canvas.Brush().Style = bsClear;
        // Half a letter's height is kept free at both ends of the caption, 8 pixels for a height
        // of 16.
        const int32_t m = canvas.GetTextExtentPoint(u"A").cy / 2;
        canvas.DrawText(TRect(x + m, y, x + w - m, y + h), Utf8ToUtf16(Caption),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

std::shared_ptr<TWPObject> TWPOShape::CreateSame(TWPRTFDataCollection* document) const
{
    return std::make_shared<TWPOShape>(document);
}

// Color and Shape are written only when they differ from the member defaults, so a reader must
// start from a freshly constructed object.
void TWPOShape::WriteProperties(TWPPropertyWriter& writer) const
{
    TWPObject::WriteProperties(writer);
    if (Color != clWhite) writer.WriteInteger("Color", int32_t(Color));
    writer.WriteInteger("Brush.Color", int32_t(Brush.Color));
    writer.WriteInteger("Brush.Style", Brush.Style);
    writer.WriteInteger("Pen.Color", int32_t(Pen.Color));
    writer.WriteInteger("Pen.Width", Pen.Width);
    writer.WriteInteger("Pen.Style", Pen.Style);
    writer.WriteString("Caption", Caption);
    if (Shape != stRectangle) writer.WriteIdent("Shape", kShapeNames[Shape]);
}

// The base class gets the first chance at each name. True means the name is known, even when the
// value has the wrong type and the field keeps its old value.
bool TWPOShape::ReadProperty(const std::string& name, const TWPPropertyValue& v)
{
    if (TWPObject::ReadProperty(name, v)) return true;
    // Integers are clamped, so a Pen.Width of 5000 becomes 1000; other value types yield the
    // current value.
    auto value = [&](int64_t low, int64_t high, int64_t def) {
        return v.IsInteger() ? std::clamp<int64_t>(v.Integer, low, high) : def;
    };
    if (SameAscii(name, "Color"))
        Color = TColor(uint32_t(value(INT32_MIN, INT32_MAX, int32_t(Color))));
    else if (SameAscii(name, "Brush.Color"))
        Brush.Color = TColor(uint32_t(value(INT32_MIN, INT32_MAX, int32_t(Brush.Color))));
    else if (SameAscii(name, "Brush.Style"))
        Brush.Style = TBrushStyle(value(0, bsDiagCross, Brush.Style));
    else if (SameAscii(name, "Pen.Color"))
        Pen.Color = TColor(uint32_t(value(INT32_MIN, INT32_MAX, int32_t(Pen.Color))));
    else if (SameAscii(name, "Pen.Width"))
        Pen.Width = int32_t(value(0, 1000, Pen.Width));
    else if (SameAscii(name, "Pen.Style"))
        Pen.Style = TPenStyle(value(0, psInsideFrame, Pen.Style));
    else if (SameAscii(name, "Caption")) {
        if (v.IsText()) Caption = v.Text;
    } else if (SameAscii(name, "Shape")) {
        // An unknown shape name leaves Shape unchanged.
        for (int i = 0; i < 8; ++i)
            if (v.Type == vaIdent && SameAscii(v.Text, kShapeNames[i])) Shape = TShapeType(i);
    } else {
        return false;
    }
    return true;
}

}  // namespace ov
