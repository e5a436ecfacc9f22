// Tests of the whole read on workbooks written inline record by record: the record reader's
// handlers, its error texts and the documented skips on damaged records.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"
#include "tests/platform/core/compound_file_builder.h"
#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/record_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace ov::xls {
namespace {

using test::ThrownMessage;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Record data built field by field, little-endian.
struct TBytes {
    // Open to callers, who append token lists and other raw bytes directly between the chained
    // calls.
    std::vector<uint8_t> Data;
    // Low byte first: 0x0600 becomes 00 06. Returning the object lets a whole record be written as
    // one chain in field order.
    TBytes& W(uint16_t v)
    {
        Data.push_back(uint8_t(v));
        Data.push_back(uint8_t(v >> 8));
        return *this;
    }
    TBytes& D(uint32_t v) { return W(uint16_t(v)).W(uint16_t(v >> 16)); }
    TBytes& B(uint8_t v)
    {
        Data.push_back(v);
        return *this;
    }
    // Writes the eight bytes of the IEEE double with the low half first, whatever the byte order
    // of the machine running the test.
    TBytes& F(double v)
    {
        uint64_t bits = std::bit_cast<uint64_t>(v);
        return D(uint32_t(bits)).D(uint32_t(bits >> 32));
    }
    // Adds the bytes without a count or terminator; the caller writes the length first, and can so
    // promise more text than follows.
    TBytes& S(const std::string& s)
    {
        Data.insert(Data.end(), s.begin(), s.end());
        return *this;
    }
    TBytes& Zeros(size_t n)
    {
        Data.insert(Data.end(), n, 0);
        return *this;
    }
    // Lets a chain be passed wherever record data is expected. The reference belongs to this
    // object, so a chain that is to outlive its statement must be copied into a vector or a
    // TBytes.
    operator const std::vector<uint8_t>&() const { return Data; }
};

// A BIFF8 workbook: globals with one font, 21 cell formats and the sheets' BOUNDSHEET records,
// then each sheet's records between its BOF and EOF.
class TRecordsBook {
public:
    // Writes everything in the globals except the closing EOF, so a test can still add records of
    // its own before it calls EndGlobals.
    explicit TRecordsBook(int sheetCount = 1)
    {
        Add(BIFF_BOF, TBytes().W(0x0600).W(0x0005).Zeros(12));
        Add(BIFF_FONT, TBytes().W(200).W(0).W(0x7FFF).W(400).W(0).B(0).B(0).B(0).B(0).B(5).B(0).S("Arial"));
        // Formats 0 to 14 are style formats (0xFFF5) and 15 to 20 are cell formats. This makes 15
        // the first one a cell may use, and a format added by a test gets number 21.
        for (int i = 0; i < 21; ++i) Add(BIFF_XF, TBytes().W(0).W(0).W(i < 15 ? 0xFFF5 : 0x0001).Zeros(14));
        // The stream position in each record is left at 0, so the sheets are matched to this list
        // by the order in which they follow the globals. Names run "S1", "S2" and so on.
        for (int i = 0; i < sheetCount; ++i) {
            std::string name = "S" + std::to_string(i + 1);
            // The third sheet is very hidden.
            Add(BIFF_BOUNDSHEET, TBytes().D(0).B(i == 2 ? 2 : 0).B(0).B(uint8_t(name.size())).B(0).S(name));
        }
    }
    // Appends at once, so the order of the calls is the order in the stream. Nothing checks the
    // nesting: each BeginSheet needs its EndSheet, and EndGlobals has to come before the first
    // sheet.
    TRecordsBook& Add(uint16_t id, const std::vector<uint8_t>& data)
    {
        test::AddRecord(stream_, id, data);
        return *this;
    }
    TRecordsBook& EndGlobals() { return Add(BIFF_EOF, {}); }
    TRecordsBook& BeginSheet() { return Add(BIFF_BOF, TBytes().W(0x0600).W(0x0010).Zeros(12)); }
    TRecordsBook& EndSheet() { return Add(BIFF_EOF, {}); }
    std::vector<uint8_t> File() const { return test::BuildCompoundFile({{u"Workbook", false, stream_, {}}}); }

    // Reads the workbook into book.
    void ReadInto(TXLSWorkbook& book) const
    {
        // The stream and the file bytes are gone when this returns, so the checks made afterwards
        // see only what the book itself holds.
        TMemoryStream stream;
        std::vector<uint8_t> file = File();
        stream.Write(file.data(), int64_t(file.size()));
        // Writing leaves the position at the end; without this step Read would start behind the
        // data.
        stream.Seek(0, soBeginning);
        book.Read(stream);
    }

private:
    std::vector<uint8_t> stream_;
};

// A cell's position and format: row, column, format 15.
TBytes Cell(uint16_t row, uint16_t col)
{
    return TBytes().W(row).W(col).W(15);
}

// The tokens start at byte 22: 6 for the cell, 8 for the cached result, 2 for the options, 4 zero
// bytes and 2 for the token length. Empty tokens give a length of 0.
TBytes Formula(uint16_t row, uint16_t col, std::vector<uint8_t> result, uint16_t options,
               const std::vector<uint8_t>& tokens)
{
    TBytes b = Cell(row, col);
    b.Data.insert(b.Data.end(), result.begin(), result.end());
    b.W(options).D(0).W(uint16_t(tokens.size()));
    b.Data.insert(b.Data.end(), tokens.begin(), tokens.end());
    return b;
}

// Cached results of a formula.
std::vector<uint8_t> NumberResult(double v)
{
    return TBytes().F(v);
}
// The closing 0xFFFF tells the reader that the eight bytes are no number. The type is then 0 for a
// string held in a STRING record, 1 for a boolean, 2 for an error code and 3 for an empty string.
std::vector<uint8_t> TypedResult(uint8_t type, uint8_t value = 0)
{
    return TBytes().B(type).B(0).B(value).B(0).B(0).B(0).W(0xFFFF);
}

// The column word 0xC000 is column 0 with both relative flags set, which is why the text comes out
// as A1 and not $A$1.
const std::vector<uint8_t> kRefA1 = {0x24, 0x00, 0x00, 0x00, 0xC0};  // A1
const std::vector<uint8_t> kExpA1 = {0x01, 0x00, 0x00, 0x00, 0x00};  // part of the formula at A1

std::string ReadError(const TRecordsBook& book)
{
    TXLSWorkbook workbook;
    return ThrownMessage<Exception>([&] { book.ReadInto(workbook); });
}

TEST(WorkbookRecords, CellsOfEveryKind)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    // Rows 0 to 4 and columns 0 to 6, with the end not included. The last row is therefore 3
    // although the lowest cell below sits in row 2.
    b.Add(BIFF_DIMENSIONS, TBytes().D(0).D(4).W(0).W(6).W(0));
    b.Add(BIFF_NUMBER, Cell(0, 0).F(2.5));
    b.Add(BIFF_RK, Cell(0, 1).D((123u << 2) | 2));  // integer 123
    b.Add(BIFF_LABEL, Cell(0, 2).W(4).B(1).W(u'Z').W(u'a').W(u'ż').W(u'x'));
    b.Add(BIFF_BOOLERR, Cell(0, 3).B(1).B(0));
    b.Add(BIFF_BOOLERR, Cell(0, 4).B(0x07).B(1));  // #DIV/0!
    b.Add(BIFF_BLANK, Cell(0, 5));
    // Row 1 from column 0, one format and value for each cell, then the last column. The low two
    // bits say how a value is packed: 2 marks an integer and 1 divides by 100, so (8 << 2) | 3 is
    // 0.08.
    b.Add(BIFF_MULRK, TBytes().W(1).W(0).W(15).D((7u << 2) | 2).W(15).D((8u << 2) | 3).W(1));
    // Row 2, first column 3, a format for each of the three cells, then the last column 5.
    b.Add(BIFF_MULBLANK, TBytes().W(2).W(3).W(15).W(15).W(15).W(5));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.Name(), u"S1");
    // The getters take the column first and then the row, while records and Cell() put the row
    // first: Cell(0, 1) is read back with (1, 0).
    EXPECT_EQ(s.GetFloat(0, 0), 2.5);
    EXPECT_EQ(s.GetFloat(1, 0), 123.0);
    EXPECT_EQ(s.GetCellText(2, 0), u"Zażx");
    EXPECT_EQ(s.GetCellText(3, 0), u"TRUE");
    EXPECT_EQ(s.GetCellText(4, 0), u"#DIV/0!");
    EXPECT_EQ(s.GetCellType(5, 0), ckBlank);
    EXPECT_EQ(s.GetFloat(0, 1), 7.0);
    EXPECT_EQ(s.GetFloat(1, 1), 0.08);
    EXPECT_EQ(s.GetCellType(2, 1), ckNone);
    for (int32_t col = 3; col <= 5; ++col) EXPECT_EQ(s.GetCellType(col, 2), ckBlank);
    EXPECT_EQ(s.GetLastRow(), 3);
    EXPECT_EQ(s.GetLastCol(), 5);
}

TEST(WorkbookRecords, FormulaResultsAndTheirStringRecord)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_FORMULA, Formula(0, 0, NumberResult(4), 0, kRefA1));
    // The result says only that there is a string; its text has to come in the STRING record right
    // after the formula.
    b.Add(BIFF_FORMULA, Formula(1, 0, TypedResult(0), 0, kRefA1));
    b.Add(BIFF_STRING, TBytes().W(3).B(0).S("abc"));
    b.Add(BIFF_FORMULA, Formula(2, 0, TypedResult(1, 1), 0, kRefA1));
    b.Add(BIFF_FORMULA, Formula(3, 0, TypedResult(2, 0x2A), 0, kRefA1));
    b.Add(BIFF_FORMULA, Formula(4, 0, TypedResult(3), 0, kRefA1));
    b.Add(BIFF_FORMULA, Formula(5, 0, NumberResult(1), 0, {}));  // no tokens: no cell
    b.Add(BIFF_FORMULA, Formula(6, 0, TypedResult(0), 0, kRefA1));  // STRING missing: no cell
    b.Add(BIFF_FORMULA, Formula(7, 0, kExpA1.size() ? NumberResult(9) : NumberResult(9), 0x0008, kExpA1));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.GetCellType(0, 0), ckNumberFormula);
    EXPECT_EQ(s.GetFloat(0, 0), 4.0);
    EXPECT_EQ(s.GetFormulaText(0, 0), u"A1");
    EXPECT_EQ(s.GetCellType(0, 1), ckStringFormula);
    EXPECT_EQ(s.GetCellText(0, 1), u"abc");
    EXPECT_EQ(s.GetCellText(0, 2), u"TRUE");
    EXPECT_EQ(s.GetCellType(0, 3), ckErrorFormula);
    EXPECT_EQ(s.GetCellText(0, 3), u"#N/A");
    // Type 3 is an empty string in itself, so this cell is kept without a STRING record, unlike
    // the one in row 6.
    EXPECT_EQ(s.GetCellType(0, 4), ckStringFormula);
    EXPECT_EQ(s.GetCellText(0, 4), u"");
    EXPECT_EQ(s.GetCellType(0, 5), ckNone);
    EXPECT_EQ(s.GetCellType(0, 6), ckNone);
    // A shared-formula marker without its SHRFMLA keeps the marker; its text is refused
    // clearly and the cached value stays.
    EXPECT_EQ(s.GetCellType(0, 7), ckNumberFormula);
    EXPECT_EQ(s.GetFloat(0, 7), 9.0);
    EXPECT_FALSE(ThrownMessage<Exception>([&] { s.GetFormulaText(0, 7); }).empty());
}

TEST(WorkbookRecords, SharedFormulaIsMadeAbsoluteForEachCell)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    // B1:B3 share "A<row>*2" (a relative reference one column to the left).
    const std::vector<uint8_t> shared = {0x2C, 0x00, 0x00, 0xFF, 0xC0, 0x1E, 0x02, 0x00, 0x05};
    // Option 0x0008 marks a shared formula, and the single token 0x01 names row 0, column 1, the
    // first cell of the range. All three cells carry it, and the real tokens follow once, in the
    // SHRFMLA after the first of them.
    b.Add(BIFF_FORMULA, Formula(0, 1, NumberResult(2), 0x0008, {0x01, 0x00, 0x00, 0x01, 0x00}));
    // Rows 0 to 2 as words, columns 1 to 1 as bytes. In the shared tokens the row offset is 0 and
    // the column offset 0xFF, which is -1, so the cell in row 2 of column B yields A3*2.
    b.Add(BIFF_SHRFMLA,
          TBytes().W(0).W(2).B(1).B(1).W(0).W(uint16_t(shared.size())).S(std::string(shared.begin(), shared.end())));
    b.Add(BIFF_FORMULA, Formula(1, 1, NumberResult(4), 0x0008, {0x01, 0x00, 0x00, 0x01, 0x00}));
    b.Add(BIFF_FORMULA, Formula(2, 1, NumberResult(6), 0x0008, {0x01, 0x00, 0x00, 0x01, 0x00}));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.GetFormulaText(1, 0), u"A1*2");
    EXPECT_EQ(s.GetFormulaText(1, 1), u"A2*2");
    EXPECT_EQ(s.GetFormulaText(1, 2), u"A3*2");
}

TEST(WorkbookRecords, SheetSettingsFromTheirRecords)
{
    TRecordsBook b(2);
    b.Add(BIFF_DATEMODE, TBytes().W(1));
    // One colour, stored as the first changeable palette entry, which has index 8.
    b.Add(BIFF_PALETTE, TBytes().W(1).D(0x00332211));
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_HEADER, TBytes().W(2).B(0).S("Hx"));
    // A record with no data at all stands for an empty footer. Only the left margin is written
    // below, so the right one keeps -1, the value for a margin that was not read.
    b.Add(BIFF_FOOTER, {});
    b.Add(BIFF_LEFTMARGIN, TBytes().F(0.5));
    // The record names row 10 as the first row below the break, and the list keeps the row above
    // it, 9.
    b.Add(BIFF_HORIZONTALPAGEBREAKS, TBytes().W(1).W(10).W(0).W(255));
    // Columns 250 to 300, of which those up to 255 exist. In the options 0x0101, bit 0 hides the
    // columns and the bits from 8 up hold outline level 1.
    b.Add(BIFF_COLINFO, TBytes().W(250).W(300).W(4000).W(15).W(0x0101).W(0));
    // Row 5 is written before row 2 on purpose, so that the sorting after the read has something
    // to do.
    b.Add(BIFF_ROW, TBytes().W(5).W(0).W(3).W(600).W(0).W(0).W(0x0020).W(15));
    b.Add(BIFF_ROW, TBytes().W(2).W(0).W(3).W(300).W(0).W(0).W(0).W(15));
    // Bit 0x0008 in the options says that the panes are frozen; the PANE record gives only the
    // split positions, one column and two rows.
    b.Add(BIFF_WINDOW2, TBytes().W(0x06BE).W(0).W(0).W(64).W(0).W(0).W(0).D(0));
    b.Add(BIFF_PANE, TBytes().W(1).W(2).W(2).W(1).B(3));
    // Pane 3, active cell in row 4 and column 2, then one area whose rows are words and whose
    // columns, 2 to 3, are single bytes.
    b.Add(BIFF_SELECTION, TBytes().B(3).W(4).W(2).W(0).W(1).W(4).W(5).B(2).B(3));
    b.Add(BIFF_MERGEDCELLS, TBytes().W(1).W(0).W(1).W(0).W(2));
    b.EndSheet();
    // An empty second sheet shows that the merged cells of the first one are not carried over.
    b.Add(BIFF_BOF, TBytes().W(0x0600).W(0x0010).Zeros(12)).EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    EXPECT_TRUE(book.Workbook().GetDate1904());
    EXPECT_EQ(book.GetPalette(8), 0x00332211u);
    ASSERT_EQ(book.Sheets().Count(), 2);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.PrintSettings().Header, u"Hx");
    EXPECT_EQ(s.PrintSettings().Footer, u"");
    EXPECT_EQ(s.PrintSettings().MarginLeft, 0.5);
    EXPECT_EQ(s.PrintSettings().MarginRight, -1);
    ASSERT_EQ(s.PrintSettings().HorizPagebreaks.size(), 1u);
    EXPECT_EQ(s.PrintSettings().HorizPagebreaks[0].Row, 9);
    EXPECT_EQ(s.Columns().Column(249), nullptr);
    ASSERT_NE(s.Columns().Column(255), nullptr);
    EXPECT_EQ(s.Columns().Column(250)->Width, 4000);
    EXPECT_TRUE(s.Columns().Column(250)->Hidden);
    EXPECT_EQ(s.Columns().Column(250)->OutlineLevel, 1);
    // Rows are sorted once reading is done.
    EXPECT_EQ(s.Rows().Items(0).Row, 2);
    EXPECT_EQ(s.Rows().Row(5)->Height, 600);
    EXPECT_EQ(s.Rows().Find(70000), -1);
    EXPECT_EQ(s.Pane().PaneType, ptFrozen);
    EXPECT_EQ(s.Pane().SplitRowY, 2);
    EXPECT_EQ(s.Pane().Selections.size(), 1u);
    EXPECT_EQ(s.SelectedAreas().ActiveRow, 4);
    EXPECT_EQ(s.SelectedAreas().Areas.at(0).Col2, 3);
    EXPECT_EQ(s.MergedCells().Count(), 1);
    EXPECT_EQ(book.GetSheet(1).MergedCells().Count(), 0);
}

TEST(WorkbookRecords, ReadingStopsAfterTheLastSheet)
{
    TRecordsBook b(3);
    b.EndGlobals();
    // Each sheet holds its own number, so a sheet read into the wrong place would show up as a
    // wrong value.
    for (int i = 0; i < 3; ++i) b.BeginSheet().Add(BIFF_NUMBER, Cell(0, 0).F(i)).EndSheet();
    b.BeginSheet().Add(BIFF_NUMBER, Cell(0, 0).F(9)).EndSheet();  // beyond the sheet list
    TXLSWorkbook book;
    b.ReadInto(book);
    ASSERT_EQ(book.Sheets().Count(), 3);
    EXPECT_EQ(book.GetSheet(2).GetFloat(0, 0), 2.0);
    EXPECT_EQ(book.GetSheet(2).Name(), u"S3");
    EXPECT_EQ(book.GetSheet(2).Hidden, hsVeryHidden);
    EXPECT_EQ(book.GetSheet(1).Hidden, hsVisible);
}

TEST(WorkbookRecords, CustomViewsLongRecordsAndChartsLeaveNoCells)
{
    TRecordsBook b(2);
    b.EndGlobals().BeginSheet();
    // The records between the begin and end of a custom view are left out, so the number in row 0
    // makes no cell.
    b.Add(BIFF_USERSVIEWBEGIN, TBytes().Zeros(4));
    b.Add(BIFF_NUMBER, Cell(0, 0).F(1));
    b.Add(BIFF_USERSVIEWEND, TBytes().W(1));
    // The data is 6 + 9000 = 9006 bytes, while a BIFF8 record holds at most 8224.
    b.Add(BIFF_NUMBER, Cell(9, 0).Zeros(9000));  // longer than BIFF8 writes: stepped over
    // An embedded chart stays in the sheet's store, its records unread.
    b.Add(BIFF_BOF, TBytes().W(0x0600).W(0x0020).Zeros(12));
    b.Add(BIFF_NUMBER, Cell(1, 0).F(1)).Add(BIFF_EOF, {});
    // Shows that the chart's EOF closed only the chart and that the sheet's own records are read
    // again after it.
    b.Add(BIFF_NUMBER, Cell(2, 0).F(3));
    b.EndSheet();
    // A chart sheet holds the second place.
    b.Add(BIFF_BOF, TBytes().W(0x0600).W(0x0020).Zeros(12)).Add(BIFF_NUMBER, Cell(0, 0).F(1)).Add(BIFF_EOF, {});
    TXLSWorkbook book;
    b.ReadInto(book);
    // Two places are listed, but the chart sheet makes no worksheet, so one remains.
    ASSERT_EQ(book.Sheets().Count(), 1);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.GetCellType(0, 0), ckNone);
    EXPECT_EQ(s.GetCellType(0, 9), ckNone);
    EXPECT_EQ(s.GetCellType(0, 1), ckNone);
    EXPECT_EQ(s.GetFloat(0, 2), 3.0);
    // Byte 2 of a BOF record's data is the low byte of its type, and 0x20 there stands for a
    // chart.
    bool chartKept = false;
    for (int32_t i = 0; i < s.Store().Count(); ++i)
        if (s.Store().Items(i).RecId == BIFF_BOF && s.Store().Items(i).Data.at(2) == 0x20) chartKept = true;
    EXPECT_TRUE(chartKept);
}

TEST(WorkbookRecords, IsMacFromTheGlobalsBof)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet().EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    EXPECT_FALSE(book.IsMac);
    std::vector<uint8_t> bytes;
    // The flag sits in the double word after the first eight bytes. The same book is read a second
    // time, so the new value has to replace the one from the first file.
    test::AddRecord(bytes, BIFF_BOF, TBytes().W(0x0600).W(0x0005).W(0).W(0).D(0x10).D(0));
    test::AddRecord(bytes, BIFF_EOF, {});
    TMemoryStream stream;
    auto file = test::BuildCompoundFile({{u"Workbook", false, bytes, {}}});
    stream.Write(file.data(), int64_t(file.size()));
    stream.Seek(0, soBeginning);
    book.Read(stream);
    EXPECT_TRUE(book.IsMac);
}

// Damaged records end in the reader's error text naming the record, or in the documented skip.
TEST(WorkbookRecords, DamageEndsInTheReadersErrorText)
{
    struct TCase {
        const char* What;
        // Adds its records to a sheet that is already open; the loop below closes it again.
        std::function<void(TRecordsBook&)> Records;
        const char* Message;  // the end of the error text
    };
    // Some cases depend on what follows: where a DV or CF record is missing, the reader meets the
    // sheet's EOF in its place. The short NUMBER has 6 bytes for the cell and 2 of the value, the
    // 8 named in its message.
    const TCase cases[] = {
        {"id with bit 15", [](TRecordsBook& b) { b.Add(0x8123, {}); }, "Bad record in file"},
        {"field past the record", [](TRecordsBook& b) { b.Add(BIFF_NUMBER, Cell(0, 0).W(1)); },
         "NUMBER record: expected at least 10 bytes of data; found 8"},
        {"LABELSST past the table", [](TRecordsBook& b) { b.Add(BIFF_LABELSST, Cell(0, 0).D(3)); },
         "Shared string 3 expected; the SST holds 0"},
        {"token length past the formula",
         [](TRecordsBook& b) { b.Add(BIFF_FORMULA, Cell(0, 0).F(1).W(0).D(0).W(50).B(0x24)); }, "runs past the record"},
        {"SHRFMLA in place of STRING",
         [](TRecordsBook& b) {
             b.Add(BIFF_FORMULA, Formula(0, 0, TypedResult(0), 0, kRefA1));
             b.Add(BIFF_SHRFMLA, TBytes().Zeros(10));
         },
         "Unxepected SHRFMLA"},
        {"DV missing", [](TRecordsBook& b) { b.Add(BIFF_DVAL, TBytes().W(0).D(0).D(0).D(0xFFFFFFFF).D(1)); },
         "Excpected record missing: DV"},
        {"CF missing", [](TRecordsBook& b) { b.Add(BIFF_CONDFMT, TBytes().W(1).W(0).Zeros(8).W(0)); },
         "Excpected record missing: CF"},
        {"CF count 4", [](TRecordsBook& b) { b.Add(BIFF_CONDFMT, TBytes().W(4).W(0).Zeros(8).W(0)); },
         "Bad number of CF records."},
        {"pane above 3", [](TRecordsBook& b) { b.Add(BIFF_PANE, TBytes().W(0).W(0).W(0).W(0).B(4)); },
         "Value out of range"},
        {"HLINK text past the record",
         [](TRecordsBook& b) { b.Add(BIFF_HLINK, TBytes().W(0).W(0).W(0).W(0).Zeros(20).D(0x17).D(1000).W(65)); },
         "runs past the record"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRecordsBook b;
        b.EndGlobals().BeginSheet();
        c.Records(b);
        b.EndSheet();
        // The book is built anew for each case and read into a fresh workbook, so one failure
        // cannot affect the next.
        std::string message = ReadError(b);
        EXPECT_THAT(message, StartsWith("Error on reading record # "));
        EXPECT_THAT(message, HasSubstr(c.Message));
    }
}

TEST(WorkbookRecords, AHeaderOrFooterOfACountAloneIsAnEmptyText)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    // The count of 0 ends the data. Reading the option byte regardless would run past the record
    // and end the whole read in an error; the footer and the cell after it show that reading goes
    // on.
    b.Add(BIFF_HEADER, TBytes().W(0));  // no option byte
    b.Add(BIFF_FOOTER, TBytes().W(3).B(0).S("Str"));
    b.Add(BIFF_NUMBER, Cell(0, 0).F(7));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.PrintSettings().Header, u"");
    EXPECT_EQ(s.PrintSettings().Footer, u"Str");
    EXPECT_EQ(s.GetFloat(0, 0), 7.0);
}

TEST(WorkbookRecords, AReadErrorSeparatesTheOffsetFromTheId)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_HEADER, TBytes().W(5).B(0).S("ab"));  // five characters promised, two there
    b.EndSheet();
    // The offset has eight upper-case hex digits and is set apart from the id by a comma. 0x0014
    // is the id of the HEADER record that was cut.
    EXPECT_THAT(ReadError(b), ::testing::MatchesRegex("Error on reading record # [0-9]+, Offs: [0-9A-F]{8}, id 0x0014: .+"));
}

TEST(WorkbookRecords, HyperlinkTakesTheTooltipAfterIt)
{
    const uint8_t url[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                             0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    // The link covers row 3 and column 0, each written as a first and a last index. The 16 bytes
    // added next come directly before the address length.
    TBytes link = TBytes().W(3).W(3).W(0).W(0).Zeros(20).D(0x03);
    link.Data.insert(link.Data.end(), url, url + 16);
    // The length counts bytes and includes the closing zero: (3 + 1) * 2 = 8. The address is
    // expected without that zero.
    link.D(8).W(u'a').W(u'.').W(u'p').W(0);
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_HLINK, link);
    // The record starts by repeating its own id and then gives the same cell range as the link
    // before it. Its text has no count and ends at the zero.
    b.Add(BIFF_HLINKTOOLTIP, TBytes().W(BIFF_HLINKTOOLTIP).W(3).W(3).W(0).W(0).W(u'D').W(u'a').W(0));
    b.Add(BIFF_NUMBER, Cell(0, 0).F(1));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    ASSERT_EQ(s.Hyperlinks().Count(), 1);
    EXPECT_EQ(s.Hyperlinks().Items(0).HyperlinkType, hltURL);
    EXPECT_EQ(s.Hyperlinks().Items(0).Address, u"a.p");
    EXPECT_EQ(s.Hyperlinks().Items(0).ToolTip, u"Da");
    EXPECT_EQ(s.GetFloat(0, 0), 1.0);
}

TEST(WorkbookRecords, CrnRecordsFollowTheirXct)
{
    TRecordsBook b;
    b.Add(BIFF_SUPBOOK, TBytes().W(1).W(6).B(0).S("\x01x.xls").W(1).B(0).S("A"));
    // Announces two CRN records for sheet 0, but only one follows, so the reader meets the EOF
    // where the second should be.
    b.Add(BIFF_XCT, TBytes().W(2).W(0));
    b.Add(BIFF_CRN, TBytes().B(0).B(0).W(0).B(1).F(5));
    b.EndGlobals().BeginSheet().EndSheet();
    std::string message = ReadError(b);
    EXPECT_THAT(message, EndsWith("CRN record missing"));
}

TEST(WorkbookRecords, ACellReplacedWhileReadingKeepsTheFormatIndexesOfLaterCells)
{
    TRecordsBook b;  // formats 0-20
    b.Add(BIFF_XF, TBytes().W(0).W(1).W(1).Zeros(14));  // 21
    b.Add(BIFF_XF, TBytes().W(0).W(2).W(1).Zeros(14));  // 22
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_NUMBER, TBytes().W(0).W(0).W(21).F(1));
    // The second record overwrites the value, but the cell keeps format 21. The format list must
    // not lose or gain an entry by this, or the 22 in the next record would name a different
    // format.
    b.Add(BIFF_NUMBER, TBytes().W(0).W(0).W(15).F(2));  // the same cell again
    b.Add(BIFF_NUMBER, TBytes().W(1).W(0).W(22).F(3));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.GetFloat(0, 0), 2.0);
    EXPECT_EQ(s.GetCell(0, 0)->GetFormatIndex(), 21);  // taken over from the first
    EXPECT_EQ(s.GetCell(0, 1)->GetFormatIndex(), 22);
    EXPECT_EQ(s.GetCell(0, 1)->Format().GetNumberFormatIndex(), 2);
    // The 21 formats of every test book and the two added here.
    EXPECT_EQ(book.CellFormats().Count(), 23);
}

TEST(WorkbookRecords, CellsOutsideTheSheetAreSkipped)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    b.Add(BIFF_NUMBER, Cell(0, 300).F(1));
    b.Add(BIFF_NUMBER, Cell(0, 44).F(2));  // 300 masked into a byte would land here
    // Three blanks from column 254 to 256. The last one lies beyond column 255 and is dropped, and
    // it does not turn up in the first column of the next row either.
    b.Add(BIFF_MULBLANK, TBytes().W(1).W(254).W(15).W(15).W(15).W(256));
    b.EndSheet();
    TXLSWorkbook book;
    b.ReadInto(book);
    TSheet& s = book.GetSheet(0);
    EXPECT_EQ(s.GetFloat(44, 0), 2.0);
    EXPECT_EQ(s.GetCellType(254, 1), ckBlank);
    EXPECT_EQ(s.GetCellType(255, 1), ckBlank);
    EXPECT_EQ(s.GetCellType(0, 2), ckNone);
}

TEST(WorkbookRecords, ProgressRunsFromZeroToHundred)
{
    TRecordsBook b;
    b.EndGlobals().BeginSheet();
    // Enough records for more calls than just the first and the last.
    for (int i = 0; i < 250; ++i) b.Add(BIFF_NUMBER, Cell(uint16_t(i), 0).F(i));
    b.EndSheet();
    TXLSWorkbook book;
    std::vector<int32_t> values;
    book.OnProgress = [&](const void*, int32_t value) { values.push_back(value); };
    b.ReadInto(book);
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    // Equal neighbours are allowed; a value may be repeated but must not go down.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

// --- BIFF2 to BIFF4 plain record files -------------------------------------------------------

TEST(WorkbookRecords, Biff2CellsDimensionsAndCodePage)
{
    std::vector<uint8_t> f;
    // These files have no compound container: the records start at the first byte of the stream.
    test::AddRecord(f, BIFF_BOF_B2, TBytes().W(0x0002).W(0x0010));
    // Comes before the font and the label because their bytes have no meaning without it; 0xC0 is
    // the first letter of the font name in code page 1251.
    test::AddRecord(f, BIFF_CODEPAGE, TBytes().W(1251));
    test::AddRecord(f, BIFF_FONT, TBytes().W(200).W(0).B(5).S("\xC0rial"));  // Аrial
    test::AddRecord(f, BIFF_DATEMODE, TBytes().W(1));
    test::AddRecord(f, BIFF_DIMENSIONS_B2, TBytes().W(0).W(3).W(0).W(3));
    // After the row and column, a BIFF2 cell has three attribute bytes in place of a format
    // number, and then its value.
    test::AddRecord(f, BIFF_INTEGER_B2, TBytes().W(0).W(0).B(0).B(0).B(0).W(42));
    test::AddRecord(f, BIFF_NUMBER_B2, TBytes().W(0).W(1).B(0).B(0).B(0).F(1.5));
    test::AddRecord(f, BIFF_LABEL_B2, TBytes().W(1).W(0).B(0).B(0).B(0).B(3).S("\xC4\xE0\xEC"));  // Дам
    test::AddRecord(f, BIFF_BLANK_B2, TBytes().W(1).W(1).B(0).B(0).B(0));
    test::AddRecord(f, BIFF_BOOLERR_B2, TBytes().W(2).W(0).B(0).B(0).B(0).B(1).B(0));
    test::AddRecord(f, BIFF_BOOLERR_B2, TBytes().W(2).W(1).B(0).B(0).B(0).B(0x17).B(1));
    test::AddRecord(f, BIFF_EOF, {});
    TMemoryStream stream;
    stream.Write(f.data(), int64_t(f.size()));
    stream.Seek(0, soBeginning);
    TXLSWorkbook book;
    book.Read(stream);
    EXPECT_EQ(book.GetVersion(), xvExcel21);
    EXPECT_TRUE(book.Workbook().GetDate1904());
    TSheet& s = book.GetSheet(0);
    // The file has no list of sheets, so the reader supplies this name itself.
    EXPECT_EQ(s.Name(), u"Sheet1");
    EXPECT_EQ(s.GetFloat(0, 0), 42.0);
    EXPECT_EQ(s.GetFloat(1, 0), 1.5);
    EXPECT_EQ(s.GetCellText(0, 1), u"Дам");
    EXPECT_EQ(book.Font()->Name, u"Аrial");
    EXPECT_EQ(s.GetCellType(1, 1), ckBlank);
    EXPECT_EQ(s.GetCellText(0, 2), u"TRUE");
    EXPECT_EQ(s.GetCellText(1, 2), u"#REF!");
    // The sizes 3 and 3 in the dimensions do not include the end, so the last row and the last
    // column are both 2.
    EXPECT_EQ(s.GetLastCol(), 2);
    EXPECT_EQ(s.GetLastRow(), 2);
}

// Defined names of versions 2 to 4 in their own record layouts: "Stawka" (5) and "Dwa"
// (Stawka*2, a name reached through another), and a formula cell Dwa+1 that calculates to 11.
// Names are numbered from 1 in the order of their records.
TEST(WorkbookRecords, OlderNamesAreReadAndCalculate)
{
    struct TCase {
        TExcelVersion Version;
        uint16_t Bof, Name, Formula;
    };
    const TCase cases[] = {{xvExcel21, BIFF_BOF_B2, BIFF_NAME, BIFF_FORMULA},
                           {xvExcel30, BIFF_BOF_B3, BIFF_NAME_B3, BIFF_FORMULA_B3},
                           {xvExcel40, BIFF_BOF_B4, BIFF_NAME_B3, BIFF_FORMULA_B4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Version));
        const bool biff2 = c.Version == xvExcel21;
        // Version 2 has a 4-byte head with both lengths in single bytes and repeats the formula
        // length after the tokens. Versions 3 and 4 have a 6-byte head with the formula length as
        // a word and no repeat.
        auto name = [&](const std::string& text, const std::vector<uint8_t>& tokens) {
            TBytes b;
            if (biff2) {
                b.B(0).B(0).B(uint8_t(text.size())).B(uint8_t(tokens.size()));
            } else {
                b.W(0).B(0).B(uint8_t(text.size())).W(uint16_t(tokens.size()));
            }
            // The text is added before b.Data.end() is taken: since C++17 the object left of the
            // dot is evaluated ahead of the arguments. The other way round, the iterator could be
            // left dangling by the growth of the vector.
            b.S(text).Data.insert(b.Data.end(), tokens.begin(), tokens.end());
            if (biff2) b.B(uint8_t(tokens.size()));  // the length again
            return b.Data;
        };
        const std::vector<uint8_t> stawka = TBytes().B(0x1E).W(5);
        // Name 1 times 2: 5 * 2 = 10. The name token takes 1 + 2 + 8 bytes, the integer 3 and the
        // operator 1, which makes the 15 compared with TokenLength below.
        const std::vector<uint8_t> dwa = TBytes().B(0x23).W(1).Zeros(8).B(0x1E).W(2).B(0x05);
        const std::vector<uint8_t> cell = TBytes().B(0x43).W(2).Zeros(8).B(0x1E).W(1).B(0x03);
        TBytes formula;
        formula.W(0).W(0);
        if (biff2) {
            // The cached result is 0 in both layouts, so the 11 expected later can only come from
            // calculating: 10 + 1.
            formula.B(0).B(0).B(0).F(0).B(0).B(uint8_t(cell.size()));
        } else {
            formula.W(0).F(0).W(0).W(uint16_t(cell.size()));
        }
        formula.Data.insert(formula.Data.end(), cell.begin(), cell.end());
        std::vector<uint8_t> f;
        test::AddRecord(f, c.Bof, biff2 ? TBytes().W(2).W(0x10) : TBytes().W(0).W(0x10).W(0).W(0));
        // Cells of versions 3 and 4 name a cell format of the file.
        if (!biff2) test::AddRecord(f, c.Version == xvExcel30 ? BIFF_XF_B3 : BIFF_XF_B4, std::vector<uint8_t>(12, 0));
        // "Stawka" has to come first, since the tokens of "Dwa" refer to it as number 1 and the
        // cell refers to "Dwa" as number 2.
        test::AddRecord(f, c.Name, name("Stawka", stawka));
        test::AddRecord(f, c.Name, name("Dwa", dwa));
        test::AddRecord(f, c.Formula, formula);
        test::AddRecord(f, BIFF_EOF, {});
        TMemoryStream stream;
        stream.Write(f.data(), int64_t(f.size()));
        stream.Seek(0, soBeginning);
        TXLSWorkbook book;
        book.Read(stream);
        ASSERT_EQ(book.GetVersion(), c.Version);
        const TInternalNames& names = book.FormulaHandler().InternalNames();
        ASSERT_EQ(names.Count(), 2);
        EXPECT_EQ(names.GetName(0), u"Stawka");
        EXPECT_EQ(names.GetName(1), u"Dwa");
        EXPECT_EQ(names.Item(1).TokenLength, dwa.size());
        EXPECT_EQ(book.GetSheet(0).CalculateCell(0, 0).Float, 11.0);

        // A formula longer than its record is refused with the record named.
        std::vector<uint8_t> cut;
        test::AddRecord(cut, c.Bof, biff2 ? TBytes().W(2).W(0x10) : TBytes().W(0).W(0x10).W(0).W(0));
        std::vector<uint8_t> broken = name("Stawka", stawka);
        // Takes one byte off the tokens while the head still promises them all. In version 2 the
        // repeated length stands behind the tokens and has to go as well, hence two bytes.
        broken.resize(broken.size() - (biff2 ? 2 : 1));
        test::AddRecord(cut, c.Name, broken);
        test::AddRecord(cut, BIFF_EOF, {});
        TMemoryStream damaged;
        damaged.Write(cut.data(), int64_t(cut.size()));
        damaged.Seek(0, soBeginning);
        TXLSWorkbook refused;
        EXPECT_THAT(ThrownMessage<Exception>([&] { refused.Read(damaged); }), HasSubstr("NAME"));
    }
}

TEST(WorkbookRecords, Biff4FormatTextsInTheirCodePage)
{
    std::vector<uint8_t> f;
    test::AddRecord(f, BIFF_BOF_B4, TBytes().W(0x0000).W(0x0010).W(0).W(0));
    test::AddRecord(f, BIFF_CODEPAGE, TBytes().W(1253));
    // The length 6 counts bytes: four for "0.00" and one for each of the two characters taken from
    // code page 1253. The text is looked up afterwards by the number 164 stored in the record.
    test::AddRecord(f, BIFF_FORMAT, TBytes().W(164).B(6).S("0.00\x80\xC1"));  // 0.00€Α
    test::AddRecord(f, BIFF_EOF, {});
    TMemoryStream stream;
    stream.Write(f.data(), int64_t(f.size()));
    stream.Seek(0, soBeginning);
    TXLSWorkbook book;
    book.Read(stream);
    EXPECT_EQ(book.GetVersion(), xvExcel40);
    EXPECT_EQ(book.CellFormats().NumberFormats().Text(164), u"0.00€Α");
}

}  // namespace
}  // namespace ov::xls
