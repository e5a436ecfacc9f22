// Tests of what the painters draw beside the text on the screen: the section marker, the tags
// of the outline view, the row indicator, paragraph names, report bands painted by the host,
// watermarks, the frames of placed headers and footers and the greyed layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/layout/page_paint_state.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/special_char_attr.h"
#include "layout_test_support.h"

namespace ov {
namespace test {
void SetCursorBlock(TWPRTFDataCollection& doc, TWPRTFDataBlock* block);  // selected_object_support.cpp
}  // namespace test
namespace {

using test::LayoutDoc;
using test::Words;

bool Has(const TRecordingCanvas& c, const std::string& line)
{
    const auto& log = c.Log();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The log from the first line equal to `from` on (empty when it is missing).
std::vector<std::string> After(const TRecordingCanvas& c, const std::string& from)
{
    const auto& log = c.Log();
    const auto at = std::find(log.begin(), log.end(), from);
    return at == log.end() ? std::vector<std::string>() : std::vector<std::string>(at, log.end());
}

// The log from `from` on without the pen and brush changes.
std::vector<std::string> ShapesAfter(const TRecordingCanvas& c, const std::string& from)
{
    std::vector<std::string> out;
    for (const auto& s : After(c, from))
        if (s.rfind("Pen ", 0) != 0 && s.rfind("Brush ", 0) != 0) out.push_back(s);
    return out;
}

std::string Pt(int32_t x, int32_t y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// Page 0 painted as a page of its own at 600 dpi.
std::unique_ptr<TRecordingCanvas> PaintMarkerPage0(LayoutDoc& d, uint32_t modes)
{
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    return c;
}

TEST(MarkerPaintTest, SectionMarkerOnTheFirstLineOfASectionWhileTheSelectionIsShown)
{
    LayoutDoc d;
    d.Par(u"a");
    TParagraph* section = d.Par(Words(80, u"sekcja"));  // several lines
    section->IncludeState(wpps::NewSection);
    d.Layout();
    ASSERT_GT(section->LineCount(), 1);
    const int32_t y = d.LineOf(section, 0).Y;
    // A tenth of an inch (60 pixels) from the page's left edge: a hook and a line, solid to 120
    // and dotted on to 240.
    const std::vector<std::string> marker = {
        "MoveTo " + Pt(60, y),      "LineTo " + Pt(60, y + 60), "LineTo " + Pt(30, y + 30), "MoveTo " + Pt(60, y + 60),
        "LineTo " + Pt(90, y + 30), "MoveTo " + Pt(60, y),      "LineTo " + Pt(120, y),     "LineTo " + Pt(240, y)};
    struct Case {
        uint32_t modes;
        uint32_t view;
        bool drawn;
    };
    const Case cases[] = {
        {PaintMode(wppShowSelection), 0, true},
        {0, 0, false},
        {PaintMode(wppShowSelection), wpview::DontDrawSectionMarker, false},
    };
    for (const Case& k : cases) {
        d.engine->SetViewOptions(k.view);
        auto c = PaintMarkerPage0(d, k.modes);
        const auto from = ShapesAfter(*c, "MoveTo " + Pt(60, y));
        const bool drawn = from.size() >= marker.size() && std::equal(marker.begin(), marker.end(), from.begin());
        EXPECT_EQ(drawn, k.drawn) << k.modes << " " << k.view << "\n" << c->LogText();
        if (drawn) {
            // Its second half dotted.
            const auto& log = c->Log();
            const auto end = std::find(log.begin(), log.end(), "LineTo " + Pt(240, y));
            EXPECT_EQ(*(end - 1), "Pen clBlack 1 psDot");
        }
        // One marker: the section's other lines and the paragraph before it have none.
        int markers = 0;
        for (const auto& s : c->Log())
            if (s.rfind("LineTo 240,", 0) == 0) ++markers;
        EXPECT_EQ(markers, k.drawn ? 1 : 0);
    }
}

TEST(MarkerPaintTest, OutlineTagsStandLeftOfTheirLines)
{
    LayoutDoc d;
    d.Par(u"tekst");
    TParagraph* empty = d.Par(u"");
    test::Table t = test::MakeTable(d, 1, 2, {u"a", u"b"});
    d.doc->Layout.FormatOptions |= 1u << wpfXMLOutlineMode;
    d.Layout();
    auto c = PaintMarkerPage0(d, 0);
    // The tag's font: Courier New, an eighth of an inch high.
    TRecordingCanvas measure(600, 600);
    measure.Font().Name = "Courier New";
    measure.Font().Height = -75;
    struct Case {
        TParagraph* par;
        std::u16string tag;
    };
    const Case cases[] = {
        {empty, u"<1>"},  // no tag of its own, second child of the body
        {t.cells[0][0], u"<td0>"},
        {t.cells[0][1], u"<td1>"},
    };
    for (const Case& k : cases) {
        const TWPVirtPageLine l = d.LineOf(k.par, 0);
        const TSize size = measure.GetTextExtentPoint(k.tag);
        const std::string quoted = "\"" + std::string(k.tag.begin(), k.tag.end()) + "\"";
        EXPECT_TRUE(Has(*c, "TextOut " + Pt(l.X - size.cx, l.Y + (l.Height - size.cy) / 2) + " " + quoted))
            << quoted << "\n"
            << c->LogText();
    }
    // A paragraph with text outside a cell has no tag; nothing without the outline view.
    EXPECT_EQ(c->LogText().find("TextOut " + Pt(0, 0)), std::string::npos);
    EXPECT_EQ(test::LogLinesStartingWith(*c, "TextOut").size(), 3u);
    d.doc->Layout.FormatOptions &= ~(1u << wpfXMLOutlineMode);
    d.Layout();
    EXPECT_TRUE(test::LogLinesStartingWith(*PaintMarkerPage0(d, 0), "TextOut").empty());
}

TEST(MarkerPaintTest, RowIndicatorIsACrossInACircle)
{
    LayoutDoc d;
    test::Table t = test::MakeTable(d, 1, 1);
    d.Layout();
    // A record of the row itself, as a view of rows adds it.
    TWPVirtPageLine row;
    row.Paragraph = t.rows[0];
    row.X = 1000, row.Y = 2000, row.Width = 3000, row.Height = 300;
    d.Page(0).AddLine(row);
    const std::vector<std::string> indicator = {"MoveTo 1000,2240", "LineTo 1060,2300", "MoveTo 1060,2240",
                                                "LineTo 1000,2300"};
    auto c = PaintMarkerPage0(d, PaintMode(wppShowTableRowIndicator));
    const auto from = ShapesAfter(*c, "MoveTo 1000,2240");
    ASSERT_GE(from.size(), 5u) << c->LogText();
    EXPECT_TRUE(std::equal(indicator.begin(), indicator.end(), from.begin())) << c->LogText();
    EXPECT_EQ(from[4], "Ellipse 1000,2240,1060,2300");
    EXPECT_TRUE(Has(*c, "Pen clBlack 0 psSolid"));
    EXPECT_FALSE(Has(*PaintMarkerPage0(d, 0), "Ellipse 1000,2240,1060,2300"));
    // The document's option shows it on the desk.
    const auto window = PaintDeskWithRowIndicator(d);
    EXPECT_TRUE(Has(*window, "Ellipse 1000,2240,1060,2300")) << window->LogText();
}

TEST(MarkerPaintTest, ParagraphNamesAndCommandsOnTheFirstLine)
{
    LayoutDoc d;
    TParagraph* p = d.Par(Words(80, u"nazwa"));
    p->SetStringAttr(WPAT::PAR_NAME, u"suma");
    p->SetStringAttr(WPAT::PAR_COMMAND, u"=A1+A2");
    d.Par(u"bez nazwy");
    d.Layout();
    ASSERT_GT(p->LineCount(), 1);
    const TWPVirtPageLine l = d.LineOf(p, 0);
    TRecordingCanvas measure(600, 600);
    measure.Font().Name = "Tahoma";
    measure.Font().Height = -42;  // 5 points
    const int32_t commandTop = l.Y + l.Height - measure.TextHeight(u"=A1+A2");
    const std::string name = "TextOut " + Pt(l.X + 40, l.Y) + " \"suma\"";
    const std::string command = "TextOut " + Pt(l.X + 40, commandTop) + " \"=A1+A2\"";
    struct Case {
        uint32_t view;
        bool name, command;
    };
    for (const Case k : {Case {0, false, false}, Case {wpview::ShowParCalcNames, true, false},
                         Case {wpview::ShowParCalcCommands, false, true},
                         Case {wpview::ShowParCalcNames | wpview::ShowParCalcCommands, true, true}}) {
        d.engine->SetViewOptions(k.view);
        auto c = PaintMarkerPage0(d, 0);
        EXPECT_EQ(Has(*c, name), k.name) << c->LogText();
        EXPECT_EQ(Has(*c, command), k.command);
        // Only on the first line, in red and blue on yellow.
        EXPECT_EQ(test::LogLinesStartingWith(*c, "TextOut").size(), size_t(k.name) + size_t(k.command));
        if (k.name) {
            EXPECT_TRUE(Has(*c, "Font \"Tahoma\" -42 - charset 1 clRed"));
        }
        if (k.command) {
            EXPECT_TRUE(Has(*c, "Font \"Tahoma\" -42 - charset 1 clBlue")) << c->LogText();
        }
    }
}

TEST(MarkerPaintTest, ReportBandsGoToTheDocumentsTextEvent)
{
    LayoutDoc d;
    TParagraph* group = d.Par(u"group");
    group->SetParagraphType(wpptGroup);
    group->IncludeState(25);  // collapsed
    TParagraph* data = d.Par(u"data");
    data->SetParagraphType(wpptData);
    TParagraph* footer = d.Par(u"footer");
    footer->SetParagraphType(wpptFooter);
    d.Par(u"text");
    d.Layout();
    // The footer band's record marks the end strip of its group.
    TWPVirtPage& page = d.Page(0);
    page.Lines[size_t(page.FindLineOfParagraph(footer, 0))].Flags |= wpvl::GroupStrip;
    struct Call {
        TParagraph* par;
        TRect r;
        int32_t kind;
        uint32_t modes;
        uint32_t align;
    };
    std::vector<Call> calls;
    d.doc->OnTextEvent = [&](IWPDocumentEngine* engine, TCanvas& canvas, TParagraph& par, const TRect& r, int32_t kind,
                             uint32_t modes) {
        EXPECT_EQ(engine, static_cast<IWPDocumentEngine*>(d.engine.get()));
        calls.push_back({&par, r, kind, modes, canvas.GetTextAlign()});
        canvas.Brush() = TBrush {clRed, bsSolid};  // the painter puts its brush back
    };
    const uint32_t modes = PaintMode(wppShowSelection);
    auto c = PaintMarkerPage0(d, modes);
    ASSERT_EQ(calls.size(), 3u);
    // One screen pixel is 6 layout pixels. A group band spans the page less two pixels.
    const TWPVirtPageLine g = d.LineOf(group, 0), b = d.LineOf(data, 0), f = d.LineOf(footer, 0);
    struct Expected {
        TParagraph* par;
        TRect r;
        int32_t kind;
    };
    const Expected expected[] = {
        {group, TRect(1, g.Y + 1, 5100 - 12, g.Y + g.Height - 12), 2},
        {data, TRect(b.X, b.Y + 1, b.X + b.Width, b.Y + b.Height - 12), 0},
        {footer, TRect(f.X, f.Y + 1, f.X + f.Width, f.Y + f.Height - 12), 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].par, expected[i].par) << i;
        EXPECT_EQ(calls[i].r, expected[i].r) << i;
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].modes, modes);
        EXPECT_EQ(calls[i].align, TA_LEFT | TA_TOP);
    }
    // The painter draws no box of its own, and the brush the host set does not leak into the
    // text after the bands.
    EXPECT_TRUE(test::LogLinesStartingWith(*c, "Brush $83DA76").empty());
    EXPECT_TRUE(test::LogLinesStartingWith(*c, "Brush clBtnFace").empty());
    EXPECT_NE(c->Brush().Color, clRed);
    EXPECT_NE(c->LogText().find("\"text\""), std::string::npos);
}

TEST(MarkerPaintTest, ExternPagesPaintedByTheHostBetweenWatermarkAndText)
{
    LayoutDoc d;
    d.Par(u"tekst");
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->BuildPageTable();
    ASSERT_EQ(d.engine->DisplayedPageCount(), 1);
    int hostsPage = 0;
    size_t watermarkAt = 0, externAt = 0;
    int externCalls = 0;
    TRecordingCanvas* current = nullptr;
    d.engine->OnPaintWatermark = [&](TWPRTFEnginePaint&, TCanvas&, const TRect&, int32_t, int32_t, void*, int32_t,
                                     int32_t, double, uint32_t) { watermarkAt = current->Log().size(); };
    d.engine->OnPaintExternPage = [&](TWPRTFEnginePaint&, TCanvas& canvas, int32_t x, int32_t y, const TRect& r,
                                      int32_t paintPageNr, void* ref, int32_t xRes, int32_t yRes) {
        ++externCalls;
        EXPECT_EQ(&canvas, current);
        EXPECT_EQ(ref, &hostsPage);
        EXPECT_EQ(r, TRect(10, 20, 2560, 3320));
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        EXPECT_EQ(paintPageNr, 0);
        EXPECT_EQ(xRes, 300);
        EXPECT_EQ(yRes, 300);
        externAt = current->Log().size();
        // Something the text must come out above.
        canvas.FillRect(r);
    };
    // Without a host's page nothing is asked.
    TRecordingCanvas plain(300, 300, {2600, 3400});
    current = &plain;
    d.engine->PaintPage(0, 10, 20, 2550, 3300, plain, 0, 300, 300, -1, -1, 0, nullptr);
    EXPECT_EQ(externCalls, 0);
    d.engine->DisplayedPages[0].ExternPageRef = &hostsPage;
    TRecordingCanvas c(300, 300, {2600, 3400});
    current = &c;
    d.engine->PaintPage(0, 10, 20, 2550, 3300, c, 0, 300, 300, -1, -1, 0, nullptr);
    ASSERT_EQ(externCalls, 1);
    const auto& log = c.Log();
    const auto text = std::find_if(log.begin(), log.end(),
                                   [](const std::string& s) { return s.find("\"tekst\"") != std::string::npos; });
    ASSERT_NE(text, log.end());
    EXPECT_LE(watermarkAt, externAt);
    EXPECT_LT(externAt, size_t(text - log.begin()));
    // A page handed over (printed or a sample) has no record of the table, so no host's page.
    TRecordingCanvas given(600, 600, {5100, 6600});
    current = &given;
    d.engine->PaintPage(-1, 0, 0, 5100, 6600, given, 0, 600, 600, -1, -1, 16, &d.Page(0));
    EXPECT_EQ(externCalls, 1);
}

TEST(MarkerPaintTest, WatermarksBeforeThePagesContent)
{
    LayoutDoc d;
    d.Par(u"tekst");
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->BuildPageTable();
    ASSERT_EQ(d.engine->DisplayedPageCount(), 1);
    struct Call {
        TRect r;
        int32_t dispIndex, pageNr, xRes, yRes;
        uint32_t modes;
        size_t logAt;
    };
    std::vector<Call> calls;
    TRecordingCanvas* current = nullptr;
    d.engine->OnPaintWatermark = [&](TWPRTFEnginePaint&, TCanvas& canvas, const TRect& r, int32_t dispIndex,
                                     int32_t pageNr, void*, int32_t xRes, int32_t yRes, double, uint32_t modes) {
        EXPECT_EQ(&canvas, current);
        calls.push_back({r, dispIndex, pageNr, xRes, yRes, modes, current->Log().size()});
    };
    struct Case {
        uint32_t modes;
        uint16_t options;
        bool called;
        TRect r;
        int32_t res;
    };
    // At 300 dpi a page of 816 x 1056 screen pixels is 2550 x 3300.
    const Case cases[] = {
        {0, 0, true, TRect(10, 20, 2560, 3320), 300},  // device pixels
        {0, 16, true, TRect(0, 0, 816, 1056), 96},  // the page's screen pixels, mapped
        {PaintMode(wppNoWatermarks), 0, false, {}, 0},
    };
    for (const Case& k : cases) {
        calls.clear();
        TRecordingCanvas c(300, 300, {2600, 3400});
        current = &c;
        d.engine->PaintPage(0, 10, 20, 2550, 3300, c, k.modes, 300, 300, -1, -1, k.options, nullptr);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
        ASSERT_EQ(calls.size(), k.called ? 1u : 0u);
        if (!k.called) continue;
        EXPECT_EQ(calls[0].r, k.r);
        EXPECT_EQ(calls[0].dispIndex, 0);
        EXPECT_EQ(calls[0].pageNr, 1);
        EXPECT_EQ(calls[0].xRes, k.res);
        EXPECT_EQ(calls[0].yRes, k.res);
        // Before the text, and the mapping it had is gone again afterwards.
        const auto& log = c.Log();
        const auto text = std::find_if(log.begin(), log.end(),
                                       [](const std::string& s) { return s.find("\"tekst\"") != std::string::npos; });
        ASSERT_NE(text, log.end());
        EXPECT_LT(calls[0].logAt, size_t(text - log.begin()));
        if (k.options & 16) {
            EXPECT_TRUE(Has(c, "SetViewportExt 2550,3300") && Has(c, "SetWindowExt 816,1056")) << c.LogText();
            EXPECT_TRUE(Has(c, "IntersectClipRect 10,20,2560,3320"));
        }
    }
    // Not for a page handed over (a printed page or a sample).
    calls.clear();
    TRecordingCanvas given(600, 600, {5100, 6600});
    current = &given;
    d.engine->PaintPage(-1, 0, 0, 5100, 6600, given, 0, 600, 600, -1, -1, 16, &d.Page(0));
    EXPECT_TRUE(calls.empty());
}

// A body of one line under a placed header, painted on the desk.
class PlacementTest : public ::testing::Test {
protected:
    LayoutDoc d;
    TWPRTFDataBlock* header = nullptr;

    void SetUp() override
    {
        header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
        d.Par(u"naglowek", 0, header);
        d.Par(u"tresc");
        d.Layout();
        ASSERT_EQ(d.Page(0).PlacementCount, 1);
    }
    std::unique_ptr<TRecordingCanvas> Paint(uint32_t modes)
    {
        return PaintMarkerPage0(d, modes | PaintMode(wppInPaintDesktop));
    }
    // The colour of the font that drew the text (the last Font line before it).
    static std::string ColourOf(const TRecordingCanvas& c, const std::string& text)
    {
        std::string font;
        for (const auto& s : c.Log()) {
            if (s.rfind("Font ", 0) == 0) font = s.substr(s.rfind(' ') + 1);
            if (s.rfind("ExtTextOut", 0) == 0 && s.find("\"" + text + "\"") != std::string::npos) return font;
        }
        return "not drawn";
    }
};

TEST_F(PlacementTest, TheLayerNotBeingEditedIsGreyed)
{
    struct Case {
        TWPRTFDataBlock* cursor;  // nil: the body
        uint32_t modes;
        const char* headerColour;
        const char* bodyColour;
    };
    const uint32_t grey = PaintMode(wppGrayHeaderFooter), focus = PaintMode(wppShowFocusOptional);
    const Case cases[] = {
        {nullptr, grey, "clGray", "clBlack"},  // editing the body: the header is grey
        {nullptr, 0, "clBlack", "clBlack"},
        {header, grey | focus, "clBlack", "clGray"},  // editing the header: the body is grey
        {header, grey, "clBlack", "clBlack"},  // without the focus the body keeps its colour
    };
    for (const Case& k : cases) {
        test::SetCursorBlock(*d.doc, k.cursor ? k.cursor : d.body);
        auto c = Paint(k.modes);
        EXPECT_EQ(ColourOf(*c, "naglowek"), k.headerColour) << c->LogText();
        EXPECT_EQ(ColourOf(*c, "tresc"), k.bodyColour);
    }
    test::SetCursorBlock(*d.doc, d.body);
}

TEST_F(PlacementTest, FramesOfThePlacedHeader)
{
    const TWPVirtPageBlockPlacement pl = d.Page(0).Placements[0];
    const int32_t bottom = std::min(pl.Y + pl.Height, d.Page(0).HeightPx);
    // One screen pixel (6) in from the sides, grey and dotted, where header areas are shown.
    test::SetCursorBlock(*d.doc, d.body);
    auto areas = Paint(PaintMode(wppShowSpecialTextAreas));
    const std::string grey = "Rectangle " + Pt(pl.X + 6, pl.Y) + "," + Pt(pl.X + pl.Width - 6, bottom);
    const auto g = After(*areas, grey);
    EXPECT_FALSE(g.empty()) << areas->LogText();
    EXPECT_TRUE(Has(*areas, "Pen clGray 0 psDot"));
    EXPECT_TRUE(test::LogLinesStartingWith(*Paint(0), "Rectangle").empty());
    // Blue and dotted around the header being edited in a page view.
    test::SetCursorBlock(*d.doc, header);
    auto edit = Paint(PaintMode(wppPrintPageFrame) | PaintMode(wppShowFocusOptional));
    EXPECT_TRUE(Has(*edit, "Rectangle " + Pt(pl.X, pl.Y) + "," + Pt(pl.X + pl.Width, bottom))) << edit->LogText();
    EXPECT_TRUE(Has(*edit, "Pen clBlue 0 psDot"));
    test::SetCursorBlock(*d.doc, d.body);
}

TEST(MarkerPaintTest, TheTextUnderTheMouseTakesItsHoverColours)
{
    LayoutDoc d;
    // Protected text shows green under the mouse.
    TCharacterAttr& special = d.doc->SpecialAttr(wpsca::ProtectedText);
    special.UseHotTextColor = true;
    special.SetHotTextColor(TColor(0x00FF00));
    TParagraph* first = d.Par(u"abcdef", d.Word(0, StyleBit(afsProtected)));
    TParagraph* second = d.Par(u"ghijkl", d.Word(0, StyleBit(afsProtected)));
    TParagraph* third = d.Par(u"mnopqr", d.Word(0, StyleBit(afsProtected)));
    d.Layout();
    // The text drawn in each colour, in order (special text goes out a character at a time).
    auto runs = [](const TRecordingCanvas& c) {
        std::vector<std::string> out;
        std::string colour, text, textColour;
        auto flush = [&] {
            if (!text.empty()) out.push_back("\"" + text + "\" " + textColour);
            text.clear();
        };
        for (const auto& s : c.Log()) {
            if (s.rfind("Font ", 0) == 0) colour = s.substr(s.rfind(' ') + 1);
            if (s.rfind("ExtTextOut", 0) != 0) continue;
            const auto q = s.find('"');
            if (colour != textColour || (!text.empty() && s.find("\"g") != std::string::npos) ||
                s.find("\"m") != std::string::npos)
                flush();
            textColour = colour;
            text += s.substr(q + 1, s.find('"', q + 1) - q - 1);
        }
        flush();
        return out;
    };
    const uint32_t hover = PaintMode(wppShowHotStyles);
    // From the fourth character of the first paragraph to the second of the third.
    d.engine->SetHotStyleRange(first, third, 0, 2, 3);
    const std::vector<std::string> hot = {"\"abc\" clBlack", "\"def\" clLime", "\"ghijkl\" clLime", "\"mn\" clLime",
                                          "\"opqr\" clBlack"};
    EXPECT_EQ(runs(*PaintMarkerPage0(d, hover)), hot);
    const std::vector<std::string> plain = {"\"abcdef\" clBlack", "\"ghijkl\" clBlack", "\"mnopqr\" clBlack"};
    EXPECT_EQ(runs(*PaintMarkerPage0(d, 0)), plain);  // hover styles disabled
    // A range set before the last change of the cursor is gone.
    second->SetHotMark(0);
    EXPECT_EQ(runs(*PaintMarkerPage0(d, hover))[2], "\"ghijkl\" clBlack");
    d.engine->SetHotStyleRange(nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(runs(*PaintMarkerPage0(d, hover)), plain);
}

TEST(MarkerPaintTest, PlacedHeadersStandAtTheirPlaceWithTheirPagesNumber)
{
    LayoutDoc d;
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    TParagraph* h = d.Par(u"Strona ", 0, header);
    InsertNewTextObj(*h, h->CharCount(), wpobjTextObject, false, false, 0)->SetName("PAGE");
    d.Par(u"pierwsza");
    d.Par(u"druga")->IncludeState(wpps::PageBreak);
    d.Par(u"trzecia")->IncludeState(wpps::PageBreak);
    d.Layout();
    ASSERT_EQ(d.PageCount(), 3);
    for (int k = 0; k < 3; ++k) {
        auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
        TWPVirtPage& page = d.Page(k);
        d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, 0, 600, 600, -1, -1, 16, &page);
        EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
        const TWPVirtPageBlockPlacement pl = page.Placements[0];
        // "Strona " at the left margin, its line's top at the placement (half an inch down),
        // then the page's own number.
        const auto texts = test::LogLinesStartingWith(*c, "ExtTextOut");
        ASSERT_EQ(texts.size(), 3u) << c->LogText();
        EXPECT_EQ(texts[0].rfind("ExtTextOut 783,", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find(" 783," + std::to_string(pl.Y) + ","), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("\"" + std::to_string(k + 1) + "\""), std::string::npos) << texts[1];
    }
}

}  // namespace
}  // namespace ov
