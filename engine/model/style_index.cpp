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
    count_ = 0;
}

void TWPStyleIndex::Insert(uint64_t hash, size_t position)
{
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(uint32_t(hash)) & mask;
    while (slots_[i].PositionPlus1 != 0) i = (i + 1) & mask;
    slots_[i] = {uint32_t(hash), uint32_t(position + 1)};
    ++count_;
}

void TWPStyleIndex::Grow()
{
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    count_ = 0;
    if (old.empty()) return;
    // Starting after an empty slot, every run of slots comes whole and in probe order, so
    // elements of one hash go into the new table in the order they were inserted.
    size_t start = 0;
    while (old[start].PositionPlus1 != 0) ++start;
    for (size_t n = 0; n < old.size(); ++n) {
        const Slot& s = old[(start + n) & (old.size() - 1)];
        if (s.PositionPlus1 != 0) Insert(s.Hash, s.PositionPlus1 - 1);
    }
}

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
    return h ^ (h >> 29);
}

bool LowerCaseIs(std::string_view text, std::string_view lowerKey)
{
    if (!IsAscii(text)) return ToLowerUtf8(text) == lowerKey;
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
