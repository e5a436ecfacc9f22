// Tests of the record stores of the workbook and its sheets.
#include "workbook/reader/record_store.h"

#include "platform/core/memory_stream.h"

#include <gtest/gtest.h>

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
    sheet.SetDefaultRecord(0x0809, bof);
    Bytes dimensions(14, 1);
    sheet.SetDefaultRecord(0x0200, dimensions);
    sheet.AddRecord(0x0208, Bytes {1, 2});  // a ROW record kept between two placements
    sheet.SetDefaultRecord(0x023E, Bytes(18, 2));
    std::vector<uint16_t> expected = {0x0809, 0x000D, 0x000C, 0x000F, 0x0011, 0x0010, 0x005F, 0x002A, 0x002B,
                                      0x0082, 0x0080, 0x0225, 0x0081, 0x8101, 0x8102, 0x8103, 0x0083, 0x0084,
                                      0x00A1, 0x0012, 0x0055, 0x8104, 0x8105, 0x0200, 0x0208, 0x023E};
    EXPECT_EQ(Ids(sheet), expected);
    EXPECT_EQ(sheet.Items(23).Data, dimensions);
    EXPECT_EQ(sheet.TemplateCount(), 3);  // place-holder 8106, SELECTION, EOF
    EXPECT_EQ(sheet.GetWord(0x000C), 100);
    EXPECT_TRUE(sheet.IsPlaced(0x000C));
    EXPECT_FALSE(sheet.IsPlaced(0x001D));
}

TEST(RecordStore, SecondRecordReplacesDataOfTheSameLengthOnly)
{
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(0x023E, Bytes(18, 2));
    sheet.SetDefaultRecord(0x023E, Bytes(18, 7));
    EXPECT_EQ(sheet.DefaultRecord(0x023E)->Data, Bytes(18, 7));
    EXPECT_EQ(sheet.Count(), 25);
    ExpectMessage([&] { sheet.SetDefaultRecord(0x023E, Bytes(10, 7)); }, "Size missmatch on default record");
}

TEST(RecordStore, UnknownIdsAndPlaceholders)
{
    TRecordStorageSheet sheet;
    ExpectMessage([&] { sheet.SetPlaceholder(0x8107); }, "[int] Unknown int. default record 8107");
    ExpectMessage([&] { sheet.SetPlaceholder(0x8001); }, "[int] Unknown int. default record 8001");
    ExpectMessage([&] { sheet.SetDefaultRecord(0x0042, Bytes {0xE4, 0x04}); }, "[int] Unknown default record 0042");
    TRecordStorageGlobals globals;
    ExpectMessage([&] { globals.SetDefaultRecord(0x8001, {}); }, "[int] Unknown default record 8001");
    ExpectMessage([&] { globals.SetPlaceholder(0x8101); }, "[int] Unknown int. default record 8101");
    TRecordBlock stray {0x0208, {}};
    ExpectMessage([&] { globals.RecordPlaced(stray); }, "[int] Unknown move default record 0208");
    globals.SetPlaceholder(phFonts);
    globals.SetPlaceholder(phFonts);  // again: nothing moves
    EXPECT_EQ(globals.Count(), 18);
    EXPECT_EQ(globals.Items(17).RecId, phFonts);
}

TEST(RecordStore, WorkbookDefaults)
{
    TRecordStorageGlobals globals(u"Anna Żak");
    EXPECT_EQ(globals.GetWord(0x0809, 0), 0x0600);
    EXPECT_EQ(globals.GetWord(0x0809, 2), 0x0005);
    EXPECT_EQ(globals.GetWord(0x0809, 4), 6319);
    EXPECT_EQ(globals.GetWord(0x0809, 6), 1997);
    EXPECT_EQ(globals.GetDWord(0x0809, 8), 0x000080C9u);
    EXPECT_EQ(globals.GetDWord(0x0809, 12), 0x00000106u);
    EXPECT_EQ(globals.GetWord(0x0042), 1200);
    EXPECT_EQ(globals.GetWord(0x009C), 14);
    EXPECT_EQ(globals.GetWord(0x003D, 4), 10000);
    EXPECT_EQ(globals.GetWord(0x003D, 8), 0x0038);
    EXPECT_EQ(globals.GetWord(0x003D, 16), 600);
    EXPECT_EQ(globals.GetWord(0x008C, 2), 46);
    EXPECT_EQ(globals.GetDWord(0x01C1, 4), 0x00FFFFFFu);
    EXPECT_TRUE(globals.GetBool(0x000E));
    EXPECT_FALSE(globals.GetBool(0x0040));
    const TRecordBlock* writeAccess = globals.DefaultRecord(0x005C);
    ASSERT_EQ(writeAccess->Data.size(), 112u);
    EXPECT_EQ(writeAccess->Data[0], 8);
    EXPECT_EQ(writeAccess->Data[3], 'A');
    EXPECT_EQ(writeAccess->Data[8], '?');  // Ż has no 8-bit form here
    EXPECT_EQ(writeAccess->Data[111], ' ');
    EXPECT_EQ(globals.DefaultRecord(0x0208), nullptr);
    globals.SetBool(0x0040, true);
    EXPECT_TRUE(globals.GetBool(0x0040));
    EXPECT_EQ(MakeWriteAccessData(std::u16string(200, u'x'))[0], 109);
}

TEST(RecordStore, SheetDefaults)
{
    TRecordStorageSheet sheet;
    EXPECT_EQ(sheet.GetWord(0x0809, 2), 0x0010);
    EXPECT_DOUBLE_EQ(sheet.GetDouble(0x0010, 0), 0.001);
    EXPECT_EQ(sheet.GetWord(0x0225, 2), 255);
    EXPECT_EQ(sheet.GetWord(0x0081), 0x04C1);
    EXPECT_EQ(sheet.DefaultRecord(0x00A1)->Data.size(), 34u);
    EXPECT_EQ(sheet.GetWord(0x00A1, 10), 0x06B6);
    EXPECT_DOUBLE_EQ(sheet.GetDouble(0x00A1, 16), 0.5);
    EXPECT_DOUBLE_EQ(sheet.GetDouble(0x00A1, 24), 0.5);
    EXPECT_EQ(sheet.GetWord(0x023E, 6), 64);
    EXPECT_EQ(sheet.DefaultRecord(0x023E)->Data.size(), 18u);
    const Bytes selection = {3, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1};
    EXPECT_EQ(sheet.DefaultRecord(0x001D)->Data, selection);
    sheet.SetDouble(0x0010, 0, 0.25);
    EXPECT_DOUBLE_EQ(sheet.GetDouble(0x0010, 0), 0.25);
}

TEST(RecordStore, ShortRecordsFromAFileAreReadSafely)
{
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(0x000C, Bytes {7});  // a CALCCOUNT of one byte
    try {
        sheet.GetWord(0x000C);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "Record 000C: expected at least 2 bytes of data; found 1");
    }
    EXPECT_THROW(sheet.GetDouble(0x00A1, 30), EXLSError);
    EXPECT_THROW(sheet.GetWord(0x0042), EXLSError);  // not a sheet record
}

TEST(RecordStore, TotalSizeCopyAndWrite)
{
    TBaseRecordStorage store;
    store.AddRecord(0x0809, Bytes(16, 0));
    store.AddRecord(0x000A, {});
    EXPECT_EQ(store.TotalSize(), 24);
    TBaseRecordStorage copy;
    store.CopyTo(copy);
    EXPECT_EQ(Ids(copy), Ids(store));
    EXPECT_THROW(store.AddRecord(1, Bytes(70000, 0)), Exception);

    TMemoryStream target;
    TXLSStream stream;
    stream.OpenWrite(target);
    TRecordStorageSheet sheet;
    sheet.SetDefaultRecord(0x0225, Bytes {0, 0, 0x2C, 0x01});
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
    EXPECT_FALSE(globals.IsPlaced(0x0809));
}

}  // namespace
}  // namespace ov::xls
