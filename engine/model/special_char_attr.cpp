// TCharacterAttr: display attributes of special text ranges (hidden text, fields, links...).
#include "engine/model/special_char_attr.h"

namespace ov {

TCharacterAttr::TCharacterAttr(IWPCharacterAttrOwner* owner, uint8_t index) : owner_(owner), index_(index)
{
}

// Without a handler, changes are silent.
void TCharacterAttr::Notify(bool reformat)
{
    if (OnChange) OnChange(*this, index_, reformat);
}

// The hidden state lives in the owner's mask, not in this object, so without an owner it reads as
// False.
bool TCharacterAttr::Hidden() const
{
    if (!owner_ || index_ >= wpsca::HiddenMaskBits) return false;
    return (owner_->HiddenMask() >> index_) & 1u;
}

// Changes only this kind's bit: for index 3, a mask of 1 becomes 9 when hidden and 1 again when
// shown. The index test also keeps the shift within the mask. Hiding changes the layout, hence the
// reformat.
void TCharacterAttr::SetHidden(bool value)
{
    if (!owner_ || index_ >= wpsca::HiddenMaskBits || Hidden() == value) return;
    uint32_t mask = owner_->HiddenMask();
    uint32_t bit = 1u << index_;
    owner_->SetHiddenMask(value ? mask | bit : mask & ~bit);
    Notify(true);
}

void TCharacterAttr::SetDoubleUnderline(bool value)
{
    if (doubleUnderline_ == value) return;
    doubleUnderline_ = value;
    // The field is written directly so that one event covers both changes. Switching double
    // underline off leaves the single underline on.
    if (value) underline_ = tsTRUE;
    Notify(false);
}

void TCharacterAttr::SetUseUnderlineColor(bool value)
{
    if (useUnderlineColor_ == value) return;
    useUnderlineColor_ = value;
    // The colour shows only on underlined text, so there is nothing to repaint otherwise.
    if (underline_ == tsTRUE) Notify(false);
}

// For the tied kinds (indexes 1, 2 and 11) the text and code colours start equal, and both setters
// write both fields, so they stay equal. Other kinds keep two independent colours.
void TCharacterAttr::SetTextColor(TColor value)
{
    if (textColor_ == value) return;
    textColor_ = value;
    if (TiesCodeColour()) codeTextColor_ = value;
    Notify(false);
}

void TCharacterAttr::SetCodeTextColor(TColor value)
{
    codeTextColor_ = value;
    if (TiesCodeColour()) textColor_ = value;
}

// Setting any hot colour switches the hot style on, even when the colour is unchanged. To keep a
// colour but have the style off, clear HotStyleIsActive afterwards.
void TCharacterAttr::SetHotUnderlineColor(TColor value)
{
    hotUnderlineColor_ = value;
    HotStyleIsActive = true;
}

void TCharacterAttr::SetHotBackgroundColor(TColor value)
{
    hotBackgroundColor_ = value;
    HotStyleIsActive = true;
}

void TCharacterAttr::SetHotTextColor(TColor value)
{
    hotTextColor_ = value;
    HotStyleIsActive = true;
}

// Popup and outline bring their own colour, so a custom effect colour must be set after the effect
// or it is overwritten. wpeffNone leaves both the colour and HotStyleIsActive as they were.
void TCharacterAttr::SetHotEffect(TWPTextEffect value)
{
    hotEffect_ = value;
    if (value == wpeffPopup)
        hotEffectColor_ = clBtnFace;
    else if (value == wpeffOutline)
        hotEffectColor_ = clYellow;
    if (value != wpeffNone) HotStyleIsActive = true;
}

// Goes through the setters, so each property that differs raises its own event and equal ones
// raise none. The hidden state is read from the source's owner and written to this object's bit in
// its own owner's mask.
void TCharacterAttr::AssignBasicAttrs(const TCharacterAttr& source)
{
    if (&source == this) return;
    SetBold(source.bold_);
    SetItalic(source.italic_);
    SetUnderline(source.underline_);
    SetStrikeOut(source.strikeOut_);
    SetSuperScript(source.superScript_);
    SetSubScript(source.subScript_);
    SetHidden(source.Hidden());
    SetUseUnderlineColor(source.useUnderlineColor_);
    SetUseTextColor(source.useTextColor_);
    SetUseBackgroundColor(source.useBackgroundColor_);
    SetUnderlineColor(source.underlineColor_);
    SetTextColor(source.textColor_);
    SetBackgroundColor(source.backgroundColor_);
    AlsoUseForPrintout = source.AlsoUseForPrintout;
}

void TCharacterAttr::Assign(const TCharacterAttr& source)
{
    if (&source == this) return;
    AssignBasicAttrs(source);
    // Hot fields are copied directly because their setters would switch the hot style on; here
    // HotStyleIsActive takes the source's value, which may be False.
    hotUnderlineColor_ = source.hotUnderlineColor_;
    UseHotUnderlineColor = source.UseHotUnderlineColor;
    hotBackgroundColor_ = source.hotBackgroundColor_;
    UseHotBackgroundColor = source.UseHotBackgroundColor;
    hotTextColor_ = source.hotTextColor_;
    UseHotTextColor = source.UseHotTextColor;
    HotUnderline = source.HotUnderline;
    HotStyleIsActive = source.HotStyleIsActive;
}

namespace {

void SetCodeTexts(TCharacterAttr& attr, const char* opening, const char* closing, const char* single)
{
    attr.CodeOpeningText = opening;
    attr.CodeClosingText = closing;
    attr.CodeSingleText = single;
}

}  // namespace

// Each object's index equals its place in the set. No handlers are attached yet, so the defaults
// raise no events.
TCharacterAttrSet MakeDefaultCharacterAttrs(IWPCharacterAttrOwner* owner)
{
    TCharacterAttrSet set;
    for (uint8_t i = 0; i < wpsca::Count; ++i) {
        bool tags = i == wpsca::InsertPoint || i == wpsca::Hyperlink || i == wpsca::SPANObject || i == wpsca::Bookmark;
        if (tags)
            set[i] = std::make_unique<TCharacterAttrTags>(owner, i);
        else
            set[i] = std::make_unique<TCharacterAttr>(owner, i);
    }
    // This goes straight to the owner's mask and sets bit 0, so the owner must already be able to
    // serve its mask when this function is called. With a null owner the call does nothing.
    set[wpsca::HiddenText]->SetHidden(true);
    set[wpsca::Superscript]->SetSuperScript(tsTRUE);

    TCharacterAttr& insertPoint = *set[wpsca::InsertPoint];
    insertPoint.SetUseTextColor(true);
    // InsertPoint is a tied kind, so its code texts turn red as well.
    insertPoint.SetTextColor(clRed);
    SetCodeTexts(insertPoint, "«", "»", ":");

    TCharacterAttr& link = *set[wpsca::Hyperlink];
    link.SetUnderline(tsTRUE);
    link.SetUseUnderlineColor(true);
    link.SetUnderlineColor(clBlue);
    link.HotUnderline = tsTRUE;
    // The hot setters also make the link's hot style active.
    link.SetHotUnderlineColor(clRed);
    link.SetHotTextColor(clRed);
    SetCodeTexts(link, "[a]", "[/a]", "[a/]");
    // Hyperlink is not a tied kind, so this leaves its text colour alone.
    link.SetCodeTextColor(clRed);

    SetCodeTexts(*set[wpsca::SPANObject], "[s %Y]", "[/s]", "[s/]");
    set[wpsca::SPANObject]->SetCodeTextColor(clGray);
    SetCodeTexts(*set[wpsca::Bookmark], "[b:%N]", "[/b]", "[b:%N/]");
    set[wpsca::Bookmark]->SetCodeTextColor(clGreen);

    set[wpsca::GreenText]->SetTextColor(clGreen);
    TCharacterAttr& strike = *set[wpsca::StrikeOutText];
    strike.SetStrikeOut(tsTRUE);
    strike.UseStrikeOutColor = true;
    strike.StrikeOutColor = clRed;
    set[wpsca::HighlightedText]->SetUseBackgroundColor(true);
    set[wpsca::HighlightedText]->SetBackgroundColor(clYellow);
    return set;
}

}  // namespace ov
