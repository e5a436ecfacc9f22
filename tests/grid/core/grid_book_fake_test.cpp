// The recording fake driven the way the program's import fills a workbook.
#include "tests/grid/core/grid_book_fake.h"

#include <gtest/gtest.h>

namespace ov::grid {
namespace {

// A cell of the imported file: its value as text, whether it is a formula, its number format.
struct TImportedCell {
    int32_t Row, Col;
    std::u16string Value;
    bool Formula;
    std::u16string Format;
};

// What the import does for a sheet, through TGridBook only.
void Import(TGridBook& grid, const std::vector<TImportedCell>& cells)
{
    grid.SetShowEditBar(true);
    grid.SetPaletteEntry(1, 0x000000);
    grid.SetNumSheets(2);
    grid.SetDefaultFont(u"Arial", 10);
    grid.SetSheet(1);
    grid.SetShowGridLines(true);
    grid.SetPrintHeader(u"&A");
    grid.SetPrintLeftMargin(0.5);
    try {
        grid.SetPrintScale(100, false, 1, 1);
    } catch (const EGridError&) {
    }
    grid.SetSheetName(1, u"Dane");
    for (const auto& c : cells) {
        grid.SetActiveCell(c.Row, c.Col);
        if (c.Formula) {
            try {
                grid.SetFormula(c.Value);
            } catch (const EGridError&) {
                grid.SetEntry(u"0");  // the cached value
            }
        } else {
            try {
                grid.SetEntry(c.Value);
            } catch (const EGridError& e) {
                if (std::string(e.what()) == kStringTooLong) grid.SetEntry(c.Value.substr(0, 255));
            }
        }
        if (c.Row == 1) grid.SetColWidth(c.Col, 3000);
        if (!c.Format.empty()) {
            try {
                grid.SetNumberFormat(c.Format);
            } catch (const EGridError&) {
                // the import ignores a format the control rejects
            }
        }
        grid.SetFont(u"Arial", 10, false, false, false, false, 0, false, false);
        grid.SetAlignment(1, false, 3, 0);
    }
    grid.SetSheet(1);
    grid.SetMousePointer(0);
    grid.SetShowSelections(1);
    grid.SetVisible(true);
    grid.SetRepaint(true);
    grid.SetAutoRecalc(true);
    grid.SetModified(false);
}

TEST(GridBookFake, LogsTheImportAndActsLikeTheModel)
{
    TGridBookFake fake;
    fake.FailNext("SetFormula", "Błąd w formule");
    Import(fake,
           {{1, 1, u"12,5", false, u"0,00"},
            {1, 2, u"=XYZ(", true, u""},
            {2, 1, std::u16string(40000, u'a'), false, u"[Bogus]"}});
    std::vector<std::string> expectedStart = {"SetShowEditBar(true)", "SetPaletteEntry(1, 0)", "SetNumSheets(2)",
                                              "SetDefaultFont(\"Arial\", 10)", "SetSheet(1)"};
    ASSERT_GE(fake.Calls().size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(fake.Calls().begin(), fake.Calls().begin() + 5), expectedStart);
    EXPECT_EQ(fake.CallsOf("SetFormula"), std::vector<std::string> {"SetFormula(\"=XYZ(\")"});
    // The rejected formula fell back to its cached value; the long text was cut to 255.
    EXPECT_EQ(fake.CallsOf("SetEntry").size(), 4u);
    EXPECT_EQ(fake.CallsOf("SetEntry")[1], "SetEntry(\"0\")");
    EXPECT_EQ(fake.CallsOf("SetNumberFormat"),
              (std::vector<std::string> {"SetNumberFormat(\"0,00\")", "SetNumberFormat(\"[Bogus]\")"}));
    EXPECT_EQ(fake.Calls().back(), "SetModified(false)");
    // The model behind the log holds the result.
    EXPECT_EQ(fake.GetNumSheets(), 2);
    EXPECT_EQ(fake.GetSheetName(1), u"Dane");
    EXPECT_DOUBLE_EQ(fake.GetCellNumber(1, 1), 12.5);
    EXPECT_EQ(fake.GetCellText(2, 1).size(), 255u);
    EXPECT_EQ(fake.GetColWidth(2), 3000);
    EXPECT_FALSE(fake.GetModified());
    EXPECT_EQ(fake.GetPrintLeftMargin(), 0.5);
}

TEST(GridBookFake, ScriptedDialogAnswersAndFailuresAreUsedOnce)
{
    TGridBookFake fake;
    fake.AnswerDialog(EGridDialog::ColWidth, [](TGridBookFake& f) { f.SetColWidth(f.GetCol(), 4096); });
    fake.ShowColWidthDialog();
    EXPECT_EQ(fake.GetColWidth(1), 4096);
    fake.ShowColWidthDialog();  // no answer left: cancelled
    EXPECT_EQ(fake.CallsOf("ShowDialog").size(), 2u);
    fake.FailNext("LoadFile", "Nieznany format");
    int16_t type = 0;
    try {
        fake.LoadFile("/nonexistent.xls", type);
        FAIL();
    } catch (const EGridError& e) {
        EXPECT_STREQ(e.what(), "Nieznany format");
    }
    EXPECT_EQ(fake.CallsOf("LoadFile"), std::vector<std::string> {"LoadFile(\"/nonexistent.xls\", &)"});
    fake.ClearCalls();
    EXPECT_TRUE(fake.Calls().empty());
}

}  // namespace
}  // namespace ov::grid
