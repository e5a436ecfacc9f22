// Tests of the workbook record stream: real files of every version, inline records, damage.
#include "workbook/reader/xls_stream.h"

#include "platform/core/compound_file.h"
#include "platform/core/memory_stream.h"
#include "tests/workbook/reader/record_bytes.h"
#include "tests/platform/core/compound_file_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ov::xls {
namespace {

using test::BuildCompoundFile;
using test::CfbEntryOffset;
using test::CfbFatEntryOffset;
using test::GetU32At;
using test::PutU32;
using test::TCfbNode;
using ::testing::HasSubstr;

using test::AddRecord;
using test::Filled;

// A small BIFF8 globals stream: BOF, one record, EOF.
std::vector<uint8_t> SmallBiff8(uint8_t seed)
{
    std::vector<uint8_t> s;
    AddRecord(s, BIFF_BOF, {0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The seed is the first data byte of the second record, so a test can tell which of several
    // streams was opened.
    AddRecord(s, BIFF_CODEPAGE, {seed, 0x04});
    AddRecord(s, BIFF_EOF, {});
    return s;
}

// Wraps the given root elements into the bytes of a whole compound file, so tests need no file on
// disk.
std::vector<uint8_t> Compound(std::vector<TCfbNode> nodes)
{
    return BuildCompoundFile(nodes);
}

// --- Real files -------------------------------------------------------------------------

struct TCorpusFile {
    // The file's name in the xls folder of the test data; the name of the test case is made from
    // it too.
    const char* Name;
    TExcelVersion Version;
    // The id of the file's first record, which differs between BIFF2, 3, 4 and the later versions.
    uint16_t BofId;
    uint16_t BofVersion;  // the version word of BIFF5/8 BOF records; 0 for older ones
};

const TCorpusFile kCorpus[] = {
    {"crlf_CRLFX5_2.XLS", xvExcel21, BIFF_BOF_B2, 0},
    {"crlf_CRLFX5_3.XLS", xvExcel30, BIFF_BOF_B3, 0},
    {"crlf_CRLFX5_4.XLS", xvExcel40, BIFF_BOF_B4, 0},
    {"biff5_RkNumber.xls", xvExcel50, BIFF_BOF, 0x0500},
    {"biff5_merge_cells.xls", xvExcel50, BIFF_BOF, 0x0500},
    {"biff5_number_format.xls", xvExcel50, BIFF_BOF, 0x0500},
    {"biff5_password_2002_40_xor.xls", xvExcel50, BIFF_BOF, 0x0500},
    {"1904_1904.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"ErrorTypes.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"RkNumber.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"defined_names_simple.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"formulae_test_simple.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"merge_cells.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"number_format.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"password_2002_128_strong.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"xlrd_Formate.xls", xvExcel97, BIFF_BOF, 0x0600},
    {"xlrd_ragged.xls", xvExcel97, BIFF_BOF, 0x0600},
};

class XLSStreamCorpus : public ::testing::TestWithParam<TCorpusFile> { };

// Walks a whole file record by record without joining, so CONTINUE records are counted like the
// others and the position after each EOF is exact.
TEST_P(XLSStreamCorpus, OpensAndYieldsBalancedRecords)
{
    const TCorpusFile& file = GetParam();
    TXLSStream stream;
    ASSERT_EQ(stream.OpenRead(std::string(OV_TEST_DATA "/xls/") + file.Name), file.Version);
    TXLSRecord record;
    ASSERT_TRUE(stream.ReadRecord(record, false));
    EXPECT_EQ(record.RecId, file.BofId);
    // Zero marks the versions for which no version word is compared. The others must hold at least
    // the two bytes that are put together here, low byte first.
    if (file.BofVersion) {
        ASSERT_GE(record.Data.size(), 2u);
        EXPECT_EQ(record.Data[0] | (record.Data[1] << 8), file.BofVersion);
    }
    // Every substream opens with a BOF and closes with an EOF; the records must tile the
    // stream exactly, up to padding after the last EOF.
    int bofs = 1, eofs = 0, records = 1;
    int64_t lastEnd = 0;
    while (stream.ReadRecord(record, false)) {
        ++records;
        // The BOF ids 0x0009, 0x0209, 0x0409 and 0x0809 share their low byte. The upper limit
        // keeps out chart records such as 0x1009, which end in 09 too. The count starts at 1
        // because the first BOF was read before the loop.
        if ((record.RecId & 0xFF) == 0x09 && record.RecId < 0x1000) ++bofs;
        if (record.RecId == BIFF_EOF) {
            ++eofs;
            // Overwritten at each EOF, so after the loop it holds the end of the last one; bytes
            // behind it may be padding.
            lastEnd = stream.Position();
        }
    }
    EXPECT_GT(records, 3);
    EXPECT_EQ(bofs, eofs);
    EXPECT_GE(eofs, 1);
    EXPECT_LE(lastEnd, stream.Size());
}

INSTANTIATE_TEST_SUITE_P(Files, XLSStreamCorpus, ::testing::ValuesIn(kCorpus), [](const auto& info) {
    std::string name = info.param.Name;
    // Test names may hold only letters, digits and underscores, so "merge_cells.xls" becomes
    // "merge_cells_xls". The cast to unsigned char is needed because isalnum is undefined for
    // negative values.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(XLSStream, OpensFromAStreamAsFromTheFile)
{
    TMemoryStream source;
    source.LoadFromFile(OV_TEST_DATA "/xls/merge_cells.xls");
    // The source is deliberately left in the middle: opening must start from its beginning and not
    // from the current position.
    source.Seek(100, soBeginning);
    TXLSStream stream;
    EXPECT_EQ(stream.OpenRead(source), xvExcel97);
    EXPECT_EQ(stream.PeekRecordId(), BIFF_BOF);
}

// --- Opening compound documents --------------------------------------------------------

TEST(XLSStream, WorkbookWinsOverBookAndNamesMatchInAnyCase)
{
    TXLSStream stream;
    TXLSRecord record;
    // Book stands first in the list, so order alone would pick it; the seeds 5 and 8 show which
    // stream was taken.
    std::vector<uint8_t> both =
        Compound({TCfbNode {u"Book", false, SmallBiff8(5), {}}, TCfbNode {u"Workbook", false, SmallBiff8(8), {}}});
    EXPECT_EQ(stream.OpenReadBytes(both), xvExcel97);
    ASSERT_TRUE(stream.ReadRecord(record, false));
    // The second read steps past the BOF to the record that carries the seed.
    ASSERT_TRUE(stream.ReadRecord(record, false));
    EXPECT_EQ(record.Data[0], 8);

    EXPECT_EQ(stream.OpenReadBytes(Compound({TCfbNode {u"WORKBOOK", false, SmallBiff8(1), {}}})), xvExcel97);
    // The bytes are the same as in the line above, with 0x0600 in the BOF. Only the stream's name
    // differs, and it alone turns the result into xvExcel50.
    EXPECT_EQ(stream.OpenReadBytes(Compound({TCfbNode {u"BOOK", false, SmallBiff8(1), {}}})), xvExcel50);
    // Size is that of the workbook stream inside the document, 20 + 6 + 4 = 30 bytes, not that of
    // the whole file.
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(SmallBiff8(1).size()));
}

TEST(XLSStream, KeepsTheOtherElementsOfTheDocument)
{
    TCfbNode vba {u"VBA", true, {}, {TCfbNode {u"dir", false, Filled(40, 3), {}}}};
    TCfbNode macros {u"_VBA_PROJECT_CUR", true, {}, {TCfbNode {u"PROJECT", false, Filled(20, 4), {}}, vba}};
    std::vector<uint8_t> file = Compound({TCfbNode {u"Workbook", false, SmallBiff8(1), {}},
                                          TCfbNode {u"\x05SummaryInformation", false, Filled(50, 2), {}}, macros});
    TExtraObjects extra;
    TXLSStream stream;
    // The stream gets a plain pointer to a local object and so does not own it; extra is declared
    // first and therefore outlives the stream.
    stream.SetExtraObjects(&extra);
    ASSERT_EQ(stream.OpenReadBytes(file), xvExcel97);
    // Elements listed after the workbook stream are kept as well.
    ASSERT_EQ(extra.Streams.size(), 1u);
    EXPECT_EQ(extra.Streams[0].Name, u"\x05SummaryInformation");
    EXPECT_EQ(extra.Streams[0].Data, Filled(50, 2));
    ASSERT_EQ(extra.Storages.size(), 1u);
    const TExtraStorage& kept = extra.Storages[0];
    EXPECT_EQ(kept.Name, u"_VBA_PROJECT_CUR");
    // A kept storage is flat: deeper storages and streams are listed in the root one under paths
    // relative to it, joined with a slash, as "VBA/dir" below.
    EXPECT_THAT(kept.Storages, ::testing::ElementsAre(u"VBA"));
    ASSERT_EQ(kept.Streams.size(), 2u);
    EXPECT_EQ(kept.Streams[0].Name, u"PROJECT");
    EXPECT_EQ(kept.Streams[1].Name, u"VBA/dir");
    EXPECT_EQ(kept.Streams[1].Data, Filled(40, 3));

    // The target stays attached, so reopening must also empty what the earlier opening put there.
    stream.SetKeepExtraObjects(false);
    stream.OpenReadBytes(file);
    EXPECT_TRUE(extra.Streams.empty());
    EXPECT_TRUE(extra.Storages.empty());
}

// The limit belongs to keeping the other elements, not to opening: the same deep file opens once
// keeping is switched off.
TEST(XLSStream, RefusesToKeepStoragesNestedWithoutEnd)
{
    // The innermost storage is level 1 and each pass wraps one more around it, so depth 64 takes
    // 63 passes.
    auto nested = [](int depth) {
        TCfbNode inner {u"S", true, {}, {TCfbNode {u"x", false, Filled(3, 1), {}}}};
        for (int i = 1; i < depth; ++i) inner = TCfbNode {u"S", true, {}, {inner}};
        return Compound({TCfbNode {u"Workbook", false, SmallBiff8(1), {}}, inner});
    };
    TExtraObjects extra;
    TXLSStream stream;
    stream.SetExtraObjects(&extra);
    EXPECT_EQ(stream.OpenReadBytes(nested(64)), xvExcel97);
    ASSERT_EQ(extra.Storages.size(), 1u);
    // The outermost level is the kept storage itself, which leaves 64 - 1 = 63 paths in its list.
    EXPECT_EQ(extra.Storages[0].Storages.size(), 63u);
    try {
        stream.OpenReadBytes(nested(65));
        FAIL() << "opened";
    } catch (const EXLSError& e) {
        EXPECT_EQ(e.Message(), "Storage \"S\" is nested deeper than 64 levels");
    }
    stream.SetKeepExtraObjects(false);
    EXPECT_EQ(stream.OpenReadBytes(nested(65)), xvExcel97);
}

// --- Inputs that are no workbook ------------------------------------------------------------

struct TNotWorkbook {
    // Used unchanged as the test name, so it must keep to letters, digits and underscores and be
    // unique in the table.
    const char* Name;
    std::vector<uint8_t> Bytes;
};

std::vector<uint8_t> Text(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> PlainBiff8()
{
    // A BIFF5/8 globals stream outside a compound document.
    return SmallBiff8(1);
}

// Several inputs come close to a workbook. The three bytes are a BIFF2 BOF header cut one byte
// short, the tab text begins with 0x09 like such a header, the plain BIFF8 records lack the
// compound document around them, and the last case has the right name on a storage instead of a
// stream.
const TNotWorkbook kNotWorkbooks[] = {
    {"empty", {}},
    {"three_bytes", {0x09, 0x00, 0x04}},
    {"text", Text("Name;Value\r\nA;1\r\n")},
    {"tab_text", Text("\tcolumn\r\n")},
    {"plain_biff8", PlainBiff8()},
    {"compound_without_workbook", Compound({TCfbNode {u"WordDocument", false, Filled(600, 1), {}}})},
    {"workbook_as_storage", Compound({TCfbNode {u"Workbook", true, {}, {TCfbNode {u"x", false, Filled(9, 1), {}}}}})},
};

class XLSStreamNotWorkbook : public ::testing::TestWithParam<TNotWorkbook> { };

TEST_P(XLSStreamNotWorkbook, IsRejectedClearly)
{
    TXLSStream stream;
    try {
        stream.OpenReadBytes(GetParam().Bytes);
        FAIL() << "opened";
    } catch (const EXLSNotWorkbook& e) {
        // Only this exception type is caught, so a different error for one of the inputs fails the
        // test as well.
        EXPECT_EQ(e.Message(), "The file is not an Excel workbook");
    }
    // After a refusal the stream object must hold no data of the rejected input.
    EXPECT_EQ(stream.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, XLSStreamNotWorkbook, ::testing::ValuesIn(kNotWorkbooks),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(XLSStream, AMissingFileIsAnOpenError)
{
    TXLSStream stream;
    // A file that cannot be opened is reported differently from one that opens but holds no
    // workbook.
    EXPECT_THROW(stream.OpenRead(std::string("/nonexistent/book.xls")), EFOpenError);
}

// --- Damaged inputs -------------------------------------------------------------------------

struct TDamaged {
    const char* Name;
    // A function and not the bytes themselves, so each damaged input is built when its test runs
    // and not while the program starts.
    std::function<std::vector<uint8_t>()> Make;
    // A part of the message is enough; it is searched for, not compared as a whole.
    const char* Expected;
};

std::vector<uint8_t> BigWorkbook()
{
    // 6000 bytes of records: the workbook stream lives in regular sectors 0-11.
    std::vector<uint8_t> s;
    AddRecord(s, BIFF_BOF, {0x00, 0x06, 0x05, 0x00});
    // Each record takes 4 + 290 bytes, so with BOF and EOF the stream has 8 + 20 * 294 + 4 = 5892.
    // That is above the 4096 bytes below which compound files use mini sectors, so the changes to
    // the FAT below do hit this stream.
    for (int i = 0; i < 20; ++i) AddRecord(s, BIFF_SST, Filled(290, static_cast<uint8_t>(i)));
    AddRecord(s, BIFF_EOF, {});
    return Compound({TCfbNode {u"Workbook", false, s, {}}});
}

std::vector<uint8_t> WorkbookOf(std::vector<uint8_t> records)
{
    return Compound({TCfbNode {u"Workbook", false, std::move(records), {}}});
}

const TDamaged kDamaged[] = {
    {"truncated_header",
     [] {
         auto b = BigWorkbook();
         // Shorter than the 512-byte header, so not even the header can be read.
         b.resize(200);
         return b;
     },
     "Compound file: the header is truncated: expected 512 bytes, found 200"},
    {"fat_loop",
     [] {
         auto b = BigWorkbook();
         // Sector 5 should lead to 6; pointed back to 2, the chain runs 0 to 5 and then meets a
         // sector it has already visited.
         PutU32(b, CfbFatEntryOffset(b, 5), 2);
         return b;
     },
     "Compound file: the FAT chain loops at sector 2"},
    {"sector_out_of_range",
     [] {
         auto b = BigWorkbook();
         // The chain now leaves sector 3 for a number that lies behind the end of the file.
         PutU32(b, CfbFatEntryOffset(b, 3), 77);
         return b;
     },
     "Compound file: the FAT chain reaches sector 77, out of range"},
    {"directory_cycle",
     [] {
         auto b = BigWorkbook();
         // Offset 72 of a directory entry holds its right sibling; entry 1 now names itself, and
         // walking the tree would not end.
         PutU32(b, CfbEntryOffset(b, 1) + 72, 1);
         return b;
     },
     "Compound file: the directory has a cycle at entry 1"},
    {"stream_size_beyond_the_file",
     [] {
         auto b = BigWorkbook();
         // Offset 120 holds the low half of the stream's size; 1 << 30 is the 1073741824 in the
         // message.
         PutU32(b, CfbEntryOffset(b, 1) + 120, 1u << 30);
         return b;
     },
     "Compound file: stream \"Workbook\" claims 1073741824 bytes, more than the file's"},
    {"record_length_beyond_the_stream",
     [] {
         std::vector<uint8_t> s;
         AddRecord(s, BIFF_BOF, {0x00, 0x06, 0x05, 0x00});
         AddRecord(s, BIFF_CODEPAGE, {1, 2});
         // The BOF takes 8 bytes and the CODEPAGE 6, so this header stands at 14 = 0x0E, with 3
         // bytes behind it instead of 32.
         s.insert(s.end(), {0x31, 0x00, 0x20, 0x00, 1, 2, 3});  // FONT claiming 32 bytes
         return WorkbookOf(s);
     },
     "Record 0x0031 FONT at offset 0x0000000E: length 32 runs past the end of the stream (3 bytes left)"},
    {"continue_after_nothing",
     [] {
         std::vector<uint8_t> s;
         // Being first in the stream, it has no record whose data it could carry on.
         AddRecord(s, BIFF_CONTINUE, {1, 2, 3});
         AddRecord(s, BIFF_BOF, {0x00, 0x06, 0x05, 0x00});
         return WorkbookOf(s);
     },
     "CONTINUE record at offset 0x00000000 follows no record"},
};

class XLSStreamDamaged : public ::testing::TestWithParam<TDamaged> { };

TEST_P(XLSStreamDamaged, GivesItsClearError)
{
    TXLSStream stream;
    try {
        // Opening and reading share one try block because damage may show in either step: the
        // container's while the document is opened, a record's only when that record is reached.
        stream.OpenReadBytes(GetParam().Make());
        TXLSRecord record;
        while (stream.ReadRecord(record, true)) { }
        FAIL() << "read to the end";
    } catch (const Exception& e) {
        EXPECT_THAT(e.Message(), HasSubstr(GetParam().Expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, XLSStreamDamaged, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Reading records ------------------------------------------------------------------------

TEST(XLSStream, JoinsDrawingDataAcrossContinueRecordsByTheirRealLengths)
{
    struct TCase {
        size_t First, Second;
        // The id of the second record, which decides whether reading may run on into it.
        uint16_t NextId;
        // Whether one read is expected to cross from the first body into the second.
        bool Joins;
    };
    // A full 8224-byte record and a short one are both switched at their own end.
    for (TCase c : {TCase {8224, 100, BIFF_CONTINUE, true}, TCase {100, 50, BIFF_CONTINUE, true},
                    TCase {300, 40, BIFF_MSODRAWINGGROUP, true}, TCase {8224, 100, BIFF_CODEPAGE, false},
                    TCase {10, 5, BIFF_CODEPAGE, false}}) {
        // Different seeds give the two bodies different bytes, so a join at the wrong place would
        // show.
        std::vector<uint8_t> first = Filled(c.First, 1), second = Filled(c.Second, 2);
        std::vector<uint8_t> s;
        AddRecord(s, BIFF_MSODRAWINGGROUP, first);
        AddRecord(s, c.NextId, second);
        TXLSStream stream;
        stream.OpenReadBytes(WorkbookOf(s));
        TXLSRecordHeader header;
        ASSERT_EQ(stream.ReadHeader(header), 4);
        // Called once the header is read and paired with EndContinue. In between, a Read may pass
        // the end of the body and go on in the next one, leaving out the header between them.
        stream.BeginContinue();
        std::vector<uint8_t> data(c.First + c.Second);
        if (c.Joins) {
            // One call asks for both bodies together, 8324 bytes in the first case, and must
            // deliver them all.
            EXPECT_EQ(stream.Read(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
            std::vector<uint8_t> expected = first;
            expected.insert(expected.end(), second.begin(), second.end());
            EXPECT_EQ(data, expected) << c.First;
            // Past the end: fewer bytes, no error.
            EXPECT_EQ(stream.Read(data.data(), 10), 0);
        } else {
            try {
                // The record that follows is no continuation, so asking for more than the first
                // body holds is an error. The end of the stream, in contrast, only gives a short
                // count.
                stream.Read(data.data(), static_cast<int32_t>(data.size()));
                FAIL() << "joined into record 0x0042";
            } catch (const EXLSError& e) {
                EXPECT_THAT(e.Message(), HasSubstr("CONTINUE record is missing"));
            }
        }
        stream.EndContinue();
    }
}

TEST(XLSStream, ReadRecordJoinsContinuesAndNotesWhereEachStarts)
{
    std::vector<uint8_t> s;
    AddRecord(s, BIFF_BOF, {0x00, 0x06, 0x05, 0x00});
    AddRecord(s, BIFF_SST, Filled(30, 1));
    AddRecord(s, BIFF_CONTINUE, Filled(20, 2));
    AddRecord(s, BIFF_CONTINUE, {});
    AddRecord(s, BIFF_CONTINUE, Filled(5, 3));
    AddRecord(s, BIFF_EOF, {});
    TXLSStream stream;
    stream.OpenReadBytes(WorkbookOf(s));
    TXLSRecord record;
    ASSERT_TRUE(stream.ReadRecord(record, true));
    ASSERT_TRUE(stream.ReadRecord(record, true));
    EXPECT_EQ(record.RecId, BIFF_SST);
    // Offset is the place of the record's header: the BOF before it takes 4 + 4 bytes.
    EXPECT_EQ(record.Offset, 8);
    EXPECT_EQ(record.Data.size(), 55u);
    // The starts are offsets into the joined data: 30, then 30 + 20 = 50. The empty CONTINUE adds
    // no bytes, so the one after it starts at 50 too; the total is 55.
    EXPECT_THAT(record.ContinueStarts, ::testing::ElementsAre(30u, 50u, 50u));
    EXPECT_EQ(std::vector<uint8_t>(record.Data.begin() + 50, record.Data.end()), Filled(5, 3));
    // Joining has used up the three CONTINUE records, so the next read goes straight to the EOF.
    ASSERT_TRUE(stream.ReadRecord(record, true));
    EXPECT_EQ(record.RecId, BIFF_EOF);
    EXPECT_FALSE(stream.ReadRecord(record, true));

    // Without joining, the CONTINUE records come one by one.
    stream.Seek(8, soBeginning);
    ASSERT_TRUE(stream.ReadRecord(record, false));
    ASSERT_TRUE(stream.ReadRecord(record, false));
    EXPECT_EQ(record.RecId, BIFF_CONTINUE);
    EXPECT_EQ(record.Data, Filled(20, 2));
}

TEST(XLSStream, ReadsEmptyRecordBodiesIntoAFreshRecord)
{
    // A fresh record's empty body has no buffer: read in the clear (BOF, INTERFACEHDR) or not.
    std::vector<uint8_t> s;
    AddRecord(s, BIFF_BOF, {});
    AddRecord(s, BIFF_INTERFACEHDR, {});
    AddRecord(s, BIFF_CODEPAGE, {});
    AddRecord(s, BIFF_EOF, {});
    TXLSStream stream;
    stream.OpenReadBytes(WorkbookOf(s));
    std::vector<uint16_t> ids;
    for (;;) {
        // Declared inside the loop on purpose: a reused record could still have a buffer from an
        // earlier read and would not test the empty case.
        TXLSRecord record;
        if (!stream.ReadRecord(record, true)) break;
        EXPECT_TRUE(record.Data.empty());
        ids.push_back(record.RecId);
    }
    EXPECT_THAT(ids, ::testing::ElementsAre(BIFF_BOF, BIFF_INTERFACEHDR, BIFF_CODEPAGE, BIFF_EOF));

    // The same as a bare stream: an empty BIFF2 BOF and a record running past the end.
    const std::vector<uint8_t> bare = {0x09, 0x00, 0x00, 0x00, 0x00, 0x10, 0x07, 0x00};
    TXLSStream bareStream;
    // Unlike BIFF8, the older format opens without a compound document around it, here from
    // nothing more than a BOF header with length 0.
    bareStream.OpenReadBytes(bare);
    TXLSRecord record;
    ASSERT_TRUE(bareStream.ReadRecord(record, true));
    EXPECT_EQ(record.RecId, BIFF_BOF_B2);
    EXPECT_TRUE(record.Data.empty());
    // The second header has the id 0x1000 and claims 7 bytes, but the stream ends right behind it.
    EXPECT_THROW(bareStream.ReadRecord(record, true), EXLSError);
}

TEST(XLSStream, PeekAndSeek)
{
    TXLSStream stream;
    stream.OpenReadBytes(WorkbookOf(SmallBiff8(1)));
    EXPECT_EQ(stream.PeekRecordId(), BIFF_BOF);
    // Peeking must leave the position alone, so the same record can still be read afterwards.
    EXPECT_EQ(stream.Position(), 0);
    int64_t end = stream.Seek(0, soEnd);
    EXPECT_EQ(end, stream.Size());
    // At the end there is no id to return, and 0 stands for that instead of an exception.
    EXPECT_EQ(stream.PeekRecordId(), 0);
    EXPECT_EQ(stream.Position(), end);
    // The stream's last four bytes are the header of the empty EOF record.
    EXPECT_EQ(stream.Seek(-4, soCurrent), end - 4);
    EXPECT_EQ(stream.PeekRecordId(), BIFF_EOF);
    TXLSRecordHeader header;
    EXPECT_EQ(stream.Seek(-2, soEnd), end - 2);
    EXPECT_EQ(stream.ReadHeader(header), 2);  // fewer than 4: the end of the records
    EXPECT_THROW(stream.Seek(-1, soBeginning), EXLSError);
    uint8_t byte;
    // A position behind the end is accepted, unlike a negative one, and reading there simply gives
    // no bytes.
    stream.Seek(1000, soBeginning);
    EXPECT_EQ(stream.Read(&byte, 1), 0);
}

TEST(XLSStream, ReadUnicodeStringInBothWidthsAndAtTheEnd)
{
    // Three strings without a length in front, since the caller passes the character count. Each
    // begins with an option byte: 0 for one byte a character, 1 for two. They are no valid
    // records, and opening does not mind.
    std::vector<uint8_t> s = {0x00, 'A', 0xF3, 'z', 0x01, 0x41, 0x01, 0x05, 0x01, 0x00, 0x01, 'x'};
    TXLSStream stream;
    stream.OpenReadBytes(WorkbookOf(s));
    stream.Seek(0, soBeginning);
    std::u16string text;
    // The result is the number of bytes used, not of characters: 1 + 3 = 4 here, and 1 + 2 * 2 = 5
    // for the wide string.
    EXPECT_EQ(stream.ReadUnicodeString(3, text), 4);
    EXPECT_EQ(text, u"A\u00F3z");
    EXPECT_EQ(stream.ReadUnicodeString(2, text), 5);
    EXPECT_EQ(text, u"\u0141\u0105");
    // A length far beyond the data reads what is there, without sizing anything from it.
    EXPECT_EQ(stream.ReadUnicodeString(0x7FFFFFFF, text), 3);
    EXPECT_EQ(text, u"\x01x");
    // All 4 + 5 + 3 = 12 bytes are used up, so not even an option byte is left.
    EXPECT_EQ(stream.ReadUnicodeString(5, text), 0);
}

// --- Writing --------------------------------------------------------------------------------

TEST(XLSStream, WriteRecordSplitsIntoContinueRecordsThatReadBack)
{
    TMemoryStream target;
    TXLSStream writer;
    writer.OpenWrite(target);
    std::vector<uint8_t> data = Filled(20000, 7);
    writer.WriteRecord(BIFF_SST, data.data(), static_cast<int32_t>(data.size()));
    writer.WriteRecord(BIFF_EOF, nullptr, 0);
    // 20000 bytes need three records of at most 8224, and the EOF is the fourth, so four headers
    // of 4 bytes are added.
    EXPECT_EQ(writer.Position(), 20000 + 4 * 4);
    writer.Close();

    TXLSStream reader;
    // The writer produces bare records; they are wrapped in a compound document because the reader
    // takes BIFF8 only from there.
    reader.OpenReadBytes(WorkbookOf(std::vector<uint8_t>(target.Bytes().begin(), target.Bytes().end())));
    std::vector<std::pair<uint16_t, size_t>> pieces;
    TXLSRecord record;
    while (reader.ReadRecord(record, false)) pieces.push_back({record.RecId, record.Data.size()});
    // The pieces add up to the input: 8224 + 8224 + 3552 = 20000.
    EXPECT_THAT(pieces,
                ::testing::ElementsAre(
                    std::pair<uint16_t, size_t> {BIFF_SST, 8224}, std::pair<uint16_t, size_t> {BIFF_CONTINUE, 8224},
                    std::pair<uint16_t, size_t> {BIFF_CONTINUE, 3552}, std::pair<uint16_t, size_t> {BIFF_EOF, 0}));
    reader.Seek(0, soBeginning);
    ASSERT_TRUE(reader.ReadRecord(record, true));
    EXPECT_EQ(record.Data, data);
}

TEST(XLSStream, WriteWithASplitLimitKeepsTheRecordsWellFormed)
{
    TMemoryStream target;
    TXLSStream writer;
    writer.OpenWrite(target);
    writer.SetSplitLimit(10);
    // The length given is that of the whole data, 2 + 23 = 25, although no single record will hold
    // more than 10 bytes.
    writer.WriteHeader(BIFF_SST, 25);
    writer.WriteWord(0x0201);
    std::vector<uint8_t> rest = Filled(23, 3);
    // This single write crosses two limits: 8 bytes fill the first record beside the word, then 10
    // and 5 go into CONTINUE records.
    writer.Write(rest.data(), 23);
    // Zero takes the limit off again before the next, unrelated record is written.
    writer.SetSplitLimit(0);
    writer.WriteHeader(BIFF_EOF, 0);
    std::vector<uint8_t> bytes(target.Bytes().begin(), target.Bytes().end());

    TXLSStream reader;
    reader.OpenReadBytes(WorkbookOf(bytes));
    TXLSRecord record;
    ASSERT_TRUE(reader.ReadRecord(record, true));
    EXPECT_EQ(record.RecId, BIFF_SST);
    EXPECT_THAT(record.ContinueStarts, ::testing::ElementsAre(10u, 20u));
    // The word 0x0201 was written low byte first.
    std::vector<uint8_t> expected = {0x01, 0x02};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(record.Data, expected);
    ASSERT_TRUE(reader.ReadRecord(record, true));
    EXPECT_EQ(record.RecId, BIFF_EOF);
}

TEST(XLSStream, WriteShortString)
{
    TMemoryStream target;
    TXLSStream writer;
    writer.OpenWrite(target);
    // An empty string is a single zero byte, with no option byte behind it.
    writer.WriteShortString("");
    // The first character of the argument is the option byte and is not counted: "ab" has length
    // 2. The size is passed explicitly because the text contains zero bytes.
    writer.WriteShortString(std::string("\0ab", 3));
    // With option 1 the four bytes that follow are two characters, so the length is 2 again. The
    // literal is split because "\x01A" would be read as one longer hex escape.
    writer.WriteShortString(std::string("\x01"
                                        "A\0B\0",
                                        5));
    EXPECT_EQ(std::vector<uint8_t>(target.Bytes().begin(), target.Bytes().end()),
              (std::vector<uint8_t> {0, 2, 0, 'a', 'b', 2, 1, 'A', 0, 'B', 0}));
    // The length is stored in one byte, which cannot hold a count this large.
    EXPECT_THROW(writer.WriteShortString(std::string(300, 'x')), EXLSError);
    TXLSStream closed;
    // A stream that was not opened for writing must refuse with an error.
    EXPECT_THROW(closed.WriteHeader(1, 0), EXLSError);
}

}  // namespace
}  // namespace ov::xls
