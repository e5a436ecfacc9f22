// The search walk over a sheet and the replacing of what it finds, on the grid's workbook:
// both directions, letter case, whole cells, wrapping, the end of the pass and replacing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "grid/core/number_format.h"
#include "platform/core/unicode.h"
#include "rubrikant/search_commands.h"

namespace ov::rubrikant {
// Named, so that the helpers stay apart when test files compile in one batch.
namespace search_commands_test {

std::u16string U(const char* text) { return Utf8ToUtf16(text); }

// A1 "Kowalski Jan", B1 "Nowak", C1 "jan"; A2 "Janina"; B3 "JAN" C3 the formula ="Jan"&"usz".
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book_.SetCellText(1, 1, U("Kowalski Jan"));
        book_.SetCellText(1, 2, U("Nowak"));
        book_.SetCellText(1, 3, U("jan"));
        book_.SetCellText(2, 1, U("Janina"));
        book_.SetCellText(3, 2, U("JAN"));
        book_.SetCellFormula(3, 3, U("\"Jan\"&\"usz\""));
    }
    // The cells found from the active cell (row, col), step after step, until the walk ends;
    // "end" marks the end.
    std::vector<std::string> Walk(int32_t row, int32_t col, TSearchOptions options)
    {
        book_.SetActiveCell(row, col);
        std::vector<std::string> found;
        for (int i = 0; i < 20; ++i) {
            const TSearchStep step = SearchStep(book_, options, row, col);
            if (step.Found) found.push_back(Utf16ToUtf8(book_.FormatCellRef(book_.GetRow(), book_.GetCol(), false)));
            if (!step.Found || step.Ended) {
                found.push_back("end");
                break;
            }
        }
        return found;
    }
    TSearchOptions Options(const char* text, bool down = true, bool matchCase = false, bool wholeWord = false)
    {
        TSearchOptions o;
        o.Text = U(text);
        o.Down = down;
        o.MatchCase = matchCase;
        o.WholeWord = wholeWord;
        return o;
    }
    grid::TGridWorkbook book_;
};

TEST_F(SearchTest, WalksBothWaysWithCaseAndWholeCellsAndWraps)
{
    struct TCase {
        const char* Name;
        int32_t Row, Col;
        TSearchOptions Options;
        std::vector<std::string> Found;
    };
    const TCase cases[] = {
        {"down, any case", 1, 1, Options("jan"), {"C1", "A2", "B3", "C3", "A1", "end"}},
        {"down from the middle wraps", 2, 1, Options("jan"), {"B3", "C3", "A1", "C1", "A2", "end"}},
        {"up", 1, 1, Options("jan", false), {"C3", "B3", "A2", "C1", "A1", "end"}},
        {"match case", 1, 1, Options("Jan", true, true), {"A2", "C3", "A1", "end"}},
        {"whole cell", 1, 1, Options("jan", true, false, true), {"C1", "B3", "end"}},
        {"whole cell, match case", 1, 1, Options("JAN", true, true, true), {"B3", "end"}},
        {"nothing", 2, 1, Options("Zofia"), {"end"}},
        {"another case", 1, 1, Options("NOWAK"), {"B1", "end"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Walk(c.Row, c.Col, c.Options), c.Found);
    }
}

// The view shows no cell of a hidden row or column: the walk passes over them, whether the
// filter hid them or the user gave them no height or width, and stops only where what it found
// shows. A start cell that does not show still ends the walk.
TEST_F(SearchTest, TheWalkPassesOverHiddenRowsAndColumns)
{
    struct TCase {
        const char* Name;
        std::function<void(grid::TGridWorkbook&, bool hidden)> Hide;
        std::vector<std::string> Found;  // "jan" down from A1
    };
    const TCase cases[] = {
        {"row 2 filtered", [](grid::TGridWorkbook& b, bool on) { b.SetRowHidden(2, on); }, {"C1", "B3", "C3", "end"}},
        {"row 3 of no height", [](grid::TGridWorkbook& b, bool on) { b.SetRowHeight(3, on ? 0 : 255); },
         {"C1", "A2", "end"}},
        {"column C filtered", [](grid::TGridWorkbook& b, bool on) { b.SetColHidden(3, on); }, {"A2", "B3", "end"}},
        {"column C of no width", [](grid::TGridWorkbook& b, bool on) { b.SetColWidth(3, on ? 0 : 2340); },
         {"A2", "B3", "end"}},
        {"row 1 of the start cell filtered", [](grid::TGridWorkbook& b, bool on) { b.SetRowHidden(1, on); },
         {"A2", "B3", "C3", "end"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Hide(book_, true);
        // Up to the start cell A1, found last when it shows.
        std::vector<std::string> found = c.Found;
        if (book_.GetRowHeight(1) > 0 && !book_.GetRowHidden(1)) found.insert(found.end() - 1, "A1");
        EXPECT_EQ(Walk(1, 1, Options("jan")), found);
        c.Hide(book_, false);
    }
    EXPECT_EQ(Walk(1, 1, Options("jan")), (std::vector<std::string> {"C1", "A2", "B3", "C3", "A1", "end"}));
}

// Replacing stops at the cell that shows and changes it, never the hidden one before it.
TEST_F(SearchTest, ReplacingChangesTheCellFoundThatShows)
{
    book_.SetCellText(4, 1, U("Jan"));
    book_.SetCellText(5, 1, U("Jan"));
    book_.SetRowHidden(4, true);
    book_.SetActiveCell(3, 3);
    const TSearchStep step = SearchStep(book_, Options("jan", true, false, true), 3, 3);
    ASSERT_TRUE(step.Found);
    EXPECT_EQ(book_.GetRow(), 5);
    EXPECT_EQ(book_.GetCol(), 1);
    EXPECT_TRUE(ReplaceInActiveCell(book_, Options("jan", true, false, true), u"Piotr"));
    EXPECT_EQ(book_.GetCellText(5, 1), u"Piotr");
    EXPECT_EQ(book_.GetCellText(4, 1), u"Jan");
}

TEST_F(SearchTest, AStartCellNoLongerOnTheWalkEndsAfterOnePass)
{
    // The search started at C3; the row was shortened since, so the cell is off the walk.
    book_.SetActiveCell(1, 1);
    book_.SetCellText(3, 3, u"");
    book_.SetCellText(3, 2, u"");
    const TSearchStep step = SearchStep(book_, Options("zzz"), 3, 3);
    EXPECT_FALSE(step.Found);
    EXPECT_TRUE(step.Ended);
    EXPECT_LE(step.Steps, WalkLength(book_) + 1);
    // And an active cell far below the used range comes back onto it.
    book_.SetActiveCell(500, 7);
    const TSearchStep below = SearchStep(book_, Options("nowak"), 500, 7);
    EXPECT_TRUE(below.Found);
    EXPECT_EQ(book_.GetRow(), 1);
    EXPECT_EQ(book_.GetCol(), 2);
}

TEST_F(SearchTest, ReplacingPutsTheReplacementInPlaceOfEachOccurrence)
{
    struct TCase {
        const char* Text;
        TSearchOptions Options;
        const char* Replacement;
        const char* Result;
    };
    const TCase cases[] = {
        {"Kowalski Jan", Options("jan"), "Adam", "Kowalski Adam"},
        {"Jan i jan", Options("jan"), "Ola", "Ola i Ola"},
        {"Jan i jan", Options("jan", true, true), "Ola", "Jan i Ola"},
        {"Jan", Options("jan", true, false, true), "Ola", "Ola"},
        {"aaa", Options("a"), "aa", "aaaaaa"},
        {"Żółw", Options("ŻÓŁ"), "kró", "krów"},
        {"bez", Options("x"), "y", "bez"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Utf16ToUtf8(ReplaceOccurrences(U(c.Text), c.Options, U(c.Replacement))), c.Result);
    }
}

TEST_F(SearchTest, FormulasAreFoundButNotReplaced)
{
    book_.SetActiveCell(3, 3);
    EXPECT_FALSE(ReplaceInActiveCell(book_, Options("jan"), u"Piotr"));
    EXPECT_EQ(book_.GetCellFormula(3, 3), U("=\"Jan\"&\"usz\""));
    book_.SetActiveCell(1, 1);
    EXPECT_TRUE(ReplaceInActiveCell(book_, Options("jan"), u"Piotr"));
    EXPECT_EQ(book_.GetCellText(1, 1), U("Kowalski Piotr"));
    // A text that looks like a formula is a text.
    book_.SetCellText(4, 1, u"=jan");
    book_.SetActiveCell(4, 1);
    EXPECT_TRUE(ReplaceInActiveCell(book_, Options("jan"), u"x"));
    EXPECT_EQ(book_.GetCellText(4, 1), u"=x");
}

// What a replacement leaves goes in as the same text typed would: a number stays a number, in
// the format the cell has, a text that reads as a number stays a text. Cells are found by what
// they show as well ("12,5%", "12,50 zł"); the replacement is made in the entry (the edit bar's
// text) where that holds the search text, else in what the cell shows.
TEST(SearchReplaceEntries, ReplacedTextGoesInAsTyped)
{
    struct TCase {
        const char* Typed;
        const char16_t* Format;  // given after typing; null for none
        const char* Search;
        const char* Replacement;
        bool WholeCell;
        const char* Shown;  // afterwards
        double Number;  // afterwards; -1 for a text
    };
    const TCase cases[] = {
        {"1,5", nullptr, "1,5", "1,75", false, "1,75", 1.75},
        {"1,5", u"0.00", "1,5", "2", false, "2,00", 2},
        {"12,50 zł", nullptr, "12,50", "13,20", false, "13,20 zł", 13.2},
        {"12,50 zł", nullptr, "12,5", "13", false, "13,00 zł", 13},
        {"12,50 zł", nullptr, "12,50 zł", "14,00 zł", true, "14,00 zł", 14},
        {"12,5%", nullptr, "12,5%", "15%", false, "15,0%", 0.15},
        {"12,5%", nullptr, "12,5", "17,5", false, "17,5%", 0.175},
        {"17.12.2026", nullptr, "2026", "2027", false, "17.12.2027", double(grid::DateToSerial(2027, 12, 17))},
        {"37:30", nullptr, "37", "40", false, "40:30", 40.5 / 24},
        {"'15%", nullptr, "15", "20", false, "20%", -1},
        {"Kowalski Jan", nullptr, "jan", "Adam", false, "Kowalski Adam", -1},
        {"2 500,75", nullptr, "500", "600", false, "2\u00A0600,75", 2600.75},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " / " + c.Search);
        grid::TGridWorkbook book;
        book.SetEntry(U(c.Typed));
        if (c.Format != nullptr) book.SetNumberFormatCode(c.Format);
        const std::u16string format = book.GetNumberFormatCode();
        book.SetActiveCell(2, 1);
        TSearchOptions options;
        options.Text = U(c.Search);
        options.WholeWord = c.WholeCell;
        const TSearchStep step = SearchStep(book, options, 2, 1);
        ASSERT_TRUE(step.Found);
        EXPECT_EQ(book.GetRow(), 1);
        EXPECT_TRUE(ReplaceInActiveCell(book, options, U(c.Replacement)));
        EXPECT_EQ(Utf16ToUtf8(book.DisplayText(book.ActiveSheet(), 1, 1)), c.Shown);
        if (c.Number >= 0) {
            EXPECT_EQ(book.GetCellFormula(1, 1), book.GetCellText(1, 1));  // no text, no formula
            EXPECT_NEAR(book.GetCellNumber(1, 1), c.Number, 1e-9);
            EXPECT_EQ(book.GetNumberFormatCode(), format);
        } else {
            EXPECT_EQ(book.GetCellNumber(1, 1), 0);
        }
    }
}

// A corrected amount is summed: the sum follows the replaced number.
TEST(SearchReplaceEntries, SumsFollowAReplacedNumber)
{
    grid::TGridWorkbook book;
    book.SetEntry(u"1,5");
    book.SetActiveCell(2, 1);
    book.SetEntry(u"2,5");
    book.SetActiveCell(3, 1);
    book.SetEntry(u"=SUM(A1:A2)");
    book.SetActiveCell(1, 1);
    TSearchOptions options;
    options.Text = u"1,5";
    EXPECT_TRUE(ReplaceInActiveCell(book, options, u"1,75"));
    EXPECT_DOUBLE_EQ(book.GetCellNumber(3, 1), 4.25);
    // Nothing changes where the replacement gives the same value.
    options.Text = u"1,75";
    EXPECT_FALSE(ReplaceInActiveCell(book, options, u"1,750"));
    options.Text = u"zzz";
    EXPECT_FALSE(ReplaceInActiveCell(book, options, u"x"));
}

// A match only in what a number's format adds ("zł", "%", a fraction's slash) is replaced where
// the result still enters as a number; else the cell is left as it is and not counted, and the
// sum over it stays.
TEST(SearchReplaceEntries, AmountsStayNumbersWhenTheMatchIsOnlyInTheirFormat)
{
    struct TCase {
        const char* Typed;
        const char16_t* Format;  // given after typing; null for none
        const char* Search;
        const char* Replacement;
        bool Replaced;
        const char* Shown;  // afterwards
    };
    const TCase cases[] = {
        {"12,50 zł", nullptr, "zł", "PLN", false, "12,50 zł"},
        {"12,5%", nullptr, "%", " proc.", false, "12,5%"},
        {"1,5", u"# ?/?", "/", ":", false, "1 1/2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " / " + c.Search);
        grid::TGridWorkbook book;
        book.SetEntry(U(c.Typed));
        if (c.Format != nullptr) book.SetNumberFormatCode(c.Format);
        const double number = book.GetCellNumber(1, 1);
        book.SetActiveCell(2, 1);
        book.SetEntry(u"=SUM(A1)");
        book.SetActiveCell(1, 1);
        TSearchOptions options;
        options.Text = U(c.Search);
        EXPECT_EQ(ReplaceInActiveCell(book, options, U(c.Replacement)), c.Replaced);
        EXPECT_EQ(Utf16ToUtf8(book.DisplayText(book.ActiveSheet(), 1, 1)), c.Shown);
        EXPECT_NEAR(book.GetCellNumber(1, 1), number, 1e-9);
        EXPECT_NEAR(book.GetCellNumber(2, 1), number, 1e-9);
    }
}

TEST(SearchReplaceEntries, TheEndOfAReplacingSearchSaysHowManyCellsChanged)
{
    EXPECT_EQ(SearchEndMessage(false, 3), kSearchEndMessage);
    const std::string end = kSearchEndMessage;
    EXPECT_EQ(SearchEndMessage(true, 0), end + " Zmieniono 0 komórek.");
    EXPECT_EQ(SearchEndMessage(true, 1), end + " Zmieniono 1 komórkę.");
    EXPECT_EQ(SearchEndMessage(true, 3), end + " Zmieniono 3 komórki.");
    EXPECT_EQ(SearchEndMessage(true, 12), end + " Zmieniono 12 komórek.");
    EXPECT_EQ(SearchEndMessage(true, 22), end + " Zmieniono 22 komórki.");
}

}  // namespace search_commands_test
}  // namespace ov::rubrikant
