// Workbook streams written inline: sections, sheet kinds, names, references, shared formulas,
// page settings and the ways a damaged stream ends.
#include "tests/workbook/adapter/rec_bytes.h"
#include "workbook/adapter/formula_walker.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/workbook.h"
#include "workbook/adapter/xls_adapter.h"

#include <gtest/gtest.h>

namespace ov::xlsrec {
namespace {

using test::FailureCode;
using test::LoadBook;
using test::StreamOf;
using test::TBody;
using test::TStreamBytes;

// Checks the reading of workbook streams, and the formula, palette and font helpers behind it, on
// records put together byte by byte. Most tests chain TBody fields into record bodies, add them to
// a TStreamBytes, wrap sheet records between BOF and EOF with Worksheet, and load the result. The
// loaded model is then inspected directly through LoadBook, or through TXLSFile where the 1-based
// interface matters. Globals must come before the sheet sections, and the sections must follow the
// order of the sheet names. Damaged input is judged by the error code or message it raises.
TStreamBytes Worksheet(const TStreamBytes& records)
{
    TStreamBytes sheet;
    sheet.Bof(0x10).Append(records).Eof();
    return sheet;
}

// The fields before the tokens take 22 bytes: row, column, XF, an 8-byte result, options, 4 more
// bytes, and the token length at offset 20. Tests that look into a loaded formula count their
// offsets from this layout.
TBody Formula(uint16_t row, uint16_t col, const std::vector<uint8_t>& tokens)
{
    TBody body;
    body.W(row).W(col).W(15).F(0).W(0).D(0).W(static_cast<uint16_t>(tokens.size())).Raw(tokens);
    return body;
}

TEST(WorkbookSections, SheetKindsNamesAndPadding)
{
    TStreamBytes bytes;
    TStreamBytes globals;
    globals.Add(0x003D, TBody().Zeros(10).W(1).W(0).W(1));  // WINDOW1: second sheet active
    // "Data" and "data" differ only in case and are both accepted, while the test of damaged
    // streams shows that an exact repeat is refused.
    bytes.Bof(5).Append(globals).Sheet(u"Data").Sheet(u"data").Sheet(u"Wykres").Sheet(u"Makro").Eof();
    bytes.Append(Worksheet(TStreamBytes()));
    // An options word of zero clears the bits for grid lines and headings. The first sheet has no
    // such record and so shows the defaults, which are the opposite on both counts.
    bytes.Append(Worksheet(TStreamBytes().Add(0x023E, TBody().W(0x0000).Zeros(16))));
    bytes.Bof(0x20).Add(0x1051, TBody().Zeros(8)).Eof();
    bytes.Bof(0x40).Add(0x0203, TBody().W(0).W(0).W(0).F(1)).Eof();
    // Read as records, 300 zero bytes would be 75 empty ones with identifier 0. The loader has to
    // stop at them and still report four sheets.
    bytes.Bytes.insert(bytes.Bytes.end(), 300, 0);  // zero padding after the last section
    auto book = LoadBook(bytes);
    EXPECT_EQ(book->Globals.SheetCount(), 4);
    EXPECT_EQ(book->SheetCount(), 4);
    EXPECT_EQ(book->ActiveSheet(), 1);
    EXPECT_EQ(book->Globals.SheetName(1), u"data");
    EXPECT_TRUE(book->IsWorkSheet(0));
    EXPECT_FALSE(book->IsWorkSheet(2));  // chart
    EXPECT_FALSE(book->IsWorkSheet(3));  // macro sheet: kept, no worksheet
    EXPECT_TRUE(book->WorkSheets(0)->ShowGridLines());
    EXPECT_FALSE(book->WorkSheets(0)->HeadingsHidden());
    EXPECT_FALSE(book->WorkSheets(1)->ShowGridLines());
    EXPECT_TRUE(book->WorkSheets(1)->HeadingsHidden());
    EXPECT_EQ(static_cast<TChart&>(*book->Sheets[2]).ChartRecords.Count(), 1);

    // A free name comes back unchanged. For a taken one a number is appended and raised until the
    // name is free: "Sheet" and "Sheet1" exist, so the result is "Sheet2".
    TSheetNameList names;
    names.Add(u"Sheet");
    names.Add(u"Sheet1");
    EXPECT_EQ(names.AddUniqueName(u"Sheet"), u"Sheet2");
    EXPECT_EQ(names.AddUniqueName(u"Inny"), u"Inny");
}

// A string cell met among the globals (a damaged file) is no cell of the model: it is written
// back with the string index it held.
TEST(WorkbookSections, AStringCellAmongTheGlobalsKeepsItsIndex)
{
    TStreamBytes globals;
    globals.Add(0x00FC, TBody().D(2).D(2).Str16(u"a").Str16(u"b"));
    // Index 7 lies past the table of two strings. In a sheet that ends the load, but here the
    // record is kept as plain bytes.
    globals.Add(0x00FD, TBody().W(0).W(0).W(15).D(7));
    TStreamBytes bytes;
    // This cell uses index 1, the string "b". As "a" is used by no cell, the written table starts
    // with "b" and the index becomes 0.
    bytes.Globals({u"A"}, globals).Append(Worksheet(TStreamBytes().Add(0x00FD, TBody().W(0).W(0).W(15).D(1))));
    std::unique_ptr<TWorkbook> book = LoadBook(bytes);
    TMemoryStream written;
    book->SaveToStream(written);
    std::span<const uint8_t> out = written.Bytes();
    std::vector<uint32_t> indexes;
    // Walks the written records by their headers, identifier and length of two bytes each. A
    // string cell with a 10-byte body moves the position by 14, and its index lies 6 bytes into
    // that body.
    for (size_t at = 0; at + 4 <= out.size(); at += 4u + GetWord(out.data(), at + 2)) {
        if (GetWord(out.data(), at) == 0x00FD) indexes.push_back(GetLongWord(out.data(), at + 4 + 6));
    }
    // The cell of the sheet names its string in the table as written (only "b" is used).
    EXPECT_EQ(indexes, (std::vector<uint32_t> {7, 0}));
}

TEST(WorkbookSections, DamagedStreamsEndInTheirMessages)
{
    // Gives the list of names a definite type, the empty list included.
    auto sheets = [](std::initializer_list<std::u16string> names) { return std::vector<std::u16string>(names); };
    // The fault is often a mere count. The string cell names index 0 of a table that does not
    // exist, the CONDFMT announces one CF but a number cell follows, and the merged ranges claim
    // 1000 entries where the body holds one.
    struct {
        const char* What;
        TStreamBytes Bytes;
        int32_t Code;
    } cases[] = {
        {"duplicate sheet name", TStreamBytes().Globals(sheets({u"Data", u"Data"})), rmSheetNameExists},
        {"no BOF first", TStreamBytes().Eof(), rmFileInvalid},
        {"globals without EOF", TStreamBytes().Bof(5).Sheet(u"A"), rmFileInvalid},
        {"sheet without EOF", TStreamBytes().Globals(sheets({u"A"})).Bof(0x10), rmFileInvalid},
        {"BOF inside a sheet", TStreamBytes().Globals(sheets({u"A"})).Bof(0x10).Bof(0x10).Eof(), rmFileInvalid},
        {"second globals", TStreamBytes().Globals(sheets({})).Globals(sheets({})), rmFileInvalid},
        {"STRING without FORMULA",
         TStreamBytes()
             .Globals(sheets({u"A"}))
             .Append(Worksheet(TStreamBytes().Add(0x0203, TBody().Zeros(14)).Add(0x0207, TBody().Str16(u"x")))),
         rmFileInvalid},
        {"LABELSST past the table",
         TStreamBytes().Globals(sheets({u"A"})).Append(Worksheet(TStreamBytes().Add(0x00FD, TBody().Zeros(10)))),
         rmFileInvalid},
        {"two ROW records for a row",
         TStreamBytes()
             .Globals(sheets({u"A"}))
             .Append(Worksheet(TStreamBytes().Add(0x0208, TBody().W(1).Zeros(14)).Add(0x0208, TBody().W(1).Zeros(14)))),
         rmDuplicatedRow},
        {"version-5 BOF", TStreamBytes().Add(0x0809, TBody().W(0x0500).W(5).Zeros(4)), rmInvalidVersion},
        {"CONDFMT without its CF",
         TStreamBytes()
             .Globals(sheets({u"A"}))
             .Append(
                 Worksheet(TStreamBytes().Add(0x01B0, TBody().W(1).W(0).Zeros(8).W(0)).Add(0x0203, TBody().Zeros(14)))),
         rmInvalidCondFmt},
        {"merged ranges past the body",
         TStreamBytes()
             .Globals(sheets({u"A"}))
             .Append(Worksheet(TStreamBytes().Add(0x00E5, TBody().W(1000).W(0).W(1).W(0).W(1)))),
         rmReadingRecord},
    };
    for (auto& c : cases) {
        // All cases share one assertion, so the trace is what names the failing one.
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FailureCode([&] { LoadBook(c.Bytes); }), c.Code);
    }
}

TEST(WorkbookSections, NamesWithThreeDimensionalAreas)
{
    TStreamBytes globals;
    globals.Add(0x01AE, TBody().W(2).W(0x0401));  // this workbook
    // Each reference is a triple of book, first sheet and last sheet, counted from 0. Names refer
    // to it by position: 0 is the second sheet alone, 1 spans both sheets.
    globals.Add(0x0017, TBody().W(2).W(0).W(1).W(1).W(0).W(0).W(1));  // refs: sheet 1, sheets 0-1
    // The sheet field counts from 1, and 0 means the name belongs to the whole workbook. The two
    // lengths, of the text in characters and of the tokens in bytes, must match what follows.
    auto name = [](const std::u16string& text, uint16_t sheet, const std::vector<uint8_t>& tokens) {
        TBody body;
        body.W(0).B(0).B(static_cast<uint8_t>(text.size())).W(static_cast<uint16_t>(tokens.size())).W(0).W(sheet);
        body.Zeros(4).B(0).Narrow(text).Raw(tokens);
        return body;
    };
    // The area covers rows 2 to 9 and columns 1 to 3, counted from 0. The interface counts from 1,
    // hence 3 to 10 and 2 to 4 below, and sheet 1 becomes 2.
    globals.Add(0x0018, name(u"Zakres", 0, TBody().B(0x3B).W(0).W(2).W(9).W(1).W(3).Bytes));
    globals.Add(0x0018, name(u"Lokalna", 2, TBody().B(0x3B).W(1).W(0).W(0).W(0).W(0).Bytes));
    globals.Add(0x0018, name(u"Stala", 0, TBody().B(0x1E).W(5).Bytes));
    TStreamBytes bytes;
    bytes.Globals({u"Pierwszy", u"Drugi"}, globals);
    bytes.Append(Worksheet(TStreamBytes())).Append(Worksheet(TStreamBytes()));
    auto stream = StreamOf(bytes.Bytes);
    // The file object holds a pointer to the adapter, so the adapter is declared first and is
    // destroyed last.
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.OpenWorkbookStream(*stream);
    ASSERT_EQ(file.GetRangeCount(), 3);
    EXPECT_EQ(file.GetRangeName(0), u"Zakres");
    EXPECT_EQ(file.GetRangeSheet(0), 2);
    EXPECT_EQ(file.GetRangeR1(0), 3);
    EXPECT_EQ(file.GetRangeR2(0), 10);
    EXPECT_EQ(file.GetRangeC1(0), 2);
    EXPECT_EQ(file.GetRangeC2(0), 4);
    EXPECT_EQ(file.GetRangeSheet(1), 0);  // a reference to two sheets names no one sheet
    EXPECT_EQ(file.GetRangeR1(2), 0);  // no area
    // The model keeps the sheet field less one in 16 bits: 2 becomes 1, and 0, for a name of the
    // whole workbook, wraps to 65535.
    EXPECT_EQ(file.Workbook()->Globals.Names[1]->SheetIndex(), 1);
    EXPECT_EQ(file.Workbook()->Globals.Names[0]->SheetIndex(), 65535);
    file.SelectRange(0);
    EXPECT_EQ(file.GetRangeColOffset(), 2);
}

TEST(WorkbookSections, SharedFormulasBecomeTheCellsOwn)
{
    // Shared tokens: a 16-bit string, a relative reference one row up, an area whose first
    // corner is absolute and whose second is relative.
    std::vector<uint8_t> tokens = TBody()
                                      .B(0x17)
                                      .B(2)
                                      .B(1)
                                      .W(0x0105)
                                      .W(0x0119)
                                      .B(0x2C)
                                      .W(0xFFFF)
                                      .W(0xC000)
                                      .B(0x2D)
                                      .W(5)
                                      .W(0xFFFF)
                                      .W(0x0002)
                                      .W(0xC0FF)
                                      .B(0x03)
                                      .Bytes;
    TBody shared;
    // The shared range is rows 10 to 11 of column 1. The row fields take two bytes and the column
    // fields one.
    shared.W(10).W(11).B(1).B(1).B(0).B(2).W(static_cast<uint16_t>(tokens.size())).Raw(tokens);
    // A formula that takes part in sharing holds just this pointer to the first cell of the range.
    // Both cells at rows 10 and 11 carry the same one.
    std::vector<uint8_t> exp = TBody().B(0x01).W(10).W(1).Bytes;
    TStreamBytes cells;
    // The shared record directly follows the formula of its first cell. The later formula finds it
    // through the row and column in its pointer.
    cells.Add(0x0006, Formula(10, 1, exp)).Add(0x04BC, shared);
    cells.Add(0x0006, Formula(11, 1, exp));
    cells.Add(0x0006, Formula(20, 3, TBody().B(0x01).W(20).W(3).Bytes));  // an array member: no SHRFMLA
    TStreamBytes bytes;
    bytes.Globals({u"A"}).Append(Worksheet(cells));
    auto book = LoadBook(bytes);
    TWorkSheet& sheet = *book->WorkSheets(0);
    auto* first = static_cast<TFormulaRecord*>(sheet.Cells.CellList.Row(10)->Find(1));
    const uint8_t* d = first->Data();
    // The 5-byte pointer has been replaced by the full 22 bytes of shared tokens, so the record
    // grew to 44 bytes.
    ASSERT_EQ(first->DataSize(), 22 + tokens.size());
    EXPECT_EQ(GetWord(d, 20), tokens.size());
    // The string takes 7 bytes, 3 of header and two for each of its 2 characters. Counting one
    // byte per character would put the next token inside the text, and the reference at offset 29
    // would not be converted.
    EXPECT_EQ(d[22], 0x17);
    EXPECT_EQ(d[29], 0x24);  // the relative reference became a plain one
    // The stored row 0xFFFF is an offset of -1, added in 16 bits: 10 + 0xFFFF leaves 9.
    EXPECT_EQ(GetWord(d, 30), 9);  // one row up from row 10
    EXPECT_EQ(GetWord(d, 32), 0xC001);  // column 1, relative flags kept
    EXPECT_EQ(d[34], 0x25);
    EXPECT_EQ(GetWord(d, 35), 5);  // absolute corner unchanged
    EXPECT_EQ(GetWord(d, 37), 9);
    EXPECT_EQ(GetWord(d, 39), 0x0002);
    // The offset byte 0xFF plus column 1 gives 0x100. Only the low byte is kept, so the carry does
    // not spill into the flags in the top two bits.
    EXPECT_EQ(GetWord(d, 41), 0xC000);  // column -1 from column 1: stays within the column byte
    auto* second = static_cast<TFormulaRecord*>(sheet.Cells.CellList.Row(11)->Find(1));
    EXPECT_EQ(GetWord(second->Data(), 30), 10);
    auto* member = static_cast<TFormulaRecord*>(sheet.Cells.CellList.Row(20)->Find(3));
    // With no shared record to draw on, the pointer stays as it was: 22 bytes and 5 of tokens.
    EXPECT_EQ(member->DataSize(), 27);
}

TEST(WorkbookSections, ArrayFormulaWithAStringResult)
{
    TBody formula;
    // The 8-byte result is no number here: its last word 0xFFFF marks a special result and its
    // first byte 0 a string, whose text comes in a later STRING record.
    formula.W(0).W(2).W(15).B(0).B(0).Zeros(4).W(0xFFFF).W(0).D(0).W(5).B(0x01).W(0).W(2);
    TStreamBytes cells;
    // The array record stands between the formula and its string. The string must still reach the
    // formula cell and not be refused as one without a formula.
    cells.Add(0x0006, formula).Add(0x0221, TBody().W(0).W(1).B(2).B(2).Zeros(6).W(0));
    cells.Add(0x0207, TBody().Str16(u"tekst ąę"));
    cells.Add(0x0006, Formula(1, 2, TBody().B(0x01).W(0).W(2).Bytes));
    TStreamBytes bytes;
    bytes.Globals({u"A"}).Append(Worksheet(cells));
    auto stream = StreamOf(bytes.Bytes);
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.OpenWorkbookStream(*stream);
    // Sheets, rows and columns count from 1 in this interface, so the cell stored at row 0, column
    // 2 is read as (1, 3).
    file.SetActiveSheet(1);
    TXlsCellValue first = file.GetCellValueX(1, 3);
    EXPECT_TRUE(first.IsFormula);
    EXPECT_EQ(std::get<std::u16string>(first.Value), u"tekst ąę");
    // The range record stands for no cell: the sheet ends at column 3 in both rows.
    EXPECT_EQ(file.GetMaxCol(), 3);
    EXPECT_EQ(file.ColIndexCount(1), 1);
    EXPECT_TRUE(file.GetCellValueX(2, 3).IsFormula);
}

TEST(FormulaWalker, TokenSizesAndUnsupportedTokens)
{
    // Each token array is exactly as long as the expected size, identifier included, so a size
    // function that reads past its token would run into the limit. The 16-bit string, for example,
    // takes 3 + 2 * 2 = 7 bytes.
    struct {
        std::vector<uint8_t> Tokens;
        size_t Size;
    } cases[] = {
        {{0x03}, 1},
        {{0x17, 3, 0, 'a', 'b', 'c'}, 6},
        {{0x17, 2, 1, 'a', 0, 'b', 0}, 7},
        {{0x19, 0x04, 2, 0, 0, 0, 0, 0, 0, 0}, 10},  // choose with two entries: (2 + 1) * 2 more
        {{0x19, 0x10, 0, 0}, 4},
        {{0x1E, 1, 0}, 3},
        {{0x1F, 0, 0, 0, 0, 0, 0, 0, 0}, 9},
        {{0x42, 2, 4, 0}, 4},
        {{0x26, 0, 0, 0, 0, 4, 0}, 7},  // memory area: its sub-expression follows as tokens
        {{0x49, 4, 0}, 3},
        {{0x5A, 0, 0, 1, 0, 2, 0}, 7},
        {{0x7B, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, 11},
        {{0x01, 5, 0, 2, 0}, 5},  // an array formula's pointer to its first cell
    };
    for (auto& c : cases) EXPECT_EQ(TokenSize(c.Tokens.data(), 0, c.Tokens.size()), c.Size) << int(c.Tokens[0]);
    // The array pointer moves with rows inserted on its own sheet, like a cell reference.
    std::vector<uint8_t> pointer = {0x01, 5, 0, 2, 0};
    TSheetContext context;
    // The sheet that gets the rows and the sheet that holds the formula are the same, which is
    // what makes the pointer move. Two rows inserted at row 3 take row 5 to 7, and column 2 stays.
    context.InsSheet = context.FormulaSheet = 0;
    ArrangeTokensInsertRows(pointer.data(), 0, pointer.size(), context, 3, 2, 0);
    EXPECT_EQ(pointer, (std::vector<uint8_t> {0x01, 7, 0, 2, 0}));
    for (uint8_t id : {0x18, 0x30, 0x80}) {
        // Twelve bytes leave room after the identifier, so the refusal comes from the identifier
        // and not from a token cut short.
        std::vector<uint8_t> tokens(12, 0);
        tokens[0] = id;
        try {
            TokenSize(tokens.data(), 0, tokens.size());
            ADD_FAILURE() << int(id);
        } catch (const ETokenException& e) {
            EXPECT_EQ(e.TokenId(), id);
            EXPECT_EQ(e.Code(), rmTokenNotSupported);
        }
    }
    // A reference needs 5 bytes, identifier, row and column, and only 3 are given.
    std::vector<uint8_t> cut = {0x24, 1, 0};  // a reference cut short
    EXPECT_THROW(TokenSize(cut.data(), 0, cut.size()), ETokenException);
}

TEST(SheetSettings, PageSetupRecordsAndDefaults)
{
    // The buffer is laid out as a wide-character DEVMODE. The zero fill ends both names, since the
    // loops below copy no terminator.
    std::vector<uint8_t> devmode(220, 0);
    const char16_t printer[] = u"Drukarka biurowa";
    for (size_t i = 0; printer[i]; ++i) SetWord(devmode.data(), 2 * i, printer[i]);
    SetWord(devmode.data(), 68, 220);  // size
    SetWord(devmode.data(), 70, 4);  // driver data
    SetWord(devmode.data(), 76, 2);  // landscape
    SetWord(devmode.data(), 78, 9);  // A4
    const char16_t form[] = u"A4";
    for (size_t i = 0; form[i]; ++i) SetWord(devmode.data(), 102 + 2 * i, form[i]);
    TStreamBytes records;
    records.Add(0x0055, TBody().W(8));
    records.Add(0x0225, TBody().W(0).W(300));
    records.Add(0x0014, TBody().Str16(u"&CNagłówek"));
    records.Add(0x0015, TBody());
    // The structure is followed by 4 bytes of driver data, as its field at offset 70 announces.
    // The two lengths must agree with the record, as the end of this test shows.
    records.Add(0x004D, TBody().W(0).Raw(devmode).D(0xA1B2C3D4));
    // The options 0x83 set bit 0 (left to right), bit 1 (portrait) and bit 7 (use the starting
    // page number). Bit 2 is clear, so the printer data counts.
    records.Add(0x00A1, TBody().W(9).W(85).W(1).W(2).W(3).B(0x83).B(0).W(600).W(600).F(0.3).F(0.35).W(2));
    records.Add(0x0081, TBody().B(0).B(1));
    TStreamBytes bytes;
    bytes.Globals({u"A"}).Append(Worksheet(records));
    auto book = LoadBook(bytes);
    TWorkSheet& sheet = *book->WorkSheets(0);
    EXPECT_EQ(sheet.GetColWidth(3), 2320);
    EXPECT_EQ(sheet.GetRowHeight(3), 300);
    EXPECT_EQ(sheet.Print.PageHeader, u"&CNagłówek");
    EXPECT_EQ(sheet.Print.PageFooter, u"");
    // The printer structure says landscape and the SETUP record portrait. SETUP decides for the
    // sheet, while the printer settings keep their own value of 2.
    EXPECT_FALSE(sheet.Print.Landscape);  // option bit 1 (portrait) set
    EXPECT_TRUE(sheet.Print.LeftToRight);
    EXPECT_TRUE(sheet.Print.UsePageStart);
    EXPECT_FALSE(sheet.Print.NoPrinterData);
    EXPECT_TRUE(sheet.Print.FitToPage);
    EXPECT_EQ(sheet.Print.Copies, 2);
    ASSERT_TRUE(sheet.Print.PrinterDevMode.has_value());
    const TPrinterSettings& s = *sheet.Print.PrinterDevMode;
    EXPECT_EQ(s.DeviceName, "Drukarka biurowa");
    EXPECT_EQ(s.FormName, "A4");
    EXPECT_EQ(s.Orientation, 2);
    EXPECT_EQ(s.PaperSize, 9);
    // The form name ends at 102 + 64 = 166. The 54 bytes of the structure after it and the 4 of
    // driver data are kept together, 58 in all.
    EXPECT_EQ(s.Extra.size(), 220u - 166 + 4);

    // Without the records: the defaults; a PLS whose structure does not fit gives no settings.
    SetWord(devmode.data(), 68, 150);
    TStreamBytes plain;
    plain.Add(0x004D, TBody().W(0).Raw(devmode));
    TStreamBytes other;
    other.Globals({u"A"}).Append(Worksheet(plain));
    auto second = LoadBook(other);
    TWorkSheet& empty = *second->WorkSheets(0);
    EXPECT_EQ(empty.GetColWidth(3), 2320);
    EXPECT_EQ(empty.GetRowHeight(3), 255);
    EXPECT_DOUBLE_EQ(empty.Print.MarginLeft, 0.75);
    EXPECT_DOUBLE_EQ(empty.Print.MarginTop, 1.0);
    EXPECT_FALSE(empty.Print.PrinterDevMode.has_value());
    SetWord(devmode.data(), 68, 220);
    // The size is valid again, so the driver data length alone is at fault: 60000 bytes are
    // announced and none follow.
    SetWord(devmode.data(), 70, 60000);  // driver data beyond the record
    TStreamBytes beyond;
    beyond.Globals({u"A"}).Append(Worksheet(TStreamBytes().Add(0x004D, TBody().W(0).Raw(devmode))));
    EXPECT_FALSE(LoadBook(beyond)->WorkSheets(0)->Print.PrinterDevMode.has_value());
}

// The default width of columns: DEFCOLWIDTH in characters with their margins, 8 without one
// (as other programs read such a file: it was 10), and STANDARDWIDTH exactly, which a
// DEFCOLWIDTH before or after it does not change.
// A SETUP record without printer settings (fNoPls, what a sheet never printed holds) says
// nothing of the orientation: its portrait bit is left clear, and the sheet is portrait. With
// printer settings the bit decides.
TEST(SheetSettings, ASetupWithoutPrinterSettingsIsPortrait)
{
    struct TCase {
        uint8_t Options;
        bool Landscape;
    };
    // Only 0x00 gives landscape: printer settings are present and the portrait bit 0x02 is clear.
    // With 0x04 set the clear bit is ignored, and the further bit in 0x44 changes nothing.
    for (const TCase& c : {TCase {0x04, false}, TCase {0x44, false}, TCase {0x00, true}, TCase {0x02, false}}) {
        TStreamBytes records;
        records.Add(0x00A1, TBody().W(9).W(100).W(1).W(1).W(1).B(c.Options).B(0).W(600).W(600).F(0.3).F(0.3).W(1));
        TStreamBytes bytes;
        bytes.Globals({u"A"}).Append(Worksheet(records));
        auto book = LoadBook(bytes);
        const TWorkSheet& sheet = *book->WorkSheets(0);
        EXPECT_EQ(sheet.Print.Landscape, c.Landscape) << int(c.Options);
        EXPECT_EQ(sheet.Print.NoPrinterData, (c.Options & 0x04) != 0) << int(c.Options);
    }
}

TEST(SheetSettings, DefaultColumnWidths)
{
    struct TCase {
        std::vector<std::pair<uint16_t, uint16_t>> Records;  // id, width
        int32_t Width;
    };
    // A character counts 290 units, so 8 give 2320 and 10 give 2900. The last two cases hold the
    // same records in both orders.
    const TCase cases[] = {
        {{}, 2320},
        {{{0x0055, 8}}, 2320},
        {{{0x0055, 10}}, 2900},
        {{{0x0055, 10}, {0x0099, 2500}}, 2500},
        {{{0x0099, 2500}, {0x0055, 10}}, 2500},
    };
    for (const TCase& c : cases) {
        TStreamBytes records;
        for (auto [id, width] : c.Records) records.Add(id, TBody().W(width));
        // Column 1 alone has a width of its own, so column 3 shows the default. Column 1 must read
        // 5000 whatever the default is.
        records.Add(0x007D, TBody().W(1).W(1).W(5000).W(15).W(0).W(0));  // B only
        TStreamBytes bytes;
        bytes.Globals({u"A"}).Append(Worksheet(records));
        auto book = LoadBook(bytes);
        EXPECT_EQ(book->WorkSheets(0)->GetColWidth(3), c.Width) << c.Records.size();
        EXPECT_EQ(book->WorkSheets(0)->GetColWidth(1), 5000);
    }
}

TEST(SheetSettings, PageBreaksDropDuplicates)
{
    TStreamBytes records;
    // Three breaks in the order 10, 5, 10: the loaded list is sorted by row and holds 10 once.
    records.Add(0x001B, TBody().W(3).W(10).W(0).W(255).W(5).W(0).W(255).W(10).W(0).W(255));
    TStreamBytes bytes;
    bytes.Globals({u"A"}).Append(Worksheet(records));
    auto book = LoadBook(bytes);
    const TPageBreakList& breaks = book->WorkSheets(0)->HPageBreaks;
    ASSERT_EQ(breaks.Count(), 2);
    EXPECT_EQ(breaks[0].Row, 5);
    EXPECT_EQ(breaks[1].Row, 10);
}

TEST(Palette, DefaultsAndFileEntries)
{
    EXPECT_EQ(DefaultColor(0), 0x000000u);
    EXPECT_EQ(DefaultColor(2), 0x0000FFu);  // red as 0x00BBGGRR
    EXPECT_EQ(DefaultColor(55), 0x333333u);
    EXPECT_EQ(FailureCode([] { DefaultColor(56); }), rmIndexOutOfRange);
    TBody palette;
    // Each colour is stored as red, green, blue and a filler byte. The second, 4 5 6, therefore
    // reads as 0x060504, with red in the lowest byte.
    palette.W(2).B(1).B(2).B(3).B(0).B(4).B(5).B(6).B(0);
    TPaletteRecord record(xrPALETTE, palette.Bytes);
    EXPECT_EQ(record.GetColor(1), 0x060504u);
    try {
        record.GetColor(2);
        FAIL();
    } catch (const EXlsRecError& e) {
        EXPECT_STREQ(e.what(), "The index \"2\" of the property \"Palette Color Index\" is not in the range 0-1");
    }
    // A count beyond the colours present counts only those present.
    TPaletteRecord cut(xrPALETTE, TBody().W(56).B(1).B(2).B(3).B(0).Bytes);
    EXPECT_EQ(cut.Count(), 1);
    // The texts are fixed per number. A number without one, such as 5, or 164, where a file's own
    // formats begin, gives an empty string and no exception.
    EXPECT_EQ(BuiltInFormat(14), u"DD.MM.YY");
    EXPECT_EQ(BuiltInFormat(45), u"mm:ss");
    EXPECT_EQ(BuiltInFormat(37), u"#,##0 _$;-#,##0 _$");
    EXPECT_EQ(BuiltInFormat(5), u"");
    EXPECT_EQ(BuiltInFormat(164), u"");
}

TEST(Fonts, StylesAndTheMissingFontFour)
{
    auto font = [](uint16_t weight, uint16_t options, uint16_t escapement, uint8_t underline) {
        return TBody()
            .W(200)
            .W(options)
            .W(10)
            .W(weight)
            .W(escapement)
            .B(underline)
            .B(0)
            .B(0)
            .B(0)
            .B(4)
            .B(0)
            .Narrow(u"Font");
    };
    // The second font tests the edges. Options 0x0A hold italic and strikeout, giving 2 and 4, and
    // escapement 2 gives 16. Weight 701 does not set the bold bit 1, although 700 does.
    TFontRecord bold(xrFONT, font(700, 0, 0, 0).Bytes), heavier(xrFONT, font(701, 0x0A, 2, 0x22).Bytes);
    EXPECT_EQ(bold.Style(), 1);
    EXPECT_EQ(heavier.Style(), 2 | 4 | 16);
    // The file's underline codes are not consecutive: 0x22 becomes 4.
    EXPECT_EQ(heavier.Underline(), 4);
    // The stored colour 10 is counted from 8, the first palette entry, which leaves 2.
    EXPECT_EQ(bold.ColorIndex(), 2);
    EXPECT_EQ(bold.Name(), u"Font");

    TStreamBytes globals;
    // Heights 100 to 105 identify the six records, so a format's height tells which font it was
    // given.
    for (uint16_t i = 0; i < 6; ++i) {
        globals.Add(0x0031,
                    TBody().W(static_cast<uint16_t>(100 + i)).W(0).W(8).W(400).W(0).Zeros(4).B(1).B(0).Narrow(u"F"));
    }
    // Font numbers in a file skip 4, so number 5 means the fifth record, with height 104. Number 9
    // would be the ninth of six.
    for (uint16_t f : {0, 4, 5, 9}) globals.Add(0x00E0, TBody().W(f).W(0).Zeros(16));
    TStreamBytes bytes;
    bytes.Globals({u"A"}, globals).Append(Worksheet(TStreamBytes()));
    auto stream = StreamOf(bytes.Bytes);
    TXLSAdapter adapter;
    TXLSFile file(&adapter);
    file.OpenWorkbookStream(*stream);
    ASSERT_EQ(file.GetFormatListCount(), 4);
    const int32_t heights[] = {100, 100, 104, 100};  // font 4 and fonts beyond the list take font 0
    for (int i = 0; i < 4; ++i) {
        // A fresh format for each index, so that no height can carry over from the one before.
        TAdapterFormat format;
        file.GetFormatList(i, format);
        EXPECT_EQ(format.Font.Height, heights[i]) << i;
    }
    TAdapterFormat format;
    try {
        file.GetFormatList(4, format);
        FAIL();
    } catch (const EXlsRecError& e) {
        EXPECT_STREQ(e.what(), "The index \"4\" of the property \"FormatList\" is not in the range 0-4");
    }
}

}  // namespace
}  // namespace ov::xlsrec
