// Tests of the text filter: the twelve conditions as a table, then the dialog run through its
// command over rows and columns, one-row selections and the removal of the filter.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "grid/widget/grid_control.h"
#include "grid/widget/grid_widget.h"
#include "platform/core/unicode.h"
#include "rubrikant/text_filter.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {
namespace {

using dialog_test::DialogWindowTest;

// Checks FilterPasses on plain texts first, so a wrong condition shows apart from the dialog. The
// window tests then share the cells that SetUp writes: Select marks a range, Filter drives the
// dialog up to BOK, and HiddenRows reads the outcome back from the book as text. A test that
// filters more than once calls RemoveFilter in between, so that rows or columns hidden by one run
// are not counted in the next. The expected lists are worked out from the exact cell texts, so
// changing a text in SetUp changes them too.
TEST(TextFilter, TheTwelveConditions)
{
    struct TCase {
        EFilterOp Op;
        const char* Cell;
        const char* Value;
        bool Passes;
    };
    // Equal and NotEqual fold letter case, Polish letters included, but keep diacritics: "Łódź"
    // equals "łÓDŹ", while "Lodz" does not. The other conditions compare by character code, so
    // "Zebra" comes before "zebra" because Z has a lower code than z.
    const TCase cases[] = {
        {EFilterOp::Equal, "Łódź", "łÓDŹ", true},
        {EFilterOp::Equal, "Lodz", "Łódź", false},
        {EFilterOp::Equal, "", "", true},
        {EFilterOp::NotEqual, "Łódź", "ŁÓDŹ", false},
        {EFilterOp::NotEqual, "Lodz", "Łódź", true},
        // Texts, not numbers: "10" sorts before "9".
        {EFilterOp::Greater, "10", "9", false},
        {EFilterOp::Greater, "9", "10", true},
        {EFilterOp::Greater, "abc", "abc", false},
        {EFilterOp::GreaterOrEqual, "abc", "abc", true},
        {EFilterOp::GreaterOrEqual, "ab", "abc", false},
        {EFilterOp::Less, "10", "9", true},
        {EFilterOp::Less, "Zebra", "zebra", true},  // ordinal: capitals first
        {EFilterOp::Less, "", "a", true},
        {EFilterOp::LessOrEqual, "zebra", "zebra", true},
        {EFilterOp::LessOrEqual, "zebra", "Zebra", false},
        {EFilterOp::BeginsWith, "Żaneta", "Ża", true},
        {EFilterOp::BeginsWith, "Żaneta", "ża", false},  // letter case counts
        {EFilterOp::BeginsWith, "Żaneta", "", false},
        {EFilterOp::NotBeginsWith, "Żaneta", "", true},
        {EFilterOp::NotBeginsWith, "Zaneta", "Ża", true},
        {EFilterOp::EndsWith, "Nowakowa", "wa", true},  // "wa" also earlier in the text
        {EFilterOp::EndsWith, "Nowak", "wa", false},
        {EFilterOp::EndsWith, "a", "wa", false},
        {EFilterOp::EndsWith, "Nowakowa", "", false},
        {EFilterOp::NotEndsWith, "Nowakowa", "", true},
        {EFilterOp::NotEndsWith, "Nowakowa", "wa", false},
        {EFilterOp::Contains, "Małgorzata", "gorz", true},
        {EFilterOp::Contains, "Małgorzata", "GORZ", false},
        {EFilterOp::Contains, "Małgorzata", "", false},
        {EFilterOp::NotContains, "Małgorzata", "", true},
        {EFilterOp::NotContains, "Malgorzata", "ł", true},
    };
    // kFilterOpTexts is indexed by the number of the condition, so the order of EFilterOp and that
    // of the texts must stay in step.
    for (const TCase& c : cases)
        EXPECT_EQ(FilterPasses(c.Op, Utf8ToUtf16(c.Cell), Utf8ToUtf16(c.Value)), c.Passes)
            << kFilterOpTexts[int(c.Op)] << " '" << c.Cell << "' '" << c.Value << "'";
}

// Gives each test a fresh book with eight filled rows in columns B and C. Row 6 is empty in both
// columns, which lets the tests see how a condition treats an empty cell inside the range.
class FilterWindowTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code below would go on to use a book that may not be there.
        if (HasFatalFailure()) return;
        // Column B holds a header and names; column C numbers as texts.
        const char* names[] = {"Imię", "Łucja", "łucja", "Lucjan", "Żaneta", "", "Zenon", "Łucja"};
        const char* numbers[] = {"Liczba", "10", "9", "100", "1", "", "90", "10"};
        for (int32_t i = 0; i < 8; ++i) {
            Book().SetCellText(i + 1, 2, Utf8ToUtf16(names[i]));
            Book().SetCellText(i + 1, 3, Utf8ToUtf16(numbers[i]));
        }
    }
    // Sets the active cell apart from the corners of the selection, since it need not be the first
    // cell: Select(1, 1, 1, 5, 1, 2) marks A1:E1 with B1 active. The active cell decides which
    // column, or which row when filtering columns, is tested.
    void Select(int32_t row1, int32_t col1, int32_t row2, int32_t col2, int32_t activeRow, int32_t activeCol)
    {
        Book().SetActiveCell(activeRow, activeCol);
        Book().SetSelStartRow(row1);
        Book().SetSelStartCol(col1);
        Book().SetSelEndRow(row2);
        Book().SetSelEndCol(col2);
    }
    // Runs the filter with the condition and the value typed into the value box.
    void Filter(int op, const char* value, bool columns = false, const char* shot = nullptr)
    {
        RunCommand("dataFilter", [=](QWidget* dialog) {
            // The click lands near the left edge, on the button's mark, because the centre of a
            // radio button wider than its text would miss the part that reacts.
            if (columns) QTest::mouseClick(Named<QRadioButton>(dialog, "rbCols"), Qt::LeftButton, {}, QPoint(4, 4));
            Named<QComboBox>(dialog, "cbFunction")->setCurrentIndex(op);
            QComboBox* data = Named<QComboBox>(dialog, "cbData");
            // Clears what the box proposes, so that an empty value, for which nothing is typed,
            // really reaches the filter as empty.
            data->lineEdit()->clear();
            ov::test::TypeText(data->lineEdit(), QString::fromUtf8(value));
            // The picture has to be taken before BOK, which closes the dialog.
            if (shot != nullptr) ov::test::KeepShot(dialog, shot);
            QTest::mouseClick(Named<QPushButton>(dialog, "BOK"), Qt::LeftButton);
        });
    }
    // Lists the hidden rows as numbers, each followed by a space, so "4 5 " means rows 4 and 5 and
    // an empty string means that none is hidden.
    std::string HiddenRows()
    {
        std::string rows;
        // Goes one row past the eight filled ones, so a filter that runs beyond the used range
        // would show up as a 9.
        for (int32_t row = 1; row <= 9; ++row)
            if (Book().GetRowHidden(row)) rows += std::to_string(row) + " ";
        return rows;
    }
};

TEST_F(FilterWindowTest, TheDialogOffersTheColumnsTextsAndHidesRowsThatFail)
{
    // Marks B2:B8 with B2 active, leaving the header in B1 out of both the offered values and the
    // filtering.
    Select(2, 2, 8, 2, 2, 2);
    QAction* remove = form_->Action("dataRemoveFilter");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    RunCommand("dataFilter", [](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Filtruj");
        EXPECT_TRUE(Named<QRadioButton>(dialog, "rbRows")->isChecked());
        EXPECT_EQ(Named<QLabel>(dialog, "lFieldName")->text(), QString::fromUtf8("Łucja"));
        auto* function = Named<QComboBox>(dialog, "cbFunction");
        ASSERT_EQ(function->count(), 12);
        EXPECT_EQ(function->itemText(0), QString::fromUtf8("równa się"));
        EXPECT_EQ(function->itemText(11), "nie zawiera");
        QStringList values;
        auto* data = Named<QComboBox>(dialog, "cbData");
        for (int i = 0; i < data->count(); ++i) values << data->itemText(i);
        // Sorted, each once, no empty text but the one in front.
        EXPECT_EQ(values.join("|"), QString::fromUtf8("|Lucjan|Zenon|Łucja|łucja|Żaneta"));
        // The position counts the empty text in front, so "Łucja" is at 3. The condition is left
        // as the dialog sets it, and rows 2, 3 and 8 pass as equal.
        data->setCurrentIndex(values.indexOf(QString::fromUtf8("Łucja")));
        ov::test::KeepShot(dialog, "rubrikant_filter.png");
        QTest::mouseClick(Named<QPushButton>(dialog, "BOK"), Qt::LeftButton);
    });
    // Equal ignores letter case; the header row 1 is outside the selection.
    EXPECT_EQ(HiddenRows(), "4 5 6 7 ");
    EXPECT_TRUE(remove->isEnabled());
    ov::test::KeepShot(form_.get(), "rubrikant_filtered.png");
    remove->trigger();
    EXPECT_EQ(HiddenRows(), "");
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(FilterWindowTest, ConditionsOverRowsOfASelection)
{
    struct TCase {
        // Position in cbFunction, used for kFilterOpTexts as well: 0 is equal, 6 begins with, 8
        // ends with and 10 contains.
        int Op;
        const char* Value;
        const char* Hidden;
    };
    // Column C of rows 2..8: "10", "9", "100", "1", "", "90", "10".
    const TCase cases[] = {
        {0, "10", "3 4 5 6 7 "},
        {1, "10", "2 8 "},
        {2, "9", "2 3 4 5 6 8 "},
        {3, "9", "2 4 5 6 8 "},
        {4, "9", "3 7 "},
        {5, "9", "7 "},
        {6, "1", "3 6 7 "},
        {7, "1", "2 4 5 8 "},
        {8, "0", "3 5 6 "},
        {9, "0", "2 4 7 8 "},
        {10, "0", "3 5 6 "},
        {11, "0", "2 4 7 8 "},
        // Empty values: begins, ends and contains pass nothing, their negations everything;
        // equal passes only the empty cell.
        {6, "", "2 3 4 5 6 7 8 "},
        {7, "", ""},
        {9, "", ""},
        {10, "", "2 3 4 5 6 7 8 "},
        {0, "", "2 3 4 5 7 8 "},
    };
    // The comparisons are of texts here too: for "greater than 9" just "90" in row 7 passes, since
    // "10" and "100" start with a lower character.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(kFilterOpTexts[c.Op]) + " '" + c.Value + "'");
        RemoveFilter(Book());
        // Selects again for each case, because a filter that hides row 2 moves the active cell
        // away from it.
        Select(2, 3, 8, 3, 2, 3);
        Filter(c.Op, c.Value, false, c.Op == 8 && *c.Value ? "rubrikant_filter_ends.png" : nullptr);
        EXPECT_EQ(HiddenRows(), c.Hidden);
    }
}

TEST_F(FilterWindowTest, OneRowSelectionWalksTheUsedRangeAndRemovalShowsEverything)
{
    // The values come from the selected row down; the filter walks every used row from 1.
    Select(4, 2, 4, 2, 4, 2);
    // From row 4 down the column holds Lucjan, Żaneta, an empty cell, Zenon and Łucja. The "łucja"
    // of row 3 is therefore not offered, though its row is still filtered.
    RunCommand("dataFilter", [](QWidget* dialog) {
        auto* data = Named<QComboBox>(dialog, "cbData");
        QStringList values;
        for (int i = 0; i < data->count(); ++i) values << data->itemText(i);
        EXPECT_EQ(values.join("|"), QString::fromUtf8("|Lucjan|Zenon|Łucja|Żaneta"));
        Named<QComboBox>(dialog, "cbFunction")->setCurrentIndex(10);  // contains
        data->setCurrentIndex(1);
        QTest::mouseClick(Named<QPushButton>(dialog, "BOK"), Qt::LeftButton);
    });
    // Index 1 is "Lucjan", which row 4 alone contains. The header row goes too, as the walk starts
    // at row 1.
    EXPECT_EQ(HiddenRows(), "1 2 3 5 6 7 8 ");
    // Column 5 is empty, so the text in F1 stretches the used range past it. Removal from a single
    // selected cell must then show this column as well as the rows.
    Book().SetColHidden(5, true);
    Book().SetCellText(1, 6, u"x");
    Select(3, 3, 3, 3, 3, 3);
    form_->Action("dataRemoveFilter")->trigger();
    EXPECT_EQ(HiddenRows(), "");
    EXPECT_FALSE(Book().GetColHidden(5));
}

// A filter that hides the active cell's row takes the active cell to the next row it shows:
// what is typed then lands there, and the hidden header keeps its text.
TEST_F(FilterWindowTest, TypingAfterAFilterThatHidTheActiveRowLandsInARowItShows)
{
    const char* names[] = {"Nazwisko", "Nowak", "Kowal", "Nowak", "Lis"};
    for (int32_t row = 1; row <= 5; ++row) Book().SetCellText(row, 1, Utf8ToUtf16(names[row - 1]));
    // The selection spans columns A and B, and the active cell A1 makes column A the one tested.
    Select(1, 1, 5, 2, 1, 1);
    Filter(0, "Nowak");
    EXPECT_EQ(HiddenRows(), "1 3 5 ");
    // Rows 2 and 4 hold "Nowak", so the first row shown after the hidden row 1 is 2.
    EXPECT_EQ(Book().GetRow(), 2);
    grid::TGridWidget* grid = child_->Control().Grid();
    ov::test::TypeText(grid, QStringLiteral("X"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(Book().GetCellText(2, 1), u"X");
    form_->Action("dataRemoveFilter")->trigger();
    EXPECT_EQ(HiddenRows(), "");
    // Read after the removal: had the typing gone to the hidden A1, "X" would stand here instead.
    EXPECT_EQ(Book().GetCellText(1, 1), u"Nazwisko");
}

TEST_F(FilterWindowTest, ColumnsAreFilteredAgainstTheActiveRow)
{
    Book().SetCellText(1, 4, u"Imiona");
    Book().SetCellText(1, 5, u"Nazwisko");
    Select(1, 1, 1, 5, 1, 2);  // one row, five columns
    // Row 1 reads empty, "Imię", "Liczba", "Imiona", "Nazwisko". B and D begin with "Im", so
    // columns 1, 3 and 5 are hidden.
    Filter(6, "Im", true, "rubrikant_filter_columns.png");
    std::string hidden;
    for (int32_t col = 1; col <= 6; ++col)
        if (Book().GetColHidden(col)) hidden += std::to_string(col) + " ";
    EXPECT_EQ(hidden, "1 3 5 ");
    EXPECT_EQ(HiddenRows(), "");
    // A one-column selection walks every used column.
    Select(1, 2, 1, 2, 1, 2);
    RemoveFilter(Book());
    // Two rows of one column, with row 1 active. "Does not contain a" keeps the empty A1 and
    // "Imię" and hides C, D and E, although the selection covers column B alone.
    Select(1, 2, 2, 2, 1, 2);
    Filter(11, "a", true);
    hidden.clear();
    for (int32_t col = 1; col <= 6; ++col)
        if (Book().GetColHidden(col)) hidden += std::to_string(col) + " ";
    EXPECT_EQ(hidden, "3 4 5 ");
}

}  // namespace
}  // namespace ov::rubrikant
