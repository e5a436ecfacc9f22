// Formulas in the workbook: values against LibreOffice's, references moving with insertions,
// deletions, pasting and sorting, recalculation and the errors of formulas.
#include "grid/core/grid_workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "grid/core/cell_entry.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/support/thrown_message.h"

namespace ov::grid {
namespace {

// The data block of tests/data/grid/formula_values.tsv: A1 2, A2 4, A3 empty, A4 "abc",
// A5 TRUE; B1 1.5, B2 -3, B3 10, B4 "10" as text, B5 0.
void EnterData(TGridWorkbook& book)
{
    book.SetCellNumber(1, 1, 2);
    book.SetCellNumber(2, 1, 4);
    book.SetCellText(4, 1, u"abc");
    book.SetActiveCell(5, 1);
    book.SetEntry(u"PRAWDA");
    book.SetCellNumber(1, 2, 1.5);
    book.SetCellNumber(2, 2, -3);
    book.SetCellNumber(3, 2, 10);
    book.SetCellText(4, 2, u"10");
    book.SetCellNumber(5, 2, 0);
}

TEST(GridFormulas, ValuesMatchWhatLibreOfficeShows)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/grid/formula_values.tsv", std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture";
    TGridWorkbook book;
    EnterData(book);
    std::vector<std::pair<std::string, std::string>> cases;
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab1 = line.find('\t'), tab2 = line.rfind('\t');
        ASSERT_NE(tab1, tab2) << line;
        cases.emplace_back(line.substr(0, tab1), line.substr(tab2 + 1));
        book.SetCellFormula(int32_t(cases.size()), 5, ov::Utf8ToUtf16(cases.back().first));
    }
    ASSERT_GT(cases.size(), 30u);
    const ov::TFormatSettings pl;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [formula, shown] = cases[i];
        const int32_t row = int32_t(i + 1);
        EXPECT_EQ(ov::Utf16ToUtf8(book.GetCellFormula(row, 5)), formula);
        // LibreOffice formats some results by their operands (a percentage): numbers compare as numbers.
        const TCellEntry expected = ParseCellEntry(ov::Utf8ToUtf16(shown), pl);
        // Texts that look like numbers ("1 234,57") are what these functions give.
        const bool textResult = formula.starts_with("=FIXED(") || formula.starts_with("=DOLLAR(") ||
                                formula.starts_with("=TEXT(");
        if (expected.Kind == ECellKind::Number && !textResult)
            EXPECT_NEAR(book.GetCellNumber(row, 5), expected.Number, 1e-12 * std::fabs(expected.Number)) << formula;
        else
            EXPECT_EQ(ov::Utf16ToUtf8(book.GetCellText(row, 5)), shown) << formula;
    }
}

TEST(GridFormulas, EnteredFormulasAreReadByTheEngineAndRefusedWhenBroken)
{
    TGridWorkbook book;
    book.SetEntry(u"=sum(a2:a3)*1,5E0");
    EXPECT_EQ(book.GetFormula(), u"=SUM(A2:A3)*1,5");
    EXPECT_EQ(book.GetEntry(), u"=SUM(A2:A3)*1,5");
    EXPECT_EQ(book.GetText(), u"0");
    // Formula takes the text without "=" as the formula picker and the import give it.
    book.SetActiveCell(2, 1);
    book.SetFormula(u"4");
    EXPECT_EQ(book.GetCellFormula(2, 1), u"=4");
    EXPECT_EQ(book.GetCellText(1, 1), u"6");
    for (const char16_t* broken : {u"=SUM(A1", u"=1+", u"=NOSUCHFUNCTION(1)", u"=Nieznany!A1", u"=\"abc"}) {
        EXPECT_THROW(book.SetEntry(broken), EGridError) << ov::Utf16ToUtf8(broken);
        EXPECT_EQ(book.GetCellFormula(2, 1), u"=4") << "a refused formula leaves the cell";
    }
    EXPECT_THROW(book.SetFormula(u"SUM(("), EGridError);
    // Texts: an apostrophe keeps "=" as text; Text stores literally.
    book.SetEntry(u"'=1+1");
    EXPECT_EQ(book.ActiveSheet().Find(2, 1)->Kind, ECellKind::Text);
    book.SetText(u"=1+1");
    EXPECT_EQ(book.GetCellText(2, 1), u"=1+1");
}

// Every function the library computes can be typed, also those files call by name (the add-in
// functions, the newer ones after "_xlfn.") and those the formula tables keep texts from naming.
TEST(GridFormulas, EveryFunctionTheLibraryComputesIsTakenInText)
{
    TGridWorkbook book;
    struct TCase {
        const char16_t* Formula;
        const char16_t* Shown;
    };
    const TCase cases[] = {
        {u"=ERROR.TYPE(1/0)", u"2"},
        {u"=DATEDIF(DATE(2020;1;31);DATE(2021;3;15);\"m\")", u"13"},
        {u"=EDATE(DATE(2020;1;31);1)", u"43890"},
        {u"=EOMONTH(DATE(2020;1;31);1)+1", u"43891"},
        {u"=_xlfn.ERROR.TYPE(#N/A)", u"7"},
        // Elapsed time is a span, not a day of the calendar (which counts 1900-02-29).
        {u"=TEXT(1,5;\"[h]:mm\")", u"36:00"},
        // A time a millionth of a day before the 1st of March 1900 shows as that day, not the next.
        {u"=TEXT(60,999999;\"yyyy-mm-dd\")", u"1900-03-01"},
        {u"=TEXT(45351;\"e-mm-dd\")", u"2024-02-29"},
    };
    int32_t row = 1;
    for (const TCase& c : cases) {
        book.SetActiveCell(row, 1);
        ASSERT_NO_THROW(book.SetEntry(c.Formula)) << ov::Utf16ToUtf8(c.Formula);
        EXPECT_EQ(ov::Utf16ToUtf8(book.GetCellText(row, 1)), ov::Utf16ToUtf8(c.Shown)) << ov::Utf16ToUtf8(c.Formula);
        ++row;
    }
    EXPECT_EQ(book.GetCellFormula(3, 1), u"=EDATE(DATE(2020;1;31);1)");
    // An intersection reads back as it was written.
    book.SetCellNumber(1, 3, 5);
    book.SetCellNumber(2, 3, 7);
    book.SetCellFormula(1, 4, u"=SUM(C1:C2 C2:D2)");
    EXPECT_EQ(book.GetCellFormula(1, 4), u"=SUM(C1:C2 C2:D2)");
    EXPECT_EQ(book.GetCellText(1, 4), u"7");
}

TEST(GridFormulas, ResultsShowThroughTheCellsFormat)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 0.25);
    book.SetActiveCell(1, 2);
    book.SetEntry(u"=A1*2");
    book.SetNumberFormat(u"0,00%");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 2), u"50,00%");
    EXPECT_EQ(book.GetCellText(1, 2), u"0,5");
    book.SetActiveCell(1, 3);
    book.SetEntry(u"=A1>0");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 3), u"PRAWDA");
    EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 3), 1);
}

TEST(GridFormulas, AutoRecalcCalculatesOnChangeAndManualWaitsForRecalc)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1);
    book.SetCellFormula(1, 2, u"=A1+1");
    book.SetCellFormula(1, 3, u"=B1*10");
    EXPECT_EQ(book.GetCellText(1, 3), u"20");
    book.SetCellNumber(1, 1, 2);
    EXPECT_EQ(book.GetCellText(1, 3), u"30");
    book.SetAutoRecalc(false);
    book.SetCellNumber(1, 1, 5);
    EXPECT_EQ(book.GetCellText(1, 3), u"30") << "manual calculation keeps the old results";
    book.Recalc();
    EXPECT_EQ(book.GetCellText(1, 3), u"60");
    book.SetCellNumber(1, 1, 6);
    book.SetAutoRecalc(true);
    EXPECT_EQ(book.GetCellText(1, 3), u"70");
    // Calculating is no change of the workbook.
    book.SetModified(false);
    book.SetCellNumber(1, 1, 7);
    book.SetModified(false);
    EXPECT_EQ(book.GetCellText(1, 3), u"80");
    EXPECT_FALSE(book.GetModified());
}

TEST(GridFormulas, ChainsAndCirclesEndInValuesOrErrors)
{
    TGridWorkbook book;
    // A long chain written from its end: each cell needs the one below.
    const int32_t n = 5000;
    for (int32_t r = 1; r < n; ++r) book.SetCellFormula(r, 1, u"=A" + ov::Utf8ToUtf16(std::to_string(r + 1)) + u"+1");
    book.SetCellNumber(n, 1, 0);
    EXPECT_EQ(book.GetCellText(1, 1), ov::Utf8ToUtf16(std::to_string(n - 1)));
    // A circle gives errors but no failure, and the rest still calculates.
    book.SetCellFormula(1, 2, u"=B2+1");
    book.SetCellFormula(2, 2, u"=B3+1");
    book.SetCellFormula(3, 2, u"=B1+1");
    book.SetCellFormula(4, 2, u"=B1*2");
    book.SetCellFormula(5, 2, u"=A1*2");
    for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(book.GetCellText(r, 2), u"#VALUE!") << r;
    EXPECT_EQ(book.GetCellText(5, 2), ov::Utf8ToUtf16(std::to_string(2 * (n - 1))));
    // Errors pass through formulas; error cells are values too.
    book.SetCellFormula(1, 3, u"=NA()");
    book.SetCellFormula(2, 3, u"=C1+1");
    EXPECT_EQ(book.GetCellText(2, 3), u"#N/A");
}

TEST(GridFormulas, NamesAndOtherSheetsAreReached)
{
    TGridWorkbook book;
    book.InsertSheets(2, 1);
    book.SetSheetName(2, u"Dane 2");
    book.SetSheet(2);
    book.SetCellNumber(3, 3, 7);
    book.SetSheet(1);
    book.DefineName(u"Stawka", u"='Dane 2'!$C$3");
    book.SetCellFormula(1, 1, u"='Dane 2'!C3*2");
    book.SetCellFormula(2, 1, u"=Stawka+1");
    EXPECT_EQ(book.GetCellText(1, 1), u"14");
    EXPECT_EQ(book.GetCellText(2, 1), u"8");
    // Rows inserted on the other sheet move the references there, in formulas and names.
    book.SetSheet(2);
    book.SetActiveCell(2, 1);
    book.InsertCells(gsRows);
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellFormula(1, 1), u"='Dane 2'!C4*2");
    EXPECT_EQ(book.Names()[0].RefersTo, u"='Dane 2'!$C$4");
    EXPECT_EQ(book.GetCellText(2, 1), u"8");
    // Renaming the sheet renames it in formulas and names; deleting it leaves #REF!.
    book.SetSheetName(2, u"Koszty");
    EXPECT_EQ(book.GetCellFormula(1, 1), u"=Koszty!C4*2");
    EXPECT_EQ(book.Names()[0].RefersTo, u"=Koszty!$C$4");
    EXPECT_EQ(book.GetCellText(2, 1), u"8");
    book.DeleteSheets(2, 1);
    EXPECT_EQ(book.GetCellText(1, 1), u"#REF!");
    EXPECT_EQ(book.GetCellText(2, 1), u"#REF!");
}

// Deleting sheets of a reference through a range of sheets shrinks the range to the sheets that
// stay; a reference left with none becomes #REF!. The same holds for a name.
TEST(GridFormulas, DeletingSheetsOfA3DRangeShrinksIt)
{
    struct Case {
        const char* Name;
        const char16_t* Range;
        int32_t First, Count;  // the sheets deleted
        const char16_t* Formula;
        const char16_t* Text;
        const char16_t* Named;
    };
    // Sheets Arkusz4, Arkusz3, Arkusz2, Arkusz1 with B1 = 1000, 100, 20, 3; the formula on Arkusz1.
    const Case cases[] = {
        {"the first end", u"Arkusz3:Arkusz2", 2, 1, u"=SUM(Arkusz2!B1)", u"20", u"=SUM(Arkusz2!$B$1)"},
        {"the last end", u"Arkusz3:Arkusz2", 3, 1, u"=SUM(Arkusz3!B1)", u"100", u"=SUM(Arkusz3!$B$1)"},
        {"the first of three", u"Arkusz4:Arkusz2", 1, 1, u"=SUM(Arkusz3:Arkusz2!B1)", u"120",
         u"=SUM(Arkusz3:Arkusz2!$B$1)"},
        {"one inside", u"Arkusz4:Arkusz2", 2, 1, u"=SUM(Arkusz4:Arkusz2!B1)", u"1020", u"=SUM(Arkusz4:Arkusz2!$B$1)"},
        {"a sheet before", u"Arkusz3:Arkusz2", 1, 1, u"=SUM(Arkusz3:Arkusz2!B1)", u"120",
         u"=SUM(Arkusz3:Arkusz2!$B$1)"},
        {"all of it", u"Arkusz3:Arkusz2", 2, 2, u"=SUM(#REF!)", u"#REF!", u"=SUM(#REF!)"},
    };
    for (const Case& c : cases) {
        TGridWorkbook book;
        book.SetNumSheets(4);
        const double values[] = {1000, 100, 20, 3};
        // The names in reverse order, through others first (each name is taken once).
        for (int32_t sheet = 1; sheet <= 4; ++sheet)
            book.SetSheetName(sheet, u"x" + std::u16string(1, char16_t(u'0' + sheet)));
        for (int32_t sheet = 1; sheet <= 4; ++sheet) {
            book.SetSheetName(sheet, u"Arkusz" + std::u16string(1, char16_t(u'0' + 5 - sheet)));
            book.SetSheet(sheet);
            book.SetCellNumber(1, 2, values[sheet - 1]);
        }
        book.SetCellFormula(1, 1, u"=SUM(" + std::u16string(c.Range) + u"!B1)");
        book.DefineName(u"Razem", u"=SUM(" + std::u16string(c.Range) + u"!$B$1)");
        book.DeleteSheets(c.First, c.Count);
        book.SetSheet(book.GetNumSheets());
        EXPECT_EQ(book.GetCellFormula(1, 1), c.Formula) << c.Name;
        EXPECT_EQ(book.GetCellText(1, 1), c.Text) << c.Name;
        ASSERT_EQ(book.Names().size(), 1u) << c.Name;
        EXPECT_EQ(book.Names()[0].RefersTo, c.Named) << c.Name;
    }
}

// A range of sheets covers the sheets between its ends whatever order they stand in, also after
// Kolejność arkuszy put its last end before its first; deleting one of its sheets shrinks it
// and calculates what reads it anew, in a workbook as it is edited and in one opened from a file
// (whose formulas show the file's results until something they read changes).
TEST(GridFormulas, ARangeOfSheetsWithItsEndsReorderedShrinksWhenASheetGoes)
{
    struct Case {
        const char* Name;
        int32_t MoveFrom, MoveTo;  // Kolejność arkuszy
        const char16_t* Deleted;
        const char16_t* Formula;  // on Arkusz1 afterwards
        const char16_t* Text;
        const char16_t* Named;
    };
    // Arkusz1, Arkusz2, Arkusz3 with B1 = 3, 20, 100; on Arkusz1 =SUM(Arkusz2:Arkusz3!B1).
    const Case cases[] = {
        {"the first end, ends reversed", 3, 2, u"Arkusz3", u"=SUM(Arkusz2!B1)", u"20", u"=SUM(Arkusz2!$B$1)"},
        {"the last end, ends reversed", 3, 2, u"Arkusz2", u"=SUM(Arkusz3!B1)", u"100", u"=SUM(Arkusz3!$B$1)"},
        {"a sheet between the reversed ends", 3, 1, u"Arkusz3", u"=SUM(Arkusz1:Arkusz2!B1)", u"23",
         u"=SUM(Arkusz1:Arkusz2!$B$1)"},
        {"ends in order", 1, 3, u"Arkusz3", u"=SUM(Arkusz2!B1)", u"20", u"=SUM(Arkusz2!$B$1)"},
    };
    ov::test::TempFolder folder("grid");
    for (const Case& c : cases) {
        for (const bool fromFile : {false, true}) {
            const std::string name = std::string(c.Name) + (fromFile ? ", opened from a file" : "");
            TGridWorkbook book;
            book.SetNumSheets(3);
            const double values[] = {3, 20, 100};
            for (int32_t sheet = 1; sheet <= 3; ++sheet) {
                book.SetSheet(sheet);
                book.SetCellNumber(1, 2, values[sheet - 1]);
            }
            book.SetSheet(1);
            book.SetCellFormula(1, 1, u"=SUM(Arkusz2:Arkusz3!B1)");
            book.DefineName(u"Razem", u"=SUM(Arkusz2:Arkusz3!$B$1)");
            book.SetCellFormula(2, 1, u"=Razem");
            book.MoveSheet(c.MoveFrom, c.MoveTo);
            auto sheetOf = [&book](const std::u16string& sheetName) {
                for (int32_t sheet = 1; sheet <= book.GetNumSheets(); ++sheet)
                    if (book.GetSheetName(sheet) == sheetName) return sheet;
                return 0;
            };
            // Between its ends the range takes in what stands there now.
            const int32_t first = std::min(sheetOf(u"Arkusz2"), sheetOf(u"Arkusz3")),
                          last = std::max(sheetOf(u"Arkusz2"), sheetOf(u"Arkusz3"));
            double before = 0;
            for (int32_t sheet = first; sheet <= last; ++sheet) {
                book.SetSheet(sheet);
                before += book.GetCellNumber(1, 2);
            }
            book.SetSheet(sheetOf(u"Arkusz1"));
            EXPECT_DOUBLE_EQ(book.GetCellNumber(1, 1), before) << name;
            if (fromFile) {
                const std::string path = folder / "zakres.vts";
                book.SaveFile(path, kFileVts);
                int16_t read = 0;
                book.LoadFile(path, read);
                ASSERT_EQ(book.GetNumSheets(), 3) << name;
            }
            book.DeleteSheets(sheetOf(c.Deleted), 1);
            ASSERT_EQ(book.GetNumSheets(), 2) << name;
            book.SetSheet(sheetOf(u"Arkusz1"));
            EXPECT_EQ(book.GetCellFormula(1, 1), c.Formula) << name;
            EXPECT_EQ(book.GetCellText(1, 1), c.Text) << name;
            EXPECT_EQ(book.GetCellText(2, 1), c.Text) << name;
            ASSERT_EQ(book.Names().size(), 1u) << name;
            EXPECT_EQ(book.Names()[0].RefersTo, c.Named) << name;
            book.Recalc();
            EXPECT_EQ(book.GetCellText(1, 1), c.Text) << name << ", F9";
            EXPECT_EQ(book.GetCellText(2, 1), c.Text) << name << ", F9";
        }
    }
}

// A formula of a file the engine cannot read (a name the file lacks) shows the file's result
// while nothing it reads changed; once a sheet its text names is deleted, it shows what the grid
// gives it. One naming only sheets that stay keeps its result.
TEST(GridFormulas, AFormulaTheEngineCannotReadLosesItsFileResultWithTheSheetItNames)
{
    TGridWorkbook book;
    book.SetNumSheets(3);
    book.SetAutoRecalc(false);
    const std::u16string texts[] = {u"=Brak+Arkusz3!B1", u"=Brak+SUM(Arkusz2:Arkusz3!B1)", u"=Brak+Arkusz2!B1"};
    for (int32_t row = 1; row <= 3; ++row) {
        book.SetActiveCell(row, 1);
        TGridWorkbook::TCachedResult cached;
        cached.Kind = ECellKind::Number;
        cached.Number = 7;
        book.SetImportedFormula(texts[row - 1], cached);
    }
    book.SetAutoRecalc(true);
    for (int32_t row = 1; row <= 3; ++row) ASSERT_EQ(book.GetCellText(row, 1), u"7") << row;
    book.DeleteSheets(3, 1);
    EXPECT_EQ(book.GetCellText(1, 1), u"#VALUE!");
    EXPECT_EQ(book.GetCellText(2, 1), u"#VALUE!");
    EXPECT_EQ(book.GetCellText(3, 1), u"7");
    EXPECT_EQ(book.GetCellFormula(3, 1), texts[2]);
}

// A name is refused, with the reason, unless a formula can use it.
TEST(GridFormulas, OnlyNamesAFormulaCanUseAreDefined)
{
    struct Case {
        const char16_t* Name;
        const char* Refused;  // the message; empty when the name is taken
    };
    const Case cases[] = {
        {u"Stawka", ""},
        {u"_suma", ""},
        {u"Koszt.2024", ""},
        {u"Łódź", ""},
        {u"IW1", ""},
        {u"AB", ""},
        {u"1 zła nazwa", "Nazwa „1 zła nazwa” musi zaczynać się literą lub podkreśleniem"},
        {u"zła nazwa", "Nazwa „zła nazwa” może zawierać tylko litery, cyfry, kropki i podkreślenia"},
        {u"koszt-netto", "Nazwa „koszt-netto” może zawierać tylko litery, cyfry, kropki i podkreślenia"},
        {u"A1", "Nazwa „A1” jest adresem komórki"},
        {u"iv65536", "Nazwa „iv65536” jest adresem komórki"},
        {u"", "Nazwa nie może być pusta"},
    };
    for (const Case& c : cases) {
        TGridWorkbook book;
        book.SetCellNumber(1, 1, 7);
        const std::string name = Utf16ToUtf8(c.Name);
        if (*c.Refused == 0) {
            book.DefineName(c.Name, u"=$A$1");
            book.SetCellFormula(2, 1, u"=" + std::u16string(c.Name) + u"*2");
            EXPECT_EQ(book.GetCellText(2, 1), u"14") << name;
            continue;
        }
        try {
            book.DefineName(c.Name, u"=$A$1");
            ADD_FAILURE() << name << " was taken";
        } catch (const EGridError& e) {
            EXPECT_STREQ(e.what(), c.Refused);
        }
        EXPECT_TRUE(book.Names().empty()) << name;
    }
}

// Names are all known before any definition is read: a name may use one defined after it,
// also after a reload, and names that use each other end in an error, not a hang.
TEST(GridFormulas, ANameMayUseANameDefinedAfterIt)
{
    TGridWorkbook book;
    book.DefineName(u"PODWOJNE", u"=Kwota*2");
    book.DefineName(u"Kwota", u"=$A$1");
    book.SetCellNumber(1, 1, 21);
    book.SetCellFormula(2, 1, u"=PODWOJNE");
    EXPECT_EQ(book.GetCellText(2, 1), u"42");
    std::vector<uint8_t> snapshot;
    book.SaveToHandle(snapshot, 0);
    TGridWorkbook reloaded;
    reloaded.LoadFromHandle(snapshot, 0);
    EXPECT_EQ(reloaded.GetCellText(2, 1), u"42");
    book.DefineName(u"Petla1", u"=Petla2+1");
    book.DefineName(u"Petla2", u"=Petla1+1");
    book.SetCellFormula(3, 1, u"=Petla1");
    EXPECT_EQ(book.GetCellText(3, 1).front(), u'#');
    // A formula that names an unknown name is refused with that name, not the whole formula.
    EXPECT_EQ(test::ThrownMessage<EGridError>([&] { book.SetCellFormula(4, 1, u"=BRAK*2+1"); }),
              "Error in formula: Unknown name BRAK");
}

struct TMoveCase {
    const char* name;
    int16_t shift;  // 0: none
    bool insert;
    TCellRange selection;
    const char16_t* before;
    const char16_t* after;
    int32_t row = 20, col = 11;  // where the formula is afterwards
};

class ReferenceMoveTest : public ::testing::TestWithParam<TMoveCase> { };

// The formula starts in K20, outside every edited range; whole rows and columns move it too.
TEST_P(ReferenceMoveTest, ReferencesFollowTheirCells)
{
    const TMoveCase& c = GetParam();
    TGridWorkbook book;
    book.SetCellFormula(20, 11, c.before);
    book.SetSelStartRow(c.selection.Row1);
    book.SetSelStartCol(c.selection.Col1);
    book.SetSelEndRow(c.selection.Row2);
    book.SetSelEndCol(c.selection.Col2);
    if (c.insert)
        book.InsertCells(c.shift);
    else
        book.DeleteCells(c.shift);
    EXPECT_EQ(ov::Utf16ToUtf8(book.GetCellFormula(c.row, c.col)), ov::Utf16ToUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceMoveTest,
    ::testing::Values(
        // Whole rows: references at or below the first inserted row move, absolute ones too.
        TMoveCase {"rows_inserted", gsRows, true, {3, 1, 4, 256}, u"=A2+A3+$B$5", u"=A2+A5+$B$7", 22, 11},
        TMoveCase {"rows_deleted", gsRows, false, {3, 1, 4, 256}, u"=A2+A3+$B$5", u"=A2+#REF!+$B$3", 18, 11},
        TMoveCase {"area_grows", gsRows, true, {3, 1, 3, 256}, u"=SUM(A1:A5)", u"=SUM(A1:A6)", 21, 11},
        TMoveCase {"area_shrinks", gsRows, false, {2, 1, 3, 256}, u"=SUM(A1:A5)", u"=SUM(A1:A3)", 18, 11},
        TMoveCase {"area_top_deleted", gsRows, false, {1, 1, 2, 256}, u"=SUM(A2:A5)", u"=SUM(A1:A3)", 18, 11},
        TMoveCase {"area_gone", gsRows, false, {1, 1, 9, 256}, u"=SUM(A2:A5)", u"=SUM(#REF!)", 11, 11},
        TMoveCase {"rows_pushed_off", gsRows, true, {100, 1, 100, 256}, u"=A65536", u"=#REF!"},
        // Whole columns.
        TMoveCase {"cols_inserted", gsColumns, true, {1, 2, 65536, 3}, u"=A1+B1+$C$1", u"=A1+D1+$E$1", 20, 13},
        TMoveCase {"cols_deleted", gsColumns, false, {1, 2, 65536, 2}, u"=A1+B1+C1:D2", u"=A1+#REF!+B1:C2", 20, 10},
        // Cells shifted within a band: only references inside the band move.
        TMoveCase {"cells_down", gsShiftVertical, true, {2, 1, 3, 2}, u"=A2+C2+B5", u"=A4+C2+B7"},
        TMoveCase {"cells_up", gsShiftVertical, false, {2, 1, 3, 2}, u"=A2+C4+B5", u"=#REF!+C4+B3"},
        TMoveCase {"cells_right", gsShiftHorizontal, true, {1, 2, 2, 2}, u"=B1+B3+C2", u"=C1+B3+D2"},
        TMoveCase {"cells_left", gsShiftHorizontal, false, {1, 2, 2, 2}, u"=B1+B3+C2", u"=#REF!+B3+B2"},
        TMoveCase {"area_across_band_stays", gsShiftVertical, true, {2, 1, 2, 1}, u"=SUM(A3:B4)", u"=SUM(A3:B4)"},
        // The data of array constants, after the tokens, is stepped over and kept.
        TMoveCase {"array_constants_kept", gsRows, true, {3, 1, 4, 256}, u"=SUM({1;2|3;4})*A3+INDEX({\"a\";5};1;2)-A5",
                   u"=SUM({1;2|3;4})*A5+INDEX({\"a\";5};1;2)-A7", 22, 11},
        TMoveCase {"array_constants_after_lost_reference", gsRows, false, {3, 1, 4, 256}, u"=A3&{\"x\";\"y\"}",
                   u"=#REF!&{\"x\";\"y\"}", 18, 11}),
    [](const ::testing::TestParamInfo<TMoveCase>& info) { return std::string(info.param.name); });

TEST(GridFormulas, FormulasMovedWithTheirCellsKeepTheirTargets)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 3);
    book.SetCellFormula(5, 1, u"=A1*2");
    book.SetSelStartRow(2);
    book.SetSelEndRow(3);
    book.InsertCells(gsRows);
    EXPECT_EQ(book.GetCellFormula(7, 1), u"=A1*2");
    EXPECT_EQ(book.GetCellText(7, 1), u"6");
    book.SetActiveCell(1, 1);
    book.DeleteCells(gsRows);
    EXPECT_EQ(book.GetCellFormula(6, 1), u"=#REF!*2");
    EXPECT_EQ(book.GetCellText(6, 1), u"#REF!");
}

TEST(GridFormulas, PastingMovesRelativeReferences)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1);
    book.SetCellNumber(2, 1, 2);
    book.SetCellFormula(1, 2, u"=A1*$A$1+A$1+$A1+SUM(A1:A2)");
    book.SetActiveCell(1, 2);
    book.CopyToClipboard();
    book.SetActiveCell(2, 3);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(2, 3), u"=B2*$A$1+B$1+$A2+SUM(B2:B3)");
    EXPECT_EQ(book.GetCellFormula(1, 2), u"=A1*$A$1+A$1+$A1+SUM(A1:A2)");
    // A reference pushed above the first row is lost.
    book.SetActiveCell(2, 3);
    book.CopyToClipboard();
    book.SetActiveCell(1, 4);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(1, 4), u"=C1*$A$1+C$1+$A1+SUM(C1:C2)");
    book.SetActiveCell(1, 1);
    book.SetActiveCell(1, 4);
    book.CopyToClipboard();
    book.SetActiveCell(1, 3);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(1, 3), u"=B1*$A$1+B$1+$A1+SUM(B1:B2)");
    book.SetActiveCell(2, 1);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(2, 1), u"=#REF!*$A$1+#REF!+$A2+SUM(#REF!)");
}

// A formula copied from B1 of a workbook with sheets "Arkusz1" and "Dane" and pasted into C3
// elsewhere: references to sheets the target lacks become #REF!, the rest move as in any paste.
TEST(GridFormulas, PastedReferencesToMissingSheetsBecomeReferenceErrors)
{
    struct TCase {
        const char16_t* Formula;
        bool TargetHasDane;
        const char16_t* Pasted;
        const char16_t* Shown;
    } cases[] = {
        {u"=Dane!A1+A1", false, u"=#REF!+B3", u"#REF!"},
        {u"=SUM(Dane!A1:B2)*2", false, u"=SUM(#REF!)*2", u"#REF!"},
        {u"=A1*2", false, u"=B3*2", u"14"},
        {u"=IF(A1>0;1;Dane!$C$1)", false, u"=IF(B3>0;1;#REF!)", u"1"},
        {u"=Dane!A1+A1", true, u"=Dane!B3+B3", u"21"},
    };
    for (const TCase& c : cases) {
        TGridWorkbook source;
        source.InsertSheets(2, 1);
        source.SetSheetName(2, u"Dane");
        source.SetCellFormula(1, 2, c.Formula);
        source.SetActiveCell(1, 2);
        source.CopyToClipboard();
        TGridWorkbook target;
        if (c.TargetHasDane) {
            target.InsertSheets(2, 1);
            target.SetSheetName(2, u"Dane");
            target.SetSheet(2);
            target.SetCellNumber(3, 2, 14);
            target.SetSheet(1);
        }
        target.SetCellNumber(3, 2, 7);
        target.SetActiveCell(3, 3);
        target.PasteFromClipboard();
        EXPECT_EQ(target.GetCellFormula(3, 3), c.Pasted) << ov::Utf16ToUtf8(c.Formula);
        EXPECT_EQ(target.GetCellText(3, 3), c.Shown) << ov::Utf16ToUtf8(c.Formula);
    }
    // Within one workbook: the sheet deleted between the copy and the paste.
    TGridWorkbook book;
    book.InsertSheets(2, 1);
    book.SetCellFormula(1, 1, u"=Arkusz2!A1+1");
    book.CopyToClipboard();
    book.DeleteSheets(2, 1);
    book.SetActiveCell(2, 1);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(2, 1), u"=#REF!+1");
    EXPECT_EQ(book.GetCellText(2, 1), u"#REF!");
}

TEST(GridFormulas, PastingACutBlockMovesTheReferencesToIt)
{
    TGridWorkbook book;
    book.SetCellNumber(1, 1, 1);
    book.SetCellNumber(2, 1, 2);
    book.SetCellFormula(1, 2, u"=SUM(A1:A2)");
    book.SetCellFormula(1, 3, u"=A1*2+A3");
    book.SetSelStartRow(1);
    book.SetSelEndRow(2);
    book.CutToClipboard();
    book.SetActiveCell(5, 4);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(1, 2), u"=SUM(D5:D6)");
    EXPECT_EQ(book.GetCellFormula(1, 3), u"=D5*2+A3");
    EXPECT_EQ(book.GetCellText(1, 2), u"3");
    // A cut formula keeps its targets where a copied one would move them.
    book.SetActiveCell(1, 3);
    book.CutToClipboard();
    book.SetActiveCell(8, 8);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(8, 8), u"=D5*2+A3");
    EXPECT_EQ(book.GetCellText(8, 8), u"2");
    // Pasted again, the block is a copy from where it was cut.
    book.SetActiveCell(9, 8);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(9, 8), u"=I13*2+F11");
}

TEST(GridFormulas, ACutBlockPastedOnAnotherSheetTakesTheReferencesToItAlong)
{
    TGridWorkbook book;
    book.InsertSheets(2, 1);  // "Arkusz2"
    book.SetCellNumber(1, 1, 5);
    book.SetCellNumber(9, 9, 100);
    book.SetCellFormula(1, 2, u"=A1+I9");  // inside the block: A1 moves along, I9 stays
    book.SetCellFormula(3, 3, u"=A1*2");  // outside, on the same sheet
    book.SetSheet(2);
    book.SetCellFormula(1, 1, u"=Arkusz1!B1+1");  // on the other sheet
    book.SetSheet(1);
    book.DefineName(u"Start", u"=$A$1:$B$1");
    book.SetSelStartCol(1);
    book.SetSelEndCol(2);
    book.CutToClipboard();
    book.SetSheet(2);
    book.SetActiveCell(5, 4);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellFormula(5, 5), u"=D5+Arkusz1!I9");
    EXPECT_EQ(book.GetCellFormula(1, 1), u"=E5+1");
    EXPECT_EQ(book.Names()[0].RefersTo, u"=Arkusz2!$D$5:$E$5");
    EXPECT_EQ(book.GetCellText(5, 5), u"105");
    EXPECT_EQ(book.GetCellText(1, 1), u"106");
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellFormula(3, 3), u"=Arkusz2!D5*2");
    EXPECT_EQ(book.GetCellText(3, 3), u"10");
    // A cut whose sheets changed before the paste pastes as a copy and moves nothing.
    book.SetActiveCell(9, 9);
    book.CutToClipboard();
    book.InsertSheets(1, 1);
    book.SetActiveCell(20, 9);
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellText(20, 9), u"100");
    book.SetSheet(3);
    EXPECT_EQ(book.GetCellFormula(5, 5), u"=D5+Arkusz1!I9");
}

TEST(GridFormulas, PlainReferencesInNamesFollowRowsAndColumnsOfTheirSheet)
{
    TGridWorkbook book;
    book.InsertSheets(2, 1);
    book.SetSheet(2);
    book.SetCellNumber(2, 2, 4);
    book.DefineName(u"Kwota", u"=$B$2");
    book.DefineName(u"Pole", u"=SUM(B1:B3)");
    EXPECT_EQ(book.Names()[0].RefersTo, u"=Arkusz2!$B$2");
    EXPECT_EQ(book.Names()[1].RefersTo, u"=SUM(Arkusz2!B1:B3)");
    book.SetSheet(1);
    book.SetCellFormula(1, 1, u"=Kwota*Pole");
    EXPECT_EQ(book.GetCellText(1, 1), u"16");
    book.SetSheet(2);
    book.SetActiveCell(1, 1);
    book.InsertCells(gsRows);
    book.InsertCells(gsColumns);
    EXPECT_EQ(book.Names()[0].RefersTo, u"=Arkusz2!$C$3");
    EXPECT_EQ(book.Names()[1].RefersTo, u"=SUM(Arkusz2!C2:C4)");
    EXPECT_EQ(book.GetCellText(1, 1), u"");
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellText(1, 1), u"16");
    // Deleting the named cell's row leaves #REF! in the name.
    book.SetSheet(2);
    book.SetActiveCell(3, 1);
    book.DeleteCells(gsRows);
    EXPECT_EQ(book.Names()[0].RefersTo, u"=#REF!");
    book.SetSheet(1);
    EXPECT_EQ(book.GetCellText(1, 1), u"#REF!");
}

// A sheet's own name comes before the workbook's name of the same text on that sheet, is not
// seen elsewhere, and travels with its sheet.
TEST(GridFormulas, SheetNamesComeFirstOnTheirSheetAndFollowIt)
{
    TGridWorkbook book;
    book.InsertSheets(2, 2);  // Arkusz2, Arkusz3
    for (int32_t s = 1; s <= 3; ++s) {
        book.SetSheet(s);
        book.SetCellNumber(1, 1, 10 * s);
    }
    book.DefineName(u"Stawka", u"=Arkusz1!$A$1");
    book.DefineName(u"Stawka", u"=Arkusz2!$A$1", 2);
    book.DefineName(u"Tylko", u"=Arkusz3!$A$1*2", 3);
    ASSERT_EQ(book.Names().size(), 3u);
    EXPECT_EQ(book.Names()[1].Sheet, 2);
    struct TCase {
        int32_t Sheet;
        const char16_t* Formula;
        const char16_t* Shown;  // nullptr: refused
    } cases[] = {
        {1, u"=Stawka*2", u"20"},     {2, u"=Stawka*2", u"40"}, {3, u"=Stawka*2", u"20"},
        {3, u"=Tylko+Stawka", u"70"}, {1, u"=Tylko", nullptr},  {2, u"=Tylko", nullptr},
    };
    for (const TCase& c : cases) {
        book.SetSheet(c.Sheet);
        if (!c.Shown) {
            EXPECT_THROW(book.SetCellFormula(2, 2, c.Formula), EGridError) << c.Sheet;
            continue;
        }
        book.SetCellFormula(2, 1, c.Formula);
        EXPECT_EQ(book.GetCellText(2, 1), c.Shown) << c.Sheet << " " << ov::Utf16ToUtf8(c.Formula);
    }
    // Redefining on one sheet leaves the other sheet's name and the workbook's alone.
    book.DefineName(u"Stawka", u"=Arkusz2!$A$1*3", 2);
    EXPECT_EQ(book.Names()[0].RefersTo, u"=Arkusz1!$A$1");
    book.SetSheet(2);
    EXPECT_EQ(book.GetCellText(2, 1), u"120");

    // Moving the second sheet last takes its name along.
    book.MoveSheet(2, 3);
    EXPECT_EQ(book.Names()[1].Sheet, 3);
    EXPECT_EQ(book.Names()[2].Sheet, 2);
    book.SetSheet(3);
    EXPECT_EQ(book.GetSheetName(3), u"Arkusz2");
    EXPECT_EQ(book.GetCellText(2, 1), u"120");
    book.SetSheet(2);
    EXPECT_EQ(book.GetCellText(2, 1), u"70");
    // A sheet inserted before moves the numbers; a sheet deleted takes its names away.
    book.InsertSheets(1, 1);
    EXPECT_EQ(book.Names()[0].Sheet, 0);
    EXPECT_EQ(book.Names()[1].Sheet, 4);
    EXPECT_EQ(book.Names()[2].Sheet, 3);
    book.DeleteSheets(4, 1);
    ASSERT_EQ(book.Names().size(), 2u);
    EXPECT_EQ(book.Names()[1].Name, u"Tylko");
    EXPECT_THROW(book.DefineName(u"Zły", u"=1", 9), EGridError);
    // A name of one sheet and the workbook's of the same text are deleted apart.
    book.DeleteName(u"Tylko");
    EXPECT_EQ(book.Names().size(), 2u);
    book.DeleteName(u"Tylko", 3);
    EXPECT_EQ(book.Names().size(), 1u);
}

TEST(GridFormulas, SortingOrdersByResultsAndMovesFormulasWithTheirRows)
{
    TGridWorkbook book;
    // Column A names, column B numbers, column C a formula on its own row.
    const char16_t* names[] = {u"Żaneta", u"Łukasz", u"Adam"};
    const double values[] = {3, 1, 2};
    for (int32_t r = 1; r <= 3; ++r) {
        book.SetCellText(r, 1, names[r - 1]);
        book.SetCellNumber(r, 2, values[r - 1]);
        book.SetCellFormula(r, 3, u"=B" + ov::Utf8ToUtf16(std::to_string(r)) + u"*10");
    }
    book.SortRange(1, 1, 3, 3, true, 3, 0, 0);  // by the formula's results
    EXPECT_EQ(book.GetCellText(1, 1), u"Łukasz");
    EXPECT_EQ(book.GetCellText(2, 1), u"Adam");
    EXPECT_EQ(book.GetCellText(3, 1), u"Żaneta");
    EXPECT_EQ(book.GetCellFormula(1, 3), u"=B1*10");
    EXPECT_EQ(book.GetCellText(3, 3), u"30");
    book.SortRange(1, 1, 3, 3, true, 1, 0, 0);  // Polish order: A, Ł, Ż
    EXPECT_EQ(book.GetCellText(1, 1), u"Adam");
    EXPECT_EQ(book.GetCellText(2, 1), u"Łukasz");
    EXPECT_EQ(book.GetCellText(1, 3), u"20");
}

}  // namespace
// A formula's text, as the grid gives it back (to the edit bar, to a .vts file), is typed again:
// truth values in it must read again, whichever word the text holds.
TEST(GridFormulas, TruthValuesInAFormulaTextReadAgain)
{
    TGridWorkbook book;
    book.SetCellFormula(1, 1, u"=PRAWDA");
    book.SetCellFormula(1, 2, u"=IF(FAŁSZ;1;2)");
    for (int32_t col = 1; col <= 2; ++col) {
        const std::u16string text = book.GetCellFormula(1, col);
        book.SetCellFormula(2, col, text);
        EXPECT_EQ(book.GetCellText(2, col), book.GetCellText(1, col)) << ov::Utf16ToUtf8(text);
    }
    EXPECT_EQ(book.GetCellText(2, 1), u"PRAWDA");
    EXPECT_EQ(book.GetCellText(2, 2), u"2");
}

// CELL of a reference that lost its cells gives #REF!, of what is no reference #VALUE!; without
// a reference it tells of its own cell (C5 here).
TEST(GridFormulas, CellOfALostReferenceIsThatError)
{
    struct TCase {
        const char16_t* Formula;
        const char16_t* Shown;
    };
    const TCase cases[] = {
        {u"=CELL(\"address\";#REF!)", u"#REF!"}, {u"=CELL(\"row\";#REF!)", u"#REF!"},
        {u"=CELL(\"col\";#REF!)", u"#REF!"},     {u"=CELL(\"address\";B3)", u"$B$3"},
        {u"=CELL(\"row\";B3)", u"3"},            {u"=CELL(\"row\")", u"5"},
        {u"=CELL(\"row\";5)", u"#VALUE!"},
    };
    TGridWorkbook book;
    for (const TCase& c : cases) {
        book.SetCellFormula(5, 3, c.Formula);
        EXPECT_EQ(book.GetCellText(5, 3), c.Shown) << ov::Utf16ToUtf8(c.Formula);
    }
    // A row deleted under the reference.
    book.SetCellFormula(5, 3, u"=CELL(\"address\";A2)");
    book.SetActiveCell(2, 1);
    book.DeleteCells(gsRows);
    EXPECT_EQ(book.GetCellFormula(4, 3), u"=CELL(\"address\";#REF!)");
    EXPECT_EQ(book.GetCellText(4, 3), u"#REF!");
}

}  // namespace ov::grid
