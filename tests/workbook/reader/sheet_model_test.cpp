// Tests of the sheet model: the cell table, cell kinds and formats, sheet names, columns, rows,
// print settings, and the parsers of validations, hyperlinks and conditional formats.
#include "workbook/reader/xls_workbook.h"

#include "platform/core/memory_stream.h"
#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/record_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::xls {
namespace {

using test::ThrownMessage;

TEST(CellStorage, CornersCacheAndRemoval)
{
    TXLSWorkbook book;
    TSheet& sheet = book.GetSheet(0);
    EXPECT_EQ(sheet.GetCell(0, 0), nullptr);
    // Arguments run column, row, value, format index. 255 and 65535 are the last column and row of
    // the grid, so together with (0, 0) this covers both ends of the key range. Format 15 is the
    // default cell format.
    sheet.AddFloat(255, 65535, 7.5, 15);
    sheet.AddFloat(0, 0, 1, 15);
    ASSERT_NE(sheet.GetCell(255, 65535), nullptr);
    EXPECT_EQ(sheet.GetCell(255, 65535)->Key(), CellKey(255, 65535));
    EXPECT_EQ(sheet.GetFloat(255, 65535), 7.5);
    EXPECT_EQ(sheet.GetFloat(0, 0), 1.0);
    // A key one past the largest is answered with null and is not an error, so callers need no
    // range check of their own.
    EXPECT_EQ(sheet.Cells().GetCell(kMaxCellKey + 1), nullptr);
    // Asked twice, the same cell comes from the cache.
    EXPECT_EQ(sheet.Cells().GetCell(CellKey(0, 0)), sheet.Cells().GetCell(CellKey(0, 0)));
    // Putting null at a key removes the cell. A removed cell must look just like one that never
    // existed: no pointer and the kind ckNone, with nothing left over in the cache filled by the
    // lookups above.
    sheet.Cells().PutCell(CellKey(0, 0), nullptr);
    EXPECT_EQ(sheet.GetCell(0, 0), nullptr);
    EXPECT_EQ(sheet.GetCellType(0, 0), ckNone);
    int32_t count = 0;
    sheet.Cells().ForEach([&](TCell&) { ++count; });
    // ForEach passes over empty places: two cells were added and one removed, so one call remains.
    EXPECT_EQ(count, 1);
    sheet.ClearCells();
    EXPECT_EQ(sheet.GetCell(255, 65535), nullptr);
}

TEST(CellStorage, ReplacingCellTakesOverTheFormatAndCountsIt)
{
    TXLSWorkbook book;
    TCellFormats& formats = book.CellFormats();
    TSheet& sheet = book.GetSheet(0);
    // A user format past the default entries is counted by its cells.
    TCellFormat& user = formats.Add();
    user.SetFontIndex(1);
    int32_t index = user.Index;
    // Adding a cell with this index makes it a user of the format, which takes UseCount from 0 to
    // 1.
    sheet.AddFloat(1, 1, 1, index);
    EXPECT_EQ(user.UseCount, 1);
    // The call asks for format 15, but the place is already taken, so the new cell keeps the old
    // cell's format. UseCount stays at 1 because the new cell is counted and the replaced one
    // released.
    sheet.AddFloat(1, 1, 2, 15);
    EXPECT_EQ(sheet.GetCell(1, 1)->GetFormatIndex(), index);
    EXPECT_EQ(sheet.GetFloat(1, 1), 2.0);
    EXPECT_EQ(user.UseCount, 1);
    // A copy is a user of the format in its own right, although it belongs to no sheet. Its
    // destructor must give the use back, or the format could not be deleted later.
    std::unique_ptr<TCell> copy = sheet.GetCell(1, 1)->MakeCopy();
    EXPECT_EQ(user.UseCount, 2);
    copy.reset();
    EXPECT_EQ(user.UseCount, 1);
    // A format index at the end of the list (or beyond) gives the default format.
    sheet.AddBlank(2, 2, formats.Count());
    EXPECT_EQ(sheet.GetCell(2, 2)->GetFormatIndex(), 15);
    // The last cell going deletes the user format.
    int32_t before = formats.Count();
    sheet.Cells().PutCell(CellKey(1, 1), nullptr);
    EXPECT_EQ(formats.Count(), before - 1);
}

TEST(CellStorage, TextsAndValuesOfEachKind)
{
    TXLSWorkbook book;
    TSheet& s = book.GetSheet(0);
    s.AddString(0, 0, u"Łódź", 15);
    s.AddString(0, 1, u"Łódź", 15);
    s.AddBoolean(1, 0, true, 15);
    s.AddError(2, 0, errDiv0, 15);
    s.AddFloat(3, 0, 0.5, 15);
    // The formula is two bytes of tokens: 0x1C for an error literal, then its code 0x2A. The
    // cached result has the same code, so value and formula text both read #N/A.
    s.AddErrorFormula(4, 0, 0x2A, {{0x1C, 0x2A}, 2}, 15);
    // Equal texts share one entry of the string table, so the pointers are the same and the entry
    // counts two references, one for each cell.
    EXPECT_EQ(static_cast<TStringCell*>(s.GetCell(0, 0))->Entry(), static_cast<TStringCell*>(s.GetCell(0, 1))->Entry());
    EXPECT_EQ(static_cast<TStringCell*>(s.GetCell(0, 0))->Entry()->RefCount, 2u);
    EXPECT_EQ(s.GetCellText(0, 0), u"Łódź");
    EXPECT_EQ(s.GetCellValue(0, 0).String, u"Łódź");
    // The word is looked up when the text is asked for and is not stored in the cell, so the
    // change also reaches a cell added earlier.
    book.SetStrTRUE(u"PRAWDA");
    EXPECT_EQ(s.GetCellText(1, 0), u"PRAWDA");
    EXPECT_EQ(s.GetCellValue(1, 0).Kind, fvBoolean);
    EXPECT_EQ(s.GetCellText(2, 0), u"#DIV/0!");
    EXPECT_EQ(s.GetCellText(3, 0), u"0,5");  // the settings' decimal separator
    EXPECT_EQ(s.GetCellValue(4, 0).Error, errNA);
    EXPECT_EQ(s.GetFormulaText(4, 0), u"#N/A");
    book.ShowFormulas = true;
    EXPECT_EQ(s.GetCellText(4, 0), u"#N/A");
    // A missing cell yields the error value #N/A from GetCellValue, while GetFormulaText throws,
    // both for a missing cell and for one that holds no formula.
    EXPECT_EQ(s.GetCellValue(9, 9).Error, errNA);
    EXPECT_EQ(ThrownMessage<Exception>([&] { s.GetFormulaText(3, 0); }), "Cell is missing/is of wrong type");
    EXPECT_EQ(ThrownMessage<Exception>([&] { s.GetFormulaText(8, 8); }), "Cell is missing/is of wrong type");
}

TEST(Sheets, NamesAreUniqueIgnoringCase)
{
    TXLSWorkbook book;
    TSheets& sheets = book.Sheets();
    EXPECT_EQ(sheets.GetItem(0).Name(), u"Sheet1");
    TSheet& second = sheets.Add();
    EXPECT_EQ(second.Name(), u"Sheet2");
    EXPECT_EQ(ThrownMessage<Exception>([&] { second.SetName(u"SHEET1"); }), "Sheet name \"SHEET1\" allready exists");
    // Renaming a sheet to its own name in other case does not collide with itself, but the old
    // spelling stays.
    sheets.GetItem(0).SetName(u"sheet1");
    EXPECT_EQ(sheets.GetItem(0).Name(), u"Sheet1");
    // Reset leaves a single new sheet, not an empty list, so index 1 is already out of range.
    sheets.Reset();
    EXPECT_EQ(sheets.Count(), 1);
    EXPECT_EQ(sheets.GetItem(0).Name(), u"Sheet3");  // the count goes on
    EXPECT_THROW(sheets.GetItem(1), EListError);
}

TEST(Sheets, ColumnsRowsAndUsedRange)
{
    TXLSWorkbook book;
    TSheet& s = book.GetSheet(0);
    // Little-endian 16-bit fields: first column 250, last column 0x012C = 300, width 0x1000,
    // format 15, options 1 for hidden. The last column lies beyond the sheet, so the range must be
    // cut at 255.
    std::vector<uint8_t> colinfo = {250, 0, 0x2C, 1, 0x00, 0x10, 15, 0, 0x01, 0x00};
    s.Columns().ReadColInfo(colinfo);
    EXPECT_EQ(s.Columns().Column(249), nullptr);
    ASSERT_NE(s.Columns().Column(255), nullptr);
    EXPECT_TRUE(s.Columns().Column(255)->Hidden);
    EXPECT_EQ(s.Columns().Column(250)->Width, 0x1000);
    // Both a reversed range and an end past column 255 are refused with the same message.
    EXPECT_EQ(ThrownMessage<Exception>([&] { s.Columns().ClearRange(5, 4); }), "Invalid columns");
    EXPECT_EQ(ThrownMessage<Exception>([&] { s.Columns().ClearRange(0, 256); }), "Invalid columns");
    s.Columns().ClearRange(250, 255);
    EXPECT_EQ(s.Columns().Column(255), nullptr);
    // Find answers -1 for a row outside the sheet as well as for a row that has no entry.
    EXPECT_EQ(s.Rows().Find(70000), -1);
    EXPECT_EQ(s.Rows().Find(0), -1);
    // DIMENSIONS with last column + 1 = 0.
    EXPECT_EQ(s.GetLastCol(), 0);
    EXPECT_EQ(s.GetLastRow(), 0);
    // With no cell, row or column entry at this place, the search for a format ends at the
    // default, 15.
    EXPECT_EQ(s.GetEffectiveFormat(3, 3), 15);
}

TEST(Sheets, PrintSettingsOfANewSheet)
{
    TXLSWorkbook book;
    TPrintSettings& p = book.GetSheet(0).PrintSettings();
    EXPECT_EQ(p.GetOptions(), psoPortrait);
    // The margin holds -1 until one is set, which tells it apart from a real margin of 0.
    EXPECT_EQ(p.MarginLeft, -1);
    EXPECT_EQ(p.GetPaperSize(), psA4);
    EXPECT_EQ(p.GetStartingPage(), 1);
    // Margins are kept in inches, so 2.54 cm is stored as 1.0.
    p.SetMarginLeftCm(2.54);
    EXPECT_DOUBLE_EQ(p.MarginLeft, 1.0);
    // SetOptions replaces the whole set: psoPortrait, which a new sheet has, is gone afterwards.
    p.SetOptions(psoGridlines | psoHorizCenter);
    EXPECT_EQ(p.GetOptions(), psoGridlines | psoHorizCenter);
    // A count of 3, then the rows 2, 5 and 9 with no column span. Each row is stored one lower, so
    // 9 becomes 8, and the span is filled in up to column 255.
    std::vector<uint8_t> breaks = {3, 0, 2, 0, 5, 0, 9, 0};  // BIFF5: three rows
    p.ReadPagebreaks(BIFF_HORIZONTALPAGEBREAKS, breaks, false);
    ASSERT_EQ(p.HorizPagebreaks.size(), 3u);
    EXPECT_EQ(p.HorizPagebreaks[2].Row, 8);
    EXPECT_EQ(p.HorizPagebreaks[2].Col2, 255);
    EXPECT_EQ(ThrownMessage<Exception>([&] { book.GetSheet(0).Pane().SetActivePane(4); }), "Value out of range");
}

TEST(Workbook, NewComponentDefaults)
{
    TXLSWorkbook book;
    EXPECT_EQ(book.GetVersion(), xvExcel97);
    EXPECT_EQ(book.Sheets().Count(), 1);
    EXPECT_EQ(TXLSWorkbook::ComponentVersion(), "1.0.0");
    EXPECT_EQ(book.StrTRUE(), u"TRUE");
    // Index 64 is the last one accepted; 65 throws.
    EXPECT_EQ(book.GetPalette(64), 0xFFFFFFu);
    EXPECT_EQ(ThrownMessage<Exception>([&] { book.GetPalette(65); }), "Palette index out of range");
    // A calculation count outside 1 to 32767 is moved to the nearer limit without an error.
    book.OptionsDialog().SetCalcCount(0);
    EXPECT_EQ(book.OptionsDialog().GetCalcCount(), 1);
    book.OptionsDialog().SetCalcCount(40000);
    EXPECT_EQ(book.OptionsDialog().GetCalcCount(), 32767);
    EXPECT_EQ(book.Workbook().GetOptions(), woHScroll | woVScroll | woTabs);
    EXPECT_EQ(book.Workbook().GetWidth(), 10000);
    EXPECT_FALSE(book.Workbook().GetDate1904());
    book.SetUserName(u"Jan Kowalski");
    EXPECT_EQ(book.GetUserName(), u"Jan Kowalski");
    // Each component has its own palette.
    TXLSWorkbook other;
    book.Palette().SetPalette(8, 0x123456);
    EXPECT_NE(other.GetPalette(8), 0x123456u);
}

// --- Parsers of validations, hyperlinks and conditional formats -----------------------------

std::vector<uint8_t> U16(std::u16string_view text, bool zero)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        // Low byte first, as the records hold it: U+0141 becomes 0x41, 0x01.
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    if (zero) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> HlinkHead(uint32_t flags)
{
    std::vector<uint8_t> b = {2, 0, 2, 0, 1, 0, 1, 0};  // B3
    // The area is followed by twenty bytes which the tests leave at zero; links are expected to be
    // recognised all the same. The flags then end a head of 32 bytes.
    b.insert(b.end(), 20, 0);
    Put32(b, flags);
    return b;
}

TEST(Hyperlinks, UrlFileUnknownAndTooltip)
{
    const uint8_t url[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                             0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    const uint8_t file[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    {
        std::vector<uint8_t> b = HlinkHead(0x17);
        // The description's length counts characters with the closing zero: 4 + 1 = 5 for "Opis".
        // The address length below counts bytes instead: 13 characters with the zero, so 26.
        Put32(b, 5);
        auto text = U16(u"Opis", true);
        b.insert(b.end(), text.begin(), text.end());
        b.insert(b.end(), url, url + 16);
        auto address = U16(u"http://a.pl/", true);
        Put32(b, uint32_t(address.size()));
        b.insert(b.end(), address.begin(), address.end());
        THyperlink link;
        link.Read(b);
        EXPECT_EQ(link.HyperlinkType, hltURL);
        EXPECT_EQ(link.Description, u"Opis");
        EXPECT_EQ(link.Address, u"http://a.pl/");
        EXPECT_EQ(link.Row1, 2);
    }
    {
        std::vector<uint8_t> b = HlinkHead(0x01);
        b.insert(b.end(), file, file + 16);
        // The number of levels to go up. The reader turns 2 into two "..\" in front of the path.
        b.insert(b.end(), {2, 0});
        // The length of the 8-bit path with its zero byte: 8 + 1 = 9.
        Put32(b, 9);
        std::string path = "data.xls";
        b.insert(b.end(), path.begin(), path.end());
        b.push_back(0);
        b.insert(b.end(), 24, 0);
        // A size of zero means that no Unicode path follows, so the address comes from the 8-bit
        // path.
        Put32(b, 0);
        THyperlink link;
        link.Read(b);
        EXPECT_EQ(link.HyperlinkType, hltFile);
        EXPECT_EQ(link.Address, u"..\\..\\data.xls");
    }
    {
        // No kind matches: the data is kept whole, and the tooltip is left to the reader.
        std::vector<uint8_t> data = HlinkHead(0x60);
        std::vector<uint8_t> records;
        test::AddRecord(records, BIFF_BOF_B2, {2, 0, 0x10, 0});
        test::AddRecord(records, BIFF_HLINKTOOLTIP, {0, 8, 0, 0, 2, 0, 2, 0, 1, 0, 'x', 0, 0, 0});
        TXLSStream stream;
        stream.OpenReadBytes(records);
        // The first record takes 4 bytes of header and 4 of data, so 8 is where the tooltip record
        // begins. Finding the stream still there afterwards shows that ReadHLINK did not consume
        // it.
        stream.Seek(8, soBeginning);
        THyperlinks links;
        links.ReadHLINK(stream, data);
        EXPECT_EQ(stream.Position(), 8);
        EXPECT_EQ(links.Items(0).HyperlinkType, hltUnknown);
        EXPECT_EQ(links.Items(0).ToolTip, u"");
        EXPECT_EQ(links.Items(0).Data, data);
    }
}

TEST(DataValidations, AreaCountOf5000GivesNoAreas)
{
    TXLSWorkbook book;
    std::vector<uint8_t> dv;
    Put32(dv, 0x00000001);  // whole number, between
    // Four texts of one character each: a 16-bit length of 1, a flag byte of 0 for 8-bit
    // characters, and the letter.
    for (int i = 0; i < 4; ++i) dv.insert(dv.end(), {1, 0, 0, 'a'});
    dv.insert(dv.end(), {3, 0, 0, 0, 0x1E, 0x05, 0x00});  // formula 1: the number 5
    dv.insert(dv.end(), {0, 0, 0, 0});  // no formula 2
    // 0x1388 is 5000, low byte first, and no areas follow it. The count must not make the reader
    // run past the record; the fields read before it keep their values.
    dv.insert(dv.end(), {0x88, 0x13});  // 5000 areas
    TDataValidation validation(book.FormulaHandler());
    validation.ReadDV(dv);
    EXPECT_EQ(validation.ValidationType, vtInteger);
    EXPECT_EQ(validation.InputTitle, u"a");
    EXPECT_EQ(validation.Areas.Count(), 0);
    EXPECT_EQ(validation.Expression1(), u"5");
    EXPECT_EQ(validation.Expression2(), u"");
}

TEST(ConditionalFormats, BlocksAreReadByTheirFlags)
{
    TXLSWorkbook book;
    TCondFmtData condition(book.FormulaHandler());
    // Comparison "greater than 3", with a number-format block (built-in, 2 bytes), a border
    // and a pattern block before the formula.
    std::vector<uint8_t> cf = {1, 5, 3, 0, 0, 0};
    // Bits 25, 28 and 29 announce the number-format, border and pattern blocks, which follow in
    // that order. Bit 11 says that the right border is left alone.
    Put32(cf, (1u << 25) | (1u << 28) | (1u << 29) | (1u << 11));
    cf.insert(cf.end(), {0, 0});
    cf.insert(cf.end(), {0, 9});  // number format
    cf.insert(cf.end(), {0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // border: left thin, top medium?
    // The pattern sits in the top six bits of the first word: 0x0400 >> 10 = 1. The colour is in
    // the low bits of the second, 0x0A = 10.
    cf.insert(cf.end(), {0x00, 0x04, 0x0A, 0x00});  // solid pattern, fore colour 10
    cf.insert(cf.end(), {0x1E, 0x03, 0x00});
    condition.ReadCF(cf);
    EXPECT_EQ(condition.GetCompOperator(), coGreater);
    EXPECT_EQ(condition.Formula1(), u"3");
    EXPECT_TRUE(condition.FmtBorder.LeftUsed);
    // The block does carry a style for the right side, the 2 of 0x21, but the flag bit decides
    // whether the side counts.
    EXPECT_FALSE(condition.FmtBorder.RightUsed);
    EXPECT_EQ(condition.FmtBorder.GetStyle(0), 1);
    EXPECT_EQ(condition.FmtPattern.GetFillPattern(), 1);
    EXPECT_EQ(condition.FmtPattern.GetForeColor(), 10);
    condition.FmtBorder.SetStyle(2, 1);
    // Setting a style twice must clear the old bits first: merging 1 with 2 would give 3. The
    // setter also marks the side as used.
    condition.FmtBorder.SetStyle(2, 2);
    EXPECT_EQ(condition.FmtBorder.GetStyle(2), 2);
    EXPECT_TRUE(condition.FmtBorder.TopUsed);
    // The record had no font block, so Present can only come from setting the style.
    condition.FmtFont.SetFontStyle(xfsItalic | xfsBold);
    EXPECT_EQ(condition.FmtFont.GetFontStyle(), xfsItalic | xfsBold);
    EXPECT_TRUE(condition.FmtFont.Present);
    condition.FmtFont.SetUnderline(xulDoubleAccount);
    EXPECT_EQ(condition.FmtFont.GetUnderline(), xulDoubleAccount);
    // A formula running past the record.
    cf.pop_back();
    // The header still promises a formula of 3 bytes while only 2 are left, so ReadCF must throw
    // and name the record.
    TCondFmtData broken(book.FormulaHandler());
    EXPECT_THAT(ThrownMessage<EXLSError>([&] { broken.ReadCF(cf); }), ::testing::HasSubstr("CF record"));
}

}  // namespace
}  // namespace ov::xls
