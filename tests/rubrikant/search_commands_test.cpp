// The search walk over a sheet and the replacing of what it finds, on the grid's workbook:
// both directions, letter case, whole cells, wrapping, the end of the pass and replacing.
#include <gtest/gtest.h>

#include "grid/core/grid_workbook.h"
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

}  // namespace search_commands_test
}  // namespace ov::rubrikant
