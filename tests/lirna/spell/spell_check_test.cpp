// TSpellCheck on a dictionary built from the sample list: the lookup against the list itself, the
// rules for short words and numbers, user words, missing and damaged files, suggestions.
#include "lirna/spell/dictionary_files.h"
#include "lirna/spell/letter_order.h"
#include "tests/lirna/spell/spell_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace ov::test {
namespace {

using lirna::TSpellCheck;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks lookups, user words, suggestions and failed loads through a checker that records its
// messages as "title|text", so the expected strings below hold both parts. Tests on the fixture
// share one dictionary built from the sample list, while the checkers and the user file are fresh
// for each test. The tests for missing and damaged files write their own into a scratch folder.
// Many tests skip the call to Load, because the first lookup loads the dictionary by itself.
const std::string kNoDictionary = "Brak słownika|Słownik nie jest zainstalowany. Sprawdzanie pisowni nie jest możliwe.";
const std::string kOpenError = "|Błąd otwarcia słownika!";
const std::string kCannotLoad = "|Nie można załadować słownika!";

class SpellCheckTest : public ::testing::Test {
protected:
    // Building the dictionary sorts and writes a whole list, so it is done once for the suite. The
    // pointer is static because this runs before a fixture object exists.
    static void SetUpTestSuite() { sample_ = new TSampleDictionary(); }
    static void TearDownTestSuite()
    {
        // Deleting the sample also removes its scratch folder with the dictionary files in it.
        delete sample_;
        sample_ = nullptr;
    }
    // Words added by one test would otherwise count as correct in the next. Removing a file that
    // is not there is no error here.
    void SetUp() override { std::filesystem::remove(sample_->User()); }

    // What the lookup must say of a text: listed in any case, or allowed by the short-word and
    // number rules.
    static bool Expected(const std::u16string& w)
    {
        // The order matters: a text of one character or none passes before w[0] is read, so the
        // empty text is never indexed.
        if (w.size() <= 1) return true;
        // Only the first character counts: "-ot" is correct by this rule, while "k-t" has to be in
        // the list.
        if ((w[0] >= u'0' && w[0] <= u'9') || w[0] == u'+' || w[0] == u'-' || w[0] == u'$') return true;
        return sample_->Listed(w);
    }

    static TSampleDictionary* sample_;
};

TSampleDictionary* SpellCheckTest::sample_ = nullptr;

TEST_F(SpellCheckTest, EveryListedWordIsCorrectInAnyCase)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    int wrong = 0;
    for (const std::u16string& w : sample_->words) {
        for (const std::u16string& form : {w, ToUpper(w), ToLower(w)}) {
            if (!r.spell.IsWordCorrect(form) && ++wrong <= 10) ADD_FAILURE() << Utf16ToUtf8(form) << " is listed";
        }
    }
    EXPECT_EQ(wrong, 0);
    // Asked after the lookups, since it is the first of them that loads the dictionary.
    EXPECT_TRUE(r.spell.Loaded());
    EXPECT_THAT(r.messages, IsEmpty());
}

// Every one-letter change, drop and swap of every seventh word is correct exactly when the list
// holds it: no stem or suffix lets an unlisted text through, and none hides a listed one.
TEST_F(SpellCheckTest, NearMissesAreCorrectExactlyWhenListed)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    // Polish small letters, the foreign q, v and x, two capitals to try mixed case, and two signs.
    // A hyphen put at position 0 makes the text correct by its first character; elsewhere the list
    // decides.
    const std::u16string letters = u"aąbcćdeęfghijklłmnńoóprsśtuwyzźżqvxAŻ-'";
    int checked = 0, wrong = 0;
    auto check = [&](const std::u16string& text) {
        ++checked;
        // Text that is wrongly accepted counts as well as text wrongly rejected. Messages stop
        // after ten, but the count goes on.
        if (r.spell.IsWordCorrect(text) != Expected(text) && ++wrong <= 10)
            ADD_FAILURE() << Utf16ToUtf8(text) << " should be " << (Expected(text) ? "correct" : "wrong");
    };
    for (size_t i = 0; i < sample_->words.size(); i += 7) {
        const std::u16string& w = sample_->words[i];
        for (size_t p = 0; p < w.size(); ++p) {
            std::u16string dropped = w;
            dropped.erase(p, 1);
            check(dropped);
            // The last letter has no right neighbour to swap with.
            if (p + 1 < w.size()) {
                std::u16string swapped = w;
                std::swap(swapped[p], swapped[p + 1]);
                check(swapped);
            }
            for (const char16_t c : letters) {
                // The new letter may equal the old one, which leaves the listed word itself:
                // Expected then asks for "correct".
                std::u16string changed = w;
                changed[p] = c;
                check(changed);
            }
        }
        // These longer texts can be real words, so they too are judged by the list and not taken
        // as wrong.
        check(w + u"a");
        check(w + u"ów");
    }
    // Guards against a sample so short that the loops above would prove little.
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpellCheckTest, ShortWordsAndNumbersAreCorrectWithoutALookup)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    // A leading digit or sign passes without a lookup, a trailing one does not: "-abc" is correct,
    // "kot-" is not. "qq" is the shortest kind of text that has to be looked up.
    const std::pair<std::u16string, bool> cases[] = {
        {u"", true}, {u"q", true}, {u"Ź", true}, {u"7", true}, {u"12abc", true}, {u"-abc", true},
        {u"+xyz", true}, {u"$FF", true}, {u"qq", false}, {u"kotx", false}, {u"kot", true}, {u"KoT", true},
        {u"kot-", false}, {u"日本", false}, {u"kot日", false},
    };
    for (const auto& [word, correct] : cases) EXPECT_EQ(r.spell.IsWordCorrect(word), correct) << Utf16ToUtf8(word);
}

// A record whose codes hold no 0 lists its stem only with suffixes: the stem alone is no word.
TEST_F(SpellCheckTest, StemWithOnlySuffixCodesIsNoWord)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    r.spell.Load();
    int stems = 0;
    for (int32_t i = 0; i < r.spell.RecordCount() && stems < 200; ++i) {
        const std::vector<std::u16string> forms = r.spell.RecordForms(i);
        ASSERT_FALSE(forms.empty());
        // The shortest form of a record without code 0 is longer than its stem; find the stem.
        std::u16string stem = forms[0];
        for (const std::u16string& f : forms) {
            // Cuts the candidate down to the part it shares with this form: "kota" and "kotem"
            // leave "kot". If the suffixes share their first letters, the result is longer than
            // the record's real stem, but it is still a text that must be wrong when unlisted.
            size_t n = 0;
            while (n < stem.size() && n < f.size() && stem[n] == f[n]) ++n;
            stem.resize(n);
        }
        // Skips a stem that is a form itself (as in a record with a single form), one under two
        // letters, which is correct by the short-word rule, and one that the list holds through
        // another record.
        if (std::find(forms.begin(), forms.end(), stem) != forms.end() || stem.size() < 2 || sample_->Listed(stem))
            continue;
        ++stems;
        EXPECT_FALSE(r.spell.IsWordCorrect(stem)) << Utf16ToUtf8(stem);
    }
    // Without this, a dictionary that offers no such stems would pass with nothing checked.
    EXPECT_GT(stems, 10);
}

TEST_F(SpellCheckTest, FindAndCompareNameTheRecordThatHoldsTheWord)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    r.spell.Load();
    int32_t index = -1;
    // The capital shows that Find ignores case; it hands back the record's number through its
    // second argument.
    ASSERT_TRUE(r.spell.Find(u"Rzekami", index));
    EXPECT_EQ(r.spell.LastIndex(), index);
    EXPECT_EQ(r.spell.Compare(u"rzekami", index), 0);
    const std::vector<std::u16string> forms = r.spell.RecordForms(index);
    EXPECT_NE(std::find(forms.begin(), forms.end(), u"rzekami"), forms.end());
    // Records sort by their stems: a word far before or after compares so.
    EXPECT_EQ(r.spell.Compare(u"aaaa", index), -1);
    // The sign places the word against the record: -1 before it, 0 held by it, 1 after it.
    EXPECT_EQ(r.spell.Compare(u"żżżż", index), 1);
    // Compare has looked at other words meanwhile, yet the last index found stays.
    EXPECT_EQ(r.spell.LastIndex(), index);
    EXPECT_FALSE(r.spell.Find(u"rzekamix", index));
}

TEST_F(SpellCheckTest, UserWordIsFoundAtOnceAndAfterARestartWhateverItsCase)
{
    {
        TRecordingSpell r(sample_->Dic(), sample_->User());
        // Shows that the word is unknown beforehand, so its later acceptance comes from AddWord.
        EXPECT_FALSE(r.spell.IsWordCorrect(u"Zażółćqx"));
        r.spell.AddWord(u"zażółćqx");
        r.spell.AddWord(u"ZAŻÓŁĆQX");  // the same word: kept once
        r.spell.AddWord(u"Bździągwa");
        EXPECT_TRUE(r.spell.IsWordCorrect(u"ZaŻółćQX"));
        EXPECT_TRUE(r.spell.IsWordCorrect(u"bździągwa"));
        // The words come back sorted and in the spelling first added, not in the capitals of the
        // repeat.
        EXPECT_THAT(r.spell.UserWords(), ElementsAre(u"Bździągwa", u"zażółćqx"));
    }
    EXPECT_EQ(ReadFile(sample_->User()), "Bździągwa\nzażółćqx\n");
    TRecordingSpell again(sample_->Dic(), sample_->User());
    EXPECT_TRUE(again.spell.IsWordCorrect(u"ZAŻÓŁĆQX"));
    EXPECT_TRUE(again.spell.IsWordCorrect(u"BŹDZIĄGWA"));
    // A beginning of a user word is not accepted in its place.
    EXPECT_FALSE(again.spell.IsWordCorrect(u"zażółćq"));
    EXPECT_THAT(again.messages, IsEmpty());
}

TEST_F(SpellCheckTest, UserWordsTravelAsCommaText)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    r.spell.Load();
    // Commas separate the words and blanks around an item are dropped. Quotes keep the blank
    // inside "dwa słowa", and a doubled quote within them stands for one.
    r.spell.SetUserWords(u"ćma,\"dwa słowa\",  \"cudzy\"\"słów\" ,abc");
    // Polish order puts ć between c and d; by code units "ćma" would come after "dwa słowa".
    EXPECT_THAT(r.spell.UserWords(), ElementsAre(u"abc", u"cudzy\"słów", u"ćma", u"dwa słowa"));
    // Only the items with a blank or a quote are quoted again.
    EXPECT_EQ(r.spell.GetUserWords(), u"abc,\"cudzy\"\"słów\",ćma,\"dwa słowa\"");
    // The file holds the bare words, one a line without quoting, and is already written while the
    // checker lives.
    EXPECT_EQ(ReadFile(sample_->User()), "abc\ncudzy\"słów\nćma\ndwa słowa\n");
    // An empty text clears the list; it does not add one empty word.
    r.spell.SetUserWords(u"");
    EXPECT_THAT(r.spell.UserWords(), IsEmpty());
    EXPECT_EQ(ReadFile(sample_->User()), "");
}

TEST_F(SpellCheckTest, UserDictionaryIsNamedAfterTheMainOne)
{
    EXPECT_EQ(TSpellCheck::UserDictionaryName("/opt/orvella/pl.dic"), "pl-User.dic");
    // The dot in the folder's name is not taken for the start of an extension.
    EXPECT_EQ(lirna::DictionarySibling("/a.b/pl.dic", ".idx"), "/a.b/pl.idx");
    EXPECT_EQ(lirna::DictionarySibling("/a.b/pl", ".sfx"), "/a.b/pl.sfx");
}

TEST(SpellCheckMissing, NoDictionaryShowsItsMessageOnceThenTheLoadFailure)
{
    TScratchFolder folder;
    TRecordingSpell r(folder.File("pl.dic"), folder.File("pl-User.dic"));
    EXPECT_FALSE(r.spell.IsWordCorrect(u"kot"));
    EXPECT_THAT(r.messages, ElementsAre(kNoDictionary, kCannotLoad));
    // Not tried again: every later word is wrong without a further message.
    EXPECT_FALSE(r.spell.IsWordCorrect(u"kot"));
    // A single letter is correct by rule once a dictionary is loaded, but not without one.
    EXPECT_FALSE(r.spell.IsWordCorrect(u"a"));
    EXPECT_EQ(r.spell.Suggest(u"kot"), u"");
    r.spell.AddWord(u"kot");
    EXPECT_FALSE(std::filesystem::exists(folder.File("pl-User.dic")));
    EXPECT_EQ(r.messages.size(), 2u);
    EXPECT_FALSE(r.spell.Loaded());
}

// The three files of a small dictionary, damaged one way each: the load fails with its message,
// never reading outside the files (the sanitizer watches).
TEST(SpellCheckDamaged, InconsistentFilesGiveTheOpenError)
{
    // "ab" alone and with suffix 1 ("c"); "abd" with suffix 2 ("ef"); "x" alone.
    const std::string dic = std::string("ab\x00\x01", 4) + "abd\x02" + std::string("x\x00", 2);
    // Pairs of stem length and number of codes: 2+2, 3+1 and 1+1 add up to the ten bytes of the
    // .dic. The explicit length keeps the string constructor from stopping at a zero byte.
    const std::string idx("\x02\x02\x03\x01\x01\x01", 6);
    // Codes count these lines from 1, as 0 means the bare stem.
    const std::string sfx = "c\nef\n";
    struct TCase {
        const char* name;
        std::string dic, idx, sfx;
        bool loads;
    };
    // The damaged cases mostly break one rule at a time. With ten bytes in the .dic, the indexes
    // add up to 9 for "less" and 11 for "more". The empty stem's index still adds up to its eight
    // bytes, so the sum cannot give it away.
    const TCase cases[] = {
        {"sound", dic, idx, sfx, true},
        {"sound with CR LF lines", dic, idx, "c\r\nef", true},
        {"index adds up to less", dic, idx.substr(0, 4) + std::string("\x01\x00", 2), sfx, false},
        {"index adds up to more", dic, idx.substr(0, 4) + std::string("\x01\x02", 2), sfx, false},
        {"index of odd length", dic, idx.substr(0, 5), sfx, false},
        {"empty stem", std::string("\x00\x01", 2) + "abd\x02" + std::string("x\x00", 2),
         std::string("\x00\x02\x03\x01\x01\x01", 6), sfx, false},
        {"code past the suffixes", dic, idx, "c\n", false},
        {"truncated .dic", dic.substr(0, 7), idx, sfx, false},
        {"records out of order", std::string("x\x00", 2) + std::string("ab\x00\x01", 4) + "abd\x02",
         std::string("\x01\x01\x02\x02\x03\x01", 6), sfx, false},
        {"empty files", "", "", "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScratchFolder folder;
        // Each stream closes at the end of its statement, so the files are complete before the
        // checker reads them.
        std::ofstream(folder.File("pl.dic"), std::ios::binary) << c.dic;
        std::ofstream(folder.File("pl.idx"), std::ios::binary) << c.idx;
        std::ofstream(folder.File("pl.sfx"), std::ios::binary) << c.sfx;
        TRecordingSpell r(folder.File("pl.dic"), folder.File("pl-User.dic"));
        // "abc" is spelt by the first record alone: stem "ab" with suffix 1.
        const bool correct = r.spell.IsWordCorrect(u"abc");
        EXPECT_EQ(r.spell.Loaded(), c.loads);
        if (c.loads) {
            EXPECT_THAT(r.messages, IsEmpty());
            // Empty files load as a dictionary without words, so "abc" is wrong there although
            // nothing failed.
            EXPECT_EQ(correct, !c.dic.empty());
        } else {
            EXPECT_FALSE(correct);
            EXPECT_THAT(r.messages, ElementsAre(kOpenError, kCannotLoad));
        }
    }
}

TEST(SpellCheckDamaged, MissingIndexOrSuffixFileGivesTheOpenError)
{
    for (const char* missing : {"pl.idx", "pl.sfx"}) {
        TScratchFolder folder;
        std::ofstream(folder.File("pl.dic"), std::ios::binary) << std::string("ab\x00", 3);
        std::ofstream(folder.File("pl.idx"), std::ios::binary) << std::string("\x02\x01", 2);
        std::ofstream(folder.File("pl.sfx"), std::ios::binary) << "c\n";
        // The three files form a sound dictionary with the one word "ab", so the removed file is
        // the sole reason for the failure.
        std::filesystem::remove(folder.File(missing));
        TRecordingSpell r(folder.File("pl.dic"), folder.File("pl-User.dic"));
        EXPECT_FALSE(r.spell.IsWordCorrect(u"ab")) << missing;
        EXPECT_THAT(r.messages, ElementsAre(kOpenError, kCannotLoad)) << missing;
    }
}

TEST_F(SpellCheckTest, SuggestGivesUpToSixListedFormsOfTheWordsSound)
{
    TRecordingSpell r(sample_->Dic(), sample_->User());
    EXPECT_EQ(r.spell.Suggest(u"rzeka"), u"");  // correct: nothing to suggest
    for (const std::u16string word : {u"rzekka", u"żeka", u"kotty", u"dobrygo", u"pisaoł"}) {
        SCOPED_TRACE(Utf16ToUtf8(word));
        const std::u16string text = r.spell.Suggest(word);
        std::vector<std::u16string> items;
        size_t at = 0;
        // Splits at the commas. For "a,b" the start moves from 0 to 2 to 4, past the size of 3,
        // and the loop ends; an empty text gives no items, not one empty item.
        while (at <= text.size() && !text.empty()) {
            const size_t end = std::min(text.find(u',', at), text.size());
            items.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_FALSE(items.empty());
        EXPECT_LE(items.size(), 6u);
        std::set<std::u16string> distinct(items.begin(), items.end());
        EXPECT_EQ(distinct.size(), items.size());
        for (const std::u16string& item : items) {
            EXPECT_TRUE(sample_->Listed(item)) << Utf16ToUtf8(item);
            // "żeka" may be answered with "rzeka" because both have the same sound code.
            EXPECT_EQ(lirna::SoundexInt(item), lirna::SoundexInt(word)) << Utf16ToUtf8(item);
        }
    }
    EXPECT_THAT(r.messages, IsEmpty());
}

}  // namespace
}  // namespace ov::test
