#include "engine/layout/font_cache.h"

namespace ov {

bool TWPFontCacheObject::SameKey(const TWPCacheObject& other) const
{
    const auto* o = dynamic_cast<const TWPFontCacheObject*>(&other);
    if (!o) return false;
    const TWPFontKey& a = Key;
    const TWPFontKey& b = o->Key;
    return a.Resolution == b.Resolution && a.FontIndex == b.FontIndex && a.Charset == b.Charset && a.Size == b.Size &&
        a.Bold == b.Bold && a.Italic == b.Italic && a.Script == b.Script;
}

}  // namespace ov
