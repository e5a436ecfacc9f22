// Tests of text on the Qt canvas: metrics from the real fonts, and ink where they say.
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <array>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "tests/platform/qt/qt_test_support.h"

namespace ov {
namespace {

using test::InkBox;
using test::WhiteImage;

class QtCanvasText : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { test::EnsureApplication(); }
};

class QtCanvasTextOutput : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }
};

INSTANTIATE_TEST_SUITE_P(Faces, QtCanvasText, ::testing::Values("Arial", "Times New Roman"));

TEST_P(QtCanvasText, MetricsAreConsistentForBothKindsOfHeight)
{
    QImage image = WhiteImage(10, 10);
    TQtCanvas canvas(image);
    canvas.Font().Name = GetParam();
    ASSERT_TRUE(QFontInfo(canvas.ToQFont(canvas.Font())).family().startsWith("Liberation"))
        << "fonts-liberation must be installed";
    for (int32_t em : {10, 40, 100}) {
        canvas.Font().Height = -em;
        TTextMetric m;
        ASSERT_TRUE(canvas.GetTextMetrics(m));
        EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight);
        EXPECT_EQ(m.tmHeight - m.tmInternalLeading, em) << "character height " << em;
        EXPECT_GT(m.tmInternalLeading, 0);
        EXPECT_GE(m.tmAscent, em * 8 / 10);
        EXPECT_LE(m.tmAscent, em);
        EXPECT_GT(m.tmDescent, em / 10);
        EXPECT_GE(m.tmExternalLeading, 0);
        EXPECT_GT(m.tmAveCharWidth, 0);
        EXPECT_GT(m.tmMaxCharWidth, m.tmAveCharWidth);
        EXPECT_EQ(m.tmCharSet, ANSI_CHARSET);

        canvas.Font().Height = m.tmHeight;  // the same font asked for by its cell height
        TTextMetric cell;
        canvas.GetTextMetrics(cell);
        EXPECT_NEAR(cell.tmHeight, m.tmHeight, 1);
    }
}

// The line pitch LibreOffice gave each face of tests/data/layout/reader/line_pitch.rtf (one
// paragraph of two lines a face, 12 pt): the distance between the tops of the two lines in its
// PDF, in points, by the face's name without blanks.
std::map<std::string, double> LibreOfficePitches()
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/layout/reader/line_pitch.bbox.html");
    EXPECT_TRUE(in) << "line_pitch.bbox.html";
    const std::regex word(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::map<std::string, double> pitches;
    std::string line, face;
    double top = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, word)) continue;
        if (m[2].str().rfind("Next", 0) == 0) {
            pitches[face] = std::stod(m[1].str()) - top;
        } else {
            face = m[2].str();
            top = std::stod(m[1].str());
        }
    }
    return pitches;
}

// A line is as tall as the face's own line metrics say, as other programs lay it out: the pitch
// of a 12-pt line at the layout's 600 pixels an inch (100 pixels the em) is LibreOffice's, to its
// PDF's tenth of a point, for every face the dependencies install. The URW faces come in Type 1
// and OpenType; their pitch is the OpenType face's (hhea: 1.2 em), not the Type 1 bounding box
// nor the OS/2 Windows cell (1.37 em for Nimbus Sans).
TEST(QtCanvasLineSpacing, EveryFacesLinePitchIsLibreOfficesPitch)
{
    test::EnsureApplication();
    QImage image = WhiteImage(10, 10);
    TQtCanvas canvas(image);
    const auto pitches = LibreOfficePitches();
    const std::vector<std::string> faces = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
        "Liberation Sans Narrow", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Condensed",
        "DejaVu Serif Condensed", "Nimbus Sans", "Nimbus Roman", "Nimbus Mono PS", "Nimbus Sans Narrow", "C059",
        "P052", "URW Gothic", "URW Bookman", "Z003"};
    ASSERT_EQ(pitches.size(), faces.size());
    for (const std::string& face : faces) {
        std::string bare = face;
        std::erase(bare, ' ');
        ASSERT_TRUE(pitches.contains(bare)) << face;
        canvas.Font().Name = face;
        canvas.Font().Height = -100;
        ASSERT_TRUE(QFontInfo(canvas.ToQFont(canvas.Font())).family().startsWith(QString::fromStdString(face)))
            << face << " must be installed";
        TTextMetric m;
        ASSERT_TRUE(canvas.GetTextMetrics(m));
        EXPECT_NEAR((m.tmHeight + m.tmExternalLeading) * 72.0 / 600.0, pitches.at(bare), 0.11) << face;
    }
}

TEST_P(QtCanvasText, WidthsAgreeWithExtentsAndVaryByCharacter)
{
    QImage image = WhiteImage(10, 10);
    TQtCanvas canvas(image);
    canvas.Font().Name = GetParam();
    canvas.Font().Height = -40;
    const std::u16string text = u"Zażółć gęślą jaźń";
    int32_t sum = 0;
    for (char16_t c : text) {
        int32_t w = 0;
        ASSERT_TRUE(canvas.GetCharWidth(c, c, std::span<int32_t>(&w, 1)));
        EXPECT_GT(w, 0);
        sum += w;
    }
    TSize extent = canvas.GetTextExtentPoint(text);
    EXPECT_EQ(extent.cx, sum);
    TTextMetric m;
    canvas.GetTextMetrics(m);
    EXPECT_EQ(extent.cy, m.tmHeight);
    EXPECT_LT(canvas.TextWidth(u"i"), canvas.TextWidth(u"m"));
    // Control characters take no room; a whole range agrees with single characters.
    std::array<int32_t, 256> table {};
    ASSERT_TRUE(canvas.GetCharWidth(0, 255, table));
    EXPECT_EQ(table[9], 0);
    EXPECT_EQ(table[0x85], 0);
    EXPECT_EQ(table[u'W'], canvas.TextWidth(u"W"));
    EXPECT_EQ(table[0xF3], canvas.TextWidth(u"ó"));
    const int32_t regular = canvas.TextWidth(u"mmmm");
    canvas.Font().Style = fsBold;
    EXPECT_GT(canvas.TextWidth(u"mmmm"), regular);
}

// Polish text lands where the metrics say: inside the extent box, some ink in every
// character's advance cell, accents above and ogonki below the plain letters.
TEST_P(QtCanvasText, PolishTextInkLiesWhereTheMetricsSay)
{
    const std::u16string text = u"Zażółć gęślą jaźń";
    const int32_t x0 = 10, baseline = 70;
    QImage image = WhiteImage(800, 120);
    std::vector<int32_t> advances(text.size());
    TTextMetric m;
    int32_t extent = 0;
    {
        TQtCanvas canvas(image);
        canvas.Font().Name = GetParam();
        canvas.Font().Height = -40;
        canvas.Font().Color = clBlack;
        canvas.Brush().Style = bsClear;
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        canvas.GetTextMetrics(m);
        for (size_t i = 0; i < text.size(); ++i) {
            canvas.GetCharWidth(text[i], text[i], std::span<int32_t>(&advances[i], 1));
        }
        extent = canvas.TextWidth(text);
        canvas.TextOut(x0, baseline, text);
    }
    const TRect everything {0, 0, image.width(), image.height()};
    const TRect ink = InkBox(image, everything);
    const TRect box {x0, baseline - m.tmAscent, x0 + extent, baseline + m.tmDescent};
    // Antialiasing may spill one pixel.
    EXPECT_GE(ink.Left, box.Left - 1);
    EXPECT_LE(ink.Right, box.Right + 1);
    EXPECT_GE(ink.Top, box.Top);
    EXPECT_LE(ink.Bottom, box.Bottom);

    std::vector<TRect> cells;
    int32_t x = x0;
    for (size_t i = 0; i < text.size(); ++i) {
        cells.push_back({x, box.Top, x + advances[i], box.Bottom});
        x += advances[i];
        if (text[i] != u' ') {
            EXPECT_FALSE(InkBox(image, cells[i]).IsEmpty()) << "no ink for character " << i;
        }
    }
    auto inkOf = [&](size_t i) { return InkBox(image, cells[i]); };
    const TRect plainA = inkOf(1);  // "a" of "Zażółć"
    EXPECT_LE(plainA.Bottom, baseline + 1);
    // Kreska and kropka reach well above the plain lower-case letters...
    for (size_t accented : {2u, 3u, 5u, 9u, 15u, 16u}) {  // ż ó ć ś ź ń
        EXPECT_LT(inkOf(accented).Top, plainA.Top - 4) << "character " << accented;
    }
    // ...and the ogonki of "ę" and "ą" hang below the baseline, within the descent.
    for (size_t ogonek : {8u, 11u}) {
        EXPECT_GT(inkOf(ogonek).Bottom, baseline + 3) << "character " << ogonek;
        EXPECT_LE(inkOf(ogonek).Bottom, baseline + m.tmDescent);
    }
    // The capital with its dot reaches highest, still within the ascent.
    EXPECT_LE(inkOf(0).Top, inkOf(1).Top);
}

TEST_F(QtCanvasTextOutput, GivenAdvancesPlaceEveryCharacter)
{
    QImage image = WhiteImage(200, 60);
    int32_t ownWidth = 0;
    {
        TQtCanvas canvas(image);
        canvas.Font().Height = -30;
        canvas.Brush().Style = bsClear;
        canvas.SetTextAlign(TA_BASELINE);
        ownWidth = canvas.TextWidth(u"l");
        const int32_t dx[] = {60, 10};
        canvas.ExtTextOut(10, 40, 0, nullptr, u"ll", dx);
    }
    const TRect first = InkBox(image, {0, 0, 10 + ownWidth, 60});
    const TRect gap = InkBox(image, {10 + ownWidth + 1, 0, 70, 60});
    const TRect second = InkBox(image, {70, 0, 200, 60});
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_TRUE(gap.IsEmpty()) << "ink between the characters at " << gap.Left;
    EXPECT_FALSE(second.IsEmpty());
    EXPECT_LT(second.Right, 70 + ownWidth + 1);
}

TEST_F(QtCanvasTextOutput, ExtTextOutFillsItsOpaqueRectangleAndClipsToIt)
{
    QImage image = WhiteImage(200, 80);
    {
        TQtCanvas canvas(image);
        canvas.Font().Height = -40;
        canvas.SetBkMode(TRANSPARENT);
        canvas.SetBkColor(clRed);
        canvas.SetTextAlign(TA_BASELINE);
        const TRect rect {20, 10, 60, 50};
        canvas.ExtTextOut(25, 45, ETO_OPAQUE | ETO_CLIPPED, &rect, u"WWWW", {});
    }
    auto isRed = [](QRgb p) { return p == qRgb(255, 0, 0); };
    EXPECT_EQ(InkBox(image, {0, 0, 200, 80}, [](QRgb p) { return p != qRgb(255, 255, 255); }),
              (TRect {20, 10, 60, 50}));
    EXPECT_TRUE(isRed(image.pixel(20, 10)));
    EXPECT_TRUE(isRed(image.pixel(59, 11)));
    EXPECT_FALSE(InkBox(image, {20, 10, 60, 50}).IsEmpty());  // the text is there too
}

TEST_F(QtCanvasTextOutput, ASolidBrushGivesTextAnOpaqueCell)
{
    QImage image = WhiteImage(200, 80);
    TRect cell;
    {
        TQtCanvas canvas(image);
        canvas.Font().Height = -30;
        canvas.Brush() = {clYellow, bsSolid};
        canvas.SetTextAlign(TA_TOP);
        TTextMetric m;
        canvas.GetTextMetrics(m);
        cell = {10, 20, 10 + canvas.TextWidth(u"ab"), 20 + m.tmHeight};
        canvas.TextOut(10, 20, u"ab");
        canvas.Brush().Style = bsClear;
        canvas.TextOut(120, 20, u"ab");
    }
    auto notWhite = [](QRgb p) { return p != qRgb(255, 255, 255); };
    EXPECT_EQ(InkBox(image, {0, 0, 110, 80}, notWhite), cell);
    EXPECT_EQ(image.pixel(cell.Left, cell.Top), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(cell.Right - 1, cell.Bottom - 1), qRgb(255, 255, 0));
    // With a clear brush only the glyphs are drawn.
    EXPECT_FALSE(InkBox(image, {110, 0, 200, 80}, [](QRgb p) { return p == qRgb(255, 255, 0); }).Height() > 0);
}

TEST_F(QtCanvasTextOutput, CharactersTheFaceLacksComeFromAFallbackInTheirCells)
{
    const std::u16string text = u"a\u2713b";  // the check mark is not in the face
    QImage image = WhiteImage(200, 60);
    std::vector<int32_t> advances(text.size());
    {
        TQtCanvas canvas(image);
        canvas.Font().Height = -30;
        canvas.Brush().Style = bsClear;
        canvas.SetTextAlign(TA_BASELINE);
        for (size_t i = 0; i < text.size(); ++i) {
            canvas.GetCharWidth(text[i], text[i], std::span<int32_t>(&advances[i], 1));
        }
        EXPECT_GT(advances[1], 0);
        const int32_t dx[] = {advances[0] + 10, advances[1] + 10, advances[2]};
        canvas.ExtTextOut(10, 40, 0, nullptr, text, dx);
    }
    int32_t x = 10;
    for (size_t i = 0; i < text.size(); ++i) {
        const TRect cell {x, 0, x + advances[i], 60};
        EXPECT_FALSE(InkBox(image, cell).IsEmpty()) << "character " << i;
        if (i < 2) {
            EXPECT_TRUE(InkBox(image, {cell.Right + 1, 0, cell.Right + 9, 60}).IsEmpty())
                << "gap after character " << i;
        }
        x += advances[i] + (i < 2 ? 10 : 0);
    }
}

TEST_F(QtCanvasTextOutput, UnderlinedFontsDrawALineUnderTheWholeText)
{
    QImage image = WhiteImage(200, 60);
    int32_t width = 0;
    {
        TQtCanvas canvas(image);
        canvas.Font().Height = -30;
        canvas.Font().Style = fsUnderline;
        canvas.Brush().Style = bsClear;
        canvas.SetTextAlign(TA_BASELINE);
        width = canvas.TextWidth(u"a a");
        canvas.TextOut(10, 30, u"a a");
    }
    // Some row below the baseline is inked across the space between the letters.
    bool found = false;
    for (int y = 31; y < 40 && !found; ++y) {
        const TRect row = InkBox(image, {0, y, 200, y + 1});
        found = row.Left <= 11 && row.Right >= 10 + width - 1 &&
            InkBox(image, {10 + width / 2, y, 10 + width / 2 + 1, y + 1}).Height() == 1;
    }
    EXPECT_TRUE(found);
}

// Text drawn through a mapping set after something was already painted lands where the same
// text lands when the mapping comes first: positions and glyphs scale alike.
TEST_F(QtCanvasTextOutput, TextAfterAMappingChangeIsScaledInPlace)
{
    // Large enough to show text at the unmapped position (600, 500) too.
    QImage first = WhiteImage(1000, 700), second = WhiteImage(1000, 700);
    for (QImage* image : {&first, &second}) {
        TQtCanvas canvas(*image);
        if (image == &second) {
            canvas.Brush().Color = clWhite;
            canvas.FillRect({0, 0, 1000, 700});
        }
        // A page laid out at 600 pixels per inch, shown at 96.
        canvas.SetMapMode(mmAnisotropic);
        canvas.SetWindowExt(600, 600);
        canvas.SetViewportExt(96, 96);
        canvas.Font().Height = -100;
        canvas.Brush().Style = bsClear;
        canvas.SetTextAlign(TA_BASELINE);
        const int32_t dx[] = {300, 300, 300};
        canvas.ExtTextOut(600, 500, 0, nullptr, u"WWW", dx);
    }
    const TRect a = InkBox(first, {0, 0, 1000, 700}), b = InkBox(second, {0, 0, 1000, 700});
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_EQ(a, b);
    // 600 layout units are 96 pixels; three advances of 300 are 144; the text is 16 high.
    EXPECT_GE(a.Left, 95);
    EXPECT_LE(a.Right, 96 + 2 * 48 + 20);
    EXPECT_LE(a.Bottom, 500 * 96 / 600 + 2);
    EXPECT_GE(a.Top, 500 * 96 / 600 - 18);
}

}  // namespace
}  // namespace ov
