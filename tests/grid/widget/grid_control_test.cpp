// Tests of the grid control: the edit bar and the sheet tabs around the grid widget.
#include "grid/widget/grid_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <memory>

#include "tests/grid/widget/widget_test_support.h"

namespace ov::grid {
namespace {

class GridControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        book.SetNumSheets(2);
        control = std::make_unique<TGridControl>(book);
        control->resize(640, 480);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        control->Grid()->setFocus();
    }

    TGridWorkbook book;
    std::unique_ptr<TGridControl> control;
};

TEST_F(GridControlTest, TheEditBarShowsAndSetsTheActiveCell)
{
    book.SetCellFormula(2, 1, u"=1+2");
    QTest::keyClick(control->Grid(), Qt::Key_Down);
    EXPECT_EQ(control->EditBar()->text(), "=1+2");
    // What is typed in the cell shows in the bar while it is typed.
    test::Type(control->Grid(), "4");
    EXPECT_EQ(control->EditBar()->text(), "4");
    QTest::keyClick(control->Grid()->Editor(), Qt::Key_Escape);
    EXPECT_EQ(control->EditBar()->text(), "=1+2");
    // An entry in the bar goes through the entry rules into the active cell.
    control->EditBar()->setFocus();
    control->EditBar()->setText("12%");
    QTest::keyClick(control->EditBar(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 0.12);
    book.SetShowEditBar(false);
    control->Refresh();
    EXPECT_FALSE(control->EditBar()->isVisible());
}

TEST_F(GridControlTest, SheetTabsSwitchSheetsAndCommitTheEditFirst)
{
    ASSERT_EQ(control->SheetTabs()->count(), 2);
    EXPECT_EQ(control->SheetTabs()->tabText(0), "Arkusz1");
    EXPECT_EQ(control->SheetTabs()->tabText(1), "Arkusz2");
    test::Type(control->Grid(), "pierwszy");
    control->SheetTabs()->setCurrentIndex(1);
    EXPECT_EQ(book.GetSheet(), 2);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_EQ(book.GetCellText(1, 1), u"");
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellText(1, 1), u"pierwszy");
    control->Refresh();
    EXPECT_EQ(control->SheetTabs()->currentIndex(), 0);
    book.SetSheetName(2, u"Dane");
    control->Refresh();
    EXPECT_EQ(control->SheetTabs()->tabText(1), "Dane");
}

}  // namespace
}  // namespace ov::grid
