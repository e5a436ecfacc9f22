// Tests of paragraph measuring with the font cache and of character appearance, on the
// recording canvas (see layout_test_support.h for its figures).
#include <gtest/gtest.h>

#include "engine/layout/font_cache.h"
#include "engine/model/cache_list.h"
#include "engine/model/char_attr_stack.h"
#include "layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;

// Gathers the advances in character order, so a whole line is checked in one comparison and a
// failure prints the full list.
std::vector<int32_t> Widths(const TParagraph& p)
{
    std::vector<int32_t> w;
    for (const TWPCharLayout& c : p.CharLayout()) w.push_back(c.Width);
    return w;
}

// Runs the measuring step by itself, without line breaking or page layout. The last index is
// inclusive, so an empty paragraph passes the range 0 to -1.
void Measure(LayoutDoc& d, TParagraph* p)
{
    d.engine->InitializePar(*d.body, *p, 0, p->CharCount() - 1);
}

TEST(MeasureTest, AdvancesExtentsAndMinMaxWidthOfAPolishLine)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"Ala ma kota");
    Measure(d, p);
    // The narrow "l" and the space advance 28, "m" 83 and the other letters 55. These add up to
    // the 552 expected as the maximum width, both spaces included; "kota", 4 x 55 = 220, is the
    // widest word and so sets the minimum.
    EXPECT_EQ(Widths(*p), (std::vector<int32_t> {55, 28, 55, 28, 83, 55, 28, 55, 55, 55, 55}));
    for (const TWPCharLayout& c : p->CharLayout()) {
        EXPECT_EQ(c.Height, 119);  // tmHeight 110 + external leading 9
        EXPECT_EQ(c.Ascent, 88);
    }
    EXPECT_EQ(p->DefaultExtent(), 119);
    EXPECT_EQ(p->DefaultAscent(), 88);
    EXPECT_EQ(p->MinWidth(), 220);  // "kota"
    EXPECT_EQ(p->MaxWidth(), 552);
    EXPECT_FALSE(p->HasOwnState(wpps::NeedsReformat));
}

TEST(MeasureTest, CharactersBeyondTheTableAndWindows1252CodesAreMeasuredAlone)
{
    LayoutDoc d;
    // U+0080 stands for the euro sign of Windows-1252; U+0142 is outside the 8-bit table; a
    // code below 9 (an object placeholder) has no width; TAB measures as a space until the
    // tab pass sets it.
    TParagraph* p = d.Par(u"\u0080\u0142\u0005\tl");
    Measure(d, p);
    // The U+0142 letter takes 55 where a plain "l" takes 28, so it must not be measured as its
    // unaccented look-alike.
    EXPECT_EQ(Widths(*p), (std::vector<int32_t> {55, 55, 0, 28, 28}));
}

TEST(MeasureTest, FontCacheEntriesAreSharedByKeyNotByColour)
{
    LayoutDoc d;
    TWPCharAttrRecord red, blue, bigger;
    red.Set(WPAT::CharColor, 2);
    blue.Set(WPAT::CharColor, 3);
    bigger.Set(WPAT::CharFontSize, 1200);
    TWPAttrCache& cache = d.doc->Props()->AttrCache();
    TParagraph* p = d.Par(u"ab", uint32_t(cache.AddRecord(red)));
    p->AppendText(u"cd", uint32_t(cache.AddRecord(blue)));
    Measure(d, p);
    // Two runs with different attribute records share one entry, because colour does not affect
    // metrics.
    EXPECT_EQ(d.doc->Props()->FontCache().Count(), 1);
    p->AppendText(u"ef", uint32_t(cache.AddRecord(bigger)));
    // The second pass covers the earlier runs as well. They must find their existing entry again,
    // so the count rises by one, for the larger size.
    Measure(d, p);
    EXPECT_EQ(d.doc->Props()->FontCache().Count(), 2);
    // 12 pt at 600 dpi: height -100, tmHeight 120 and leading 10; advances 60.
    EXPECT_EQ(p->CharLayout()[4].Height, 130);
    EXPECT_EQ(p->CharLayout()[4].Width, 60);
}

// A look-up in the cache finds an entry whose key differs only in what does not change the
// metrics, and none whose key differs in anything else, however many entries it holds.
TEST(MeasureTest, FontCacheFindsAnEntryExactlyWhenTheMetricsKeyIsTheSame)
{
    // Each case alters one field of a copy of the base key. The lambdas capture nothing, which
    // lets them convert to the plain function pointer.
    struct Case {
        const char* change;
        void (*apply)(TWPFontKey&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](TWPFontKey&) { }, true},
        {"hidden", [](TWPFontKey& k) { k.Hidden = 1; }, true},
        {"case mode", [](TWPFontKey& k) { k.CaseMode = 2; }, true},
        {"resolution", [](TWPFontKey& k) { k.Resolution = 96; }, false},
        {"font", [](TWPFontKey& k) { k.FontIndex = 4; }, false},
        {"no font", [](TWPFontKey& k) { k.FontIndex = -1; }, false},
        {"charset", [](TWPFontKey& k) { k.Charset = 238; }, false},
        {"size", [](TWPFontKey& k) { k.Size = 1150; }, false},
        {"bold", [](TWPFontKey& k) { k.Bold = 1; }, false},
        {"italic", [](TWPFontKey& k) { k.Italic = 1; }, false},
        {"script", [](TWPFontKey& k) { k.Script = 1; }, false},
    };
    TWPCacheList list;
    // Entries of other fonts around the one looked for.
    for (int32_t font = 0; font < 500; ++font) {
        auto entry = std::make_unique<TWPFontCacheObject>();
        entry->Key = {600, 1000 + font, 1, 1100, 0, 0, 0, 0, 0};
        list.Add(std::move(entry));
    }
    auto base = std::make_unique<TWPFontCacheObject>();
    base->Key = {600, 3, 1, 1100, 0, 0, 0, 0, 0};
    // The height is outside the key and the probe leaves it unset, so a match also shows that
    // measured results take no part in the comparison.
    base->Height = 77;
    // Taken before the move below empties the unique_ptr; the object itself stays at the same
    // address.
    const TWPCacheObject* stored = base.get();
    list.Add(std::move(base));
    for (const Case& c : cases) {
        TWPFontCacheObject key;
        key.Key = {600, 3, 1, 1100, 0, 0, 0, 0, 0};
        c.apply(key.Key);
        EXPECT_EQ(key.SameKey(*stored), c.same) << c.change;
        // Equal keys must hash alike or a hashed look-up would miss them. Unequal keys may still
        // collide, so nothing is asked of their hashes.
        if (c.same) { EXPECT_EQ(key.KeyHash(), stored->KeyHash()) << c.change; }
        EXPECT_EQ(list.Find(key), c.same ? stored : nullptr) << c.change;
    }
}

TEST(MeasureTest, AbsoluteFontHeightIgnoresTheFontsOwnMetrics)
{
    LayoutDoc d;
    // The option constant is a bit number, not a mask, hence the shift.
    d.doc->Layout.FormatOptions |= 1u << wpUseAbsoluteFontHeight;
    TParagraph* p = d.Par(u"x", d.Word(1200));
    Measure(d, p);
    // The font's own metrics would give 130 at this size, as in the font cache test above.
    EXPECT_EQ(p->CharLayout()[0].Height, 120);  // 12 pt x 120 % at 600 dpi
}

TEST(MeasureTest, LetterSpacingIsSharedOutWithoutAddingUpRoundingErrors)
{
    struct Case {
        int32_t twips;
        std::vector<int32_t> extra;
    };
    // Ten twips at 96 dpi are 0.667 pixels. Rounding the running total gives 1, 1, 2, 3, 3, 4 and
    // so on, whose differences are the extras listed, 7 pixels in all. Rounding each character
    // alone would give 10. Five twips likewise add 3 pixels instead of 0.
    const Case cases[] = {{10, {1, 0, 1, 1, 0, 1, 1, 0, 1, 1}}, {5, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0}}};
    for (const Case& c : cases) {
        LayoutDoc d(96);
        TParagraph* p = d.Par(u"xxxxxxxxxx", d.Word(0, 0, c.twips));
        Measure(d, p);
        std::vector<int32_t> extra;
        for (int32_t w : Widths(*p)) extra.push_back(w - 9);  // "x" is 9 pixels at 96 dpi
        EXPECT_EQ(extra, c.extra) << c.twips;
        EXPECT_TRUE(p->HasOwnState(31));
    }
}

TEST(MeasureTest, RightToLeftParagraphKeepsItsMarkAndIsLaidOutLeftToRight)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"abc");
    p->IncludeState(wpps::RightToLeft);
    p->SetAttr(WPAT::Alignment, 2);
    // The control: same text and alignment but no right-to-left state, so it does move right, by
    // the line width 3534 less the text's 3 x 55.
    TParagraph* right = d.Par(u"abc");
    right->SetAttr(WPAT::Alignment, 2);
    d.Layout();
    EXPECT_TRUE(p->HasOwnState(wpps::RightToLeft));
    // The alignment stays stored in the paragraph; it is just not applied to the positions.
    EXPECT_EQ(p->GetOwnAttrDef(WPAT::Alignment, 0), 2);
    EXPECT_EQ(p->CharLayout()[0].Distance, 0);  // left to right, without the right alignment
    EXPECT_EQ(right->CharLayout()[0].Distance, 3534 - 165);
}

TEST(MeasureTest, EmptyParagraphsTakeTheMarkFontAndAnEmptyTableCellNone)
{
    LayoutDoc d;
    TParagraph* empty = d.Par(u"");
    empty->MarkAttr = d.Word(1200);
    Measure(d, empty);
    // With no characters to measure, the 12 pt mark supplies the figures: 120 plus leading 10,
    // against 119 for the default 11 pt.
    EXPECT_EQ(empty->DefaultExtent(), 130);
    EXPECT_EQ(empty->DefaultAscent(), 96);

    TParagraph* cell = d.Par(u"");
    cell->IncludeState(wpps::IsCell);
    auto* table = new TParagraph(d.body, d.doc->Props());
    table->SetParagraphType(wpptTable);
    cell->AppendChild(table);
    Measure(d, cell);
    // The cell has no text of its own but holds a nested table. A zero extent keeps the empty text
    // from adding a blank line's height.
    EXPECT_EQ(cell->DefaultExtent(), 0);
}

TEST(MeasureTest, ScriptAndCapitalsChangeTheMeasuredFont)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"l", d.Word(0, StyleBit(afsSuper)));
    // The stored character stays a lowercase "l"; the capital is substituted while measuring,
    // which turns an advance of 28 into 55.
    p->AppendText(u"l", d.Word(0, StyleBit(afsUppercaseStyle)));
    Measure(d, p);
    // Superscript: height -round(1100 x 600 x 2 / 21600) = -61: tmHeight 73, leading 6.
    EXPECT_EQ(p->CharLayout()[0].Height, 79);
    EXPECT_EQ(p->CharLayout()[0].Width, 18);
    EXPECT_EQ(p->DefaultExtent(), 119);  // the full-size font of position 0
    EXPECT_EQ(p->CharLayout()[1].Width, 55);  // "l" measured as "L"
}

TEST(MeasureTest, SizeAndZoomOfTheCanvasFont)
{
    LayoutDoc d;
    d.engine->FontZoom = 2.0;
    d.engine->ResolutionY = 600;
    TWPFontKey key;
    key.Size = 1100;
    key.Bold = 1;
    d.engine->SetupCanvasFont(key, d.canvas);
    // Sizes are in hundredths of a point, so 7200 units make an inch. The negative sign asks for
    // character height rather than cell height, as in Windows fonts.
    EXPECT_EQ(d.canvas.Font().Height, -183);  // round(1100 x 2 x 600 / 7200) = round(183.3)
    EXPECT_EQ(d.canvas.Font().Name, "Arial");
    EXPECT_EQ(d.canvas.Font().Style, fsBold);
}

class AppearanceTest : public ::testing::Test {
protected:
    LayoutDoc d;
    // A reference into the document's own attributes, so changes made by a test reach the engine
    // directly. It is initialised from d, which must therefore be declared first.
    TCharacterAttr& link = d.doc->SpecialAttr(wpsca::Hyperlink);

    // "ab" + link opening + "cd" + link closing + "e"
    TParagraph* LinkParagraph()
    {
        TParagraph* p = d.Par(u"abcde");
        // The closing object goes in first so that position 2 is still valid for the opening one.
        // The result is a, b, opening, c, d, closing, e, which puts "c" at index 3.
        InsertNewTextObj(*p, 4, wpobjHyperlink, true, true, 0);
        InsertNewTextObj(*p, 2, wpobjHyperlink, true, false, 0);
        return p;
    }
};

TEST_F(AppearanceTest, HotLinkTakesTheHotColourAndUnderlineOnly)
{
    link.SetUseTextColor(true);
    link.SetTextColor(0x0000FF);
    link.UseHotTextColor = true;
    link.SetHotTextColor(0x00FF00);
    link.SetUnderline(tsTRUE);
    link.HotUnderline = tsFALSE;
    TParagraph* p = LinkParagraph();
    TWPCharPaintInfo info;
    d.engine->GetCharPaintInfo(*p, 3, &d.canvas, false, false, info, nullptr, false, false);
    EXPECT_EQ(info.TextColor, 0x0000FFu);
    EXPECT_EQ(info.UnderlineMode, 1);
    EXPECT_EQ(info.AppliedAttr, &link);
    EXPECT_EQ(d.canvas.Font().Color, 0x0000FFu);
    // The first flag after the canvas selects the hot look, the second printing. Hot, the link's
    // explicit tsFALSE overrides the normal underline.
    d.engine->GetCharPaintInfo(*p, 3, &d.canvas, true, false, info, nullptr, false, false);
    EXPECT_EQ(info.TextColor, 0x00FF00u);
    EXPECT_EQ(info.UnderlineMode, 0);
    d.engine->GetCharPaintInfo(*p, 0, &d.canvas, true, false, info, nullptr, false, false);
    EXPECT_EQ(info.AppliedAttr, nullptr);  // before the link
    link.AlsoUseForPrintout = false;
    d.engine->GetCharPaintInfo(*p, 3, &d.canvas, false, true, info, nullptr, false, false);
    EXPECT_EQ(info.AppliedAttr, nullptr);  // printing leaves the character's own look
}

TEST_F(AppearanceTest, SuperscriptWinsOverSubscript)
{
    TParagraph* p = d.Par(u"x", d.Word(0, StyleBit(afsSuper) | StyleBit(afsSub)));
    TWPCharPaintInfo info;
    d.engine->GetCharPaintInfo(*p, 0, &d.canvas, false, false, info, nullptr, false, false);
    EXPECT_TRUE(info.Superscript);
    EXPECT_FALSE(info.Subscript);
    // Two thirds of the full height: 1100 x 600 / 7200 = 91.7, reduced to 61.
    EXPECT_EQ(d.canvas.Font().Height, -61);
}

TEST_F(AppearanceTest, DefaultsForIndexZeroAndTheMarkOutsideTheText)
{
    TParagraph* p = d.Par(u"ab");
    p->MarkAttr = d.Word(1400);
    TWPCharPaintInfo info;
    d.engine->GetCharPaintInfo(*p, 0, &d.canvas, false, false, info, nullptr, false, false);
    EXPECT_EQ(info.FontSize, 1100);
    // Index 2 is one past the last character, where the paragraph mark's attribute applies.
    d.engine->GetCharPaintInfo(*p, 2, &d.canvas, false, false, info, nullptr, false, false);
    EXPECT_EQ(info.FontSize, 1400);
    EXPECT_EQ(info.TextColor, 0u);  // the engine's default text colour
}

TEST_F(AppearanceTest, PairStateIsExactFarIntoALongParagraph)
{
    TParagraph* p = d.Par(std::u16string(2600, u'a'));
    // A link opened at 10 and closed at 2400, with ten bookmark pairs in between beyond 2000.
    InsertNewTextObj(*p, 2400, wpobjHyperlink, true, true, 0);
    for (int i = 0; i < 10; ++i) {
        InsertNewTextObj(*p, 2010 + 20 * i + 1, wpobjBookmark, true, true, 0);
        InsertNewTextObj(*p, 2010 + 20 * i, wpobjBookmark, true, false, 0);
    }
    InsertNewTextObj(*p, 10, wpobjHyperlink, true, false, 0);
    const int32_t inside = 2300, after = p->CharCount() - 5;
    // Bit 8 is set while the hyperlink is open; the balanced bookmark pairs must leave it alone.
    EXPECT_EQ(d.engine->PairStateAt(*p, inside) & 8, 8);
    EXPECT_EQ(d.engine->PairStateAt(*p, after) & 8, 0);
    TWPCharPaintInfo info;
    // Without a canvas the call still fills in the paint info, including the link's attribute.
    d.engine->GetCharPaintInfo(*p, inside, nullptr, false, false, info, nullptr, false, false);
    EXPECT_EQ(info.AppliedAttr, &link);
}

}  // namespace
}  // namespace ov
