// A document of real Polish text with three paragraph styles and mixed character attributes:
// every paragraph's and every character's inherited attributes are checked.
#include <gtest/gtest.h>

#include "engine/model/attr_cache.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "model_test_support.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

// Builds a small document in memory, gives some words attributes of their own, then recomputes the
// effective look of each character and compares it with a table of expected values. The fixture
// sets up the styles before the test adds paragraphs. The words go through the shared attribute
// cache, which turns each look into a number stored on the characters. The final loop merges that
// number over the attributes the paragraph inherits, so style inheritance and character overrides
// are checked together.
constexpr uint16_t kBoldStyle = 1u << afsBold;
constexpr uint16_t kItalicStyle = 1u << afsItalic;

// The opening of a poem published in 1834 (in the public domain).
const char* const kTitle = "Pan Tadeusz, czyli ostatni zajazd na Litwie";
const char* const kBody1 = "Litwo! Ojczyzno moja! ty jesteś jak zdrowie: Ile cię trzeba cenić, ten tylko się dowie, "
                           "Kto cię stracił. Dziś piękność twą w całej ozdobie Widzę i opisuję, bo tęsknię po tobie.";
const char* const kQuote =
    "Panno święta, co Jasnej bronisz Częstochowy I w Ostrej świecisz Bramie! Ty, co gród zamkowy "
    "Nowogródzki ochraniasz z jego wiernym ludem!";
const char* const kBody2 = "Tymczasem przenoś moją duszę utęsknioną Do tych pagórków leśnych, do tych łąk zielonych, "
                           "Szeroko nad błękitnym Niemnem rozciągnionych.";
const char* const kPlain =
    "Śród takich pól przed laty, nad brzegiem ruczaju, Na pagórku niewielkim, we brzozowym gaju.";

// What one paragraph must show.
struct ParagraphExpectation {
    const char* text;
    const char* style;  // empty: none (the block's default style applies)
    int32_t alignment, indentLeft, indentFirst, spaceAfter;
    const char* font;
    uint16_t size;
    bool bold, italic;
};

// A run of characters with attributes of their own.
struct CharRun {
    // Zero-based index into the table of paragraphs, which are added to the collection in the same
    // order.
    int paragraph;
    // Must occur in the paragraph's text; only its first occurrence gets the look.
    const char* word;
    TWPCharAttrRecord look;
};

class PolishDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TWPRTFStyleElement* title = styles.AddStyle("Tytuł", kUsedByAll);
        title->TextStyle().SetFontName("Georgia");
        title->TextStyle().SetAttr(WPAT::CharFontSize, 1800);
        title->TextStyle().IncludeCharStyles(kBoldStyle);
        title->TextStyle().SetAttr(WPAT::Alignment, 1);
        title->TextStyle().SetAttr(WPAT::SpaceAfter, 240);
        TWPRTFStyleElement* body = styles.AddStyle("Treść główna", kUsedByAll);
        body->TextStyle().SetFontName("Times New Roman");
        body->TextStyle().SetAttr(WPAT::CharFontSize, 1200);
        body->TextStyle().SetAttr(WPAT::IndentFirst, 360);
        body->TextStyle().SetAttr(WPAT::SpaceAfter, 120);
        TWPRTFStyleElement* quote = styles.AddStyle("Cytat", kUsedByAll);
        // The quote sets only italics and the left indent itself. Its font, size 1200, first
        // indent 360 and space after 120 have to come through the base style.
        quote->TextStyle().SetBaseStyle(&body->TextStyle());
        quote->TextStyle().IncludeCharStyles(kItalicStyle);
        quote->TextStyle().SetAttr(WPAT::IndentLeft, 720);
        // A paragraph without a style name takes its values from here, which is why the last one
        // expects the body's numbers.
        collection.block.DefaultStyleNr = body->ID();
    }

    // Members are initialised in this order: the style reference and the collection both use
    // props, so props has to come first.
    TWPRTFProps props;
    TWPRTFStyleCollection& styles = props.ParStyles();
    test::TestCollection collection {props};
};

TEST_F(PolishDocumentTest, EveryParagraphAndCharacterInheritsWhatItShould)
{
    const std::vector<ParagraphExpectation> paragraphs = {
        {kTitle, "Tytuł", 1, 0, 0, 240, "Georgia", 1800, true, false},
        {kBody1, "Treść główna", 0, 0, 360, 120, "Times New Roman", 1200, false, false},
        {kQuote, "Cytat", 0, 720, 360, 120, "Times New Roman", 1200, false, true},
        {kBody2, "Treść główna", 0, 0, 360, 120, "Times New Roman", 1200, false, false},
        {kPlain, "", 0, 0, 360, 120, "Times New Roman", 1200, false, false},
    };
    TWPAttrCache& cache = props.AttrCache();
    TWPCharAttrRecord boldLook, redLarge, notItalic, underlined;
    // The mask says which style bits a look decides, and the ON value says how. A bit outside the
    // mask leaves the inherited state alone.
    boldLook.Set(WPAT::CharStyleMask, kBoldStyle);
    boldLook.Set(WPAT::CharStyleON, kBoldStyle);
    redLarge.Set(WPAT::CharColor, uint16_t(props.ColorToIndex(0x0000FF)));
    redLarge.Set(WPAT::CharFontSize, 1400);
    notItalic.Set(WPAT::CharStyleMask, kItalicStyle);
    // The italic bit is in the mask but not in ON, so this look switches italics off instead of
    // leaving them to the style.
    notItalic.Set(WPAT::CharStyleON, 0);
    underlined.Set(WPAT::UnderlineMode, 1);
    underlined.Set(WPAT::CharFont, uint16_t(props.AddFontName("Courier New")));
    const std::vector<CharRun> runs = {
        {1, "Ojczyzno", boldLook},  {1, "zdrowie", redLarge}, {2, "Częstochowy", notItalic},
        {3, "Niemnem", underlined}, {0, "Litwie", redLarge},  {4, "brzozowym", boldLook},
    };

    std::vector<TParagraph*> pars;
    for (const ParagraphExpectation& e : paragraphs) {
        TParagraph* p = collection.Add();
        p->AppendText(Utf8ToUtf16(e.text), 0);
        if (*e.style) p->SetStyleName(e.style);
        pars.push_back(p);
    }
    // Every character gets a word of its own look (0 = none) so that the cache sees reuse.
    struct Span {
        size_t from, to;
        uint32_t word;
    };
    std::vector<std::vector<Span>> spans(pars.size());
    for (const CharRun& run : runs) {
        // Positions are counted in UTF-16 units, as the character attributes are. Offsets into the
        // UTF-8 literals would drift after the first Polish letter.
        std::u16string text(pars[size_t(run.paragraph)]->Text());
        size_t at = text.find(Utf8ToUtf16(run.word));
        ASSERT_NE(at, std::u16string::npos) << run.word;
        // Equal looks yield the same number, so the second bold word and the second red word reuse
        // a record.
        uint32_t word = uint32_t(cache.AddRecord(run.look));
        size_t end = at + Utf8ToUtf16(run.word).size();
        for (size_t i = at; i < end; ++i) pars[size_t(run.paragraph)]->SetCharAttrAt(int32_t(i), word);
        // The end is exclusive: "Litwie" in the title covers characters 37 to 42 and is stored as
        // 37 and 43.
        spans[size_t(run.paragraph)].push_back({at, end, word});
    }
    // The fifth is the record an empty cache already counts.
    EXPECT_EQ(cache.RecordCount(), 5);  // four distinct looks

    for (size_t n = 0; n < pars.size(); ++n) {
        TParagraph* p = pars[n];
        const ParagraphExpectation& e = paragraphs[n];
        SCOPED_TRACE(e.text);
        p->Check();
        EXPECT_EQ(p->GetAttrDef(WPAT::Alignment, 0), e.alignment);
        EXPECT_EQ(p->GetAttrDef(WPAT::IndentLeft, 0), e.indentLeft);
        EXPECT_EQ(p->GetAttrDef(WPAT::IndentFirst, 0), e.indentFirst);
        EXPECT_EQ(p->GetAttrDef(WPAT::SpaceAfter, 0), e.spaceAfter);
        std::string style;
        p->GetStyleName(style);
        // The unnamed paragraph must still report an empty name, although its attributes come from
        // the default style.
        EXPECT_EQ(style, e.style);
        TWPCharAttrRecord base;
        p->GetCharAttrRecord(base, true, true);
        for (int32_t i = 0; i < p->CharCount(); ++i) {
            const TWPCharAttrRecord* own = nullptr;
            for (const Span& s : spans[n]) {
                if (size_t(i) < s.from || size_t(i) >= s.to) continue;
                // Adding a look again serves as a look-up here: all of them are already in the
                // cache, so it returns the existing number and adds no record.
                for (const CharRun& r : runs)
                    if (uint32_t(cache.AddRecord(r.look)) == s.word) own = &r.look;
            }
            // False for every look when the character lies outside all spans, so the paragraph's
            // expectations then apply unchanged.
            auto is = [&](const TWPCharAttrRecord& look) { return own && own->SameAs(look); };
            TWPCharAttrRecord eff;
            cache.MergeCharAttr(base, p->CharAttrAt(i), eff);
            // An ON bit counts only where the mask defines it.
            uint16_t on = eff.Value(WPAT::CharStyleON) & eff.Value(WPAT::CharStyleMask);
            bool bold = is(boldLook) ? true : e.bold;
            bool italic = is(notItalic) ? false : e.italic;
            // An override replaces just what it sets: "Litwie" drops from 1800 to 1400 but keeps
            // the title's bold and Georgia.
            uint16_t size = is(redLarge) ? 1400 : e.size;
            std::string font = is(underlined) ? "Courier New" : e.font;
            ASSERT_EQ((on & kBoldStyle) != 0, bold) << "character " << i;
            ASSERT_EQ((on & kItalicStyle) != 0, italic) << "character " << i;
            ASSERT_EQ(eff.Value(WPAT::CharFontSize), size) << "character " << i;
            ASSERT_EQ(props.GetFontName(eff.Value(WPAT::CharFont)), font) << "character " << i;
            // No style sets a colour, so one may appear only on the red words.
            ASSERT_EQ(eff.Has(WPAT::CharColor), is(redLarge)) << "character " << i;
            ASSERT_EQ(eff.Value(WPAT::UnderlineMode), is(underlined) ? 1 : 0) << "character " << i;
            if (is(redLarge)) {
                ASSERT_EQ(props.GetColor(eff.Value(WPAT::CharColor)), 0x0000FFu);
            }
        }
    }
    std::u16string all;
    TParagraph* first = collection.block.FirstPar();
    first->GetPlainText(false, false, all);
    EXPECT_EQ(Utf16ToUtf8(all), kTitle);
    // Character 3 of the quote has no look of its own, so 1200 is reached through the quote's base
    // style.
    EXPECT_EQ(pars[2]->GetFontSizeAt(3), 1200);
    EXPECT_EQ(pars[1]->GetFontSizeAt(int32_t(Utf8ToUtf16(kBody1).find(u"zdrowie"))), 1400);
    cache.Check();
}

}  // namespace
}  // namespace ov
