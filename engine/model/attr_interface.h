// TWPAbstractCharAttrInterface: the one interface through which character attributes (IDs
// 1-16), paragraph attributes and tab stops are read and written, whatever the target, with
// the typed operations and the DUDAZ text built on it; TWPCharAttrPortable, a copy of the
// character attributes that does not depend on a document's font table and palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/char_attr_record.h"
#include "engine/model/colour_text.h"
#include "engine/model/text_style.h"

namespace ov {

class TWPRTFProps;

// Character attributes carried between documents: the font by name and the two colours as
// RGB, every other ID by value. For IDs 1, 8 and 9 the value is the index in the source.
struct TWPCharAttrPortable {
    std::string FontName;
    uint32_t TextColor = kUndefinedColor;
    uint32_t BackColor = kUndefinedColor;
    uint32_t Mask = 0;  // bit n-1: ID n present
    int32_t Values[16] = {};
};

// The style bits that exist (TOneWrtStyle 0-14); bit 15 carries nothing.
inline constexpr uint32_t kAllWrtStyles = 0x7FFFu;

// The virtual operations are the same on every target; a target that has no paragraphs keeps
// the paragraph and tab operations of this base, which do nothing and answer 0 or False.
// Values are the attribute values of the attribute table: a negative value given to SetAttr
// removes the attribute.
class TWPAbstractCharAttrInterface {
public:
    TWPAbstractCharAttrInterface() = default;
    virtual ~TWPAbstractCharAttrInterface() = default;
    TWPAbstractCharAttrInterface(const TWPAbstractCharAttrInterface&) = delete;
    TWPAbstractCharAttrInterface& operator=(const TWPAbstractCharAttrInterface&) = delete;

    // --- the virtual operations ---
    virtual uint32_t GetCharAttrIndex() { return 0; }
    virtual void SetCharAttrIndex(uint32_t /*word*/) { }
    virtual bool GetAttr(int32_t id, int32_t& value) = 0;
    virtual void SetAttr(int32_t id, int32_t value) = 0;
    virtual void DeleteAttr(int32_t id) = 0;
    virtual TWPRTFProps* GetRTFProps() = 0;
    virtual bool Refresh(bool /*force*/) { return true; }
    // An empty text removes the attribute; a text that is no colour removes it too.
    virtual void SetColorAttrByName(int32_t id, std::string_view text);
    virtual void Clear() { }
    // Black (0) cannot be set this way; a negative size removes the size.
    virtual void SetFontNameColorSize(const std::string& name, uint32_t rgb, float points);
    virtual void BeginUpdate() { }
    // The own attributes 1-16 of the style (not those of its base styles).
    virtual void AssignTextStyle(const TWPTextStyle& style);
    // Through a portable copy, so fonts and colours survive different font tables and palettes.
    virtual void Assign(TWPAbstractCharAttrInterface* other);
    virtual bool EndUpdate() { return false; }
    virtual void SetStyleBits(uint32_t bits, uint32_t onBits) = 0;
    // On; explicitly off (the bit stays in the mask); inherited again.
    virtual void IncludeStyle(TOneWrtStyle style);
    virtual void ExcludeStyle(TOneWrtStyle style);
    virtual void ClearStyle(TOneWrtStyle style);
    // Sets of TOneWrtStyle bits. ExcludeStyles makes the styles inherited again.
    virtual void IncludeStyles(uint32_t styles);
    virtual void ExcludeStyles(uint32_t styles);
    virtual void SetParAttr(int32_t id, int32_t value) { SetAttr(id & 255, value); }
    virtual bool GetParAttr(int32_t id, int32_t& value) { return GetAttr(id & 255, value); }
    virtual bool GetStyleID(int32_t& number)
    {
        number = 0;
        return false;
    }
    virtual void SetStyleID(int32_t /*number*/) { }
    virtual void IncParAttr(int32_t /*id*/, int32_t /*delta*/, int32_t /*minimum*/) { }
    virtual void SetParColorAttr(int32_t /*id*/, uint32_t /*rgb*/) { }
    virtual void SetParAttrBits(int32_t /*id*/, uint32_t /*bits*/) { }
    virtual void ClearParAttrBits(int32_t /*id*/, uint32_t /*bits*/) { }
    // A value of 0 deletes.
    virtual void SetOrDeleteParAttr(int32_t /*id*/, int32_t /*value*/) { }
    virtual void DeleteParAttr(int32_t /*id*/) { }
    virtual int32_t TabCount() { return 0; }
    virtual void GetTab(int32_t /*index*/, int32_t& /*position*/, int32_t& /*colour*/, int32_t& /*fill*/,
                        TTabKind& /*kind*/)
    {
    }
    // Positions in twips.
    virtual bool AddTab(int32_t /*position*/, TTabKind /*kind*/, int32_t /*colour*/, int32_t /*fill*/) { return false; }
    virtual bool DeleteTab(int32_t /*position*/) { return false; }
    virtual void MoveTab(int32_t /*oldPosition*/, int32_t /*newPosition*/) { }
    virtual void ClearTabs() { }
    virtual void ApplyStyleID(int32_t /*number*/, bool /*clearPar*/, bool /*clearChar*/) { }
    virtual int32_t StyleID() { return 0; }

    // --- typed access, through GetAttr and SetAttr of the object itself ---
    void SetCharFont(int32_t index) { SetAttr(WPAT::CharFont, index); }
    bool GetCharFont(int32_t& index) { return GetAttr(WPAT::CharFont, index); }
    // Empty removes the font; a charset of 2 (symbol) becomes 1 with a new font.
    void SetFontName(const std::string& name);
    bool GetFontName(std::string& name);
    bool GetCharCharset(int32_t& charset) { return GetAttr(WPAT::CharCharset, charset); }
    // Written only when it differs from the charset written last.
    void SetCharCharset(int32_t charset);
    // Twips: 0 removes, a negative value narrows.
    void SetCharSpacing(int32_t twips);
    void SetCharLevel(int32_t value) { SetAttr(WPAT::CharLevel, value); }
    // Points; 0, negative or not a number removes the size.
    void SetFontSize(float points);
    bool GetFontSize(float& points);
    void SetCharColor(int32_t index) { SetAttr(WPAT::CharColor, index); }
    bool GetCharColor(int32_t& index) { return GetAttr(WPAT::CharColor, index); }
    void SetCharBGColor(int32_t index) { SetAttr(WPAT::CharBGColor, index); }
    bool GetCharBGColor(int32_t& index) { return GetAttr(WPAT::CharBGColor, index); }
    // RGB through the palette (added when new); kUndefinedColor removes the attribute.
    void SetColorAttr(int32_t id, uint32_t rgb);
    bool GetColorAttr(int32_t id, uint32_t& rgb);
    void SetTextColor(uint32_t rgb) { SetColorAttr(WPAT::CharColor, rgb); }
    bool GetTextColor(uint32_t& rgb) { return GetColorAttr(WPAT::CharColor, rgb); }
    void SetBackgroundColor(uint32_t rgb) { SetColorAttr(WPAT::CharBGColor, rgb); }
    bool GetBackgroundColor(uint32_t& rgb) { return GetColorAttr(WPAT::CharBGColor, rgb); }
    void SetCharColorName(std::string_view text) { SetColorAttrByName(WPAT::CharColor, text); }
    void SetCharBGColorName(std::string_view text) { SetColorAttrByName(WPAT::CharBGColor, text); }
    bool GetUnderlineMode(int32_t& mode) { return GetAttr(WPAT::UnderlineMode, mode); }
    void SetUnderlineMode(int32_t mode) { SetAttr(WPAT::UnderlineMode, mode); }
    void SetUnderlineColor(int32_t value) { SetAttr(WPAT::UnderlineColor, value); }
    void SetCharStyleSheet(int32_t id) { SetAttr(WPAT::CharStyleSheet, id); }
    // The number of the paragraph-style element that holds the style; nothing when none does.
    void SetCharStyleSheetByTextStyle(const TWPTextStyle* style);
    // The styles switched on (inside the mask; no mask counts as the on-state itself).
    bool GetCharStyles(uint32_t& styles);
    // Accumulates over several objects: styles that are on, and known that are decided.
    bool GetCharStylesAndMask(uint32_t& styles, uint32_t& known);
    // Mask and on-state := styles; empty removes both.
    void SetCharStyles(uint32_t styles);
    bool HasStyle(TOneWrtStyle style, bool& on);
    // Every attribute of this object is in the record (the style IDs with all their bits).
    bool MatchesRecord(const TWPCharAttrRecord& record);
    void SaveToPortable(TWPCharAttrPortable& portable);
    bool LoadFromPortable(const TWPCharAttrPortable& portable);

    // --- DUDAZ text of the character attributes ---
    void GetDUDAZEx(bool numeric, bool shortKeys, std::string& text) { WriteDUDAZ(numeric, shortKeys, 16, text); }
    // IDs 1-15 (without the character style sheet).
    void GetDUDAZ(bool shortKeys, std::string& text) { WriteDUDAZ(false, shortKeys, 15, text); }
    // Without merge the object is cleared first; IDs above 16 and the value 0 are ignored.
    void SetDUDAZ(std::string_view text, bool merge, bool acceptShortKeys);

    // The charset written last through SetCharCharset; -1 after SetFontName.
    int32_t LastCharset = -1;

private:
    void WriteDUDAZ(bool numeric, bool shortKeys, int32_t lastId, std::string& text);
};

}  // namespace ov
