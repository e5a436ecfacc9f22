// Tests of the record stores of the workbook and its sheets.
#include "workbook/reader/record_store.h"

#include "platform/core/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ov::xls {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<uint16_t> Ids(const TBaseRecordStorage& store)
{
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < store.Count(); ++i) ids.push_back(store.Items(i).RecId);
    return ids;
}

void ExpectMessage(const std::function<void()>& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "no exception; expected " << message;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(RecordStore, SheetRecordsBeforeTheFirstPlacedOneAreFilledIn)
{
    TRecordStorageSheet sheet;
    EXPECT_EQ(sheet.Count(), 0);
    EXPECT_EQ(sheet.TemplateCount(), 28);
    Bytes bof(16, 0);
    bof[2] = 0x10;
    sheet.SetDefaultRecord(BIFF_BOF, bof);
    Bytes dimensions(14, 1);
    sheet.SetDefaultRecord(BIFF_DIMENSIONS, dimensions);
    sheet.AddRecord(BIFF_ROW, Bytes {1, 2});  // a ROW record kept between two placements
    sheet.SetDefaultRecord(BIFF_WINDOW2, Bytes(18, 2));
    std::vector<uint16_t> expected = {
        BIFF_BOF,        BIFF_CALCMODE,     BIFF_CALCCOUNT,      BIFF_REFMODE, BIFF_ITERATION, BIFF_DELTA,
        BIFF_SAVERECALC, BIFF_PRINTHEADERS, BIFF_PRINTGRIDLINES, BIFF_GRIDSET, BIFF_GUTS,      BIFF_DEFAULTROWHEIGHT,
        BIFF_WSBOOL,     phPageBreaks,      phHeaderFooter,      phMargins,    BIFF_HCENTER,   BIFF_VCENTER,
        BIFF_SETUP,      BIFF_PROTECT,      BIFF_DEFCOLWIDTH,    phColumns,    phUnused,       BIFF_DIMENSIONS,
        BIFF_ROW,        BIFF_WINDOW2};
    EXPECT_EQ(Ids(sheet), expected);
    EXPECT_EQ(sheet.Items(23).Data, dimensions);
    EXPECT_EQ(sheet.TemplateCount(), 3);  // place-holder 8106, SELECTION, EOF
    EXPECT_EQ(sheet.GetWord(BIFF_CALCCOUNT), 100);
    EXPECT_TRUE(sheet.IsPlaced(BIFF_CALCCOUNT));
    EXPECT_FALSE(sheet.IsPlaced(BIFF_SELECTION));
}

TEST(RecordStore, SecondRecordReplacesTheFirstWhateverItsLength)
{
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(BIFF_WINDOW2, Bytes(18, 2));
    sheet.SetDefaultRecord(BIFF_WINDOW2, Bytes(18, 7));
    EXPECT_EQ(sheet.DefaultRecord(BIFF_WINDOW2)->Data, Bytes(18, 7));
    EXPECT_EQ(sheet.Count(), 25);
    sheet.SetDefaultRecord(BIFF_WINDOW2, Bytes(10, 3));
    EXPECT_EQ(sheet.DefaultRecord(BIFF_WINDOW2)->Data, Bytes(10, 3));
    EXPECT_EQ(sheet.Count(), 25);
}

TEST(RecordStore, UnknownIdsAndPlaceholders)
{
    TRecordStorageSheet sheet;
    ExpectMessage([&] { sheet.SetPlaceholder(0x8107); }, "[int] Unknown int. default record 8107");
    ExpectMessage([&] { sheet.SetPlaceholder(0x8001); }, "[int] Unknown int. default record 8001");
    ExpectMessage(
        [&] {
            sheet.SetDefaultRecord(BIFF_CODEPAGE, Bytes {0xE4, 0x04});
        },
        "[int] Unknown default record 0042");
    TRecordStorageGlobals globals;
    ExpectMessage([&] { globals.SetDefaultRecord(0x8001, {}); }, "[int] Unknown default record 8001");
    ExpectMessage([&] { globals.SetPlaceholder(0x8101); }, "[int] Unknown int. default record 8101");
    TRecordBlock stray {BIFF_ROW, {}};
    ExpectMessage([&] { globals.RecordPlaced(stray); }, "[int] Unknown move default record 0208");
    globals.SetPlaceholder(phFonts);
    globals.SetPlaceholder(phFonts);  // again: nothing moves
    EXPECT_EQ(globals.Count(), 18);
    EXPECT_EQ(globals.Items(17).RecId, phFonts);
}

// The records of the globals (substream 0) or the first sheet (1) of a fixture written by a
// real spreadsheet program, in file order.
std::vector<TXLSRecord> FixtureSubstream(const char* name, int substream)
{
    TXLSStream stream;
    stream.OpenRead(std::string(OV_TEST_DATA) + "/xls/" + name);
    std::vector<TXLSRecord> records;
    TXLSRecord record;
    int at = 0;
    while (stream.ReadRecord(record, false) && at <= substream) {
        if (at == substream) records.push_back(record);
        if (record.RecId == BIFF_EOF) ++at;
    }
    return records;
}

// The template of a store in canonical order: placing its last record places all others.
std::vector<TRecordBlock> TemplateOf(TRecordStorageDefault& store)
{
    store.SetDefaultRecord(BIFF_EOF, {});
    std::vector<TRecordBlock> blocks;
    for (int32_t i = 0; i < store.Count(); ++i)
        if (store.Items(i).RecId < kFirstPlaceholderId) blocks.push_back(store.Items(i));
    return blocks;
}

// The defaults of a new workbook are what real programs write for one: the settings every
// fresh workbook shares carry the same data, and the records the program writes come in
// the order of the template.
// orderFromLibreOffice: whether that program's file is in the template's order too.
void ExpectDefaultsOfRealFiles(TRecordStorageDefault& store, int substream, const std::vector<uint16_t>& shared,
                               bool orderFromLibreOffice)
{
    std::vector<TRecordBlock> blocks = TemplateOf(store);
    for (const char* name : {"fixture_lo_biff8.xls", "fixture_gnumeric_biff8.xls"}) {
        SCOPED_TRACE(name);
        const bool checkOrder = orderFromLibreOffice || std::string(name) != "fixture_lo_biff8.xls";
        std::vector<TXLSRecord> file = FixtureSubstream(name, substream);
        ASSERT_FALSE(file.empty());
        // The BOF: BIFF8, and the substream's type.
        ASSERT_EQ(file.front().RecId, BIFF_BOF);
        ASSERT_EQ(blocks.front().RecId, BIFF_BOF);
        EXPECT_EQ(Bytes(file.front().Data.begin(), file.front().Data.begin() + 4),
                  Bytes(blocks.front().Data.begin(), blocks.front().Data.begin() + 4));
        int32_t compared = 0;
        for (uint16_t id : shared) {
            auto it = std::find_if(file.begin(), file.end(), [&](const TXLSRecord& r) { return r.RecId == id; });
            if (it == file.end()) continue;
            SCOPED_TRACE(XLSRecordText(id));
            EXPECT_EQ(store.DefaultRecord(id)->Data, it->Data);
            ++compared;
        }
        EXPECT_GE(compared, int32_t(shared.size()) / 2);
        // The template's records that the file holds, in the file's order.
        std::vector<uint16_t> inFile;
        for (const TXLSRecord& r : file)
            if (store.DefaultRecord(r.RecId) && std::find(inFile.begin(), inFile.end(), r.RecId) == inFile.end())
                inFile.push_back(r.RecId);
        std::vector<uint16_t> inTemplate;
        for (const TRecordBlock& b : blocks)
            if (std::find(inFile.begin(), inFile.end(), b.RecId) != inFile.end()) inTemplate.push_back(b.RecId);
        if (checkOrder) {
            EXPECT_EQ(inTemplate, inFile);
        }
    }
}

TEST(RecordStore, WorkbookDefaultsAreThoseOfRealFiles)
{
    TRecordStorageGlobals globals;
    ExpectDefaultsOfRealFiles(globals, 0,
                              {BIFF_CODEPAGE, BIFF_DSF, BIFF_FNGROUPCOUNT, BIFF_WINDOWPROTECT, BIFF_PROTECT,
                               BIFF_PASSWORD, BIFF_PROT4REV, BIFF_BACKUP, BIFF_HIDEOBJ, BIFF_DATEMODE, BIFF_PRECISION,
                               BIFF_REFRESHALL, BIFF_BOOKBOOL},
                              true);
}

TEST(RecordStore, SheetDefaultsAreThoseOfRealFiles)
{
    TRecordStorageSheet sheet;
    // ITERATION is left out: one of the programs switches iteration on in new workbooks, the
    // other does not. The sheet records of LibreOffice put GUTS, DEFAULTROWHEIGHT and WSBOOL
    // before the print records; the template keeps the other program's order.
    ExpectDefaultsOfRealFiles(sheet, 1,
                              {BIFF_CALCMODE, BIFF_CALCCOUNT, BIFF_REFMODE, BIFF_DELTA, BIFF_SAVERECALC,
                               BIFF_PRINTHEADERS, BIFF_PRINTGRIDLINES, BIFF_GRIDSET, BIFF_HCENTER, BIFF_VCENTER},
                              false);
}

TEST(RecordStore, WriteAccessHoldsTheUserName)
{
    TRecordStorageGlobals globals(u"Anna Żak");
    const TRecordBlock* writeAccess = globals.DefaultRecord(BIFF_WRITEACCESS);
    ASSERT_EQ(writeAccess->Data.size(), 112u);
    EXPECT_EQ(writeAccess->Data[0], 8);
    EXPECT_EQ(writeAccess->Data[3], 'A');
    EXPECT_EQ(writeAccess->Data[8], '?');  // Ż has no 8-bit form here
    EXPECT_EQ(writeAccess->Data[111], ' ');
    EXPECT_EQ(MakeWriteAccessData(std::u16string(200, u'x'))[0], 109);
}

TEST(RecordStore, TypedAccessToDefaults)
{
    TRecordStorageGlobals globals;
    EXPECT_EQ(globals.DefaultRecord(BIFF_ROW), nullptr);
    EXPECT_FALSE(globals.GetBool(BIFF_BACKUP));
    globals.SetBool(BIFF_BACKUP, true);
    EXPECT_TRUE(globals.GetBool(BIFF_BACKUP));
    EXPECT_EQ(globals.DefaultRecord(BIFF_BACKUP)->Data, (Bytes {1, 0}));

    TRecordStorageSheet sheet;
    EXPECT_EQ(sheet.DefaultRecord(BIFF_WINDOW2)->Data.size(), 18u);
    sheet.SetDouble(BIFF_DELTA, 0, 0.25);
    EXPECT_DOUBLE_EQ(sheet.GetDouble(BIFF_DELTA, 0), 0.25);
    EXPECT_EQ(sheet.DefaultRecord(BIFF_DELTA)->Data, (Bytes {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}));
}

TEST(RecordStore, ShortRecordsFromAFileAreReadSafely)
{
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(BIFF_CALCCOUNT, Bytes {7});  // a CALCCOUNT of one byte
    try {
        sheet.GetWord(BIFF_CALCCOUNT);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "Record 0x000C CALCCOUNT: expected at least 2 bytes of data; found 1");
    }
    EXPECT_THROW(sheet.GetDouble(BIFF_SETUP, 30), EXLSError);
    EXPECT_THROW(sheet.GetWord(BIFF_CODEPAGE), EXLSError);  // not a sheet record
}

TEST(RecordStore, TotalSizeCopyAndWrite)
{
    TBaseRecordStorage store;
    store.AddRecord(BIFF_BOF, Bytes(16, 0));
    store.AddRecord(BIFF_EOF, {});
    EXPECT_EQ(store.TotalSize(), 24);
    TBaseRecordStorage copy;
    store.CopyTo(copy);
    EXPECT_EQ(Ids(copy), Ids(store));
    EXPECT_THROW(store.AddRecord(1, Bytes(70000, 0)), Exception);

    TMemoryStream target;
    TXLSStream stream;
    stream.OpenWrite(target);
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(BIFF_DEFAULTROWHEIGHT, Bytes {0, 0, 0x2C, 0x01});
    sheet.WriteAll(stream);
    stream.Close();
    // BOF .. DEFAULTROWHEIGHT: 12 records, of which none is a place-holder.
    EXPECT_EQ(target.GetSize(), sheet.TotalSize());
    auto bytes = target.Bytes();
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0x09);
    EXPECT_EQ(bytes[1], 0x08);
    EXPECT_EQ(bytes[bytes.size() - 1], 0x01);
}

TEST(RecordStore, SetDefaultsStartsOver)
{
    TRecordStorageGlobals globals;
    globals.SetPlaceholder(phSharedStrings);
    EXPECT_EQ(globals.Count(), 24);
    globals.SetDefaults();
    EXPECT_EQ(globals.Count(), 0);
    EXPECT_EQ(globals.TemplateCount(), 25);
    EXPECT_FALSE(globals.IsPlaced(BIFF_BOF));
}

}  // namespace
}  // namespace ov::xls
