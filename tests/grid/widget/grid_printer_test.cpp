// Tests of printing through the printer service: the grid's pages go into a PDF file, and the
// print dialog is asked through the common dialogs.
#include "grid/widget/grid_printer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include "grid/core/grid_painter.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/printer_service.h"
#include "tests/grid/widget/widget_test_support.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::grid {
namespace {

// The page count a PDF's page tree states.
int PdfPageCount(const QByteArray& pdf)
{
    const qsizetype pages = pdf.indexOf("/Type /Pages");
    if (pages < 0) return -1;
    const qsizetype count = pdf.indexOf("/Count ", pages);
    return count < 0 ? -1 : pdf.mid(count + 7, 8).split(' ').front().split('\n').front().trimmed().toInt();
}

TEST(GridPrinterTest, EveryPageOfTheSheetGoesToThePrinter)
{
    test::EnsureApplication();
    test::TempFolder tmp("gridprint");
    TGridWorkbook book;
    // Tall enough for three portrait pages of A4.
    for (int32_t row = 1; row <= 150; ++row) book.SetCellText(row, 1, u"Wiersz " + std::u16string(1, u'A' + row % 26));
    const size_t expected = PaginateSheet(book, book.ActiveSheet()).Pages.size();
    ASSERT_GE(expected, 3u);
    TQtPrinterService printer;
    ASSERT_TRUE(printer.SetPrinter(TPrinterService::kPdfPrinter));
    const std::string path = tmp / "sheet.pdf";
    printer.SetOutputFile(path);
    TGridPrinter target(book, printer);
    book.SetPrintTarget(&target);
    book.PrintWorkbook(false);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(PdfPageCount(pdf), int(expected));
    // The paper is A4 in portrait: 595 × 842 points.
    EXPECT_NE(pdf.indexOf("/MediaBox [0 0 595"), -1) << pdf.left(2000).toStdString();
    // Landscape turns the paper.
    book.SetPrintLandscape(true);
    book.PrintWorkbook(false);
    QFile again(QString::fromStdString(path));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_NE(again.readAll().indexOf("/MediaBox [0 0 842"), -1);
}

TEST(GridPrinterTest, PrintWorkbooksDialogGoesThroughTheCommonDialogs)
{
    test::EnsureApplication();
    TGridWorkbook book;
    for (int32_t row = 1; row <= 150; ++row) book.SetCellText(row, 1, u"Wiersz");
    const size_t expected = PaginateSheet(book, book.ActiveSheet()).Pages.size();
    TFakePrinterService printer({"Laser"});
    TFakeCommonDialogs dialogs;
    TDialogsOverride installed(dialogs);
    TGridPrinter target(book, printer);
    book.SetPrintTarget(&target);
    // Cancelled: nothing is printed.
    dialogs.AnswerCancel();
    book.PrintWorkbook(true);
    EXPECT_TRUE(printer.Pages().empty());
    // Accepted on another printer: every page goes there.
    TDialogAnswer answer;
    answer.Printer = "Laser";
    dialogs.Answer(answer);
    book.PrintWorkbook(true);
    EXPECT_EQ(printer.PrinterName(), "Laser");
    EXPECT_EQ(printer.Pages().size(), expected);
    EXPECT_FALSE(printer.Printing());
    ASSERT_EQ(dialogs.Questions().size(), 2u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "Print");
    EXPECT_EQ(dialogs.Questions()[1].Kind, "Print");
    // Without the dialog nothing is asked.
    book.PrintWorkbook(false);
    EXPECT_EQ(dialogs.Questions().size(), 2u);
    book.SetPrintTarget(nullptr);
}

}  // namespace
}  // namespace ov::grid
