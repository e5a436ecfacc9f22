// A small writer of compound documents for tests: builds inline fixtures to read and damage.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ov::test {

// An element to place into a built document: a stream with data, or a storage with children.
struct TCfbNode {
    // Only the first 31 units are written, because the 64-byte name field also needs room for a
    // terminating zero.
    std::u16string Name;
    bool Storage = false;
    // Leave it empty for a storage: its bytes would not be placed, yet its size would still be
    // written to the directory entry.
    std::vector<uint8_t> Data;
    // Followed only when Storage is set.
    std::vector<TCfbNode> Children;
};

// Writes little-endian in place and does not grow the vector, so at + 2 must not exceed its size.
inline void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t GetU32At(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, since shifting it as an int could run
    // into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Builds a version 3 (sectorShift 9) or 4 (sectorShift 12) document. Sectors are laid out as:
// regular stream data, mini stream, mini FAT, directory, FAT. Siblings are chained through
// their right links. Streams under 4096 bytes go into the mini stream. minFatSectors pads
// the FAT with free sectors; past 109 FAT sectors the rest are listed in DIFAT sectors,
// which follow the FAT.
inline std::vector<uint8_t> BuildCompoundFile(const std::vector<TCfbNode>& rootChildren, int sectorShift = 9,
                                              uint32_t minFatSectors = 0)
{
    const uint32_t S = 1u << sectorShift;
    const uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    // A directory entry before it is written out. It points into the caller's tree, which outlives
    // the call; a null node marks the root.
    struct Flat {
        const TCfbNode* node;
        uint32_t left = kFree, right = kFree, child = kFree, start = kEnd;
    };
    std::vector<Flat> flat(1, Flat {nullptr});
    // Entries in pre-order; each storage's children chained by right links.
    auto add = [&](auto& self, const std::vector<TCfbNode>& children, size_t parent) -> void {
        uint32_t previous = kFree;
        for (const TCfbNode& child : children) {
            // Entries are linked by index and not by pointer, because push_back may move the whole
            // vector.
            uint32_t index = static_cast<uint32_t>(flat.size());
            flat.push_back(Flat {&child});
            if (previous == kFree)
                flat[parent].child = index;
            else
                flat[previous].right = index;
            previous = index;
            if (child.Storage) self(self, child.Children, index);
        }
    };
    // An index in flat is also the directory entry number. A root holding A, a storage B with
    // child C, and D gives entries 1, 2, 3 and 4: the root's child is 1, 1 links right to 2, 2 has
    // child 3 and links right to 4.
    add(add, rootChildren, 0);

    std::vector<uint32_t> fat;
    std::vector<std::vector<uint8_t>> sectors;
    // Cuts data into zero-padded units, appends their chain to table and returns the first index,
    // or kEnd for empty data. With 512-byte units, 5000 bytes take 10 sectors, the last holding
    // 392 bytes. Table and sectors must grow together, as the position in the table is the sector
    // number.
    auto place = [&](const std::vector<uint8_t>& data, uint32_t unit, std::vector<uint32_t>& table,
                     std::vector<uint8_t>* into) -> uint32_t {
        if (data.empty()) return kEnd;
        uint32_t count = static_cast<uint32_t>((data.size() + unit - 1) / unit);
        uint32_t first = static_cast<uint32_t>(table.size());
        for (uint32_t i = 0; i < count; ++i) {
            table.push_back(i + 1 < count ? first + i + 1 : kEnd);
            std::vector<uint8_t> piece(unit, 0);
            size_t n = std::min<size_t>(unit, data.size() - i * unit);
            std::copy_n(data.begin() + i * unit, n, piece.begin());
            if (into)
                into->insert(into->end(), piece.begin(), piece.end());
            else
                sectors.push_back(piece);
        }
        return first;
    };
    std::vector<uint8_t> mini;
    std::vector<uint32_t> miniFat;
    // Large streams are placed first, in entry order, so the first of them starts at sector 0.
    for (Flat& f : flat)
        if (f.node && !f.node->Storage && f.node->Data.size() >= 4096) f.start = place(f.node->Data, S, fat, nullptr);
    for (Flat& f : flat)
        if (f.node && !f.node->Storage && !f.node->Data.empty() && f.node->Data.size() < 4096)
            f.start = place(f.node->Data, 64, miniFat, &mini);
    // The mini stream is itself stored in regular sectors with the root entry as its owner, so it
    // can be placed only after every small stream has been added.
    flat[0].start = place(mini, S, fat, nullptr);
    std::vector<uint8_t> miniFatBytes(miniFat.size() * 4);
    for (size_t i = 0; i < miniFat.size(); ++i) PutU32(miniFatBytes, 4 * i, miniFat[i]);
    uint32_t miniFatStart = place(miniFatBytes, S, fat, nullptr);
    uint32_t miniFatCount = static_cast<uint32_t>((miniFatBytes.size() + S - 1) / S);

    std::vector<uint8_t> dir(flat.size() * 128, 0);
    for (size_t i = 0; i < flat.size(); ++i) {
        size_t at = i * 128;
        std::u16string name = flat[i].node ? flat[i].node->Name : u"Root Entry";
        for (size_t c = 0; c < name.size() && c < 31; ++c) PutU16(dir, at + 2 * c, name[c]);
        // The length is in bytes and counts the terminating zero: "Workbook" gives 2 * (8 + 1) =
        // 18.
        PutU16(dir, at + 64, static_cast<uint16_t>(2 * (std::min<size_t>(name.size(), 31) + 1)));
        dir[at + 66] = flat[i].node ? (flat[i].node->Storage ? 1 : 2) : 5;
        dir[at + 67] = 1;
        PutU32(dir, at + 68, flat[i].left);
        PutU32(dir, at + 72, flat[i].right);
        PutU32(dir, at + 76, flat[i].child);
        PutU32(dir, at + 116, flat[i].start);
        // The root's size field holds the length of the mini stream.
        uint64_t size = flat[i].node ? flat[i].node->Data.size() : mini.size();
        PutU32(dir, at + 120, static_cast<uint32_t>(size));
    }
    uint32_t dirStart = place(dir, S, fat, nullptr);

    uint32_t perFat = S / 4;
    uint32_t fatCount = std::max<uint32_t>(minFatSectors, 1), difatCount = 0;
    // The FAT also has to describe its own sectors and the DIFAT sectors, so adding some can call
    // for more. The loop repeats until the count covers everything.
    for (;;) {
        // The last slot of a DIFAT sector links to the next one, leaving perFat - 1 for entries.
        // With 300 FAT sectors of 128 entries, the 191 beyond the header need two.
        difatCount = fatCount > 109 ? (fatCount - 109 + perFat - 2) / (perFat - 1) : 0;
        uint32_t need = static_cast<uint32_t>((fat.size() + fatCount + difatCount + perFat - 1) / perFat);
        if (need <= fatCount) break;
        fatCount = need;
    }
    uint32_t fatStart = static_cast<uint32_t>(fat.size());
    // FAT and DIFAT sectors carry their own marks in the FAT instead of a chain.
    for (uint32_t i = 0; i < fatCount; ++i) fat.push_back(0xFFFFFFFD);
    uint32_t difatStart = static_cast<uint32_t>(fat.size());
    for (uint32_t i = 0; i < difatCount; ++i) fat.push_back(0xFFFFFFFC);
    while (fat.size() % perFat) fat.push_back(kFree);
    fat.resize(static_cast<size_t>(fatCount) * perFat, kFree);

    // The header fills one whole sector, so with 4096-byte sectors it is followed by zeros up to
    // that size.
    std::vector<uint8_t> out(S, 0);
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy_n(sig, 8, out.begin());
    PutU16(out, 24, 0x3E);
    PutU16(out, 26, sectorShift == 9 ? 3 : 4);
    PutU16(out, 28, 0xFFFE);
    PutU16(out, 30, static_cast<uint16_t>(sectorShift));
    PutU16(out, 32, 6);
    // Version 3 requires this directory sector count to be zero.
    PutU32(out, 40, sectorShift == 9 ? 0 : static_cast<uint32_t>((dir.size() + S - 1) / S));
    PutU32(out, 44, fatCount);
    PutU32(out, 48, dirStart);
    // This is the stream size limit used above to choose between regular sectors and the mini
    // stream; the two must agree.
    PutU32(out, 56, 4096);
    PutU32(out, 60, miniFatStart);
    PutU32(out, 64, miniFatCount);
    PutU32(out, 68, difatCount ? difatStart : kEnd);
    PutU32(out, 72, difatCount);
    for (uint32_t i = 0; i < 109; ++i) PutU32(out, 76 + 4 * i, i < fatCount ? fatStart + i : kFree);
    for (const auto& s : sectors) out.insert(out.end(), s.begin(), s.end());
    std::vector<uint8_t> fatBytes(fat.size() * 4);
    for (size_t i = 0; i < fat.size(); ++i) PutU32(fatBytes, 4 * i, fat[i]);
    out.insert(out.end(), fatBytes.begin(), fatBytes.end());
    for (uint32_t d = 0; d < difatCount; ++d) {
        std::vector<uint8_t> difat(S, 0xFF);
        for (uint32_t i = 0; i + 1 < perFat; ++i) {
            // With 512-byte sectors, the first DIFAT sector lists FAT sectors 109 to 235 and the
            // second starts at 236.
            uint32_t index = 109 + d * (perFat - 1) + i;
            PutU32(difat, 4 * i, index < fatCount ? fatStart + index : kFree);
        }
        PutU32(difat, S - 4, d + 1 < difatCount ? difatStart + d + 1 : kEnd);
        out.insert(out.end(), difat.begin(), difat.end());
    }
    return out;
}

// Offset of a sector's first byte in a built document.
inline size_t CfbSectorOffset(const std::vector<uint8_t>& file, uint32_t sector)
{
    uint32_t size = 1u << (file[30] | (file[31] << 8));
    // Sector 0 follows the header, hence the added one: sector 3 of 512 bytes starts at 2048.
    return (static_cast<size_t>(sector) + 1) * size;
}

// Offset of the FAT entry for a sector (single FAT sector listed first in the header).
inline size_t CfbFatEntryOffset(const std::vector<uint8_t>& file, uint32_t sector)
{
    uint32_t size = 1u << (file[30] | (file[31] << 8));
    // Looks only in the header's list, so it works for sectors covered by the first 109 FAT
    // sectors.
    uint32_t fatSector = GetU32At(file, 76 + 4 * (sector / (size / 4)));
    return CfbSectorOffset(file, fatSector) + 4 * (sector % (size / 4));
}

// Offset of a directory entry (the directory's chain is contiguous in built documents).
inline size_t CfbEntryOffset(const std::vector<uint8_t>& file, uint32_t entry)
{
    return CfbSectorOffset(file, GetU32At(file, 48)) + 128 * entry;
}

}  // namespace ov::test
