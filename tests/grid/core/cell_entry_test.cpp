// Typed input: what each form of text becomes.
#include "grid/core/cell_entry.h"

#include <gtest/gtest.h>

#include "grid/core/grid_book.h"
#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

// Checks what kind, value, text and number format typed text turns into, first with the parser
// alone and then through a workbook. A table of cases drives ParseCellEntry; its Number also holds
// the expected boolean, nonzero for true, and an empty Format means that the text brings no format
// of its own. The workbook tests go the other way too: GetEntry gives the text to edit, and
// entering that text again must leave the value as it was. SetEntry and SetText take no cell but
// write to the active one, which in a new workbook is row 1, column 1.
struct TEntryCase {
    const char16_t* Typed;
    ECellKind Kind;
    double Number;
    const char16_t* Text;
    const char16_t* Format;
};

class CellEntryTest : public ::testing::TestWithParam<TEntryCase> { };

// Kind, Text and Format are compared for every case, the number or the boolean only where the kind
// has one; the 0 in the other rows is not looked at.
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

// The default settings take a comma for decimals, so 3.5 stays text. Spaces must group digits in
// threes (12 34 stays text), and the format then keeps the decimals typed: 1 234,5 gives #,##0.0.
// Dates count days, and times are parts of a day: 12:30 is 12.5/24, about 0.5208. Days and minutes
// out of range, as in 30.02.2024 or 12:75, leave the text as typed. A leading apostrophe is
// dropped and forces text, even before = or #.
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
        // A duration of a day or more counts its hours on.
        TEntryCase {u"23:59", ECellKind::Number, 0.99930555555555556, u"", u"hh:mm"},
        TEntryCase {u"24:00", ECellKind::Number, 1, u"", u"[h]:mm"},
        TEntryCase {u"25:30", ECellKind::Number, 1.0625, u"", u"[h]:mm"},
        TEntryCase {u"37:30", ECellKind::Number, 1.5625, u"", u"[h]:mm"},
        TEntryCase {u"100:00:30", ECellKind::Number, 4.1670138888888889, u"", u"[h]:mm:ss"},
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
    // Exactly kMaxCellText characters must still pass; the error starts at one more.
    std::u16string most(kMaxCellText, u'x');
    EXPECT_EQ(ParseCellEntry(most, {}).Text, most);
    // Caught by hand, since the message is compared as well as the type.
    try {
        ParseCellEntry(most + u"x", {});
        FAIL() << "no error";
    } catch (const EGridError& e) {
        EXPECT_STREQ(e.what(), "String too long");
    }
    TGridWorkbook book;
    // The entry is refused before anything is stored: the sheet does not grow and the cell stays
    // empty.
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
    // A text cell has no number and reads as 0, though its text looks like one.
    EXPECT_DOUBLE_EQ(book.GetCellNumber(2, 1), 0);
    EXPECT_EQ(book.GetEntry(), u"'15%");  // typed back, it stays text
    book.SetActiveCell(3, 1);
    book.SetEntry(u"=A1*2");
    EXPECT_EQ(book.GetFormula(), u"=A1*2");
    book.SetActiveCell(4, 1);
    book.SetEntry(u"31.12.2024");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 4, 1), u"31.12.2024");
}

// A typed duration of a day or more keeps its days: shown in elapsed hours, edited as typed, and
// entered again unchanged (F2 and Enter), in either date system and for 48 hours and more too.
// A time of the day from a file holding a day or more is edited so that it enters again whole.
TEST(CellEntry, DurationsOfADayOrMoreKeepTheirDays)
{
    struct TCase {
        const char16_t* Typed;
        bool Date1904;
        double Number;
        // Expected both as the displayed text and as the text to edit.
        const char16_t* Shown;
    };
    const TCase cases[] = {
        {u"25:30", false, 1.0625, u"25:30"},
        {u"37:30", false, 1.5625, u"37:30"},
        {u"37:30", true, 1.5625, u"37:30"},
        {u"50:00", false, 50.0 / 24, u"50:00"},
        {u"100:00:30", true, 4.1670138888888889, u"100:00:30"},
        {u"12:30", true, 0.5208333333333334, u"12:30"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ov::Utf16ToUtf8(c.Typed) + (c.Date1904 ? " 1904" : " 1900"));
        TGridWorkbook book;
        book.SetDate1904(c.Date1904);
        book.SetEntry(c.Typed);
        EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), c.Number);
        EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), c.Shown);
        EXPECT_EQ(book.GetEntry(), c.Shown);
        // The text for editing goes back in as typed input; a lost day would turn 25:30 into 1:30,
        // that is 0.0625 in place of 1.0625.
        book.SetEntry(book.GetEntry());
        EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), c.Number);
        EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), c.Shown);
    }
    // As a file may keep them: a time-of-day format over a day and more, and over a date.
    struct TKept {
        double Number;
        const char16_t* Format;
        const char16_t* Entry;
    };
    // The text to edit shows what the format hides: 25:30:15 brings out the seconds that h:mm
    // leaves off, and 45000.5 comes with its date, as 12:00 alone would enter as 0.5.
    const TKept kept[] = {
        {1.0625, u"hh:mm", u"25:30"},
        {1.0625 + 15.0 / 86400, u"h:mm", u"25:30:15"},
        {45000.5, u"hh:mm", u"15.03.2023 12:00"},
        {0.25, u"hh:mm", u"06:00"},
    };
    for (const TKept& k : kept) {
        SCOPED_TRACE(ov::Utf16ToUtf8(k.Entry));
        TGridWorkbook book;
        book.SetCellNumber(1, 1, k.Number);
        book.SetNumberFormatCode(k.Format);
        EXPECT_EQ(book.GetEntry(), k.Entry);
        book.SetEntry(book.GetEntry());
        // The value is worked out anew from the text, so its last bits may differ; 1e-9 of a day
        // is far below a second, which is about 1.2e-5.
        EXPECT_NEAR(book.GetCellNumber(1, 1), k.Number, 1e-9);
        // The cell keeps the format it had: 25:30 typed into a cell without one would bring
        // [h]:mm, but here hh:mm must stay.
        EXPECT_EQ(book.GetNumberFormatCode(), k.Format);
    }
}

}  // namespace
}  // namespace ov::grid
