#include "engine/editor/ruler_mark_pictures.h"

#include "engine/editor/picture_colours.h"

#include <algorithm>

namespace ov {

namespace {

using namespace picture_colours;

constexpr uint32_t kFace = MakeArgb(255, 212, 208, 200);
constexpr uint32_t kDimLine = kGrey;
constexpr uint32_t kDimFill = MakeArgb(255, 226, 226, 226);
constexpr uint32_t kBlueLine = MakeArgb(255, 0, 40, 140);
constexpr uint32_t kBlueFill = MakeArgb(255, 120, 170, 235);

// One cell of the strip: pixels relative to its top-left corner, clipped to the cell.
class Cell {
public:
    Cell(TRasterImage& image, int32_t kind, int32_t row)
        : image_(image), x0_(kind * kRulerMarkWidth), y0_(row * kRulerMarkRowHeight)
    {
    }

    void Pixel(int32_t x, int32_t y, uint32_t argb)
    {
        if (x < 0 || x >= kRulerMarkWidth || y < 0 || y >= kRulerMarkRowHeight) return;
        image_.SetPixel(x0_ + x, y0_ + y, argb);
    }
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t argb)
    {
        for (int32_t x = x1; x <= x2; ++x) Pixel(x, y, argb);
    }
    void VLine(int32_t x, int32_t y1, int32_t y2, uint32_t argb)
    {
        for (int32_t y = y1; y <= y2; ++y) Pixel(x, y, argb);
    }
    // A triangle of `rows` rows around column 5: pointing up from `top` (apex first) or down
    // (base first), outlined and filled.
    void Triangle(int32_t top, int32_t rows, bool up, uint32_t line, uint32_t fill)
    {
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t half = up ? i : rows - 1 - i;
            const int32_t y = top + i;
            const bool edge = up ? i == rows - 1 : i == 0;
            for (int32_t x = 5 - half; x <= 5 + half; ++x)
                Pixel(x, y, edge || x == 5 - half || x == 5 + half ? line : fill);
        }
    }
    void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t line, uint32_t fill)
    {
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) Pixel(x, y, y == y1 || y == y2 || x == x1 || x == x2 ? line : fill);
    }

private:
    TRasterImage& image_;
    int32_t x0_, y0_;
};

void DrawKind(Cell& c, int32_t kind, bool simple, uint32_t line, uint32_t fill)
{
    switch (kind) {
    case 0:  // left indent: a triangle pointing up over a box
        if (simple) {
            c.Triangle(0, 6, true, line, fill);
            break;
        }
        c.Triangle(0, 6, true, line, fill);
        c.Box(0, 6, 10, 10, line, fill);
        break;
    case 1:  // left indent without box
        c.Triangle(0, 6, true, line, fill);
        break;
    case 2:  // first-line indent and right indent: a triangle pointing down
    case 3:
        if (simple)
            c.Triangle(8, 6, false, line, fill);
        else
            c.Triangle(4, 6, false, line, fill);
        break;
    case 4:  // centre tab: an inverted T
        c.VLine(5, 0, 5, line);
        c.VLine(6, 0, 5, line);
        c.HLine(1, 10, 5, line);
        c.HLine(1, 10, 6, line);
        break;
    case 5:  // right tab: a mirrored L, its stem at the stop
        c.VLine(9, 0, 6, line);
        c.VLine(10, 0, 6, line);
        c.HLine(4, 10, 5, line);
        c.HLine(4, 10, 6, line);
        break;
    case 6:  // decimal tab: an inverted T with the point right of the stem
        c.VLine(5, 0, 5, line);
        c.VLine(6, 0, 5, line);
        c.HLine(1, 10, 5, line);
        c.HLine(1, 10, 6, line);
        c.Box(8, 1, 9, 2, line, line);
        break;
    case 7:  // left tab: an L, its stem at the stop
        c.VLine(4, 0, 6, line);
        c.VLine(5, 0, 6, line);
        c.HLine(4, 10, 5, line);
        c.HLine(4, 10, 6, line);
        break;
    case 8:  // bar tab: a bar
        c.VLine(5, 0, 7, line);
        c.VLine(6, 0, 7, line);
        break;
    case 9:  // column boundary: a grip box
        c.Box(1, 0, 9, 10, line, fill);
        for (int32_t y = 2; y <= 8; y += 2) c.HLine(3, 7, y, line);
        break;
    case 10:  // table edge: a narrow grip
        c.Box(3, 0, 7, 8, line, fill);
        c.HLine(4, 6, 4, line);
        break;
    default:
        break;
    }
}

TRasterImage Build()
{
    TRasterImage image(kRulerMarkKinds * kRulerMarkWidth, 4 * kRulerMarkRowHeight);
    std::fill(image.Pixels().begin(), image.Pixels().end(), kClear);
    struct Row {
        bool simple;
        uint32_t line, fill;
    };
    const Row rows[4] = {
        {true, kDark, kWhite}, {false, kDimLine, kDimFill}, {false, kBlack, kFace}, {false, kBlueLine, kBlueFill}};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t kind = 0; kind < kRulerMarkKinds; ++kind) {
            Cell cell(image, kind, row);
            DrawKind(cell, kind, rows[row].simple, rows[row].line, rows[row].fill);
        }
    return image;
}

}  // namespace

const TRasterImage& RulerMarkPictures()
{
    static const TRasterImage strip = Build();
    return strip;
}

}  // namespace ov
