// Typed input: what each form of text becomes.
#include "grid/core/cell_entry.h"

#include <gtest/gtest.h>

#include "grid/core/grid_book.h"
#include "grid/core/grid_workbook.h"

namespace ov::grid {
namespace {

struct TEntryCase {
    const char16_t* Typed;
    ECellKind Kind;
    double Number;
    const char16_t* Text;
    const char16_t* Format;
};

class CellEntryTest : public ::testing::TestWithParam<TEntryCase> { };

TEST_P(CellEntryTest, ReadsTheTypedForm)
{
    const TEntryCase& c = GetParam();
    TCellEntry e = ParseCellEntry(c.Typed, ov::TFormatSettings {});
    EXPECT_EQ(e.Kind, c.Kind);
    if (c.Kind == ECellKind::Number) {
        EXPECT_DOUBLE_EQ(e.Number, c.Number);
    }
    if (c.Kind == ECellKind::Boolean) {
        EXPECT_EQ(e.Boolean, c.Number != 0);
    }
    EXPECT_EQ(e.Text, c.Text);
    EXPECT_EQ(e.Format, c.Format);
}

INSTANTIATE_TEST_SUITE_P(
    Polish, CellEntryTest,
    ::testing::Values(
        TEntryCase {u"", ECellKind::Empty, 0, u"", u""}, TEntryCase {u"12", ECellKind::Number, 12, u"", u""},
        TEntryCase {u"-3,25", ECellKind::Number, -3.25, u"", u""}, TEntryCase {u"(7)", ECellKind::Number, -7, u"", u""},
        TEntryCase {u"1 234,5", ECellKind::Number, 1234.5, u"", u"#,##0.0"},
        // Prices as typed on a Polish desktop: they keep their decimals under its locale too.
        TEntryCase {u"2,50", ECellKind::Number, 2.5, u"", u""}, TEntryCase {u"1,5", ECellKind::Number, 1.5, u"", u""},
        TEntryCase {u"0,5", ECellKind::Number, 0.5, u"", u""},
        TEntryCase {u"2 500,75", ECellKind::Number, 2500.75, u"", u"#,##0.00"},
        TEntryCase {u"1\u00A0234\u00A0567", ECellKind::Number, 1234567, u"", u"#,##0"},
        TEntryCase {u"12 34", ECellKind::Text, 0, u"12 34", u""},
        TEntryCase {u"1,5E3", ECellKind::Number, 1500, u"", u""}, TEntryCase {u"3.5", ECellKind::Text, 0, u"3.5", u""},
        TEntryCase {u"15%", ECellKind::Number, 0.15, u"", u"0%"},
        TEntryCase {u"12,5%", ECellKind::Number, 0.125, u"", u"0.0%"},
        TEntryCase {u"10 zł", ECellKind::Number, 10, u"", u"#,##0.00 \"zł\""},
        TEntryCase {u"31.12.2024", ECellKind::Number, 45657, u"", u"dd.mm.yyyy"},
        TEntryCase {u"2024-02-29", ECellKind::Number, 45351, u"", u"yyyy-mm-dd"},
        TEntryCase {u"1.3.25", ECellKind::Number, 45717, u"", u"dd.mm.yyyy"},
        TEntryCase {u"30.02.2024", ECellKind::Text, 0, u"30.02.2024", u""},
        TEntryCase {u"12:30", ECellKind::Number, 0.5208333333333334, u"", u"hh:mm"},
        TEntryCase {u"6:00:30", ECellKind::Number, 0.25034722222222222, u"", u"hh:mm:ss"},
        TEntryCase {u"12:75", ECellKind::Text, 0, u"12:75", u""},
        TEntryCase {u"1.1.2000 6:00", ECellKind::Number, 36526.25, u"", u"dd.mm.yyyy hh:mm"},
        TEntryCase {u"prawda", ECellKind::Boolean, 1, u"", u""}, TEntryCase {u"FAŁSZ", ECellKind::Boolean, 0, u"", u""},
        TEntryCase {u"#DIV/0!", ECellKind::Error, 0, u"#DIV/0!", u""},
        TEntryCase {u"#n/a", ECellKind::Error, 0, u"#N/A", u""}, TEntryCase {u"#NAME?", ECellKind::Error, 0, u"#NAME?", u""},
        TEntryCase {u"'#REF!", ECellKind::Text, 0, u"#REF!", u""}, TEntryCase {u"#ZŁY!", ECellKind::Text, 0, u"#ZŁY!", u""},
        TEntryCase {u"'12", ECellKind::Text, 0, u"12", u""}, TEntryCase {u"'=A1", ECellKind::Text, 0, u"=A1", u""},
        TEntryCase {u"=SUMA(A1:A3)", ECellKind::Formula, 0, u"=SUMA(A1:A3)", u""},
        TEntryCase {u"=", ECellKind::Text, 0, u"=", u""}, TEntryCase {u"-", ECellKind::Text, 0, u"-", u""},
        TEntryCase {u"Ala ma kota", ECellKind::Text, 0, u"Ala ma kota", u""}));

TEST(CellEntry, RaisesStringTooLongOnlyAboveTheLimitOfACell)
{
    std::u16string most(kMaxCellText, u'x');
    EXPECT_EQ(ParseCellEntry(most, {}).Text, most);
    try {
        ParseCellEntry(most + u"x", {});
        FAIL() << "no error";
    } catch (const EGridError& e) {
        EXPECT_STREQ(e.what(), "String too long");
    }
    TGridWorkbook book;
    EXPECT_THROW(book.SetEntry(most + u"x"), EGridError);
    EXPECT_EQ(book.GetMaxRow(), 1);
    EXPECT_TRUE(book.GetText().empty());
}

TEST(CellEntry, EntryStoresTypedValuesAndTextStoresLiterally)
{
    TGridWorkbook book;
    book.SetEntry(u"15%");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), 0.15);
    EXPECT_EQ(book.GetNumberFormat(), u"0%");
    EXPECT_EQ(book.GetEntry(), u"15%");
    book.SetActiveCell(2, 1);
    book.SetText(u"15%");
    EXPECT_EQ(book.GetCellText(2, 1), u"15%");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 0);
    EXPECT_EQ(book.GetEntry(), u"'15%");  // typed back, it stays text
    book.SetActiveCell(3, 1);
    book.SetEntry(u"=A1*2");
    EXPECT_EQ(book.GetFormula(), u"=A1*2");
    book.SetActiveCell(4, 1);
    book.SetEntry(u"31.12.2024");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 4, 1), u"31.12.2024");
}

}  // namespace
}  // namespace ov::grid
