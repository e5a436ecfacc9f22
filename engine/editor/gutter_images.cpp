/*
 * Paints the gutter's pictures pixel by pixel into two strips, one plain and one with a light
 * square behind each picture. MakeStrip goes through the picture ordinals, gives each a Square
 * that maps local coordinates to its part of the strip, and lets DrawPicture build the shape from
 * fills, frames, glyphs and circles. Later strokes cover earlier ones, so the order of the drawing
 * calls matters. GutterImageStrip hands out the finished strips, which are not changed afterwards.
 */
#include "engine/editor/gutter_images.h"

#include "engine/editor/picture_colours.h"

namespace ov {

namespace {

using namespace picture_colours;

constexpr uint32_t kBlue = MakeArgb(255, 30, 80, 160);
constexpr uint32_t kGold = MakeArgb(255, 190, 140, 20);
constexpr uint32_t kNote = MakeArgb(255, 250, 230, 110);
constexpr uint32_t kRed = MakeArgb(255, 190, 40, 40);
constexpr uint32_t kLitFill = MakeArgb(255, 207, 227, 250);
constexpr uint32_t kLitFrame = MakeArgb(255, 91, 155, 213);

// Digits 0 to 9 and the letter A, 5 x 7 pixels: one row per byte, bit 4 the leftmost pixel.
constexpr uint8_t kGlyphs[11][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
};
constexpr int kGlyphA = 10;

// Draws into one 10 x 10 square of a strip; points outside the square are dropped.
class Square {
public:
    // Keeps a reference, so the strip must outlive the Square. Picture 21 starts at x 210 of the
    // 220 pixels.
    Square(TRasterImage& strip, int32_t index) : strip_(strip), left_(index * kGutterImageSize) { }

    void Set(int32_t x, int32_t y, uint32_t argb)
    {
        // Without this test a stroke too far right would land in the neighbour: x = 10 in picture
        // 3 is x = 40 of the strip, where picture 4 begins.
        if (x < 0 || y < 0 || x >= kGutterImageSize || y >= kGutterImageSize) return;
        strip_.SetPixel(left_ + x, y, argb);
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb)  // inclusive
    {
        // Both ends count, so 1 to 8 is eight pixels. A range whose end lies before its start
        // paints nothing, which the triangles below rely on.
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) Set(x, y, argb);
    }
    void Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb)
    {
        Fill(x0, y0, x1, y0, argb);
        Fill(x0, y1, x1, y1, argb);
        Fill(x0, y0, x0, y1, argb);
        Fill(x1, y0, x1, y1, argb);
    }
    // glyph must be 0 to 10, as the table is read without a check. The mask moves from bit 4 to
    // bit 0 as col goes from 0 to 4. Placed at (2, 1), a glyph covers x 2 to 6 and y 1 to 7.
    void Glyph(int glyph, int32_t x0, int32_t y0, uint32_t argb)
    {
        for (int32_t row = 0; row < 7; ++row)
            for (int32_t col = 0; col < 5; ++col)
                if (kGlyphs[glyph][row] & (0x10 >> col)) Set(x0 + col, y0 + row, argb);
    }
    // A disc (filled) or ring about the centre (4.5, 4.5): pixel centres within the radius.
    void Circle(double radius, bool filled, uint32_t argb)
    {
        for (int32_t y = 0; y < kGutterImageSize; ++y)
            for (int32_t x = 0; x < kGutterImageSize; ++x) {
                // The centre lies between pixels 4 and 5, which keeps the shape symmetric in an
                // even-sized square. With radius 3.6 the limit is 12.96: pixel (1, 4) has 12.5 and
                // is in, pixel (1, 3) has 14.5 and is out.
                const double dx = x - 4.5, dy = y - 4.5, d2 = dx * dx + dy * dy;
                const bool inside = d2 <= radius * radius;
                // The ring is 1.2 pixels wide: for radius 3.6 it needs at least 5.76, so pixel (2,
                // 4) with 6.5 is drawn and (3, 4) with 2.5 stays empty.
                const bool edge = d2 >= (radius - 1.2) * (radius - 1.2);
                if (inside && (filled || edge)) Set(x, y, argb);
            }
    }

private:
    TRasterImage& strip_;
    int32_t left_;
};

void DrawLock(Square& s, bool closed)
{
    const uint32_t body = closed ? kGold : kGrey;
    const uint32_t shackle = closed ? kDark : kGrey;
    s.Fill(1, 5, 8, 9, body);
    s.Set(4, 7, closed ? kDark : kWhite);
    s.Set(5, 7, closed ? kDark : kWhite);
    if (closed) {
        s.Fill(2, 1, 2, 4, shackle);
        s.Fill(7, 1, 7, 4, shackle);
        s.Fill(3, 0, 6, 0, shackle);
    } else {
        // The shackle turned aside: one leg in the body, the other free beside it.
        s.Fill(5, 1, 5, 4, shackle);
        // This leg ends at row 2, clear of the body that starts at row 5, while the other one
        // reaches down to row 4 and touches it.
        s.Fill(9, 1, 9, 2, shackle);
        s.Fill(6, 0, 8, 0, shackle);
    }
}

void DrawPicture(Square& s, int32_t image)
{
    switch (image) {
    case wpgiHasClosedChildren:
    case wpgiHasOpenChildren:
        // The white reaches row and column 8, which the frame then covers, so the fill has to come
        // first. The box is 9 x 9 with its middle at (4, 4), where the strokes cross.
        s.Fill(1, 1, 8, 8, kWhite);
        s.Frame(0, 0, 8, 8, kDark);
        s.Fill(2, 4, 6, 4, kBlack);
        if (image == wpgiHasClosedChildren) s.Fill(4, 2, 4, 6, kBlack);
        break;
    case wgpiArrowDown:
        // Rows of 8, 6, 4 and 2 pixels from y 3 to 6; at r = 4 the range is 5 to 4 and paints
        // nothing.
        for (int32_t r = 0; r < 5; ++r) s.Fill(1 + r, 3 + r, 8 - r, 3 + r, kDark);
        break;
    case wgpiArrowLeft:
        // Columns grow from 2 pixels at x 3 to 8 pixels at x 6, so the tip points left; c = 0 is
        // an empty range.
        for (int32_t c = 0; c < 5; ++c) s.Fill(2 + c, 5 - c, 2 + c, 4 + c, kDark);
        break;
    case wgpiIndexParagraph:
        s.Circle(3.6, true, kBlue);
        break;
    case wgpiStdParagraph:
        s.Circle(3.6, false, kGrey);
        break;
    case wgpiProtected:
    case wgpiNotProtected:
        DrawLock(s, image == wgpiProtected);
        break;
    case wgpiHasStyle:
        s.Glyph(kGlyphA, 2, 1, kBlue);
        break;
    case wpgiCursor:
        // The reverse of the left arrow: 8 pixels high at x 2, down to 2 at x 5, with the tip to
        // the right.
        for (int32_t c = 0; c < 5; ++c) s.Fill(2 + c, 1 + c, 2 + c, 8 - c, kBlack);
        break;
    case wpgiComment:
        s.Fill(1, 1, 8, 8, kNote);
        s.Frame(1, 1, 8, 8, kDark);
        s.Fill(3, 3, 6, 3, kDark);
        s.Fill(3, 5, 6, 5, kDark);
        // Cuts the corner off for a folded look. It must follow the frame, which has just painted
        // this pixel.
        s.Set(8, 1, kClear);
        s.Set(7, 2, kDark);
        break;
    case wpgiBookmark:
        s.Fill(2, 0, 7, 9, kRed);
        for (int32_t r = 0; r < 3; ++r) s.Fill(4 - r, 9 - r, 5 + r, 9 - r, kClear);
        break;
    default:
        if (image >= wgpiLevel0 && image <= wgpiLevel9) s.Glyph(image - wgpiLevel0, 2, 1, kBlack);
        break;
    }
}

TRasterImage MakeStrip(bool lit)
{
    TRasterImage strip(kGutterImageCount * kGutterImageSize, kGutterImageSize);
    for (uint32_t& p : strip.Pixels()) p = kClear;
    for (int32_t i = 0; i < kGutterImageCount; ++i) {
        Square s(strip, i);
        if (lit) {
            // A lit picture stands on a light square with rounded corners.
            s.Fill(0, 0, 9, 9, kLitFill);
            // Frame and cleared corners come before the picture, so a picture that reaches a
            // corner, such as the plus box at (0, 0), paints over it.
            s.Frame(0, 0, 9, 9, kLitFrame);
            for (int32_t x : {0, 9})
                for (int32_t y : {0, 9}) s.Set(x, y, kClear);
        }
        DrawPicture(s, i);
    }
    return strip;
}

}  // namespace

// The first call makes both strips, whichever one is asked for. Callers may keep the reference,
// since the strips are static.
const TRasterImage& GutterImageStrip(bool lit)
{
    // Made once, on first use, and kept until the program ends.
    static const TRasterImage normal = MakeStrip(false);
    static const TRasterImage bright = MakeStrip(true);
    return lit ? bright : normal;
}

}  // namespace ov
