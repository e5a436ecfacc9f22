// TWPRTFStyleElement and TWPRTFStyleCollection: named paragraph styles looked up by number,
// name, or tag and class.
#include "engine/model/style_collection.h"

#include <algorithm>
#include <set>

#include "engine/model/model_hooks.h"
#include "engine/model/object_pool.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Owns the styles in a list and finds them by number, full name or class key through hash indexes
// that hold list positions. An invalid index is rebuilt at its next lookup; Append extends the
// valid ones. AddStyle looks a name up with FindStyle and makes a new style only when that fails,
// and FindStyle remembers misses while updating. A style names its base by number, which has
// meaning only inside one collection, so CopyStyleFrom, Assign and RenumberParagraphs translate
// numbers by way of names. Elements report their destruction, so the collection has to outlive
// them.
std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && uint8_t(s[a]) <= ' ') ++a;
    while (b > a && uint8_t(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

// The part of a name its class key is made of: before the first blank, without a leading ".".
std::string_view ClassPart(std::string_view name)
{
    // For ".Note P" the class part is Note and the tag part P; without a blank the whole name is
    // the class part and the tag part is empty.
    std::string_view part = name.substr(0, name.find(' '));
    if (!part.empty() && part[0] == '.') part.remove_prefix(1);
    return part;
}

// The part of a name its tag name is made of: after the first blank.
std::string_view TagPart(std::string_view name)
{
    const size_t blank = name.find(' ');
    return blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
}

}  // namespace

// --- element ---

void* TWPRTFStyleElement::operator new(size_t size)
{
    return PooledNew<TWPRTFStyleElement>(size);
}

void TWPRTFStyleElement::operator delete(void* memory, size_t size)
{
    PooledDelete<TWPRTFStyleElement>(memory, size);
}

TWPRTFStyleElement::TWPRTFStyleElement(TWPRTFStyleCollection& collection)
    : collection_(collection), textStyle_(std::make_unique<TWPTextStyle>(collection.RTFProps()))
{
}

TWPRTFStyleElement::~TWPRTFStyleElement()
{
    collection_.ElementGone(this);
}

void TWPRTFStyleElement::SetID(int32_t id)
{
    id_ = id;
    // An element not yet appended is in no index, so there is nothing to tell the collection.
    if (inCollection_) collection_.ElementChanged();
}

void TWPRTFStyleElement::SetName(const std::string& name)
{
    textStyle_->SetName(name);
    if (inCollection_) collection_.ElementRenamed();
}

std::string TWPRTFStyleElement::ClassKey() const
{
    return ToLowerUtf8(ClassPart(Name()));
}

std::string TWPRTFStyleElement::TagName() const
{
    return ToUpperUtf8(TagPart(Name()));
}

bool TWPRTFStyleElement::IsDefault() const
{
    return collection_.DefaultStyle == id_;
}

void TWPRTFStyleElement::SetIsDefault(bool value)
{
    // The collection keeps its default as a number, -1 for none, so making one style the default
    // ends that of another.
    if (value)
        collection_.DefaultStyle = id_;
    else if (IsDefault())
        collection_.DefaultStyle = -1;
}

std::string TWPRTFStyleElement::GetNextStyleName() const
{
    std::u16string text;
    textStyle_->GetStringAttr(WPAT::NextStyleName, text);
    return Utf16ToUtf8(text);
}

void TWPRTFStyleElement::SetNextStyleName(const std::string& name)
{
    // An empty name removes the attribute instead of storing an empty text.
    if (name.empty())
        textStyle_->DeleteAttr(WPAT::NextStyleName);
    else
        textStyle_->SetStringAttr(WPAT::NextStyleName, Utf8ToUtf16(name));
}

void TWPRTFStyleElement::SetTextStyle(const TWPTextStyle& source)
{
    textStyle_->Assign(&source);
    textStyle_->AssignTabs(&source);
}

void TWPRTFStyleElement::Assign(const TWPRTFStyleElement& source)
{
    // Only the text style is taken over; the number, the used-by bits and the flags of this
    // element stay.
    if (&source != this) SetTextStyle(*source.textStyle_);
}

// Returns how many paragraphs use this style in the data collections of the properties. With both
// flags false it only counts.
int32_t TWPRTFStyleElement::UpdateUsingParagraphs(bool removeOwnAttributes, bool removeCharAttributes)
{
    TWPRTFProps* props = collection_.RTFProps();
    if (!props) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < props->DataCollectionCount(); ++i) {
        props->GetDataCollection(i)->ForEachParagraph([&](TParagraph& par) {
            if (par.StyleNumber() != id_) return;
            ++count;
            if (removeOwnAttributes) par.RemoveAttrsDefinedIn(textStyle_.get());
            if (removeCharAttributes) par.RemoveStyleCharAttrs(textStyle_.get(), false, nullptr);
        });
    }
    return count;
}

// --- collection ---

TWPRTFStyleCollection::TWPRTFStyleCollection(TWPRTFProps* props) : props_(props)
{
}

// The elements are destroyed here, while the members that ElementGone writes to still exist; left
// to the member destructors, that would depend on the order of declaration.
TWPRTFStyleCollection::~TWPRTFStyleCollection()
{
    while (!items_.empty()) items_.pop_back();
}

std::unique_ptr<TWPRTFStyleElement> TWPRTFStyleCollection::CreateElement()
{
    return std::make_unique<TWPRTFStyleElement>(*this);
}

TWPRTFStyleElement* TWPRTFStyleCollection::Append(std::unique_ptr<TWPRTFStyleElement> element)
{
    items_.push_back(std::move(element));
    TWPRTFStyleElement* e = items_.back().get();
    e->inCollection_ = true;
    // Indexes that are already invalid are left alone: their next lookup builds them with this
    // element included.
    for (int kind = 0; kind < kIndexKinds; ++kind)
        if (indexValid_[kind]) IndexLast(TIndexKind(kind));
    return e;
}

void TWPRTFStyleCollection::ElementGone(TWPRTFStyleElement* element)
{
    // Keeps lastElement_ from pointing at a destroyed element.
    if (lastElement_ == element) lastElement_ = nullptr;
    InvalidateIndexes();
    ++generation_;
}

// Has to agree with SameIndexKey and with the hashes passed to Lookup: elements equal under a
// kind's key must get equal hashes, or a lookup misses them. A new kind needs a case in both
// functions.
uint64_t TWPRTFStyleCollection::IndexHash(TIndexKind kind, const TWPRTFStyleElement& element)
{
    switch (kind) {
    case kByKey:
        return LowerCaseHash(ClassPart(element.Name()));
    case kByName:
        return LowerCaseHash(element.Name());
    default:
        return NumberHash(element.ID());
    }
}

bool TWPRTFStyleCollection::SameIndexKey(TIndexKind kind, const TWPRTFStyleElement& a, const TWPRTFStyleElement& b)
{
    switch (kind) {
    case kByKey:
        return SameLowerCase(ClassPart(a.Name()), ClassPart(b.Name()));
    case kByName:
        return SameLowerCase(a.Name(), b.Name());
    default:
        return a.ID() == b.ID();
    }
}

// Indexes the last element, under the kind's key.
void TWPRTFStyleCollection::IndexLast(TIndexKind kind) const
{
    const size_t position = items_.size() - 1;
    const TWPRTFStyleElement& e = *items_[position];
    indexes_[kind].Insert(IndexHash(kind, e), position,
                          [&](size_t other) { return SameIndexKey(kind, *items_[other], e); });
}

const TWPStyleIndex& TWPRTFStyleCollection::Index(TIndexKind kind) const
{
    TWPStyleIndex& index = indexes_[kind];
    // Built on demand, in list order. The index members therefore change even in a const lookup.
    if (!indexValid_[kind]) {
        index.Clear();
        for (size_t i = 0; i < items_.size(); ++i) {
            const TWPRTFStyleElement& e = *items_[i];
            index.Insert(IndexHash(kind, e), i, [&](size_t other) { return SameIndexKey(kind, *items_[other], e); });
        }
        indexValid_[kind] = true;
    }
    return index;
}

// The hash picks the candidates, sameKey sorts out those whose hash merely agrees, and visit
// decides: true ends the search with that element, false goes on to the next one of the same key.
// A negative position means that none was accepted.
template <class SameKey, class Visit>
TWPRTFStyleElement* TWPRTFStyleCollection::Lookup(TIndexKind kind, uint64_t hash, SameKey sameKey, Visit visit) const
{
    const int64_t position = Index(kind).Find(
        hash, [&](size_t i) { return sameKey(items_[i].get()); }, [&](size_t i) { return visit(items_[i].get()); });
    return position >= 0 ? items_[size_t(position)].get() : nullptr;
}

void TWPRTFStyleCollection::InvalidateIndexes()
{
    for (bool& valid : indexValid_) valid = false;
}

TWPRTFStyleElement* TWPRTFStyleCollection::GetItem(int32_t index) const
{
    if (index < 0 || index >= Count()) throw EListError("Style index out of range (" + std::to_string(index) + ")");
    return items_[size_t(index)].get();
}

TWPRTFStyleElement* TWPRTFStyleCollection::GetItemOrNil(int32_t index) const
{
    return (index >= 0 && index < Count()) ? items_[size_t(index)].get() : nullptr;
}

void TWPRTFStyleCollection::Delete(int32_t index)
{
    // Called for its range check: a bad index throws before anything changes.
    GetItem(index);
    // The element's destructor calls ElementGone from inside erase, so ElementGone must not look
    // at items_.
    items_.erase(items_.begin() + index);
    InvalidateIndexes();
    ++generation_;
    missCache_.clear();
}

void TWPRTFStyleCollection::Clear()
{
    while (!items_.empty()) items_.pop_back();
    ++generation_;
    nextNumber_ = kFirstNextNumber;
    lastElement_ = nullptr;
    missCache_.clear();
}

void TWPRTFStyleCollection::SetUpdating(bool value)
{
    updating_ = value;
    if (!value) missCache_.clear();
}

TWPRTFStyleElement* TWPRTFStyleCollection::AddStyle(const std::string& name, uint32_t usedBy)
{
    std::string trimmed = Trim(name);
    // Dropped before the search, so that FindStyle cannot answer from a remembered miss.
    missCache_.clear();
    // An empty name is not searched for: each such call makes a new unnamed style.
    TWPRTFStyleElement* e = trimmed.empty() ? nullptr : FindStyle(trimmed, "", usedBy);
    return e ? (lastElement_ = e) : AddNewStyle(trimmed, usedBy);
}

TWPRTFStyleElement* TWPRTFStyleCollection::AddNewStyle(const std::string& name, uint32_t usedBy)
{
    // On the way here from AddStyle, FindStyle may just have remembered this very name as missing.
    missCache_.clear();
    auto element = CreateElement();
    // Number and name are set before Append, while the element is in no index; Append then files
    // it under its final keys.
    element->SetID(TakeNextNumber());
    element->SetUsedBy(usedBy);
    element->SetName(Trim(name));
    lastElement_ = Append(std::move(element));
    return lastElement_;
}

TWPTextStyle* TWPRTFStyleCollection::AddStyleTextStyle(const std::string& name, uint32_t usedBy)
{
    return &AddStyle(name, usedBy)->TextStyle();
}

TWPRTFStyleElement* TWPRTFStyleCollection::AddElement()
{
    return Append(CreateElement());
}

// Looks through the styles whose class part is key, which must be in lower case, and skips those
// sharing no bit with usedBy; a usedBy of 0 finds nothing. With firstWithTag the first style left
// wins, or with matchTagName as well the first one of that tag. If this gives no result, or
// firstWithTag is false, the last style visited that has no tag part is the answer.
TWPRTFStyleElement* TWPRTFStyleCollection::FindCandidate(const std::string& key, const std::string& tag,
                                                         uint32_t usedBy, bool firstWithTag, bool matchTagName) const
{
    TWPRTFStyleElement* lastUntagged = nullptr;
    auto sameKey = [&](TWPRTFStyleElement* e) { return LowerCaseIs(ClassPart(e->Name()), key); };
    TWPRTFStyleElement* found = Lookup(kByKey, LowerKeyHash(key), sameKey, [&](TWPRTFStyleElement* e) {
        if (!(e->UsedBy() & usedBy)) return false;
        // TagName is in upper case and tag is compared as passed, so the caller has to give "P",
        // not "p".
        if (firstWithTag && (!matchTagName || e->TagName() == tag)) return true;
        if (TagPart(e->Name()).empty()) lastUntagged = e;
        return false;
    });
    return found != nullptr ? found : lastUntagged;
}

void TWPRTFStyleCollection::Found(TWPRTFStyleElement* element)
{
    lastFoundNumber_ = element ? element->ID() : 0;
    lastFoundGroup_ = element ? element->Group : 0;
}

TWPRTFStyleElement* TWPRTFStyleCollection::FindStyle(const std::string& name, const std::string& tag, uint32_t usedBy)
{
    std::string missKey = name + "&" + tag;
    if (updating_ && missCache_.count(missKey) != 0) return nullptr;
    TWPRTFStyleElement* result = nullptr;
    if (name.find(' ') != std::string::npos) {
        // A name with a blank is taken as a full name: tag and usedBy play no part in the search.
        result = FindStyleByName(name);
    } else if (!name.empty()) {
        // One leading "." goes, as in ClassPart, so ".Note" and "Note" search for the same key.
        std::string n = ToLowerUtf8(name[0] == '.' ? name.substr(1) : name);
        std::string lowerTag = ToLowerUtf8(tag);
        if (!tag.empty()) {
            // For Note with tag P the keys are tried in the order p.note, note.p and, in the last
            // lookup below, note, where a style "Note P" is preferred to a plain "Note".
            result = FindCandidate(lowerTag + "." + n, tag, usedBy, true, false);
            if (!result) result = FindCandidate(n + "." + lowerTag, tag, usedBy, true, true);
        } else {
            result = FindCandidate(n, tag, usedBy, false, false);
        }
        if (!result) result = FindCandidate(ToLowerUtf8(name), tag, usedBy, true, true);
    }
    Found(result);
    if (!result && updating_) missCache_.insert(std::move(missKey));
    return result;
}

TWPTextStyle* TWPRTFStyleCollection::FindTextStyle(const std::string& name, const std::string& tag, uint32_t usedBy)
{
    TWPRTFStyleElement* e = FindStyle(name, tag, usedBy);
    return e ? &e->TextStyle() : nullptr;
}

TWPRTFStyleElement* TWPRTFStyleCollection::FindStyleByNumber(int32_t number) const
{
    return Lookup(
        kByNumber, NumberHash(number), [&](TWPRTFStyleElement* e) { return e->ID() == number; },
        [](TWPRTFStyleElement*) { return true; });
}

void TWPRTFStyleCollection::GetStyleName(int32_t number, std::string& name) const
{
    TWPRTFStyleElement* e = FindStyleByNumber(number);
    name = e ? e->Name() : std::string();
}

TWPTextStyle* TWPRTFStyleCollection::GetTextStyleByNumber(int32_t number)
{
    TWPRTFStyleElement* e = FindStyleByNumber(number);
    return e != nullptr ? &e->TextStyle() : nullptr;
}

TWPRTFStyleElement* TWPRTFStyleCollection::ElementOfTextStyle(const TWPTextStyle* textStyle) const
{
    if (textStyle == nullptr) return nullptr;
    // An element's text style bears the element's name, so the name index finds it.
    const std::string& name = textStyle->Name();
    // Several elements may share a name, so the visit compares addresses.
    TWPRTFStyleElement* found = Lookup(
        kByName, LowerCaseHash(name), [&](TWPRTFStyleElement* e) { return SameLowerCase(e->Name(), name); },
        [&](TWPRTFStyleElement* e) { return &e->TextStyle() == textStyle; });
    if (found != nullptr) return found;
    // Reached when the name index does not lead to the element, and also for a text style of no
    // element here, which costs a walk over the whole list.
    for (const auto& e : items_)
        if (&e->TextStyle() == textStyle) return e.get();
    return nullptr;
}

int32_t TWPRTFStyleCollection::GetNumberOfTextStyle(const TWPTextStyle* textStyle) const
{
    TWPRTFStyleElement* e = ElementOfTextStyle(textStyle);
    return e ? e->ID() : 0;
}

TWPRTFStyleElement* TWPRTFStyleCollection::FindStyleByName(const std::string& name) const
{
    TWPRTFStyleElement* found = FindFirstOfName(name);
    if (found != nullptr && SameTextUtf8(found->Name(), name)) return found;
    return nullptr;
}

TWPRTFStyleElement* TWPRTFStyleCollection::FindFirstOfName(std::string_view name) const
{
    return Lookup(
        kByName, LowerCaseHash(name), [&](TWPRTFStyleElement* e) { return SameLowerCase(e->Name(), name); },
        [](TWPRTFStyleElement*) { return true; });
}

int32_t TWPRTFStyleCollection::FindStyleNumber(const std::string& name) const
{
    // Unnamed styles can be in the list; an empty name must not find one of them.
    if (name.empty()) return 0;
    TWPRTFStyleElement* e = FindStyleByName(name);
    return e ? e->ID() : 0;
}

int32_t TWPRTFStyleCollection::CopyStyleFrom(TWPRTFStyleElement* element)
{
    if (!element) return 0;
    if (&element->Collection() == this) return element->ID();
    // Copy the base chain first, outermost last; a loop in the source chain ends the copy.
    std::vector<TWPRTFStyleElement*> chain {element};
    for (TWPRTFStyleElement* e = element;;) {
        // The base number is looked up in the source's collection, where it belongs.
        TWPRTFStyleElement* base = element->Collection().FindStyleByNumber(e->TextStyle().StyleNumber());
        if (!base || std::find(chain.begin(), chain.end(), base) != chain.end()) break;
        chain.push_back(base);
        e = base;
    }
    int32_t baseNumber = 0;
    // For A based on B based on C the chain is A, B, C and is walked from C. baseNumber hands the
    // number of each style to the one built on it, and at the end holds the number that stands for
    // A here.
    for (size_t i = chain.size(); i-- > 0;) {
        TWPRTFStyleElement* source = chain[i];
        if (TWPRTFStyleElement* existing = FindStyleByName(source->Name())) {
            // A style that already has this name is kept unchanged and serves as the base of the
            // next one.
            baseNumber = existing->ID();
            continue;
        }
        TWPRTFStyleElement* copy = AddStyle(source->Name(), source->UsedBy());
        copy->SetTextStyle(source->TextStyle());
        // Comes after SetTextStyle, so that no base number of the source collection is left in the
        // copy.
        copy->TextStyle().SetStyleID(baseNumber);
        copy->Locked = source->Locked;
        copy->IsNumberingStyle = source->IsNumberingStyle;
        copy->Group = source->Group;
        copy->LevelInGroup = source->LevelInGroup;
        if (source->IsDefault()) copy->SetIsDefault(true);
        baseNumber = copy->ID();
    }
    return baseNumber;
}

// Answers 0 when number can be the base of textStyle, 1 when no style has that number and 2 when
// the chain runs into a loop. With style 1 based on 2 and 2 on 3, giving 3 the base 1 walks 1, 2,
// 3, meets textStyle and answers 2. A base missing further up just ends the walk with 0.
int32_t TWPRTFStyleCollection::CheckBaseStyle(const TWPTextStyle* textStyle, int32_t number) const
{
    if (number == 0) return 0;
    TWPRTFStyleElement* e = FindStyleByNumber(number);
    if (!e) return 1;
    // A chain without a loop visits each style at most once: a longer walk has met a loop.
    // Counting steps costs nothing per paragraph, where a set of the visited would.
    int32_t steps = 0;
    for (const TWPTextStyle* cur = &e->TextStyle(); cur;) {
        if (cur == textStyle || ++steps > Count()) return 2;
        int32_t next = cur->StyleNumber();
        if (next == 0) break;
        TWPRTFStyleElement* ne = FindStyleByNumber(next);
        cur = ne ? &ne->TextStyle() : nullptr;
    }
    return 0;
}

int32_t TWPRTFStyleCollection::GetStyleList(std::vector<std::string>& strings, bool withSpecialEntries,
                                            const std::string& selectName) const
{
    strings.clear();
    if (withSpecialEntries) {
        strings.push_back(VCLString(meUndefinedStyle));
        strings.push_back(VCLString(meEditCurrStyle));
        strings.push_back(VCLString(meCreateNewStyle));
    }
    // Unnamed styles are left out and the rest is sorted, so a position in strings is not an item
    // index.
    std::vector<std::string> names;
    for (const auto& e : items_)
        if (!e->Name().empty()) names.push_back(e->Name());
    // Sorted apart from strings, so the special entries stay in front; they count in the returned
    // position.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareTextUtf8(a, b) < 0; });
    strings.insert(strings.end(), names.begin(), names.end());
    if (selectName.empty()) return withSpecialEntries ? 0 : -1;
    for (size_t i = 0; i < strings.size(); ++i)
        if (SameTextUtf8(strings[i], selectName)) return int32_t(i);
    return -1;
}

void TWPRTFStyleCollection::DeleteUnlockedUsedBy(uint32_t mask)
{
    // Runs backwards because Delete moves the later elements down; the indexes still to come stay
    // right.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TWPRTFStyleElement* e = items_[size_t(i)].get();
        if ((e->Locked & wpClearDoesNotDelete) || !(e->UsedBy() & mask)) continue;
        // Delete leaves DefaultStyle alone and destroys e, so this has to come first.
        if (e->IsDefault()) DefaultStyle = -1;
        Delete(i);
    }
}

void TWPRTFStyleCollection::Assign(const TWPRTFStyleCollection& source)
{
    // Without this, Clear would empty the source as well.
    if (&source == this) return;
    missCache_.clear();
    Clear();
    for (const auto& s : source.items_) {
        TWPRTFStyleElement* e = Append(CreateElement());
        e->SetID(s->ID());
        e->Locked = s->Locked;
        e->IsNumberingStyle = s->IsNumberingStyle;
        e->Group = s->Group;
        e->LevelInGroup = s->LevelInGroup;
        e->Used = s->Used;
        e->SetName(s->Name());
        e->SetUsedBy(s->UsedBy());
        e->TextStyle().Assign(&s->TextStyle());
        e->TextStyle().AssignTabs(&s->TextStyle());
        // The base is left open in this pass, as it may be a style further down the list that does
        // not exist here yet. It also means that CheckBaseStyle in the second pass walks only
        // links already set.
        e->TextStyle().SetStyleID(0);
        e->TextStyle().DeleteAttr(WPAT::NextStyleName);
    }
    for (size_t i = 0; i < source.items_.size(); ++i) {
        std::string baseName;
        source.GetStyleName(source.items_[i]->TextStyle().StyleNumber(), baseName);
        // The first pass appended in source order, so equal positions are the same style.
        TWPRTFStyleElement* e = items_[i].get();
        int32_t number = FindStyleNumber(baseName);
        // A loop in the source is cut at the link that would close it: with A based on B and B on
        // A, A gets its base B, and then the check for B walks A, B, answers 2 and leaves B
        // without a base.
        e->TextStyle().SetStyleID(CheckBaseStyle(&e->TextStyle(), number) == 0 ? number : 0);
        e->SetNextStyleName(source.items_[i]->GetNextStyleName());
    }
    // Clear put the counter back to its start; with the source's value, numbering goes on where
    // the source would.
    nextNumber_ = source.nextNumber_;
    lastFoundNumber_ = source.lastFoundNumber_;
    lastFoundGroup_ = source.lastFoundGroup_;
    lastElement_ = nullptr;
}

// Taken before the styles are replaced or renumbered, this is the list RenumberParagraphs needs
// afterwards.
std::vector<std::pair<int32_t, std::string>> TWPRTFStyleCollection::StyleNumbersAndNames() const
{
    std::vector<std::pair<int32_t, std::string>> result;
    for (const auto& e : items_) result.emplace_back(e->ID(), e->Name());
    return result;
}

// Translates each paragraph's old number to a name and that to the present number: with 5 listed
// as Note and Note now being 3, a paragraph of style 5 gets 3. A number not listed, or a name no
// longer found, becomes 0. Run it once per change, since a second run would take the new numbers
// for old ones.
void TWPRTFStyleCollection::RenumberParagraphs(const std::vector<std::pair<int32_t, std::string>>& oldStyles)
{
    if (!props_) return;
    for (int32_t i = 0; i < props_->DataCollectionCount(); ++i) {
        props_->GetDataCollection(i)->ForEachParagraph([&](TParagraph& par) {
            int32_t old = par.StyleNumber();
            if (old <= 0) return;
            int32_t renumbered = 0;
            for (const auto& [number, name] : oldStyles)
                if (number == old) {
                    renumbered = FindStyleNumber(name);
                    break;
                }
            par.SetStyleID(renumbered);
        });
    }
}

void TWPRTFStyleCollection::Check() const
{
    std::set<int32_t> numbers;
    for (const auto& e : items_) {
        // Number 0 is exempt and may occur more than once.
        if (e->ID() != 0 && !numbers.insert(e->ID()).second)
            throw Exception("Style collection: number " + std::to_string(e->ID()) + " is used twice");
        // A text style renamed past its element would leave the index behind. (Only the
        // name's chain is looked for: finding the element in it would cost a walk per style.)
        if (FindFirstOfName(e->Name()) == nullptr)
            throw Exception("Style collection: \"" + e->Name() + "\" is missing from the name index");
        if (&e->Collection() != this) throw Exception("Style collection: element of another collection");
    }
}

}  // namespace ov
