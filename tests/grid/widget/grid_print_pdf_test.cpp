// Printing to PDF: a sheet of 3 x 3 pages comes out as nine pages with their headers and
// footers, in the order the sheet asks, as poppler's pdftotext reads them; numbers the screen
// shows in their columns are printed as the screen shows them.
#include "grid/core/grid_painter.h"
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPdfWriter>

#include <cstdio>
#include <optional>

#include "grid/widget/grid_widget.h"
#include "platform/core/unicode.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"
#include "tests/grid/widget/widget_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::grid {
namespace {

// Prints into a PDF file: A4 without margins of its own, 300 pixels per inch.
class TPdfTarget : public TGridPrintTarget {
public:
    explicit TPdfTarget(const std::string& path) : writer_(QString::fromStdString(path))
    {
        writer_.setPageSize(QPageSize(QPageSize::A4));
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setResolution(300);
    }
    bool Begin(bool, const std::optional<ov::TPrinterSettings>&) override
    {
        canvas_.emplace(writer_);
        return true;
    }
    ov::TCanvas& NewPage() override
    {
        if (pages_++ > 0) canvas_->NewPage();
        return *canvas_;
    }
    void End() override { canvas_.reset(); }

private:
    QPdfWriter writer_;
    std::optional<ov::TQtCanvas> canvas_;
    int pages_ = 0;
};

// The pages of a PDF file as pdftotext reads them.
std::vector<std::string> PdfPages(const std::string& path)
{
    std::string text;
    FILE* pipe = popen(("pdftotext -enc UTF-8 '" + path + "' -").c_str(), "r");
    if (!pipe) return {};
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    if (pclose(pipe) != 0) return {};
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(text.substr(start, feed - start));
    return pages;
}

TEST(GridPrintPdf, NinePagesWithHeadersInBothOrders)
{
    test::EnsureApplication();
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    book.SetSheetName(1, u"Zestawienie");
    // 9 x 9 cells of 2 x 3 inches: three pages across and three down on A4 within 1-inch margins.
    for (int32_t c = 1; c <= 9; ++c) book.SetColWidth(c, int16_t(std::lround(2 * 1440 * 256 / CharTwips(book))));
    for (int32_t r = 1; r <= 9; ++r) book.SetRowHeight(r, 3 * 1440);
    for (int32_t r = 1; r <= 9; ++r)
        for (int32_t c = 1; c <= 9; ++c) book.SetCellText(r, c, u"K" + ov::Utf8ToUtf16(std::to_string(r * 10 + c)));
    book.SetPrintLeftMargin(1);
    book.SetPrintRightMargin(1);
    book.SetPrintTopMargin(1);
    book.SetPrintBottomMargin(1);
    book.SetPrintHeader(u"&LŻółty &A&RStrona &P z &N");
    book.SetPrintFooter(u"&CStopka &P");
    for (bool across : {false, true}) {
        book.SetPrintLeftToRight(across);
        const std::string path = folder / (across ? "across.pdf" : "down.pdf");
        TPdfTarget target(path);
        book.SetPrintTarget(&target);
        book.PrintWorkbook(false);
        book.SetPrintTarget(nullptr);
        const std::vector<std::string> pages = PdfPages(path);
        ASSERT_EQ(pages.size(), 9u) << "pdftotext (poppler-utils) must read " << path;
        // The first cell of a page: down the columns first, or across the rows.
        auto firstCell = [&](int page) {
            const int block = across ? page : (page % 3) * 3 + page / 3;
            return "K" + std::to_string((block / 3 * 3 + 1) * 10 + block % 3 * 3 + 1) + "\n";
        };
        for (int page = 0; page < 9; ++page) {
            const std::string& text = pages[size_t(page)];
            const std::string number = std::to_string(page + 1);
            EXPECT_NE(text.find("Żółty Zestawienie"), std::string::npos) << text;
            EXPECT_NE(text.find("Strona " + number + " z 9"), std::string::npos) << text;
            EXPECT_NE(text.find("Stopka " + number), std::string::npos) << text;
            EXPECT_NE(text.find(firstCell(page)), std::string::npos) << "page " << number << ": " << text;
            EXPECT_EQ(text.find(firstCell((page + 1) % 9)), std::string::npos) << "page " << number << ": " << text;
        }
    }
}

// An image canvas that notes the texts drawn on it, and each one that reaches out of its box.
class TNotingCanvas : public ov::TQtImageCanvas {
public:
    explicit TNotingCanvas(int32_t ppi) : TQtImageCanvas({1000, 600}, ppi, ppi) {}
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const ov::TRect* rect, std::u16string_view text,
                    std::span<const int32_t> dx) override
    {
        drawn.push_back(ov::Utf16ToUtf8(text));
        int32_t width = TextWidth(text);
        if (!dx.empty()) {
            width = 0;
            for (int32_t a : dx) width += a;
        }
        if (rect && (x < rect->Left || x + width > rect->Right)) outside.push_back(drawn.back());
        TQtImageCanvas::ExtTextOut(x, y, options, rect, text, dx);
    }
    std::vector<std::string> drawn, outside;
};

// A date, a long number in the general format and an amount in złoty, each in the first two
// columns, of the default width, as typed into the grid on screen (whose widget gives the
// workbook its measure of text). The screen's glyphs are of whole pixels, the printer's and the
// zoomed preview's of other sizes, and the screen's second column is a pixel narrower than its
// first: each number is shown whole in both columns, on paper and in the preview, never as #,
// and the general number with as many decimals as on screen.
TEST(GridPrintPdf, NumbersShownOnScreenPrintAsShown)
{
    test::EnsureApplication();
    ov::test::TempFolder folder("grid");
    TGridWorkbook book;
    TGridWidget widget(book);
    widget.resize(800, 400);
    const std::u16string entries[] = {u"31.12.2024", u"3,14159265358979", u"1234,56"};
    for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 2; ++c) {
            book.SetActiveCell(r, c);
            book.SetEntry(entries[r - 1]);
            if (r == 3) book.SetNumberFormatCode(u"#,##0.00 \"zł\"");
        }
    ASSERT_EQ(ColumnTwips(book, book.ActiveSheet(), 1), ColumnTwips(book, book.ActiveSheet(), 30));

    // What a canvas shows at a resolution and a scale, each text within its cell.
    auto shown = [&](int32_t ppi, double scale) {
        TNotingCanvas canvas(ppi);
        int32_t rows = 0, cols = 0;
        PaintCells(canvas, book, book.ActiveSheet(), {0, 0, 1000, 600}, 1, 1, 3, 3, scale, false, false, rows, cols);
        EXPECT_TRUE(canvas.outside.empty()) << ppi << " ppi, scale " << scale << ": " << canvas.outside.front();
        return canvas.drawn;
    };
    // The screen at 100 per cent, as the widget paints it.
    const std::vector<std::string> screen = shown(96, 1.0);
    ASSERT_EQ(screen.size(), 6u);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(screen[c], "31.12.2024");
        EXPECT_EQ(screen[2 + c].substr(0, 6), "3,1415") << screen[2 + c];
        EXPECT_EQ(screen[4 + c], "1\u00A0234,56 zł");
    }
    // The preview's and the screen's zooms, and printers' resolutions.
    for (double scale : {0.5, 0.62, 0.75, 0.9, 1.25}) EXPECT_EQ(shown(96, scale), screen) << "scale " << scale;
    for (int32_t ppi : {300, 600}) EXPECT_EQ(shown(ppi, 1.0), screen) << ppi << " ppi";

    // The printed page, as pdftotext reads it.
    const std::string path = folder / "liczby.pdf";
    TPdfTarget target(path);
    book.SetPrintTarget(&target);
    book.PrintWorkbook(false);
    book.SetPrintTarget(nullptr);
    const std::vector<std::string> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u) << "pdftotext (poppler-utils) must read " << path;
    // pdftotext gives a no-break space as a space; a row of the page is a line of its texts.
    auto spaced = [](std::string text) {
        for (size_t at; (at = text.find("\u00A0")) != std::string::npos;) text.replace(at, 2, " ");
        return text;
    };
    const std::string printed = spaced(pages[0]);
    EXPECT_EQ(printed.find('#'), std::string::npos) << printed;
    for (size_t r = 0; r < 3; ++r) {
        const std::string line = spaced(screen[2 * r]) + " " + spaced(screen[2 * r + 1]) + "\n";
        EXPECT_NE(printed.find(line), std::string::npos) << "\"" << line << "\" is not printed: " << printed;
    }
}

}  // namespace
}  // namespace ov::grid
