// Tests of the compound document reader: well-formed documents, damaged ones, every byte damaged.
#include "platform/core/compound_file.h"

#include "platform/core/memory_stream.h"
#include "tests/platform/core/compound_file_builder.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace ov {
namespace {

using test::BuildCompoundFile;
using test::CfbEntryOffset;
using test::CfbFatEntryOffset;
using test::GetU32At;
using test::PutU32;
using test::TCfbNode;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Builds compound documents in memory, opens them with the reader and compares each stream with
// the bytes that went in. Damage tests take a good document, overwrite a few header, FAT or
// directory fields at offsets worked out by the builder's helpers, and expect either a specific
// error or a successful read. This function supplies the stream contents, with a different seed
// for each stream so that mixed-up streams are noticed. Some files written by real programs are
// read as well.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> data(size);
    // i * 7 alone repeats every 256 bytes, which would make all 512-byte sectors alike. The i /
    // 251 term makes them differ, so sectors read in the wrong order are caught.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
    return data;
}

// Root: "Workbook" (regular sectors), "\x05SummaryInformation" (mini stream), a storage
// "_VBA_PROJECT_CUR" holding "PROJECT" and a storage "VBA" with "dir", and an empty stream.
std::vector<TCfbNode> SampleTree()
{
    TCfbNode vba {u"VBA", true, {}, {TCfbNode {u"dir", false, Pattern(700, 3), {}}}};
    // Nodes hold their children by value, so the inner storage has to be complete before it is
    // copied in here.
    TCfbNode project {u"_VBA_PROJECT_CUR", true, {}, {TCfbNode {u"PROJECT", false, Pattern(90, 4), {}}, vba}};
    return {TCfbNode {u"Workbook", false, Pattern(5000, 1), {}},
            TCfbNode {u"\x05SummaryInformation", false, Pattern(300, 2), {}}, project,
            TCfbNode {u"Empty", false, {}, {}}};
}

// The parameter is the sector shift: 9 for 512-byte sectors, 12 for 4096.
class CompoundFileSectorSize : public ::testing::TestWithParam<int> { };

TEST_P(CompoundFileSectorSize, ReadsStreamsStoragesAndTheMiniStream)
{
    TCompoundFile file(BuildCompoundFile(SampleTree(), GetParam()));
    EXPECT_EQ(file.SectorSize(), 1u << GetParam());
    const TCompoundEntry& root = file.Entry(TCompoundFile::RootEntry);
    ASSERT_EQ(root.Children.size(), 4u);
    std::vector<std::u16string> names;
    // The reader rebuilds this order from the sibling links, which the builder chains in the order
    // given.
    for (int32_t c : root.Children) names.push_back(file.Entry(c).Name);
    EXPECT_THAT(names, ::testing::ElementsAre(u"Workbook", u"\x05SummaryInformation", u"_VBA_PROJECT_CUR", u"Empty"));

    EXPECT_EQ(file.ReadStream("Workbook"), Pattern(5000, 1));
    EXPECT_EQ(file.ReadStream("\x05SummaryInformation"), Pattern(300, 2));
    EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/PROJECT"), Pattern(90, 4));
    EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/VBA/dir"), Pattern(700, 3));
    // An empty stream has no chain at all; reading it gives no bytes and no error.
    EXPECT_TRUE(file.ReadStream("Empty").empty());

    int32_t storage = file.FindPath("_VBA_PROJECT_CUR");
    ASSERT_GE(storage, 0);
    EXPECT_EQ(file.Entry(storage).Type, cetStorage);
    EXPECT_EQ(file.Entry(storage).Parent, TCompoundFile::RootEntry);
    EXPECT_EQ(file.Entry(storage).Children.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sectors, CompoundFileSectorSize, ::testing::Values(9, 12));

TEST(CompoundFile, StreamsAtTheMiniStreamCutoffAndAcrossSectors)
{
    // 4095 bytes lives in the mini stream, 4096 in regular sectors; odd sizes end mid-sector.
    for (size_t size : {1u, 63u, 64u, 65u, 4095u, 4096u, 4097u, 9999u}) {
        // T shares the mini stream with a small S and must be found behind it. For 65 bytes S
        // takes two mini sectors and T starts at the third; from 4096 on, S moves out and T starts
        // at the first.
        TCompoundFile file(BuildCompoundFile(
            {TCfbNode {u"S", false, Pattern(size, 9), {}}, TCfbNode {u"T", false, Pattern(100, 8), {}}}));
        EXPECT_EQ(file.ReadStream("S"), Pattern(size, 9)) << size;
        EXPECT_EQ(file.ReadStream("T"), Pattern(100, 8)) << size;
    }
}

TEST(CompoundFile, FindsNamesInAnyLetterCaseAndReportsMissingOnes)
{
    TCompoundFile file(BuildCompoundFile(SampleTree()));
    EXPECT_EQ(file.FindChild(TCompoundFile::RootEntry, u"WORKBOOK"), file.FindPath("Workbook"));
    EXPECT_EQ(file.FindPath("_vba_project_cur/vba/DIR"), file.FindPath("_VBA_PROJECT_CUR/VBA/dir"));
    EXPECT_EQ(file.FindPath("Book"), -1);
    // Workbook is a stream, so a path that goes on below it finds nothing.
    EXPECT_EQ(file.FindPath("Workbook/inside"), -1);
    EXPECT_THAT(test::ThrownMessage<ECompoundFileError>([&] { file.ReadStream("Book"); }),
                HasSubstr("there is no stream \"Book\""));
    EXPECT_THROW(file.ReadStream("_VBA_PROJECT_CUR"), ECompoundFileError);
    // A bad entry index is an error of the caller and not of the document, so it has a different
    // exception type.
    EXPECT_THROW(file.Entry(99), EListError);
}

TEST(CompoundFile, ReadsFromAStreamAndRecognisesTheSignature)
{
    std::vector<uint8_t> bytes = BuildCompoundFile(SampleTree());
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TCompoundFile file(stream);
    EXPECT_EQ(file.ReadStream("Workbook"), Pattern(5000, 1));
    EXPECT_TRUE(TCompoundFile::IsCompoundFile(bytes));
    // The signature is eight bytes long, so its first three are not enough.
    EXPECT_FALSE(TCompoundFile::IsCompoundFile(std::vector<uint8_t> {0xD0, 0xCF, 0x11}));
    // The string overload takes a path, and a file that cannot be opened gives false instead of an
    // exception.
    EXPECT_FALSE(TCompoundFile::IsCompoundFile(std::string("/nonexistent/file.xls")));
    EXPECT_TRUE(TCompoundFile::IsCompoundFile(std::string(OV_TEST_DATA "/xls/merge_cells.xls")));
}

TEST(CompoundFile, ReadsAFatListedInDifatSectors)
{
    // 300 FAT sectors: 109 listed in the header, the rest in two DIFAT sectors.
    for (int shift : {9, 12}) {
        // A 4096-byte DIFAT sector lists 1023 FAT sectors, so the 991 beyond the header's 109 fit
        // into one.
        std::vector<uint8_t> bytes = BuildCompoundFile(SampleTree(), shift, shift == 9 ? 300 : 1100);
        ASSERT_EQ(GetU32At(bytes, 72), shift == 9 ? 2u : 1u);
        TCompoundFile file(bytes);
        EXPECT_EQ(file.ReadStream("Workbook"), Pattern(5000, 1));
        EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/VBA/dir"), Pattern(700, 3));
    }
}

TEST(CompoundFile, DamagedDifatGivesAClearError)
{
    std::vector<uint8_t> good = BuildCompoundFile(SampleTree(), 9, 300);
    // Offset 68 of the header holds the first DIFAT sector; offset 72, used in other tests, holds
    // their count.
    uint32_t first = GetU32At(good, 68);
    struct TCase {
        std::function<void(std::vector<uint8_t>&)> Edit;
        std::string Expected;
    };
    // Offset 508 is the last slot of a 512-byte DIFAT sector, the link to the next one. Here it
    // points back to its own sector.
    const TCase cases[] = {
        {[&](auto& b) { PutU32(b, test::CfbSectorOffset(b, first) + 508, first); },
         "the DIFAT chain loops at sector " + std::to_string(first)},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.Edit(bytes);
        EXPECT_THAT(test::ThrownMessage<ECompoundFileError>([&] { TCompoundFile file(bytes); }), HasSubstr(c.Expected));
    }
}

// A header declaring more FAT sectors than the file holds, or a sector list cut short: the FAT
// is read as far as the file goes, as other readers do; only a chain needing a missing FAT
// sector is refused.
TEST(CompoundFile, AFatDeclaredLargerThanTheFileReadsWhatTheStreamsNeed)
{
    std::vector<uint8_t> good = BuildCompoundFile(SampleTree(), 9, 300);
    const uint32_t first = GetU32At(good, 68);
    // In turn: a FAT count far too high, a DIFAT count cut from two to one, a first DIFAT sector
    // outside the file, and one listed FAT sector outside the file. The sample's data lies within
    // the first 128 sectors, so the first FAT sector, listed in the header, is enough to read it.
    const std::function<void(std::vector<uint8_t>&)> edits[] = {
        [](auto& b) { PutU32(b, 44, 5000); },
        [](auto& b) { PutU32(b, 72, 1); },
        [](auto& b) { PutU32(b, 68, 9999); },
        [&](auto& b) { PutU32(b, test::CfbSectorOffset(b, first) + 8, 0x10000); },
    };
    for (const auto& edit : edits) {
        std::vector<uint8_t> bytes = good;
        edit(bytes);
        TCompoundFile file(bytes);
        EXPECT_EQ(file.ReadStream("Workbook"), Pattern(5000, 1));
        EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/VBA/dir"), Pattern(700, 3));
    }
    // A workbook LibreOffice wrote, its FAT count raised past the file's size.
    std::ifstream in(OV_TEST_DATA "/xls/arrays_lo.xls", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the vector empty, and the edits below would then
    // write outside it.
    ASSERT_GT(bytes.size(), 512u);
    const std::vector<uint8_t> real = TCompoundFile(bytes).ReadStream("Workbook");
    PutU32(bytes, 44, GetU32At(bytes, 44) + 40);
    EXPECT_EQ(TCompoundFile(bytes).ReadStream("Workbook"), real);
    // The FAT sector the directory's chain needs is missing: refused.
    PutU32(bytes, 76, 0xFFFFFF00);
    EXPECT_THAT(test::ThrownMessage<ECompoundFileError>([&] { TCompoundFile file(bytes); }),
                HasSubstr("chain reaches sector"));
}

// Damaged documents: each edit of a good document must give its own clear error.
struct TDamage {
    // Also becomes the test's name, so names must stay distinct after their punctuation and blanks
    // turn into underscores.
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Edit;
    // A part of the message, not the whole of it.
    const char* Expected;
};

uint32_t WorkbookStart(const std::vector<uint8_t>& b)
{
    // Entry 1 is the root's first child, which is Workbook in the sample; offset 116 of an entry
    // is its start sector.
    return GetU32At(b, CfbEntryOffset(b, 1) + 116);
}

// The numbers follow from the sample's layout: Workbook in sectors 0 to 9, the mini stream in 10
// to 12, the mini FAT in 13, the directory in 14 and 15 and the FAT in 16, making 17. The mini
// stream has 18 sectors of 64 bytes. Within a directory entry, 66 is the type, 68 and 72 the
// sibling links, 116 the start and 120 the size. Changing the sample tree or the builder's order
// changes the expected messages.
const TDamage kDamages[] = {
    {"truncated header", [](auto& b) { b.resize(300); }, "header is truncated: expected 512 bytes, found 300"},
    {"empty input", [](auto& b) { b.clear(); }, "header is truncated: expected 512 bytes, found 0"},
    {"no signature", [](auto& b) { b[0] = 'P'; }, "signature is missing"},
    {"bad byte order", [](auto& b) { b[28] = 0; }, "byte order mark 0xFF00, expected 0xFFFE"},
    {"bad sector shift", [](auto& b) { b[30] = 10; }, "sector shift 10, expected 9 or 12"},
    {"no FAT sectors", [](auto& b) { PutU32(b, 44, 0); }, "no FAT sectors declared"},
    {"FAT sector out of range", [](auto& b) { PutU32(b, 76, 900); }, "the directory chain reaches sector"},
    {"FAT loop", [](auto& b) { PutU32(b, CfbFatEntryOffset(b, WorkbookStart(b) + 3), WorkbookStart(b)); },
     "the FAT chain loops at sector 0"},
    {"sector out of range", [](auto& b) { PutU32(b, CfbFatEntryOffset(b, WorkbookStart(b) + 1), 100); },
     "the FAT chain reaches sector 100, out of range: 17 sectors present"},
    {"chain beyond the FAT", [](auto& b) { PutU32(b, CfbFatEntryOffset(b, WorkbookStart(b) + 1), 0x7FFFFFFF); },
     "the FAT chain reaches sector 2147483647, out of range"},
    {"chain shorter than the stream",
     [](auto& b) { PutU32(b, CfbFatEntryOffset(b, WorkbookStart(b) + 2), 0xFFFFFFFE); },
     "stream \"Workbook\" holds 5000 bytes, its chain only 3 sectors of 512"},
    {"stream size beyond the file", [](auto& b) { PutU32(b, CfbEntryOffset(b, 1) + 120, 4000000000u); },
     "stream \"Workbook\" claims 4000000000 bytes, more than the file's"},
    {"directory cycle", [](auto& b) { PutU32(b, CfbEntryOffset(b, 2) + 72, 1); },
     "the directory has a cycle at entry 1"},
    {"directory points at the root", [](auto& b) { PutU32(b, CfbEntryOffset(b, 1) + 68, 0); },
     "the directory has a cycle at entry 0"},
    {"directory link out of range", [](auto& b) { PutU32(b, CfbEntryOffset(b, 1) + 72, 4000); },
     "directory entry 1 links to entry 4000, beyond the"},
    {"unused entry linked", [](auto& b) { b[CfbEntryOffset(b, 2) + 66] = 0; },
     "directory entry 2 of type 0 is linked into a storage"},
    {"chain into a free sector", [](auto& b) { PutU32(b, CfbFatEntryOffset(b, WorkbookStart(b) + 4), 0xFFFFFFFF); },
     "the FAT chain runs into a free sector after 5 sectors"},
    {"no root", [](auto& b) { b[CfbEntryOffset(b, 0) + 66] = 1; },
     "directory entry 0 has type 1, expected the root (5)"},
    {"directory loop",
     [](auto& b) {
         uint32_t dir = GetU32At(b, 48);
         // The directory's first sector is made its own successor.
         PutU32(b, CfbFatEntryOffset(b, dir), dir);
     },
     "the directory chain loops at sector"},
    {"mini stream beyond the file", [](auto& b) { PutU32(b, CfbEntryOffset(b, 0) + 120, 70000000); },
     "the mini stream claims 70000000 bytes"},
    {"mini chain out of range", [](auto& b) { PutU32(b, CfbEntryOffset(b, 2) + 116, 5000); },
     "the mini stream chain reaches sector 5000, out of range: 18 sectors present"},
};

class CompoundFileDamage : public ::testing::TestWithParam<TDamage> { };

TEST_P(CompoundFileDamage, GivesAClearError)
{
    std::vector<uint8_t> bytes = BuildCompoundFile(SampleTree());
    GetParam().Edit(bytes);
    // Some damage shows up only when a stream is read, so opening and reading every stream both
    // happen inside the call that collects the message.
    const std::string message = test::ThrownMessage<ECompoundFileError>([&] {
        TCompoundFile file(bytes);
        for (int32_t i = 0; i < file.EntryCount(); ++i)
            if (file.Entry(i).Type == cetStream) file.ReadStream(i);
    });
    EXPECT_THAT(message, AllOf(::testing::StartsWith("Compound file: "), HasSubstr(GetParam().Expected)));
}

INSTANTIATE_TEST_SUITE_P(Cases, CompoundFileDamage, ::testing::ValuesIn(kDamages), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in these names. The cast is needed
    // because isalnum is undefined for negative char values.
    std::string name = info.param.Name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(CompoundFile, StreamsSharingSectorsAreRefusedOneByOne)
{
    // The second stream's chain starts inside the first's: the first stays readable, the
    // second is refused, and no amount of sharing makes the streams larger than the file.
    std::vector<uint8_t> bytes =
        BuildCompoundFile({TCfbNode {u"A", false, Pattern(5000, 1), {}}, TCfbNode {u"B", false, Pattern(4100, 2), {}}});
    // A fills sectors 0 to 9 and B would start at 10. Its start is moved to 3, in the middle of
    // A's chain.
    PutU32(bytes, CfbEntryOffset(bytes, 2) + 116, 3);
    TCompoundFile file(bytes);
    EXPECT_EQ(file.ReadStream("A"), Pattern(5000, 1));
    EXPECT_THAT(test::ThrownMessage<ECompoundFileError>([&] { file.ReadStream("B"); }),
                HasSubstr("the FAT chain reaches sector 3, which another chain uses"));
}

TEST(CompoundFile, EveryByteDamagedGivesADocumentOrAnError)
{
    // Each byte in turn set to two hostile values: the reader must either read the document
    // or throw its own error, never crash, hang or read outside the bytes (sanitizers watch).
    std::vector<uint8_t> good = BuildCompoundFile(
        {TCfbNode {u"Workbook", false, Pattern(4200, 1), {}}, TCfbNode {u"Small", false, Pattern(130, 2), {}}});
    int opened = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // 0xFF turns fields into huge numbers or special marks, while 0x01 gives small values that
        // look plausible. The document has 14 blocks of 512 bytes, so the loop tries 14336
        // variants.
        for (uint8_t value : {uint8_t {0xFF}, uint8_t {0x01}}) {
            std::vector<uint8_t> bytes = good;
            bytes[i] = value;
            try {
                TCompoundFile file(bytes);
                // Streams are read too, so that damage to their chains and sizes is reached.
                for (int32_t e = 0; e < file.EntryCount(); ++e)
                    if (file.Entry(e).Type == cetStream) file.ReadStream(e);
                // Counted only when every stream was read as well. An exception of another type is
                // not caught below and fails the test.
                ++opened;
            } catch (const ECompoundFileError&) {
            }
        }
    }
    // Without this, a reader that refused every document would pass.
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace ov
