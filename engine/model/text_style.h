// TWPTextStyle: a packed attribute list with tab stops, base style and name, and every
// operation on it; the base of paragraphs and the attribute set of a style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/model_hooks.h"
#include "engine/model/packed_vector.h"

namespace ov {

class TWPRTFProps;
class TWPRTFStyleElement;
class IWPParagraphOwner;
class TStringList;

enum TTabKind : uint8_t { tkLeft = 0, tkRight = 1, tkCenter = 2, tkDecimal = 3, tkBarTab = 4 };
enum TThreeState : uint8_t { tsIgnore = 0, tsTRUE = 1, tsFALSE = 2 };

// Tab-stop entry: kind bits 0-2, fill 3-5, fill colour index 6-13, position + 14400 in 14-31.
inline constexpr int32_t kTabPositionMin = -14400;
inline constexpr int32_t kTabPositionMax = 247743;

// Border sides 0..8: left, top, right, bottom, inner vertical, inner horizontal, the two
// diagonals, bar. Bit 9 of Sides means that borders are present.
inline constexpr int32_t kBorderSides = 9;
inline constexpr uint16_t kBorderPresent = 1u << 9;
struct TWPBorderRecord {
    uint16_t Sides = 0;
    int32_t Types[kBorderSides] = {};
    int32_t Colors[kBorderSides] = {};  // palette indexes
    int32_t Widths[kBorderSides] = {};
    bool Uniform = false;
    int32_t UniformType = 0;
    int32_t UniformColor = 0;
    int32_t UniformWidth = 0;
};
// Per side: BorderFlags bit, type ID, width ID, colour ID.
struct TWPBorderSide {
    uint16_t flag;
    uint8_t typeId;
    uint8_t widthId;
    uint8_t colorId;
};
extern const TWPBorderSide kBorderSideTable[kBorderSides];

// A queued paragraph operation (three operands and an opcode), applied by ApplyOperations.
struct TWPParOperation {
    int32_t A = 0;
    int32_t B = 0;
    int32_t C = 0;
    uint8_t Code = 0;
};

class TWPTextStyle {
public:
    // Flag word values.
    static constexpr uint16_t kNameLocked = 2;
    static constexpr uint16_t kBorderHashStale = 8;
    // Inheritance through base styles stops after this many links.
    static constexpr int32_t kStyleChainBudget = 10;

    explicit TWPTextStyle(TWPRTFProps* props);
    virtual ~TWPTextStyle();
    // Taken from a pool of large slabs: a style sheet may hold a style for every few bytes.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
    TWPTextStyle(const TWPTextStyle&) = delete;
    TWPTextStyle& operator=(const TWPTextStyle&) = delete;

    TWPRTFProps* RTFProps() const
    {
        switch (link_ & kLinkTags) {
        case kLinkOwner:
            return link_ ? reinterpret_cast<IWPParagraphOwner*>(link_)->ParagraphProps() : nullptr;
        case kLinkProps:
            return reinterpret_cast<TWPRTFProps*>(link_ & ~kLinkTags);
        default: {
            const Rare& rare = *RarePtr();
            return (flags_ & kOwnProps) || !rare.Owner ? rare.Props : rare.Owner->ParagraphProps();
        }
        }
    }
    IWPParagraphOwner* Owner() const
    {
        switch (link_ & kLinkTags) {
        case kLinkOwner:
            return reinterpret_cast<IWPParagraphOwner*>(link_);
        case kLinkProps:
            return nullptr;
        default:
            return RarePtr()->Owner;
        }
    }
    int32_t StyleNumber() const { return styleNumber_; }
    uint16_t FlagWord() const { return uint16_t(flags_ & ~(kSharedTabs | kOwnProps)); }
    void SetNameLocked(bool locked);
    // The tab list is shared with another object: Clear and Assign leave it alone.
    void SetSharedTabs(bool shared) { flags_ = shared ? uint16_t(flags_ | kSharedTabs) : uint16_t(flags_ & ~kSharedTabs); }
    bool SharedTabs() const { return flags_ & kSharedTabs; }
    const TPackedVector<uint32_t>& AttrList() const { return attrs_; }
    const std::vector<uint32_t>& TabList() const { return RarePtr() ? RarePtr()->Tabs : kNoTabs; }
    const std::string& Name() const;

    // Reading.
    bool GetOwnAttr(int32_t id, int32_t& value) const;
    int32_t GetOwnAttrDef(int32_t id, int32_t def) const;
    bool HasOwnAttr(int32_t id) const;
    // Own attributes, then the base styles. Reads allocate nothing (layout asks often).
    virtual bool GetAttr(int32_t id, int32_t& value) const;
    int32_t GetAttrDef(int32_t id, int32_t def) const;
    uint32_t GetColorAttr(int32_t id) const;
    void GetFontName(std::string& name) const;
    bool GetStringAttr(int32_t id, std::u16string& text) const;
    TThreeState GetCharStyleState(uint32_t bits) const;
    bool MergeCharStyles(uint32_t& styles, uint32_t& mask) const;
    bool MergeCharAttrsInto(TWPCharAttrRecord& record, bool withBaseStyles, bool overwrite);
    bool GetCharAttrRecord(TWPCharAttrRecord& record, bool withBaseStyles, bool clearFirst);
    // The base style; a style that names itself as its base loses that link.
    TWPTextStyle* GetBaseStyle();
    // The base style for reading; a style named as its own base counts as none.
    const TWPTextStyle* GetBaseStyle() const;
    TWPRTFStyleElement* GetStyleElement() const;
    void GetStyleName(std::string& name) const;
    void GetName(std::string& name) const { name = Name(); }
    virtual TWPTextStyle* GetNumberingStyle(int32_t& level, bool& isOutline) const;
    // Twips.
    virtual int32_t GetAvailableWidth() const;

    // Writing. Values that do not fit 24 bits are clamped.
    int32_t SetAttr(int32_t id, int64_t value);
    virtual void SetOrDeleteAttr(int32_t id, int64_t value);
    void SetAttrBits(int32_t id, uint32_t bits);
    void ClearAttrBits(int32_t id, uint32_t bits);
    void IncAttr(int32_t id, int32_t delta, int32_t minimum);
    void SetColorAttr(int32_t id, uint32_t rgb);
    void SetColorAttrByName(int32_t id, std::string_view text);
    void SetFontName(const std::string& name);
    void SetStringAttr(int32_t id, const std::u16string& text);
    int32_t AddStringValue(const std::u16string& text);
    void GetStringValue(int32_t index, std::u16string& text) const;
    void DeleteAttr(int32_t id);
    void DeleteAttrs(std::span<const uint8_t> ids);
    void DeleteAttrRange(int32_t first, int32_t last);
    void DeleteAttrGroups(bool paragraph, bool character, bool borders);
    virtual void ClearCharAttributes(bool alsoParagraph);
    virtual void Clear();

    void IncludeCharStyles(uint32_t bits);
    void ExcludeCharStyles(uint32_t bits);
    void SetCharStyle(bool on, uint32_t bits);
    void SetCharStyleState(TThreeState state, uint32_t bits);

    void Assign(const TWPTextStyle* source);
    void AssignTabs(const TWPTextStyle* source);
    void CopyAttrRange(const TWPTextStyle* source, int32_t first, int32_t last);
    void MergeAttrs(const TWPTextStyle* source, bool overwrite);
    void MergeAttrRange(const TWPTextStyle* source, bool overwrite, int32_t last, int32_t first);
    virtual void RemoveEqualAttrs(const TWPTextStyle* other);
    void IntersectAttrs(const TWPTextStyle* other);
    void RemoveAttrsDefinedIn(const TWPTextStyle* other);

    void SetStyleID(int32_t number);
    void SetBaseStyle(TWPTextStyle* styleTextStyle);
    void SetStyleName(const std::string& name);
    void SetName(const std::string& name);
    virtual void ApplyStyleID(int32_t number, bool clearPar, bool clearChar);
    virtual void ApplyStyleName(const std::string& name, bool clearPar, bool clearChar);
    virtual void ApplyStyle(TWPRTFStyleElement* element, bool clearPar, bool clearChar);

    // Tab stops, positions in twips.
    int32_t TabCount() const { return int32_t(TabList().size()); }
    void GetTab(int32_t index, int32_t& position, int32_t& colour, int32_t& fill, TTabKind& kind) const;
    int32_t FindTab(int32_t position) const;
    bool SameTabs(const TWPTextStyle* other) const;
    int32_t FindNextTab(int32_t x, int32_t limit, int32_t defaultWidth, TTabKind& kind, int32_t& position);
    int32_t FindPrevTab(int32_t x, int32_t& position, int32_t defaultWidth, TTabKind& kind) const;
    int32_t FirstTabPosition();
    void AddTab(int32_t position, TTabKind kind, int32_t colour, int32_t fill);
    void SetTabEntry(int32_t position, uint32_t packed);
    bool DeleteTab(int32_t position);
    void MoveTab(int32_t oldPosition, int32_t newPosition);
    void ClearTabs();
    void SortTabs();

    // Borders.
    int32_t GetBorderWidth(int32_t side);
    uint32_t GetBorderColor(int32_t side);
    bool GetBorder(TWPBorderRecord& border, bool overwrite, bool clearFirst) const;
    void SetBorder(const TWPBorderRecord& border);
    bool SameBorderAs(const TWPTextStyle& other, int32_t flagMask) const;
    uint16_t GetBorderHash();
    uint16_t BorderHash() const { return borderHash_; }

    // Attribute texts (dudaz_text.cpp). DUDAZ texts are 8-bit text of code page 1252 in which
    // characters outside the page are numeric references ("&#261;").
    void WriteDUDAZ(bool withNames, bool withCharAttrs, std::string& text, bool shortKeys, bool withTabs) const;
    void GetDUDAZ(std::string& text) const { WriteDUDAZ(true, true, text, false, true); }
    void GetBaseStyleDUDAZ(std::string& text) const;
    // Replaces the attribute set by the declarations of text; element is the style being read.
    void ParseDUDAZ(TWPRTFStyleElement* element, std::string_view text, bool shortKeys);
    void SetDUDAZ(std::string_view text, bool shortKeys) { ParseDUDAZ(nullptr, text, shortKeys); }
    // Option bits of the attribute strings ("key=value" lines).
    static constexpr int32_t kasNames = 1, kasCharAttrs = 2, kasParAttrs = 4, kasBorders = 8, kasMoreParAttrs = 16,
                             kasTabs = 32, kasNoDelete = 64, kasDefaultMarker = 128;
    int32_t GetAttrStrings(TStringList& strings, int32_t options) const;
    int32_t SetAttrStrings(const TStringList& strings, int32_t options, TWPRTFStyleElement* element);
    void WriteHTMLCSS(bool withCharAttrs, bool lineBreak, bool withBorders, std::string& text);

    // Applies queued operations in order; a negative count means all.
    void ApplyOperations(std::span<const TWPParOperation> records, int32_t count);

    // Throws when an ID appears twice or is 0, or two tab stops share a position.
    void Check() const;

    virtual void Changed();
    virtual void Reformat() { }
    virtual void CalcBorderHash();

protected:
    // Style lookups from a paragraph are restricted to styles for "p" (or "td" in a cell).
    virtual const char* StyleTagForLookup() const { return nullptr; }
    // The default tab width of queued indent operations (360 when unknown).
    virtual int32_t DefaultTabWidth() const { return 360; }
    // Links the owner and the properties (either may be nil).
    void SetLinks(IWPParagraphOwner* owner, TWPRTFProps* props);
    void SetStyleNumberRaw(int32_t number) { styleNumber_ = number; }
    void RecordAttrUndo();
    int32_t FindEntry(int32_t id) const;  // index from the end, -1 when absent
    TWPTextStyle* StyleByNumber(int32_t number) const;

private:
    // The parts of Assign and RemoveEqualAttrs past their common cases, which a reader meets
    // for nearly every group and paragraph: out of line, those stay cheap.
    void AssignAttrs(const TWPTextStyle& source);
    void EraseEqualAttrs(const TWPTextStyle& other);
    void RemoveEntryAt(size_t index);
    void ApplyOwnCharAttrs(TWPCharAttrRecord& record, bool overwrite, bool reduceMask, bool& stored) const;
    std::vector<TWPTextStyle*> CollectBaseChain(bool withBlockDefault);
    void AssignRemapped(const TWPTextStyle& source);
    void ApplyIndentByTab(int32_t a, int32_t dt);
    void ApplyHangingIndent(int32_t a, int32_t dt);
    void StoreBorderGroup(const TWPBorderRecord& b, int group);

    // Tab stops and the name, made when a stop or a name is set: most paragraphs have neither.
    // Once made, it holds the owner and the properties too.
    struct Rare {
        std::vector<uint32_t> Tabs;
        std::string Name;
        IWPParagraphOwner* Owner = nullptr;
        TWPRTFProps* Props = nullptr;  // with kOwnProps in the flags; else the owner's are
    };
    // The owner, the properties and the rare record in one word: a paragraph's properties are
    // its owner's nearly always, and deep tables or many sections make many paragraphs, which
    // pay for a second word each. The low bits tell what the word holds: the owner, whose
    // properties are the object's (or nothing at all); the properties of an object without
    // owner; or the rare record, which this object owns and frees, and which holds both.
    static constexpr uintptr_t kLinkOwner = 0, kLinkProps = 1, kLinkRare = 2, kLinkTags = 3;
    uintptr_t link_ = 0;
    int32_t styleNumber_ = 0;
    uint16_t borderHash_ = 0;
    uint16_t flags_ = kBorderHashStale;
    TPackedVector<uint32_t> attrs_;
    Rare* RarePtr() const
    {
        return (link_ & kLinkTags) == kLinkRare ? reinterpret_cast<Rare*>(link_ & ~kLinkTags) : nullptr;
    }
    static const std::vector<uint32_t> kNoTabs;
    Rare& MakeRare();
    std::vector<uint32_t>& MutableTabs() { return MakeRare().Tabs; }
    void CopyTabs(const std::vector<uint32_t>& tabs);
    // Flag bits of our own, kept out of FlagWord: a byte of its own would end the object one
    // byte later and push every paragraph's fields to the next word.
    static constexpr uint16_t kSharedTabs = 0x8000;
    // Another: the rare record holds properties of the object's own, not its owner's. A field of
    // the record would make a style sheet's records, one per style, a heap block larger.
    static constexpr uint16_t kOwnProps = 0x4000;
};

// Packs a tab stop; the position is clamped to kTabPositionMin..kTabPositionMax.
uint32_t PackTab(int32_t position, uint32_t kindFillColour);
int32_t TabEntryPosition(uint32_t entry);

}  // namespace ov
