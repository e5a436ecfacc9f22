// Where a workbook written by LibreOffice shows its cells' texts, side by side with where
// LibreOffice itself printed them: the workbook is opened as the program opens it and its sheet
// painted by the grid's painter on a canvas with real fonts at 96 pixels per inch, which notes
// each text it places; LibreOffice's places are its PDF of the same workbook as pdftotext -bbox
// reads it (tests/data/rubrikant/make-widths.sh). Column widths, the faces the file names, the
// general format's decimals and wrapped lines all show in these places.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "grid/core/grid_painter.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/qt_image_canvas.h"
#include "rubrikant/workbook_opening.h"

namespace ov::rubrikant {
namespace {

constexpr int32_t kPpi = 96;
// LibreOffice's page margins (0.5 in) in points: its sheet starts there.
constexpr double kMarginPt = 36.0;
// How far a place may be from LibreOffice's, in pixels.
constexpr double kTolerancePx = 3.0;
constexpr double kBottomMarginPx = 5.0;

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789.-") == std::string::npos &&
        std::count(text.begin(), text.end(), '.') <= 1 && text.find_first_of("0123456789") != std::string::npos;
}

// One text as placed: its box in pixels of the sheet, top left at the first cell's corner,
// from its ascent to its descent.
struct TPlaced {
    std::string Text;
    double Left, Top, Right, Bottom;
};

// A Qt canvas that notes every text it draws, where and how wide.
class TPlacingCanvas : public TQtImageCanvas {
public:
    TPlacingCanvas() : TQtImageCanvas({1200, 800}, kPpi, kPpi) {}
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                    std::span<const int32_t> dx) override
    {
        TTextMetric m;
        GetTextMetrics(m);
        placed.push_back({Utf16ToUtf8(text), double(x), double(y), double(x + TextWidth(text)), double(y + m.tmHeight)});
        TQtImageCanvas::ExtTextOut(x, y, options, rect, text, dx);
    }
    std::vector<TPlaced> placed;
};

// LibreOffice's words, joined into the lines they stand on (words of one line share their top).
std::vector<TPlaced> LibreOfficeLines(const std::string& bbox)
{
    std::ifstream in(bbox);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<TPlaced> words;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), word); it != std::sregex_iterator(); ++it) {
        auto px = [](const std::string& pt) { return (std::stod(pt) - kMarginPt) * kPpi / 72.0; };
        words.push_back({(*it)[5], px((*it)[1]), px((*it)[2]), px((*it)[3]), px((*it)[4])});
    }
    // A word joins the line before it when it stands on the same top, close after it.
    std::vector<TPlaced> lines;
    for (const TPlaced& w : words) {
        if (!lines.empty() && std::fabs(lines.back().Top - w.Top) < 0.5 && w.Left > lines.back().Right &&
            w.Left - lines.back().Right < 5) {
            lines.back().Text += " " + w.Text;
            lines.back().Right = w.Right;
        } else {
            lines.push_back(w);
        }
    }
    return lines;
}

TEST(CellPlacement, TextsStandWhereLibreOfficePrintedThem)
{
    static int argc = 1;
    static char name[] = "test_rubrikant";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);

    // The decimal point LibreOffice printed with.
    TFormatSettings settings;
    settings.DecimalSeparator = u'.';
    grid::TGridWorkbook book;
    book.SetFormatSettings(settings);
    TOpeningWindow window;
    TFakeCommonDialogs dialogs;
    TDialogsOverride installed(dialogs);
    TWorkbookOpening opening(book, window);
    opening.Settings = settings;
    const TOpeningResult result = opening.Open(std::string(OV_TEST_DATA) + "/rubrikant/widths.xls", 1);
    ASSERT_FALSE(result.Close);
    ASSERT_TRUE(dialogs.Questions().empty());

    TPlacingCanvas canvas;
    book.SetSheet(1);
    int32_t rows = 0, cols = 0;
    grid::PaintCells(canvas, book, book.SheetAt(1), {0, 0, 1200, 800}, 1, 1, 20, 10, 1.0, false, false, rows, cols);

    const std::vector<TPlaced> expected = LibreOfficeLines(std::string(OV_TEST_DATA) + "/rubrikant/widths.bbox");
    ASSERT_GE(expected.size(), 10u);
    for (const TPlaced& e : expected) {
        const TPlaced* found = nullptr;
        for (const TPlaced& p : canvas.placed)
            if (p.Text == e.Text) found = &p;
        // A general number may show fewer decimals than LibreOffice's (the grid's fonts are of
        // whole pixels, a little wider): the same number, rounded, where LibreOffice's stands.
        if (found == nullptr && IsNumber(e.Text)) {
            for (const TPlaced& p : canvas.placed)
                if (IsNumber(p.Text) && std::fabs(p.Left - e.Left) < 8 && std::fabs(p.Top - e.Top) < 8) found = &p;
            if (found != nullptr) {
                const size_t point = found->Text.find('.');
                const int decimals = point == std::string::npos ? 0 : int(found->Text.size() - point - 1);
                EXPECT_GE(decimals, 6) << found->Text << " for " << e.Text;
                EXPECT_NEAR(std::stod(found->Text), std::stod(e.Text), 0.5 * std::pow(10.0, -decimals) + 1e-12)
                    << found->Text << " for " << e.Text;
                EXPECT_NEAR(found->Right, e.Right, kTolerancePx) << e.Text;
                continue;
            }
        }
        if (found == nullptr) {
            std::string shown;
            for (const TPlaced& p : canvas.placed) shown += " \"" + p.Text + "\"";
            ADD_FAILURE() << "\"" << e.Text << "\" is not shown; shown:" << shown;
            continue;
        }
        // The edge a text is aligned to stands where LibreOffice's does; its other edge may be as
        // far off as whole-pixel glyph advances and font sizes add up to over its length (the
        // PDF's are exact), 4 percent of its width.
        const double slack = kTolerancePx + 0.04 * (e.Right - e.Left);
        const bool fromRight = found->Right - e.Right > -kTolerancePx && found->Right - e.Right < kTolerancePx;
        EXPECT_NEAR(found->Left, e.Left, fromRight ? slack : kTolerancePx) << e.Text;
        EXPECT_NEAR(found->Right, e.Right, fromRight ? kTolerancePx : slack) << e.Text;
        // Lines stand at LibreOffice's heights: the middles of their boxes (the PDF's box is the
        // font's whole box, ours its ascent and descent). LibreOffice keeps a margin of its own
        // under text aligned to the bottom of its cell, which the grid does not: such a line may
        // stand up to 5 pixels lower.
        const double middle = (found->Top + found->Bottom) / 2, expectedMiddle = (e.Top + e.Bottom) / 2;
        EXPECT_GE(middle - expectedMiddle, -kTolerancePx) << e.Text;
        EXPECT_LE(middle - expectedMiddle, kBottomMarginPx) << e.Text;
    }
    // Where LibreOffice shows digits, no cell is filled with #.
    for (const TPlaced& p : canvas.placed) EXPECT_EQ(p.Text.find('#'), std::string::npos) << p.Text;
}

}  // namespace
}  // namespace ov::rubrikant
