// TWPCharAttrRecord: the sixteen character attributes of one look, by value.
#pragma once

#include <cstdint>

namespace ov {

// Presence bit n-1 stands for character attribute ID n (1..16); Values[n-1] is its value.
struct TWPCharAttrRecord {
    uint16_t Mask = 0;
    uint16_t Hash = 0;  // written by the cache; never part of a comparison
    uint16_t Values[16] = {};

    bool Has(int32_t id) const { return id >= 1 && id <= 16 && (Mask & (1u << (id - 1))); }
    uint16_t Value(int32_t id) const { return (id >= 1 && id <= 16) ? Values[id - 1] : 0; }
    void Set(int32_t id, uint16_t value)
    {
        Mask = uint16_t(Mask | (1u << (id - 1)));
        Values[id - 1] = value;
    }
    // Equal in Mask and Values.
    bool SameAs(const TWPCharAttrRecord& other) const
    {
        if (Mask != other.Mask) return false;
        for (int i = 0; i < 16; ++i)
            if (Values[i] != other.Values[i]) return false;
        return true;
    }
};

// TOneWrtStyle: bit n of CharStyleMask and CharStyleON.
enum TOneWrtStyle : uint8_t {
    afsBold = 0,
    afsItalic,
    afsUnderline,
    afsStrikeOut,
    afsSuper,
    afsSub,
    afsHidden,
    afsUppercaseStyle,
    afsSmallCaps,
    afsLowercaseStyle,
    afsNoProof,
    afsDoubleStrikeOut,
    afsButton,
    afsProtected,
    afsUserdefined,
};

constexpr uint32_t StyleBit(TOneWrtStyle s)
{
    return 1u << s;
}

}  // namespace ov
