// TCharacterAttr: display attributes of special text ranges (hidden text, fields, links...).
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/model/text_style.h"
#include "platform/gfx/color.h"

namespace ov {

enum TWPTextEffect : uint8_t { wpeffNone = 0, wpeffPopup, wpeffOutline };

// Index of each kind of special text; the document owns one attribute object per index.
namespace wpsca {
inline constexpr uint8_t HiddenText = 0;
inline constexpr uint8_t Superscript = 1;  // not published by the editor
inline constexpr uint8_t InsertPoint = 2;
inline constexpr uint8_t Hyperlink = 3;
inline constexpr uint8_t SPANObject = 4;
inline constexpr uint8_t AutomaticText = 5;
inline constexpr uint8_t ProtectedText = 6;
inline constexpr uint8_t Bookmark = 7;
inline constexpr uint8_t GreenText = 8;  // not published by the editor
inline constexpr uint8_t StrikeOutText = 9;  // not published by the editor
inline constexpr uint8_t HighlightedText = 10;  // not published by the editor
inline constexpr uint8_t FieldObject = 11;
inline constexpr uint8_t Count = 12;
// Only these indexes have a bit in the owner's hidden mask.
inline constexpr uint8_t HiddenMaskBits = 16;
}  // namespace wpsca

// Keeps the 32-bit mask of hidden kinds (bit n hides kind n). Implemented by the document
// data collection, which owns the twelve attribute objects.
class IWPCharacterAttrOwner {
public:
    virtual ~IWPCharacterAttrOwner() = default;
    virtual uint32_t HiddenMask() const = 0;
    virtual void SetHiddenMask(uint32_t mask) = 0;
};

class TCharacterAttr {
public:
    // Called after a property changed; reformat is False when a repaint is enough.
    using ChangeEvent = std::function<void(TCharacterAttr& attr, uint8_t index, bool reformat)>;

    TCharacterAttr(IWPCharacterAttrOwner* owner, uint8_t index);
    virtual ~TCharacterAttr() = default;
    TCharacterAttr(const TCharacterAttr&) = delete;
    TCharacterAttr& operator=(const TCharacterAttr&) = delete;

    uint8_t Index() const { return index_; }
    IWPCharacterAttrOwner* Owner() const { return owner_; }
    ChangeEvent OnChange;

    // Properties that change the layout (the event is called with reformat True).
    TThreeState Bold() const { return bold_; }
    void SetBold(TThreeState value) { Store(bold_, value, true); }
    TThreeState Italic() const { return italic_; }
    void SetItalic(TThreeState value) { Store(italic_, value, true); }
    TThreeState SuperScript() const { return superScript_; }
    void SetSuperScript(TThreeState value) { Store(superScript_, value, true); }
    TThreeState SubScript() const { return subScript_; }
    void SetSubScript(TThreeState value) { Store(subScript_, value, true); }
    bool Hidden() const;
    void SetHidden(bool value);

    // Properties that only need a repaint.
    TThreeState Underline() const { return underline_; }
    void SetUnderline(TThreeState value) { Store(underline_, value, false); }
    bool DoubleUnderline() const { return doubleUnderline_; }
    void SetDoubleUnderline(bool value);
    TThreeState StrikeOut() const { return strikeOut_; }
    void SetStrikeOut(TThreeState value) { Store(strikeOut_, value, false); }
    bool UseUnderlineColor() const { return useUnderlineColor_; }
    void SetUseUnderlineColor(bool value);
    TColor UnderlineColor() const { return underlineColor_; }
    void SetUnderlineColor(TColor value) { Store(underlineColor_, value, false); }
    bool UseTextColor() const { return useTextColor_; }
    void SetUseTextColor(bool value) { Store(useTextColor_, value, false); }
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value);
    bool UseBackgroundColor() const { return useBackgroundColor_; }
    void SetUseBackgroundColor(bool value) { Store(useBackgroundColor_, value, false); }
    TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor value) { Store(backgroundColor_, value, false); }

    // The hot style, used while the mouse is over such text.
    TColor HotUnderlineColor() const { return hotUnderlineColor_; }
    void SetHotUnderlineColor(TColor value);
    TColor HotBackgroundColor() const { return hotBackgroundColor_; }
    void SetHotBackgroundColor(TColor value);
    TColor HotTextColor() const { return hotTextColor_; }
    void SetHotTextColor(TColor value);
    TWPTextEffect HotEffect() const { return hotEffect_; }
    void SetHotEffect(TWPTextEffect value);
    TColor HotEffectColor() const { return hotEffectColor_; }
    void SetHotEffectColor(TColor value) { hotEffectColor_ = value; }
    bool UseHotUnderlineColor = false;
    bool UseHotBackgroundColor = false;
    bool UseHotTextColor = false;
    TThreeState HotUnderline = tsIgnore;
    bool HotStyleIsActive = false;

    // Plain fields.
    bool NotUsedForSpellAsYouGo = false;
    bool UseOnGetAttrColorEvent = false;
    bool AlsoUseForPrintout = true;
    bool UseStrikeOutColor = false;
    TColor StrikeOutColor = 0;
    bool OnHintEventIsActive = false;

    // Code texts shown around the range when the editor shows codes ("%N" the object's name,
    // "%Y" its style).
    std::string CodeOpeningText;
    std::string CodeClosingText;
    std::string CodeSingleText;
    TColor CodeTextColor() const { return codeTextColor_; }
    void SetCodeTextColor(TColor value);

    // Copies the basic attributes (not the hot style); nothing when source is this object.
    void AssignBasicAttrs(const TCharacterAttr& source);
    // The basic attributes and the hot style; the effect, the strike-out colour, the flags
    // of spelling, colour event and hint, and the code texts are not copied.
    virtual void Assign(const TCharacterAttr& source);

private:
    // Kinds whose text colour and code text colour go together.
    bool TiesCodeColour() const { return index_ == 1 || index_ == 2 || index_ == 11; }
    void Notify(bool reformat);
    template <typename T> void Store(T& field, T value, bool reformat)
    {
        if (field == value) return;
        field = value;
        Notify(reformat);
    }

    IWPCharacterAttrOwner* owner_;
    uint8_t index_;
    TThreeState bold_ = tsIgnore;
    TThreeState italic_ = tsIgnore;
    TThreeState underline_ = tsIgnore;
    TThreeState strikeOut_ = tsIgnore;
    TThreeState superScript_ = tsIgnore;
    TThreeState subScript_ = tsIgnore;
    bool doubleUnderline_ = false;
    bool useUnderlineColor_ = false;
    bool useTextColor_ = false;
    bool useBackgroundColor_ = false;
    TColor underlineColor_ = 0;
    TColor textColor_ = 0;
    TColor backgroundColor_ = 0;
    TColor hotUnderlineColor_ = 0;
    TColor hotBackgroundColor_ = 0;
    TColor hotTextColor_ = 0;
    TWPTextEffect hotEffect_ = wpeffNone;
    TColor hotEffectColor_ = 0;
    TColor codeTextColor_ = 0;
};

// The kinds that show code texts around their ranges.
class TCharacterAttrTags : public TCharacterAttr {
public:
    using TCharacterAttr::TCharacterAttr;
};

// The twelve attribute objects of a document with their default values, by index.
using TCharacterAttrSet = std::array<std::unique_ptr<TCharacterAttr>, wpsca::Count>;
TCharacterAttrSet MakeDefaultCharacterAttrs(IWPCharacterAttrOwner* owner);

}  // namespace ov
