// TWPCharWordMap: carries character attribute words from one document's attribute cache to
// another's, fonts by name and colours by RGB value.
#pragma once

#include <cstdint>

namespace ov {

class TWPRTFProps;

class TWPCharWordMap {
public:
    // The same properties on both sides map every word to itself.
    TWPCharWordMap(TWPRTFProps* from, TWPRTFProps* to) : from_(from), to_(to) { }
    // The word with its record index re-made in the target cache; flag bits and a word of
    // 0 stay as they are.
    uint32_t operator()(uint32_t word);

private:
    TWPRTFProps* from_;
    TWPRTFProps* to_;
    uint32_t lastIn_ = 0;
    uint32_t lastOut_ = 0;
};

}  // namespace ov
