// Tests of painting what text objects show inside a line: field texts spread over the width the
// layout gave them, page numbers that close up, dash symbols drawn as lines, and objects
// painted as filled cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/page_paint_state.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/style_collection.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// The recording canvas at 11 pt, 600 dpi: digits and most letters 55 pixels, text height 110.
constexpr int32_t kDigit = 55;

std::unique_ptr<TRecordingCanvas> PaintPage0(LayoutDoc& d, uint32_t modes = 0)
{
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    return c;
}

// The one log line that draws the quoted text, empty when there is none.
std::string LineDrawing(const TRecordingCanvas& c, const std::string& quoted)
{
    std::string found;
    for (const auto& s : c.Log())
        if (s.find(quoted) != std::string::npos) {
            EXPECT_TRUE(found.empty()) << "drawn twice: " << quoted;
            found = s;
        }
    return found;
}

// "x", then a calculation field showing text, then "yz". The field's laid-out width is the
// given one in pixels (0: its own text's).
struct FieldLine {
    LayoutDoc d;
    TParagraph* par = nullptr;
    TWPTextObj* field = nullptr;

    explicit FieldLine(const std::string& text, int32_t width = 0, const std::string& name = "CALC")
    {
        par = d.Par(u"xyz");
        field = InsertNewTextObj(*par, 1, wpobjTextObject, false, false, 0);
        field->SetName(name);
        field->SetParams(text);
        if (width > 0)
            d.engine->OnTextObjGetTextEx = [width](TCanvas*, TWPTextObj&, std::u16string&, int32_t& w, int32_t&,
                                                   TWPTextObj*&, int32_t, int32_t) { w = width; };
        d.Layout();
    }
    int32_t FieldX() { return d.LineOf(par, 0).X + kDigit; }
    int32_t BaselineY()
    {
        const TWPVirtPageLine l = d.LineOf(par, 0);
        return l.Y + l.SpaceAbove;
    }
};

// The advances of an ExtTextOut log line.
std::vector<int> AdvancesOf(const std::string& line)
{
    std::vector<int> out;
    const size_t open = line.rfind('[');
    if (open == std::string::npos) return out;
    size_t at = open + 1;
    while (at < line.size() - 1) {
        size_t comma = line.find(',', at);
        if (comma == std::string::npos) comma = line.size() - 1;
        out.push_back(std::stoi(line.substr(at, comma - at)));
        at = comma + 1;
    }
    return out;
}

TEST(FieldPaintTest, FieldTextIsSpreadOverItsLaidOutWidthCharacterByCharacter)
{
    // Each character keeps its own width; the difference to the cell is shared out evenly and
    // what remains goes a pixel at a time from the first character on, widening or narrowing.
    struct Case {
        std::string text;
        int32_t width;
        std::vector<int> advances;
    };
    const Case cases[] = {
        {"12", 2 * kDigit + 20, {65, 65}},
        {"12", 2 * kDigit + 21, {66, 65}},
        {"12", 2 * kDigit - 1, {54, 55}},
        {"123", 3 * kDigit + 5, {57, 57, 56}},
        {"123", 3 * kDigit - 4, {53, 54, 54}},
        // A single character is drawn at its own width; the rest of its cell stays empty.
        {"7", 3 * kDigit, {kDigit}},
        // At its own width nothing changes.
        {"1.5", 0, {kDigit, 28, kDigit}},
    };
    for (const Case& k : cases) {
        FieldLine f(k.text, k.width);
        auto c = PaintPage0(f.d);
        const std::string run = LineDrawing(*c, "\"" + k.text + "\"");
        ASSERT_FALSE(run.empty()) << c->LogText();
        EXPECT_EQ(run.rfind("ExtTextOut " + std::to_string(f.FieldX()) + ",", 0), 0u) << run;
        EXPECT_EQ(AdvancesOf(run), k.advances) << k.text << " in " << k.width;
        // The text after the field begins where the field's cell ends.
        const int32_t cell = k.width > 0 ? k.width : 2 * kDigit + 28;
        EXPECT_EQ(LineDrawing(*c, "\"yz\"").rfind("ExtTextOut " + std::to_string(f.FieldX() + cell) + ",", 0), 0u)
            << k.text;
    }
}

TEST(FieldPaintTest, ASelectedFieldIsHighlightedOverItsWholeCell)
{
    FieldLine f("12", 2 * kDigit + 20);
    const TWPVirtPageLine l = f.d.LineOf(f.par, 0);
    const int32_t x = f.FieldX();
    const std::string fill = "FillRect " + std::to_string(x) + ",";
    // Not selected: no highlight.
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintPage0(f.d, PaintMode(wppShowSelection)), fill).empty());
    // The selection holds only the field's position: both of its characters are highlighted,
    // over the field's line box, and the text after it is not.
    f.d.doc->Cursor().SetSelection(f.par, 1, 2, f.par);
    auto c = PaintPage0(f.d, PaintMode(wppShowSelection));
    const auto fills = test::LogLinesStartingWith(*c, "FillRect ");
    const std::vector<std::string> expected = {"FillRect " + std::to_string(x) + "," + std::to_string(l.Y) + "," +
                                                   std::to_string(x + 65) + "," + std::to_string(l.Y + l.Height),
                                               "FillRect " + std::to_string(x + 65) + "," + std::to_string(l.Y) + "," +
                                                   std::to_string(x + 130) + "," + std::to_string(l.Y + l.Height)};
    std::vector<std::string> highlights;
    for (const auto& s : fills)
        if (s.rfind(fill, 0) == 0 || s.rfind("FillRect " + std::to_string(x + 65) + ",", 0) == 0)
            highlights.push_back(s);
    EXPECT_EQ(highlights, expected) << c->LogText();
    EXPECT_TRUE(test::LogLinesStartingWith(*c, "FillRect " + std::to_string(x + 130) + ",").empty());
}

TEST(FieldPaintTest, APageNumberLaidOutWiderClosesUpWhenPainted)
{
    // Measured for a wider number (three digits), painted as "1": the field takes the digit's
    // width and "yz" moves left to follow it.
    LayoutDoc d;
    TParagraph* par = d.Par(u"xyz");
    TWPTextObj* page = InsertNewTextObj(*par, 1, wpobjTextObject, false, false, 0);
    page->SetName("PAGE");
    TCanvas* reference = &d.canvas;
    d.engine->OnTextObjGetTextEx = [reference](TCanvas* canvas, TWPTextObj&, std::u16string&, int32_t& w, int32_t&,
                                               TWPTextObj*&, int32_t, int32_t) {
        if (canvas == reference) w = 3 * kDigit;  // measuring only
    };
    d.Layout();
    const int32_t x = d.LineOf(par, 0).X;
    ASSERT_EQ(par->CharLayout()[1].Width, 3 * kDigit);
    auto c = PaintPage0(d);
    EXPECT_EQ(LineDrawing(*c, "\"1\""),
              "ExtTextOut " + std::to_string(x + kDigit) + "," +
                  std::to_string(d.LineOf(par, 0).Y + d.LineOf(par, 0).SpaceAbove) + " - " +
                  std::to_string(x + kDigit) + "," + std::to_string(d.LineOf(par, 0).Y) + "," +
                  std::to_string(x + 2 * kDigit) + "," + std::to_string(d.LineOf(par, 0).Y + d.LineOf(par, 0).Height) +
                  " \"1\" [55]");
    EXPECT_EQ(LineDrawing(*c, "\"yz\"").rfind("ExtTextOut " + std::to_string(x + 2 * kDigit) + ",", 0), 0u);
    // The layout keeps its width: painting changes nothing that the next paint relies on.
    EXPECT_EQ(par->CharLayout()[1].Width, 3 * kDigit);

    // Laid out narrower than the number, the line is never widened: "yz" stays where the
    // layout put it.
    d.engine->OnTextObjGetTextEx = [reference](TCanvas* canvas, TWPTextObj&, std::u16string&, int32_t& w, int32_t&,
                                               TWPTextObj*&, int32_t, int32_t) {
        if (canvas == reference) w = 20;
    };
    par->IncludeState(wpps::NeedsReformat);
    d.Layout();
    ASSERT_EQ(par->CharLayout()[1].Width, 20);
    auto narrow = PaintPage0(d);
    EXPECT_EQ(LineDrawing(*narrow, "\"yz\"").rfind("ExtTextOut " + std::to_string(x + kDigit + 20) + ",", 0), 0u);
    // Other fields keep their laid-out width.
    FieldLine other("1", 3 * kDigit);
    EXPECT_EQ(LineDrawing(*PaintPage0(other.d), "\"yz\"")
                  .rfind("ExtTextOut " + std::to_string(other.FieldX() + 3 * kDigit) + ",", 0),
              0u);
}

TEST(FieldPaintTest, DashSymbolsAreLinesAsLongAsNAndM)
{
    // The codes 2013 and 2014 of the symbol fields: a line at a third of the height of "a"
    // above the baseline, as long as "n" (55) or "m" (83); no text.
    struct Case {
        int32_t code;
        int32_t length;
    };
    for (const Case& k : {Case {2013, 55}, Case {2014, 83}}) {
        LayoutDoc d;
        TParagraph* par = d.Par(u"xyz");
        TWPTextObj* symbol = InsertNewTextObj(*par, 1, wpobjTextObject, false, false, 0);
        symbol->SetName("SYMBOL");
        symbol->SetSource("SYMBOL " + std::to_string(k.code) + " \\f \"Symbol\"");
        d.Layout();
        const TWPVirtPageLine l = d.LineOf(par, 0);
        const int32_t x = l.X + kDigit, y = l.Y + l.SpaceAbove - 110 / 3;
        auto c = PaintPage0(d);
        const std::string move = "MoveTo " + std::to_string(x) + "," + std::to_string(y);
        const auto& log = c->Log();
        auto at = std::find(log.begin(), log.end(), move);
        ASSERT_NE(at, log.end()) << c->LogText();
        auto to = std::find_if(at, log.end(), [](const std::string& s) { return s.rfind("LineTo ", 0) == 0; });
        ASSERT_NE(to, log.end());
        EXPECT_EQ(*to, "LineTo " + std::to_string(x + k.length) + "," + std::to_string(y));
        EXPECT_EQ(test::LogLinesStartingWith(*c, "Pen clBlack 1 psSolid").size(), 1u) << c->LogText();
        EXPECT_EQ(test::LogLinesStartingWith(*c, "ExtTextOut").size(), 2u);  // "x" and "yz" only
    }
}

TEST(FieldPaintTest, CellObjectsAreFilledAndShowTheirTextRightAligned)
{
    FieldLine f("12", 4 * kDigit);
    f.field->Mode |= wpobjmode::PaintAsCell;
    const TWPVirtPageLine l = f.d.LineOf(f.par, 0);
    const int32_t x = f.FieldX(), h = f.par->CharLayout()[1].Height;
    std::vector<std::string> calls;
    TRecordingCanvas* painted = nullptr;
    // The host paints the cell first; the text is drawn over it.
    auto handler = [&](TWPTextObj& obj, TCanvas& canvas, int32_t xRes, int32_t yRes, int32_t cx, int32_t cy, int32_t cw,
                       int32_t ch, int32_t base) {
        EXPECT_EQ(&obj, f.field);
        EXPECT_EQ(&canvas, painted);
        calls.push_back(std::to_string(xRes) + " " + std::to_string(yRes) + " " + std::to_string(cx) + "," +
                        std::to_string(cy) + " " + std::to_string(cw) + "x" + std::to_string(ch) + " base " +
                        std::to_string(base));
        canvas.TextOut(cx, cy, u"host");
    };
    struct Case {
        bool handler, selected;
        std::string brush;
    };
    const Case cases[] = {{false, false, "Brush clWhite bsSolid"},
                          {false, true, "Brush $F2BFB7 bsSolid"},
                          {true, false, "Brush clWhite bsSolid"},
                          {true, true, "Brush $F2BFB7 bsSolid"}};
    for (const Case& k : cases) {
        f.field->SetOnPaintObject(nullptr);
        if (k.handler) f.field->SetOnPaintObject(handler);
        if (k.selected)
            f.d.doc->Cursor().SetSelection(f.par, 1, 2, f.par);
        else
            f.d.doc->Cursor().SetSelection(f.par, 0, 0, f.par);
        calls.clear();
        auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
        painted = c.get();
        TWPVirtPage& page = f.d.Page(0);
        f.d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, PaintMode(wppShowSelection), 600, 600, -1, -1,
                              16, &page);
        ASSERT_EQ(f.d.engine->LastPaintLineExceptions, 0);
        const auto& log = c->Log();
        const std::string cell = "FillRect " + std::to_string(x) + "," + std::to_string(l.Y) + "," +
            std::to_string(x + 4 * kDigit) + "," + std::to_string(l.Y + h);
        auto fill = std::find(log.begin(), log.end(), cell);
        ASSERT_NE(fill, log.end()) << c->LogText();
        // The brush noted last before the fill is the cell's.
        auto brush = std::find_if(std::make_reverse_iterator(fill), log.rend(),
                                  [](const std::string& s) { return s.rfind("Brush ", 0) == 0; });
        ASSERT_NE(brush, log.rend());
        EXPECT_EQ(*brush, k.brush) << k.handler << k.selected;
        // The text right-aligned in the cell, on the baseline, after whatever the host drew.
        const std::string text =
            "TextOut " + std::to_string(x + 4 * kDigit - 2 * kDigit) + "," + std::to_string(f.BaselineY()) + " \"12\"";
        auto drawn = std::find(fill, log.end(), text);
        EXPECT_NE(drawn, log.end()) << c->LogText();
        EXPECT_TRUE(LineDrawing(*c, "ExtTextOut " + std::to_string(x) + ",").empty());
        if (k.handler) {
            EXPECT_EQ(calls,
                      std::vector<std::string> {"600 600 " + std::to_string(x) + "," + std::to_string(l.Y) + " " +
                                                std::to_string(4 * kDigit) + "x" + std::to_string(h) + " base " +
                                                std::to_string(f.BaselineY() - l.Y)});
            auto host =
                std::find(fill, log.end(), "TextOut " + std::to_string(x) + "," + std::to_string(l.Y) + " \"host\"");
            EXPECT_LT(host, drawn);
        }
    }
    // A text field with a handler of its own is a cell too, without the mode flag.
    f.field->Mode &= ~wpobjmode::PaintAsCell;
    f.field->SetOnPaintObject(handler);
    calls.clear();
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    painted = c.get();
    f.d.engine->PaintPage(-1, 0, 0, f.d.Page(0).WidthPx, f.d.Page(0).HeightPx, *c, 0, 600, 600, -1, -1, 16,
                          &f.d.Page(0));
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(FieldPaintTest, StyledSpansChangeTheFontBetweenTheirMarkers)
{
    // a [span b c span] d: the characters inside the span in its style's 16 points (font
    // height -133 at 600 dpi), those outside in the paragraph's 11 (-92).
    test::LayoutDoc d;
    d.doc->Props()->ParStyles().AddStyle("span.wyr", kUsedByAll)->TextStyle().SetAttr(WPAT::CharFontSize, 1600);
    TParagraph* p = d.Par(u"abcd");
    p->SetAttr(WPAT::CharFontSize, 1100);
    TWPTextObj* open = InsertNewTextObj(*p, 1, wpobjSPANStyle, true, false, 0);
    TWPTextObj* close = InsertNewTextObj(*p, 4, wpobjSPANStyle, true, true, 0);
    for (TWPTextObj* o : {open, close}) {
        o->SetNumber(7);
        o->SetObjClass("wyr");
    }
    ASSERT_EQ(p->CharCount(), 6);
    d.Layout();
    auto c = PaintPage0(d);
    std::vector<std::string> runs;
    std::string font;
    for (const auto& s : c->Log()) {
        if (s.rfind("Font ", 0) == 0) font = s.substr(0, s.find(' ', s.find('"', 6) + 2));
        if (s.rfind("ExtTextOut", 0) == 0) runs.push_back(font + " " + s.substr(s.find('"')));
    }
    const std::vector<std::string> expected = {"Font \"Arial\" -92 \"a\" [55]", "Font \"Arial\" -133 \"bc\" [80,80]",
                                               "Font \"Arial\" -92 \"d\" [55]"};
    EXPECT_EQ(runs, expected) << c->LogText();

    // With the span codes shown, both markers look like the text outside the span.
    d.doc->Layout.FormatOptions |= 1u << wpShowSPANCodes;
    p->IncludeState(wpps::NeedsReformat);
    d.Layout();
    auto codes = PaintPage0(d);
    runs.clear();
    for (const auto& s : codes->Log()) {
        if (s.rfind("Font ", 0) == 0) font = s.substr(0, s.find(' ', s.find('"', 6) + 2));
        if (s.rfind("ExtTextOut", 0) == 0 && s.find("\"[") != std::string::npos)
            runs.push_back(font + " " + s.substr(s.find('"'), s.rfind('"') - s.find('"') + 1));
    }
    EXPECT_EQ(runs, (std::vector<std::string> {"Font \"Arial\" -92 \"[s wyr]\"", "Font \"Arial\" -92 \"[/s]\""}))
        << codes->LogText();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(FieldPaintTest, MeasuringClosesAStyledSpanWhereThePainterDoes)
{
    // With the span codes shown, "a [s wyr] b [/s] d" with the span in 16 points: the closing
    // marker is painted in the paragraph's 11 points, so it is measured in them too, and the
    // "d" after it starts where the painted marker ends.
    test::LayoutDoc d;
    d.doc->Props()->ParStyles().AddStyle("span.wyr", kUsedByAll)->TextStyle().SetAttr(WPAT::CharFontSize, 1600);
    d.doc->Layout.FormatOptions |= 1u << wpShowSPANCodes;
    TParagraph* p = d.Par(u"abd");
    p->SetAttr(WPAT::CharFontSize, 1100);
    TWPTextObj* open = InsertNewTextObj(*p, 1, wpobjSPANStyle, true, false, 0);
    TWPTextObj* close = InsertNewTextObj(*p, 3, wpobjSPANStyle, true, true, 0);
    for (TWPTextObj* o : {open, close}) {
        o->SetNumber(7);
        o->SetObjClass("wyr");
    }
    ASSERT_EQ(p->CharCount(), 5);
    d.Layout();
    // Letters are six tenths of the em: 55 at 11 points (em 92), 80 at 16 (em 133).
    EXPECT_EQ(p->CharLayout()[2].Width, 80);  // b, inside
    EXPECT_EQ(p->CharLayout()[3].Width, 4 * 55);  // "[/s]", outside
    EXPECT_EQ(p->CharLayout()[4].Width, 55);  // d
    EXPECT_EQ(p->CharLayout()[1].Width, 55 + 55 + 28 + 83 + 55 + 55 + 55);  // "[s wyr]", outside

    auto c = PaintPage0(d);
    std::string closing, after;
    for (const auto& s : c->Log()) {
        if (s.rfind("ExtTextOut", 0) != 0) continue;
        if (s.find("\"[/s]\"") != std::string::npos) closing = s;
        if (s.find("\"d\"") != std::string::npos) after = s;
    }
    ASSERT_FALSE(closing.empty()) << c->LogText();
    ASSERT_FALSE(after.empty()) << c->LogText();
    const int32_t closingX = std::stoi(closing.substr(11));
    EXPECT_EQ(AdvancesOf(closing), (std::vector<int> {55, 55, 55, 55}));
    EXPECT_EQ(std::stoi(after.substr(11)), closingX + 220) << c->LogText();
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(FieldPaintTest, AnUnderlineGoesOnUnderAFieldWhenTheUnderlinedTextGoesOnAfterIt)
{
    // "x", a field "12" of 110 pixels, "yz": the underline runs from x to the end of what is
    // underlined after the field. A field draws no decoration of its own, so an underline that
    // stops at the field ends where the field begins.
    struct Case {
        const char* name;
        bool underlinedAfter;
        int32_t x2;  // relative to the line's left edge
    };
    const Case cases[] = {{"underlined on both sides", true, kDigit + 110 + 2 * kDigit},
                          {"underline ending at the field", false, kDigit}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FieldLine f("12");
        TWPCharAttrRecord r;
        r.Set(WPAT::UnderlineMode, uint16_t(1));
        const uint32_t under = uint32_t(f.d.doc->Props()->AttrCache().AddRecord(r));
        for (int32_t i = 0; i < f.par->CharCount(); ++i)
            if (i < 2 || k.underlinedAfter) f.par->SetCharAttrAt(i, under);
        f.par->IncludeState(wpps::NeedsReformat);
        f.d.Layout();
        auto c = PaintPage0(f.d);
        const int32_t left = f.d.LineOf(f.par, 0).X, y = f.BaselineY() + 12;
        EXPECT_EQ(test::LogLinesStartingWith(*c, "MoveTo"),
                  (std::vector<std::string> {"MoveTo " + std::to_string(left) + "," + std::to_string(y)}))
            << c->LogText();
        EXPECT_EQ(test::LogLinesStartingWith(*c, "LineTo"),
                  (std::vector<std::string> {"LineTo " + std::to_string(left + k.x2) + "," + std::to_string(y)}));
    }
}

}  // namespace
}  // namespace ov
