/*
 * Builds formula tokens and workbook records byte by byte and checks the text that TFormulaHandler
 * makes of them, in the BIFF8 and BIFF5 layouts, as well as the lookups that serve the encoder.
 * Sheet names reach the handler through two callbacks that read the fixture's own list. Defined
 * names and external references come from raw records, which a test must feed in before it decodes
 * tokens that refer to them. Tokens name those entries by position, so the order of the records
 * decides what each expected text says.
 */
#include "workbook/reader/formula_handler.h"

#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/formula_bytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::xls {
namespace {

using test::Bytes;
using test::FuncVar8;
using test::Int;
using test::Ref8;
using test::W;
using test::operator+;
using ::testing::HasSubstr;

// Gives the characters alone; the caller writes the length and any flag byte in front.
Bytes Ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A handler as the workbook sets it up: English separators and the workbook's sheets.
class FormulaHandlerTest : public ::testing::Test {
protected:
    FormulaHandlerTest()
    {
        handler.SetFormatSettings(TFormatSettings::English());
        handler.OnSheetInfo = [this](int32_t kind, int32_t index, std::u16string& text, int32_t, int32_t) {
            // For another kind or an index outside the list the text stays as the handler passed
            // it in.
            if (kind == 0 && index >= 0 && index < static_cast<int32_t>(sheets.size())) text = sheets[index];
        };
        handler.OnFindSheet = [this](std::u16string_view name, int32_t& index, int32_t& count) {
            // The index stays -1 for an unknown name, which is how the handler learns that there
            // is no such sheet. The comparison here is case-sensitive.
            index = -1;
            count = static_cast<int32_t>(sheets.size());
            for (size_t i = 0; i < sheets.size(); ++i)
                if (sheets[i] == name) index = static_cast<int32_t>(i);
        };
    }

    // Fills the lists as a BIFF8 workbook's globals would: this workbook, another one, an
    // add-in with one function, the entries and two defined names.
    void ReadBiff8Globals()
    {
        TExternalNames& ext = handler.ExternalNames();
        ext.ReadSupBook(W(3) + W(sbSelf));
        // The 12 counts the encoded path: 1, 1 and C for the drive, dir, 3 as the separator, then
        // a.xls. It decodes to C:\dir\[a.xls], and S1 is the book's one sheet.
        ext.ReadSupBook(W(1) + W(12) + Bytes {0, 1, 1, 'C', 'd', 'i', 'r', 3} + Ascii("a.xls") + W(2) + Bytes {0} +
                        Ascii("S1"));
        ext.ReadSupBook(W(1) + W(sbAddIn));
        // Goes to the book read last, the add-in, so it must stay right after that ReadSupBook.
        ext.ReadExternName(W(0) + W(0) + W(0) + Bytes {7, 0} + Ascii("EOMONTH") + W(2) + Bytes {0x1C, 0x17});
        // Each entry is book, first sheet, last sheet. Entry 0 is one sheet, 1 spans two, 2 stands
        // for a deleted sheet, 3 is in the other workbook; 4 and 5 carry no sheet and serve names
        // of the add-in and of this workbook. The W(6) below must match their number.
        const uint16_t entries[][3] = {{0, 2, 2}, {0, 0, 1},           {0, 0xFFFF, 0xFFFF},
                                       {1, 0, 0}, {2, 0xFFFE, 0xFFFE}, {0, 0xFFFE, 0xFFFE}};
        Bytes sheetsData = W(6);
        for (const auto& e : entries) sheetsData = sheetsData + W(e[0]) + W(e[1]) + W(e[2]);
        ext.ReadExternSheet(sheetsData);
        const Bytes formula = Bytes {0x3A} + W(0) + W(0) + W(0xC000);
        handler.InternalNames().ReadName(W(0) + Bytes {0, 6} + W(7) + W(0) + W(0) + Bytes {0, 0, 0, 0} + Bytes {0} +
                                             Ascii("Stawka") + formula,
                                         xvExcel97, 1250);
        // A built-in name is stored as a single code instead of letters; 6 reads as Print_Area. It
        // is the second name, so tokens refer to it as 2.
        handler.InternalNames().ReadName(W(nameBuiltIn) + Bytes {0, 1} + W(7) + W(0) + W(1) + Bytes {0, 0, 0, 0} +
                                             Bytes {0, 6} + formula,
                                         xvExcel97, 1250);
    }

    // Decodes as if in the first cell of the first sheet.
    std::u16string Text(const Bytes& tokens) { return handler.DecodeFormulaAt(tokens, tokens.size(), 0, 0, 0); }

    TFormulaHandler handler;
    std::vector<std::u16string> sheets {u"Dane", u"Ukryty", u"Q1 Sprzedaż"};
};

TEST_F(FormulaHandlerTest, Biff8ReferencesAndNamesComeFromTheWorkbook)
{
    ReadBiff8Globals();
    // The word after a 3-D token is an entry from ReadBiff8Globals. The top two bits of the column
    // word make row and column relative, so 0xC000 gives A1 and 0 gives $A$1. In the EOMONTH call
    // the count of 3 includes the name itself, which leaves two arguments.
    const std::pair<Bytes, std::u16string> cases[] = {
        {Bytes {0x3A} + W(0) + W(0) + W(0xC000), u"'Q1 Sprzedaż'!A1"},
        {Bytes {0x5B} + W(1) + W(0) + W(1) + W(0) + W(1), u"Dane:Ukryty!$A$1:$B$2"},
        {Bytes {0x3A} + W(2) + W(4) + W(0xC002), u"#REF!C5"},
        {Bytes {0x3C} + W(0) + W(0) + W(0), u"'Q1 Sprzedaż'!#REF!"},
        {Bytes {0x7D} + W(1) + W(0) + W(0) + W(0) + W(0), u"Dane:Ukryty!#REF!"},
        {Bytes {0x3A} + W(3) + W(0) + W(0xC000), u"'C:\\dir\\[a.xls]S1'!A1"},
        {Bytes {0x23} + W(1) + W(0), u"Stawka"},
        {Bytes {0x43} + W(2) + W(0), u"Print_Area"},
        {Bytes {0x39} + W(5) + W(1) + W(0), u"Stawka"},
        {Bytes {0x39} + W(4) + W(1) + W(0) + Ref8(0x24, 0, 0xC000) + Int(1) + FuncVar8(3, 255), u"EOMONTH(A1,1)"},
        {Bytes {0x18, 0x06} + W(6) + Bytes {2, 0}, u"C7"},
    };
    for (const auto& [tokens, expected] : cases) EXPECT_EQ(Text(tokens), expected);

    // Tokens count names from 1 and the list from 0, so name 3 of two is reported as index 2.
    const Bytes missingName = Bytes {0x23} + W(3) + W(0);
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { Text(missingName); }), HasSubstr("List index out of bounds (2)"));
    const Bytes missingEntry = Bytes {0x3A} + W(9) + W(0) + W(0);
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { Text(missingEntry); }), HasSubstr("out of bounds"));

    handler.Clear();
    EXPECT_EQ(handler.InternalNames().Count(), 0);
    EXPECT_EQ(handler.ExternalNames().ExtSheetCount(), 0);
}

TEST_F(FormulaHandlerTest, Biff5SheetsAndNamesInTheFilesCodePage)
{
    handler.SetVersion(xvExcel50);
    handler.SetCodePage(1250);
    // "Łączna" in code page 1250.
    handler.InternalNames().ReadName(W(0) + Bytes {0, 6} + W(3) + W(0) + W(0) + Bytes {0, 0, 0, 0} +
                                         Bytes {0xA3, 0xB9, 0x63, 0x7A, 0x6E, 0x61} + Int(1),
                                     xvExcel50, handler.CodePage());
    // BIFF5 tokens hold the first and last sheet themselves, after 0xFFFF for this workbook and
    // eight filler bytes, so no entries are read here. The relative bits sit in the row word and
    // the column is one byte.
    const std::pair<Bytes, std::u16string> cases[] = {
        {Bytes {0x3A} + W(0xFFFF) + Bytes(8, 0) + W(2) + W(2) + W(0xC000) + Bytes {0}, u"'Q1 Sprzedaż'!A1"},
        {Bytes {0x3B} + W(0xFFFF) + Bytes(8, 0) + W(0) + W(1) + W(0) + W(1) + Bytes {0, 1}, u"Dane:Ukryty!$A$1:$B$2"},
        {Bytes {0x3C} + W(0xFFFF) + Bytes(8, 0) + W(1) + W(1) + W(0) + Bytes {0}, u"Ukryty!#REF!"},
        {Bytes {0x23} + W(1) + Bytes(12, 0), u"Łączna"},
        {Bytes {0x17, 3, 0x9C, 0xB3, 'o'}, u"\"śło\""},
    };
    for (const auto& [tokens, expected] : cases) EXPECT_EQ(Text(tokens), expected);
}

TEST_F(FormulaHandlerTest, Biff5ExternalNamesComeFromTheirExternSheet)
{
    handler.SetVersion(xvExcel50);
    handler.SetCodePage(1250);
    // The sheet number is signed: -1 reaches the first EXTERNSHEET record, as the call below
    // shows, and 2 the second. Names count from 1 within their record.
    const auto nameX = [](int16_t externSheet, uint16_t name) {
        return Bytes {0x39} + W(static_cast<uint16_t>(externSheet)) + Bytes(8, 0) + W(name) + Bytes(12, 0);
    };
    const Bytes call = nameX(-1, 1) + Bytes {0x44} + W(0xC000) + Bytes {0} + Int(1) + Bytes {0x22, 3, 0xFF, 0};
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { Text(call); }), HasSubstr("no external references"));

    TExternalNames& ext = handler.ExternalNames();
    ext.ReadExternSheet5(Bytes {1, 0x03}, handler.CodePage());
    ext.ReadExternName5(W(0) + W(0) + W(0) + Bytes {7} + Ascii("EOMONTH") + W(0), handler.CodePage());
    // From here names belong to this second record: Kurs is its name 1 and Sumą its name 2.
    ext.ReadExternSheet5(Bytes {12, 1, 1, 'C', 'd', 'i', 'r', 3, 'b', '.', 'x', 'l', 's'}, handler.CodePage());
    ext.ReadExternName5(W(0) + W(0) + W(0) + Bytes {4} + Ascii("Kurs") + W(0), handler.CodePage());
    ext.ReadExternName5(W(0) + W(0) + W(0) + Bytes {4, 'S', 'u', 'm', 0xB9}, handler.CodePage());

    EXPECT_EQ(Text(call), u"EOMONTH(A1,1)");
    EXPECT_EQ(Text(nameX(2, 1)), u"'C:\\dir\\b.xls'!Kurs");
    EXPECT_EQ(Text(nameX(2, 2)), u"'C:\\dir\\b.xls'!Sumą");
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { Text(nameX(3, 1)); }), HasSubstr("out of bounds"));
    // The first record exists but has only one name, while the check before it asks for a third
    // record that was not read.
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { Text(nameX(1, 2)); }), HasSubstr("out of bounds"));
    EXPECT_THAT(test::ThrownMessage<EXLSError>([&] {
                    // The length says 9 characters but one follows, and the error must name the
                    // record.
                    ext.ReadExternName5(W(0) + W(0) + W(0) + Bytes {9, 'a'}, 1250);
                }),
                HasSubstr("EXTERNNAME"));
}

TEST_F(FormulaHandlerTest, FormulasWithoutACellResolveAgainstMinusOne)
{
    // These tokens hold offsets. Without a cell they count from row and column -1: offsets 1 and 2
    // give row 0, column 1, which is B1. The second has a fixed column, and its row -1 wraps to
    // 65535, shown as 65536. From column 4, row 9 the same tokens give G11 and $A10.
    const Bytes tokens = Ref8(0x2C, 1, 0xC002) + Ref8(0x2C, 0, 0x8000) + Bytes {0x03};
    EXPECT_EQ(handler.DecodeFormula(tokens, tokens.size()), u"B1+$A65536");
    EXPECT_EQ(handler.DecodeFormulaAt(tokens, tokens.size(), 0, 4, 9), u"G11+$A10");
}

TEST_F(FormulaHandlerTest, EncoderLookupsFindOrAddEntries)
{
    ReadBiff8Globals();
    int32_t sheet = -1, entry = -1;
    EXPECT_TRUE(handler.LookupExternSheet(u"", u"", sheet, entry, false, u"", u"Q1 Sprzedaż"));
    EXPECT_EQ(sheet, 2);
    EXPECT_EQ(entry, 0);
    EXPECT_TRUE(handler.LookupExternSheet(u"", u"", sheet, entry, false, u"", u"Ukryty"));
    EXPECT_EQ(sheet, 1);
    // Entry 1 covers this sheet only as part of a span, so it doesn't match and a new entry
    // follows the existing 0 to 5.
    EXPECT_EQ(entry, 6);
    EXPECT_EQ(handler.ExternalNames().ExtSheet(6).Book, 0);
    EXPECT_FALSE(handler.LookupExternSheet(u"", u"", sheet, entry, false, u"", u"Brak"));
    EXPECT_TRUE(handler.LookupExternSheet(u"C:\\dir", u"b.xls", sheet, entry, true, u"", u"Arkusz"));
    EXPECT_EQ(entry, 7);
    // The match ignores case, and the result counts from 0, unlike the number in a name token.
    EXPECT_EQ(handler.FindNameIndex(u"STAWKA"), 0);
    EXPECT_EQ(handler.FindNameIndex(u"brak"), -1);

    handler.SheetInserted(0);
    // Formulas store the entry number, not the sheet, so moving the entry from sheet 2 to 3 keeps
    // their tokens valid.
    EXPECT_EQ(handler.ExternalNames().ExtSheet(0).FirstSheet, 3);
}

}  // namespace
}  // namespace ov::xls
