// Records, CONTINUE chains, strings across CONTINUE boundaries, cells and their values.
#include "tests/workbook/adapter/rec_bytes.h"
#include "workbook/adapter/cell_records.h"
#include "workbook/adapter/cells.h"
#include "workbook/adapter/excel_string.h"
#include "workbook/adapter/rec_error.h"
#include "workbook/adapter/sheet.h"
#include "workbook/adapter/workbook_globals.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ov::xlsrec {
namespace {

using test::FailureCode;
using test::StreamOf;
using test::TBody;
using test::TStreamBytes;

// Reads the first record of a stream with the factory.
std::unique_ptr<TBaseRecord> ReadOne(TStream& stream)
{
    // The header is two little-endian words, id then body size. Read as one 32-bit value, it has
    // the id in the low half and the size in the high half, which is the form CreateRecord takes.
    // CreateRecord then reads the body and whatever following records belong to it.
    uint8_t header[4];
    stream.ReadBuffer(header, 4);
    return CreateRecord(stream, GetLongWord(header, 0));
}

TEST(RecordChain, ContinueRecordsJoinAndKeepTheirSplit)
{
    TStreamBytes bytes;
    // Four records with bodies of 10, 3, 0 and 7 bytes. The empty one in the middle must stay a
    // link of its own and not end the chain.
    bytes.Add(0x00EC, TBody().Zeros(10))
        .Add(0x003C, TBody().Zeros(3))
        .Add(0x003C, TBody())
        .Add(0x003C, TBody().Zeros(7));
    bytes.Add(0x000A, TBody());
    auto stream = StreamOf(bytes.Bytes);
    std::unique_ptr<TBaseRecord> record = ReadOne(*stream);
    int pieces = 0;
    // The first record is not counted, so three CONTINUE records give 3.
    for (const TBaseRecord* piece = record->Continue(); piece; piece = piece->Continue()) ++pieces;
    EXPECT_EQ(pieces, 3);
    // Four headers of 4 bytes and 20 bytes of bodies.
    EXPECT_EQ(record->TotalSize(), 4 * 4 + 20);
    EXPECT_EQ(record->TotalSizeNoHeaders(), 20);
    EXPECT_EQ(stream->GetPosition(), 4 * 4 + 20);  // left at the EOF's header
    TMemoryStream out;
    // Saving the clone checks two things at once: that Clone copies the whole chain, and that the
    // split points are written back where they were. The 4 bytes left out of the comparison are
    // the EOF record.
    record->Clone()->SaveToStream(out);
    EXPECT_EQ(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()),
              std::vector<uint8_t>(bytes.Bytes.begin(), bytes.Bytes.end() - 4));
}

TEST(RecordChain, EmptyRecordHasNoBodyAndStreamEndIsNoError)
{
    // After the body the reader looks for a CONTINUE record. Here the stream ends instead, and
    // that must count as the end of the chain.
    TStreamBytes bytes;
    bytes.Add(0x000A, TBody());
    auto stream = StreamOf(bytes.Bytes);
    std::unique_ptr<TBaseRecord> record = ReadOne(*stream);
    EXPECT_EQ(record->DataSize(), 0);
    EXPECT_EQ(record->TotalSize(), 4);
    EXPECT_TRUE(record->Body().empty());
}

TEST(RecordChain, AMillionEmptyContinueRecordsAreReadAndFreedInLoops)
{
    // A chain this long would exhaust the stack if reading, cloning or destroying it recursed once
    // per link.
    TStreamBytes bytes;
    bytes.Add(0x00EC, TBody().Zeros(2));
    std::vector<uint8_t> empty = {0x3C, 0x00, 0x00, 0x00};
    bytes.Bytes.reserve(4'000'100);
    for (int i = 0; i < 1'000'000; ++i) bytes.Bytes.insert(bytes.Bytes.end(), empty.begin(), empty.end());
    auto stream = StreamOf(bytes.Bytes);
    std::unique_ptr<TBaseRecord> record = ReadOne(*stream);
    // The first record takes 4 + 2 bytes and the million empty ones 4 each.
    EXPECT_EQ(record->TotalSize(), 4'000'006);
    std::unique_ptr<TBaseRecord> copy = record->Clone();
    EXPECT_EQ(copy->TotalSize(), 4'000'006);
    // Reading past the data runs through the whole chain and fails cleanly.
    const TBaseRecord* piece = record.get();
    size_t position = 0;
    uint8_t target[3];
    // Three bytes are asked for and the chain holds two, so the read has to walk through the empty
    // pieces to the end before it can fail.
    EXPECT_EQ(FailureCode([&] { ReadRecordBytes(piece, position, 3, target); }), rmReadingRecord);
}

TEST(RecordChain, TruncatedBodyAndRefusedRecords)
{
    // The streams are raw bytes, header included, because TStreamBytes::Add writes the true body
    // size and could not produce the truncated case. Code 0 means that the read succeeds.
    struct {
        std::vector<uint8_t> Bytes;
        int32_t Code;
    } cases[] = {
        {{0x03, 0x02, 0x0E, 0x00, 1, 2, 3}, rmFileInvalid},  // NUMBER announcing 14 bytes, 3 present
        {{0x2F, 0x00, 0x02, 0x00, 0, 0}, rmPasswordProtected},  // FILEPASS
        {{0x09, 0x08, 0x04, 0x00, 0x00, 0x05, 0x10, 0x00}, rmInvalidVersion},  // BOF of version 5
        {{0x36, 0x02, 0x04, 0x00, 0, 0, 0, 0}, 0},  // a TABLE alone is read; only its place is checked
    };
    for (auto& c : cases) {
        auto stream = StreamOf(c.Bytes);
        EXPECT_EQ(FailureCode([&] { ReadOne(*stream); }), c.Code);
    }
}

TEST(RecordChain, AnEmptyHeaderOfACountAloneReadsAndErrorsNameTheirRecord)
{
    TStreamBytes sheet;
    // The header body is only the two-byte count of zero, without the option byte that Str16 would
    // add. It has to read as empty text and leave the footer after it intact.
    sheet.Bof(0x10).Add(0x0014, TBody().W(0)).Add(0x0015, TBody().Str16(u"Stopka")).Eof();
    auto book = test::LoadBook(TStreamBytes().Globals({u"A"}).Append(sheet));
    ASSERT_NE(book->WorkSheets(0), nullptr);
    EXPECT_EQ(book->WorkSheets(0)->Print.PageHeader, u"");
    EXPECT_EQ(book->WorkSheets(0)->Print.PageFooter, u"Stopka");

    // A header promising five characters and holding two: the fifth record, at byte 57.
    TStreamBytes damaged;
    // The globals take 20 (BOF) + 13 (sheet entry) + 4 (EOF) = 37 bytes, and the sheet's BOF
    // another 20. The header record therefore starts at 57, which is 0x39, as the fifth record
    // counted from the start of the stream.
    damaged.Bof(0x10).Add(0x0014, TBody().W(5).B(0).Narrow(u"ab")).Eof();
    // Stays empty if nothing is thrown, and the search below then fails the test.
    std::string message;
    try {
        test::LoadBook(TStreamBytes().Globals({u"A"}).Append(damaged));
    } catch (const EXlsRecError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("(record #5, id 0x0014, offset 0x00000039)"), std::string::npos) << message;
}

// Found by fuzzing: outside a sheet, the STRING after a FORMULA stayed a record of its own and
// the formula wrote an empty one of its own before it: the copy read back different.
TEST(RecordChain, AFormulaKeepsItsTextResultOutsideASheet)
{
    // The 0xFFFF word closing the eight result bytes marks a result that is not a number, and the
    // leading 0 says it is text held in a STRING record. The last three bytes are the expression,
    // the integer constant 1.
    const TBody formula = TBody().W(0).W(0).W(15).B(0).Zeros(5).W(0xFFFF).W(0).D(0).W(3).B(0x1E).W(1);
    TStreamBytes globals;
    globals.Bof(5).Add(0x0006, formula).Add(0x0207, TBody().Str16(u"abc")).Sheet(u"A").Eof();
    TStreamBytes sheet;
    sheet.Bof(0x10).Eof();
    auto book = test::LoadBook(TStreamBytes().Append(globals).Append(sheet));
    TMemoryStream written;
    book->SaveToStream(written);
    std::vector<uint8_t> bytes(written.Bytes().begin(), written.Bytes().end());
    // One STRING record, with the text.
    size_t strings = 0;
    // Steps from header to header: the size word is at offset 2, and the next record starts 4
    // bytes plus that size further on.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4u + GetWord(bytes.data(), at + 2)) {
        if (GetWord(bytes.data(), at) != 0x0207) continue;
        ++strings;
        // The first word of the body is the character count: 3 for "abc", where an empty STRING
        // would have 0.
        EXPECT_EQ(GetWord(bytes.data(), at + 4), 3u);
    }
    EXPECT_EQ(strings, 1u);
}

TEST(RecordChain, FormulaTakesItsTableArrayAndString)
{
    TBody formula;
    // A formula with a text result and an expression of length 0; the text itself must come from
    // the STRING record that follows.
    formula.W(2).W(3).W(15).B(0).B(0).Zeros(4).W(0xFFFF).W(0).D(0).W(0);
    TStreamBytes bytes;
    // One read has to take all three records: the formula keeps the TABLE and turns the STRING
    // into its value.
    bytes.Add(0x0006, formula).Add(0x0236, TBody().Zeros(16)).Add(0x0207, TBody().Str16(u"wynik"));
    auto stream = StreamOf(bytes.Bytes);
    std::unique_ptr<TBaseRecord> record = ReadOne(*stream);
    auto* f = dynamic_cast<TFormulaRecord*>(record.get());
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->TableRecord(), nullptr);
    EXPECT_EQ(std::get<std::u16string>(f->Value), u"wynik");
    // Nothing is left for the caller, who would otherwise meet the STRING as a record of its own.
    EXPECT_EQ(stream->GetPosition(), static_cast<int64_t>(bytes.Bytes.size()));

    TStreamBytes array;
    array.Add(0x0006, formula).Add(0x0221, TBody().W(2).W(3).B(0).B(0).Zeros(6).W(0)).Add(0x0207, TBody().Str16(u"x"));
    auto arrayStream = StreamOf(array.Bytes);
    // Replacing record destroys the first formula, so f must not be used from here on.
    record = ReadOne(*arrayStream);
    EXPECT_NE(static_cast<TFormulaRecord&>(*record).ArrayRecord(), nullptr);
    EXPECT_EQ(std::get<std::u16string>(static_cast<TFormulaRecord&>(*record).Value), u"x");

    TStreamBytes misplaced;
    // A TABLE may follow a formula only. The check is made while reading the record before it, so
    // the NUMBER is what fails to read.
    misplaced.Add(0x0203, TBody().W(0).W(0).W(0).F(1)).Add(0x0236, TBody().Zeros(16));
    auto misplacedStream = StreamOf(misplaced.Bytes);
    EXPECT_EQ(FailureCode([&] { ReadOne(*misplacedStream); }), rmFileInvalid);
    TStreamBytes stray;
    // The same rule for STRING: after a NUMBER there is no formula to take the text.
    stray.Add(0x0203, TBody().W(0).W(0).W(0).F(1)).Add(0x0207, TBody().Str16(u"x"));
    auto strayStream = StreamOf(stray.Bytes);
    EXPECT_EQ(FailureCode([&] { ReadOne(*strayStream); }), rmFileInvalid);
}

TEST(RecordChain, EachFixedFieldClassOneByteShortIsRefused)
{
    // Size is the shortest body each class accepts. The bodies are all zeros, so counts inside
    // them are 0 and ask for no further bytes. When a class starts to read another fixed field,
    // its size here has to grow with it.
    struct {
        uint16_t Id;
        size_t Size;
    } classes[] = {{xrNUMBER, 14},     {xrRK, 10},
                   {xrFORMULA, 22},    {xrLABELSST, 10},
                   {xrBOOLERR, 8},     {xrBLANK, 6},
                   {xrXF, 20},         {xrFONT, 16},
                   {xrFORMAT, 5},      {xrNAME, 15},
                   {xrSETUP, 34},      {xrWINDOW1, 16},
                   {xrWINDOW2, 2},     {xrROW, 16},
                   {xrCOLINFO, 10},    {xrNOTE, 8},
                   {xrSST, 8},         {xrBOUNDSHEET, 8},
                   {xrMULRK, 6},       {xrMULBLANK, 6},
                   {xrSHRFMLA, 10},    {xrTXO, 14},
                   {xrLEFTMARGIN, 8},  {xrHCENTER, 2},
                   {xrWSBOOL, 2},      {xrDEFAULTROWHEIGHT, 4},
                   {xrDEFCOLWIDTH, 2}, {xrPALETTE, 2},
                   {xrCONDFMT, 14},    {xrCF, 6},
                   {xrCHARTAI, 8},     {xrEXTERNSHEET, 2},
                   {xrLABEL, 9},       {xrARRAY, 6}};
    for (auto& c : classes) {
        SCOPED_TRACE(c.Id);
        // The two bodies differ only in length, so a refusal of the second can only come from the
        // size check.
        std::vector<uint8_t> full(c.Size, 0), shorter(c.Size - 1, 0);
        if (c.Id == xrFONT) full[14] = 0;  // a name of no characters
        EXPECT_EQ(FailureCode([&] { MakeRecord(c.Id, full); }), 0);
        try {
            MakeRecord(c.Id, shorter);
            // Records the failure without leaving the test, so the remaining classes are still
            // tried.
            ADD_FAILURE() << "made";
        } catch (const EXlsRecError& e) {
            EXPECT_EQ(e.Code(), rmInvalidRecord);
            char expected[64];
            // The id is in lower-case hex without padding: NUMBER gives "0x203". MakeRecord has no
            // stream position to report, so the whole message must match.
            std::snprintf(expected, sizeof expected, "Record with ID 0x%x is invalid", c.Id);
            EXPECT_STREQ(e.what(), expected);
        }
    }
}

TEST(CellValues, RKDecoding)
{
    // Bit 0 of an RK means divide by 100, and bit 1 means that the upper 30 bits are a signed
    // integer; without bit 1 they are the top bits of a double. So 6 is binary 110, the integer 1,
    // and 7 is the same divided by 100. 0xFFFFFFFE needs a sign-keeping shift to give -1. The last
    // three values are the ends of the 30-bit range, 2^29 - 1 and -2^29, the latter also divided
    // by 100.
    struct {
        uint32_t Rk;
        double Value;
    } cases[] = {
        {0x3FF00000, 1.0},         {0x00000006, 1.0},          {0x00000007, 0.01},        {0xFFFFFFFE, -1.0},
        {0xFFFFFFFA, -2.0},        {0x3FF00001, 0.01},         {0xC0000000, -2.0},        {0x0000FFFE, 16383.0},
        {0x7FFFFFFE, 536870911.0}, {0x80000002, -536870912.0}, {0x80000003, -5368709.12},
    };
    for (auto& c : cases) {
        EXPECT_EQ(DecodeRK(c.Rk), c.Value) << std::hex << c.Rk;
        // The same value is decoded again through a whole record, where it follows the row, column
        // and XF words.
        auto record = MakeRecord(xrRK, TBody().W(0).W(0).W(0).D(c.Rk).Bytes);
        EXPECT_EQ(std::get<double>(static_cast<TCellRecord&>(*record).GetValue()), c.Value);
    }
    for (double v : {1.0, 0.01, -5.0, 1234.5, 536870911.0, -0.25}) {
        // Several encodings can stand for one value (1.0 is both 6 and 0x3FF00000 above), so only
        // the round trip is checked and not the bits chosen.
        std::optional<uint32_t> rk = EncodeRK(v);
        ASSERT_TRUE(rk.has_value()) << v;
        EXPECT_EQ(DecodeRK(*rk), v);
    }
    // This value has no RK form: it is no integer, not even times 100, and its low mantissa bits
    // are not zero.
    EXPECT_FALSE(EncodeRK(3.14159265358979).has_value());
}

TEST(CellValues, BoolErrAndFormulaResults)
{
    // The last entry is a code outside the known set; it falls back to the text of code 0.
    const std::pair<uint8_t, const char16_t*> errors[] = {{0, u"#NULL!"}, {7, u"#DIV/0!"}, {15, u"#VALUE!"},
                                                          {23, u"#REF!"}, {29, u"#NAME?"}, {36, u"#NUM!"},
                                                          {42, u"#N/A"},  {99, u"#NULL!"}};
    for (auto& [code, text] : errors) {
        // The byte after the code tells the kinds apart: 1 makes it an error, 0 a boolean. Code 7
        // with 1 is therefore #DIV/0!, and 1 with 0 below is true.
        auto record = MakeRecord(xrBOOLERR, TBody().W(0).W(0).W(0).B(code).B(1).Bytes);
        EXPECT_EQ(std::get<std::u16string>(static_cast<TCellRecord&>(*record).GetValue()), text);
    }
    auto yes = MakeRecord(xrBOOLERR, TBody().W(0).W(0).W(0).B(1).B(0).Bytes);
    EXPECT_EQ(std::get<bool>(static_cast<TCellRecord&>(*yes).GetValue()), true);

    // Puts the given eight result bytes into a minimal formula: row, column and XF before them,
    // then the options, a recognisable 32-bit value and an expression of length 0.
    auto formula = [](TBody result) {
        TBody body;
        body.W(1).W(1).W(0).Raw(result.Bytes).W(0).D(0x12345678).W(0);
        return MakeRecord(xrFORMULA, body.Bytes);
    };
    auto number = formula(TBody().F(2.5));
    EXPECT_EQ(std::get<double>(static_cast<TCellRecord&>(*number).GetValue()), 2.5);
    // With 0xFFFF in the last word the first byte selects the type: 1 boolean, 2 error, 3 empty
    // text. For the first two the value is in the third byte.
    auto boolean = formula(TBody().B(1).B(0).B(1).B(0).B(0).B(0).W(0xFFFF));
    EXPECT_EQ(std::get<bool>(static_cast<TCellRecord&>(*boolean).GetValue()), true);
    auto error = formula(TBody().B(2).B(0).B(7).B(0).B(0).B(0).W(0xFFFF));
    EXPECT_EQ(std::get<std::u16string>(static_cast<TCellRecord&>(*error).GetValue()), u"#DIV/0!");
    // Type 3 is complete in itself and waits for no STRING record.
    auto emptyText = formula(TBody().B(3).B(0).B(0).B(0).B(0).B(0).W(0xFFFF));
    EXPECT_EQ(std::get<std::u16string>(static_cast<TCellRecord&>(*emptyText).GetValue()), u"");
    // Written back, the formula keeps its cached result and its own options: it asks for no
    // calculation on load that the file did not ask for, and keeps one the file asked for.
    const uint8_t* d = number->Data();
    // The result starts at offset 6, after three words. The options follow at 14 and the 32-bit
    // value at 16.
    EXPECT_EQ(GetDouble(d, 6), 2.5);
    EXPECT_EQ(GetLongWord(d, 16), 0x12345678u);
    EXPECT_EQ(GetWord(d, 14), 0);
    // The error code is the third result byte, at 6 + 2.
    EXPECT_EQ(error->Data()[8], 7);
    TBody asking;
    asking.W(1).W(1).W(0).F(2.5).W(0x0003).D(0x12345678).W(0);
    EXPECT_EQ(GetWord(MakeRecord(xrFORMULA, asking.Bytes)->Data(), 14), 0x0003);
}

TEST(CellGrid, MultipleRecordsSplitIntoCells)
{
    TCells cells;
    // Row 4, first column 2, three pairs of XF and RK, then the last column 4. The RK values 6,
    // 0x3FF00000 and 7 are 1, 1 and 0.01, so integer, floating and divided forms are all split.
    auto mulrk = MakeRecord(xrMULRK, TBody().W(4).W(2).W(21).D(6).W(22).D(0x3FF00000).W(23).D(7).W(4).Bytes);
    cells.AddMultipleCells(static_cast<TMultipleValueRecord&>(*mulrk));
    // The same layout without values: XFs 31 and 32 for columns 6 to 7.
    auto mulblank = MakeRecord(xrMULBLANK, TBody().W(4).W(6).W(31).W(32).W(7).Bytes);
    cells.AddMultipleCells(static_cast<TMultipleValueRecord&>(*mulblank));
    const double values[] = {1, 1, 0.01};
    for (int i = 0; i < 3; ++i) {
        TXlsCellValue cell = cells.CellList.GetValue(4, 2 + i);
        EXPECT_EQ(std::get<double>(cell.Value), values[i]);
        EXPECT_EQ(cell.XF, 21 + i);
    }
    for (int i = 0; i < 2; ++i) {
        TXlsCellValue cell = cells.CellList.GetValue(4, 6 + i);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(cell.Value));
        EXPECT_EQ(cell.XF, 31 + i);
    }
    // Column 5 lies between the two runs and must not be filled in.
    EXPECT_EQ(cells.CellList.GetValue(4, 5).XF, -1);
    EXPECT_EQ(cells.CellList.GetValue(3, 2).XF, -1);
    // Rows run from 0 to 65535 and columns from 0 to 255. An index outside is an error with its
    // own code, unlike an empty cell inside the grid.
    EXPECT_EQ(FailureCode([&] { cells.CellList.GetValue(65536, 0); }), rmInvalidRow);
    EXPECT_EQ(FailureCode([&] { cells.CellList.GetValue(0, 256); }), rmInvalidColumn);
    EXPECT_EQ(FailureCode([&] { cells.CellList.GetValue(-1, 0); }), rmInvalidRow);
    // A MULRK whose last column word is missing ends early instead of reading past its body.
    auto cut = MakeRecord(xrMULRK, TBody().W(9).W(0).W(21).D(6).Bytes);
    cells.AddMultipleCells(static_cast<TMultipleValueRecord&>(*cut));
    // The ten-byte body passes the size check, yet its one pair yields no cell, since the two
    // bytes for the last column are not there beside it.
    EXPECT_EQ(cells.CellList.GetValue(9, 0).XF, -1);
}

// Plain cells are held without a record object; asking for their record, moving their row,
// replacing and removing them must give the same bytes and values as records kept whole.
TEST(CellGrid, CompactCellsKeepTheirBytes)
{
    struct TCase {
        uint16_t Id;
        std::vector<uint8_t> Body;
        TVariant Value;
    };
    // The order matters: the column equals the index and the XF is 17 plus the index, and the loop
    // below depends on both.
    const std::vector<TCase> cases = {
        {xrNUMBER, TBody().W(2).W(0).W(17).F(-0.1).Bytes, -0.1},
        {xrRK, TBody().W(2).W(1).W(18).D(0x3FF00000).Bytes, 1.0},
        {xrBLANK, TBody().W(2).W(2).W(19).Bytes, std::monostate {}},
        {xrBOOLERR, TBody().W(2).W(3).W(20).B(1).B(0).Bytes, true},
        {xrBOOLERR, TBody().W(2).W(4).W(21).B(7).B(1).Bytes, std::u16string(u"#DIV/0!")},
        // A longer body than usual stays a record of its own and keeps its extra bytes.
        {xrNUMBER, TBody().W(2).W(5).W(22).F(2.5).B(0xAB).Bytes, 2.5},
    };
    TCells cells;
    int64_t size = 0;
    for (const TCase& c : cases) {
        auto record = MakeRecord(c.Id, c.Body);
        // AsCell gives the same object as a cell pointer, so ownership passes from the released
        // base pointer to the new one without a copy.
        cells.AddCell(std::unique_ptr<TCellRecord>(record.release()->AsCell()), 2);
        size += 4 + static_cast<int64_t>(c.Body.size());
    }
    // The row reports the size its cells will have when written, a 4-byte header and the body for
    // each, whether or not a record object exists.
    EXPECT_EQ(cells.CellList.Row(2)->TotalSize(), size);
    // Moved down by inserted rows before any record is asked for: the row word follows.
    cells.InsertRows(1, 3);
    // Three rows inserted above move row 2 to row 5.
    const TCellRecordList* row = cells.CellList.Row(5);
    ASSERT_NE(row, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        const uint16_t column = static_cast<uint16_t>(i);
        // Value and id are read before Find, because asking for the record creates it and the
        // compact form would no longer be the one tested.
        TXlsCellValue value = cells.CellList.GetValue(5, column);
        EXPECT_EQ(value.Value, c.Value) << i;
        EXPECT_EQ(value.XF, 17 + static_cast<int32_t>(i)) << i;
        EXPECT_EQ(row->IdAt(i), c.Id) << i;
        const TCellRecord* record = row->Find(column);
        ASSERT_NE(record, nullptr) << i;
        std::vector<uint8_t> expected = c.Body;
        // Only the low byte of the row word changes, from 2 to 5; the remaining bytes must be
        // those loaded.
        expected[0] = 5;
        EXPECT_EQ(std::vector<uint8_t>(record->Body().begin(), record->Body().end()), expected) << i;
        EXPECT_EQ(record->GetValue(), c.Value) << i;
    }
    // Back up after the records were made: they move too.
    cells.DeleteRows(1, 3);
    // Row() reads the record's own row word, which must follow the move back from 5 to 2 now that
    // the record exists.
    EXPECT_EQ(cells.CellList.Row(2)->Find(1)->Row(), 2);
    EXPECT_EQ(cells.CellList.Row(2)->ColumnAt(5), 5);
    EXPECT_TRUE(cells.CellList.Row(2)->Remove(0));
    // The cell removed is the NUMBER in column 0: 4 bytes of header and 14 of body.
    EXPECT_EQ(cells.CellList.Row(2)->TotalSize(), size - 18);
    EXPECT_EQ(cells.CellList.GetValue(2, 0).XF, -1);
}

// A column's and a row's XF go to the cells there are in them, compact ones changed in place
// without a record made; no cell is made where there was none.
TEST(CellGrid, ColumnAndRowFormatsReachTheirCellsOnly)
{
    // The sheet is given a pointer to the globals, so they are declared first and destroyed last.
    TWorkbookGlobals globals;
    TWorkSheet sheet(&globals);
    // Rows 2 and 3 have cells inside and outside column 1. Row 7 has a cell only in column 0, so
    // that a cell wrongly created in column 1 can be noticed.
    const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> cells = {
        {xrNUMBER, TBody().W(2).W(1).W(17).F(-0.1).Bytes},
        {xrRK, TBody().W(2).W(2).W(18).D(0x3FF00000).Bytes},
        {xrBLANK, TBody().W(3).W(1).W(19).Bytes},
        {xrBOOLERR, TBody().W(3).W(2).W(20).B(1).B(0).Bytes},
        {xrNUMBER, TBody().W(3).W(3).W(21).F(2.5).B(0xAB).Bytes},
        {xrRK, TBody().W(7).W(0).W(22).D(0x3FF00000).Bytes},
    };
    for (const auto& [id, body] : cells) {
        auto record = MakeRecord(id, body);
        // The row argument is taken from the first word of the body, so the two cannot disagree.
        sheet.Cells.AddCell(std::unique_ptr<TCellRecord>(record.release()->AsCell()), GetWord(body.data(), 0));
    }
    sheet.SetColXF(1, 40);
    // Row 3 crosses column 1, and the later call wins there: that cell goes from 19 to 40 and then
    // to 50.
    sheet.SetRowXF(3, 50);
    struct TExpected {
        int32_t Row, Column, XF;
    };
    // An XF of -1 stands for no cell. It is expected at (7, 1) and (4, 1) in the formatted column
    // and at (3, 0) in the formatted row.
    const TExpected expected[] = {{2, 1, 40}, {2, 2, 18}, {3, 1, 50}, {3, 2, 50}, {3, 3, 50},
                                  {7, 0, 22}, {7, 1, -1}, {4, 1, -1}, {3, 0, -1}, {2, 0, -1}};
    for (const TExpected& e : expected) {
        EXPECT_EQ(sheet.Cells.CellList.GetValue(e.Row, e.Column).XF, e.XF) << e.Row << "," << e.Column;
    }
    EXPECT_EQ(sheet.Cells.CellList.Row(7)->Count(), 1);
    EXPECT_EQ(sheet.Cells.CellList.Row(4), nullptr);
    // The formats are also kept for the column and the row themselves, not only in the cells they
    // reached.
    EXPECT_EQ(sheet.GetColXF(1), 40);
    EXPECT_EQ(sheet.GetRowXF(3), 50);
    for (int32_t r : {2, 3}) {
        const TCellRecordList& row = *sheet.Cells.CellList.Row(r);
        // Checked after the XFs were set and the values read, which shows that neither step turned
        // a compact cell into a record.
        for (size_t i = 0; i < static_cast<size_t>(row.Count()); ++i) {
            // The longer NUMBER is a record of its own from the start.
            EXPECT_EQ(row.IsCompactAt(i), !(r == 3 && row.ColumnAt(i) == 3)) << r << "," << i;
        }
    }
    // Written, each body carries its new XF and its value unchanged.
    TMemoryStream stream;
    sheet.Cells.CellList.Row(3)->SaveToStream(stream);
    std::span<const uint8_t> bytes = stream.Bytes();
    std::vector<uint16_t> xfs;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4u + GetWord(bytes.data(), at + 2)) {
        // Past the 4-byte header, the row and column words take 4 more bytes, which puts the XF at
        // offset 8.
        xfs.push_back(GetWord(bytes.data(), at + 8));
    }
    EXPECT_EQ(xfs, (std::vector<uint16_t> {50, 50, 50}));
    // The longer NUMBER takes the path for full records, the boolean below the compact one;
    // neither value may be touched by the change of XF.
    EXPECT_EQ(std::get<double>(sheet.Cells.CellList.GetValue(3, 3).Value), 2.5);
    EXPECT_EQ(std::get<bool>(sheet.Cells.CellList.GetValue(3, 2).Value), true);
}

TEST(CellGrid, RowsAndColumns)
{
    TRowRecordList rows;
    // Row 3 with height 600. The 0x40 in the options marks the height as set by hand, which is why
    // it is not automatic.
    rows.AddRecord(std::make_unique<TRowRecord>(xrROW, TBody().W(3).W(0).W(4).W(600).Zeros(4).B(0x40).B(0).W(0).Bytes));
    EXPECT_EQ(rows.RowHeight(3), 600);
    EXPECT_FALSE(rows.IsAutoRowHeight(3));
    EXPECT_TRUE(rows.IsAutoRowHeight(2));
    // A row without a record has height 0 in this list and counts as automatic.
    EXPECT_EQ(rows.RowHeight(2), 0);
    // A second record for the same row is refused; the column list below instead lets a later
    // record overwrite.
    EXPECT_EQ(FailureCode([&] { rows.AddRecord(std::make_unique<TRowRecord>(3)); }), rmDuplicatedRow);

    TColInfoList columns;
    columns.AddRecord(TColInfoRecord(xrCOLINFO, TBody().W(2).W(5).W(4000).W(17).W(1).W(0).Bytes));
    // The last column 0xFFFF is beyond the sheet and is cut to 255, which leaves six columns
    // instead of tens of thousands.
    columns.AddRecord(TColInfoRecord(xrCOLINFO, TBody().W(250).W(0xFFFF).W(100).W(0).W(0).W(0).Bytes));
    columns.AddRecord(TColInfoRecord(xrCOLINFO, TBody().W(4).W(4).W(5000).W(18).W(0).W(0).Bytes));
    // The record for column 4 adds nothing to the count, as 2 to 5 already covers it.
    EXPECT_EQ(columns.Count(), 4 + 6);  // 2-5, then 250-255 only
    int32_t index = 0;
    // Columns 3 and 5 lie beside the overwritten column 4 and must keep the values of the wider
    // range.
    for (uint16_t c : {2, 3, 5}) {
        ASSERT_TRUE(columns.Find(c, index));
        EXPECT_EQ(columns[static_cast<size_t>(index)].Width, 4000);
        EXPECT_EQ(columns[static_cast<size_t>(index)].XF, 17);
    }
    ASSERT_TRUE(columns.Find(4, index));
    EXPECT_EQ(columns[static_cast<size_t>(index)].Width, 5000);  // the later record wins
    // 1 and 6 are the direct neighbours of the range 2 to 5, where a bound off by one would show.
    EXPECT_FALSE(columns.Find(1, index));
    EXPECT_FALSE(columns.Find(6, index));
    EXPECT_TRUE(columns.Find(255, index));
}

// A LABELSST of an SST whose one string is split after each possible byte.
class StringSplit : public ::testing::TestWithParam<int> { };

TEST_P(StringSplit, AtEveryPointAroundTheBoundary)
{
    const std::u16string narrow = u"Zazolc gesla jazn";
    const std::u16string wide = u"Zażółć gęślą jaźń";
    const size_t split = static_cast<size_t>(GetParam());
    // A CONTINUE record states anew whether its characters are 8-bit or 16-bit, so one string may
    // change width at the boundary. The four kinds cover both widths carried on and both changes.
    struct {
        std::u16string Text;
        bool Wide;
        bool SecondWide;  // the characters after the split are stored as 16-bit
    } kinds[] = {
        {narrow, false, false},
        {wide, true, true},
        {narrow, false, true},  // goes on as 16-bit: the first part is widened
        {wide, true, false},  // 16-bit characters going on narrow (a Latin-1 tail)
    };
    for (auto& kind : kinds) {
        std::u16string text = kind.Text;
        // The tail of this text fits in 8 bits while its first two characters do not, so the part
        // after the boundary can be stored narrow without loss.
        if (kind.Wide && !kind.SecondWide) text = u"żą\u00F3\u00F3c";
        // Header (count, flags), then the characters; the boundary falls at byte split of the string.
        TBody header;
        header.W(static_cast<uint16_t>(text.size())).B(kind.Wide ? 1 : 0);
        size_t charSize = kind.Wide ? 2 : 1;
        size_t headerSize = header.Size();
        // The header is 3 bytes, so the 17 characters give 20 bytes narrow and 37 wide. Larger
        // split values have nothing to test for that kind and are skipped.
        size_t total = headerSize + text.size() * charSize;
        if (split > total) continue;
        // Only character boundaries are places a writer splits characters at.
        if (split > headerSize && (split - headerSize) % charSize != 0) continue;
        // For a wide string split at byte 9 this is (9 - 3) / 2 = 3 characters before the
        // boundary.
        size_t charsBefore = split > headerSize ? (split - headerSize) / charSize : 0;
        if (split < headerSize && split != 0) continue;  // a string header is never split
        if (kind.Wide && !kind.SecondWide && split != 0 && charsBefore < 2) continue;  // "żą" stay 16-bit
        TBody first, second;
        first.D(1).D(1);  // the SST's counts
        if (split > 0) first.Raw(header.Bytes);
        for (size_t i = 0; i < charsBefore; ++i) kind.Wide ? first.W(text[i]) : first.B(static_cast<uint8_t>(text[i]));
        if (split == 0) {
            // The whole string in the CONTINUE record.
            second.Raw(header.Bytes);
            for (char16_t c : text) kind.Wide ? second.W(c) : second.B(static_cast<uint8_t>(c));
        } else {
            // With the boundary right behind the last character nothing would be left for the
            // CONTINUE record.
            if (charsBefore == text.size()) continue;
            // The new option byte comes before the remaining characters. A string that starts in
            // the CONTINUE record has its full header there and no such extra byte.
            second.B(kind.SecondWide ? 1 : 0);
            for (size_t i = charsBefore; i < text.size(); ++i) {
                kind.SecondWide ? second.W(text[i]) : second.B(static_cast<uint8_t>(text[i]));
            }
        }
        const std::vector<uint8_t>& sstBody = first.Bytes;
        SCOPED_TRACE(std::string(kind.Wide ? "wide" : "narrow") + (kind.SecondWide ? " then wide" : " then narrow"));
        TStreamBytes bytes;
        bytes.Add(0x00FC, sstBody).Add(0x003C, second);
        auto stream = StreamOf(bytes.Bytes);
        std::unique_ptr<TBaseRecord> record = ReadOne(*stream);
        TSST table;
        table.Load(static_cast<TSSTRecord&>(*record));
        ASSERT_EQ(table.Count(), 1);
        EXPECT_EQ(table[0].Value.Value(), text);
        // Once either part is 16-bit, the joined string is. At split 0 the whole string is written
        // in its first width, so SecondWide plays no part.
        EXPECT_EQ((table[0].Value.OptionFlags() & 1) != 0, kind.Wide || (kind.SecondWide && split > 0));
    }
}

// The end is exclusive, so splits 0 to 39 run, which is past the longest string's 37 bytes.
INSTANTIATE_TEST_SUITE_P(Bytes, StringSplit, ::testing::Range(0, 40));

TEST(SharedStrings, RichAndFarEastStringsAndTheirSizes)
{
    TBody sst;
    sst.D(3).D(3);
    // Option bit 8 adds a run count after the flags and 4 bytes per run, position and font, after
    // the characters.
    sst.W(5).B(0x08).W(2).Narrow(u"Tekst").W(0).W(1).W(3).W(2);  // rich: two runs
    sst.W(5).B(0x00).Narrow(u"Tekst");
    // Options 5 combine 16-bit characters (1) with far-east data (4). Its 32-bit size stands
    // before the characters and the data itself after them.
    sst.W(2).B(0x05).D(3).Wide(u"ąę").B(1).B(2).B(3);  // far-east data
    auto record = MakeRecord(xrSST, sst.Bytes);
    TSST table;
    table.Load(static_cast<TSSTRecord&>(*record));
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table[0].Value.RichTextFormats(), 2);
    // Count, options, run count, five 8-bit characters and two runs: 18 bytes.
    EXPECT_EQ(table[0].Value.TotalSize(), 2u + 1 + 2 + 5 + 8);
    EXPECT_EQ(table[2].Value.Value(), u"ąę");
    EXPECT_EQ(table[2].Value.FarEastData().size(), 3u);
    // The same text with and without runs: one comparison by option byte apart.
    EXPECT_NE(table[0].Value.Compare(table[1].Value), 0);
    EXPECT_EQ(table[1].Value.Compare(TExcelString(2, u"Tekst")), 0);
}

TEST(SharedStrings, SortFindAndReferenceCounts)
{
    TBody sst;
    // Indexes as loaded: 0 gruszka, 1 jabłko, 2 ananas, 3 b. The cells made below refer to these.
    sst.D(4).D(4).Str16(u"gruszka").Str16(u"jabłko").Str16(u"ananas").Str16(u"b");
    auto record = MakeRecord(xrSST, sst.Bytes);
    // Declared before the labels, so it outlives them; destroying a label takes its reference off
    // an entry here.
    TSST table;
    table.Load(static_cast<TSSTRecord&>(*record));
    // Stands for a cell loaded from a file: the index is only a number until AttachToSST ties the
    // label to the entry and counts the reference.
    auto cell = [&](uint32_t index) {
        auto label = std::make_unique<TLabelSSTRecord>(xrLABELSST, TBody().W(0).W(0).W(0).D(index).Bytes);
        label->AttachToSST(table);
        return label;
    };
    auto a = cell(1), b = cell(1), c = cell(0);
    EXPECT_EQ(table[1].RefCount, 2);
    EXPECT_EQ(table[2].RefCount, 0);
    table.Sort();
    // 8-bit strings first (option byte 0), in byte order; 16-bit ones after them.
    EXPECT_EQ(table[0].Value.Value(), u"ananas");
    EXPECT_EQ(table[1].Value.Value(), u"b");
    EXPECT_EQ(table[2].Value.Value(), u"gruszka");
    EXPECT_EQ(table[3].Value.Value(), u"jabłko");
    // The label was attached at index 1 and its string now sits at 3: labels follow their entry,
    // not its position, so sorting does not disturb them.
    EXPECT_EQ(std::get<std::u16string>(a->GetValue()), u"jabłko");
    int32_t position = -1;
    EXPECT_TRUE(table.Find(TExcelString(2, u"gruszka"), position));
    EXPECT_EQ(position, 2);
    // An existing string is not stored twice. The call returns its position and adds a reference,
    // which takes it from the one held by c to 2.
    EXPECT_EQ(table.AddString(u"gruszka"), 2);
    EXPECT_EQ(table[2].RefCount, 2);
    a.reset();
    // Only b still refers to the entry.
    EXPECT_EQ(table[3].RefCount, 1);
    table.Pack();
    EXPECT_EQ(table.Count(), 2);  // "ananas" and "b" had no cell
    // Two entries remain, so index 2 is the first one out of range.
    auto bad = std::make_unique<TLabelSSTRecord>(xrLABELSST, TBody().W(0).W(0).W(0).D(2).Bytes);
    EXPECT_EQ(FailureCode([&] { bad->AttachToSST(table); }), rmFileInvalid);
}

TEST(SharedStrings, DamagedCountsEndInBoundedTime)
{
    auto start = std::chrono::steady_clock::now();
    // A unique count of 2^32-1 with two strings present: the two are read, nothing more is tried.
    TBody sst;
    // The promised count must not drive an allocation or a loop of its own; the data present sets
    // the limit.
    sst.D(0xFFFFFFFF).D(0xFFFFFFFF).Str16(u"a").Str16(u"b");
    auto record = MakeRecord(xrSST, sst.Bytes);
    TSST table;
    table.Load(static_cast<TSSTRecord&>(*record));
    EXPECT_EQ(table.Count(), 2);
    // A 4 GB far-east size with a few bytes present.
    TBody farEast;
    // One character and ten more bytes follow a size of 2^32 - 1. The size has to be checked
    // against the chain and fail, not be reserved up front.
    farEast.D(1).D(1).W(1).B(0x04).D(0xFFFFFFFF).Narrow(u"a").Zeros(10);
    auto huge = MakeRecord(xrSST, farEast.Bytes);
    TSST other;
    EXPECT_EQ(FailureCode([&] { other.Load(static_cast<TSSTRecord&>(*huge)); }), rmReadingRecord);
    // A string cut inside its characters.
    TBody cut;
    cut.D(1).D(1).W(50).B(0).Narrow(u"abc");
    auto cutRecord = MakeRecord(xrSST, cut.Bytes);
    TSST third;
    // Strings missing altogether are tolerated, as in the first case, but one that has begun and
    // lacks its characters is an error.
    EXPECT_EQ(FailureCode([&] { third.Load(static_cast<TSSTRecord&>(*cutRecord)); }), rmReadingRecord);
    // The limit is generous, meant to catch work that grows with the damaged counts and not to
    // measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace ov::xlsrec
