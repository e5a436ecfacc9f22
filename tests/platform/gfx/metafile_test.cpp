// Tests of metafiles: reading frames and records, and the player's calls on the recording canvas.
#include "platform/gfx/metafile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"
#include "platform/gfx/graphics_error.h"
#include "platform/gfx/metafile_player.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/platform/gfx/picture_test_support.h"
#include "tests/support/thrown_message.h"

namespace ov {
namespace {

using test::ReadPictureFixture;
using ::testing::HasSubstr;

// Little-endian bytes of records, built field by field.
struct TBytes {
    std::vector<uint8_t> data;
    TBytes& U16(uint32_t v)
    {
        data.push_back(uint8_t(v)), data.push_back(uint8_t(v >> 8));
        return *this;
    }
    TBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TBytes& Raw(std::initializer_list<uint8_t> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
};

// A WMF without placeable header: the header, then records of (function, 16-bit params).
std::vector<uint8_t> Wmf(uint16_t objects, const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records,
                         bool withEof = true)
{
    TBytes b;
    b.U16(1).U16(9).U16(0x300).U32(0).U16(objects).U32(0).U16(0);
    for (const auto& [function, params] : records) {
        b.U32(uint32_t(3 + params.size())).U16(function);
        for (uint16_t p : params) b.U16(p);
    }
    if (withEof) b.U32(3).U16(0);
    return b.data;
}

// An EMF: a header with a frame of 0-999 hundredths of a millimetre on a 100 px = 10 mm
// device (so the frame is 100 device pixels wide), then records of (type, 32-bit params).
std::vector<uint8_t> Emf(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& records)
{
    TBytes b;
    b.U32(1).U32(88);
    b.U32(0).U32(0).U32(99).U32(99);  // bounds
    b.U32(0).U32(0).U32(1000).U32(1000);  // frame
    b.U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(4).U16(0).U32(0).U32(0).U32(0);
    b.U32(100).U32(100).U32(10).U32(10);  // device pixels, millimetres
    for (const auto& [type, params] : records) {
        b.U32(type).U32(uint32_t(8 + 4 * params.size()));
        for (uint32_t p : params) b.U32(p);
    }
    b.U32(14).U32(20).U32(0).U32(0).U32(20);
    return b.data;
}

std::string Play(const std::vector<uint8_t>& bytes, const TRect& dest)
{
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    TRecordingCanvas canvas;
    metafile.Paint(canvas, dest);
    return canvas.LogText();
}

TEST(MetafileFixtures, KeepTheirBytesAndReadTheirFrames)
{
    const auto wmf = ReadPictureFixture("drawing.wmf");
    const auto emf = ReadPictureFixture("drawing.emf");
    TMetafile w, e;
    w.LoadFromBytes(wmf);
    e.LoadFromBytes(emf);
    EXPECT_EQ(w.FormatName(), "WMF");
    EXPECT_FALSE(w.Enhanced());
    EXPECT_TRUE(w.Placeable());
    EXPECT_EQ(e.FormatName(), "EMF");
    EXPECT_TRUE(e.Enhanced());
    // The drawing is about 7.5 x 4.5 cm, about 283 x 170 pixels at 96 per inch.
    for (const TMetafile* m : {&w, &e}) {
        EXPECT_NEAR(m->MMWidth(), 7495, 5);
        EXPECT_NEAR(m->MMHeight(), 4495, 5);
        EXPECT_NEAR(m->Width(), 283, 1);
        EXPECT_NEAR(m->Height(), 170, 1);
    }
    EXPECT_EQ(e.Records().back().Type, 14u);
    EXPECT_EQ(w.Records().back().Type, 0u);
    TMemoryStream ws, es;
    w.SaveToStream(ws);
    e.SaveToStream(es);
    EXPECT_TRUE(std::ranges::equal(ws.Bytes(), wmf));
    EXPECT_TRUE(std::ranges::equal(es.Bytes(), emf));
    EXPECT_THROW(w.Decode(), EGraphicsError);
}

TEST(MetafileFixtures, PlayTheirShapesTextAndBitmap)
{
    for (const char* file : {"drawing.wmf", "drawing.emf"}) {
        SCOPED_TRACE(file);
        const std::string log = Play(ReadPictureFixture(file), {100, 100, 383, 270});
        EXPECT_THAT(log, HasSubstr("Polygon "));
        EXPECT_THAT(log, HasSubstr("\"Zażółć gęślą jaźń\""));
        EXPECT_THAT(log, HasSubstr("StretchDraw "));
        EXPECT_THAT(log, HasSubstr(" 37x23\n"));
        // Everything lies inside the rectangle it was played into.
        EXPECT_THAT(log, ::testing::StartsWith("SaveDC 1\nIntersectClipRect 100,100,383,270\n"));
        EXPECT_THAT(log, ::testing::EndsWith("RestoreDC 1\n"));
    }
}

TEST(WmfPlayer, MapsTheWindowOntoTheRectangleAndDrawsWithItsObjects)
{
    const auto bytes = Wmf(3,
                           {
                               {0x020B, {10, 0}},  // window origin (0, 10)
                               {0x020C, {100, 200}},  // window extent 200 x 100
                               {0x02FA, {0, 2, 0, 0x00FF, 0}},  // red pen 2 wide
                               {0x02FC, {0, 0x0000, 0x00FF, 0}},  // solid blue brush
                               {0x012D, {0}},
                               {0x012D, {1}},
                               {0x041B, {60, 100, 20, 10}},  // rectangle 10,20 - 100,60
                               {0x0999, {1, 2, 3}},  // unknown: skipped
                               {0x0418, {110, 200, 10, 0}},  // ellipse
                               {0x0214, {10, 0}},  // move to (0, 10)
                               {0x0213, {110, 200}},  // line to (200, 110)
                           });
    // 200 x 100 window units into 400 x 200 pixels: twice as large, y from 10.
    EXPECT_EQ(Play(bytes, {0, 0, 400, 200}),
              "SaveDC 1\n"
              "IntersectClipRect 0,0,400,200\n"
              "SetTextAlign left|top\n"
              "Pen clRed 4 psSolid\n"
              "Brush clBlue bsSolid\n"
              "Rectangle 20,20,200,100\n"
              "Ellipse 0,0,400,200\n"
              "MoveTo 0,0\n"
              "LineTo 400,200\n"
              "RestoreDC 1\n");
}

TEST(WmfPlayer, TextInTheFontsCodePageAndPolygons)
{
    // A font of height -20, weight 700, charset 238 (Central European), face "Arial".
    std::vector<uint16_t> font = {uint16_t(-20), 0, 0, 0, 700, 0, 238 << 8, 0, 0};
    for (uint16_t w : {0x7241, 0x6169, 0x006C}) font.push_back(w);  // "Arial"
    // "Łódź" in code page 1250: A3 F3 64 9F.
    const auto bytes = Wmf(2,
                           {
                               {0x020C, {100, 100}},
                               {0x02FB, font},
                               {0x012D, {0}},
                               {0x0209, {0x00FF, 0}},  // text colour red
                               {0x0102, {1}},  // transparent background
                               {0x0521, {4, 0xF3A3, 0x9F64, 30, 10}},  // TextOut (10, 30)
                               {0x0324, {3, 0, 0, 50, 0, 50, 50}},  // triangle
                               {0x0538, {2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30}},
                           });
    EXPECT_EQ(Play(bytes, {0, 0, 100, 100}),
              "SaveDC 1\n"
              "IntersectClipRect 0,0,100,100\n"
              "SetTextAlign left|top\n"
              "SetTextAlign left|top\n"
              "SetBkMode transparent\n"
              "SetBkColor clWhite\n"
              "Font \"Arial\" -20 bold charset 238 clRed\n"
              "ExtTextOut 10,30 - - \"Łódź\" []\n"
              "Pen clBlack 0 psSolid\n"
              "Brush clWhite bsSolid\n"
              "Polygon 0,0 50,0 50,50\n"
              "Pen clBlack 0 psClear\n"
              "Polygon 0,0 10,0 0,10 20,20 30,20 20,30 0,0\n"
              "Pen clBlack 0 psSolid\n"
              "Polyline 0,0 10,0 0,10 0,0\n"
              "Polyline 20,20 30,20 20,30 20,20\n"
              "RestoreDC 1\n");
}

TEST(EmfPlayer, MapsTheFrameAndTheMappingModeOntoTheRectangle)
{
    // Anisotropic mapping: window 1000 x 1000 onto a viewport of 100 x 100 device pixels;
    // the frame is 100 device pixels, played into 200 x 200: one logical unit is 0.2.
    const auto bytes = Emf({
        {17, {8}},  // SetMapMode anisotropic
        {9, {1000, 1000}},  // window extent
        {11, {100, 100}},  // viewport extent
        {39, {1, 0, 0x00FF00, 0}},  // brush 1: solid lime
        {37, {1}},
        {37, {0x80000008}},  // stock null pen
        {43, {100, 100, 600, 300}},  // rectangle
        {86, {0, 0, 0, 0, 3, 0, 500, 500 | (500u << 16)}},  // polygon16 (0,0) (500,0) (500,500)
        {12345, {1, 2}},  // unknown: skipped
    });
    EXPECT_EQ(Play(bytes, {0, 0, 200, 200}),
              "SaveDC 1\n"
              "IntersectClipRect 0,0,200,200\n"
              "SetTextAlign left|top\n"
              "Pen clBlack 0 psClear\n"
              "Brush clLime bsSolid\n"
              "Rectangle 20,20,120,60\n"
              "Polygon 0,0 100,0 100,100\n"
              "RestoreDC 1\n");
}

TEST(EmfPlayer, PathsAreFilledAsPolygonsAndStrokedAsLines)
{
    const auto bytes = Emf({
        {59, {}},  // begin path
        {27, {10, 10}},  // move to
        {54, {90, 10}},  // line to
        {54, {90, 90}},
        {61, {}},  // close figure
        {60, {}},  // end path
        {63, {}},  // stroke and fill
    });
    EXPECT_EQ(Play(bytes, {0, 0, 100, 100}),
              "SaveDC 1\n"
              "IntersectClipRect 0,0,100,100\n"
              "SetTextAlign left|top\n"
              "Pen clBlack 0 psClear\n"
              "Brush clWhite bsSolid\n"
              "Polygon 10,10 90,10 90,90\n"
              "Pen clBlack 0 psSolid\n"
              "Polyline 10,10 90,10 90,90 10,10\n"
              "RestoreDC 1\n");
}

TEST(MetafilePlayer, LeavesTheCanvasAsItFoundIt)
{
    TRecordingCanvas canvas;
    canvas.Pen() = {clGreen, 3, psDot, pmCopy};
    canvas.Brush() = {clYellow, bsCross};
    canvas.Font().Name = "Courier";
    const TCanvasState before = canvas.State();
    TMetafile metafile;
    metafile.LoadFromBytes(ReadPictureFixture("drawing.emf"));
    // Saved states the metafile leaves unrestored are dropped too.
    metafile.Paint(canvas, {0, 0, 283, 170});
    EXPECT_EQ(canvas.Pen(), before.Pen);
    EXPECT_EQ(canvas.Brush(), before.Brush);
    EXPECT_EQ(canvas.Font(), before.Font);
    EXPECT_EQ(canvas.ClipRect(), TRect(0, 0, 1000, 1000));
    EXPECT_FALSE(canvas.RestoreDC(-1));
}

struct DamagedMetafileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(DamagedMetafiles, FailAtLoadWithTheOffset)
{
    auto longRecord = Wmf(0, {{0x041B, {1, 2, 3, 4}}});
    longRecord[18] = 200;  // the record claims 200 words
    auto oddEmf = Emf({{43, {0, 0, 1, 1}}});
    oddEmf[88 + 4] = 22;  // a size that is no multiple of 4
    auto cutEmf = Emf({{43, {0, 0, 1, 1}}});
    cutEmf.resize(cutEmf.size() - 30);
    auto headerOnly = Emf({});
    headerOnly.resize(60);
    const DamagedMetafileCase cases[] = {
        {"WMF record past the end", longRecord, "record at offset 18 reaches past the end"},
        {"WMF record of 2 words", Wmf(0, {{0x041B, {}}}, false), ""},
        {"EMF record of odd size", oddEmf, "record at offset 88 reaches past the end"},
        {"EMF cut off", cutEmf, "reaches past the end"},
        {"EMF header only in part", headerOnly, "Damaged metafile"},
        {"WMF placeable header cut off", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, "placeable header is cut off"},
    };
    for (const DamagedMetafileCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "WMF record of 2 words") {
            // A record shorter than its own header is damage too.
            auto bytes = c.bytes;
            bytes[18] = 2;
            EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] { TMetafile().LoadFromBytes(bytes); }),
                        HasSubstr("reaches past the end"));
            continue;
        }
        EXPECT_THAT(test::ThrownMessage<EInvalidGraphic>([&] { TMetafile().LoadFromBytes(c.bytes); }),
                    HasSubstr(c.message));
    }
}

TEST(DamagedMetafiles, RecordsTooShortForTheirFieldsAreSkipped)
{
    // A polygon claiming 1000 points in a record of two, a bitmap whose header lies, a font
    // cut in the middle: nothing drawn from them, and no failure.
    const auto bytes = Wmf(1,
                           {
                               {0x0324, {1000, 0, 0}},
                               {0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 10, 10, 0, 0, 40, 0, 0xFFFF, 0x7FFF}},
                               {0x02FB, {uint16_t(-20), 0}},
                           });
    EXPECT_EQ(Play(bytes, {0, 0, 10, 10}),
              "SaveDC 1\nIntersectClipRect 0,0,10,10\nSetTextAlign left|top\nRestoreDC 1\n");
}

}  // namespace
}  // namespace ov
