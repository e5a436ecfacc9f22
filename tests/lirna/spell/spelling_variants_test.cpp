// Sound codes, the misspelling variants and the context menu's corrections.
#include "lirna/spell/letter_order.h"
#include "lirna/spell/spelling_variants.h"
#include "tests/lirna/spell/spell_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::test {
namespace {

using lirna::PopupSuggestions;
using lirna::SoundexInt;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// Checks the steps behind the context menu's corrections from the bottom up: sound codes, trimming
// and replacement variants on fixed texts, then PopupSuggestions on a real checker. A sound code
// is a number in base 9, led by the first letter's own number (a = 1, b = 2) and filled with zeros
// up to the wanted length. So "bob" gives 2 * 9 + 1 = 19 at length 2, and 19 * 9^6 at length 8.
// The popup tests share one sample dictionary, and PopupSuggestions both returns the list and
// reports through offerAdd whether the word may be added.
TEST(Soundex, ValuesOfTheCode)
{
    constexpr int32_t k9to6 = 531441, k9to7 = 4782969;
    const std::tuple<std::u16string, int32_t, int32_t> cases[] = {
        {u"", 8, 0},
        {u"123-", 8, 0},
        {u"a", 8, 1 * k9to7},
        {u"ab", 8, (1 * 9 + 1) * k9to6},
        {u"bob", 8, (2 * 9 + 1) * k9to6},
        {u"bb", 8, 2 * k9to7},        // a group next to itself counts once
        {u"bob", 2, 2 * 9 + 1},
        {u"bob", 1, 2},
        {u"Żaba", 8, (26 * 9 + 1) * k9to6},
        {u"strzykawka", 8, ((((19 * 9 + 3) * 9 + 2) * 9 + 7) * 9 + 1) * 9 * 9 * 9 + 7 * 9 * 9},
    };
    for (const auto& [word, length, code] : cases) EXPECT_EQ(SoundexInt(word, length), code) << Utf16ToUtf8(word);
}

TEST(Soundex, WordsThatSoundAlikeShareTheirCode)
{
    const std::pair<std::u16string, std::u16string> alike[] = {
        {u"rzeka", u"żeka"}, {u"chleb", u"hleb"}, {u"kół", u"kuł"}, {u"Mąka", u"maka"},
        {u"gżegżółka", u"grzegrzułka"}, {u"Kot", u"kod"}, {u"wrzos", u"wżos"},
    };
    for (const auto& [a, b] : alike) EXPECT_EQ(SoundexInt(a), SoundexInt(b)) << Utf16ToUtf8(a);
    // The codes must also tell words apart, by a later consonant here and by the first letter
    // below.
    EXPECT_NE(SoundexInt(u"kot"), SoundexInt(u"kos"));
    EXPECT_NE(SoundexInt(u"kot"), SoundexInt(u"lot"));
}

TEST(SpellText, TrimNonLettersKeepsPolishLetters)
{
    EXPECT_EQ(lirna::TrimNonLetters(u"źdźbło!?,"), u"źdźbło");
    EXPECT_EQ(lirna::TrimNonLetters(u"Ż1"), u"Ż");
    // Trimming works from the end only: the blank and the closing bracket go, the opening one
    // stays.
    EXPECT_EQ(lirna::TrimNonLetters(u"(a) "), u"(a");
    EXPECT_EQ(lirna::TrimNonLetters(u"123"), u"");
    EXPECT_EQ(lirna::TrimNonLetters(u"naï"), u"na");  // ï is no letter of the Polish dictionary
}

TEST(SpellingVariants, TableAndDepth)
{
    EXPECT_EQ(lirna::SpellingReplacements().size(), 56u);
    // At depth 1 each variant has at most one part replaced, and the lower-cased word itself,
    // "rz", is among them. The order is by code units: capitals first, Polish letters last.
    const std::vector<std::u16string> one = lirna::SpellingVariants(u"Rz", 1);
    EXPECT_EQ(one, (std::vector<std::u16string> {u"SZ", u"rRZ", u"rS", u"rz", u"rŹ", u"rŻ", u"Ż"}));
    // Replaced parts are upper case and never replaced again.
    const std::vector<std::u16string> two = lirna::SpellingVariants(u"ch", 2);
    EXPECT_EQ(two, (std::vector<std::u16string> {u"DZCH", u"DZh", u"H", u"cCH", u"ch", u"ĆCH", u"Ćh"}));
    // The default depth allows three replacements: z → Ź, u → Ó and l → Ł make "ŹrÓdŁo".
    const std::vector<std::u16string> deep = lirna::SpellingVariants(u"zrudlo");
    EXPECT_THAT(deep, Contains(u"ŹrÓdŁo"));
    EXPECT_THAT(deep, Not(Contains(u"ŹrÓDŁo")));  // four replacements
}

// Shares one sample dictionary among the popup tests. The user file needs no clearing between
// them, as none of them adds a word.
class PopupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sample_ = new TSampleDictionary(); }
    static void TearDownTestSuite()
    {
        delete sample_;
        sample_ = nullptr;
    }
    static TSampleDictionary* sample_;
};

TSampleDictionary* PopupTest::sample_ = nullptr;

TEST_F(PopupTest, MisspellingsUpToThreeReplacementsAwayAreFound)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    struct TCase {
        std::u16string typed;
        std::u16string correction;
        bool found;
    };
    const TCase cases[] = {
        {u"żeka", u"rzeka", true},          // one replacement
        {u"Żeka", u"rzeka", true},          // a capital at the start is no obstacle
        {u"zródło", u"źródło", true},
        {u"zródlo", u"źródło", true},       // two
        {u"zrudlo", u"źródło", true},       // three
        {u"ksionszga", u"książka", true},   // three: on → Ą, sz → Ż, g → K
        {u"kzionszga", u"książka", false},  // four (and it sounds otherwise, so no suggestion either)
        {u"niekot", u"nie kot", true},      // a blank splits the word
        {u"żólw", u"żółw", true},
        {u"nieq", u"nie q", false},         // the part after the blank is a single letter
        {u"pizać", u"pisać", true},
        {u"ksionszka", u"książka", true},   // on → Ą, sz → Ż
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        // Starts as false, so the true expected below has to come from the call.
        bool offerAdd = false;
        const std::vector<std::u16string> list = PopupSuggestions(r.spell, c.typed, offerAdd);
        EXPECT_TRUE(offerAdd);
        if (c.found)
            EXPECT_THAT(list, Contains(c.correction));
        else
            EXPECT_THAT(list, Not(Contains(c.correction)));
        // Strictly ascending neighbours show the dictionary order and also rule out equal entries.
        for (size_t i = 1; i < list.size(); ++i) {
            EXPECT_TRUE(lirna::DictionaryTextLess(list[i - 1], list[i]))
                << Utf16ToUtf8(list[i - 1]) << " before " << Utf16ToUtf8(list[i]);
        }
    }
    EXPECT_THAT(r.messages, IsEmpty());
}

TEST_F(PopupTest, CorrectAndVeryLongWordsGetNoList)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    bool offerAdd = true;
    // Correct in spite of its capital, so there is nothing to offer; the flag was set to true
    // first to show that the call clears it.
    EXPECT_THAT(PopupSuggestions(r.spell, u"Rzeka", offerAdd), IsEmpty());
    EXPECT_FALSE(offerAdd);
    offerAdd = true;
    // Thirty letters are too many and twenty-nine below are still handled, which pins the limit
    // from both sides.
    EXPECT_THAT(PopupSuggestions(r.spell, std::u16string(30, u'q'), offerAdd), IsEmpty());
    EXPECT_FALSE(offerAdd);
    offerAdd = false;
    const std::vector<std::u16string> list = PopupSuggestions(r.spell, std::u16string(29, u'q'), offerAdd);
    EXPECT_TRUE(offerAdd);
    // An unknown word can have no corrections and still be offered for adding.
    EXPECT_THAT(list, IsEmpty());
}

TEST_F(PopupTest, ListHasNoWordTwiceInAnyCase)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    bool offerAdd = false;
    const std::vector<std::u16string> list = PopupSuggestions(r.spell, u"rzekka", offerAdd);
    std::set<std::u16string> lowered;
    // Inserting a lower-cased entry that is already in the set gives false, so "Rzeka" beside
    // "rzeka" would fail.
    for (const std::u16string& s : list) EXPECT_TRUE(lowered.insert(ToLower(s)).second) << Utf16ToUtf8(s);
    // The loop above would pass on an empty list without checking anything.
    EXPECT_FALSE(list.empty());
}

}  // namespace
}  // namespace ov::test
