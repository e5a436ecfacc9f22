// Compound: a minimal compound document around one workbook stream, for benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ov::bench {

// Stores v low byte first, as the format requires. There is no bounds check: the caller must have
// sized b to at least at + 4.
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A version 3 compound document whose only stream, "Workbook", holds the given bytes
// (large enough for regular sectors); FAT sectors are listed in the header and DIFAT sectors.
inline std::vector<uint8_t> Compound(const std::vector<uint8_t>& stream)
{
    const uint32_t S = 512, per = S / 4;
    uint32_t dataSectors = static_cast<uint32_t>((stream.size() + S - 1) / S);
    uint32_t dirSector = dataSectors;
    uint32_t used = dataSectors + 1;
    uint32_t fatCount = 1, difatCount = 0;
    // FAT and DIFAT sectors need FAT entries too, so the count is raised until it covers itself.
    // For 10,000,000 bytes, used is 19,533 and fatCount goes 1, 153, 154; the last step adds room
    // for the one DIFAT sector.
    for (;;) {
        difatCount = fatCount > 109 ? (fatCount - 109 + per - 2) / (per - 1) : 0;
        uint32_t need = (used + fatCount + difatCount + per - 1) / per;
        if (need <= fatCount) break;
        fatCount = need;
    }
    uint32_t fatStart = used, difatStart = used + fatCount;
    uint32_t total = used + fatCount + difatCount;
    // Entries past the last sector keep this value, which marks them free.
    std::vector<uint32_t> fat(fatCount * per, 0xFFFFFFFF);
    for (uint32_t i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? i + 1 : 0xFFFFFFFE;
    fat[dirSector] = 0xFFFFFFFE;
    for (uint32_t i = 0; i < fatCount; ++i) fat[fatStart + i] = 0xFFFFFFFD;
    for (uint32_t i = 0; i < difatCount; ++i) fat[difatStart + i] = 0xFFFFFFFC;

    // The header fills the first 512 bytes, so sector n starts at S * (n + 1).
    std::vector<uint8_t> out(S * (total + 1), 0);
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy_n(sig, 8, out.begin());
    out[26] = 3;
    out[28] = 0xFE;
    out[29] = 0xFF;
    // Sector sizes are stored as powers of two: 9 gives the 512 of S, 6 gives 64-byte mini
    // sectors.
    out[30] = 9;
    out[32] = 6;
    Put32(out, 44, fatCount);
    Put32(out, 48, dirSector);
    // Streams shorter than this cutoff are looked up in the mini stream, which is not written
    // here, so the stream must hold at least 4,096 bytes.
    Put32(out, 56, 4096);
    Put32(out, 60, 0xFFFFFFFE);
    Put32(out, 68, difatCount ? difatStart : 0xFFFFFFFE);
    Put32(out, 72, difatCount);
    for (uint32_t i = 0; i < 109; ++i) Put32(out, 76 + 4 * i, i < fatCount ? fatStart + i : 0xFFFFFFFF);
    for (uint32_t d = 0; d < difatCount; ++d) {
        size_t at = S * (difatStart + d + 1);
        for (uint32_t i = 0; i < per - 1; ++i) {
            uint32_t index = 109 + d * (per - 1) + i;
            Put32(out, at + 4 * i, index < fatCount ? fatStart + index : 0xFFFFFFFF);
        }
        // The last slot links to the next DIFAT sector, which leaves 127 slots for FAT sectors.
        Put32(out, at + 4 * (per - 1), d + 1 < difatCount ? difatStart + d + 1 : 0xFFFFFFFE);
    }
    std::copy(stream.begin(), stream.end(), out.begin() + S);
    size_t dir = S * (dirSector + 1);
    const char16_t* names[2] = {u"Root Entry", u"Workbook"};
    // Four 128-byte entries fill the directory sector; the last two stay unused.
    for (int e = 0; e < 4; ++e) {
        size_t at = dir + 128 * e;
        Put32(out, at + 68, 0xFFFFFFFF);
        Put32(out, at + 72, 0xFFFFFFFF);
        Put32(out, at + 76, 0xFFFFFFFF);
        if (e >= 2) continue;
        size_t n = 0;
        for (; names[e][n]; ++n) {
            out[at + 2 * n] = static_cast<uint8_t>(names[e][n]);
        }
        // The length is in bytes and counts the terminating zero: 18 for "Workbook".
        out[at + 64] = static_cast<uint8_t>(2 * (n + 1));
        out[at + 66] = e == 0 ? 5 : 2;
        // The root has no mini stream to point to; the workbook's data starts at sector 0.
        Put32(out, at + 116, e == 0 ? 0xFFFFFFFE : 0);
        Put32(out, at + 120, e == 0 ? 0 : static_cast<uint32_t>(stream.size()));
    }
    // Makes entry 1, the workbook, the root's child; without this link it could not be found.
    Put32(out, dir + 76, 1);
    for (size_t i = 0; i < fat.size(); ++i) Put32(out, S * (fatStart + 1) + 4 * i, fat[i]);
    return out;
}

}  // namespace ov::bench
