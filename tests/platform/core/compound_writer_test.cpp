// Tests of the compound document writer: what it writes is read back through TCompoundFile.
#include "platform/core/compound_writer.h"

#include "platform/core/compound_file.h"
#include "platform/core/memory_stream.h"
#include "tests/platform/core/compound_file_builder.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace ov {
namespace {

using test::GetU32At;

// Builds compound documents in memory and checks them in two ways: through TCompoundFile, which
// shows that the contents come back, and through the raw bytes, which show how they are laid out.
// RawDirectory follows the header to the FAT and the directory chain; CheckTree then walks one
// storage's siblings in that list, starting for the root storage from the Child of entry 0.
// WriterPattern adds i / 509 because i * 13 alone repeats every 256 bytes, so full 512-byte
// sectors would hold equal data and a swapped pair would go unnoticed.
std::vector<uint8_t> WriterPattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 13 + seed + i / 509);
    return data;
}

// Little-endian, low byte first: 34 12 gives 0x1234. The index is not checked, so both bytes must
// lie inside b.
uint16_t GetU16At(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// The raw directory of a written document (version 3, 512-byte sectors).
struct TRawEntry {
    std::u16string Name;
    uint8_t Type = 0, Colour = 0;
    uint32_t Left = 0, Right = 0, Child = 0;
};

// Entries are returned in file order with the unused ones kept, because Left, Right and Child are
// indices into this very list.
std::vector<TRawEntry> RawDirectory(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> fat;
    uint32_t fatSectors = GetU32At(bytes, 44);
    std::vector<uint32_t> fatList;
    // The header has room for 109 FAT sector numbers from offset 76; a larger FAT goes on in the
    // DIFAT chain that starts at offset 68.
    for (uint32_t i = 0; i < fatSectors && i < 109; ++i) fatList.push_back(GetU32At(bytes, 76 + 4 * i));
    uint32_t difat = GetU32At(bytes, 68);
    while (fatList.size() < fatSectors) {
        // A DIFAT sector holds 127 FAT sector numbers, and its last four bytes, at 508, name the
        // next DIFAT sector. Sector n begins at (n + 1) * 512, since the header takes up the first
        // 512 bytes.
        for (uint32_t i = 0; i < 127 && fatList.size() < fatSectors; ++i)
            fatList.push_back(GetU32At(bytes, (difat + 1) * 512 + 4 * i));
        difat = GetU32At(bytes, (difat + 1) * 512 + 508);
    }
    // The FAT sectors are joined in list order, so that fat[s] is the sector after s: entry 130 is
    // the third number of the second FAT sector.
    for (uint32_t s : fatList)
        for (uint32_t i = 0; i < 128; ++i) fat.push_back(GetU32At(bytes, (s + 1) * 512 + 4 * i));
    std::vector<TRawEntry> entries;
    // 0xFFFFFFFE ends the chain. A link beyond the FAT makes at() throw instead of reading past
    // the vector.
    for (uint32_t s = GetU32At(bytes, 48); s != 0xFFFFFFFE; s = fat.at(s)) {
        for (int e = 0; e < 4; ++e) {
            size_t at = (s + 1) * 512 + 128 * e;
            TRawEntry entry;
            uint16_t length = GetU16At(bytes, at + 64);
            // The stored length counts bytes and includes the two-byte terminator: "A" has length
            // 4, so c = 0 is taken and c = 2 is not. An unused entry with length 0 gets an empty
            // name.
            for (size_t c = 0; c + 2 < length; c += 2) entry.Name.push_back(GetU16At(bytes, at + c));
            entry.Type = bytes[at + 66];
            entry.Colour = bytes[at + 67];
            entry.Left = GetU32At(bytes, at + 68);
            entry.Right = GetU32At(bytes, at + 72);
            entry.Child = GetU32At(bytes, at + 76);
            entries.push_back(entry);
        }
    }
    return entries;
}

// The sibling order of the format: the shorter name first, and names of equal length by their
// upper-case characters. Only a to z are folded here, so names with other cased letters need more
// than this helper.
bool Less(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'a' && a[i] <= u'z' ? char16_t(a[i] - 32) : a[i];
        char16_t y = b[i] >= u'a' && b[i] <= u'z' ? char16_t(b[i] - 32) : b[i];
        if (x != y) return x < y;
    }
    return false;
}

// Checks one storage's sibling tree: in-order walk sorted, no red node with a red child, the same
// number of black nodes on every path. Returns the names in order.
std::vector<std::u16string> CheckTree(const std::vector<TRawEntry>& dir, uint32_t top)
{
    std::vector<std::u16string> order;
    // Each missing child adds the number of black nodes above it. One value in the set at the end
    // means that all paths agree; an empty tree gives the single value 0.
    std::set<int> blackHeights;
    // The trees are small and their depth is the writer's own: a recursive walk is plain here.
    std::function<void(uint32_t, int, bool)> walk = [&](uint32_t node, int blacks, bool parentRed) {
        if (node == 0xFFFFFFFF) {
            blackHeights.insert(blacks);
            return;
        }
        const TRawEntry& e = dir.at(node);
        // Colour 0 is red and adds nothing to the count. The top is walked with parentRed false,
        // so a red top passes.
        bool red = e.Colour == 0;
        EXPECT_FALSE(red && parentRed) << "red node with a red parent";
        walk(e.Left, blacks + (red ? 0 : 1), red);
        order.push_back(e.Name);
        walk(e.Right, blacks + (red ? 0 : 1), red);
    };
    walk(top, 0, false);
    EXPECT_EQ(blackHeights.size(), 1u);
    // Two equal neighbours also count as sorted, so this check alone does not find duplicate
    // names.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), Less));
    return order;
}

TEST(CompoundWriter, WritesStreamsStoragesAndTheMiniStream)
{
    TCompoundWriter writer;
    // Streams below 4096 bytes belong in the mini stream: here 300, 4095 and 1 go there, while
    // 4096 and 9000 take sectors of their own.
    writer.AddStream(TCompoundWriter::Root, u"Workbook", WriterPattern(9000, 1));
    writer.AddStream(TCompoundWriter::Root, u"\x05SummaryInformation", WriterPattern(300, 2));
    int32_t project = writer.AddStorage(TCompoundWriter::Root, u"_VBA_PROJECT_CUR");
    writer.AddStream(project, u"PROJECT", WriterPattern(4095, 4));
    int32_t vba = writer.AddStorage(project, u"VBA");
    writer.AddStream(vba, u"dir", WriterPattern(4096, 3));
    writer.AddStream(vba, u"Module1", WriterPattern(1, 5));
    writer.AddStream(TCompoundWriter::Root, u"Empty", {});
    writer.AddStorage(TCompoundWriter::Root, u"EmptyStorage");

    TCompoundFile file(writer.SaveToBytes());
    EXPECT_EQ(file.ReadStream("Workbook"), WriterPattern(9000, 1));
    EXPECT_EQ(file.ReadStream("\x05SummaryInformation"), WriterPattern(300, 2));
    EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/PROJECT"), WriterPattern(4095, 4));
    EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/VBA/dir"), WriterPattern(4096, 3));
    EXPECT_EQ(file.ReadStream("_VBA_PROJECT_CUR/VBA/Module1"), WriterPattern(1, 5));
    EXPECT_TRUE(file.ReadStream("Empty").empty());
    int32_t storage = file.FindPath("EmptyStorage");
    // An assertion that stops the test, because a negative index must not reach Entry below.
    ASSERT_GE(storage, 0);
    EXPECT_EQ(file.Entry(storage).Type, cetStorage);
    EXPECT_TRUE(file.Entry(storage).Children.empty());
    // Only direct children count: three streams and storages with content, then Empty and
    // EmptyStorage. What lies under _VBA_PROJECT_CUR is not among the five.
    EXPECT_EQ(file.Entry(TCompoundFile::RootEntry).Children.size(), 5u);
}

TEST(CompoundWriter, AnEmptyDocumentReadsBack)
{
    TCompoundWriter writer;
    std::vector<uint8_t> bytes = writer.SaveToBytes();
    EXPECT_TRUE(TCompoundFile::IsCompoundFile(bytes));
    TCompoundFile file(bytes);
    EXPECT_TRUE(file.Entry(TCompoundFile::RootEntry).Children.empty());
}

// Sizes around the sector and mini-stream limits, and a stream so large that the FAT needs
// more than the header's 109 entries (109 × 128 sectors of 512 bytes is 6.8 MiB).
TEST(CompoundWriter, SizesAroundEveryLimitReadBack)
{
    // 7,600,000 bytes fill 14,844 sectors, which need at least 116 FAT sectors, seven more than
    // the header can list. The small sizes lie on either side of 64, 512 and 4096.
    for (size_t size : {size_t(63), size_t(64), size_t(65), size_t(511), size_t(512), size_t(513), size_t(4095),
                        size_t(4096), size_t(4097), size_t(7'600'000)}) {
        TCompoundWriter writer;
        writer.AddStream(TCompoundWriter::Root, u"A", WriterPattern(size, 7));
        // A second, short stream shows that the mini stream stays readable whatever the size of
        // its neighbour.
        writer.AddStream(TCompoundWriter::Root, u"B", WriterPattern(100, 8));
        std::vector<uint8_t> bytes = writer.SaveToBytes();
        TCompoundFile file(bytes);
        EXPECT_EQ(file.ReadStream("A"), WriterPattern(size, 7)) << size;
        EXPECT_EQ(file.ReadStream("B"), WriterPattern(100, 8)) << size;
        if (size > 7'000'000) {
            EXPECT_GT(GetU32At(bytes, 44), 109u);  // FAT sectors
            EXPECT_GE(GetU32At(bytes, 72), 1u);  // DIFAT sectors
        }
    }
}

TEST(CompoundWriter, EveryStorageHoldsAValidSortedRedBlackTree)
{
    // 1, 3, 7 and 31 nodes can fill a tree completely; 2, 4 and 8 are one more than that, where a
    // new level begins and the colours are easiest to get wrong.
    for (int children : {1, 2, 3, 4, 5, 7, 8, 9, 31, 100}) {
        TCompoundWriter writer;
        std::vector<std::u16string> names;
        // Names are added from the last index down and their lengths cycle through five values, so
        // the order of adding is not the sorted one. Index 7 gives "sxxB".
        for (int i = children - 1; i >= 0; --i) {
            std::u16string name = u"s" + std::u16string(static_cast<size_t>(i % 5), u'x');
            name += static_cast<char16_t>(u'A' + i / 5);
            names.push_back(name);
            writer.AddStream(TCompoundWriter::Root, name, WriterPattern(10, 1));
        }
        std::vector<uint8_t> bytes = writer.SaveToBytes();
        std::vector<TRawEntry> dir = RawDirectory(bytes);
        std::vector<std::u16string> order = CheckTree(dir, dir[0].Child);
        EXPECT_EQ(order.size(), names.size()) << children;
        EXPECT_EQ(TCompoundFile(bytes).Entry(0).Children.size(), names.size());
    }
}

TEST(CompoundWriter, ShortNamesComeFirstThenLetterCaseAside)
{
    TCompoundWriter writer;
    // Length decides before letters: "c" precedes "AB", and the name beginning with \x05 comes
    // last because it is the longest, although its first character is the lowest.
    for (const char16_t* name : {u"bb", u"Workbook", u"a", u"AB", u"c", u"\x05SummaryInformation"}) {
        writer.AddStream(TCompoundWriter::Root, name, {});
    }
    std::vector<TRawEntry> dir = RawDirectory(writer.SaveToBytes());
    EXPECT_THAT(CheckTree(dir, dir[0].Child),
                ::testing::ElementsAre(u"a", u"c", u"AB", u"bb", u"Workbook", u"\x05SummaryInformation"));
}

TEST(CompoundWriter, RefusesBadNamesAndDuplicates)
{
    TCompoundWriter writer;
    writer.AddStream(TCompoundWriter::Root, u"Workbook", {});
    EXPECT_THAT(
        test::ThrownMessage<ECompoundFileError>([&] { writer.AddStream(TCompoundWriter::Root, u"WORKBOOK", {}); }),
        ::testing::HasSubstr("there already"));
    EXPECT_THROW(writer.AddStream(TCompoundWriter::Root, u"", {}), ECompoundFileError);
    // A directory entry has 64 bytes for the name with its terminator, so 31 characters fit and 32
    // do not; the last line of the test covers the longest allowed name.
    EXPECT_THROW(writer.AddStream(TCompoundWriter::Root, std::u16string(32, u'x'), {}), ECompoundFileError);
    EXPECT_THROW(writer.AddStream(TCompoundWriter::Root, u"a/b", {}), ECompoundFileError);
    // Parent 1 is the Workbook stream added above, and a stream cannot hold children.
    EXPECT_THROW(writer.AddStream(1, u"inside a stream", {}), ECompoundFileError);
    EXPECT_NO_THROW(writer.AddStream(TCompoundWriter::Root, std::u16string(31, u'x'), {}));
}

TEST(CompoundWriter, WritesIntoAStream)
{
    TCompoundWriter writer;
    writer.AddStream(TCompoundWriter::Root, u"Workbook", WriterPattern(5000, 9));
    TMemoryStream stream;
    writer.SaveToStream(stream);
    stream.SetPosition(0);
    EXPECT_EQ(TCompoundFile(stream).ReadStream("Workbook"), WriterPattern(5000, 9));
}

}  // namespace
}  // namespace ov
