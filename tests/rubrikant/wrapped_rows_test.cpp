// Rows of a workbook LibreOffice wrote, as text that wraps is typed into them: a row the file
// sizes automatically grows to every line and is saved at that height; a row of a height of its
// own keeps it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "grid/core/grid_painter.h"
#include "grid/core/grid_workbook.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/workbook_opening.h"

namespace ov::rubrikant {
namespace {

void Open(grid::TGridWorkbook& book, const std::string& path)
{
    static int argc = 1;
    static char name[] = "test_rubrikant";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    TOpeningWindow window;
    TFakeCommonDialogs dialogs;
    TDialogsOverride installed(dialogs);
    TWorkbookOpening opening(book, window);
    const TOpeningResult result = opening.Open(path, 1);
    ASSERT_FALSE(result.Close) << path;
    ASSERT_TRUE(dialogs.Questions().empty()) << path;
}

TEST(WrappedRows, ARowTheFileSizesAutomaticallyGrowsWithTypedTextAndOneOfItsOwnHeightKeepsIt)
{
    // The recording canvas measures as the widget's canvas does, in figures known beforehand:
    // Arial 10 at 96 pixels per inch in lines of 15 pixels.
    TRecordingCanvas measure;
    grid::TGridWorkbook book;
    book.SetTextMeasure(&measure);
    Open(book, std::string(OV_TEST_DATA) + "/rubrikant/wrap.xls");
    const grid::TGridSheet& sheet = book.ActiveSheet();
    // Rows 1, 2 and 4 have no height of their own (the file's 12.8 points are its rounding of the
    // default), row 3 keeps its 0.3 inch.
    EXPECT_EQ(sheet.RowHeights.count(2), 0u);
    EXPECT_EQ(grid::RowTwips(book, sheet, 2), 255);
    EXPECT_EQ(grid::RowTwips(book, sheet, 3), 432);
    const std::u16string text = u"Pierwsza linia tekstu, potem druga i jeszcze trzecia linia";
    for (int32_t row : {2, 3}) {
        book.SetActiveCell(row, 2);
        book.SetEntry(text);
    }
    const int32_t grown = grid::RowTwips(book, sheet, 2);
    EXPECT_GE(grown, 3 * 255) << "row 2 did not grow to its wrapped text";
    EXPECT_EQ(grid::RowTwips(book, sheet, 3), 432);
    EXPECT_EQ(grid::RowTwips(book, sheet, 4), 255);

    // Saved and opened again, row 2 keeps the height it was shown at.
    std::filesystem::create_directories(OV_TEST_OUTPUT);
    const std::string saved = std::string(OV_TEST_OUTPUT) + "/wrapped_rows.xls";
    book.SaveFile(saved, grid::kFileExcel5);
    grid::TGridWorkbook again;
    Open(again, saved);
    EXPECT_EQ(grid::RowTwips(again, again.ActiveSheet(), 2), grown);
    EXPECT_EQ(grid::RowTwips(again, again.ActiveSheet(), 3), 432);
    EXPECT_EQ(again.GetCellText(2, 2), text);
    std::remove(saved.c_str());
}

}  // namespace
}  // namespace ov::rubrikant
