// TWPStyleIndex: styles found by a hash of a key that lives in the style itself (its name or
// number), so that the index keeps no copy of any name and allocates nothing per style. It
// holds positions in the collection, eight bytes a style: a style sheet may have hundreds of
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
    void Insert(uint64_t hash, size_t position);
    // Calls visit(position) for every position inserted under the hash, in the order inserted,
    // until it returns true; returns that position, else -1.
    template <class Visit> int64_t Find(uint64_t hash, Visit visit) const
    {
        if (slots_.empty()) return -1;
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(uint32_t(hash)) & mask; slots_[i].PositionPlus1 != 0; i = (i + 1) & mask)
            if (slots_[i].Hash == uint32_t(hash) && visit(size_t(slots_[i].PositionPlus1 - 1)))
                return int64_t(slots_[i].PositionPlus1 - 1);
        return -1;
    }

private:
    struct Slot {
        uint32_t Hash = 0;  // the low half
        uint32_t PositionPlus1 = 0;  // 0: empty
    };
    void Grow();
    // Open addressing with linear probing and no removal: elements of one hash lie along the
    // probe sequence from its home slot in the order inserted.
    std::vector<Slot> slots_;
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
