// Tests of the sparse object index map: a random script checked after every step against a
// plain vector with an index per position, the walk from object to object included.
#include "engine/model/obj_index_map.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ov {
namespace {

// The reference vector holds one index per position, 0 meaning no object. Each step applies the
// same change to both sides and then compares them in full.
TEST(ObjIndexMap, RandomScriptMatchesPlainIndexes)
{
    for (uint32_t seed : {3u, 99u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Gives 0 to n - 1; n must not be 0.
        auto pick = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        TWPObjIndexMap map;
        std::vector<uint16_t> ref(50, 0);
        for (int step = 0; step < 3000; ++step) {
            const int32_t size = int32_t(ref.size());
            switch (pick(5)) {
            case 0: {
                // One time in three the index is 0, which clears the position.
                const int32_t at = pick(size), index = pick(3) == 0 ? 0 : 1 + pick(4);
                map.Set(at, uint16_t(index));
                ref[size_t(at)] = uint16_t(index);
                break;
            }
            case 1: {
                // The position may equal the size, so appending is covered too.
                const int32_t at = pick(size + 1), n = 1 + pick(4);
                map.Insert(at, n);
                ref.insert(ref.begin() + at, size_t(n), 0);
                break;
            }
            case 2: {
                // The range may run past the end, and the map gets it uncut: at 48 of 50 with n =
                // 6, the vector loses two positions.
                const int32_t at = pick(size), n = 1 + pick(6);
                map.Erase(at, n);
                ref.erase(ref.begin() + at, ref.begin() + std::min(size, at + n));
                break;
            }
            case 3: {
                const uint16_t index = uint16_t(1 + pick(4));
                map.RemoveIndex(index);
                for (uint16_t& i : ref)
                    if (i == index) i = 0;
                break;
            }
            default: {
                const int32_t keep = size - pick(3);
                map.Truncate(keep);
                ref.resize(size_t(keep));
                break;
            }
            }
            // Keeps positions to pick from. The map isn't told of the added zeros, so an entry it
            // wrongly kept beyond the old end would show up here.
            if (ref.size() < 20) ref.resize(50, 0);
            int32_t previous = -1;
            for (const TWPObjIndexMap::Entry& e : map.Entries()) {
                ASSERT_GT(e.Position, previous) << "step " << step;
                ASSERT_NE(e.Index, 0) << "step " << step;
                previous = e.Position;
            }
            for (int32_t i = 0; i < int32_t(ref.size()); ++i) ASSERT_EQ(map.At(i), ref[size_t(i)]) << "step " << step;
            int32_t next = -1;
            // Walks backwards carrying the nearest object at or after the position. With objects
            // at 3 and 7, positions 7 to 4 expect 7, 3 to 0 expect 3, and those above 7 expect -1.
            for (int32_t from = int32_t(ref.size()); from >= 0; --from) {
                if (from < int32_t(ref.size()) && ref[size_t(from)] != 0) next = from;
                ASSERT_EQ(map.NextPosition(from), next) << "step " << step << " from " << from;
            }
            for (uint16_t index = 1; index <= 4; ++index)
                ASSERT_EQ(map.Uses(index), std::find(ref.begin(), ref.end(), index) != ref.end());
        }
    }
}

}  // namespace
}  // namespace ov
