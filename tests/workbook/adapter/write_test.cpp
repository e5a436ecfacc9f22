// Writing workbooks back: every version-8 fixture written unchanged reads back to the same
// records and values; edited workbooks read back with their edits; no record body is too long.
#include "platform/core/compound_file.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/workbook/adapter/rec_bytes.h"
#include "tests/workbook/adapter/workbook_dump.h"
#include "workbook/adapter/cell_records.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ov::xlsrec {
namespace {

using test::DumpWorkbook;

using test::kXlsData;

std::vector<uint8_t> ReadFile(const std::string& path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    return {stream.Bytes().begin(), stream.Bytes().end()};
}

// The workbook stream of a written document.
std::vector<uint8_t> WorkbookStream(const std::vector<uint8_t>& document)
{
    return TCompoundFile(document).ReadStream("Workbook");
}

// Walks the records of a workbook stream; fails for a body above the longest the format allows.
void ExpectShortRecords(const std::vector<uint8_t>& stream, const std::string& what)
{
    size_t at = 0, count = 0;
    while (at + 4 <= stream.size()) {
        uint16_t size = GetWord(stream.data(), at + 2);
        EXPECT_LE(size, 8224u) << what << ": record " << std::hex << GetWord(stream.data(), at) << " at " << at;
        at += 4u + size;
        ++count;
    }
    EXPECT_EQ(at, stream.size()) << what;
    EXPECT_GT(count, 0u);
}

// When OV_XLS_WRITTEN_DIR names a folder, the written workbooks are kept there for the outside
// readers of tests/data/xls/check-written.sh.
void KeepForCheck(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const char* folder = std::getenv("OV_XLS_WRITTEN_DIR");
    if (!folder || !*folder) return;
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class WriteBack : public ::testing::TestWithParam<const char*> { };

TEST_P(WriteBack, UnchangedReadsBackToTheSameRecordsAndValues)
{
    const std::string name = GetParam();
    TXLSAdapter adapter;
    TXLSFile first(&adapter);
    first.CreateWorkbook();
    first.OpenFile(kXlsData + name);
    std::vector<uint8_t> written = first.SaveToBytes();
    ExpectShortRecords(WorkbookStream(written), name);
    KeepForCheck(name, written);
    std::string expected = DumpWorkbook(*first.Workbook());

    TXLSFile second(&adapter);
    second.CreateWorkbook();
    second.OpenCompoundBytes(written);
    EXPECT_EQ(DumpWorkbook(*second.Workbook()), expected) << name;

    // Through the adapter too, sheet by sheet.
    ASSERT_EQ(second.GetSheetCount(), first.GetSheetCount());
    for (int32_t s = 1; s <= first.GetSheetCount(); ++s) {
        first.SetActiveSheet(s);
        second.SetActiveSheet(s);
        EXPECT_EQ(second.GetActiveSheetName(), first.GetActiveSheetName());
        ASSERT_EQ(second.GetMaxRow(), first.GetMaxRow());
        ASSERT_EQ(second.GetMaxCol(), first.GetMaxCol());
        for (int32_t r = 1; r <= first.GetMaxRow(); ++r) {
            EXPECT_EQ(second.GetRowHeight(r), first.GetRowHeight(r));
            for (int32_t c = 1; c <= first.GetMaxCol(); ++c) {
                TXlsCellValue a = first.GetCellValueX(r, c), b = second.GetCellValueX(r, c);
                EXPECT_EQ(test::DumpValue(b.Value), test::DumpValue(a.Value)) << name << " " << r << "," << c;
                EXPECT_EQ(b.XF, a.XF);
                EXPECT_EQ(b.IsFormula, a.IsFormula);
            }
        }
        for (int32_t c = 1; c <= 256; ++c) EXPECT_EQ(second.GetColumnWidth(c), first.GetColumnWidth(c));
        EXPECT_EQ(second.GetPageHeader(), first.GetPageHeader());
        EXPECT_EQ(second.GetPicturesInRow(0), first.GetPicturesInRow(0));
    }

    // Every other element of the document comes back byte for byte.
    TCompoundFile original(ReadFile(kXlsData + name)), copy(written);
    for (int32_t child : original.Entry(TCompoundFile::RootEntry).Children) {
        const TCompoundEntry& entry = original.Entry(child);
        if (entry.Type != cetStream || ToUpper(entry.Name) == u"WORKBOOK") continue;
        int32_t found = copy.FindChild(TCompoundFile::RootEntry, entry.Name);
        ASSERT_GE(found, 0) << Utf16ToUtf8(entry.Name);
        EXPECT_EQ(copy.ReadStream(found), original.ReadStream(child)) << Utf16ToUtf8(entry.Name);
    }

    // Written twice, the stream is the same.
    EXPECT_EQ(WorkbookStream(second.SaveToBytes()), WorkbookStream(written)) << name;
}

INSTANTIATE_TEST_SUITE_P(Version8, WriteBack,
                         ::testing::Values("recmodel_xlwt.xls", "recmodel_lo.xls", "1904_1904.xls", "ErrorTypes.xls",
                                           "RkNumber.xls", "defined_names_simple.xls", "fixture_gnumeric_biff8.xls",
                                           "fixture_lo_biff8.xls", "formulae_test_simple.xls", "merge_cells.xls",
                                           "number_format.xls", "xlrd_Formate.xls", "xlrd_ragged.xls", "calc_lo.xls",
                                           "charts_lo.xls", "chartsheet_gnumeric.xls", "controls_gnumeric.xls",
                                           "drawing_lo.xls", "fixture_book_gnumeric_biff8.xls",
                                           "fixture_book_lo_1904.xls", "fixture_book_lo_biff8.xls",
                                           "formula_gnumeric_biff8.xls", "formula_lo_biff8.xls", "objects_lo.xls",
                                           "arrays_lo.xls", "arrays_gnumeric_biff8.xls"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

// A string cell in a section of another kind (BOF type 6) is kept with its string, whose index
// the table written anew renumbers: the copy holds the same text at another index (found by
// fuzzing: the dump compared the index).
TEST(WriteBack, AStringCellOfAnotherSectionKeepsItsStringAtItsNewIndex)
{
    const std::vector<uint8_t> stream = test::FileBytes(std::string(OV_TEST_DATA) +
                                                        "/../fuzz/seeds/fuzz_xls_record_roundtrip/sst-index-in-other-sheet");
    TXLSAdapter adapter;
    TXLSFile first(&adapter);
    first.CreateWorkbook();
    TMemoryStream in;
    in.WriteBuffer(stream.data(), static_cast<int64_t>(stream.size()));
    first.OpenWorkbookStream(in);
    const std::string expected = DumpWorkbook(*first.Workbook());
    TXLSFile second(&adapter);
    second.CreateWorkbook();
    second.OpenCompoundBytes(first.SaveToBytes());
    EXPECT_EQ(DumpWorkbook(*second.Workbook()), expected);
    // The string of the other section's cell is in the dump, where its index was.
    const size_t other = expected.rfind("section ");
    ASSERT_NE(other, std::string::npos);
    const size_t label = expected.find("  00fd ", other);
    ASSERT_NE(label, std::string::npos);
    const std::string line = expected.substr(label, expected.find('\n', label) - label);
    EXPECT_NE(line.find('\''), std::string::npos) << line;
}

// A string cell followed by a CONTINUE record writes it back after itself, as every record writes
// the CONTINUE records it read: tied to the string table in a worksheet, and kept with an index
// outside the table in a section of another kind (found by fuzzing: the copy lost the CONTINUE).
TEST(WriteBack, AStringCellWritesBackTheContinueRecordsThatFollowedIt)
{
    const std::vector<uint8_t> piece {0x30, 0x02, 0x12, 0x00, 0xb6, 0x00};
    test::TStreamBytes worksheet;
    worksheet.Globals({u"A"}, test::TStreamBytes().Add(0x00FC, test::TBody().D(1).D(1).Str16(u"Nowak")))
        .Bof(0x10)
        .Add(0x0208, test::TBody().W(0).W(0).W(1).W(0xFF).W(0).W(0).D(0x100))
        .Add(0x00FD, test::TBody().W(0).W(0).W(15).D(0))
        .Add(0x003C, piece)
        .Eof();
    const std::string fuzzed = std::string(OV_TEST_DATA) + "/../fuzz/seeds/fuzz_xls_record_roundtrip/"
                                                           "labelsst-index-outside-table";
    const std::vector<std::vector<uint8_t>> inputs {worksheet.Bytes, test::FileBytes(fuzzed)};
    for (const std::vector<uint8_t>& stream : inputs) {
        SCOPED_TRACE(stream.size());
        TXLSAdapter adapter;
        TXLSFile first(&adapter);
        first.CreateWorkbook();
        TMemoryStream in;
        in.WriteBuffer(stream.data(), static_cast<int64_t>(stream.size()));
        first.OpenWorkbookStream(in);
        const std::string expected = DumpWorkbook(*first.Workbook());
        const std::vector<uint8_t> written = first.SaveToBytes();
        // The LABELSST that had the CONTINUE record is followed by it in the copy.
        const std::vector<uint8_t> copy = WorkbookStream(written);
        size_t continued = 0;
        for (size_t at = 0; at + 4 <= copy.size(); at += 4u + GetWord(copy.data(), at + 2)) {
            const size_t next = at + 4u + GetWord(copy.data(), at + 2);
            if (GetWord(copy.data(), at) != 0x00FD || next + 4 + piece.size() > copy.size()) continue;
            const auto body = copy.begin() + static_cast<std::ptrdiff_t>(next + 4);
            if (GetWord(copy.data(), next) == 0x003C && GetWord(copy.data(), next + 2) == piece.size() &&
                std::equal(piece.begin(), piece.end(), body))
                ++continued;
        }
        EXPECT_EQ(continued, 1u);
        TXLSFile second(&adapter);
        second.CreateWorkbook();
        second.OpenCompoundBytes(written);
        EXPECT_EQ(DumpWorkbook(*second.Workbook()), expected);
    }
}

// Other readers look for a SUPBOOK's external names (the add-in functions a workbook calls, here
// EDATE) right after it: written anywhere else, the copy is refused or its calls are #NAME?.
TEST(WriteBack, ExternalNamesFollowTheirSupBook)
{
    for (const char* name : {"arrays_lo.xls", "arrays_gnumeric_biff8.xls"}) {
        SCOPED_TRACE(name);
        TXLSAdapter adapter;
        TXLSFile file(&adapter);
        file.CreateWorkbook();
        file.OpenFile(kXlsData + name);
        std::vector<uint8_t> stream = WorkbookStream(file.SaveToBytes());
        std::vector<uint16_t> ids;
        for (size_t at = 0; at + 4 <= stream.size(); at += 4u + GetWord(stream.data(), at + 2)) {
            ids.push_back(GetWord(stream.data(), at));
            if (ids.back() == 0x000A) break;  // the end of the globals
        }
        size_t externNames = 0, supBooks = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == 0x01AE) ++supBooks;
            if (ids[i] != 0x0023) continue;
            ++externNames;
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(ids[i - 1] == 0x01AE || ids[i - 1] == 0x0023) << "EXTERNNAME after record " << std::hex
                                                                       << ids[i - 1];
        }
        EXPECT_EQ(externNames, 1u);
        EXPECT_EQ(supBooks, 2u);
    }
}

// The option words of the FORMULA records of a workbook stream, by sheet, row and column.
std::map<std::tuple<int, uint16_t, uint16_t>, uint16_t> FormulaOptions(const std::vector<uint8_t>& stream)
{
    std::map<std::tuple<int, uint16_t, uint16_t>, uint16_t> options;
    int sheet = -1;  // the globals' BOF comes first
    for (size_t at = 0; at + 4 <= stream.size(); at += 4u + GetWord(stream.data(), at + 2)) {
        const uint16_t id = GetWord(stream.data(), at), size = GetWord(stream.data(), at + 2);
        if (id == 0x0809) ++sheet;
        if (id == 0x0006 && size >= 22 && at + 4 + size <= stream.size())
            options[{sheet, GetWord(stream.data(), at + 4), GetWord(stream.data(), at + 6)}] =
                GetWord(stream.data(), at + 4 + 14);
    }
    return options;
}

// A formula is written back with the file's own options: asked to be calculated on load, other
// programs showed their own results in place of the file's, and errors where they lacked the
// function (a newer function or an add-in's: LibreOffice's #ADDIN?, Gnumeric's #NAME?).
TEST(WriteBack, FormulasKeepTheirOptionsAndAskForNoCalculation)
{
    for (const char* name : {"newer/newer_functions_lo.xls", "newer/newer_functions_gnumeric.xls", "number_format.xls",
                             "arrays_gnumeric_biff8.xls", "fixture_book_lo_biff8.xls"}) {
        SCOPED_TRACE(name);
        TXLSAdapter adapter;
        TXLSFile file(&adapter);
        file.CreateWorkbook();
        file.OpenFile(kXlsData + name);
        const auto original = FormulaOptions(WorkbookStream(ReadFile(kXlsData + name)));
        const auto written = FormulaOptions(WorkbookStream(file.SaveToBytes()));
        EXPECT_FALSE(original.empty());
        EXPECT_EQ(written, original);
        for (const auto& [place, word] : written)
            EXPECT_EQ(word & 0x0002, 0) << std::get<1>(place) << "," << std::get<2>(place);
    }
}

// A formula's cached result is read as its result field says and written the same way: text
// (the field's last two bytes FFFF, kind 0) from the STRING record after it, anything else from
// the field, a STRING record after it notwithstanding (found by fuzzing: such a formula read as
// the STRING's text, was written as the field's number and read back so).
TEST(WriteBack, AFormulaResultReadsBackAsItsResultFieldSays)
{
    using test::TBody;
    using test::TStreamBytes;
    struct TCase {
        const char* What;
        std::vector<uint8_t> Result;  // the eight bytes of the result field
        bool StringAfter;
        TVariant Expected;
    };
    const TBody textField = TBody().B(0).Zeros(5).W(0xFFFF);
    const TBody numberField = TBody().B(0).Zeros(3).B(0x3A).B(0x24).W(0x0012);
    double number = 0;
    std::memcpy(&number, numberField.Bytes.data(), 8);
    const TCase cases[] = {
        {"text with its STRING", textField.Bytes, true, std::u16string(u"96456:00:00")},
        {"text without a STRING", textField.Bytes, false, std::u16string()},
        {"kind 0 but no FFFF, a STRING after", numberField.Bytes, true, number},
        {"a number, a STRING after", TBody().F(2.5).Bytes, true, 2.5},
        {"a Boolean, a STRING after", TBody().B(1).B(0).B(1).Zeros(3).W(0xFFFF).Bytes, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TStreamBytes sheet;
        sheet.Bof(0x10).Add(0x0006, TBody().W(1).W(2).W(15).Raw(c.Result).W(0).D(0).W(3).B(0x1E).W(7));
        if (c.StringAfter) sheet.Add(0x0207, TBody().Str16(u"96456:00:00"));
        sheet.Eof();
        TMemoryStream stream;
        const std::vector<uint8_t> bytes = TStreamBytes().Globals({u"A"}).Append(sheet).Bytes;
        stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        TXLSAdapter adapter;
        TXLSFile file(&adapter);
        file.CreateWorkbook();
        file.OpenWorkbookStream(stream);
        file.SetActiveSheet(1);  // the adapter counts from 1
        EXPECT_EQ(file.GetCellValue(2, 3), c.Expected);
        TXLSFile again(&adapter);
        again.CreateWorkbook();
        again.OpenCompoundBytes(file.SaveToBytes());
        again.SetActiveSheet(1);
        EXPECT_EQ(again.GetCellValue(2, 3), c.Expected);
        EXPECT_EQ(DumpWorkbook(*again.Workbook()), DumpWorkbook(*file.Workbook()));
    }
}

// Numbers on both sides of the RK rules: those an RK stands for exactly are written as RK,
// all others (among them one unit in the last place away from an RK number) as NUMBER.
struct TNumberCase {
    double Value;
    uint16_t Record;
};

double NextUp(double value)
{
    return std::nextafter(value, INFINITY);
}

TEST(SetValue, NumbersBecomeRKOnlyWhenExact)
{
    const TNumberCase cases[] = {
        {0.0, xrRK},
        {-0.0, xrRK},
        {1.0, xrRK},
        {-1.0, xrRK},
        {0.01, xrRK},
        {1.23, xrRK},
        {536870911.0, xrRK},
        {-536870912.0, xrRK},
        {536870912.0, xrRK},  // an exact double with empty low bits
        {1234.56, xrRK},  // a whole number of hundredths
        {-12.34, xrRK},
        {0.5, xrRK},
        {NextUp(1.0), xrNUMBER},
        {NextUp(0.01), xrNUMBER},
        {NextUp(1.23), xrNUMBER},
        {0.1 + 0.2, xrNUMBER},
        {3.141592653589793, xrNUMBER},
        {1e300, xrNUMBER},
        {5368709.115, xrNUMBER},
        {536870913.5, xrNUMBER},
        {-1234567.891, xrNUMBER},
    };
    TSST sst;  // outlives the cells that count references to it
    TCells cells;
    TColInfoList columns;
    for (size_t i = 0; i < std::size(cases); ++i) {
        TXlsCellValue value;
        value.Value = cases[i].Value;
        cells.SetValue(static_cast<int32_t>(i), 3, value, sst, columns);
        const TCellRecord* record = cells.CellList.Row(static_cast<int32_t>(i))->Find(3);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Id(), cases[i].Record) << cases[i].Value;
        double back = std::get<double>(record->GetValue());
        EXPECT_EQ(std::memcmp(&back, &cases[i].Value, sizeof back), 0) << cases[i].Value;
    }
}

TEST(SetValue, BooleansErrorsTextsAndBlanks)
{
    TSST sst;
    TCells cells;
    TColInfoList columns;
    auto set = [&](int32_t column, TVariant v, int32_t xf = -1) {
        TXlsCellValue value;
        value.Value = std::move(v);
        value.XF = xf;
        cells.SetValue(0, column, value, sst, columns);
        return cells.CellList.Row(0)->Find(static_cast<uint16_t>(column));
    };
    EXPECT_EQ(set(0, true)->Id(), xrBOOLERR);
    EXPECT_EQ(std::get<bool>(cells.CellList.GetValue(0, 0).Value), true);
    EXPECT_EQ(std::get<bool>(set(1, false)->GetValue()), false);
    for (const char16_t* error : {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"}) {
        const TCellRecord* record = set(2, std::u16string(error));
        EXPECT_EQ(record->Id(), xrBOOLERR);
        EXPECT_EQ(std::get<std::u16string>(record->GetValue()), error);
    }
    EXPECT_EQ(set(3, std::u16string(u"abc"))->Id(), xrLABELSST);
    EXPECT_EQ(set(4, std::u16string(u"Zażółć"))->Id(), xrLABELSST);
    EXPECT_EQ(std::get<std::u16string>(cells.CellList.GetValue(0, 4).Value), u"Zażółć");
    EXPECT_EQ(set(5, std::u16string(u"abc"))->Id(), xrLABELSST);
    EXPECT_EQ(sst.Count(), 2);  // one entry for both "abc"
    // Replacing a text releases its string.
    set(3, 2.0);
    EXPECT_EQ(sst[0].RefCount + sst[1].RefCount, 2);
    // An empty value leaves no cell, unless its format is not the default one.
    EXPECT_EQ(set(6, std::monostate()), nullptr);
    EXPECT_EQ(set(6, std::u16string()), nullptr);
    const TCellRecord* blank = set(6, std::monostate(), 17);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Id(), xrBLANK);
    EXPECT_EQ(blank->XF(), 17);
    // The cell keeps its format when the value has none.
    EXPECT_EQ(set(6, 4.0)->XF(), 17);
    EXPECT_EQ(cells.RowList.GetRow(0)->FirstColumn(), 0);
    EXPECT_EQ(cells.RowList.GetRow(0)->LastColumnPlusOne(), 7);
    EXPECT_THROW(set(256, 1.0), EXlsRecError);
    TXlsCellValue value;
    EXPECT_THROW(cells.SetValue(65536, 0, value, sst, columns), EXlsRecError);
}

// Built workbooks: many distinct strings, a very long string, a long comment; each written
// and read back equal, with no record body too long.
TEST(WriteBack, BuiltWorkbooksReadBackEqual)
{
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_lo.xls");
    file.SetActiveSheet(1);
    for (int32_t i = 0; i < 70000; ++i) {
        std::string text = "napis " + std::to_string(i);
        file.SetCellValue(1000 + i % 60000, 20 + i / 60000, Utf8ToUtf16(text));
    }
    std::u16string longText;
    for (int32_t i = 0; i < 20000; ++i) longText += static_cast<char16_t>(i % 3 == 0 ? u'ł' : u'a' + i % 26);
    file.SetCellValue(999, 1, longText);
    std::vector<uint8_t> written = file.SaveToBytes();
    ExpectShortRecords(WorkbookStream(written), "built");
    KeepForCheck("built_70000_strings.xls", written);

    TXLSFile again(&adapter);
    again.CreateWorkbook();
    again.OpenCompoundBytes(written);
    EXPECT_EQ(DumpWorkbook(*again.Workbook()), DumpWorkbook(*file.Workbook()));
    again.SetActiveSheet(1);
    EXPECT_EQ(std::get<std::u16string>(again.GetCellValue(999, 1)), longText);
    EXPECT_EQ(std::get<std::u16string>(again.GetCellValue(1000 + 69999 % 60000, 21)), u"napis 69999");
}

TEST(WriteBack, EditsReadBack)
{
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_lo.xls");
    file.SetActiveSheet(1);
    file.SetCellValue(3, 2, 12.5);
    file.SetCellValue(300, 200, std::u16string(u"daleko"));
    file.SetColumnWidth(40, 5000);
    file.SetRowHeight(50, 600);
    file.SetColorPalette(10, 0x00123456);
    file.SetActiveSheetName(u"Zmieniony");
    file.SetCellValue(60, 1, std::u16string(u"#BREAK#"));
    file.MakePageBreaks(u"#BREAK#");

    std::vector<uint8_t> written = file.SaveToBytes();
    KeepForCheck("edited_recmodel_lo.xls", written);
    TXLSFile again(&adapter);
    again.CreateWorkbook();
    again.OpenCompoundBytes(written);
    again.SetActiveSheet(1);
    EXPECT_EQ(std::get<double>(again.GetCellValue(3, 2)), 12.5);
    EXPECT_EQ(std::get<std::u16string>(again.GetCellValue(300, 200)), u"daleko");
    EXPECT_EQ(again.GetColumnWidth(40), 5000);
    EXPECT_EQ(again.GetRowHeight(50), 600);
    EXPECT_FALSE(again.GetAutoRowHeight(50));
    EXPECT_EQ(again.GetColorPalette(10), 0x00123456u);
    EXPECT_EQ(again.GetActiveSheetName(), u"Zmieniony");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(again.GetCellValue(60, 1)));
    TWorkSheet* sheet = again.Workbook()->WorkSheets(0);
    ASSERT_NE(sheet, nullptr);
    bool found = false;
    for (int32_t i = 0; i < sheet->HPageBreaks.Count(); ++i)
        found |= sheet->HPageBreaks[static_cast<size_t>(i)].Row == 59;
    EXPECT_TRUE(found);
}

TEST(WriteBack, CommentTextsReplacedShortAndLong)
{
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_lo.xls");
    // The first sheet with a note.
    int32_t sheetWithNote = 0, noteRow = 0;
    for (int32_t s = 1; s <= file.GetSheetCount() && !sheetWithNote; ++s) {
        file.SetActiveSheet(s);
        for (int32_t r = 1; r <= file.GetMaxRow() + 1 && !sheetWithNote; ++r) {
            if (file.GetCommentsCount(r) > 0) {
                sheetWithNote = s;
                noteRow = r;
            }
        }
    }
    ASSERT_GT(sheetWithNote, 0);
    std::u16string longText;
    for (int32_t i = 0; i < 12000; ++i) longText += static_cast<char16_t>(i % 7 == 0 ? u'ż' : u'b');
    for (const std::u16string& text : {std::u16string(u"Krótka"), longText, std::u16string(u"plain ascii")}) {
        file.SetActiveSheet(sheetWithNote);
        file.SetComment(noteRow, 0, text);
        std::vector<uint8_t> written = file.SaveToBytes();
        ExpectShortRecords(WorkbookStream(written), "comment");
        TXLSFile again(&adapter);
        again.CreateWorkbook();
        again.OpenCompoundBytes(written);
        again.SetActiveSheet(sheetWithNote);
        EXPECT_EQ(again.GetComment(noteRow, 0), text);
    }
}

// Streams added to a workbook read from its stream alone (the document's properties of the file
// it came from) are written beside it as given, and one of the same name is replaced.
TEST(WriteBack, AddedStreamsAreWrittenBesideTheWorkbook)
{
    TXLSAdapter adapter;
    TXLSFile first(&adapter);
    first.CreateWorkbook();
    first.OpenFile(kXlsData + "recmodel_lo.xls");
    TMemoryStream records;
    records.SetBytes(WorkbookStream(first.SaveToBytes()));
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenWorkbookStream(records);
    const std::u16string summary = u"\x05SummaryInformation";
    const std::u16string document = u"\x05" u"DocumentSummaryInformation";
    file.AddStream(summary, std::vector<uint8_t> {1, 2, 3});
    file.AddStream(document, std::vector<uint8_t>(5000, 7));
    file.AddStream(summary, std::vector<uint8_t> {4, 5});
    TCompoundFile written(file.SaveToBytes());
    std::vector<std::u16string> names;
    for (int32_t child : written.Entry(TCompoundFile::RootEntry).Children) names.push_back(written.Entry(child).Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string> {document, summary, u"Workbook"}));
    EXPECT_EQ(written.ReadStream(written.FindChild(TCompoundFile::RootEntry, summary)), (std::vector<uint8_t> {4, 5}));
    EXPECT_EQ(written.ReadStream(written.FindChild(TCompoundFile::RootEntry, document)), std::vector<uint8_t>(5000, 7));
}

TEST(WriteBack, AFailedWriteLeavesTheTargetAsItWas)
{
    test::TempFolder folder("xlswrite");
    std::string target = folder / "book.xls";
    {
        std::ofstream old(target, std::ios::binary);
        old << "old content";
    }
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_lo.xls");
    // A folder in the way of the temporary file's rename: the commit fails.
    std::string blocked = folder / "dir.xls";
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(std::filesystem::path(blocked) / "inside");
    EXPECT_ANY_THROW(file.SaveToFile(blocked));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(blocked) / "inside"));
    file.SaveToFile(target);
    TXLSFile again(&adapter);
    again.CreateWorkbook();
    again.OpenFile(target);
    EXPECT_EQ(again.GetSheetCount(), file.GetSheetCount());
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

// A formula cell whose tokens are given; result 0, calculated on load.
std::unique_ptr<TCellRecord> FormulaCell(uint16_t row, uint16_t col, const std::vector<uint8_t>& tokens)
{
    test::TBody body;
    body.W(row).W(col).W(15).F(0).W(2).D(0).W(static_cast<uint16_t>(tokens.size())).Raw(tokens);
    std::unique_ptr<TBaseRecord> record = MakeRecord(xrFORMULA, body.Bytes);
    return std::unique_ptr<TCellRecord>(record.release()->AsCell());
}

std::vector<uint8_t> Ref(uint16_t row, uint16_t col)
{
    return test::TBody().B(0x24).W(row).W(static_cast<uint16_t>(col | 0xC000)).Bytes;
}

std::vector<uint8_t> Area(uint16_t row1, uint16_t row2)
{
    return test::TBody().B(0x25).W(row1).W(row2).W(0xC000).W(0xC002).Bytes;
}

// Row edits on the first sheet of a fixture: where references, the formula cells themselves,
// merged ranges and page breaks end up, written and read back.
struct TRowEditCase {
    const char* Name;
    bool Delete;  // else insert copies
    int32_t Row, Count;  // deleted rows, or: copy rows [Row, Row + 1] Count times to row 30
    std::vector<uint8_t> Expected;  // tokens of the formula that stood in row 40, column 0
    int32_t FormulaRow;  // where that formula stands afterwards
};

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RowEdits : public ::testing::TestWithParam<TRowEditCase> { };

TEST_P(RowEdits, ReferencesRangesAndBreaksStandWhereExpected)
{
    const TRowEditCase& c = GetParam();
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_xlwt.xls");
    TWorkbook& book = *file.Workbook();
    int32_t sheetIndex = 0;
    while (!book.WorkSheets(sheetIndex)) ++sheetIndex;
    TWorkSheet& sheet = *book.WorkSheets(sheetIndex);
    // References to rows 5, 2-8 and 20 from row 40; a merged range 10-12 and one 5-6; a break at 20.
    sheet.Cells.CellList.Add(FormulaCell(40, 0, Join({Ref(5, 1), Area(2, 8), Ref(20, 1), {0x03, 0x03}})), 40);
    sheet.Cells.RowList.AddRow(40);
    auto merged = std::make_unique<TMergedCells>();
    merged->RangeValues = {{10, 12, 0, 2}, {5, 6, 4, 4}};
    sheet.Ranges.push_back(std::move(merged));
    sheet.HPageBreaks.InsertHPageBreak(20);
    file.SetActiveSheet(sheetIndex + 1);
    if (c.Delete) {
        file.DeleteRows(c.Row + 1, c.Count);
    } else {
        file.InsertAndCopyRows(c.Row + 1, c.Row + 2, 31, c.Count, false);
    }

    std::vector<uint8_t> written = file.SaveToBytes();
    KeepForCheck(std::string("rowedit_") + c.Name + ".xls", written);
    TXLSFile again(&adapter);
    again.CreateWorkbook();
    again.OpenCompoundBytes(written);
    TWorkSheet& read = *again.Workbook()->WorkSheets(sheetIndex);
    const TCellRecordList* row = read.Cells.CellList.Row(c.FormulaRow);
    ASSERT_NE(row, nullptr) << c.Name;
    const TCellRecord* formula = row->Find(0);
    ASSERT_NE(formula, nullptr) << c.Name;
    ASSERT_EQ(formula->Id(), xrFORMULA);
    std::vector<uint8_t> tokens(formula->Body().begin() + 22, formula->Body().end());
    EXPECT_EQ(test::Hex(tokens), test::Hex(c.Expected)) << c.Name;
    // Ranges and breaks after the edit, as the same rule moves them.
    std::vector<std::string> ranges;
    for (const auto& entry : read.Ranges) {
        for (const TXlsRange& r : entry->RangeValues) {
            if (r.LastCol <= 4) ranges.push_back(std::to_string(r.FirstRow) + "-" + std::to_string(r.LastRow));
        }
    }
    std::vector<std::string> breaks;
    for (int32_t i = 0; i < read.HPageBreaks.Count(); ++i) {
        breaks.push_back(std::to_string(read.HPageBreaks[static_cast<size_t>(i)].Row));
    }
    if (c.Delete && c.Row == 4) {
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), "7-9"), ranges.end()) << c.Name;
        EXPECT_EQ(std::find(ranges.begin(), ranges.end(), "5-6"), ranges.end()) << c.Name;  // deleted with its rows
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), "17"), breaks.end()) << c.Name;
    } else if (!c.Delete) {
        int32_t added = 2 * c.Count;
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), "10-12"), ranges.end()) << c.Name;
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), "20"), breaks.end()) << c.Name;
        // The formula below the insertion moved down with its row; its references above stay.
        EXPECT_EQ(c.FormulaRow, 40 + added);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowEdits,
    ::testing::Values(
        // Rows 4-6 deleted: row 5 is gone (error form), the area loses its end to row 5, row 20 -> 17.
        TRowEditCase {"delete_4_3", true, 4, 3, Join({{0x2A, 5, 0, 1, 0xC0}, Area(2, 5), Ref(17, 1), {0x03, 0x03}}),
                      37},
        // Rows 30-35 deleted: nothing above them moves; the formula's row moves up.
        TRowEditCase {"delete_30_6", true, 30, 6, Join({Ref(5, 1), Area(2, 8), Ref(20, 1), {0x03, 0x03}}), 34},
        // Row 0 deleted: every reference moves up by one.
        TRowEditCase {"delete_0_1", true, 0, 1, Join({Ref(4, 1), Area(1, 7), Ref(19, 1), {0x03, 0x03}}), 39},
        // Rows 0-1 copied 3 times to row 30: six rows inserted above the formula; rows above 30 stay.
        TRowEditCase {"copy_0_3", false, 0, 3, Join({Ref(5, 1), Area(2, 8), Ref(20, 1), {0x03, 0x03}}), 46}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RowEdits, BadArgumentsAreRefused)
{
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_xlwt.xls");
    TWorkbook& book = *file.Workbook();
    EXPECT_THROW(book.InsertAndCopyRows(0, 5, 4, 10, 1, false), EXlsRecError);  // last before first
    EXPECT_THROW(book.InsertAndCopyRows(0, 2, 5, 3, 1, false), EXlsRecError);  // destination inside
    EXPECT_THROW(book.InsertAndCopyRows(0, 0, 9, 65530, 10, false), EXlsRecError);  // past row 65535
    EXPECT_THROW(book.DeleteRows(99, 0, 1), EXlsRecError);  // no such sheet
}

}  // namespace
}  // namespace ov::xlsrec

namespace ov::xlsrec {
namespace {

TEST(WriteBack, PicturesReplacedReadBack)
{
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.CreateWorkbook();
    file.OpenFile(kXlsData + "recmodel_lo.xls");
    int32_t sheet = 0;
    for (int32_t s = 1; s <= file.GetSheetCount() && !sheet; ++s) {
        file.SetActiveSheet(s);
        if (file.GetPicturesInRow(0) > 1) sheet = s;
    }
    ASSERT_GT(sheet, 0);
    std::vector<uint8_t> png = ReadFile(kXlsData + "picture.png"), jpeg = ReadFile(kXlsData + "picture.jpg");
    // An EMF-like metafile: stored deflated behind its header, never without its data.
    std::vector<uint8_t> emf(400);
    for (size_t i = 0; i < emf.size(); ++i) emf[i] = static_cast<uint8_t>(i % 7);
    file.AssignPicture(0, jpeg, xpJPEG);
    file.AssignPicture(1, png, xpPNG);
    std::vector<uint8_t> written = file.SaveToBytes();
    KeepForCheck("pictures_recmodel_lo.xls", written);

    TXLSFile again(&adapter);
    again.CreateWorkbook();
    again.OpenCompoundBytes(written);
    again.SetActiveSheet(sheet);
    for (auto [index, expected, kind] : {std::tuple(0, &jpeg, xpJPEG), std::tuple(1, &png, xpPNG)}) {
        TMemoryStream out;
        TXlsPictureKind read = xpOther;
        again.Workbook()->WorkSheets(sheet - 1)->Drawing->GetPicture(index, out, read);
        EXPECT_EQ(read, kind);
        EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), *expected) << index;
    }
    // The same image twice shares one picture-store entry.
    again.AssignPicture(0, png, xpPNG);
    size_t entries = again.Workbook()->Globals.DrawingGroup.BStore()->Children().size();
    again.AssignPicture(1, png, xpPNG);
    EXPECT_EQ(again.Workbook()->Globals.DrawingGroup.BStore()->Children().size(), entries);
    again.AssignPicture(0, emf, xpEMF);
    TXLSFile third(&adapter);
    third.CreateWorkbook();
    third.OpenCompoundBytes(again.SaveToBytes());
    TMemoryStream out;
    TXlsPictureKind read = xpOther;
    third.Workbook()->WorkSheets(sheet - 1)->Drawing->GetPicture(0, out, read);
    EXPECT_EQ(read, xpEMF);
    // Kept deflated behind the store's header, it comes back as it was given.
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()), emf);
}

}  // namespace
}  // namespace ov::xlsrec
