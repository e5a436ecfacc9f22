// Printing to PDF: a sheet of 3 x 3 pages comes out as nine pages with their headers and
// footers, in the order the sheet asks, as poppler's pdftotext reads them.
#include "grid/core/grid_painter.h"
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPdfWriter>

#include <cstdio>
#include <optional>

#include "platform/core/unicode.h"
#include "platform/qt/qt_canvas.h"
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

}  // namespace
}  // namespace ov::grid
