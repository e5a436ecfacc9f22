// Workbooks another program wrote, opened through the program's own opening, recalculated, saved
// with the grid's save and read back by the workbook reader: what the file held is still there,
// formulas as formulas, dates in their system, every cell.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/workbook_opening.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/suite/fake_soffice.h"
#include "tests/rubrikant/import_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/adapter/format_records.h"
#include "workbook/adapter/xls_adapter.h"
#include "workbook/reader/cell.h"
#include "workbook/reader/cell_format.h"
#include "workbook/reader/formula_handler.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

std::string Data(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/" + name;
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_rubrikant";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
}

// A workbook as the reader reads it.
struct TRead {
    explicit TRead(const std::string& path)
    {
        reader.Filename = Utf8ToUtf16(path);
        reader.Read();
    }
    xls::TXLSWorkbook reader;
};

// A file opened into a grid as the program opens it (its messages answered), recalculated (or,
// without recalculate, as a user saves it without editing) and saved as .xls.
class TRoundTrip {
public:
    explicit TRoundTrip(const std::string& path, bool recalculate = true)
        : saved((folder.Path() / "saved.xls").string())
    {
        EnsureApplication();
        TOpeningWindow window;
        dialogs.AnswerTheRest(TDialogAnswer {});
        TDialogsOverride installed(dialogs);
        TWorkbookOpening opening(grid, window);
        result = opening.Open(path, 1);
        if (result.Close || result.FileType != grid::kFileExcel5) return;
        if (recalculate) grid.Recalc();
        grid.SaveFile(saved, grid::kFileExcel5);
        written = true;
    }

    ov::test::TempFolder folder {"kept"};
    grid::TGridWorkbook grid;
    TFakeCommonDialogs dialogs;
    TOpeningResult result;
    std::string saved;
    bool written = false;
};

// The value part of every cell line of a dump ("formula =SUM(A1:A3) -> number 6"), looks left out.
std::map<std::string, std::string> Values(const ov::test::TWorkbookDump& dump)
{
    std::map<std::string, std::string> out;
    for (const auto& [key, line] : dump) {
        const size_t bar = line.find(" | ");
        if (bar == std::string::npos || key.find(' ') != std::string::npos) continue;
        if (bar > 0) out[key] = line.substr(0, bar);
    }
    return out;
}

std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after)
{
    std::string report;
    for (const std::string& line : ov::test::DumpDifferences(before, after)) report += line + "\n";
    return report;
}

ov::test::TDumpOptions Options()
{
    ov::test::TDumpOptions options;
    options.MergesCentredAcross = true;
    options.PaperSize = false;
    options.LocaleDateFormat = xlsrec::BuiltInFormat;
    return options;
}

int32_t FormulaCount(xls::TXLSWorkbook& book)
{
    int32_t count = 0;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s)
        book.GetSheet(s).Cells().ForEach([&](xls::TCell& cell) {
            const int32_t kind = cell.CellType();
            count += kind == xls::ckNumberFormula || kind == xls::ckStringFormula || kind == xls::ckBooleanFormula ||
                kind == xls::ckErrorFormula || kind == xls::ckArrayFormula;
        });
    return count;
}

// The built-in formats of a file (its dates and times 14-22 show in the system's form) are saved
// by their numbers: another program shows them in its own form again.
TEST(KeptCells, BuiltInFormatsAreSavedByTheirNumbers)
{
    TRoundTrip trip(Data("xls/number_format.xls"));
    ASSERT_TRUE(trip.written);
    TRead before(Data("xls/number_format.xls")), after(trip.saved);
    int32_t builtIn = 0;
    before.reader.GetSheet(0).Cells().ForEach([&](xls::TCell& cell) {
        const int32_t index = cell.Format().GetNumberFormatIndex();
        if (index < 1 || index > 49 || xlsrec::BuiltInFormat(index).empty()) return;
        const xls::TCell* saved = after.reader.GetSheet(0).GetCell(cell.Col(), cell.Row());
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->Format().GetNumberFormatIndex(), index) << ov::test::CellKey(0, cell.Col(), cell.Row());
        ++builtIn;
    });
    EXPECT_GT(builtIn, 20);
}

// A chart sheet is no empty worksheet in the grid or in the saved file: it is left out, and the
// opening names it.
TEST(KeptSheets, SheetsTheGridCannotHoldAreLeftOutAndNamed)
{
    TRoundTrip trip(Data("xls/chartsheet_gnumeric.xls"));
    ASSERT_TRUE(trip.written);
    ASSERT_EQ(trip.grid.GetNumSheets(), 1);
    EXPECT_EQ(Utf16ToUtf8(trip.grid.GetSheetName(1)), "Kontrolki");
    ASSERT_EQ(trip.dialogs.Questions().size(), 2u);
    EXPECT_EQ(trip.dialogs.Questions()[0].Caption, kSkippedSheetsCaption);
    EXPECT_NE(trip.dialogs.Questions()[0].Text.find(": Wykres"), std::string::npos) << trip.dialogs.Questions()[0].Text;
    // The objects of the sheet kept are not carried either, and the opening says so.
    EXPECT_EQ(trip.dialogs.Questions()[1].Caption, kDroppedObjectsCaption);
    TRead after(trip.saved);
    ASSERT_EQ(after.reader.Sheets().Count(), 1);
    EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(0).Name()), "Kontrolki");
    // A workbook of worksheets alone is opened without a word.
    TRoundTrip plain(Data("rubrikant/kept_lo.xls"));
    EXPECT_TRUE(plain.dialogs.Questions().empty());
}

// How a file shows each sheet (visible 0, hidden 1, very hidden 2), its tab's colour index (0
// for none) and the options of its page setup (-1 for none), by the sheet's name.
std::map<std::string, std::vector<int32_t>> SheetLooks(xls::TXLSWorkbook& book)
{
    std::map<std::string, std::vector<int32_t>> looks;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s) {
        xls::TSheet& sheet = book.GetSheet(s);
        const xls::TRecordStorageSheet& store = sheet.Store();
        int32_t color = 0, setup = -1;
        for (int32_t i = 0; i < store.Count(); ++i) {
            const xls::TRecordBlock& record = store.Items(i);
            if (record.RecId == 0x0862 && record.Data.size() > 16) color = record.Data[16] & 0x7F;
            if (record.RecId == 0x00A1 && record.Data.size() >= 12) setup = record.Data[10] | record.Data[11] << 8;
        }
        looks[Utf16ToUtf8(sheet.Name())] = {int32_t(sheet.Hidden), color, setup};
    }
    return looks;
}

// Hidden and very hidden sheets, coloured tabs and page setups as LibreOffice, Gnumeric and
// other programs wrote them are saved as they were read: a sheet hidden on purpose is not shown
// to whoever opens the copy, and a sheet never printed (its setup without printer settings, or
// without an orientation) prints portrait and keeps that setup. The opening names none of them.
TEST(KeptSheets, HiddenSheetsTabColoursAndPageSetupsAreSavedAsRead)
{
    for (const char* file : {"xls/sheet_tabs_lo.xls", "xls/fixture_book_lo_biff8.xls", "xls/1904_1904.xls",
                             "xls/xlrd_Formate.xls", "xls/recmodel_xlwt.xls", "xls/chartsheet_gnumeric.xls"}) {
        SCOPED_TRACE(file);
        TRoundTrip trip(Data(file), false);
        ASSERT_TRUE(trip.written);
        EXPECT_EQ(trip.result.DroppedObjects.find("ukryt"), std::string::npos) << trip.result.DroppedObjects;
        TRead before(Data(file)), after(trip.saved);
        const auto original = SheetLooks(before.reader), copy = SheetLooks(after.reader);
        int32_t compared = 0;
        for (int32_t g = 1; g <= trip.grid.GetNumSheets(); ++g) {
            const std::string name = Utf16ToUtf8(trip.grid.GetSheetName(g));
            ASSERT_TRUE(original.count(name) && copy.count(name)) << name;
            const std::vector<int32_t>& look = original.at(name);
            EXPECT_EQ(copy.at(name), look) << name;
            // Portrait unless the setup holds printer settings and an orientation, and says so.
            trip.grid.SetSheet(g);
            EXPECT_EQ(trip.grid.GetPrintLandscape(), look[2] >= 0 && !(look[2] & 0x46)) << name;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
    // What the check of kept workbooks counts is there to keep.
    TRead tabs(Data("xls/sheet_tabs_lo.xls"));
    const auto looks = SheetLooks(tabs.reader);
    EXPECT_EQ(looks.at("Stawki")[0], 1);
    EXPECT_EQ(looks.at("Kolor")[1], 10);
    TRead landscape(Data("xls/fixture_book_lo_biff8.xls"));
    EXPECT_EQ(SheetLooks(landscape.reader).at("Ukryty")[0], 1);
}

// kept_lo.xls and its 1904 twin (remake-kept-fixtures.sh): every cell, value and formula reads
// back as LibreOffice wrote it, recalculated by the grid.
class KeptWorkbook : public ::testing::TestWithParam<const char*> { };

TEST_P(KeptWorkbook, EveryCellAndFormulaReadsBackAsTheFileHeldIt)
{
    const std::string path = Data(GetParam());
    TRoundTrip trip(path);
    ASSERT_TRUE(trip.written) << "the opening closed the window";
    TRead before(path), after(trip.saved);
    EXPECT_EQ(xls::TWorkbookData(after.reader.Store()).GetDate1904(),
              xls::TWorkbookData(before.reader.Store()).GetDate1904());
    auto expected = Values(ov::test::DumpWorkbook(before.reader, Options()));
    auto saved = Values(ov::test::DumpWorkbook(after.reader, Options()));
    // LOOKUP over an unsorted vector: each program answers its own (LibreOffice 1, Gnumeric #N/A).
    if (std::string(GetParam()).find("arrays_") != std::string::npos) expected.erase("0!I2"), saved.erase("0!I2");
    EXPECT_GT(expected.size(), 20u);
    EXPECT_TRUE(Differences(expected, saved).empty()) << Differences(expected, saved);
    EXPECT_EQ(FormulaCount(after.reader), FormulaCount(before.reader));
}

INSTANTIATE_TEST_SUITE_P(Files, KeptWorkbook,
                         ::testing::Values("rubrikant/kept_lo.xls", "rubrikant/kept_lo_1904.xls", "xls/ErrorTypes.xls",
                                           "xls/arrays_gnumeric_biff8.xls"));

// The cached element of each cell of an array formula, with its kind (the dump shows none).
std::map<std::string, std::string> ArrayElements(xls::TXLSWorkbook& book)
{
    std::map<std::string, std::string> out;
    for (int32_t s = 0; s < book.Sheets().Count(); ++s)
        book.GetSheet(s).Cells().ForEach([&](xls::TCell& cell) {
            const auto* array = dynamic_cast<const xls::TArrayFormulaCell*>(&cell);
            if (!array) return;
            const xls::TFormulaValue& v = array->Value;
            std::string shown = std::to_string(int(v.Kind)) + " ";
            if (v.Kind == xls::fvFloat) shown += std::to_string(v.Float);
            if (v.Kind == xls::fvString) shown += Utf16ToUtf8(v.String);
            if (v.Kind == xls::fvBoolean) shown += v.Boolean ? "true" : "false";
            if (v.Kind == xls::fvError) shown += std::to_string(int(v.Error));
            out[ov::test::CellKey(s, cell.Col(), cell.Row())] = shown;
        });
    return out;
}

// Workbooks of functions whose results the grid computes otherwise than the program that wrote
// them in some cells (an error of another kind, a number for an error, the last digits), and
// array results cached as numbers only: opened and saved, every result is the one the file held.
class KeptResults : public ::testing::TestWithParam<const char*> { };

TEST_P(KeptResults, OpeningAndSavingChangesNoResultTheFileHeld)
{
    const std::string path = Data(GetParam());
    TRoundTrip trip(path, false);
    ASSERT_TRUE(trip.written) << "the opening closed the window";
    TRead before(path), after(trip.saved);
    const auto expected = Values(ov::test::DumpWorkbook(before.reader, Options()));
    const auto saved = Values(ov::test::DumpWorkbook(after.reader, Options()));
    EXPECT_GT(expected.size(), 10u);
    EXPECT_TRUE(Differences(expected, saved).empty()) << Differences(expected, saved);
    EXPECT_EQ(FormulaCount(after.reader), FormulaCount(before.reader));
    EXPECT_EQ(ArrayElements(after.reader), ArrayElements(before.reader));
}

INSTANTIATE_TEST_SUITE_P(Files, KeptResults,
                         ::testing::Values("xls/functions/statistics.xls", "xls/functions/math_gnumeric.xls",
                                           "xls/functions/financial.xls", "xls/functions/text.xls",
                                           "xls/functions/lookup_gnumeric.xls", "xls/functions/date.xls",
                                           "xls/arrays_lo.xls", "xls/recmodel_lo.xls"));

// The cells whose formula asks to be calculated at every calculation, by sheet and place, as the
// record model reads a file.
std::vector<std::string> AlwaysCalculated(const std::string& path)
{
    xlsrec::TXLSAdapter adapter;
    xlsrec::TXLSImport fci;
    fci.Adapter = &adapter;
    fci.OpenFile(path);
    std::vector<std::string> cells;
    for (int32_t s = 1; s <= fci.GetSheetCount(); ++s) {
        fci.SetActiveSheet(s);
        for (int32_t r = 1; r <= fci.GetMaxRow(); ++r)
            for (int32_t c = 1; c <= fci.GetMaxCol(); ++c) {
                const xlsrec::TXlsCellValue cell = fci.GetCellValueX(r, c);
                if (cell.IsFormula && (cell.FormulaOptions & 0x0001))
                    cells.push_back(ov::test::CellKey(s - 1, c - 1, r - 1));
            }
    }
    return cells;
}

// A formula's "always calculate" option and the names of the file's macro functions, with the
// case and the kind the file gave them, are written as the file had them: other programs decide
// by them whether to calculate the cell and what the name calls.
TEST(KeptFormulas, AlwaysCalculatedFormulasAndFunctionNamesAreSavedAsTheFileHadThem)
{
    const std::string path = Data("xls/number_format.xls");
    TRoundTrip trip(path, false);
    ASSERT_TRUE(trip.written);
    const std::vector<std::string> always = AlwaysCalculated(path);
    EXPECT_GT(always.size(), 100u);
    EXPECT_EQ(AlwaysCalculated(trip.saved), always);
    TRead before(path), after(trip.saved);
    const xls::TInternalNames& names = after.reader.FormulaHandler().InternalNames();
    for (const char16_t* function : {u"NumFmt", u"Dofmt"}) {
        const xls::TInternalNames& own = before.reader.FormulaHandler().InternalNames();
        const int32_t was = own.FindName(function), is = names.FindName(function);
        ASSERT_GE(was, 0);
        ASSERT_GE(is, 0) << Utf16ToUtf8(function);
        EXPECT_EQ(names.Item(is).Name, function);
        EXPECT_EQ(names.Item(is).Options, own.Item(was).Options) << Utf16ToUtf8(function);
        EXPECT_EQ(names.Item(is).TokenLength, own.Item(was).TokenLength) << Utf16ToUtf8(function);
    }
}

// The cells of number_format.xls call the functions of the file's VBA project (through names of
// the workbook), which the grid does not save: without it other programs read those cells as
// calls of missing macros, not as the original's errors. The opening names the macros among
// what the save will not keep, so that the window asks before the first save.
TEST(KeptFormulas, MacrosTheFormulasCallAreNamedAsNotKept)
{
    TRoundTrip trip(Data("xls/number_format.xls"), false);
    ASSERT_TRUE(trip.written);
    EXPECT_EQ(trip.result.DroppedObjects, "makra VBA");
    bool told = false;
    for (const auto& question : trip.dialogs.Questions())
        told = told ||
            (question.Caption == kDroppedObjectsCaption && question.Text.find("makra VBA") != std::string::npos);
    EXPECT_TRUE(told);
}

// The document's property streams of a file: name and bytes.
std::map<std::u16string, std::vector<uint8_t>> PropertyStreams(xls::TXLSWorkbook& book)
{
    std::map<std::u16string, std::vector<uint8_t>> out;
    for (const xls::TExtraStream& stream : book.ExtraObjects().Streams)
        if (stream.Name == u"\x05SummaryInformation" || stream.Name == u"\x05" u"DocumentSummaryInformation")
            out[stream.Name] = stream.Data;
    return out;
}

// The document's properties (title "Sprzedaż kwartalna", author "Anna Nowak") go into the copy
// as the file had them, after edits too; a workbook read from the grid's own format has none.
// What the grid does not carry of kinds_lo.xls is named at the opening.
TEST(KeptProperties, TheDocumentsPropertiesAreWrittenBackAsRead)
{
    TRoundTrip trip(Data("xls/kinds_lo.xls"), false);
    ASSERT_TRUE(trip.written);
    TRead before(Data("xls/kinds_lo.xls")), after(trip.saved);
    const auto properties = PropertyStreams(before.reader);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(PropertyStreams(after.reader), properties);
    EXPECT_EQ(trip.result.DroppedObjects,
              "2 obszary scalonych komórek, 2 hiperłącza, 1 formatowanie warunkowe, 1 autofiltr, 1 tabela przestawna");

    // An edit and a second save keep them.
    trip.grid.SetCellText(20, 1, u"nowa");
    const std::string again = (trip.folder.Path() / "again.xls").string();
    trip.grid.SaveFile(again, grid::kFileExcel5);
    TRead second(again);
    EXPECT_EQ(PropertyStreams(second.reader), properties);

    // A workbook of the grid's own, and a new one, have no properties of another file.
    const std::string own = (trip.folder.Path() / "own.vts").string();
    trip.grid.SaveFile(own, grid::kFileVts);
    int16_t type = 0;
    trip.grid.LoadFile(own, type);
    const std::string fromOwn = (trip.folder.Path() / "own.xls").string();
    trip.grid.SaveFile(fromOwn, grid::kFileExcel5);
    TRead third(fromOwn);
    EXPECT_TRUE(PropertyStreams(third.reader).empty());
}

// The names through which a workbook calls functions, with their options.
std::map<std::u16string, uint16_t> FunctionNames(xls::TXLSWorkbook& book)
{
    std::map<std::u16string, uint16_t> out;
    const xls::TInternalNames& names = book.FormulaHandler().InternalNames();
    for (int32_t i = 0; i < names.Count(); ++i)
        if (names.Item(i).Options & xls::nameFunction) out[names.Item(i).Name] = names.Item(i).Options;
    return out;
}

// Newer functions other programs wrote as calls through a name of the workbook and as add-in
// calls: each is saved as the file called it, so that other programs read the copy's calls as
// they read the original's.
TEST(KeptFormulas, FunctionsAreCalledAsTheFileCalledThem)
{
    for (const char* file : {"xls/newer/newer_functions_gnumeric.xls", "xls/newer/newer_functions_lo.xls"}) {
        SCOPED_TRACE(file);
        TRoundTrip trip(Data(file), false);
        ASSERT_TRUE(trip.written);
        TRead before(Data(file)), after(trip.saved);
        EXPECT_EQ(FunctionNames(after.reader), FunctionNames(before.reader));
    }
}

std::u16string FormulaText(xls::TXLSWorkbook& book, int32_t sheet, int32_t col, int32_t row)
{
    return book.GetSheet(sheet).GetFormulaText(col, row);
}

bool IsFormula(xls::TXLSWorkbook& book, int32_t sheet, int32_t col, int32_t row)
{
    const int32_t kind = book.GetSheet(sheet).GetCellType(col, row);
    return kind == xls::ckNumberFormula || kind == xls::ckStringFormula || kind == xls::ckBooleanFormula ||
        kind == xls::ckErrorFormula || kind == xls::ckArrayFormula;
}

// Defined names, functions the library computes but texts could not name (DATEDIF, ERROR.TYPE,
// the add-in functions EDATE and EOMONTH) and an intersection stay formulas, calculated by the
// grid, and go back into the file as formulas with the names they use.
TEST(KeptFormulas, NamesFunctionsAndIntersectionsStayFormulas)
{
    TRoundTrip trip(Data("rubrikant/kept_lo.xls"));
    ASSERT_TRUE(trip.written);
    grid::TGridWorkbook& grid = trip.grid;
    grid.SetSheet(1);
    struct TExpected {
        int32_t Row;
        const char16_t* Formula;
        const char16_t* Shown;
    };
    const TExpected expected[] = {
        {1, u"=SUM(Lista)", u"66"},
        {2, u"=Stawka*2", u"16"},
        {3, u"=DATEDIF(B1;B2;\"m\")", u"13"},
        // LibreOffice calls it by name, as a function newer than the format.
        {6, u"=_XLFN.ERROR.TYPE(D1)", u"2"},
        {7, u"=SUM(A1:A5 A3:B3)", u"15"},
        {8, u"=YEAR(B3)", u"2024"},
    };
    for (const TExpected& e : expected) {
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(e.Row, 3)), Utf16ToUtf8(e.Formula)) << "C" << e.Row;
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(e.Row, 3)), Utf16ToUtf8(e.Shown)) << "C" << e.Row;
    }
    // 2020-02-29 and its month's end, 2020-02-29, shown in the short date.
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(4, 3)), "=EDATE(B1;1)");
    EXPECT_EQ(grid.GetCellNumber(4, 3), 43890);
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(5, 3)), "=EOMONTH(B1;1)");
    EXPECT_EQ(grid.GetCellNumber(5, 3), 43890);

    TRead after(trip.saved);
    xls::TXLSWorkbook& book = after.reader;
    for (int32_t row = 0; row < 9; ++row) EXPECT_TRUE(IsFormula(book, 0, 2, row)) << "C" << row + 1;
    EXPECT_EQ(Utf16ToUtf8(FormulaText(book, 0, 2, 0)), "SUM(Lista)");
    EXPECT_EQ(Utf16ToUtf8(FormulaText(book, 0, 2, 1)), "Stawka*2");
    EXPECT_EQ(Utf16ToUtf8(FormulaText(book, 0, 2, 3)), "EDATE(B1;1)");
    EXPECT_EQ(Utf16ToUtf8(FormulaText(book, 0, 2, 6)), "SUM(A1:A5 A3:B3)");
    EXPECT_EQ(book.GetSheet(0).GetFloat(2, 0), 66);
    EXPECT_EQ(book.GetSheet(0).GetFloat(2, 3), 43890);
    const xls::TInternalNames& names = book.FormulaHandler().InternalNames();
    const int32_t list = names.FindName(u"Lista"), rate = names.FindName(u"Stawka", 0);
    ASSERT_GE(list, 0);
    ASSERT_GE(rate, 0);
    EXPECT_EQ(names.Item(list).SheetIndex, 0);
    EXPECT_EQ(names.Item(rate).SheetIndex, 1);
}

// The names of a file as the reader decodes them: by name and sheet (0 the workbook's), whether
// it is built in, and its formula text.
std::map<std::pair<std::u16string, int32_t>, std::u16string> NameTexts(xls::TXLSWorkbook& book)
{
    std::map<std::pair<std::u16string, int32_t>, std::u16string> out;
    const xls::TInternalNames& names = book.FormulaHandler().InternalNames();
    for (int32_t i = 0; i < names.Count(); ++i) {
        const xls::TInternalName& name = names.Item(i);
        std::u16string text = book.FormulaHandler().DecodeFormula(name.Formula, name.TokenLength);
        if (name.BuiltIn()) text = u"built in: " + text;
        out[{name.FormulaText(), name.SheetIndex}] = text;
    }
    return out;
}

// Names of several ranges as other programs write them (the union inside a memory token,
// without parentheses or the memory area's rectangles, of a cell and an area, of a sheet,
// relative; a print title of a column
// and a row) and the range between two names: the sums over them follow their cells after an
// edit and after F9, and the save writes every name back as the file defined it, the sums as
// formulas (names_tokens.xls, make-names-workbook.py).
TEST(KeptFormulas, NamesOfSeveralRangesAsOtherProgramsWriteThemFollowTheirCells)
{
    const std::string path = Data("grid/names_tokens.xls");
    TRoundTrip trip(path, false);
    ASSERT_TRUE(trip.written) << "the opening closed the window";
    grid::TGridWorkbook& grid = trip.grid;
    struct TSum {
        int32_t Sheet, Row, Col;
        const char* Formula;
        const char* Opened;  // as the file holds it
        const char* Edited;  // after Dane!B21 4 -> 14 and Dane!D22 6 -> 16
    };
    const TSum sums[] = {
        {1, 13, 1, "=SUM(Union)", "36", "56"},
        {1, 14, 1, "=SUM(rectangle1:rectangle2)", "136", "156"},
        {1, 5, 2, "=SUM(rectangle1:rectangle2)", "136", "156"},
        {1, 2, 2, "=SUM(UnionRef)", "110", "120"},
        {1, 2, 3, "=SUM(UnionLocal)", "36", "56"},
        {1, 1, 3, "=SUM(UnionNoMem)", "36", "56"},
        // A memory area without the rectangles that cache it.
        {1, 1, 2, "=SUM(UnionNoRects)", "36", "56"},
        // Through the external-sheet list: the workbook's entry, and the sheet's.
        {1, 1, 9, "=SUM(Union)", "36", "56"},
        {1, 1, 7, "=SUM(UnionLocal)", "36", "56"},
        // Relative to A1: from B1 it reads Dane!B20:C21 and Dane!D22:E23.
        {2, 1, 2, "=SUM(UnionRel)", "120", "140"},
    };
    auto expect = [&](bool edited, const char* when) {
        for (const TSum& s : sums) {
            grid.SetSheet(s.Sheet);
            const std::string at = std::to_string(s.Sheet) + "!R" + std::to_string(s.Row) + "C" + std::to_string(s.Col);
            EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(s.Row, s.Col)), s.Formula) << at;
            EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(s.Row, s.Col)), edited ? s.Edited : s.Opened) << at << " " << when;
        }
        grid.SetSheet(1);
    };
    expect(false, "opened");
    grid.SetSheet(1);
    grid.SetCellNumber(21, 2, 14);
    grid.SetCellNumber(22, 4, 16);
    expect(true, "edited");
    grid.Recalc();
    expect(true, "F9");

    const std::string edited = (trip.folder.Path() / "edited.xls").string();
    grid.SaveFile(edited, grid::kFileExcel5);
    TRead before(path), after(edited);
    EXPECT_EQ(NameTexts(after.reader), NameTexts(before.reader));
    for (const TSum& s : sums) {
        const std::string at = std::to_string(s.Sheet) + "!R" + std::to_string(s.Row) + "C" + std::to_string(s.Col);
        ASSERT_TRUE(IsFormula(after.reader, s.Sheet - 1, s.Col - 1, s.Row - 1)) << at;
        EXPECT_EQ("=" + Utf16ToUtf8(FormulaText(after.reader, s.Sheet - 1, s.Col - 1, s.Row - 1)), s.Formula) << at;
        // The shown sums are whole numbers: read without the locale, whose comma stod would take.
        double sum = 0;
        ASSERT_EQ(std::from_chars(s.Edited, s.Edited + std::strlen(s.Edited), sum).ec, std::errc()) << at;
        EXPECT_EQ(after.reader.GetSheet(s.Sheet - 1).GetFloat(s.Col - 1, s.Row - 1), sum) << at;
    }
}

// An array formula's range comes in as an array: each cell shows its element of the result, is
// saved as a cell of the array, and survives a snapshot (the undo's).
TEST(KeptFormulas, ArrayFormulasSpreadOverTheirRange)
{
    TRoundTrip trip(Data("rubrikant/kept_lo.xls"));
    ASSERT_TRUE(trip.written);
    grid::TGridWorkbook& grid = trip.grid;
    grid.SetSheet(1);
    for (int32_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(row, 5)), "=TRANSPOSE(Dane!A1:C1)");
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(row, 5)), std::to_string(row)) << "E" << row;
    }
    std::vector<uint8_t> snapshot;
    grid.SaveToHandle(snapshot, 0);
    grid::TGridWorkbook again;
    again.LoadFromHandle(snapshot, 0);
    again.SetSheet(1);
    EXPECT_EQ(Utf16ToUtf8(again.GetCellText(3, 5)), "3");

    TRead after(trip.saved);
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(after.reader.GetSheet(0).GetCellType(4, row), xls::ckArrayFormula) << "E" << row + 1;
        EXPECT_EQ(Utf16ToUtf8(FormulaText(after.reader, 0, 4, row)), "TRANSPOSE(Dane!A1:C1)");
    }
}

// A formula calling a function nothing here computes keeps its text and the value the file
// holds, shows that value, and is saved as the formula it was.
TEST(KeptFormulas, AnUnknownFunctionKeepsItsTextAndCachedValue)
{
    grid::TGridWorkbook grid;
    grid.SetActiveCell(1, 1);
    grid.SetImportedFormula(u"NIEZNANA(2)*3", {grid::ECellKind::Number, 42, false, u""});
    grid.SetCellFormula(1, 2, u"=A1+1");
    grid.SetActiveCell(2, 1);
    // A text the engine cannot read at all keeps its letters and its value as well.
    grid.SetImportedFormula(u"SUM(A1:A2", {grid::ECellKind::Text, 0, false, u"tekst"});
    grid.Recalc();
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(1, 1)), "=NIEZNANA(2)*3");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(1, 1)), "42");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(1, 2)), "43");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(2, 1)), "=SUM(A1:A2");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(2, 1)), "tekst");
    // A snapshot (the undo's) keeps both.
    std::vector<uint8_t> snapshot;
    grid.SaveToHandle(snapshot, 0);
    grid::TGridWorkbook restored;
    restored.LoadFromHandle(snapshot, 0);
    EXPECT_EQ(Utf16ToUtf8(restored.GetCellText(1, 1)), "42");
    EXPECT_EQ(Utf16ToUtf8(restored.GetCellText(1, 2)), "43");
    EXPECT_EQ(Utf16ToUtf8(restored.GetCellText(2, 1)), "tekst");
    // Typed, the formula is refused: nothing here computes that function.
    EXPECT_THROW(grid.SetCellFormula(3, 1, u"=NIEZNANA(2)*3"), grid::EGridError);

    ov::test::TempFolder folder {"kept"};
    const std::string path = (folder.Path() / "unknown.xls").string();
    grid.SaveFile(path, grid::kFileExcel5);
    TRead after(path);
    ASSERT_TRUE(IsFormula(after.reader, 0, 0, 0));
    EXPECT_EQ(Utf16ToUtf8(FormulaText(after.reader, 0, 0, 0)), "NIEZNANA(2)*3");
    EXPECT_EQ(after.reader.GetSheet(0).GetFloat(0, 0), 42);
    // The text nothing reads has no tokens to write: its value goes into the file, and the cell
    // is named, while the workbook keeps the formula.
    ASSERT_EQ(after.reader.GetSheet(0).GetCellType(0, 1), xls::ckString);
    EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(0).GetCellText(0, 1)), "tekst");
    ASSERT_EQ(grid.FormulasSavedAsValues().size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(grid.FormulasSavedAsValues()[0]), "Arkusz1!A2");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(2, 1)), "=SUM(A1:A2");
    // A save of the workbook's own format keeps it whole.
    grid.SaveFile((folder.Path() / "unknown.vts").string(), grid::kFileVts);
    EXPECT_TRUE(grid.FormulasSavedAsValues().empty());
}

// Unreadable formula texts of each result kind: each cell goes into the file as its last value,
// never as an error the formula did not give, and is named.
TEST(KeptFormulas, UnreadableFormulasAreSavedAsTheirValues)
{
    grid::TGridWorkbook grid;
    const grid::TGridBook::TCachedResult results[] = {
        {grid::ECellKind::Number, 2.5, false, u""},
        {grid::ECellKind::Boolean, 0, true, u""},
        {grid::ECellKind::Error, 0, false, u"#N/A"},
        {grid::ECellKind::Text, 0, false, u"ż"},
    };
    for (int32_t row = 1; row <= 4; ++row) {
        grid.SetActiveCell(row, 3);
        grid.SetImportedFormula(u"=SUM((B1", results[row - 1]);
    }
    ov::test::TempFolder folder {"kept"};
    const std::string path = (folder.Path() / "values.xls").string();
    grid.SaveFile(path, grid::kFileExcel5);
    TRead after(path);
    xls::TSheet& sheet = after.reader.GetSheet(0);
    EXPECT_EQ(sheet.GetCellType(2, 0), xls::ckFloat);
    EXPECT_EQ(sheet.GetFloat(2, 0), 2.5);
    EXPECT_EQ(sheet.GetCellType(2, 1), xls::ckBoolean);
    EXPECT_EQ(sheet.GetCellType(2, 2), xls::ckError);
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCellText(2, 2)), "#N/A");
    EXPECT_EQ(sheet.GetCellType(2, 3), xls::ckString);
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCellText(2, 3)), "ż");
    std::vector<std::string> named;
    for (const std::u16string& cell : grid.FormulasSavedAsValues()) named.push_back(Utf16ToUtf8(cell));
    EXPECT_EQ(named, (std::vector<std::string> {"Arkusz1!C1", "Arkusz1!C2", "Arkusz1!C3", "Arkusz1!C4"}));
}

// A file of version 5 reaches the grid through the office suite's copy (make-suite-copies.sh).
// The formula of the file itself goes in where the grid reads it: in the copy of the array
// fixture the add-in function EDATE became an unnamed call of #NAME?. Where the grid does not,
// the copy's text stays: the suite read the formula fixture's sheet "Q1 Sprzedaż" as "Q", and the
// grid has that sheet as "Q". A function nothing here computes (the file's own NumFmt) keeps the
// result the file holds, not the suite's error.
TEST(KeptFormulas, ConvertedFilesKeepTheirOwnFormulasAndResults)
{
    struct TCase {
        const char* File;
        int32_t Row, Col;
        const char* Formula;
        const char* Shown;
        const char* Saved;  // the formula the copy holds: a function name as the file wrote it
    };
    const TCase cases[] = {
        {"arrays_gnumeric_biff5", 2, 8, "=EDATE(DATE(2020;1;31);1)", "43890", "=EDATE(DATE(2020;1;31);1)"},
        {"formula_gnumeric_biff5", 2, 3, "=Q!A1+1", "6", "=Q!A1+1"},
        {"biff5_number_format", 10, 3, "=NUMFMT(B10)", "# ?/?", "=NumFmt(B10)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        ov::test::TempFolder folder {"kept"};
        ov::test::FakeSoffice suite(folder.Path() / "suite");
        suite.SetOutput(ov::test::ReadWholeFile(Data("rubrikant/" + std::string(c.File) + "_suite.xls")));
        const std::string path = Data("xls/" + std::string(c.File) + ".xls");
        TRoundTrip trip(path);
        ASSERT_TRUE(trip.written);
        ASSERT_EQ(suite.Calls().size(), 1u);
        grid::TGridWorkbook& grid = trip.grid;
        grid.SetSheet(1);
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellFormula(c.Row, c.Col)), c.Formula);
        EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(c.Row, c.Col)), c.Shown);
        EXPECT_TRUE(grid.FormulasSavedAsValues().empty());
        TRead before(path), after(trip.saved);
        EXPECT_EQ(FormulaCount(after.reader), FormulaCount(before.reader));
        ASSERT_TRUE(IsFormula(after.reader, 0, c.Col - 1, c.Row - 1));
        EXPECT_EQ("=" + Utf16ToUtf8(FormulaText(after.reader, 0, c.Col - 1, c.Row - 1)), c.Saved);
        EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(0).GetCellText(c.Col - 1, c.Row - 1)), c.Shown);
    }
}

// An array's elements of a version-5 file, which reaches the grid through the suite's copy (that
// caches them as numbers only): opened and saved, each is the one the original holds, an error
// as an error.
TEST(KeptResults, ConvertedFilesKeepTheOriginalsArrayResults)
{
    ov::test::TempFolder folder {"kept"};
    ov::test::FakeSoffice suite(folder.Path() / "suite");
    suite.SetOutput(ov::test::ReadWholeFile(Data("rubrikant/arrays_gnumeric_biff5_suite.xls")));
    const std::string path = Data("xls/arrays_gnumeric_biff5.xls");
    TRoundTrip trip(path, false);
    ASSERT_TRUE(trip.written);
    TRead before(path), after(trip.saved);
    const auto expected = Values(ov::test::DumpWorkbook(before.reader, Options()));
    const auto saved = Values(ov::test::DumpWorkbook(after.reader, Options()));
    EXPECT_GT(expected.size(), 30u);
    EXPECT_TRUE(Differences(expected, saved).empty()) << Differences(expected, saved);
    const auto elements = ArrayElements(before.reader);
    EXPECT_GT(elements.size(), 8u);
    EXPECT_EQ(ArrayElements(after.reader), elements);
}

// A version-5 file names at opening what its own records hold, where the suite's conversion lost
// some of it: Gnumeric's file has a conditional format its copy has not. (It writes two
// validations too, in records of version 8 that neither the reader nor the suite read in a
// version-5 file.)
TEST(KeptKinds, AConvertedFileNamesWhatTheOriginalHolds)
{
    ov::test::TempFolder folder {"kept"};
    ov::test::FakeSoffice suite(folder.Path() / "suite");
    suite.SetOutput(ov::test::ReadWholeFile(Data("rubrikant/fixture_book_gnumeric_biff5_suite.xls")));
    TRoundTrip trip(Data("xls/fixture_book_gnumeric_biff5.xls"), false);
    ASSERT_TRUE(trip.written);
    ASSERT_EQ(suite.Calls().size(), 1u);
    EXPECT_EQ(trip.result.DroppedObjects,
              "1 obszar scalonych komórek, 1 formatowanie warunkowe, 1 arkusz z zablokowanymi okienkami");
}

// The 1904 date system: the grid shows the file's dates as the file's program does, date
// functions count in it, and the save keeps it with the same serial numbers.
TEST(KeptDates, The1904SystemIsShownCalculatedAndSaved)
{
    const std::string path = Data("rubrikant/kept_lo_1904.xls");
    TRoundTrip trip(path);
    ASSERT_TRUE(trip.written);
    grid::TGridWorkbook& grid = trip.grid;
    EXPECT_TRUE(grid.GetDate1904());
    grid.SetSheet(1);
    EXPECT_EQ(grid.GetCellNumber(1, 2), 43861 - 1462);
    // LibreOffice's "mm/dd/yy", with the locale's date separator.
    EXPECT_EQ(Utf16ToUtf8(grid.DisplayText(grid.ActiveSheet(), 1, 2)), "01.31.20");
    EXPECT_EQ(Utf16ToUtf8(grid.DisplayText(grid.ActiveSheet(), 3, 2)), "02.29.24");
    // A span of time is no date: the same hours in either system.
    EXPECT_EQ(Utf16ToUtf8(grid.DisplayText(grid.ActiveSheet(), 4, 2)), "13:45:30");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(8, 3)), "2024");
    EXPECT_EQ(Utf16ToUtf8(grid.GetCellText(9, 3)), "2024-02-29");
    EXPECT_EQ(grid.GetCellNumber(4, 3), 43890 - 1462);
    // A date typed into the workbook is the same day.
    grid.SetActiveCell(10, 2);
    grid.SetEntry(u"31.01.2020");
    EXPECT_EQ(grid.GetCellNumber(10, 2), 43861 - 1462);

    TRead after(trip.saved);
    EXPECT_TRUE(xls::TWorkbookData(after.reader.Store()).GetDate1904());
    EXPECT_EQ(after.reader.GetSheet(0).GetFloat(1, 0), 43861 - 1462);
}

// A file whose DIMENSIONS record declares fewer columns than its cells use keeps every cell.
TEST(KeptCells, CellsRightOfTheDeclaredColumnsStay)
{
    std::vector<uint8_t> bytes = ReadBytes(Data("rubrikant/kept_lo.xls"));
    // DIMENSIONS of version 8: id 0x0200, 14 bytes: rows (2 x 4 bytes), columns (2 x 2 bytes).
    const uint8_t head[] = {0x00, 0x02, 0x0E, 0x00};
    int32_t patched = 0;
    for (size_t at = 0; at + 18 <= bytes.size(); ++at) {
        if (std::memcmp(&bytes[at], head, 4) != 0) continue;
        if (bytes[at + 14] > 3) {
            bytes[at + 14] = 3;  // the last column + 1: A..C
            bytes[at + 15] = 0;
            ++patched;
        }
    }
    ASSERT_GE(patched, 1);
    ov::test::TempFolder folder {"kept"};
    const std::string path = (folder.Path() / "understated.xls").string();
    WriteBytes(path, bytes);
    {
        TRead declared(path);
        ASSERT_EQ(declared.reader.GetSheet(0).GetLastCol(), 2);
    }
    TRoundTrip trip(path);
    ASSERT_TRUE(trip.written);
    trip.grid.SetSheet(1);
    EXPECT_EQ(Utf16ToUtf8(trip.grid.GetCellText(1, 6)), "koniec");
    EXPECT_EQ(Utf16ToUtf8(trip.grid.GetCellFormula(1, 4)), "=1/0");
    TRead after(trip.saved);
    EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(0).GetCellText(5, 0)), "koniec");
    EXPECT_TRUE(IsFormula(after.reader, 0, 3, 1));
}

// Error values are saved as error values (not as formulas), built-in formats by their number,
// and an empty text as a text.
TEST(KeptCells, ErrorsBuiltInFormatsAndEmptyTextsAreSavedAsThemselves)
{
    TRoundTrip trip(Data("rubrikant/kept_lo.xls"));
    ASSERT_TRUE(trip.written);
    grid::TGridWorkbook& grid = trip.grid;
    grid.SetSheet(1);
    grid.SetActiveCell(12, 1);
    grid.SetEntry(u"#N/A");
    grid.SetActiveCell(13, 1);
    grid.SetEmptyText();
    const std::string path = (trip.folder.Path() / "again.xls").string();
    grid.SaveFile(path, grid::kFileExcel5);
    TRead after(path);
    xls::TSheet& sheet = after.reader.GetSheet(0);
    EXPECT_EQ(sheet.GetCellType(0, 11), xls::ckError);
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCellText(0, 11)), "#N/A");
    ASSERT_EQ(sheet.GetCellType(0, 12), xls::ckString);
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCellText(0, 12)), "");
    // LibreOffice's own date code stays that code.
    ASSERT_NE(sheet.GetCell(1, 0), nullptr);
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCell(1, 0)->Format().GetNumberFormat()), "mm/dd/yy");
    EXPECT_EQ(Utf16ToUtf8(sheet.GetCell(2, 3)->Format().GetNumberFormat()), "mm/dd/yy");

    // Opened again, the empty text is still a text.
    TRoundTrip again(path);
    ASSERT_TRUE(again.written);
    again.grid.SetSheet(1);
    const grid::TCell* empty = again.grid.ActiveSheet().Find(13, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Kind, grid::ECellKind::Text);
}

}  // namespace
}  // namespace ov::rubrikant
