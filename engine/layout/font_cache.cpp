/*
 * Compares and hashes font keys so that measured metrics can be found again: keys that SameKey
 * calls equal get the same hash, while equal hashes alone prove nothing.
 */
#include "engine/layout/font_cache.h"

namespace ov {

bool TWPFontCacheObject::SameKey(const TWPCacheObject& other) const
{
    const auto* o = dynamic_cast<const TWPFontCacheObject*>(&other);
    // An object of another class does not match, whatever its key holds.
    if (!o) return false;
    const TWPFontKey& a = Key;
    const TWPFontKey& b = o->Key;
    return a.Resolution == b.Resolution && a.FontIndex == b.FontIndex && a.Charset == b.Charset && a.Size == b.Size &&
        a.Bold == b.Bold && a.Italic == b.Italic && a.Script == b.Script && a.SymbolFace == b.SymbolFace;
}

size_t TWPFontCacheObject::KeyHash() const
{
    // The fields SameKey compares, and no other.
    uint64_t h = 1469598103934665603ull;
    // The order of the fields matters, because a multiplication follows each xor.
    for (const int64_t field :
         {int64_t(Key.Resolution), int64_t(Key.FontIndex), int64_t(Key.Charset), int64_t(Key.Size), int64_t(Key.Bold),
          int64_t(Key.Italic), int64_t(Key.Script), int64_t(Key.SymbolFace)})
        h = (h ^ uint64_t(field)) * 1099511628211ull;
    return size_t(h);
}

}  // namespace ov
