// Tests of the display attributes of special text ranges.
#include "engine/model/special_char_attr.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ov {
namespace {

// Exercises the display attributes that a text range of a given index carries: tri-state styles,
// colours, code texts and a hot style. The attributes keep their hidden state as bits in a mask
// that belongs to an owner, so several of them can share one MaskOwner, and a test can read the
// raw mask directly. Change notifications go through OnChange, which EventLog records as index and
// reformat flag. Tests attach the log after any preparatory setter whose own report must not be
// counted.
struct MaskOwner : IWPCharacterAttrOwner {
    uint32_t mask = 0;
    uint32_t HiddenMask() const override { return mask; }
    void SetHiddenMask(uint32_t value) override { mask = value; }
};

struct EventLog {
    struct Call {
        uint8_t index;
        bool reformat;
    };
    std::vector<Call> calls;
    void Watch(TCharacterAttr& attr)
    {
        // The handler captures the log by pointer, so the attribute must not be changed once the
        // log is gone. Assigning it also replaces any handler set before.
        attr.OnChange = [this](TCharacterAttr&, uint8_t index, bool reformat) { calls.push_back({index, reformat}); };
    }
};

TEST(SpecialCharAttrTest, CreatedNeutralButForPrintout)
{
    // A null owner is a valid state: the attribute works without a mask and reads as not hidden.
    TCharacterAttr attr(nullptr, 5);
    EXPECT_EQ(attr.Index(), 5);
    EXPECT_TRUE(attr.AlsoUseForPrintout);
    EXPECT_EQ(attr.Bold(), tsIgnore);
    EXPECT_EQ(attr.Underline(), tsIgnore);
    EXPECT_FALSE(attr.HotStyleIsActive);
    EXPECT_EQ(attr.HotEffect(), wpeffNone);
    EXPECT_FALSE(attr.Hidden());
}

// Each setter, the value it is given, and whether it asks for a reformat or a repaint.
struct SetterCase {
    const char* name;
    std::function<void(TCharacterAttr&)> set;
    bool reformat;
};

// Each case gets a fresh owner, attribute and log, so the one recorded call can only come from the
// setter under test. The owner matters for the Hidden case, which needs a mask to store its bit
// in.
TEST(SpecialCharAttrTest, SettersReportOnceWithTheirReformatFlag)
{
    const SetterCase cases[] = {
        {"Bold", [](TCharacterAttr& a) { a.SetBold(tsTRUE); }, true},
        {"Italic", [](TCharacterAttr& a) { a.SetItalic(tsFALSE); }, true},
        {"SuperScript", [](TCharacterAttr& a) { a.SetSuperScript(tsTRUE); }, true},
        {"SubScript", [](TCharacterAttr& a) { a.SetSubScript(tsTRUE); }, true},
        {"Hidden", [](TCharacterAttr& a) { a.SetHidden(true); }, true},
        {"Underline", [](TCharacterAttr& a) { a.SetUnderline(tsTRUE); }, false},
        {"DoubleUnderline", [](TCharacterAttr& a) { a.SetDoubleUnderline(true); }, false},
        {"StrikeOut", [](TCharacterAttr& a) { a.SetStrikeOut(tsTRUE); }, false},
        {"UnderlineColor", [](TCharacterAttr& a) { a.SetUnderlineColor(clBlue); }, false},
        {"TextColor", [](TCharacterAttr& a) { a.SetTextColor(clBlue); }, false},
        {"BackgroundColor", [](TCharacterAttr& a) { a.SetBackgroundColor(clBlue); }, false},
        {"UseTextColor", [](TCharacterAttr& a) { a.SetUseTextColor(true); }, false},
        {"UseBackgroundColor", [](TCharacterAttr& a) { a.SetUseBackgroundColor(true); }, false},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaskOwner owner;
        TCharacterAttr attr(&owner, 3);
        EventLog log;
        log.Watch(attr);
        c.set(attr);
        // Exactly one call is expected even from a setter that can touch a second value, as
        // SetDoubleUnderline can with the underline state. The ASSERT stops the test before
        // calls[0] is read from an empty vector.
        ASSERT_EQ(log.calls.size(), 1u);
        EXPECT_EQ(log.calls[0].index, 3);
        EXPECT_EQ(log.calls[0].reformat, c.reformat);
        c.set(attr);  // the same value again changes nothing
        EXPECT_EQ(log.calls.size(), 1u);
    }
}

// Without an underline the flag has no visible effect, so the value is stored but nothing is
// reported.
TEST(SpecialCharAttrTest, UnderlineColourFlagReportsOnlyOnUnderlinedText)
{
    TCharacterAttr attr(nullptr, 3);
    EventLog log;
    log.Watch(attr);
    attr.SetUseUnderlineColor(true);
    EXPECT_TRUE(attr.UseUnderlineColor());
    EXPECT_TRUE(log.calls.empty());
    attr.SetUnderline(tsTRUE);
    attr.SetUseUnderlineColor(false);
    // The first call comes from SetUnderline and the second from clearing the flag, now that the
    // text is underlined. So calls[1] is the flag's own report, and it asks for a repaint only.
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_FALSE(log.calls[1].reformat);
}

TEST(SpecialCharAttrTest, HiddenLivesInTheOwnersMask)
{
    MaskOwner owner;
    // The top bit belongs to none of the attributes here. It is set beforehand to show that
    // SetHidden changes its own bit and keeps the rest.
    owner.mask = 0x80000000u;
    TCharacterAttr low(&owner, 0), mid(&owner, 15), high(&owner, 20), orphan(nullptr, 0);
    low.SetHidden(true);
    mid.SetHidden(true);
    // An attribute's bit is 1 shifted left by its index: 0x80000000 with bit 0 (0x1) and bit 15
    // (0x8000) gives 0x80008001.
    EXPECT_EQ(owner.mask, 0x80008001u);
    EXPECT_TRUE(low.Hidden());
    high.SetHidden(true);  // no bit for indexes from 16 on
    EXPECT_EQ(owner.mask, 0x80008001u);
    EXPECT_FALSE(high.Hidden());
    // With no owner there is no mask to write to, so the request is dropped and Hidden stays
    // false.
    orphan.SetHidden(true);
    EXPECT_FALSE(orphan.Hidden());
    // Clearing removes bit 0 only, so bit 15 of the other attribute and the foreign top bit
    // remain.
    low.SetHidden(false);
    EXPECT_EQ(owner.mask, 0x80008000u);
}

TEST(SpecialCharAttrTest, DoubleUnderlineTurnsUnderlineOnButNotOff)
{
    TCharacterAttr attr(nullptr, 3);
    // Starts from an explicit tsFALSE rather than the default tsIgnore, to show that a double
    // underline overrides even an underline that was switched off.
    attr.SetUnderline(tsFALSE);
    attr.SetDoubleUnderline(true);
    EXPECT_EQ(attr.Underline(), tsTRUE);
    attr.SetDoubleUnderline(false);
    EXPECT_EQ(attr.Underline(), tsTRUE);
}

// For indexes 1, 2 and 11 either colour setter writes both colours. Index 1 goes green/green and
// then red/red, while index 0 keeps its code colour at 0 after the first setter and its text green
// after the second.
TEST(SpecialCharAttrTest, TextAndCodeColourGoTogetherForFieldKinds)
{
    for (uint8_t index = 0; index < 14; ++index) {
        // The cast makes the trace print a number, since a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(int(index));
        bool tied = index == 1 || index == 2 || index == 11;
        TCharacterAttr attr(nullptr, index);
        attr.SetTextColor(clGreen);
        EXPECT_EQ(attr.CodeTextColor(), tied ? clGreen : 0u);
        // The log is attached only now because SetTextColor reports a change itself.
        // SetCodeTextColor must stay silent, even where it changes the text colour too.
        EventLog log;
        log.Watch(attr);
        attr.SetCodeTextColor(clRed);
        EXPECT_EQ(attr.TextColor(), tied ? clRed : clGreen);
        EXPECT_TRUE(log.calls.empty());
    }
}

TEST(SpecialCharAttrTest, HotColoursAndEffectsActivateTheHotStyle)
{
    struct Case {
        const char* name;
        std::function<void(TCharacterAttr&)> set;
        bool active;
        // The expected HotEffectColor after the one setter call. SetHotEffect chooses this colour
        // by itself from the effect, while the hot colour setters leave it at 0.
        TColor effectColour;
    };
    const Case cases[] = {
        {"HotUnderlineColor", [](TCharacterAttr& a) { a.SetHotUnderlineColor(clRed); }, true, 0},
        {"HotBackgroundColor", [](TCharacterAttr& a) { a.SetHotBackgroundColor(clRed); }, true, 0},
        {"HotTextColor", [](TCharacterAttr& a) { a.SetHotTextColor(clRed); }, true, 0},
        {"popup", [](TCharacterAttr& a) { a.SetHotEffect(wpeffPopup); }, true, clBtnFace},
        {"outline", [](TCharacterAttr& a) { a.SetHotEffect(wpeffOutline); }, true, clYellow},
        {"none", [](TCharacterAttr& a) { a.SetHotEffect(wpeffNone); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCharacterAttr attr(nullptr, 3);
        c.set(attr);
        EXPECT_EQ(attr.HotStyleIsActive, c.active);
        EXPECT_EQ(attr.HotEffectColor(), c.effectColour);
    }
}

// All three attributes share one owner but have indexes 0, 3 and 4, so copying the hidden state
// must set the receiver's own bit and not the source's.
TEST(SpecialCharAttrTest, AssignCopiesBasicAndHotAttributesOnly)
{
    MaskOwner owner;
    TCharacterAttr source(&owner, 0), target(&owner, 3);
    source.SetBold(tsTRUE);
    source.SetSubScript(tsFALSE);
    source.SetUnderline(tsTRUE);
    source.SetUseUnderlineColor(true);
    source.SetUnderlineColor(clBlue);
    source.SetUseTextColor(true);
    source.SetTextColor(clGreen);
    source.SetBackgroundColor(clYellow);
    source.SetHidden(true);
    source.AlsoUseForPrintout = false;
    source.SetHotTextColor(clRed);
    source.UseHotTextColor = true;
    source.HotUnderline = tsTRUE;
    // From here on, apart from the hot style activation that is already in place, the source gets
    // values that Assign must leave behind.
    source.SetDoubleUnderline(true);
    source.SetHotEffect(wpeffOutline);
    source.UseStrikeOutColor = true;
    source.NotUsedForSpellAsYouGo = true;
    source.CodeOpeningText = "[x]";

    // AssignBasicAttrs takes the styles, colours and hidden state but none of the hot values, so
    // the hot style stays inactive.
    TCharacterAttr basic(&owner, 4);
    basic.AssignBasicAttrs(source);
    EXPECT_EQ(basic.Bold(), tsTRUE);
    EXPECT_EQ(basic.TextColor(), clGreen);
    EXPECT_TRUE(basic.Hidden());
    EXPECT_EQ(basic.HotTextColor(), 0u);
    EXPECT_FALSE(basic.HotStyleIsActive);

    target.Assign(source);
    EXPECT_EQ(target.Bold(), tsTRUE);
    EXPECT_EQ(target.SubScript(), tsFALSE);
    EXPECT_EQ(target.Underline(), tsTRUE);
    EXPECT_TRUE(target.UseUnderlineColor());
    EXPECT_EQ(target.UnderlineColor(), clBlue);
    EXPECT_TRUE(target.UseTextColor());
    EXPECT_EQ(target.BackgroundColor(), clYellow);
    EXPECT_TRUE(target.Hidden());
    // Bits 0, 3 and 4 for source, target and basic: 0x1 + 0x8 + 0x10 = 0x19.
    EXPECT_EQ(owner.mask, 0x19u);
    EXPECT_FALSE(target.AlsoUseForPrintout);
    EXPECT_EQ(target.HotTextColor(), clRed);
    EXPECT_TRUE(target.UseHotTextColor);
    EXPECT_EQ(target.HotUnderline, tsTRUE);
    EXPECT_TRUE(target.HotStyleIsActive);
    // Not copied.
    EXPECT_FALSE(target.DoubleUnderline());
    // The active flag was copied but the effect was not, so an active hot style can have no
    // effect.
    EXPECT_EQ(target.HotEffect(), wpeffNone);
    EXPECT_EQ(target.HotEffectColor(), 0u);
    EXPECT_FALSE(target.UseStrikeOutColor);
    EXPECT_FALSE(target.NotUsedForSpellAsYouGo);
    EXPECT_TRUE(target.CodeOpeningText.empty());
}

TEST(SpecialCharAttrTest, AssignFromItselfChangesNothing)
{
    TCharacterAttr attr(nullptr, 3);
    attr.SetBold(tsTRUE);
    EventLog log;
    // Watching starts after SetBold, so an empty log means that the self-assignment reported
    // nothing.
    log.Watch(attr);
    attr.Assign(attr);
    EXPECT_EQ(attr.Bold(), tsTRUE);
    EXPECT_TRUE(log.calls.empty());
}

TEST(SpecialCharAttrTest, DocumentDefaults)
{
    MaskOwner owner;
    // The attributes go on reading their hidden state from the owner's mask, so the owner is
    // declared first and outlives the set.
    TCharacterAttrSet set = MakeDefaultCharacterAttrs(&owner);
    for (uint8_t i = 0; i < wpsca::Count; ++i) {
        EXPECT_EQ(set[i]->Index(), i);
        bool tags = i == 2 || i == 3 || i == 4 || i == 7;
        // The cast tells which positions hold the derived tag class, and gives null for the plain
        // attributes.
        EXPECT_EQ(dynamic_cast<TCharacterAttrTags*>(set[i].get()) != nullptr, tags) << int(i);
    }
    // The value 1 is bit 0 alone. As HiddenText reads as hidden in the next check, it must be the
    // attribute at index 0.
    EXPECT_EQ(owner.mask, 1u);
    EXPECT_TRUE(set[wpsca::HiddenText]->Hidden());
    EXPECT_EQ(set[wpsca::Superscript]->SuperScript(), tsTRUE);

    const TCharacterAttr& insert = *set[wpsca::InsertPoint];
    EXPECT_TRUE(insert.UseTextColor());
    EXPECT_EQ(insert.TextColor(), clRed);
    EXPECT_EQ(insert.CodeTextColor(), clRed);
    EXPECT_EQ(insert.CodeOpeningText, "«");
    EXPECT_EQ(insert.CodeClosingText, "»");
    EXPECT_EQ(insert.CodeSingleText, ":");

    const TCharacterAttr& link = *set[wpsca::Hyperlink];
    EXPECT_EQ(link.Underline(), tsTRUE);
    EXPECT_TRUE(link.UseUnderlineColor());
    EXPECT_EQ(link.UnderlineColor(), clBlue);
    EXPECT_EQ(link.HotUnderline, tsTRUE);
    EXPECT_EQ(link.HotUnderlineColor(), clRed);
    EXPECT_EQ(link.HotTextColor(), clRed);
    EXPECT_TRUE(link.HotStyleIsActive);
    // The three code texts are compared as one joined string, in the order opening, closing,
    // single.
    EXPECT_EQ(link.CodeOpeningText + link.CodeClosingText + link.CodeSingleText, "[a][/a][a/]");
    EXPECT_EQ(link.CodeTextColor(), clRed);
    // Only the code colour is red here. The link's text colour keeps its initial 0, so the two are
    // not tied for this kind.
    EXPECT_EQ(link.TextColor(), 0u);

    EXPECT_EQ(set[wpsca::SPANObject]->CodeOpeningText, "[s %Y]");
    EXPECT_EQ(set[wpsca::SPANObject]->CodeTextColor(), clGray);
    EXPECT_EQ(set[wpsca::Bookmark]->CodeSingleText, "[b:%N/]");
    EXPECT_EQ(set[wpsca::Bookmark]->CodeTextColor(), clGreen);
    EXPECT_EQ(set[wpsca::GreenText]->TextColor(), clGreen);
    EXPECT_EQ(set[wpsca::StrikeOutText]->StrikeOut(), tsTRUE);
    EXPECT_EQ(set[wpsca::StrikeOutText]->StrikeOutColor, clRed);
    EXPECT_TRUE(set[wpsca::HighlightedText]->UseBackgroundColor());
    EXPECT_EQ(set[wpsca::HighlightedText]->BackgroundColor(), clYellow);
    // These kinds start without a look of their own: no style, no text colour and no opening code.
    for (uint8_t i : {wpsca::AutomaticText, wpsca::ProtectedText, wpsca::FieldObject}) {
        EXPECT_EQ(set[i]->Bold(), tsIgnore);
        EXPECT_FALSE(set[i]->UseTextColor());
        EXPECT_TRUE(set[i]->CodeOpeningText.empty());
    }
}

}  // namespace
}  // namespace ov
