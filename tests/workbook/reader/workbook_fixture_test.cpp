// Tests of the workbook component on workbooks written by real spreadsheet programs: what the
// fixture script told the programs, and LibreOffice's CSV of each file as a second reading.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/unicode.h"
#include "tests/support/thrown_message.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ov::xls {
namespace {

using test::ThrownMessage;
using ::testing::HasSubstr;

using test::DataPath;

// The book is passed in and not created here, so a test can set it up first or read a second file
// into the same one. Filename is UTF-16, hence the conversion of the path.
void ReadWorkbookFixture(TXLSWorkbook& book, const std::string& name)
{
    book.Filename = Utf8ToUtf16(DataPath(name));
    book.Read();
}

// One file and the points in which it may differ from the others. What a test checks without
// asking these fields must hold for every file in kBooks.
struct TBookFixture {
    const char* Name;
    TExcelVersion Version;
    bool Date1904;
    bool Gnumeric;  // written by Gnumeric: panes set, no display texts on links
};

const TBookFixture kBooks[] = {
    {"fixture_book_lo_biff8.xls", xvExcel97, false, false},
    {"fixture_book_lo_1904.xls", xvExcel97, true, false},
    {"fixture_book_gnumeric_biff8.xls", xvExcel97, false, true},
    {"fixture_book_gnumeric_biff5.xls", xvExcel50, false, true},
};

class BookFixtures : public ::testing::TestWithParam<TBookFixture> {
protected:
    // Runs before each test, so every test gets a freshly read book and may change its settings,
    // such as ShowFormulas or the word for true, without touching the next one.
    void SetUp() override { ReadWorkbookFixture(book, GetParam().Name); }
    TSheet& Dane() { return book.GetSheet(0); }
    TXLSWorkbook book;
};

INSTANTIATE_TEST_SUITE_P(Files, BookFixtures, ::testing::ValuesIn(kBooks), [](const auto& info) {
    std::string name = info.param.Name;
    // Cuts the 13 characters of "fixture_book_" in front and the 4 of ".xls" at the end:
    // "fixture_book_lo_1904.xls" gives "lo_1904". A file added to kBooks needs the same prefix,
    // and what remains must be unique and made of letters, digits and underscores, as GoogleTest
    // demands of test names.
    return name.substr(13, name.size() - 17);
});

TEST_P(BookFixtures, SheetsAndSettings)
{
    EXPECT_EQ(book.GetVersion(), GetParam().Version);
    EXPECT_EQ(book.Workbook().GetDate1904(), GetParam().Date1904);
    ASSERT_EQ(book.Sheets().Count(), 3);
    EXPECT_EQ(book.GetSheet(0).Name(), u"Dane");
    EXPECT_EQ(book.GetSheet(1).Name(), u"Ukryty");
    EXPECT_EQ(book.GetSheet(2).Name(), u"Q1 Sprzedaż");
    EXPECT_EQ(book.GetSheet(0).Hidden, hsVisible);
    EXPECT_EQ(book.GetSheet(1).Hidden, hsHidden);
    EXPECT_EQ(book.GetSheet(2).Hidden, hsVisible);
    // The search ignores case and returns the sheet of the list itself, not a copy.
    EXPECT_EQ(book.Sheets().FindByName(u"UKRYTY"), &book.GetSheet(1));
    // Column G holds formulas, so the last column is at least 6; the exact end of the used range
    // is left open. Row 19 is that of F20, counted from 0.
    EXPECT_GE(Dane().GetLastCol(), 6);
    EXPECT_EQ(Dane().GetLastRow(), 19);
    EXPECT_EQ(book.GetSheet(1).GetLastRow(), 1);
}

// Kinds and values of the plain cells; dates as serial numbers of the workbook's date system.
TEST_P(BookFixtures, CellKindsAndValues)
{
    TSheet& s = Dane();
    EXPECT_EQ(s.GetCellType(0, 0), ckString);
    EXPECT_EQ(s.GetCellText(0, 0), u"Zażółć gęślą jaźń");
    EXPECT_EQ(s.GetCellText(0, 1), u"Łódź");
    // A repeated text is one shared string.
    auto* a2 = static_cast<TStringCell*>(s.GetCell(0, 1));
    auto* a3 = static_cast<TStringCell*>(s.GetCell(0, 2));
    ASSERT_TRUE(a2 && a3);
    EXPECT_EQ(a2->Entry(), a3->Entry());
    std::u16string sentence;
    // Twelve times 27 characters make 324, more than the 255 at which older files start to split a
    // text, so this also checks that the parts are joined again.
    for (int i = 0; i < 12; ++i) sentence += u"Ala ma kota, a kot ma Alę; ";
    EXPECT_EQ(s.GetCellText(0, 3), sentence);
    EXPECT_EQ(s.GetCellType(1, 0), ckFloat);
    EXPECT_EQ(s.GetFloat(1, 0), 1.0);
    EXPECT_EQ(s.GetFloat(1, 1), 1234.5678);
    EXPECT_EQ(s.GetFloat(1, 2), -7.0);
    EXPECT_EQ(s.GetFloat(1, 3), 0.1);
    EXPECT_EQ(s.GetCellType(2, 0), ckBoolean);
    EXPECT_EQ(s.GetCellText(2, 0), u"TRUE");
    EXPECT_EQ(s.GetCellText(2, 1), u"FALSE");
    book.SetStrTRUE(u"PRAWDA");
    EXPECT_EQ(s.GetCellText(2, 0), u"PRAWDA");
    // 2024-02-29 and 2024-03-01 13:45.
    double base = GetParam().Date1904 ? 1462 : 0;
    // Day zero of the 1904 system lies 1462 days later, so the same date is stored there as 45351
    // - 1462 = 43889. The reader returns the stored number and does not convert between the
    // systems.
    EXPECT_EQ(s.GetFloat(3, 0), 45351 - base);
    // 13:45 is 825 of 1440 minutes, about 0.5729 of a day. The fraction has no exact binary form,
    // hence the tolerance.
    EXPECT_NEAR(s.GetFloat(3, 1), 45352 + (13 * 60 + 45) / 1440.0 - base, 1e-9);
    EXPECT_EQ(s.GetCellType(4, 0), ckBlank);  // formatted blanks
    EXPECT_EQ(s.GetCellType(4, 1), ckBlank);
    // The fill is what such a cell exists for: it has a format but no value. The cell below them
    // has neither and is not stored at all.
    EXPECT_NE(s.GetCell(4, 0)->GetFillPattern(), 0);
    EXPECT_EQ(s.GetCellType(4, 2), ckNone);
    // A blank has no value to give, so its value is of the error kind, as for a missing cell. Code
    // that must tell a blank from a real error has to ask for the cell kind.
    EXPECT_EQ(s.GetCellValue(4, 0).Kind, fvError);
    EXPECT_EQ(book.GetSheet(2).GetCellText(1, 0), u"Sprzedaż");
    EXPECT_EQ(book.GetSheet(1).GetFloat(0, 1), 20.0);
}

struct TFormulaCase {
    // One column letter and a row number counted from 1; the test cannot take a column of two
    // letters.
    const char* Cell;
    int32_t Kind;
    // Arguments are separated by semicolons, and so are the columns of an array constant, whose
    // rows are separated by "|".
    const char16_t* Text;  // the formula text
    // Written with a decimal comma. F16, for example, is the overlap of B1:B2 and B2:B3, which is
    // B2 alone, so 1234,5678. G5 refers to the empty B5, which counts as 0: 0*2+1 = 1.
    const char16_t* Value;  // GetCellText of the cached result
};

// Column F from the top, and one of the alike formulas of column G.
const TFormulaCase kFormulas[] = {
    {"F1", ckNumberFormula, u"B1+B2*2", u"2470,1356"},
    {"F3", ckNumberFormula, u"B1%", u"0,01"},
    {"F4", ckStringFormula, u"\"Ala \"\"ma\"\" kota\"", u"Ala \"ma\" kota"},
    {"F5", ckStringFormula, u"\"\"", u""},
    {"F6", ckBooleanFormula, u"B1>0", u"TRUE"},
    {"F7", ckErrorFormula, u"1/0", u"#DIV/0!"},
    {"F9", ckStringFormula, u"MID(A1;2;3)", u"ażó"},
    {"F10", ckNumberFormula, u"VLOOKUP(1;B1:B3;1;0)", u"1"},
    {"F11", ckNumberFormula, u"VLOOKUP(1;B1:B3;1)", u"1"},
    {"F12", ckNumberFormula, u"INDEX(B1:C3;2;1)", u"1234,5678"},
    {"F13", ckNumberFormula, u"DATEDIF(D1;D2;\"d\")", u"1"},
    {"F14", ckNumberFormula, u"'Q1 Sprzedaż'!A1*2", u"200"},
    {"F15", ckNumberFormula, u"SUM(Ukryty!A1:A2)", u"30"},
    {"F16", ckNumberFormula, u"SUM(B1:B2 B2:B3)", u"1234,5678"},
    {"F18", ckNumberFormula, u"Stawka*2", u"0,2"},
    {"F19", ckArrayFormula, u"SUM(B1:B3*2)", u"2457,1356"},
    {"F20", ckNumberFormula, u"SUM({1;2|3;4})", u"10"},
    {"G1", ckNumberFormula, u"B1*2+1", u"3"},
    {"G3", ckNumberFormula, u"B3*2+1", u"-13"},
    {"G5", ckNumberFormula, u"B5*2+1", u"1"},
};

TEST_P(BookFixtures, FormulaTextsAndCachedResults)
{
    TSheet& s = Dane();
    for (const TFormulaCase& c : kFormulas) {
        SCOPED_TRACE(c.Cell);
        int32_t col = c.Cell[0] - 'A';
        // "F10" gives column 5 and row 10 - 1 = 9, as the sheet counts both from 0.
        int32_t row = std::atoi(c.Cell + 1) - 1;
        EXPECT_EQ(s.GetCellType(col, row), c.Kind);
        EXPECT_EQ(Utf16ToUtf8(s.GetFormulaText(col, row)), Utf16ToUtf8(c.Text));
        EXPECT_EQ(Utf16ToUtf8(s.GetCellText(col, row)), Utf16ToUtf8(c.Value));
    }
    // The sign binds before the power; Gnumeric writes the brackets out.
    EXPECT_THAT(Utf16ToUtf8(s.GetFormulaText(5, 1)), ::testing::AnyOf("-B3^2", "(-B3)^2"));
    // LibreOffice keeps the error literal, Gnumeric's BIFF5 writes #NAME? for it.
    EXPECT_EQ(s.GetCellType(5, 7), ckErrorFormula);
    // From here GetCellText returns the formula instead of the cached result, so this has to come
    // after the loop, which compares results.
    book.ShowFormulas = true;
    EXPECT_EQ(s.GetCellText(5, 0), u"B1+B2*2");
    EXPECT_EQ(ThrownMessage<Exception>([&] { s.GetFormulaText(1, 0); }), "Cell is missing/is of wrong type");
    // FindName returns an index, negative when nothing is found. The name is defined as "Stawka",
    // so the search has to ignore case.
    EXPECT_EQ(book.FormulaHandler().InternalNames().FindName(u"stawka") >= 0, true);
}

TEST_P(BookFixtures, MergesColumnsRowsAndPrintSettings)
{
    TSheet& s = Dane();
    ASSERT_EQ(s.MergedCells().Count(), 1);
    // The area is given as column, row, column, row, counted from 0: A10:B11.
    EXPECT_EQ(s.MergedCells().Items(0), (TCellArea {0, 9, 1, 10}));
    ASSERT_TRUE(s.Columns().Column(1));
    ASSERT_TRUE(s.Columns().Column(7));
    // 5 cm against 2.258 cm.
    EXPECT_NEAR(double(s.Columns().Column(1)->Width) / s.Columns().Column(0)->Width, 5 / 2.258, 0.05);
    EXPECT_TRUE(s.Columns().Column(7)->Hidden);
    EXPECT_FALSE(s.Columns().Column(6)->Hidden);
    ASSERT_TRUE(s.Rows().Row(2) && s.Rows().Row(11));
    // Heights are in twentieths of a point, 1440 to the inch: 1440 / 2.54 = 566.9, rounded to 567.
    EXPECT_EQ(s.Rows().Row(2)->Height, 567);  // 1 cm
    EXPECT_TRUE(s.Rows().Row(11)->Options & 0x0020);  // hidden
    EXPECT_FALSE(s.Rows().Row(10)->Options & 0x0020);
    TPrintSettings& p = s.PrintSettings();
    EXPECT_EQ(p.Header, u"&CNagłówek Dane");
    EXPECT_EQ(p.Footer, u"&RStopka");
    // The files hold inches, so the way back to centimetres is compared with a tolerance.
    EXPECT_NEAR(p.GetMarginLeftCm(), 1.5, 0.01);
    EXPECT_NEAR(p.GetMarginRightCm(), 1.0, 0.01);
    EXPECT_GT(p.GetMarginTopCm(), 2.5);  // the header's height is added
    EXPECT_EQ(p.GetPaperSize(), psA4);
    // Landscape shows only as the missing portrait bit.
    EXPECT_FALSE(p.GetOptions() & psoPortrait);
    ASSERT_EQ(p.HorizPagebreaks.size(), 1u);
    EXPECT_EQ(p.HorizPagebreaks[0].Row, 18);  // the break lies after row 19
    if (GetParam().Gnumeric) {
        EXPECT_EQ(s.Pane().PaneType, ptFrozen);
        // For frozen panes the split is a count of columns and rows, here one column and two rows,
        // not a distance on the screen.
        EXPECT_EQ(s.Pane().SplitColX, 1);
        EXPECT_EQ(s.Pane().SplitRowY, 2);
        EXPECT_TRUE(s.GetOptions() & soFrozenPanes);
    }
}

TEST_P(BookFixtures, LinksValidationsAndConditionalFormats)
{
    TSheet& s = Dane();
    // Links and validations are only looked for in the Excel 97 files. The conditional formats
    // further down are checked in every file.
    if (GetParam().Version == xvExcel97) {
        // The test stops here if the count is wrong, because the lines below use the items up to
        // index 2.
        ASSERT_EQ(s.Hyperlinks().Count(), 3);
        THyperlink& web = s.Hyperlinks().Items(0);
        EXPECT_EQ(web.HyperlinkType, hltURL);
        EXPECT_EQ(web.Row1, 12);
        EXPECT_EQ(web.Address, u"https://example.com/strona");
        THyperlink& cell = s.Hyperlinks().Items(1);
        // A link to a place in the same workbook: the address is a cell reference and not a path.
        EXPECT_EQ(cell.HyperlinkType, hltWorkbook);
        EXPECT_EQ(cell.Address, u"Dane!A1");
        THyperlink& file = s.Hyperlinks().Items(2);
        // Only the end of the path is common to both programs. The kind and the full address are
        // checked for LibreOffice's file alone.
        EXPECT_THAT(Utf16ToUtf8(file.Address), HasSubstr("dane/plik.xls"));
        if (!GetParam().Gnumeric) {
            EXPECT_EQ(file.HyperlinkType, hltFile);
            // The two levels up are written with backslashes, while the slash inside the stored
            // path stays as it is.
            EXPECT_EQ(file.Address, u"..\\..\\dane/plik.xls");
            EXPECT_EQ(web.Description, u"Strona");
        }
        ASSERT_EQ(s.Validations().Count(), 2);
        TDataValidation& list = s.Validations().Items(0);
        EXPECT_EQ(list.ValidationType, vtList);
        EXPECT_EQ(list.InputTitle, u"Wybór");
        EXPECT_EQ(list.ErrorMsg, u"Tylko z listy");
        EXPECT_THAT(Utf16ToUtf8(list.Expression1()), HasSubstr("\"ala"));
        ASSERT_EQ(list.Areas.Count(), 1);
        // A single cell, A16: the first and last corners are the same.
        EXPECT_EQ(list.Areas.Items(0), (TCellArea {0, 15, 0, 15}));
        TDataValidation& whole = s.Validations().Items(1);
        EXPECT_EQ(whole.ValidationType, vtInteger);
        EXPECT_EQ(whole.ValidationStyle, vsWarning);
        EXPECT_EQ(whole.ValidationOperator, vopBetween);
        EXPECT_EQ(whole.Expression1(), u"1");
        EXPECT_EQ(whole.Expression2(), u"10");
        EXPECT_EQ(whole.ErrorMsg, u"Od 1 do 10");
    }
    ASSERT_EQ(s.ConditionalFormats().Count(), 1);
    TConditionalFormat& cf = s.ConditionalFormats().Items(0);
    // The conditions are separate members and not a list, so this count tells how many of them
    // were filled from the file.
    ASSERT_EQ(cf.ConditionCount, 2);
    EXPECT_EQ(cf.Areas.Items(0), (TCellArea {1, 15, 1, 16}));
    EXPECT_EQ(cf.Condition1.GetCompOperator(), coGreater);
    EXPECT_EQ(cf.Condition1.Formula1(), u"5");
    // Masked, so that only the bold bit is asked for and other style bits do not matter.
    EXPECT_EQ(cf.Condition1.FmtFont.GetFontStyle() & xfsBold, xfsBold);
    EXPECT_TRUE(cf.Condition1.FmtPattern.PatternUsed);
    EXPECT_EQ(cf.Condition2.GetCompOperator(), coBetween);
    EXPECT_EQ(cf.Condition2.Formula1(), u"0");
    EXPECT_EQ(cf.Condition2.Formula2(), u"2");
    EXPECT_EQ(cf.Condition2.FmtFont.GetFontStyle() & xfsItalic, xfsItalic);
}

// --- LibreOffice's CSV as a second reading of every fixture and corpus workbook -------------

std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on every platform; carriage returns outside quotes
    // are dropped by the last branch of the loop.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Starts with one empty row, so rows.back() is valid from the first character on, even for an
    // empty file.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a ""b""" gives a "b". The second
            // quote is skipped, or the next pass would take it for the end of the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            // Reached only outside quotes. A line feed within a quoted text is kept as part of the
            // field, so a cell text of several lines stays in one row.
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Saves the last field when the text does not end with a line feed.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    // After a closing line feed the last row is the empty one just started, which is no row of the
    // sheet. An empty file ends with no rows at all.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The serial number of "YYYY-MM-DD[ HH:MM:SS]", or false for another text.
bool CsvDate(const std::string& text, bool date1904, double& serial)
{
    int y, m, d, hh = 0, mm = 0, ss = 0;
    // Three numbers are enough, as the time may be missing and then stays 0:00:00. The length and
    // the dash at position 4 keep out shorter texts such as "12-3-4", which sscanf alone would
    // accept. The serial is not touched when the answer is false.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &m, &d, &hh, &mm, &ss) < 3 || text.size() < 10 ||
        text[4] != '-')
        return false;
    // Days from 1899-12-30 by the civil calendar.
    auto days = [](int y, int m, int d) {
        // January and February count as months of the year before, which puts the leap day at the
        // very end of a year.
        y -= m <= 2;
        // Eras of 400 years, rounded down for negative years too, as plain division would round
        // towards zero.
        int era = (y >= 0 ? y : y - 399) / 400;
        int yoe = y - era * 400;
        // The day of a year that starts on 1 March. 29 February gives (153 * 11 + 2) / 5 + 29 - 1
        // = 337 + 28 = 365, the last day counted from 0.
        int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // 146097 is the number of days in 400 years. The constant moves day zero to 1970-01-01 and
        // cancels out below, where two results are subtracted.
        return era * 146097 + doe - 719468;
    };
    // For 2024-02-29 this is 19782 - (-25569) = 45351, the number a workbook of the 1900 system
    // holds; the time is added as a fraction of a day.
    serial = days(y, m, d) - days(1899, 12, 30) - (date1904 ? 1462 : 0) + (hh * 3600 + mm * 60 + ss) / 86400.0;
    return true;
}

// Whether our cell holds what LibreOffice wrote for it.
::testing::AssertionResult SameAsCsv(TXLSWorkbook& book, TSheet& sheet, int32_t col, int32_t row,
                                     const std::string& csv)
{
    TFormulaValue value = sheet.GetCellValue(col, row);
    int32_t kind = sheet.GetCellType(col, row);
    auto fail = [&](const std::string& ours) {
        return ::testing::AssertionFailure() << "cell (" << col << "," << row << ") of " << Utf16ToUtf8(sheet.Name())
                                             << ": CSV \"" << csv << "\", ours " << ours;
    };
    // LibreOffice calculates formulas again as it loads, so its text of a formula cell is no
    // reading of the file: only the cells that hold values are compared.
    if (kind >= ckNumberFormula) return ::testing::AssertionSuccess();
    // An empty field matches a missing cell, a blank or an empty text. A number, even 0, or an
    // error is a mismatch.
    if (csv.empty()) {
        if (kind == ckNone || kind == ckBlank || (value.Kind == fvString && value.String.empty()))
            return ::testing::AssertionSuccess();
        return fail(Utf16ToUtf8(sheet.GetCellText(col, row)));
    }
    switch (value.Kind) {
    case fvString: {
        std::string ours = Utf16ToUtf8(value.String);
        if (ours == csv) return ::testing::AssertionSuccess();
        // LibreOffice cuts the long texts of older files (a LABEL record with CONTINUE records).
        if (book.GetVersion() <= xvExcel50 && csv.size() >= 255 && ours.compare(0, csv.size(), csv) == 0)
            return ::testing::AssertionSuccess();
        return fail(ours.substr(0, 300));
    }
    case fvError:
        return Utf16ToUtf8(ErrorNumberToText(value.Error)) == csv ? ::testing::AssertionSuccess()
                                                                  : fail(Utf16ToUtf8(ErrorNumberToText(value.Error)));
    case fvBoolean:
        // The CSV may show a boolean as a number or as a word, depending on the cell's format, so
        // both are accepted.
        return csv == (value.Boolean ? "1" : "0") || csv == (value.Boolean ? "TRUE" : "FALSE")
            ? ::testing::AssertionSuccess()
            : fail(value.Boolean ? "TRUE" : "FALSE");
    case fvFloat: {
        double expected = 0;
        // Dates have to be tried first. strtod would read "2024-02-29" as 2024, stop at the dash,
        // and the cell would pass below without being compared.
        if (!CsvDate(csv, book.Workbook().GetDate1904(), expected)) {
            char* end = nullptr;
            expected = std::strtod(csv.c_str(), &end);
            // A number LibreOffice shows in its format (text, fraction, time): not compared.
            if (end == csv.c_str() || *end != '\0') return ::testing::AssertionSuccess();
        }
        // The fixed part covers small numbers, the relative part takes over above 1000: for
        // 1000000 the allowed difference is 0.000001.
        double tolerance = std::max(1e-9, std::fabs(expected) * 1e-12);
        // Dates shown to the minute or second.
        if (csv.size() >= 16 && csv[4] == '-' && csv[10] == ' ') tolerance = 1.0 / 86400;
        return std::fabs(value.Float - expected) <= tolerance ? ::testing::AssertionSuccess()
                                                              : fail(std::to_string(value.Float));
    }
    // No other kind of value can be matched with a CSV text, so it counts as a failure and is not
    // passed over.
    default:
        return fail("a reference");
    }
}

TEST(WorkbookCsv, EveryFixtureAndCorpusFileReadsAsLibreOfficeReadsIt)
{
    namespace fs = std::filesystem;
    int32_t filesChecked = 0;
    int64_t cellsChecked = 0;
    for (const auto& entry : fs::directory_iterator(DataPath(""))) {
        std::string file = entry.path().filename().string();
        std::string ext = entry.path().extension().string();
        // Files with a password would make Read throw, as no OnPassword is set here; they have a
        // test of their own below.
        if ((ext != ".xls" && ext != ".XLS") || file.find("password") != std::string::npos) continue;
        SCOPED_TRACE(file);
        TXLSWorkbook book;
        book.Filename = Utf8ToUtf16(entry.path().string());
        book.Read();
        std::string stem = entry.path().stem().string();
        for (int32_t i = 0; i < book.Sheets().Count(); ++i) {
            TSheet& sheet = book.GetSheet(i);
            // Other kinds of sheets, such as charts, have no table of cells to compare.
            if (sheet.Kind() != skWorksheet) continue;
            // One CSV for each sheet, for example "fixture_book_lo_biff8-Dane.csv". The two
            // fallbacks below are tried only when this name does not exist.
            fs::path csv = fs::path(DataPath("csv")) / (stem + "-" + Utf16ToUtf8(sheet.Name()) + ".csv");
            // LibreOffice names the CSV of a lone sheet of an old file after the file.
            if (!fs::exists(csv)) csv = fs::path(DataPath("csv")) / (stem + "-" + stem + ".csv");
            // It reads the UTF-16 sheet names of a BIFF5 file marked as UTF-16 as 8-bit texts,
            // which end at the first zero byte: after the first character.
            if (!fs::exists(csv) && book.GetVersion() == xvExcel50)
                csv = fs::path(DataPath("csv")) / (stem + "-" + Utf16ToUtf8(sheet.Name().substr(0, 1)) + ".csv");
            // A workbook added to the folder needs its CSV files too: without one the whole test
            // ends here.
            ASSERT_TRUE(fs::exists(csv)) << csv;
            auto rows = ReadCsv(csv);
            // The loops follow the CSV's rows and fields, so a cell of ours outside them is not
            // compared.
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c) {
                    EXPECT_TRUE(SameAsCsv(book, sheet, int32_t(c), int32_t(r), rows[r][c]));
                    ++cellsChecked;
                }
        }
        ++filesChecked;
    }
    // Without these lower bounds the test would also pass on an empty folder, having compared
    // nothing.
    EXPECT_GE(filesChecked, 20);
    EXPECT_GT(cellsChecked, 1000);
}

// --- Other fixtures -------------------------------------------------------------------------

TEST(WorkbookFixtures, PasswordComesThroughOnPassword)
{
    TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(DataPath("fixture_lo_biff8_password.xls"));
    // With no handler set the read fails with the password error, whose text begins with the
    // record at which it stopped.
    EXPECT_THAT(ThrownMessage<EXLSPasswordError>([&] { book.Read(); }), HasSubstr("Error on reading record # "));
    // The handler fills in the password through its reference. The second Read uses the same book,
    // so a failed read must leave it fit to start again.
    book.OnPassword = [](std::u16string& password) { password = u"password"; };
    book.Read();
    EXPECT_EQ(book.GetSheet(0).GetCellText(0, 0), u"Zażółć gęślą jaźń");
    EXPECT_EQ(book.GetSheet(0).GetFloat(3, 0), 1234.5);
}

TEST(WorkbookFixtures, OlderVersionsReadTheirCellsAndDateSystem)
{
    struct TCase {
        const char* Name;
        TExcelVersion Version;
    };
    for (TCase c : {TCase {"crlf_CRLFX5_2.XLS", xvExcel21}, TCase {"crlf_CRLFX5_3.XLS", xvExcel30},
                    TCase {"crlf_CRLFX5_4.XLS", xvExcel40}}) {
        SCOPED_TRACE(c.Name);
        TXLSWorkbook book;
        ReadWorkbookFixture(book, c.Name);
        EXPECT_EQ(book.GetVersion(), c.Version);
        TSheet& s = book.GetSheet(0);
        EXPECT_EQ(s.GetCellText(0, 0), u"Normal");
        EXPECT_EQ(s.GetCellText(1, 0), u"abc\ndef");
        EXPECT_EQ(s.GetCellType(1, 1), ckStringFormula);
        // The line break of the formula's result has the carriage return added by CHAR(13), while
        // the plain text above has a line feed only.
        EXPECT_EQ(s.GetCellText(1, 1), u"abc\r\ndef");
        EXPECT_EQ(s.GetLastCol(), 1);
        EXPECT_EQ(Utf16ToUtf8(s.GetFormulaText(1, 1)), "\"abc\"&CHAR(13)&CHAR(10)&\"def\"");
        // The versions 3 and 4 files define the built-in name Database (code 4), with no formula.
        const TInternalNames& names = book.FormulaHandler().InternalNames();
        ASSERT_EQ(names.Count(), c.Version == xvExcel21 ? 0 : 1);
        if (names.Count() == 1) {
            EXPECT_TRUE(names.Item(0).BuiltIn());
            EXPECT_EQ(names.Item(0).FormulaText(), u"Database");
            // With no tokens there is nothing to turn into text, so FormulaText gives the name
            // that belongs to the built-in code.
            EXPECT_EQ(names.Item(0).TokenLength, 0);
        }
    }
    TXLSWorkbook book;
    ReadWorkbookFixture(book, "1904_1904.xls");
    EXPECT_TRUE(book.Workbook().GetDate1904());
    // The text depends on the date system: in the 1900 system the same serial would be a day 1462
    // days earlier.
    EXPECT_EQ(book.GetSheet(0).GetCellText(2, 2), u"1904-04-21");
}

TEST(WorkbookFixtures, ArrayFormulaMembersShareTheirFormula)
{
    TXLSWorkbook book;
    ReadWorkbookFixture(book, "formulae_test_simple.xls");
    TSheet& s = book.GetSheet(0);
    for (int32_t row = 0; row < 5; ++row) {
        ASSERT_EQ(s.GetCellType(1, row), ckArrayFormula);
        // The first of the five cells holds the array formula and the other four are members of
        // it, yet each of them gives the whole formula text.
        EXPECT_EQ(static_cast<TArrayFormulaCell*>(s.GetCell(1, row))->Member(), row != 0);
        EXPECT_EQ(s.GetFormulaText(1, row), u"A1:A5");
        EXPECT_EQ(s.GetFloat(1, row), 0.0);  // not a number formula
        // The results have to be read with GetCellValue: each cell has its own value from A1:A5,
        // here 1 to 5.
        EXPECT_EQ(s.GetCellValue(1, row).Float, row + 1.0);
    }
}

TEST(WorkbookFixtures, ReadingAgainLeavesNothingOfTheFirstFile)
{
    TXLSWorkbook book;
    ReadWorkbookFixture(book, "fixture_book_lo_biff8.xls");
    ReadWorkbookFixture(book, "crlf_CRLFX5_2.XLS");
    EXPECT_EQ(book.Sheets().Count(), 1);
    // F1 held a formula in the first file, and the second reaches only to column B, so any cell
    // here would be left from the first read.
    EXPECT_EQ(book.GetSheet(0).GetCellType(5, 0), ckNone);
    EXPECT_EQ(book.GetSheet(0).Hyperlinks().Count(), 0);
    // The first file defines the name Stawka and the second none, so a name found now would be a
    // leftover.
    EXPECT_EQ(book.FormulaHandler().InternalNames().Count(), 0);
    EXPECT_EQ(book.GetVersion(), xvExcel21);
}

}  // namespace
}  // namespace ov::xls
