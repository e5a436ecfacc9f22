// TWPStyleIndex: styles found by a hash of a key that lives in the style itself.
#include "engine/model/style_index.h"

#include <algorithm>
#include <string>

#include "platform/core/unicode.h"

namespace ov {

namespace {

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

uint64_t Fnv(std::string_view text, bool lowerAscii)
{
    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= uint8_t(lowerAscii ? LowerAscii(c) : c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void TWPStyleIndex::Clear()
{
    std::fill(slots_.begin(), slots_.end(), Slot());
    next_.clear();
    count_ = 0;
}

// The table stays at most half full, so a probe always meets an empty slot and ends. With 16 slots
// the ninth key gives 18 > 16 and doubles it to 32; sizes stay powers of two, which Mask() needs.
void TWPStyleIndex::AddSlot(const Slot& slot)
{
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        count_ = 0;
        // Slots move whole: they and next_ hold positions, not slot indexes, so the chains stay
        // valid.
        for (const Slot& s : old)
            if (s.FirstPlus1 != 0) AddSlot(s);
    }
    size_t i = Home(slot.Hash);
    while (slots_[i].FirstPlus1 != 0) i = (i + 1) & Mask();
    slots_[i] = slot;
    ++count_;
}

// Must give the hash LowerKeyHash gives for the lowered text ("AB" hashes as "ab"), or look-ups
// miss. ASCII text is lowered byte by byte without building a string.
uint64_t LowerCaseHash(std::string_view text)
{
    return IsAscii(text) ? Fnv(text, true) : Fnv(ToLowerUtf8(text), false);
}

uint64_t LowerKeyHash(std::string_view lowerKey)
{
    return Fnv(lowerKey, false);
}

uint64_t NumberHash(int32_t number)
{
    uint64_t h = uint64_t(uint32_t(number)) * 0x9E3779B97F4A7C15ull;
    // Folds high bits into the low half, the only part that slots and Home() use.
    return h ^ (h >> 29);
}

bool LowerCaseIs(std::string_view text, std::string_view lowerKey)
{
    if (!IsAscii(text)) return ToLowerUtf8(text) == lowerKey;
    // Lengths are comparable only for ASCII, since lowering other text may change its byte count.
    if (text.size() != lowerKey.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lowerKey[i]) return false;
    return true;
}

bool SameLowerCase(std::string_view a, std::string_view b)
{
    if (IsAscii(a) && IsAscii(b)) return SameAscii(a, b);
    return ToLowerUtf8(a) == ToLowerUtf8(b);
}

}  // namespace ov
