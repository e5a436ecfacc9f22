// Writing compound documents: sector layout, allocation tables and the directory tree.
#include "platform/core/compound_writer.h"

#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// Lays out a compound document in memory and writes it as a header followed by 512-byte sectors.
// Elements are gathered through AddNode into nodes_, whose indices later serve as directory entry
// numbers. SaveToStream first sizes each region, then numbers sectors in file order, then builds
// the sibling trees, and only then fills in bytes, because the header and directory need the
// sector numbers. Start sectors and tree links travel in a TDirLinks vector parallel to nodes_.
// Large streams are not copied into the buffer but written after it, so they must go out in the
// order their sectors were allocated.
constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
// FAT and mini FAT entries take four bytes, so a sector holds 128 of them.
constexpr uint32_t kPerSector = kSector / 4;
// FAT sector numbers that fit in the header: from offset 76, 109 entries of four bytes end exactly
// at byte 512.
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kChainEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
// Same value as kFree, but used for directory links. Zero could not mean "none" there, since 0 is
// the root's entry number.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

// Rounds up to whole sectors: 513 bytes in 512-byte sectors give 2, and 0 bytes give 0.
uint32_t SectorsFor(uint64_t bytes, uint32_t size)
{
    return static_cast<uint32_t>((bytes + size - 1) / size);
}

// Stores the low byte first by shifting, so the result does not depend on the byte order of the
// machine. Put32 does the same.
void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The order of siblings in the directory: shorter names first, then by upper-case code units.
bool NameLess(const std::u16string& a, const std::u16string& b)
{
    // Length outranks the letters, so "Z" comes before "AA". A plain string comparison would build
    // trees in which readers that search by the format's order miss names.
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = ToUpperChar(a[i]), y = ToUpperChar(b[i]);
        if (x != y) return x < y;
    }
    return false;
}

// What the directory entry of the node with the same index needs besides its name and data. Start
// counts mini sectors for a small stream and regular sectors for a large one; for the root it is
// the first sector of the mini stream.
struct TDirLinks {
    uint32_t Left = kNoEntry, Right = kNoEntry, Child = kNoEntry;
    uint32_t Start = kChainEnd;
    uint8_t Colour = 1;  // black
};

// Makes a balanced tree of the sorted siblings; nodes on the one level that is not full are
// red, all others black, so every path holds the same number of black nodes. Returns the root.
uint32_t LinkSiblings(const std::vector<int32_t>& sorted, std::vector<TDirLinks>& links)
{
    if (sorted.empty()) return kNoEntry;
    struct TRange {
        size_t Lo, Hi;  // [Lo, Hi)
        int32_t Parent;
        bool Left;
        int32_t Depth;
    };
    std::vector<std::pair<int32_t, int32_t>> depths;  // node, depth
    std::vector<TRange> stack {{0, sorted.size(), -1, false, 0}};
    uint32_t root = kNoEntry;
    // The shallowest depth at which a child is missing. Nodes at that depth or below lie on the
    // partly filled last level.
    int32_t minNullPath = INT32_MAX;
    while (!stack.empty()) {
        TRange range = stack.back();
        stack.pop_back();
        // Taking the middle keeps the two halves within one node of each other, which confines
        // missing children to the last two levels. The range carries its parent and side, so the
        // order in which ranges leave the stack does not matter.
        size_t mid = (range.Lo + range.Hi) / 2;
        int32_t node = sorted[mid];
        depths.emplace_back(node, range.Depth);
        if (range.Parent < 0) {
            root = static_cast<uint32_t>(node);
        } else if (range.Left) {
            links[static_cast<size_t>(range.Parent)].Left = static_cast<uint32_t>(node);
        } else {
            links[static_cast<size_t>(range.Parent)].Right = static_cast<uint32_t>(node);
        }
        bool hasLeft = mid > range.Lo, hasRight = mid + 1 < range.Hi;
        if (!hasLeft || !hasRight) minNullPath = std::min(minNullPath, range.Depth + 1);
        if (hasLeft) stack.push_back({range.Lo, mid, node, true, range.Depth + 1});
        if (hasRight) stack.push_back({mid + 1, range.Hi, node, false, range.Depth + 1});
    }
    // Colours have to wait until the whole tree has been walked, as minNullPath is final only
    // then. With 4 siblings the root is at depth 0, two nodes at depth 1 and one at depth 2;
    // minNullPath is 2, so only the deepest node is red. With 3 siblings the tree is full and all
    // are black.
    for (auto [node, depth] : depths) links[static_cast<size_t>(node)].Colour = depth >= minNullPath ? 0 : 1;
    return root;
}

}  // namespace

// The root must be the first node: Root is 0, and SaveToStream treats index 0 as the entry that
// owns the mini stream.
TCompoundWriter::TCompoundWriter()
{
    TNode root;
    root.Name = u"Root Entry";
    root.Type = cetRoot;
    nodes_.push_back(std::move(root));
}

// Checks parent and name before changing anything, so a refused element leaves the document as it
// was. The returned index stays valid because nodes are only appended.
int32_t TCompoundWriter::AddNode(int32_t storage, const std::u16string& name, TCompoundEntryType type)
{
    if (storage < 0 || static_cast<size_t>(storage) >= nodes_.size() ||
        nodes_[static_cast<size_t>(storage)].Type == cetStream) {
        throw ECompoundFileError("Compound document: no storage to add \"" + Utf16ToUtf8(name) + "\" to");
    }
    // The name field of a directory entry has 64 bytes: 31 code units and a terminating zero fill
    // it.
    if (name.empty() || name.size() > 31 || name.find_first_of(u"/\\:!") != std::u16string::npos) {
        throw ECompoundFileError("Compound document: invalid element name \"" + Utf16ToUtf8(name) + "\"");
    }
    for (int32_t child : nodes_[static_cast<size_t>(storage)].Children) {
        if (ToUpper(nodes_[static_cast<size_t>(child)].Name) == ToUpper(name)) {
            throw ECompoundFileError("Compound document: element \"" + Utf16ToUtf8(name) + "\" is there already");
        }
    }
    TNode node;
    node.Name = name;
    node.Type = type;
    nodes_.push_back(std::move(node));
    int32_t index = static_cast<int32_t>(nodes_.size() - 1);
    // The parent is looked up by index again because push_back may have moved the nodes, which
    // would invalidate a reference taken earlier.
    nodes_[static_cast<size_t>(storage)].Children.push_back(index);
    return index;
}

int32_t TCompoundWriter::AddStorage(int32_t storage, const std::u16string& name)
{
    return AddNode(storage, name, cetStorage);
}

void TCompoundWriter::AddStream(int32_t storage, const std::u16string& name, std::vector<uint8_t> data)
{
    int32_t index = AddNode(storage, name, cetStream);
    nodes_[static_cast<size_t>(index)].Data = std::move(data);
}

void TCompoundWriter::SaveToStream(TStream& target) const
{
    const size_t count = nodes_.size();
    std::vector<TDirLinks> links(count);

    // Mini stream: small streams one after another, each on whole 64-byte sectors.
    std::vector<uint32_t> miniFat;
    // Gives small streams consecutive runs of mini sectors. Streams of 100 and 64 bytes take 2 and
    // 1 of them: their starts are 0 and 2, and miniFat becomes 1, end, end. Empty streams get no
    // sector at all.
    for (size_t i = 0; i < count; ++i) {
        const TNode& node = nodes_[i];
        if (node.Type != cetStream || node.Data.empty() || node.Data.size() >= kMiniCutoff) continue;
        uint32_t sectors = SectorsFor(node.Data.size(), kMiniSector);
        links[i].Start = static_cast<uint32_t>(miniFat.size());
        for (uint32_t s = 0; s < sectors; ++s) {
            miniFat.push_back(s + 1 < sectors ? static_cast<uint32_t>(miniFat.size() + 1) : kChainEnd);
        }
    }
    const uint64_t miniStreamSize = static_cast<uint64_t>(miniFat.size()) * kMiniSector;

    // Regular sectors after the FAT and DIFAT: directory, mini FAT, mini stream, large streams.
    const uint32_t dirSectors = SectorsFor(count * 128, kSector);
    const uint32_t miniFatSectors = SectorsFor(miniFat.size() * 4, kSector);
    const uint32_t miniStreamSectors = SectorsFor(miniStreamSize, kSector);
    uint64_t dataSectors = uint64_t(dirSectors) + miniFatSectors + miniStreamSectors;
    for (const TNode& node : nodes_) {
        if (node.Type == cetStream && node.Data.size() >= kMiniCutoff)
            dataSectors += SectorsFor(node.Data.size(), kSector);
    }
    // The FAT also describes its own sectors and the DIFAT's, so its size depends on itself and is
    // repeated until it settles. For 128 data sectors the first pass gives 1 FAT sector, the
    // second 2 because 129 sectors no longer fit, and the third confirms 2.
    uint64_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        uint64_t fat = (dataSectors + fatSectors + difatSectors + kPerSector - 1) / kPerSector;
        // A DIFAT sector lists 127 FAT sectors, its last entry being the link to the next one. So
        // 110 to 236 FAT sectors need one DIFAT sector, and 237 need two.
        uint64_t difat = fat > kHeaderDifat ? (fat - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const uint64_t total = fatSectors + difatSectors + dataSectors;
    // Keeps sector numbers below the special marks such as kFree and kChainEnd, with which they
    // would otherwise be confused.
    if (total >= 0xFFFFFFF0ull) throw ECompoundFileError("Compound document: too large to write");

    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors * kPerSector), kFree);
    uint32_t next = 0;
    // Hands out the next run of adjacent sectors and records it in the FAT: with mark 0 as a
    // chain, otherwise with the mark in each entry. Since next is shared, the order of the calls
    // is the order of the regions in the file.
    auto allocate = [&](uint32_t sectors, uint32_t mark) -> uint32_t {
        if (sectors == 0) return kChainEnd;
        uint32_t start = next;
        for (uint32_t s = 0; s < sectors; ++s, ++next)
            fat[next] = mark != 0 ? mark : (s + 1 < sectors ? next + 1 : kChainEnd);
        return start;
    };
    const uint32_t firstFat = allocate(static_cast<uint32_t>(fatSectors), kFatSector);
    const uint32_t firstDifat = allocate(static_cast<uint32_t>(difatSectors), kDifatSector);
    const uint32_t firstDir = allocate(dirSectors, 0);
    const uint32_t firstMiniFat = allocate(miniFatSectors, 0);
    links[0].Start = allocate(miniStreamSectors, 0);
    const uint32_t firstLarge = next;  // large streams follow, written straight from their data
    for (size_t i = 0; i < count; ++i) {
        const TNode& node = nodes_[i];
        if (node.Type == cetStream && node.Data.size() >= kMiniCutoff) {
            links[i].Start = allocate(SectorsFor(node.Data.size(), kSector), 0);
        }
    }

    // The directory tree of every storage.
    for (size_t i = 0; i < count; ++i) {
        // Each node is a child of one storage only, so the trees of all storages can share the
        // links vector without overwriting one another.
        if (nodes_[i].Type == cetStream) continue;
        std::vector<int32_t> sorted = nodes_[i].Children;
        std::sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
            return NameLess(nodes_[static_cast<size_t>(a)].Name, nodes_[static_cast<size_t>(b)].Name);
        });
        links[i].Child = LinkSiblings(sorted, links);
    }
    links[0].Colour = 1;

    // Covers the header and all sectors before the large streams. The zero fill supplies name
    // terminators, unset fields and the padding behind short data.
    std::vector<uint8_t> out(static_cast<size_t>((uint64_t(firstLarge) + 1) * kSector), 0);
    // Sector 0 starts after the header, hence the added one: sector 3 begins at byte 2048.
    auto sector = [&](uint64_t number) { return out.data() + (number + 1) * kSector; };

    uint8_t* header = out.data();
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header, kSignature, 8);
    Put16(header + 24, 0x003E);
    Put16(header + 26, 3);
    Put16(header + 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 stands for 512 and the 6 below for 64. They have
    // to agree with kSector and kMiniSector.
    Put16(header + 30, 9);
    Put16(header + 32, 6);
    Put32(header + 44, static_cast<uint32_t>(fatSectors));
    Put32(header + 48, firstDir);
    Put32(header + 56, kMiniCutoff);
    Put32(header + 60, miniFatSectors ? firstMiniFat : kChainEnd);
    Put32(header + 64, miniFatSectors);
    Put32(header + 68, difatSectors ? firstDifat : kChainEnd);
    Put32(header + 72, static_cast<uint32_t>(difatSectors));
    for (uint32_t i = 0; i < kHeaderDifat; ++i) Put32(header + 76 + 4 * i, i < fatSectors ? firstFat + i : kFree);
    for (uint64_t d = 0; d < difatSectors; ++d) {
        uint8_t* at = sector(firstDifat + d);
        for (uint32_t i = 0; i < kPerSector - 1; ++i) {
            // Continues where the header stopped: the first DIFAT sector begins with FAT sector
            // index 109, the second with 236.
            uint64_t fatIndex = kHeaderDifat + d * (kPerSector - 1) + i;
            Put32(at + 4 * i, fatIndex < fatSectors ? firstFat + static_cast<uint32_t>(fatIndex) : kFree);
        }
        Put32(at + 4 * (kPerSector - 1), d + 1 < difatSectors ? firstDifat + static_cast<uint32_t>(d + 1) : kChainEnd);
    }
    // The FAT's sectors are adjacent, so it can be written as one flat array across sector
    // borders. The mini FAT below relies on the same.
    for (size_t i = 0; i < fat.size(); ++i) Put32(sector(firstFat) + 4 * i, fat[i]);
    for (size_t i = 0; i < miniFat.size(); ++i) Put32(sector(firstMiniFat) + 4 * i, miniFat[i]);
    // Unused mini FAT entries are free.
    for (size_t i = miniFat.size(); i < size_t(miniFatSectors) * kPerSector; ++i)
        Put32(sector(firstMiniFat) + 4 * i, kFree);

    for (size_t i = 0; i < count; ++i) {
        const TNode& node = nodes_[i];
        uint8_t* entry = sector(firstDir) + 128 * i;
        for (size_t c = 0; c < node.Name.size(); ++c) Put16(entry + 2 * c, node.Name[c]);
        // The length is in bytes and includes the terminator: "Root Entry" with its 10 characters
        // gives 22.
        Put16(entry + 64, static_cast<uint16_t>((node.Name.size() + 1) * 2));
        entry[66] = static_cast<uint8_t>(node.Type);
        entry[67] = links[i].Colour;
        Put32(entry + 68, links[i].Left);
        Put32(entry + 72, links[i].Right);
        Put32(entry + 76, links[i].Child);
        // The root has no data of its own; its size and start describe the mini stream, counted in
        // whole mini sectors.
        uint64_t size = i == 0 ? miniStreamSize : node.Data.size();
        uint32_t start = node.Type == cetStorage ? 0 : (size == 0 ? kChainEnd : links[i].Start);
        Put32(entry + 116, start);
        Put32(entry + 120, static_cast<uint32_t>(size));
        if (node.Type == cetStream && !node.Data.empty() && node.Data.size() < kMiniCutoff) {
            // The mini stream lies in one piece, so a mini sector number turns directly into an
            // offset: mini sector 2 is 128 bytes in.
            std::memcpy(sector(links[0].Start) + uint64_t(links[i].Start) * kMiniSector, node.Data.data(),
                        node.Data.size());
        }
    }
    // Fills up the last directory sector, which holds four entries: 5 nodes leave 3 unused. Their
    // links need kNoEntry, as the zeros already there would point to the root.
    for (size_t i = count; i < size_t(dirSectors) * 4; ++i) {
        uint8_t* entry = sector(firstDir) + 128 * i;
        Put32(entry + 68, kNoEntry);
        Put32(entry + 72, kNoEntry);
        Put32(entry + 76, kNoEntry);
    }
    target.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
    static const uint8_t kZeros[kSector] = {};
    // Must visit the same nodes in the same order as the allocation loop above, or the start
    // sectors in the directory would point to the wrong data.
    for (const TNode& node : nodes_) {
        if (node.Type != cetStream || node.Data.size() < kMiniCutoff) continue;
        target.WriteBuffer(node.Data.data(), static_cast<int64_t>(node.Data.size()));
        // Pads to a full sector so that the next stream begins where the FAT says: 5000 bytes
        // leave 392 in the last sector and get 120 zeros.
        size_t tail = node.Data.size() % kSector;
        if (tail != 0) target.WriteBuffer(kZeros, static_cast<int64_t>(kSector - tail));
    }
}

std::vector<uint8_t> TCompoundWriter::SaveToBytes() const
{
    TMemoryStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

}  // namespace ov
