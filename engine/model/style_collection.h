// TWPRTFStyleElement and TWPRTFStyleCollection: named paragraph styles looked up by number,
// name, or tag and class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/model/style_index.h"
#include "engine/model/text_style.h"

namespace ov {

class TWPRTFProps;
class TWPRTFStyleCollection;
class TStringList;

// Bits of TWPRTFStyleElement::Locked.
enum TWPRTFStyleElementLock : uint8_t {
    wpClearDoesNotDelete = 1,
    wpLoadDoesNotOverride = 2,
    wpAlwaysSaveInWPT = 4,
};

inline constexpr uint32_t kUsedByAll = 0xFFFFFFFFu;

class TWPRTFStyleElement {
public:
    explicit TWPRTFStyleElement(TWPRTFStyleCollection& collection);
    virtual ~TWPRTFStyleElement();
    // Taken from a pool of large slabs: a style sheet may hold a style for every few bytes.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
    TWPRTFStyleElement(const TWPRTFStyleElement&) = delete;
    TWPRTFStyleElement& operator=(const TWPRTFStyleElement&) = delete;

    TWPRTFStyleCollection& Collection() const { return collection_; }
    int32_t ID() const { return id_; }
    void SetID(int32_t id);
    uint8_t Locked = 0;
    bool IsNumberingStyle = false;
    // Set by whoever made or fetched the element to fill it (AddStyle, GetOrAdd...), right
    // after that call: the numbering collection looks styles up by group and level.
    int32_t Group = 0;
    int32_t LevelInGroup = 0;
    bool Used = false;

    TWPTextStyle& TextStyle() { return *textStyle_; }
    const TWPTextStyle& TextStyle() const { return *textStyle_; }
    // Kept once, in the text style.
    const std::string& Name() const { return textStyle_->Name(); }
    // Refused (with the text style's exception) when the name is locked.
    void SetName(const std::string& name);
    // Lower-case name without a leading "." and cut before the first blank.
    std::string ClassKey() const;
    // The part after the first blank, upper case; empty without a blank.
    std::string TagName() const;
    uint32_t UsedBy() const { return usedBy_; }
    void SetUsedBy(uint32_t mask) { usedBy_ = mask; }

    bool IsDefault() const;
    void SetIsDefault(bool value);
    std::string GetNextStyleName() const;
    void SetNextStyleName(const std::string& name);
    // Copies attributes and tab stops; name and number stay.
    void SetTextStyle(const TWPTextStyle& source);
    void Assign(const TWPRTFStyleElement& source);
    // For every paragraph of the registered collections that uses this style: removes its
    // own attributes that the style defines, and the character attributes that the style
    // defines from its characters (each when asked). Returns how many paragraphs use it.
    int32_t UpdateUsingParagraphs(bool removeOwnAttributes, bool removeCharAttributes = false);
    // Name, "=" and the DUDAZ text of the attributes (style_sheet_text.cpp).
    std::string GetDisplayName() const;

private:
    friend class TWPRTFStyleCollection;
    TWPRTFStyleCollection& collection_;
    int32_t id_ = 0;
    std::unique_ptr<TWPTextStyle> textStyle_;
    uint32_t usedBy_ = 0;
    bool inCollection_ = false;  // appended: a new name or number changes the collection's index
};

class TWPRTFStyleCollection {
public:
    static constexpr int32_t kFirstNextNumber = 100;

    explicit TWPRTFStyleCollection(TWPRTFProps* props);
    virtual ~TWPRTFStyleCollection();
    TWPRTFStyleCollection(const TWPRTFStyleCollection&) = delete;
    TWPRTFStyleCollection& operator=(const TWPRTFStyleCollection&) = delete;

    TWPRTFProps* RTFProps() const { return props_; }
    int32_t Count() const { return int32_t(items_.size()); }
    // EListError outside 0..Count()-1.
    TWPRTFStyleElement* GetItem(int32_t index) const;
    TWPRTFStyleElement* GetItemOrNil(int32_t index) const;
    void Delete(int32_t index);
    void Clear();
    void SetUpdating(bool value);
    bool Updating() const { return updating_; }

    TWPRTFStyleElement* AddStyle(const std::string& name, uint32_t usedBy);
    // A new style of the name without looking for one (for callers that keep their own index).
    TWPRTFStyleElement* AddNewStyle(const std::string& name, uint32_t usedBy);
    TWPTextStyle* AddStyleTextStyle(const std::string& name, uint32_t usedBy);
    TWPRTFStyleElement* AddElement();

    TWPRTFStyleElement* FindStyle(const std::string& name, const std::string& tag, uint32_t usedBy);
    TWPTextStyle* FindTextStyle(const std::string& name, const std::string& tag, uint32_t usedBy);
    TWPRTFStyleElement* FindStyleByNumber(int32_t number) const;
    void GetStyleName(int32_t number, std::string& name) const;
    TWPTextStyle* GetTextStyleByNumber(int32_t number);
    int32_t GetNumberOfTextStyle(const TWPTextStyle* textStyle) const;
    TWPRTFStyleElement* ElementOfTextStyle(const TWPTextStyle* textStyle) const;
    TWPRTFStyleElement* FindStyleByName(const std::string& name) const;
    // The first style whose name in lower case is name's in lower case.
    TWPRTFStyleElement* FindFirstOfName(std::string_view name) const;
    int32_t FindStyleNumber(const std::string& name) const;
    int32_t CopyStyleFrom(TWPRTFStyleElement* element);
    // 0: number may be the base style; 1: no such style; 2: it would close a cycle.
    int32_t CheckBaseStyle(const TWPTextStyle* textStyle, int32_t number) const;
    int32_t GetStyleList(std::vector<std::string>& strings, bool withSpecialEntries,
                         const std::string& selectName) const;
    virtual void DeleteUnlockedUsedBy(uint32_t mask);
    void Assign(const TWPRTFStyleCollection& source);
    // After the styles were replaced: every paragraph of every registered collection whose
    // style number is in oldStyles (number, name) gets the number of the style now bearing
    // that name, 0 when there is none.
    void RenumberParagraphs(const std::vector<std::pair<int32_t, std::string>>& oldStyles);
    // Remembers (number, name) of every element, for RenumberParagraphs.
    std::vector<std::pair<int32_t, std::string>> StyleNumbersAndNames() const;

    int32_t DefaultStyle = -1;
    int32_t NextNumber() const { return nextNumber_; }
    int32_t LastFoundNumber() const { return lastFoundNumber_; }
    int32_t LastFoundGroup() const { return lastFoundGroup_; }
    // The style sheet: one "name=declarations" line per named style, lines separated by CR LF,
    // 8-bit text of code page 1252 with numeric references (style_sheet_text.cpp).
    void GetDUDAZ(std::string& text) const;
    // Only the props' ParStyles take a sheet. Without merge the styles are replaced and the
    // paragraphs renumbered by name; base styles may name styles defined later in the sheet.
    void SetDUDAZ(const TStringList& lines, bool merge, uint32_t usedBy);
    void SetDUDAZText(std::string_view text, bool merge, uint32_t usedBy);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName, bool merge, uint32_t usedBy);

    // Throws when two elements share a number or an element's keys do not match its name.
    void Check() const;

protected:
    virtual std::unique_ptr<TWPRTFStyleElement> CreateElement();
    TWPRTFStyleElement* Append(std::unique_ptr<TWPRTFStyleElement> element);
    void ElementGone(TWPRTFStyleElement* element);
    // An element's number changed: the look-up indexes are built again when next used.
    void ElementChanged()
    {
        InvalidateIndexes();
        ++generation_;
    }
    // An element's name changed: the indexes by key and by name are built again when next used;
    // the number index and the derived collections' look-ups, which do not read names, stay (a
    // reader names each list level it appends, and must not index every list again for it).
    void ElementRenamed()
    {
        indexValid_[kByKey] = false;
        indexValid_[kByName] = false;
    }
    // Changes when an element is removed or renumbered, or handed out by a derived collection
    // to be filled again: look-ups of derived collections are kept while it stays. Appending
    // leaves it: the new element comes last, and is filled by whoever appended it before
    // anything else is appended. Renaming leaves it too: derived look-ups read no names.
    uint64_t Generation() const { return generation_; }
    void ElementHandedOut() { ++generation_; }
    int32_t TakeNextNumber() { return ++nextNumber_; }
    std::vector<std::unique_ptr<TWPRTFStyleElement>> items_;

private:
    friend class TWPRTFStyleElement;
    TWPRTFStyleElement* FindCandidate(const std::string& key, const std::string& tag, uint32_t usedBy,
                                      bool firstWithTag, bool matchTagName) const;
    void Found(TWPRTFStyleElement* element);

    TWPRTFProps* props_;
    int32_t nextNumber_ = kFirstNextNumber;
    int32_t lastFoundNumber_ = 0;
    int32_t lastFoundGroup_ = 0;
    TWPRTFStyleElement* lastElement_ = nullptr;
    std::unordered_set<std::string> missCache_;
    bool updating_ = false;

    // The look-up indexes, so that finding a style by its class key, name or number costs no
    // walk over the styles (an HTML page may bring tens of thousands of rules). Each is built
    // on its first use, kept while styles are appended, built again after a removal or a
    // renaming; a reader that looks styles up only by name keeps only that one.
    enum TIndexKind : uint8_t { kByKey, kByName, kByNumber, kIndexKinds };
    static uint64_t IndexHash(TIndexKind kind, const TWPRTFStyleElement& element);
    static bool SameIndexKey(TIndexKind kind, const TWPRTFStyleElement& a, const TWPRTFStyleElement& b);
    void IndexLast(TIndexKind kind) const;
    const TWPStyleIndex& Index(TIndexKind kind) const;
    // Of the elements whose key sameKey(element) accepts, the first for which visit(element) holds.
    template <class SameKey, class Visit>
    TWPRTFStyleElement* Lookup(TIndexKind kind, uint64_t hash, SameKey sameKey, Visit visit) const;
    void InvalidateIndexes();
    uint64_t generation_ = 0;
    // By class key (all, in order), by lower-case name (the first comes first), by number.
    mutable TWPStyleIndex indexes_[kIndexKinds];
    mutable bool indexValid_[kIndexKinds] = {};
};

}  // namespace ov
