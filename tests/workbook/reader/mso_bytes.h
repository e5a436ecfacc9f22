// Helpers of the drawing tests: office drawing records and picture store entries written inline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ov::test {

inline void PutWord(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutDWord(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// One drawing record: header (version, instance, type, length) and payload.
inline std::vector<uint8_t> Mso(uint8_t version, uint16_t instance, uint16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out;
    PutWord(out, uint16_t(instance * 16 + version));
    PutWord(out, type);
    PutDWord(out, uint32_t(payload.size()));
    Append(out, payload);
    return out;
}

// A BSE holding one BLIP of a bitmap kind (JPEG 5, PNG 6, DIB 7): UID, tag, data.
inline std::vector<uint8_t> BitmapBSE(uint8_t kind, const std::vector<uint8_t>& data, uint16_t blipInstance,
                                      bool secondUid = false, const std::u16string& name = u"")
{
    std::vector<uint8_t> blipBody(secondUid ? 32 : 16, 0x11);
    blipBody.push_back(0xFF);
    Append(blipBody, data);
    std::vector<uint8_t> blip = Mso(0, blipInstance, uint16_t(0xF018 + kind), blipBody);
    std::vector<uint8_t> bse = {kind, kind};
    bse.resize(18, 0x22);  // identity from the file: always recomputed
    PutWord(bse, 0xFF);
    PutDWord(bse, uint32_t(blip.size()));
    PutDWord(bse, 1);  // references
    PutDWord(bse, 0);
    bse.push_back(0);
    bse.push_back(uint8_t(name.size()));
    PutWord(bse, 0);
    if (!name.empty()) {
        bse.push_back(1);
        for (char16_t c : name) PutWord(bse, uint16_t(c));
    }
    Append(bse, blip);
    return Mso(2, kind, 0xF007, bse);
}

// A BSE holding a metafile BLIP (EMF 2, WMF 3) with the saved bytes and compression byte.
inline std::vector<uint8_t> MetafileBSE(uint8_t kind, uint32_t uncompressed, const std::vector<uint8_t>& saved,
                                        uint8_t compression, uint16_t blipInstance)
{
    std::vector<uint8_t> blipBody(16, 0x33);
    PutDWord(blipBody, uncompressed);
    blipBody.resize(blipBody.size() + 24, 0);
    PutDWord(blipBody, uint32_t(saved.size()));
    blipBody.push_back(compression);
    blipBody.push_back(0xFE);
    Append(blipBody, saved);
    std::vector<uint8_t> blip = Mso(0, blipInstance, uint16_t(0xF018 + kind), blipBody);
    std::vector<uint8_t> bse = {kind, kind};
    bse.resize(18, 0);
    PutWord(bse, 0xFF);
    PutDWord(bse, uint32_t(blip.size()));
    PutDWord(bse, 1);
    PutDWord(bse, 0);
    PutDWord(bse, 0);
    Append(bse, blip);
    return Mso(2, kind, 0xF007, bse);
}

// An empty store slot: kind 0, 36 bytes.
inline std::vector<uint8_t> EmptyBSE()
{
    return Mso(2, 0, 0xF007, std::vector<uint8_t>(36, 0));
}

}  // namespace ov::test
