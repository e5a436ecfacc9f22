// book.xls, LibreOffice's saving of a workbook of every kind of content, imported into the grid:
// the calls the import makes, and the texts the grid then shows against LibreOffice's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "tests/grid/core/grid_book_fake.h"
#include "tests/rubrikant/import_test_support.h"

namespace ov::rubrikant {
namespace {

using ::testing::Contains;
using ::testing::StartsWith;

const std::string kBook = std::string(OV_TEST_DATA) + "/rubrikant/book.xls";
const std::string kFirst = "Wyniki łączne";
const std::string kSecond = "Źródła";
// Polish names for sorting, filtering and search; a sheet of 3 x 3 printed pages.
const std::string kThird = "Nazwiska";
const std::string kFourth = "Wydruk";

// The call after the SetActiveCell of row, col whose name starts with prefix; empty when none.
std::string CallAt(const std::vector<std::string>& calls, int32_t row, int32_t col, const std::string& prefix)
{
    int64_t at = IndexOf(calls, "SetActiveCell(" + std::to_string(row) + ", " + std::to_string(col) + ")");
    if (at < 0) return "";
    for (size_t i = size_t(at) + 1; i < calls.size() && calls[i].rfind("SetActiveCell", 0) != 0; ++i)
        if (calls[i].rfind(prefix, 0) == 0) return calls[i];
    return "";
}

TEST(BookImport, TheLogShowsTheDecisionsAndTheMapping)
{
    grid::TGridBookFake grid;
    TScriptedProgress progress;
    TImportRun run(kBook);
    run.Into(grid, progress, kBook);
    const std::vector<std::string>& calls = grid.Calls();

    EXPECT_THAT(calls, Contains("SetSheetName(1, \"" + kFirst + "\")"));
    EXPECT_THAT(calls, Contains("SetSheetName(2, \"" + kSecond + "\")"));
    // Values by kind: texts that look like numbers or formulas stay texts, numbers go as numbers
    // (all 15 digits), the Boolean in the grid's word, the error value as the grid writes it.
    EXPECT_EQ(CallAt(calls, 2, 1, "SetText"), "SetText(\"Zażółć gęślą jaźń\")");
    EXPECT_EQ(CallAt(calls, 3, 1, "SetText"), "SetText(\"00123\")");
    EXPECT_EQ(CallAt(calls, 4, 1, "SetText"), "SetText(\"1-2\")");
    EXPECT_EQ(CallAt(calls, 5, 1, "SetText"), "SetText(\"=x\")");
    EXPECT_THAT(CallAt(calls, 2, 2, "SetCellNumber"), ::testing::StartsWith("SetCellNumber(2, 2, "));
    EXPECT_EQ(CallAt(calls, 3, 2, "SetCellNumber"), "SetCellNumber(3, 2, -1234.5)");
    EXPECT_EQ(CallAt(calls, 8, 2, "SetEntry"), "SetEntry(\"PRAWDA\")");
    // Formulas in the grid's words, a reference to the other sheet included.
    EXPECT_THAT(CallAt(calls, 9, 2, "SetImportedFormula"), StartsWith("SetImportedFormula(\"SUM(B3:B4)\", number "));
    EXPECT_THAT(CallAt(calls, 9, 3, "SetImportedFormula"),
                StartsWith("SetImportedFormula(\"IF(B3<0;\"ujemna\";\"dodatnia\")\", text "));
    EXPECT_THAT(CallAt(calls, 10, 2, "SetImportedFormula"),
                StartsWith("SetImportedFormula(\"" + kSecond + "!A1*2\", number "));
    EXPECT_EQ(CallAt(calls, 10, 3, "SetImportedFormula"), "SetImportedFormula(\"1/0\", error \"#DIV/0!\")");
    // Number formats in the local form: separators of number parts only, dates keep their points.
    EXPECT_EQ(CallAt(calls, 3, 2, "SetNumberFormat"), "SetNumberFormat(\"#\u00A0##0,00\")");
    EXPECT_EQ(CallAt(calls, 4, 2, "SetNumberFormat"), "SetNumberFormat(\"0,0%\")");
    EXPECT_EQ(CallAt(calls, 5, 2, "SetNumberFormat"), "SetNumberFormat(\"dd/mm/yyyy\")");
    EXPECT_EQ(CallAt(calls, 6, 2, "SetNumberFormat"), "SetNumberFormat(\"#\u00A0##0,00\\ [$zł-415]\")");
    EXPECT_THAT(CallAt(calls, 7, 2, "SetNumberFormat"), ::testing::HasSubstr("0,00;"));
    // Fonts: bold 12-point serif heading (LibreOffice writes its serif under this name), red
    // underlined text.
    EXPECT_THAT(CallAt(calls, 1, 1, "SetFont"), ::testing::StartsWith("SetFont(\"Times New Roman\", 12, true, false"));
    EXPECT_THAT(CallAt(calls, 2, 1, "SetFont"), ::testing::MatchesRegex(".*, false, false, true, false, 192, .*"));
    // The merge of A11:C11: centred across the selection, its empty cells too.
    EXPECT_EQ(AlignmentAt(grid, 11, 1), AlignmentAt(grid, 11, 2));
    EXPECT_THAT(AlignmentAt(grid, 11, 1), ::testing::StartsWith("SetAlignment(7, false"));
    // B12 framed, blue at the bottom (LibreOffice writes its double line as a thin one); C12
    // filled; the wrapped A12 fitted to its text.
    EXPECT_EQ(CallAt(calls, 12, 2, "SetBorder"), "SetBorder(-1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 16711680)");
    EXPECT_THAT(CallAt(calls, 12, 3, "SetPattern"), ::testing::StartsWith("SetPattern(1, "));
    EXPECT_THAT(calls, Contains(::testing::StartsWith("SetRowHeightAuto(12, 1, 12, ")));
    // Page settings with the Polish header.
    EXPECT_THAT(calls, Contains(::testing::HasSubstr("Zestawienie łączne – nagłówek")));
    EXPECT_THAT(calls, Contains("SetPrintLandscape(true)"));
    // The picture anchored at C5 (the anchor counts cells from 1 here).
    const std::vector<std::string> pictures = grid.CallsOf("CreatePictureObject");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_THAT(pictures[0], ::testing::StartsWith("CreatePictureObject(3."));

    // Shown early: right before row 2000 of the first sheet is copied.
    const int64_t shown = IndexOf(calls, "SetVisible(true)");
    ASSERT_GE(shown, 1);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + shown, calls.begin() + shown + 4),
              (std::vector<std::string> {"SetVisible(true)", "SetRepaint(true)", "Refresh()", "SetRepaint(false)"}));
    auto isCell = [](const std::string& c) { return c.rfind("SetActiveCell", 0) == 0; };
    auto next = std::find_if(calls.begin() + shown, calls.end(), isCell);
    ASSERT_NE(next, calls.end());
    EXPECT_EQ(*next, "SetActiveCell(2000, 1)");
    EXPECT_EQ(progress.shown.size(), 2u);
}

std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (ch == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Cells where the grid shows other than LibreOffice, and why. A change to the grid that mends
// one shows up here.
struct TKnownDifference {
    int32_t Sheet, Row, Col;
    const char* Ours;
    const char* Why;
};
const TKnownDifference kKnownDifferences[] = {
    // LibreOffice writes a Boolean as 1 with the format "PRAWDA";"PRAWDA";"FAŁSZ" and its CSV has
    // the bare number; the grid shows the format's text, as LibreOffice does on screen.
    {1, 8, 2, "PRAWDA", "Boolean"},
};

TEST(BookImport, TheGridShowsWhatLibreOfficeShows)
{
    grid::TGridWorkbook grid;
    TImportProgress quiet;
    TImportRun run(kBook);
    run.Into(grid, quiet, kBook);
    ASSERT_EQ(grid.GetNumSheets(), 4);
    const std::string names[] = {kFirst, kSecond, kThird, kFourth};
    for (int32_t s = 1; s <= 4; ++s) {
        const auto rows = ReadCsv(std::filesystem::path(std::string(OV_TEST_DATA) + "/rubrikant/book.expected/book-" +
                                                          names[s - 1] + ".csv"));
        ASSERT_FALSE(rows.empty());
        grid.SetSheet(s);
        EXPECT_EQ(ov::Utf16ToUtf8(grid.GetSheetName(s)), names[s - 1]);
        int32_t compared = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const int32_t row = int32_t(r + 1), col = int32_t(c + 1);
                std::string expected = rows[r][c];
                for (const TKnownDifference& d : kKnownDifferences)
                    if (d.Sheet == s && d.Row == row && d.Col == col) expected = d.Ours;
                EXPECT_EQ(ov::Utf16ToUtf8(grid.DisplayText(grid.SheetAt(s), row, col)), expected)
                    << names[s - 1] << " row " << row << " col " << col;
                ++compared;
            }
        const int32_t least[] = {9000, 6, 52, 2000};
        EXPECT_GE(compared, least[s - 1]);
    }
    grid.SetSheet(1);
    EXPECT_EQ(grid.GetCellNumber(2, 2), 123456789012345.0);
}

}  // namespace
}  // namespace ov::rubrikant
