// TWPStyleIndex: styles found by a hash of a key that lives in the style itself (its name or
// number), so that the index keeps no copy of any name and allocates nothing per style. It
// holds positions in the collection, a few bytes a style: a style sheet may have hundreds of
// thousands, and every page of the table is written once when it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ov {

class TWPStyleIndex {
public:
    // Keeps the table's size for the styles indexed again.
    void Clear();
    // Positions come in rising order. sameKey(position) says whether the style at an indexed
    // position has the key of the new one: styles of one key share a slot and follow each
    // other in a chain, so that a thousand styles of one name cost no long probe.
    template <class SameKey> void Insert(uint64_t hash, size_t position, SameKey sameKey)
    {
        if (next_.size() <= position) next_.resize(position + 1, kNone);
        for (size_t i = Home(hash); slots_.size() > 0 && slots_[i].FirstPlus1 != 0; i = (i + 1) & Mask()) {
            Slot& s = slots_[i];
            if (s.Hash == uint32_t(hash) && sameKey(size_t(s.FirstPlus1 - 1))) {
                next_[s.Last] = uint32_t(position);
                s.Last = uint32_t(position);
                return;
            }
        }
        AddSlot({uint32_t(hash), uint32_t(position + 1), uint32_t(position)});
    }
    // In the chain of the key (the slot of the hash whose first style sameKey accepts), the
    // first position in the order inserted for which visit(position) holds, else -1.
    template <class SameKey, class Visit> int64_t Find(uint64_t hash, SameKey sameKey, Visit visit) const
    {
        for (size_t i = Home(hash); slots_.size() > 0 && slots_[i].FirstPlus1 != 0; i = (i + 1) & Mask()) {
            const Slot& s = slots_[i];
            if (s.Hash != uint32_t(hash) || !sameKey(size_t(s.FirstPlus1 - 1))) continue;
            for (uint32_t p = s.FirstPlus1 - 1; p != kNone; p = next_[p])
                if (visit(size_t(p))) return int64_t(p);
            return -1;
        }
        return -1;
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        uint32_t Hash = 0;  // the low half
        uint32_t FirstPlus1 = 0;  // 0: empty
        uint32_t Last = 0;
    };
    size_t Mask() const { return slots_.size() - 1; }
    size_t Home(uint64_t hash) const { return slots_.empty() ? 0 : size_t(uint32_t(hash)) & Mask(); }
    // A slot for a key not yet in the table (open addressing, linear probing).
    void AddSlot(const Slot& slot);
    std::vector<Slot> slots_;
    std::vector<uint32_t> next_;  // per position: the next position of the same key
    size_t count_ = 0;
};

// Hashes that agree with comparing lower-case forms (ToLowerUtf8): of text, and of a number.
uint64_t LowerCaseHash(std::string_view text);
// The same hash of a text already in lower case.
uint64_t LowerKeyHash(std::string_view lowerKey);
uint64_t NumberHash(int32_t number);
// Whether text in lower case is lowerKey (a text already in lower case).
bool LowerCaseIs(std::string_view text, std::string_view lowerKey);
// Whether two texts have the same lower-case form.
bool SameLowerCase(std::string_view a, std::string_view b);

}  // namespace ov
