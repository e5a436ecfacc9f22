// Tests of painting laid-out pages on the recording canvas: text runs at the laid-out
// positions, decorations, tabs, shading and borders, the displayed-page table and the desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/layout/line_painter.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/number_styles.h"
#include "engine/model/rtf_props.h"
#include "layout_test_support.h"
#include "platform/gfx/installed_fonts.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

// Paints page i of the laid-out document at its own size (no mapping) onto a new canvas.
std::unique_ptr<TRecordingCanvas> PaintPageOf(LayoutDoc& d, int32_t i, uint32_t modes = 0)
{
    auto c = std::make_unique<TRecordingCanvas>(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(i);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, *c, modes, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    return c;
}

int CountPainted(const TRecordingCanvas& c, const std::string& prefix)
{
    return int(test::LogLinesStartingWith(c, prefix).size());
}

// The advances of an ExtTextOut log line.
std::vector<int> AdvancesOfLine(const std::string& line)
{
    std::vector<int> out;
    const size_t open = line.rfind('[');
    std::string list = line.substr(open + 1, line.size() - open - 2);
    size_t at = 0;
    while (at < list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        out.push_back(std::stoi(list.substr(at, comma - at)));
        at = comma + 1;
    }
    return out;
}

TEST(PaintTest, ALineIsPaintedAsOneRunAtTheLaidOutAdvances)
{
    LayoutDoc d;
    d.Par(u"Ala ma kota");
    d.Layout();
    auto c = PaintPageOf(d, 0);
    // 11 pt at 600 dpi: baseline 88 below the line top at 600.
    EXPECT_EQ(test::LogLinesStartingWith(*c, "ExtTextOut"),
              std::vector<std::string> {"ExtTextOut 783,688 - 783,600,1335,719 \"Ala ma kota\" "
                                        "[55,28,55,28,83,55,28,55,55,55,55]"});
    EXPECT_EQ(CountPainted(*c, "FillRect 0,0,5100,6600"), 1);  // the paper
}

TEST(PaintTest, FourHundredFiftyCharactersGoOutAsRunsOf200200And50)
{
    LayoutDoc d;
    // 2 pt at 600 dpi: font height -17, "i" 5 pixels wide: 450 of them fit one line.
    TParagraph* p = d.Par(std::u16string(450, u'i'), d.Word(200));
    d.Layout();
    ASSERT_EQ(p->LineCount(), 1);
    auto c = PaintPageOf(d, 0);
    const auto runs = test::LogLinesStartingWith(*c, "ExtTextOut");
    ASSERT_EQ(runs.size(), 3u);
    const size_t sizes[3] = {200, 200, 50};
    const int xs[3] = {783, 783 + 1000, 783 + 2000};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(AdvancesOfLine(runs[size_t(k)]).size(), sizes[k]) << runs[size_t(k)];
        EXPECT_EQ(runs[size_t(k)].rfind("ExtTextOut " + std::to_string(xs[k]) + ",", 0), 0u) << runs[size_t(k)];
    }
    // Each run sits where the layout records put its first character.
    EXPECT_EQ(d.LineOf(p, 0).X + p->CharLayout()[200].Distance * 200, xs[1]);
}

TEST(PaintTest, ControlBytesAreDrawnAsTheirAnsiCharactersAndZeroAdvancesAsSpaces)
{
    LayoutDoc d;
    std::u16string text = u"a";
    text += char16_t(0x80);
    text += char16_t(0x81);
    text += u"b";
    d.Par(text);
    d.Layout();
    auto c = PaintPageOf(d, 0);
    const auto runs = test::LogLinesStartingWith(*c, "ExtTextOut");
    ASSERT_EQ(runs.size(), 1u);
    // 0x80 is the euro sign; 0x81 has no character in the code page and keeps its value.
    EXPECT_NE(runs[0].find("\"a\u20ac\u0081b\""), std::string::npos) << runs[0];
}

struct UnderlineCase {
    int mode;
    std::vector<std::string> expected;  // the first pen and line calls after the text
};

TEST(PaintTest, UnderlineModes)
{
    // 11 pt at 600 dpi on a 96-dpi screen: w = 6; the text is "ab" (55 + 55) at x 783 with
    // its baseline at 688.
    const UnderlineCase cases[] = {
        {1, {"MoveTo 783,700", "Pen clBlack 6 psSolid", "LineTo 893,700"}},
        {2, {"MoveTo 783,694", "Pen clBlack 6 psDot", "LineTo 893,694"}},
        {6, {"MoveTo 783,694", "Pen clBlack 6 psSolid", "LineTo 893,694", "MoveTo 783,706", "LineTo 893,706"}},
        {9, {"MoveTo 783,700", "Pen clBlack 12 psSolid", "LineTo 893,700"}},
        {17, {"MoveTo 783,706", "Pen clBlack 0 psSolid", "LineTo 795,700", "LineTo 801,694"}},
        {18, {"MoveTo 783,706", "Pen clBlack 0 psSolid", "LineTo 795,700", "LineTo 801,700"}},
        {7, {"MoveTo 783,718", "Pen clBlack 0 psSolid", "LineTo 795,706", "LineTo 801,694"}},
    };
    for (const auto& k : cases) {
        LayoutDoc d;
        TWPCharAttrRecord r;
        r.Set(WPAT::UnderlineMode, uint16_t(k.mode));
        d.Par(u"ab", uint32_t(d.doc->Props()->AttrCache().AddRecord(r)));
        d.Layout();
        auto c = PaintPageOf(d, 0);
        std::vector<std::string> got;
        bool after = false;
        for (const auto& line : c->Log()) {
            if (line.rfind("ExtTextOut", 0) == 0)
                after = true;
            else if (after && got.size() < k.expected.size())
                got.push_back(line);
        }
        EXPECT_EQ(got, k.expected) << "mode " << k.mode;
    }
}

TEST(PaintTest, DottedUnderlineOnAPrinterIsDrawnAsSegments)
{
    LayoutDoc d;
    TWPCharAttrRecord r;
    r.Set(WPAT::UnderlineMode, uint16_t(2));
    d.Par(u"ab", uint32_t(d.doc->Props()->AttrCache().AddRecord(r)));
    d.Layout();
    auto c = PaintPageOf(d, 0, PaintMode(wppOutputToPrinter));
    // U = 600 / 40 = 15; 110 pixels make round(110 / 15) = 7 dots.
    EXPECT_EQ(CountPainted(*c, "MoveTo"), 7);
    EXPECT_EQ(CountPainted(*c, "Pen clBlack 6 psDot"), 0);
}

TEST(PaintTest, UnderlineSpanningTwoColoursIsOneLineAndAColourChangeEndsIt)
{
    LayoutDoc d;
    auto word = [&](int colour, int underlineColour) {
        TWPCharAttrRecord r;
        r.Set(WPAT::UnderlineMode, uint16_t(1));
        r.Set(WPAT::CharColor, uint16_t(colour));
        if (underlineColour) r.Set(WPAT::UnderlineColor, uint16_t(underlineColour));
        return uint32_t(d.doc->Props()->AttrCache().AddRecord(r));
    };
    const int32_t red = d.doc->Props()->ColorToIndex(clRed), blue = d.doc->Props()->ColorToIndex(clBlue);
    TParagraph* p = d.Par(u"ab", word(red, blue));
    p->AppendText(u"cd", word(blue, blue));
    p->AppendText(u"ef", word(blue, red));
    d.Layout();
    auto c = PaintPageOf(d, 0);
    EXPECT_EQ(CountPainted(*c, "ExtTextOut"), 3);
    // One blue line under "abcd", one red under "ef".
    EXPECT_EQ(test::LogLinesStartingWith(*c, "LineTo"),
              (std::vector<std::string> {"LineTo 1003,700", "LineTo 1113,700"}));
    EXPECT_EQ(test::LogLinesStartingWith(*c, "MoveTo"),
              (std::vector<std::string> {"MoveTo 783,700", "MoveTo 1003,700"}));
}

TEST(PaintTest, StrikeOutOnTwoSizesIsDrawnAtTheLowerHeight)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"ab", d.Word(2200, StyleBit(afsStrikeOut)));
    p->AppendText(u"cd", d.Word(1100, StyleBit(afsStrikeOut)));
    d.Layout();
    auto c = PaintPageOf(d, 0);
    const auto moves = test::LogLinesStartingWith(*c, "MoveTo");
    ASSERT_EQ(moves.size(), 1u);
    // Baseline 176 below 600; heights 183 and 92: 776 - 61 = 715 and 776 - 30 = 746.
    EXPECT_EQ(moves[0], "MoveTo 783,746");
}

TEST(PaintTest, SpellMarksAreWavesOnTheDeskOnly)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"ab ");
    p->AppendText(u"cd", 1u << 26);
    d.Layout();
    auto plain = PaintPageOf(d, 0);
    EXPECT_EQ(CountPainted(*plain, "Pen clRed"), 0);
    auto desk = PaintPageOf(d, 0, PaintMode(wppInPaintDesktop));
    EXPECT_EQ(CountPainted(*desk, "Pen clRed 0 psSolid"), 1);
    // The wave starts at "c" (after 55 + 55 + 28) two steps below the baseline.
    EXPECT_EQ(test::LogLinesStartingWith(*desk, "MoveTo")[0], "MoveTo 921,700");
}

TEST(PaintTest, DotLeaderFillsTheTabAndEndsOnePixelBeforeTheNextCharacter)
{
    for (const int fill : {1, 2}) {
        LayoutDoc d;
        TParagraph* p = d.Par(u"a\tb");
        p->AddTab(1440, tkLeft, 0, fill);  // 600 pixels from the left margin
        d.Layout();
        auto c = PaintPageOf(d, 0);
        const auto texts = test::LogLinesStartingWith(*c, "TextOut");
        ASSERT_EQ(texts.size(), 1u) << c->LogText();
        // The tab runs from 838 to 1383: 545 / 28 = 19 dots of 28 pixels (532) ending at 1382.
        const int y = fill == 2 ? 688 - 110 / 3 : 688;
        EXPECT_EQ(texts[0],
                  "TextOut " + std::to_string(1383 - 532 - 1) + "," + std::to_string(y) + " \"" + std::string(19, '.') +
                      "\"");
    }
}

TEST(PaintTest, ADotLeaderOfAHundredPixelsHoldsFourteenDotsOfSeven)
{
    // 2.88 points at 600 dpi: font height -24, "." 7 pixels wide; a tab stop at 240 twips makes
    // the tab 100 pixels wide: 14 dots (98 pixels) ending one pixel before "b".
    for (const int fill : {1, 2}) {
        LayoutDoc d;
        TParagraph* p = d.Par(u"\tb", d.Word(288));
        p->AddTab(240, tkLeft, 0, fill);
        d.Layout();
        ASSERT_EQ(p->CharLayout()[0].Width, 100);
        auto c = PaintPageOf(d, 0);
        const auto texts = test::LogLinesStartingWith(*c, "TextOut");
        ASSERT_EQ(texts.size(), 1u) << c->LogText();
        const TWPVirtPageLine l = d.LineOf(p, 0);
        // Kind 2 a third of the height of "a" (tmHeight 28 at this size) higher.
        const int32_t y = l.Y + l.SpaceAbove - (fill == 2 ? 28 / 3 : 0);
        EXPECT_EQ(texts[0],
                  "TextOut " + std::to_string(783 + 100 - 98 - 1) + "," + std::to_string(y) + " \"" +
                      std::string(14, '.') + "\"");
    }
}

TEST(PaintTest, ShadingAndBordersLieUnderTheText)
{
    // The four sides, or a box that names no side of its own, as RTF's "\\box" reads.
    for (const int32_t flags : {15, 512}) {
    SCOPED_TRACE(flags);
    LayoutDoc d;
    TParagraph* p = d.Par(u"x");
    p->SetAttr(WPAT::ShadingValue, 50);
    p->SetAttr(WPAT::BorderFlags, flags);
    p->SetAttr(WPAT::BorderType, 0);
    p->SetAttr(WPAT::BorderWidth, 30);
    d.Layout();
    auto c = PaintPageOf(d, 0);
    const auto log = c->Log();
    const auto fills = test::LogLinesStartingWith(*c, "FillRect");
    // Paper, shading of the line box (its height holds the border's space), then the four
    // sides of 30 twips (13 pixels at 600 dpi); the bottom side lies in the line's extra space.
    const TWPVirtPageLine line = d.LineOf(p, 0);
    ASSERT_EQ(line.Height, 132);
    ASSERT_EQ(line.Extra, 13);
    ASSERT_EQ(fills.size(), 6u) << c->LogText();
    EXPECT_EQ(fills[1], "FillRect 783,600,4317,732");
    EXPECT_EQ(fills[2], "FillRect 783,600,796,745");
    EXPECT_EQ(fills[3], "FillRect 783,600,4317,613");
    EXPECT_EQ(fills[5], "FillRect 783,732,4317,745");
    const auto text =
        std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("ExtText", 0) == 0; });
    const auto shade = std::find(log.begin(), log.end(), fills[1]);
    EXPECT_LT(shade, text);
    EXPECT_EQ(CountPainted(*c, "Brush $7F7F7F bsSolid"), 1) << c->LogText();
    }
}

TEST(PaintTest, NeighbouringBorderedParagraphsFormOneBox)
{
    struct Case {
        int32_t flags[3];
        bool top[3], bottom[3];
    };
    const Case cases[] = {
        // The same sides: one box, the top on the first paragraph, the bottom on the last.
        {{15, 15, 15}, {true, false, false}, {false, false, true}},
        // 512 makes the middle paragraph a box of its own, and neither neighbour joins it.
        {{15, 15 | 512, 15}, {true, true, true}, {true, true, true}},
        // 1024 joins the paragraph above and keeps its own bottom edge.
        {{15, 15 | 1024, 15}, {true, false, true}, {false, true, true}},
        // Other sides: boxes of their own.
        {{15, 5, 15}, {true, false, true}, {true, false, true}},
    };
    for (const Case& k : cases) {
        LayoutDoc d;
        d.Par(u"przed");
        TParagraph* p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = d.Par(u"ramka");
            p[i]->SetAttr(WPAT::BorderFlags, k.flags[i]);
            p[i]->SetAttr(WPAT::BorderWidth, 30);
        }
        d.Par(u"po");
        d.Layout();
        auto c = PaintPageOf(d, 0);
        for (int i = 0; i < 3; ++i) {
            const TWPVirtPageLine l = d.LineOf(p[i], 0);
            const int32_t bottom = l.Y + l.Height + l.Extra;
            auto fill = [](int32_t l, int32_t t, int32_t r, int32_t b) {
                return "FillRect " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                    std::to_string(b);
            };
            // Sides of 30 twips: 13 pixels.
            EXPECT_EQ(CountPainted(*c, fill(l.X, l.Y, l.X + l.Width, l.Y + 13)), k.top[i] ? 1 : 0)
                << k.flags[1] << " paragraph " << i << "\n"
                << c->LogText();
            EXPECT_EQ(CountPainted(*c, fill(l.X, bottom - 13, l.X + l.Width, bottom)), k.bottom[i] ? 1 : 0)
                << k.flags[1] << " paragraph " << i;
        }
    }
}

TEST(PaintTest, SuperscriptAndSubscriptMoveTheBaseline)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"a", d.Word(0, StyleBit(afsSuper)));
    p->AppendText(u"b", d.Word(0, StyleBit(afsSub)));
    d.Layout();
    auto c = PaintPageOf(d, 0);
    const auto runs = test::LogLinesStartingWith(*c, "ExtTextOut");
    ASSERT_EQ(runs.size(), 2u);
    const int base = d.LineOf(p, 0).Y + d.LineOf(p, 0).SpaceAbove;
    // The script font is 2/3 of 11 pt at the page resolution: height -61.
    EXPECT_EQ(runs[0].rfind("ExtTextOut 783," + std::to_string(base - 61 / 2) + " ", 0), 0u) << runs[0];
    EXPECT_NE(runs[1].find("," + std::to_string(base + 61 / 3) + " "), std::string::npos) << runs[1];
}

TEST(PaintTest, ListNumbersStandAtTheIndentAsTheirLevelAlignsThem)
{
    // A hanging indent of 360 twips (150 pixels): the text starts at 783 + 150. The number
    // "1." (83 pixels) starts at the indent (783), is centred on it, or ends there.
    struct Case {
        int32_t align;
        int32_t x;
    };
    const Case cases[] = {{0, 783}, {1, 783 - 83 / 2}, {2, 783 - 83}};
    for (const Case& k : cases) {
        LayoutDoc d;
        TWPRTFNumberStyleCollection& numbers = d.doc->Props()->NumberStyles();
        const int32_t list = numbers.FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".");
        numbers.GetOrAddByNumber(list)->TextStyle().SetAttr(WPAT::Number_ALIGN, k.align);
        TParagraph* p = d.Par(u"Punkt");
        p->SetAttr(WPAT::NumberStyle, list);
        d.Layout();
        const TWPVirtPageLine l = d.LineOf(p, 0);
        ASSERT_EQ(l.X + l.TextX, 783 + 150);
        auto c = PaintPageOf(d, 0);
        EXPECT_EQ(test::LogLinesStartingWith(*c, "TextOut"),
                  std::vector<std::string> {"TextOut " + std::to_string(k.x) + "," +
                                            std::to_string(l.Y + l.SpaceAbove) + " \"1.\""})
            << k.align;
    }
}

// The x of the first painted run whose text is the given one, -1 when none is.
int RunX(const TRecordingCanvas& c, const std::string& text)
{
    for (const auto& line : test::LogLinesStartingWith(c, "ExtTextOut "))
        if (line.find(" \"" + text + "\" ") != std::string::npos) return std::stoi(line.substr(11));
    return -1;
}

TEST(PaintTest, CentredAndRightAlignedLinesArePaintedInTheirFreeSpace)
{
    // Recording canvas widths: "Ala ma kota" 552, "Do prawej" 469, "Naglowek" 441, "Komorka" 413.
    // The text area is 783..4317 (3534 wide); the header stands over the same width.
    LayoutDoc d;
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    d.Par(u"Naglowek", 0, header)->SetAttr(WPAT::Alignment, 2);
    d.Par(u"Ala ma kota")->SetAttr(WPAT::Alignment, 1);
    d.Par(u"Do prawej")->SetAttr(WPAT::Alignment, 2);
    d.Par(u"Lewy")->SetAttr(WPAT::Alignment, 0);
    test::Table t = test::MakeTable(d, 1, 2, {u"Komorka", u"Komorka"});
    t.cells[0][0]->SetAttr(WPAT::Alignment, 1);
    t.cells[0][1]->SetAttr(WPAT::Alignment, 2);
    d.Layout();
    auto c = PaintPageOf(d, 0);
    EXPECT_EQ(RunX(*c, "Ala ma kota"), 783 + (3534 - 552) / 2) << c->LogText();
    EXPECT_EQ(RunX(*c, "Do prawej"), 4317 - 469);
    EXPECT_EQ(RunX(*c, "Lewy"), 783);
    EXPECT_EQ(RunX(*c, "Naglowek"), 4317 - 441);
    // A cell's text in its own free space: centred in the first cell, flush right in the second.
    std::vector<int> cellRuns;
    for (const auto& line : test::LogLinesStartingWith(*c, "ExtTextOut "))
        if (line.find(" \"Komorka\" ") != std::string::npos) cellRuns.push_back(std::stoi(line.substr(11)));
    ASSERT_EQ(cellRuns.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        TParagraph* cell = t.cells[0][size_t(k)];
        const TWPVirtPageLine l = d.LineOf(cell, 0);
        const int32_t free = cell->Lines()[0].AvailWidth - 413;
        ASSERT_GT(free, 0);
        EXPECT_EQ(cellRuns[size_t(k)], l.X + l.TextX + (k == 0 ? free / 2 : free)) << k;
    }
}

TEST(PaintTest, AListNumberStandsBeforeItsCentredText)
{
    // "Punkt" is 275 wide: centred in 3534 - 150 (the hanging indent) it starts at
    // 933 + (3384 - 275) / 2 and its number "1." ends the indent's 150 pixels before it.
    LayoutDoc d;
    TWPRTFNumberStyleCollection& numbers = d.doc->Props()->NumberStyles();
    const int32_t list = numbers.FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".");
    TParagraph* p = d.Par(u"Punkt");
    p->SetAttr(WPAT::NumberStyle, list);
    p->SetAttr(WPAT::Alignment, 1);
    d.Layout();
    auto c = PaintPageOf(d, 0);
    const int text = 933 + (3384 - 275) / 2;
    EXPECT_EQ(RunX(*c, "Punkt"), text);
    const auto numbers1 = test::LogLinesStartingWith(*c, "TextOut ");
    ASSERT_EQ(numbers1.size(), 1u);
    EXPECT_EQ(numbers1[0].rfind("TextOut " + std::to_string(text - 150) + ",", 0), 0u) << numbers1[0];
}

TEST(PaintTest, AListLevelsOwnFontColourAndSizeDrawItsNumber)
{
    LayoutDoc d;
    TWPRTFNumberStyleCollection& numbers = d.doc->Props()->NumberStyles();
    const int32_t bullets = numbers.FindOrAddNumberStyle(wp_bullet, u"\u2022", 0, 0, false, 0, 360, "", u"");
    TWPTextStyle& level = numbers.GetOrAddByNumber(bullets)->TextStyle();
    level.SetAttr(WPAT::CharFont, d.doc->Props()->AddFontName("Courier New"));
    level.SetAttr(WPAT::CharFontSize, 2000);
    level.SetAttr(WPAT::CharColor, d.doc->Props()->AddRGB(255, 0, 0));
    const int32_t symbols = numbers.FindOrAddNumberStyle(wp_bullet, u"\u00B7", 0, 0, false, 0, 360, "", u"");
    numbers.GetOrAddByNumber(symbols)->TextStyle().SetAttr(WPAT::CharFont, d.doc->Props()->AddFontName("Symbol"));
    TParagraph* a = d.Par(u"Punkt", d.Word(0, fsBold));
    a->SetAttr(WPAT::NumberStyle, bullets);
    TParagraph* b = d.Par(u"Punkt", d.Word(0, fsBold));
    b->SetAttr(WPAT::NumberStyle, symbols);
    d.Layout();
    auto c = PaintPageOf(d, 0);
    // The font noted before each number: the level's, without the text's bold; 20 pt is 167
    // pixels at 600 dpi. The text after it goes back to its own font.
    std::vector<std::string> fonts;
    std::string last;
    for (const auto& s : c->Log()) {
        if (s.rfind("Font ", 0) == 0) last = s;
        if (s.rfind("TextOut", 0) == 0) fonts.push_back(last);
    }
    // The Symbol face is not installed: its bullet (0xB7) is drawn as the character it is, in
    // the paragraph's face.
    const std::vector<std::string> expected = {"Font \"Courier New\" -167 - charset 1 clRed",
                                               "Font \"Arial\" -92 - charset 1 clBlack"};
    EXPECT_EQ(fonts, expected) << c->LogText();
    const auto labels = test::LogLinesStartingWith(*c, "TextOut ");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[1].ends_with(" \"\u2022\"")) << labels[1];
    for (const auto& run : test::LogLinesStartingWith(*c, "ExtTextOut"))
        EXPECT_NE(run.find("\"Punkt\""), std::string::npos);
    const auto& log = c->Log();
    const auto text =
        std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("ExtTextOut", 0) == 0; });
    const auto font = std::find_if(std::make_reverse_iterator(text), log.rend(),
                                   [](const std::string& s) { return s.rfind("Font ", 0) == 0; });
    ASSERT_NE(font, log.rend());
    EXPECT_NE(font->find("bold"), std::string::npos) << *font;
}

// Text in the symbol faces, which this machine does not have: each code measured and painted as
// the character its glyph is, in a face that draws text, while the document keeps the codes.
// Wingdings "l" and "n" are a black circle and square (as wide as an "o" here, where "l" is
// narrow); Symbol "a" and "b" are alpha and beta, also as their private-use codes.
TEST(PaintTest, TextInAMissingSymbolFaceIsMeasuredAndPaintedAsItsCharacters)
{
    ASSERT_FALSE(IsFontInstalled("Wingdings"));
    ASSERT_FALSE(IsFontInstalled("Symbol"));
    LayoutDoc d;
    auto fontWord = [&](const char* name) {
        TWPCharAttrRecord r;
        r.Set(WPAT::CharFont, uint16_t(d.doc->Props()->AddFontName(name)));
        return uint32_t(d.doc->Props()->AttrCache().AddRecord(r));
    };
    TParagraph* p = d.Par(u"x");
    p->AppendText(u"ln", fontWord("Wingdings"));
    p->AppendText(u"a\uF062", fontWord("Symbol"));
    p->AppendText(u"l", 0);
    d.Layout();
    EXPECT_EQ(p->Text(), u"xlna\uF062l");
    auto c = PaintPageOf(d, 0);
    struct Run {
        std::string font, text;
        std::vector<int> advances;
    };
    std::vector<Run> runs;
    std::string font;
    for (const auto& line : c->Log()) {
        if (line.rfind("Font ", 0) == 0) font = line.substr(5, line.find('"', 6) - 4);
        if (line.rfind("ExtTextOut ", 0) == 0) {
            const size_t open = line.find(" \"") + 2;
            runs.push_back({font, line.substr(open, line.rfind("\" [") - open), AdvancesOfLine(line)});
        }
    }
    ASSERT_EQ(runs.size(), 4u) << c->LogText();
    const std::string texts[4] = {"x", "\u25CF\u25A0", "\u03B1\u03B2", "l"};
    // 11 pt at 600 dpi: an "o"-wide character is 55 pixels, an "l" 28.
    const std::vector<int> advances[4] = {{55}, {55, 55}, {55, 55}, {28}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(runs[k].font, "\"Arial\"");
        EXPECT_EQ(runs[k].text, texts[k]);
        EXPECT_EQ(runs[k].advances, advances[k]);
    }
    // The caret, the hit test and line breaking go by the measured widths: what was drawn.
    for (int32_t i = 0; i < p->CharCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->CharLayout()[size_t(i)].Width, i == 5 ? 28 : 55);
    }
}

TEST(PaintTest, SpaceDotsOnlyWithTheSymbolsShown)
{
    LayoutDoc d;
    d.Par(u"a b");
    d.Layout();
    d.engine->SetViewOptions(1u << 6);  // spaces
    EXPECT_EQ(CountPainted(*PaintPageOf(d, 0), "SetPixel"), 0);
    auto c = PaintPageOf(d, 0, PaintMode(wppShowSymbolsOptional));
    // The space's middle: 783 + 55 + 14, a third of the font height above the baseline.
    EXPECT_EQ(test::LogLinesStartingWith(*c, "SetPixel"), std::vector<std::string> {"SetPixel 852,658 clBlack"});
}

TEST(PaintTest, AHyphenatedLineEndsInAShortLineOnScreenAndADashInPdf)
{
    LayoutDoc d;
    TParagraph* p = d.Par(Words(60, u"ab"));
    d.Layout();
    ASSERT_GT(p->LineCount(), 1);
    TWPVirtPage& page = d.Page(0);
    page.Lines[0].Flags |= wpvl::Hyphen;
    auto screen = PaintPageOf(d, 0);
    EXPECT_EQ(CountPainted(*screen, "Pen clBlack 9 psSolid"), 1) << screen->LogText();
    auto pdf = PaintPageOf(d, 0, PaintMode(wppInPaintForPDF));
    EXPECT_EQ(CountPainted(*pdf, "TextOut"), 1);
}

TEST(PaintTest, EndSymbols)
{
    LayoutDoc d;
    d.Par(u"a");
    TParagraph* b = d.Par(u"b");
    b->IncludeState(wpps::PageBreak);
    d.Layout();
    d.engine->SetViewOptions((1u << 2) | (1u << 4));  // CR and FF
    auto c = PaintPageOf(d, 0, PaintMode(wppShowSymbolsOptional));
    const auto texts = test::LogLinesStartingWith(*c, "TextOut");
    ASSERT_EQ(texts.size(), 1u) << c->LogText();
    EXPECT_NE(texts[0].find("\"\u00b6\u00ac\""), std::string::npos) << texts[0];
    auto c2 = PaintPageOf(d, 1, PaintMode(wppShowSymbolsOptional));
    EXPECT_NE(test::LogLinesStartingWith(*c2, "TextOut")[0].find("\"\u00b6\""), std::string::npos);
}
}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(PaintTest, ParagraphSampleShrinksItsFontToTheRectangle)
{
    test::LayoutDoc d;
    TParagraph* p = d.Par(u"Abc");
    p->SetAttr(WPAT::CharFontSize, 1100);
    d.Layout();
    TRecordingCanvas c(96, 96, {200, 100});
    EXPECT_EQ(d.engine->PaintParagraphInRect(p, c, TRect {0, 0, 0, 0}, 96, 96, u""), 17);
    EXPECT_TRUE(c.Log().empty());
    EXPECT_EQ(d.engine->PaintParagraphInRect(p, c, TRect {0, 0, 100, 12}, 96, 96, u""), 10);
    EXPECT_EQ(d.engine->LastPaintLineExceptions, 0);
    // 6 points at 96 dpi: font height -8, the text on the line at (1, 1).
    const std::string log = c.LogText();
    EXPECT_NE(log.find("Font \"Arial\" -8"), std::string::npos) << log;
    EXPECT_NE(log.find("ExtTextOut 1,"), std::string::npos) << log;
    EXPECT_EQ(log.find("SetMapMode"), std::string::npos) << log;
    // The engine's layout resolution is back and nothing of the sample stays in the body.
    EXPECT_EQ(d.engine->ResolutionX, 600);
    EXPECT_EQ(d.body->PeekFirstPar(), p);
    EXPECT_EQ(p->NextInTree(), nullptr);
    EXPECT_EQ(d.engine->PaintParagraphInRect(nullptr, c, TRect {0, 0, 100, 12}, 96, 96, u""), 0);
}

}  // namespace
}  // namespace ov
