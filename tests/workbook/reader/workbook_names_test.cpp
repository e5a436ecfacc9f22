/*
 * Tests two tables that a workbook reader fills from BIFF records: the names defined inside the
 * workbook and the references to other books. Small builders put record data together as byte
 * vectors, and the tests hand these straight to the tables with no file around them. For external
 * references the order of calls matters: cached rows and external names need a SUPBOOK read before
 * them, and EXTERNSHEET entries point to books by index. The lookups, texts and cached values are
 * then checked, as are the error texts for damaged data, and one test writes external names back
 * and compares the bytes.
 */
#include "platform/core/memory_stream.h"
#include "tests/support/thrown_message.h"
#include "tests/workbook/reader/formula_bytes.h"
#include "tests/workbook/reader/record_bytes.h"
#include "workbook/reader/external_names.h"
#include "workbook/reader/internal_names.h"
#include "workbook/reader/record_ids.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::xls {
namespace {

using test::Bytes;
using test::D;
using test::Int;
using test::W;
using test::operator+;
using ::testing::HasSubstr;

// Copies the characters alone, with neither a length nor a terminator, so the caller has to write
// the count in the width its record uses.
Bytes AsciiBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A BIFF8 NAME record's data with 8-bit characters.
Bytes Name8(uint16_t options, const std::string& name, const Bytes& formula, uint16_t tokenLength, uint16_t sheet = 0,
            const std::string& description = "")
{
    // The fixed part is 14 bytes, followed by an option byte of 0 and the name. tokenLength is
    // passed apart from the formula so that a test can append data behind the tokens or promise
    // more than is there. An empty description leaves out its own option byte too.
    return W(options) + Bytes {0, static_cast<uint8_t>(name.size())} + W(tokenLength) + W(0) + W(sheet) +
        Bytes {0, static_cast<uint8_t>(description.size()), 0, 0} + Bytes {0} + AsciiBytes(name) + formula +
        (description.empty() ? Bytes {} : Bytes {0} + AsciiBytes(description));
}

// A SUPBOOK of another workbook with 8-bit names.
Bytes ExternalBook(const std::string& encodedName, const std::vector<std::string>& sheets)
{
    // The sheet count comes first, then the book name and the sheet names, each as a 16-bit
    // character count, an option byte of 0 and the text.
    Bytes data = W(static_cast<uint16_t>(sheets.size())) + W(static_cast<uint16_t>(encodedName.size())) + Bytes {0} +
        AsciiBytes(encodedName);
    for (const std::string& sheet : sheets)
        data = data + W(static_cast<uint16_t>(sheet.size())) + Bytes {0} + AsciiBytes(sheet);
    return data;
}

// Each entry is a book index with the first and last sheet in that book. The count is taken from
// the list, so a wrong count has to be written by hand.
Bytes ExternSheets(const std::vector<std::array<uint16_t, 3>>& entries)
{
    Bytes data = W(static_cast<uint16_t>(entries.size()));
    for (const auto& e : entries) data = data + W(e[0]) + W(e[1]) + W(e[2]);
    return data;
}

TEST(InternalNames, ReadsBiff8NamesWithTheirFormulaAndTexts)
{
    TInternalNames names;
    // One token byte and three 16-bit fields: 1 + 2 + 2 + 2 = 7, the token length passed with the
    // name below.
    const Bytes stawka = Bytes {0x3A} + W(0) + W(4) + W(0xC001);
    names.ReadName(Name8(0, "Stawka", stawka, 7), xvExcel97, 1250);
    // A built-in name is stored as a single code character, here 6, and only the option flag tells
    // it from an ordinary one-character name. The area token takes 1 + 5 * 2 = 11 bytes.
    names.ReadName(Name8(nameBuiltIn, "\x06", Bytes {0x3B} + W(0) + W(0) + W(9) + W(0) + W(1), 11, 2), xvExcel97, 1250);
    // An array constant in the formula lies between the tokens and the description.
    const Bytes array =
        Bytes {0x20, 0, 0, 0, 0, 0, 0, 0} + Bytes {0} + W(0) + Bytes {0x02} + W(2) + Bytes {0, 'o', 'k'};
    // The token length counts just the first 8 bytes, while the array constant adds 9 more. The
    // reader has to walk through the constant to find where "Opis" begins, and the kept formula is
    // all 17 bytes.
    names.ReadName(Name8(0, "Lista", array, 8, 0, "Opis"), xvExcel97, 1250);

    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.GetName(0), u"Stawka");
    EXPECT_EQ(names.Item(0).Formula, stawka);
    EXPECT_EQ(names.Item(0).TokenLength, 7);
    EXPECT_TRUE(names.Item(0).Read);
    EXPECT_TRUE(names.Item(1).BuiltIn());
    EXPECT_EQ(names.Item(1).FormulaText(), u"Print_Area");
    EXPECT_EQ(names.Item(1).SheetIndex, 2);
    EXPECT_EQ(names.Item(2).Formula, array);
    EXPECT_EQ(names.Item(2).Description, u"Opis");

    // The search ignores case and also finds a built-in name by its written-out text. A name that
    // is not there gives -1 instead of an error.
    EXPECT_EQ(names.FindName(u"stawka"), 0);
    EXPECT_EQ(names.FindName(u"PRINT_AREA"), 1);
    EXPECT_EQ(names.FindName(u"Brak"), -1);
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { names.Item(3); }), HasSubstr("List index out of bounds (3)"));
    names.Clear();
    EXPECT_EQ(names.Count(), 0);
}

TEST(InternalNames, ReadsBiff5NamesInTheFilesCodePage)
{
    TInternalNames names;
    // "Stawka_ł" with ł as 0xB3 of code page 1250, a one-character name and a BIFF5 formula.
    const Bytes formula = Int(7);
    // In BIFF5 no option byte stands between the 14-byte header and the name. The length 8 counts
    // bytes: seven of "Stawka_" and one for the last letter.
    const Bytes data =
        W(0) + Bytes {0, 8} + W(3) + W(0) + W(0) + Bytes {0, 0, 0, 0} + AsciiBytes("Stawka_") + Bytes {0xB3} + formula;
    names.ReadName(data, xvExcel50, 1250);
    names.ReadName(W(0) + Bytes {0, 1} + W(3) + W(0) + W(1) + Bytes {0, 0, 0, 0} + AsciiBytes("x") + formula, xvExcel50,
                   1250);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.GetName(0), u"Stawka_ł");
    EXPECT_EQ(names.Item(0).Formula, formula);
    // Short names keep their text.
    EXPECT_EQ(names.GetName(1), u"x");
}

TEST(InternalNames, DamagedRecordsEndInTheReadersError)
{
    TInternalNames names;
    // In turn: a name of 9 characters with 3 present, 9 token bytes promised with fewer there,
    // data shorter than the fixed header, and a description of 5 characters with 1 present.
    const Bytes cases[] = {
        W(0) + Bytes {0, 9} + W(0) + W(0) + W(0) + Bytes {0, 0, 0, 0} + Bytes {0} + AsciiBytes("abc"),
        Name8(0, "Stawka", Int(1), 9),
        Bytes {1, 2, 3},
        W(0) + Bytes {0, 1} + W(3) + W(0) + W(0) + Bytes {0, 5, 0, 0} + Bytes {0} + AsciiBytes("a") + Int(1) +
            Bytes {0, 'x'},
    };
    for (const Bytes& data : cases)
        EXPECT_THAT(test::ThrownMessage<EXLSError>([&] { names.ReadName(data, xvExcel97, 1250); }), HasSubstr("NAME"));
    // One table took all four records, so a count of 0 shows that a failed read leaves no
    // half-filled name behind.
    EXPECT_EQ(names.Count(), 0);
}

TEST(ExternalNames, SelfBookEntriesAreFoundAddedAndMovedWithInsertedSheets)
{
    TExternalNames ext;
    ext.ReadSupBook(W(3) + W(sbSelf));
    ASSERT_EQ(ext.SupBookCount(), 1);
    EXPECT_EQ(ext.SupBook(0).Kind, sbSelf);
    EXPECT_EQ(ext.SupBook(0).SheetCount, 3u);
    EXPECT_TRUE(ext.SupBook(0).Sheets.empty());
    EXPECT_TRUE(ext.SupBook(0).Names.empty());

    // The arguments are a sheet index and the workbook's sheet count. Asking again for the same
    // sheet gives back the entry made the first time, so the table does not grow.
    const int32_t added = ext.GetOrAddSelfRef(2, 3);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(ext.GetOrAddSelfRef(2, 3), added);
    EXPECT_EQ(ext.SelfSheetIndex(added), 2);

    // Entries read from a record go behind those already there: the added one keeps index 0 and
    // these three become 1 to 3.
    ext.ReadExternSheet(ExternSheets({{0, 1, 2}, {0, 0, 0}, {0, 0xFFFF, 0xFFFF}}));
    // Sheets at or after position 1 move up by one: 2 becomes 3, and the range 1..2 becomes 2..3.
    // Sheet 0 stays, and so does 0xFFFF, which is no sheet position and would wrap to 0 if it were
    // counted up.
    ext.SheetInserted(1);
    EXPECT_EQ(ext.ExtSheet(0).FirstSheet, 3);
    EXPECT_EQ(ext.ExtSheet(1).FirstSheet, 2);
    EXPECT_EQ(ext.ExtSheet(1).LastSheet, 3);
    EXPECT_EQ(ext.ExtSheet(2).FirstSheet, 0);
    EXPECT_EQ(ext.ExtSheet(2).LastSheet, 0);
    EXPECT_EQ(ext.ExtSheet(3).LastSheet, 0xFFFF);
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { ext.ExtSheet(4); }), HasSubstr("out of bounds"));

    ext.Clear();
    EXPECT_EQ(ext.ExtSheetCount(), 0);
    EXPECT_EQ(ext.SupBookCount(), 0);
    // Without any self book, one is made for the new entry.
    EXPECT_EQ(ext.GetOrAddSelfRef(1, 4), 0);
    EXPECT_EQ(ext.SupBook(0).Kind, sbSelf);
    EXPECT_EQ(ext.SupBook(0).SheetCount, 4u);
}

TEST(ExternalNames, BookNamesBecomePaths)
{
    TExternalNames ext;
    // Character 1 opens an encoded path, a second 1 puts the next letter in as a drive, and 3
    // separates folders. The literal is split because a hex escape takes in every hex digit that
    // follows, so "\x01C" would be a single character.
    ext.ReadSupBook(ExternalBook("\x01\x01"
                                 "Cdir\x03plik.xls",
                                 {"Arkusz1", "Q1 Sprzedaz"}));
    // An @ after the 1 starts a network path. With no sheets in the book, its text ends in "!" and
    // has no brackets around the file name.
    ext.ReadSupBook(ExternalBook("\x01\x01@serwer\x03udzial\x03"
                                 "f.xls",
                                 {}));
    // Each character 4 climbs one folder, so two of them give "..\..\".
    ext.ReadSupBook(ExternalBook("\x01\x04\x04wyzej.xls", {"A"}));
    ext.ReadSupBook(W(1) + W(sbAddIn));
    ext.ReadExternSheet(ExternSheets({{0, 1, 1}, {1, 0xFFFE, 0xFFFE}, {2, 0, 0}, {3, 0xFFFE, 0xFFFE}}));
    // The record carries no book index; the name goes to the book read last. The add-in book
    // therefore has to be the last SUPBOOK, and entry 3 finds the name under number 1, as names
    // are counted from 1.
    ext.ReadExternName(W(0) + W(0) + W(0) + Bytes {7, 0} + AsciiBytes("EOMONTH") + W(2) + Bytes {0x1C, 0x17});

    EXPECT_EQ(ext.BookText(0), u"C:\\dir\\[plik.xls]");
    EXPECT_EQ(ext.BookText(1), u"\\\\serwer\\udzial\\f.xls!");
    EXPECT_EQ(ext.BookText(2), u"..\\..\\[wyzej.xls]");
    EXPECT_EQ(ext.ExternSheetText(0, -1), u"'C:\\dir\\[plik.xls]Q1 Sprzedaz'!");
    EXPECT_EQ(ext.ExternSheetText(2, -1), u"'..\\..\\[wyzej.xls]A'!");
    EXPECT_EQ(ext.ExternSheetText(3, 1), u"EOMONTH");
    EXPECT_THAT(test::ThrownMessage<EListError>([&] { ext.ExternSheetText(3, 2); }), HasSubstr("out of bounds"));

    int32_t entry = -1, sheet = -1;
    // Path, file and sheet are compared without regard to case. On success entry is the
    // EXTERNSHEET index and sheet the position within the book.
    EXPECT_TRUE(ext.FindExternSheet(u"c:\\DIR\\", u"PLIK.xls", u"q1 sprzedaz", entry, sheet));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(sheet, 1);
    EXPECT_FALSE(ext.FindExternSheet(u"C:\\dir", u"inny.xls", u"Arkusz1", entry, sheet));

    int32_t book = -1;
    // True means that the reference was there already, and the path matches without its closing
    // backslash. False means that it was added: books 0 to 3 and entries 0 to 3 exist, so both new
    // indexes are 4.
    EXPECT_TRUE(ext.AddExternSheet(u"C:\\dir", u"plik.xls", u"Q1 Sprzedaz", book, entry));
    EXPECT_EQ(book, 0);
    EXPECT_FALSE(ext.AddExternSheet(u"D:\\nowy\\", u"nowy.xls", u"Dane", book, entry));
    EXPECT_EQ(book, 4);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(ext.ExternSheetText(entry, -1), u"'D:\\nowy\\[nowy.xls]Dane'!");
    EXPECT_TRUE(ext.FindExternSheet(u"D:\\nowy", u"nowy.xls", u"dane", entry, sheet));
}

TEST(ExternalNames, CachedValuesAnswerAtTheirColumn)
{
    TExternalNames ext;
    EXPECT_THAT(test::ThrownMessage<Exception>([&] {
                    ext.AddCRN(0, Bytes {0, 0, 0, 0});
                }),
                HasSubstr("No SUPBOOK for CRN"));
    ext.ReadSupBook(ExternalBook("\x01plik.xls", {"S1", "S2"}));
    EXPECT_THAT(test::ThrownMessage<Exception>([&] {
                    ext.AddCRN(2, Bytes {0, 0, 0, 0});
                }),
                HasSubstr("Invalid SUPBOOK Sheet Index"));
    // Columns 1..3 of row 4: 2.5, "ab", TRUE.
    ext.AddCRN(1,
               Bytes {3, 1} + W(4) + Bytes {0x01} + D(2.5) + Bytes {0x02} + W(2) + Bytes {0, 'a', 'b'} +
                   Bytes {0x04, 1, 0, 0, 0, 0, 0, 0, 0});
    ext.AddCRN(1, Bytes {0, 0} + W(5) + Bytes {0x10, 0x07, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_THAT(test::ThrownMessage<EXLSError>([&] { ext.AddCRN(1, Bytes {0, 0, 1}); }), HasSubstr("CRN"));

    TFormulaValue value = ext.GetCRNValue(0, 1, 1, 4);
    EXPECT_EQ(value.Kind, fvFloat);
    EXPECT_EQ(value.Float, 2.5);
    value = ext.GetCRNValue(0, 1, 2, 4);
    EXPECT_EQ(value.Kind, fvString);
    EXPECT_EQ(value.String, u"ab");
    value = ext.GetCRNValue(0, 1, 3, 4);
    EXPECT_EQ(value.Kind, fvBoolean);
    EXPECT_TRUE(value.Boolean);
    value = ext.GetCRNValue(0, 1, 0, 5);
    EXPECT_EQ(value.Kind, fvError);
    EXPECT_EQ(value.Error, errDiv0);
    // A miss gives #VALUE! and no exception: a column past the cached ones, a sheet without cached
    // rows, a row not cached and a sheet the book does not have.
    for (auto [sheet, col, row] : {std::array<int32_t, 3> {1, 4, 4}, {0, 1, 4}, {1, 1, 6}, {7, 1, 4}}) {
        value = ext.GetCRNValue(0, sheet, col, row);
        EXPECT_EQ(value.Kind, fvError);
        EXPECT_EQ(value.Error, errValue);
    }

    // External names: one naming cell C5 of sheet 2 (index 1), a plain one, a DDE and an OLE one.
    ext.ReadExternName(W(0) + W(0) + W(0) + Bytes {4, 0} + AsciiBytes("Kurs") + W(7) + Bytes {0x3A} + W(1) + W(4) +
                       W(2));
    ext.ReadExternName(W(0) + W(0) + W(0) + Bytes {5, 0} + AsciiBytes("Tekst") + W(2) + Bytes {0x1C, 0x17});
    ext.ReadExternName(W(0x0002) + W(0) + W(0) + Bytes {3, 0} + AsciiBytes("dde"));
    ext.ReadExternName(W(0x0012) + W(9) + W(0) + Bytes {3, 0} + AsciiBytes("ole"));
    ext.ReadExternSheet(ExternSheets({{0, 0xFFFE, 0xFFFE}, {0, 0, 0}}));
    // The name's formula points to sheet 1, row 4, column 2, so its value is the "ab" cached
    // above. The second name holds no cell reference and answers with its own text.
    value = ext.GetExternValue(0, 1);
    EXPECT_EQ(value.Kind, fvString);
    EXPECT_EQ(value.String, u"ab");
    value = ext.GetExternValue(0, 2);
    EXPECT_EQ(value.String, u"Tekst");
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { ext.GetExternValue(0, 3); }), HasSubstr("DDE"));
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { ext.GetExternValue(0, 4); }), HasSubstr("OLE"));
    // Entry 1 names a real sheet where entry 0 has 0xFFFE, so it is a cell reference and cannot be
    // asked for a name's value.
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { ext.GetExternValue(1, 1); }),
                HasSubstr("Extern name is a reference."));
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { ext.GetExternValue(2, 1); }),
                HasSubstr("Extrensheet index out of range."));
}

TEST(ExternalNames, ExternalNamesAreWrittenBackAsTheyWereRead)
{
    const Bytes records[] = {
        W(0) + W(1) + W(0) + Bytes {4, 0} + AsciiBytes("Kurs") + W(7) + Bytes {0x3A} + W(1) + W(4) + W(2),
        W(0x0001) + W(0) + W(0) + Bytes {2, 1} + W(u'ż') + W(u'x') + W(2) + Bytes {0x1C, 0x17},
        W(0x7FE2) + W(0) + W(0) + Bytes {6, 0} + AsciiBytes("Temat1") + Bytes {1, 0, 0, 0x02} + W(1) + Bytes {0, 'q'},
        W(0x0012) + W(0x1234) + W(0x5678) + Bytes {3, 0} + AsciiBytes("ole"),
    };
    // The kind follows from the option bits: 0x0002 alone makes a DDE link, as in 0x7FE2, and
    // 0x0010 with it makes an OLE link. 0x0001 leaves an ordinary name.
    const TExtNameKind kinds[] = {enName, enName, enDDE, enOLE};
    TExternalNames ext;
    EXPECT_THAT(test::ThrownMessage<Exception>([&] { ext.ReadExternName(records[0]); }),
                HasSubstr("No SUPBOOK for EXTERNNAME"));
    ext.ReadSupBook(W(1) + W(sbAddIn));
    TMemoryStream target;
    TXLSStream stream;
    stream.OpenWrite(target);
    Bytes expected;
    for (size_t i = 0; i < std::size(records); ++i) {
        ext.ReadExternName(records[i]);
        const TExtName& name = *ext.SupBook(0).Names.back();
        EXPECT_EQ(name.NameKind(), kinds[i]) << i;
        // Each name is written right after it is read, so the target holds the records in the
        // order in which expected is built, headers included.
        name.WriteRecord(stream);
        test::AddRecord(expected, BIFF_EXTERNNAME, records[i]);
    }
    EXPECT_EQ(Bytes(target.Bytes().begin(), target.Bytes().end()), expected);
    EXPECT_EQ(ext.SupBook(0).Names[1]->NameText(), u"żx");
    // The low word is stored first: 0x1234 and then 0x5678 give 0x56781234.
    EXPECT_EQ(static_cast<const TExtNameOLE&>(*ext.SupBook(0).Names[3]).StorageId(), 0x56781234u);
    EXPECT_EQ(static_cast<const TExtNameName&>(*ext.SupBook(0).Names[0]).Formula().size(), 7u);
}

TEST(ExternalNames, DamagedRecordsEndInTheReadersError)
{
    TExternalNames ext;
    // Nine characters are promised and three are there. In the next record the book name is whole,
    // but the first sheet's name has a length and no text.
    EXPECT_THAT(test::ThrownMessage<EXLSError>([&] { ext.ReadSupBook(W(2) + W(9) + Bytes {0} + AsciiBytes("abc")); }),
                HasSubstr("SUPBOOK"));
    EXPECT_THAT(
        test::ThrownMessage<EXLSError>([&] { ext.ReadSupBook(W(2) + W(5) + Bytes {0} + AsciiBytes("a.xls") + W(9)); }),
        HasSubstr("SUPBOOK"));
    EXPECT_THAT(test::ThrownMessage<EXLSError>([&] { ext.ReadExternSheet(W(2) + W(0) + W(0) + W(0)); }),
                HasSubstr("EXTERNSHEET"));
    ext.ReadSupBook(W(1) + W(sbAddIn));
    EXPECT_THAT(test::ThrownMessage<EXLSError>([&] {
                    ext.ReadExternName(W(0) + W(0) + W(0) + Bytes {9, 0, 'a'});
                }),
                HasSubstr("EXTERNNAME"));
    EXPECT_EQ(ext.ExtSheetCount(), 0);
    // The last book is the one an EXTERNNAME goes to, so an empty list there shows that the cut
    // name was not kept.
    EXPECT_TRUE(ext.SupBook(ext.SupBookCount() - 1).Names.empty());
}

}  // namespace
}  // namespace ov::xls
