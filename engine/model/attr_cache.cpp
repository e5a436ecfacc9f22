// TWPAttrCache: the shared records of character attributes that character words index, and
// TWPCharAttrInterface, the record operations bound to one document's properties.
#include "engine/model/attr_cache.h"

#include <algorithm>

#include "engine/model/attr_table.h"
#include "engine/model/engine_tables.h"
#include "engine/model/font_charset_index.h"
#include "engine/model/model_hooks.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Attribute id n owns bit n - 1 of a record's Mask. The two style ids are marked present or absent
// together, because a set of "on" bits can only be read alongside the mask that says which of them
// count.
constexpr uint16_t kStyleBits = (1u << (WPAT::CharStyleMask - 1)) | (1u << (WPAT::CharStyleON - 1));

// Hashes the sixteen values only, without the Mask. Each value is split low byte first, so the
// result is the same on machines of either byte order. AddRecord stores it in the record; finding
// a record goes by KeyHash instead.
uint16_t ValueHash(const TWPCharAttrRecord& r)
{
    uint8_t bytes[32];
    for (int i = 0; i < 16; ++i) {
        bytes[2 * i] = uint8_t(r.Values[i]);
        bytes[2 * i + 1] = uint8_t(r.Values[i] >> 8);
    }
    return HashBytes16(bytes, sizeof bytes);
}

}  // namespace

// The limit is clamped to at least one record. The extra slot is slot 0, which stands for "no
// attributes" and is never handed out to a stored record.
TWPAttrCache::TWPAttrCache(int32_t maxRecords)
    : maxRecords_(std::clamp(maxRecords, 1, kMaxRecords)), records_(size_t(kCapacityStep) + 1)
{
}

// Drops every record, so indexes held in character words lose their meaning. The count restarts at
// 1 because of slot 0, and the last-record shortcut must be switched off or AddRecord could answer
// with the index of a dropped record.
void TWPAttrCache::Clear()
{
    records_.assign(size_t(kCapacityStep) + 1, TWPCharAttrRecord());
    records_.shrink_to_fit();
    recordCount_ = 1;
    capacity_ = kCapacityStep;
    hasLastRecord_ = false;
    lastIndex_ = 0;
    index_.clear();
}

// Mixes the Mask first and then the values in id order, so an attribute set to 0 hashes
// differently from an absent one. Different records can still share a key, which is why users of
// index_ compare the records as well.
uint64_t TWPAttrCache::KeyHash(const TWPCharAttrRecord& r)
{
    uint64_t h = 1469598103934665603ull ^ r.Mask;
    for (uint16_t v : r.Values) h = (h ^ v) * 1099511628211ull;
    return h;
}

// Returns the index of an equal record, or appends the record and returns its new index. A record
// without attributes is index 0 and takes no slot. At the limit, looks already stored are still
// found; only a new one throws, before anything has been changed.
int32_t TWPAttrCache::AddRecord(const TWPCharAttrRecord& record)
{
    if (record.Mask == 0) return 0;
    if (hasLastRecord_ && lastRecord_.SameAs(record)) return lastIndex_;
    uint64_t key = KeyHash(record);
    auto [first, last] = index_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (records_[size_t(it->second)].SameAs(record)) {
            lastRecord_ = records_[size_t(it->second)];
            lastIndex_ = it->second;
            hasLastRecord_ = true;
            return lastIndex_;
        }
    }
    // The index field of a character word has 24 bits; a record beyond it would spill into
    // the flag bits, so a document asking for more looks is refused.
    if (recordCount_ > maxRecords_)
        throw EWPAttrCacheFull("Too many different character attributes: the attribute cache holds at most " +
                               std::to_string(maxRecords_) + " records");
    // Slot capacity_ is the last usable one, so growth is due once recordCount_, the next free
    // index, passes it. The resize can move the records, so references into records_ do not
    // survive this step.
    if (recordCount_ > capacity_) {
        capacity_ += kCapacityStep;
        records_.resize(size_t(capacity_) + 1);
    }
    int32_t index = recordCount_++;
    TWPCharAttrRecord& slot = records_[size_t(index)];
    slot = record;
    slot.Hash = ValueHash(record);
    index_.emplace(key, index);
    lastRecord_ = slot;
    lastIndex_ = index;
    hasLastRecord_ = true;
    return index;
}

// Only the index part of the word is read. Index 0 succeeds with an empty record; an index outside
// the table also leaves the record empty but returns false.
bool TWPAttrCache::GetRecord(uint32_t word, TWPCharAttrRecord& record) const
{
    uint32_t index = word & kCharIndexMask;
    record = TWPCharAttrRecord();
    if (index == 0) return true;
    if (!ValidIndex(index)) return false;
    record = records_[index];
    return true;
}

// Lays c over base: attributes c has replace those of base, while the style bits are merged one by
// one. Returns false when c is empty and result is just base. Since result is written first, it
// must not be the same object as c.
bool TWPAttrCache::MergeRecord(const TWPCharAttrRecord& base, const TWPCharAttrRecord& c,
                               TWPCharAttrRecord& result) const
{
    result = base;
    if (c.Mask == 0) return false;
    for (int id = 1; id <= 16; ++id) {
        if (id == WPAT::CharStyleMask || id == WPAT::CharStyleON || !c.Has(id)) continue;
        result.Set(id, c.Value(id));
    }
    // A mask without "on" bits turns all its bits on. "On" bits without a mask act as their own
    // mask: 5 alone switches bits 0 and 2 on and leaves the others as base has them.
    uint32_t m = c.Has(WPAT::CharStyleMask) ? c.Value(WPAT::CharStyleMask) : 0;
    uint32_t on = c.Has(WPAT::CharStyleON) ? c.Value(WPAT::CharStyleON) : 0xFFFFu;
    if (c.Has(WPAT::CharStyleON) && on > 0 && m == 0) m = on;
    if (m == 0) return true;
    result.Mask |= kStyleBits;
    result.Values[WPAT::CharStyleMask - 1] = uint16_t(result.Values[WPAT::CharStyleMask - 1] | m);
    // Bits in m take their state from c, the others keep that of base. With base mask 3 and on 1,
    // and c mask 6 and on 4, the mask becomes 7 and on becomes (1 & ~6) | (4 & 6) = 5.
    result.Values[WPAT::CharStyleON - 1] = uint16_t((result.Values[WPAT::CharStyleON - 1] & ~m) | (on & m));
    return true;
}

bool TWPAttrCache::MergeCharAttr(const TWPCharAttrRecord& base, uint32_t word, TWPCharAttrRecord& result) const
{
    uint32_t index = word & kCharIndexMask;
    if (!ValidIndex(index)) {
        result = base;
        return false;
    }
    return MergeRecord(base, records_[index], result);
}

void TWPAttrCache::IntersectRecord(TWPCharAttrRecord& a, uint32_t word) const
{
    uint32_t index = word & kCharIndexMask;
    if (!ValidIndex(index)) return;
    const TWPCharAttrRecord& c = records_[index];
    uint16_t& mask = a.Values[WPAT::CharStyleMask - 1];
    uint16_t& on = a.Values[WPAT::CharStyleON - 1];
    // A style bit survives only if both masks have it and both give it the same state. With mask 7
    // and on 5 against mask 6 and on 6, the mask first becomes 6, then loses bits 0 and 1 where
    // the states differ, leaving 4.
    mask &= c.Value(WPAT::CharStyleMask);
    mask &= uint16_t(~(c.Value(WPAT::CharStyleON) ^ on));
    for (int id = 1; id <= 16; ++id) {
        if (id == WPAT::CharStyleMask || id == WPAT::CharStyleON) continue;
        if (c.Values[id - 1] != a.Values[id - 1]) {
            a.Values[id - 1] = 0;
            a.Mask = uint16_t(a.Mask & ~(1u << (id - 1)));
        }
    }
    // States of dropped bits are cleared too, so no bit is on without its mask bit.
    on &= mask;
}

// Records are shared by many characters, so the change is made on a copy, which is then looked up
// or added; the returned word carries the new index and the old flag bits. A negative value
// removes the attribute, and removing the last one leads back to index 0. An id outside 1 to 16
// changes no attribute.
uint32_t TWPAttrCache::SetRecordValue(uint32_t word, int32_t id, int32_t value)
{
    TWPCharAttrRecord r;
    GetRecord(word, r);
    if (id >= 1 && id <= 16) {
        if (value >= 0) {
            r.Set(id, uint16_t(value));
        } else {
            r.Mask = uint16_t(r.Mask & ~(1u << (id - 1)));
            // The value of an absent attribute has to be 0, since KeyHash reads all sixteen values
            // and a leftover would give the same look a second key.
            r.Values[id - 1] = 0;
        }
    }
    return (word & kCharFlagMask) | uint32_t(AddRecord(r));
}

// Throws if the table breaks its own rules: slot 0 plus at most capacity_ records, one index_
// entry per record, no empty record and no two equal ones.
void TWPAttrCache::Check() const
{
    if (recordCount_ < 1 || recordCount_ > capacity_ + 1 || records_.size() != size_t(capacity_) + 1)
        throw Exception("Attribute cache: count " + std::to_string(recordCount_) + " does not fit capacity " +
                        std::to_string(capacity_));
    if (recordCount_ - 1 > maxRecords_) throw Exception("Attribute cache: more records than its limit");
    if (index_.size() != size_t(recordCount_ - 1)) throw Exception("Attribute cache: index out of step");
    for (int32_t i = 1; i < recordCount_; ++i) {
        const TWPCharAttrRecord& r = records_[size_t(i)];
        if (r.Mask == 0) throw Exception("Attribute cache: record " + std::to_string(i) + " is empty");
        auto [first, last] = index_.equal_range(KeyHash(r));
        for (auto it = first; it != last; ++it)
            if (it->second != i && records_[size_t(it->second)].SameAs(r))
                throw Exception("Attribute cache: records " + std::to_string(i) + " and " + std::to_string(it->second) +
                                " are equal");
    }
}

// --- font table list for the RTF writer ---

namespace {

// Numbers the distinct pairs of font name and character set by their row in list_. The list is
// held by reference and index_ mirrors it, so while this object lives rows may only be added
// through it.
class FontPairList {
public:
    FontPairList(TWPRTFProps& props, std::vector<TWPFontCharset>& list) : props_(props), list_(list)
    {
        for (size_t i = 0; i < list_.size(); ++i) index_.Note(list_[i].Name, list_[i].Charset, int32_t(i));
    }

    // Finds the row of the pair or appends one. The previous question and answer are kept, so a
    // run of equal pairs skips the name lookup.
    int32_t IndexOf(int32_t font, int32_t charset)
    {
        if (font == lastFont_ && charset == lastCharset_) return lastAnswer_;
        std::string name = props_.GetFontName(font);
        lastFont_ = font;
        lastCharset_ = charset;
        lastAnswer_ = Find(name, charset);
        if (lastAnswer_ < 0) lastAnswer_ = Add(std::move(name), charset);
        return lastAnswer_;
    }
    int32_t Find(const std::string& name, int32_t charset) const { return index_.Find(name, charset); }
    int32_t Add(std::string name, int32_t charset)
    {
        // Noted before the push, while the list size is still the new row's number and the name
        // has not yet been moved away.
        index_.Note(name, charset, int32_t(list_.size()));
        list_.push_back({std::move(name), charset});
        return int32_t(list_.size()) - 1;
    }

private:
    TWPRTFProps& props_;
    std::vector<TWPFontCharset>& list_;
    TWPFontCharsetIndex index_;
    int32_t lastFont_ = -1, lastCharset_ = -1, lastAnswer_ = -1;
};

// Adds the character set of a style to the list kept in its font, once per set. A style without a
// font of its own is skipped, a missing character set counts as 1, and a font whose fixed array is
// full takes no more.
void NoteFontCharset(TWPRTFProps& props, const TWPTextStyle& style)
{
    int32_t font;
    if (!style.GetOwnAttr(WPAT::CharFont, font)) return;
    TWPRTFFont* f = props.GetFont(font);
    if (!f || f->CharsetCount >= TWPRTFFont::kMaxCharsets) return;
    uint8_t charset = uint8_t(style.GetOwnAttrDef(WPAT::CharCharset, 1));
    if (std::find(f->Charsets, f->Charsets + f->CharsetCount, charset) == f->Charsets + f->CharsetCount)
        f->Charsets[f->CharsetCount++] = charset;
}

}  // namespace

void TWPAttrCache::ClearParagraphFonts()
{
    if (!props_) return;
    for (int32_t f = 0; f < props_->FontCount(); ++f) props_->GetFont(f)->CharsetCount = 0;
}

// Lets a caller that visits the paragraphs anyway collect their fonts, after ClearParagraphFonts,
// and then pass paragraphsNoted to GetFontCharsetList to spare it a second walk.
void TWPAttrCache::NoteParagraphFont(const TWPTextStyle& style)
{
    if (props_) NoteFontCharset(*props_, style);
}

// Fills list with the distinct font rows and map with the row of each record, -1 for a record
// without a font. The caller sizes map to at least recordCount_ + 1 entries; entry 0 is not
// written.
void TWPAttrCache::GetFontCharsetList(IWPDataCollectionUser& collection, std::vector<TWPFontCharset>* list,
                                      std::vector<int32_t>& map, bool paragraphsNoted)
{
    if (!list || map.size() < size_t(recordCount_) + 1 || !props_)
        throw Exception("Wrong parameters for GetFontCharsetList!");
    list->clear();
    FontPairList pairs(*props_, *list);
    TWPCharAttrRecord def;
    int32_t defFont, defCharset;
    if (collection.DefaultCharAttr(def) && def.Has(WPAT::CharFont)) {
        defFont = def.Value(WPAT::CharFont);
        // Without a character set of its own the default font takes the one its text uses,
        // so that it has one row, not one for itself and one for its text.
        defCharset = def.Has(WPAT::CharCharset) ? def.Value(WPAT::CharCharset) : 1;
        for (int32_t i = 1; i < recordCount_ && !def.Has(WPAT::CharCharset); ++i) {
            const TWPCharAttrRecord& r = records_[size_t(i)];
            if (r.Has(WPAT::CharFont) && r.Value(WPAT::CharFont) == defFont && r.Has(WPAT::CharCharset)) {
                defCharset = r.Value(WPAT::CharCharset);
                break;
            }
        }
    } else {
        defFont = props_->AddFontName("Arial");
        defCharset = 1;
    }
    // The list is still empty here, so the default font gets row 0.
    int32_t defAnswer = pairs.IndexOf(defFont, defCharset);
    for (int32_t i = 1; i < recordCount_; ++i) {
        const TWPCharAttrRecord& r = records_[size_t(i)];
        // Text in the default font shares row 0 if its character set is 1 or the default's. With a
        // default set of 2, records with 1 or 2 map to row 0 and one with 5 gets a row of its own.
        int32_t charset = r.Has(WPAT::CharCharset) ? r.Value(WPAT::CharCharset) : 1;
        if (!r.Has(WPAT::CharFont))
            map[size_t(i)] = -1;
        else if (r.Value(WPAT::CharFont) == defFont && (charset == 1 || charset == defCharset))
            map[size_t(i)] = defAnswer;
        else
            map[size_t(i)] = pairs.IndexOf(r.Value(WPAT::CharFont), charset);
    }
    if (!paragraphsNoted) {
        // Must come before the styles are noted below, as they add to the same per-font lists and
        // would be wiped by a later clear.
        ClearParagraphFonts();
        collection.ForEachParagraph([&](TParagraph& par) {
            if (par.ParagraphType() == 0) NoteFontCharset(*props_, par);
        });
    }
    for (int32_t i = 0; i < props_->ParStyles().Count(); ++i)
        NoteFontCharset(*props_, props_->ParStyles().GetItem(i)->TextStyle());
    for (int32_t i = 0; i < props_->NumberStyles().Count(); ++i)
        NoteFontCharset(*props_, props_->NumberStyles().GetItem(i)->TextStyle());
    // Pairs used only by paragraphs or styles are appended last, so the row numbers already
    // written to map stay valid.
    for (int32_t f = 0; f < props_->FontCount(); ++f) {
        TWPRTFFont* font = props_->GetFont(f);
        for (int32_t k = 0; k < font->CharsetCount; ++k)
            if (pairs.Find(font->Name, font->Charsets[k]) < 0) pairs.Add(font->Name, font->Charsets[k]);
    }
}

int32_t TWPCharAttrInterface::AddCharAttr(const TWPCharAttrRecord& record)
{
    return props_->AttrCache().AddRecord(record);
}

bool TWPCharAttrInterface::GetCharAttr(uint32_t word, TWPCharAttrRecord& record) const
{
    return props_->AttrCache().GetRecord(word, record);
}

// Sets the style bits named in bits to their state in onBits and ignores onBits elsewhere. With
// mask 1 and on 1, bits 6 and onBits 12 give mask 7 and on 5. The Mask is then matched to the
// result, so an empty style mask does not count as an attribute.
void TWPCharAttrInterface::SetStyleBits(TWPCharAttrRecord& r, uint32_t bits, uint32_t onBits)
{
    uint16_t& mask = r.Values[WPAT::CharStyleMask - 1];
    uint16_t& on = r.Values[WPAT::CharStyleON - 1];
    mask = uint16_t(mask | bits);
    on = uint16_t((on & ~bits) | (onBits & bits));
    if (mask == 0)
        r.Mask = uint16_t(r.Mask & ~kStyleBits);
    else
        r.Mask |= kStyleBits;
}

}  // namespace ov
