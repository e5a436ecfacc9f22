// TWPCharWordMap: character attribute words carried between documents.
#include "engine/model/char_word_map.h"

#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/rtf_props.h"

namespace ov {

// Re-makes a word's attribute record in the target document: the record is read from the source
// cache, its font and colour indexes are translated, and the target cache supplies the new index.
uint32_t TWPCharWordMap::operator()(uint32_t word)
{
    uint32_t index = word & kCharIndexMask;
    if (from_ == to_ || !from_ || !to_ || index == 0) return word;
    // lastIn_ starts at 0, which cannot match here because index 0 has already returned. The flags
    // come from this word, not the remembered one.
    if (index == lastIn_) return (word & kCharFlagMask) | lastOut_;  // runs of equal words
    TWPCharAttrRecord r;
    from_->AttrCache().GetRecord(index, r);
    if (r.Has(WPAT::CharFont))
        r.Set(WPAT::CharFont, uint16_t(to_->AddFontName(from_->GetFontName(r.Value(WPAT::CharFont)))));
    for (int32_t id : {WPAT::CharColor, WPAT::CharBGColor})
        if (r.Has(id) && r.Value(id) != 0) r.Set(id, uint16_t(to_->ColorToIndex(from_->GetColor(r.Value(id)))));
    lastIn_ = index;
    lastOut_ = uint32_t(to_->AttrCache().AddRecord(r)) & kCharIndexMask;
    return (word & kCharFlagMask) | lastOut_;
}

}  // namespace ov
