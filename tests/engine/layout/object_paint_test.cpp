// Tests of painting pictures and rules: inline pictures on their line, floating ones at their
// place on the page, both drawn by the picture object through the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/layout/object_painter.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/image_object.h"
#include "layout_test_support.h"

namespace ov {
namespace test {
void SelectObject(TWPRTFDataCollection& doc, TWPTextObj* obj);  // selected_object_support.cpp
}
namespace {

using test::LayoutDoc;

std::string PictureFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image text object at position pos holding the picture file, widthTW x heightTW twips.
TWPTextObj* InsertPicture(LayoutDoc& d, TParagraph& p, int32_t pos, const std::string& file, const std::string& format,
                          int32_t widthTW, int32_t heightTW)
{
    auto image = std::make_shared<TWPOImage>(d.doc);
    image->FormatName = format;
    EXPECT_TRUE(image->LoadGraphicFromStream(PictureFixture(file)));
    TWPTextObj* obj = InsertNewTextObj(p, pos, wpobjImage, false, false, 0);
    obj->SetEmbeddedObject(image);
    obj->SetWidth(widthTW);
    obj->SetHeight(heightTW);
    return obj;
}

std::unique_ptr<TRecordingCanvas> PaintFirstPage(LayoutDoc& d, uint32_t modes = 0)
{
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    return c;
}

TEST(ObjectPaintTest, InlineAndFloatingPicturesAreDrawnThroughTheCanvas)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"ab");
    // Inline: 600 x 300 pixels, standing on the baseline after "a".
    InsertPicture(d, *p, 1, "picture_alpha.png", "PNG", 1440, 720);
    TParagraph* q = d.Par(u"cd");
    // Floating on the page at (2000, 3000) twips: 833, 1250 pixels; 300 x 150 pixels.
    TWPTextObj* floating = InsertPicture(d, *q, 0, "picture.jpg", "JPG", 720, 360);
    floating->Mode |= wpobjmode::RelativeToPage;
    floating->SetRelX(2000);
    floating->SetRelY(3000);
    floating->SetWrap(3);
    d.Layout();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    const TWPVirtPageLine line = d.LineOf(p, 0);
    const int32_t baseline = line.Y + line.SpaceAbove;

    auto c = PaintFirstPage(d);
    const auto drawn = test::LogLinesStartingWith(*c, "StretchDraw");
    ASSERT_EQ(drawn.size(), 2u);
    // The inline picture: after the advance of "a" (55), standing on the baseline; higher than
    // the text's ascent, it pushes the baseline down to its own height, and the line keeps the
    // text's descent and leading (31) below it.
    const int32_t left = line.X + line.TextX + 55;
    EXPECT_EQ(line.Height, 300 + 31);
    EXPECT_EQ(baseline - 300, line.Y);
    EXPECT_EQ(drawn[0],
              "StretchDraw " + std::to_string(left) + "," + std::to_string(line.Y) + "," + std::to_string(left + 600) +
                  "," + std::to_string(line.Y + 300) + " 37x23");
    EXPECT_EQ(drawn[1], "StretchDraw 833,1250,1133,1400 37x23");

    // No pictures with wppNoImages; a host's handler paints instead of the picture.
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintFirstPage(d, PaintMode(wppNoImages)), "StretchDraw").empty());
    int handled = 0;
    floating->SetOnPaintObject(
        [&](TWPTextObj&, TCanvas&, int32_t, int32_t, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
            ++handled;
            EXPECT_EQ(TRect(x, y, x + w, y + h), TRect(833, 1250, 1133, 1400));
        });
    EXPECT_EQ(test::LogLinesStartingWith(*PaintFirstPage(d), "StretchDraw").size(), 1u);
    EXPECT_EQ(handled, 1);
}

TEST(ObjectPaintTest, InlinePicturesFollowTheParagraphsVerticalAlignment)
{
    // A picture of 60 x 60 pixels (144 twips at 600 dpi), 100 x 100 or 600 x 300 pixels, after "a" or
    // alone, in a paragraph with a space before of 240 twips (100 pixels) or none. The band
    // of the object is the line box below the space before; the test gives the expected top
    // relative to the line's top Y, its height H and its baseline B.
    enum class Top { Baseline, BandTop, Centred, Bottom };
    struct Case {
        const char* name;
        int32_t align, spaceBefore, widthTW, heightTW;
        bool withText;
        Top expected;
    };
    const Case cases[] = {
        {"small, on the baseline", 0, 0, 144, 144, true, Top::Baseline},
        {"small, centred", 1, 0, 144, 144, true, Top::Centred},
        {"small, at the bottom", 2, 0, 144, 144, true, Top::Bottom},
        {"small, space before, on the baseline", 0, 240, 144, 144, true, Top::Baseline},
        {"small, space before, centred below it", 1, 240, 144, 144, true, Top::Centred},
        {"small, space before, at the bottom", 2, 240, 144, 144, true, Top::Bottom},
        {"alone, hanging below the space before", 0, 240, 240, 240, false, Top::BandTop},
        {"tall, on the baseline below the space before", 0, 240, 1440, 720, true, Top::BandTop},
        {"tall, centred in the band", 1, 240, 1440, 720, true, Top::Centred},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LayoutDoc d;
        TParagraph* p = d.Par(k.withText ? u"ab" : u"");
        if (k.align) p->SetAttr(WPAT::VertAlignment, k.align);
        if (k.spaceBefore) p->SetAttr(WPAT::SpaceBefore, k.spaceBefore);
        InsertPicture(d, *p, k.withText ? 1 : 0, "picture.jpg", "JPG", k.widthTW, k.heightTW);
        d.Layout();
        const TWPVirtPageLine line = d.LineOf(p, 0);
        const int32_t h = k.heightTW * 600 / 1440, sb = k.spaceBefore * 600 / 1440;
        const int32_t bottom = line.Y + line.Height, baseline = line.Y + line.SpaceAbove;
        // The line makes room for the picture below its space before; text stands on a
        // baseline below that space, its ascent (88 at 11 points) or the picture's height
        // down, whichever is greater, and the text's descent and leading (31) stay below it.
        EXPECT_GE(line.Height, sb + h);
        if (k.withText) {
            EXPECT_EQ(line.SpaceAbove, sb + std::max(88, h));
            EXPECT_EQ(line.Height, sb + std::max(88, h) + 31);
        }
        int32_t top = 0;
        switch (k.expected) {
        case Top::Baseline:
            top = baseline - h;
            break;
        case Top::BandTop:
            top = line.Y + sb;
            break;
        case Top::Centred:
            top = line.Y + sb + (line.Height - sb - h) / 2;
            break;
        case Top::Bottom:
            top = bottom - h;
            break;
        }
        auto c = PaintFirstPage(d);
        const auto drawn = test::LogLinesStartingWith(*c, "StretchDraw");
        ASSERT_EQ(drawn.size(), 1u);
        const int32_t left = line.X + line.TextX + (k.withText ? 55 : 0);
        EXPECT_EQ(drawn[0],
                  "StretchDraw " + std::to_string(left) + "," + std::to_string(top) + "," +
                      std::to_string(left + k.widthTW * 600 / 1440) + "," + std::to_string(top + h) + " 37x23");
        EXPECT_GE(top, line.Y + sb);
        EXPECT_LE(top + h, bottom);
        if (k.withText) {
            // The text is painted on the line's baseline.
            const auto text = test::LogLinesStartingWith(*c, "ExtTextOut");
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text[0].substr(0, text[0].find(' ', 11)),
                      "ExtTextOut " + std::to_string(line.X + line.TextX) + "," + std::to_string(baseline));
        }
    }
}

// A picture that text flows round in a table cell is drawn inside the cell, over its shading,
// on the screen, the printer and in a PDF alike: the row has grown to hold it.
TEST(ObjectPaintTest, APictureInATableCellIsDrawnInsideTheCell)
{
    LayoutDoc d;
    d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
    TParagraph* table = test::MakeTable(d, 2, 2, {u"a", u"b", u"c", u"d"}).table;
    TParagraph* cell = table->FirstChild()->FirstChild()->Next();
    cell->SetAttr(WPAT::ShadingValue, 20);
    // 600 x 300 pixels, its place in the page's left margin, far from its cell.
    TWPTextObj* picture = InsertPicture(d, *cell, 0, "picture.jpg", "JPG", 1440, 720);
    picture->SetPositionMode(1);
    picture->SetWrap(4);
    picture->SetRelX(200);
    picture->SetRelY(0);
    d.Layout();
    // The cell's frame: from 2546 (783 and a cell of 1763), the row's top at 600, its height
    // the picture's with the cell's least padding (a pixel unit, 7) above and below it; the
    // picture inside the padding, clear of the cell's borders.
    const std::string cellFrame = "2546,600,4309,914";
    for (const uint32_t modes : {0u, PaintMode(wppOutputToPrinter), PaintMode(wppInPaintForPDF)}) {
        auto c = PaintFirstPage(d, modes);
        const std::string log = c->LogText();
        const auto drawn = test::LogLinesStartingWith(*c, "StretchDraw");
        ASSERT_EQ(drawn.size(), 1u) << modes;
        EXPECT_EQ(drawn[0], "StretchDraw 2553,607,3153,907 37x23") << modes;
        EXPECT_NE(log.find("FillRect " + cellFrame), std::string::npos) << modes << "\n" << log;
        EXPECT_LT(log.find("FillRect " + cellFrame), log.find("StretchDraw")) << modes;
    }
}

TEST(ObjectPaintTest, PictureFramesAndBrokenPictures)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"x");
    TWPTextObj* obj = InsertPicture(d, *p, 0, "picture.jpg", "JPG", 720, 360);  // 300 x 150
    obj->SetFrame(1);
    d.Layout();
    auto c = PaintFirstPage(d);
    const auto drawn = test::LogLinesStartingWith(*c, "StretchDraw");
    ASSERT_EQ(drawn.size(), 1u);
    // The thin frame lies on the picture's edge (a hairline, one less at the right and bottom).
    const auto frames = test::LogLinesStartingWith(*c, "Rectangle");
    ASSERT_EQ(frames.size(), 1u);
    const TWPVirtPageLine line = d.LineOf(p, 0);
    const int32_t left = line.X + line.TextX, top = std::max(line.Y, line.Y + line.SpaceAbove - 150);
    EXPECT_EQ(frames[0],
              "Rectangle " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + 299) + "," +
                  std::to_string(top + 149));

    // An image object without a picture draws nothing and fails no line.
    LayoutDoc e;
    TParagraph* r = e.Par(u"y");
    TWPTextObj* empty = InsertNewTextObj(*r, 0, wpobjImage, false, false, 0);
    empty->SetEmbeddedObject(std::make_shared<TWPOImage>(e.doc));
    empty->SetWidth(720);
    empty->SetHeight(360);
    e.Layout();
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintFirstPage(e), "StretchDraw").empty());
}

TEST(ObjectPaintTest, HorizontalRules)
{
    struct Case {
        int32_t height, width, indent;
        const char* expected;  // relative to the line's left edge and top
    };
    // Line box: 3534 pixels wide. Twips at 600 dpi: 5 / 12 pixels per twip.
    const Case cases[] = {
        {5, 0, 0, "line 0..3534"},  // hairline, to the right edge
        {5, 1440, 240, "line 100..700"},  // indented by 100, 600 long
        {30, 0, 240, "bar 100..3434 h 13"},  // filled bar of the returned height, indented on both sides
    };
    for (const Case& k : cases) {
        LayoutDoc d;
        TParagraph* p = d.Par(u"");
        TWPTextObj* rule = InsertNewTextObj(*p, 0, wpobjHorizontalLine, false, false, 0);
        rule->SetHeight(k.height);
        rule->SetWidth(k.width);
        rule->CParam = k.indent;
        d.Layout();
        const TWPVirtPageLine line = d.LineOf(p, 0);
        auto c = PaintFirstPage(d);
        std::string got;
        const int32_t x0 = line.X;
        for (const auto& s : c->Log()) {
            int a, b, cc, dd;
            if (std::sscanf(s.c_str(), "MoveTo %d,%d", &a, &b) == 2 && b == line.Y)
                got = "line " + std::to_string(a - x0);
            else if (std::sscanf(s.c_str(), "LineTo %d,%d", &a, &b) == 2 && b == line.Y && got.rfind("line ", 0) == 0 &&
                     got.find("..") == std::string::npos)
                got += ".." + std::to_string(a - x0);
            else if (std::sscanf(s.c_str(), "FillRect %d,%d,%d,%d", &a, &b, &cc, &dd) == 4 && b == line.Y &&
                     cc - a < 3534 + 1 && dd - b < 100)
                got = "bar " + std::to_string(a - x0) + ".." + std::to_string(cc - x0) + " h " + std::to_string(dd - b);
        }
        EXPECT_EQ(got, k.expected) << k.height << " " << k.width;
    }
}

TEST(ObjectPaintTest, SizingHandlesOfTheSelectedObject)
{
    // Nine screen pixels: 56 layout pixels at zoom 1 and above, 75 at zoom 0.75 (600 dpi on a
    // 96-dpi screen).
    EXPECT_EQ(SizingHandleSize(600, 96, 1.0), 56);
    EXPECT_EQ(SizingHandleSize(600, 96, 2.0), 56);
    EXPECT_EQ(SizingHandleSize(600, 96, 0.75), 75);

    LayoutDoc d;
    TParagraph* p = d.Par(u"ab");
    TWPTextObj* floating = InsertPicture(d, *p, 0, "picture.jpg", "JPG", 1440, 720);  // 600 x 300
    floating->Mode |= wpobjmode::RelativeToPage;
    floating->SetRelX(2000);  // 833
    floating->SetRelY(3000);  // 1250
    floating->SetWrap(3);
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->EditOptions = wpedit::wpObjectSelecting | wpedit::wpObjectResizingKeepRatio |
        wpedit::wpObjectResizingWidth | wpedit::wpObjectResizingHeight;
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintFirstPage(d), "InvertRect").empty());  // not selected
    test::SelectObject(*d.doc, floating);
    auto c = PaintFirstPage(d);
    // Corners inside the picture (833..1433 x 1250..1550), middles centred on the sides; the
    // dotted frame two pixels outside.
    const std::vector<std::string> expected = {"InvertRect 1377,1494,1433,1550", "InvertRect 833,1250,889,1306",
                                               "InvertRect 1377,1250,1433,1306", "InvertRect 833,1494,889,1550",
                                               "InvertRect 1105,1494,1161,1550", "InvertRect 1105,1250,1161,1306",
                                               "InvertRect 1377,1372,1433,1428", "InvertRect 833,1372,889,1428"};
    EXPECT_EQ(test::LogLinesStartingWith(*c, "InvertRect"), expected);
    EXPECT_EQ(test::LogLinesStartingWith(*c, "Rectangle"), std::vector<std::string> {"Rectangle 831,1248,1435,1552"});
    // Never on paper or in PDF.
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintFirstPage(d, PaintMode(wppOutputToPrinter)), "InvertRect").empty());
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintFirstPage(d, PaintMode(wppInPaintForPDF)), "InvertRect").empty());
    // A small picture gets only the bottom-right handle.
    floating->SetWidth(240);
    floating->SetHeight(240);
    d.Layout();
    EXPECT_EQ(test::LogLinesStartingWith(*PaintFirstPage(d), "InvertRect"),
              std::vector<std::string> {"InvertRect 877,1294,933,1350"});
    test::SelectObject(*d.doc, nullptr);
}

TEST(ObjectPaintTest, TheHostsObjectEventChoosesWhatIsDrawn)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"ab");
    TWPTextObj* floating = InsertPicture(d, *p, 0, "picture.jpg", "JPG", 1440, 720);  // 600 x 300
    floating->Mode |= wpobjmode::RelativeToPage;
    floating->SetRelX(2000);  // 833
    floating->SetRelY(3000);  // 1250
    floating->SetWrap(3);
    floating->SetFrame(1);
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->EditOptions = wpedit::wpObjectSelecting | wpedit::wpObjectResizingKeepRatio;
    test::SelectObject(*d.doc, floating);
    struct Case {
        uint32_t clear, add;
        bool picture, frame, handles, cross;
    };
    const Case cases[] = {
        {0, 0, true, true, true, false},
        {wpobjpaint::Contents, 0, false, true, true, false},
        {wpobjpaint::Frame, 0, true, false, true, false},
        {wpobjpaint::Selection, 0, true, true, false, false},
        {wpobjpaint::Contents, wpobjpaint::RedCross, false, true, true, true},
    };
    for (const Case& k : cases) {
        int calls = 0;
        d.engine->OnTextObjectPaint = [&](TWPRTFEnginePaint& sender, TWPTextObj& obj, TCanvas&, int32_t xRes,
                                          int32_t yRes, int32_t x, int32_t y, int32_t w, int32_t h, int32_t base,
                                          TWPVirtPage* page, uint32_t modes, uint32_t& paint) {
            ++calls;
            EXPECT_EQ(&sender, d.engine.get());
            EXPECT_EQ(&obj, floating);
            EXPECT_EQ(TRect(x, y, x + w, y + h), TRect(833, 1250, 1433, 1550));
            EXPECT_EQ(base, 1550);
            EXPECT_EQ(xRes, 600);
            EXPECT_EQ(yRes, 600);
            EXPECT_EQ(page, &d.Page(0));
            EXPECT_EQ(modes, wppaintobj::InEditor);
            EXPECT_EQ(paint, wpobjpaint::Contents | wpobjpaint::Frame | wpobjpaint::Selection);
            paint = (paint & ~k.clear) | k.add;
        };
        auto c = PaintFirstPage(d, PaintMode(wppInPaintDesktop));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(test::LogLinesStartingWith(*c, "StretchDraw").size(), k.picture ? 1u : 0u);
        // The thin frame on the picture's edge; the dotted selection frame only when the object
        // has no frame of its own.
        EXPECT_EQ(test::LogLinesStartingWith(*c, "Rectangle 833,1250,1432,1549").size(), k.frame ? 1u : 0u)
            << c->LogText();
        EXPECT_EQ(test::LogLinesStartingWith(*c, "InvertRect").size(), k.handles ? 4u : 0u);  // the four corners
        // The red cross: two pixels in from the sides and one up from the bottom, a shadow a pixel
        // down, the red diagonals and a frame.
        const std::vector<std::string> cross = {"MoveTo 845,1256",  "LineTo 1415,1544", "MoveTo 1421,1256",
                                                "LineTo 851,1544",  "MoveTo 845,1250",  "LineTo 1421,1544",
                                                "MoveTo 1421,1250", "LineTo 845,1544",  "Rectangle 845,1250,1427,1550"};
        std::vector<std::string> drawn;
        for (const auto& s : c->Log())
            if (s.rfind("MoveTo 8", 0) == 0 || s.rfind("MoveTo 14", 0) == 0 || s.rfind("LineTo 8", 0) == 0 ||
                s.rfind("LineTo 14", 0) == 0 || s == "Rectangle 845,1250,1427,1550")
                drawn.push_back(s);
        EXPECT_EQ(drawn == cross, k.cross) << c->LogText();
        if (k.cross) {
            EXPECT_TRUE(std::find(c->Log().begin(), c->Log().end(), "Pen clBtnShadow 6 psSolid") != c->Log().end());
            EXPECT_TRUE(std::find(c->Log().begin(), c->Log().end(), "Pen clRed 6 psSolid") != c->Log().end());
        }
    }
    d.engine->OnTextObjectPaint = nullptr;
    test::SelectObject(*d.doc, nullptr);
}

TEST(ObjectPaintTest, TheAnchorOfTheSelectedFloatingObject)
{
    LayoutDoc d;
    d.Par(u"pierwszy");
    TParagraph* p = d.Par(u"ab");
    TWPTextObj* floating = InsertPicture(d, *p, 0, "picture.jpg", "JPG", 1440, 720);  // 600 x 300
    floating->Mode |= wpobjmode::RelativeToPar;
    floating->SetRelX(3000);  // 1250 right of the paragraph's left edge
    floating->SetRelY(720);
    floating->SetWrap(3);
    d.Layout();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    const TWPVirtPageImage image = *d.Page(0).GetImage(0);
    const int32_t ax = image.Anchor, ay = image.YOffset;
    d.engine->ScreenResolution = 96;  // one screen pixel: 6
    d.engine->EditOptions = wpedit::wpObjectSelecting;
    const uint32_t screen = PaintMode(wppInPaintDesktop) | PaintMode(wppShowSymbolsOptional);
    auto pt = [](int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); };
    // A dotted line from the anchor, halfway across when the picture lies far to the right,
    // then to its corner; a pin leaning right with a blue head.
    const int32_t mid = image.X / 2 > ax ? image.X / 2 : image.X;
    const std::vector<std::string> line = {"MoveTo " + pt(ax, ay), "LineTo " + pt(mid, ay),
                                           "LineTo " + pt(image.X, image.Y)};
    const std::vector<std::string> pin = {"MoveTo " + pt(ax - 6, ay + 6), "LineTo " + pt(ax + 30, ay - 60),
                                          "Ellipse " + pt(ax + 12, ay - 84) + "," + pt(ax + 54, ay - 42)};
    auto contains = [](const std::vector<std::string>& log, const std::vector<std::string>& part) {
        std::vector<std::string> shapes;
        for (const auto& s : log)
            if (s.rfind("Pen ", 0) != 0 && s.rfind("Brush ", 0) != 0) shapes.push_back(s);
        return std::search(shapes.begin(), shapes.end(), part.begin(), part.end()) != shapes.end();
    };
    struct Case {
        bool selected;
        uint32_t modes, view, mode;
        bool line, pin;
    };
    const Case cases[] = {
        {true, screen, 0, 0, true, true},
        {false, screen, 0, 0, false, false},
        {true, PaintMode(wppInPaintDesktop), 0, 0, false, false},  // symbols hidden
        {true, screen, wpview::DontDrawObjectAnchors, 0, false, false},
        {true, screen, 0, wpobjmode::Kept8192, false, true},  // the pin without the line
    };
    for (const Case& k : cases) {
        test::SelectObject(*d.doc, k.selected ? floating : nullptr);
        d.engine->SetViewOptions(k.view);
        floating->Mode = (floating->Mode & ~wpobjmode::Kept8192) | k.mode;
        auto c = PaintFirstPage(d, k.modes);
        EXPECT_EQ(contains(c->Log(), line), k.line) << c->LogText();
        EXPECT_EQ(contains(c->Log(), pin), k.pin);
        if (k.line) {
            EXPECT_TRUE(std::find(c->Log().begin(), c->Log().end(), "Pen clBlue 0 psDot") != c->Log().end());
        }
    }
    test::SelectObject(*d.doc, nullptr);
}

}  // namespace
}  // namespace ov
