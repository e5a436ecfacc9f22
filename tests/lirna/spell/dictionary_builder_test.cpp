// The dictionary builder: what it keeps and skips, the record order, the format's limits.
#include "lirna/spell/dictionary_files.h"
#include "lirna/spell/letter_order.h"
#include "tests/lirna/spell/spell_fixture.h"

#include <gtest/gtest.h>

namespace ov::test {
namespace {

using lirna::BuildDictionary;
using lirna::CompareDictionaryBytes;
using lirna::TDictionaryBuild;

// The records of built files, walked through the index as a reader does; fails the test when the
// index does not walk the .dic exactly or a code names no suffix.
struct TRecord {
    std::string stem;
    std::string codes;
};

std::vector<TRecord> Records(const TDictionaryBuild& b)
{
    std::vector<TRecord> records;
    EXPECT_EQ(b.idx.size() % 2, 0u);
    size_t at = 0;
    for (size_t i = 0; i + 1 < b.idx.size(); i += 2) {
        const size_t stem = uint8_t(b.idx[i]), codes = uint8_t(b.idx[i + 1]);
        if (at + stem + codes > b.dic.size()) {
            ADD_FAILURE() << "record " << i / 2 << " runs past the .dic";
            return records;
        }
        records.push_back({b.dic.substr(at, stem), b.dic.substr(at + stem, codes)});
        at += stem + codes;
    }
    EXPECT_EQ(at, b.dic.size());
    return records;
}

std::vector<std::string> SuffixLines(const TDictionaryBuild& b)
{
    return SplitLines(b.sfx);
}

// The format's limits and our order: stems of 1 to 255 bytes, 1 to 255 codes ascending, each
// naming a line of at most 255, records ascending in the dictionary order.
void ExpectWellFormed(const TDictionaryBuild& b)
{
    const std::vector<TRecord> records = Records(b);
    const size_t suffixes = SuffixLines(b).size();
    EXPECT_LE(suffixes, lirna::kMaxSuffixes);
    EXPECT_EQ(int64_t(records.size()), b.records);
    for (size_t i = 0; i < records.size(); ++i) {
        const TRecord& r = records[i];
        ASSERT_FALSE(r.stem.empty());
        ASSERT_FALSE(r.codes.empty());
        for (size_t c = 0; c < r.codes.size(); ++c) {
            ASSERT_LE(uint8_t(r.codes[c]), suffixes);
            if (c > 0) {
                ASSERT_LT(uint8_t(r.codes[c - 1]), uint8_t(r.codes[c]));
            }
        }
        if (i > 0) {
            ASSERT_LE(CompareDictionaryBytes(records[i - 1].stem, r.stem), 0) << i;
        }
    }
}

// Every word the records spell, as UTF-8.
std::set<std::string> Forms(const TDictionaryBuild& b)
{
    const std::vector<std::string> suffixes = SuffixLines(b);
    std::set<std::string> forms;
    for (const TRecord& r : Records(b)) {
        for (const char code : r.codes) {
            const std::string bytes = r.stem + (code == 0 ? std::string() : suffixes[uint8_t(code) - 1]);
            std::u16string text;
            for (const char c : bytes) text += lirna::DictionaryByteToChar(uint8_t(c));
            forms.insert(Utf16ToUtf8(text));
        }
    }
    return forms;
}

TEST(DictionaryBuilder, KeepsEveryWordOnceAndCountsWhatItSkips)
{
    const std::string longWord(300, 'a');
    const std::string list = "kot\r\nkota\n  kotem \n\nkot\nŻółw\n日本\nnaïve\n" + longWord + "\nŁódź\nłódź";
    const TDictionaryBuild b = BuildDictionary(list);
    EXPECT_EQ(b.lines, 10);
    EXPECT_EQ(b.duplicates, 1);
    EXPECT_EQ(b.skippedCodePage, 2);  // 日本 and the ï of naïve
    EXPECT_EQ(b.skippedLong, 1);
    EXPECT_EQ(b.words, 6);
    EXPECT_EQ(Forms(b), (std::set<std::string> {"kot", "kota", "kotem", "Żółw", "Łódź", "łódź"}));
    ExpectWellFormed(b);
}

TEST(DictionaryBuilder, SampleListGivesWellFormedFilesThatSpellExactlyItsWords)
{
    const std::string list = ReadFile(kSpellData + "words-sample.txt");
    const TDictionaryBuild b = BuildDictionary(list);
    std::set<std::string> words;
    for (const std::string& line : SplitLines(list)) words.insert(line);
    EXPECT_EQ(b.words, int64_t(words.size()));
    EXPECT_EQ(b.suffixes, 255);
    ExpectWellFormed(b);
    EXPECT_EQ(Forms(b), words);
    // The suffixes pay even on a list this sparse: the files are smaller than the list.
    EXPECT_LT(b.dic.size() + b.idx.size() + b.sfx.size(), list.size());
}

TEST(DictionaryBuilder, StemWithMoreCodesThanAByteCountsIsSplit)
{
    // Forty stems with the same 300 endings; then "ab1" alone and with every suffix the builder
    // chose for them: 256 codes, one more than a record holds. (No word ends in "1", so "ab1"
    // keeps its last letter.)
    std::string list;
    for (int s = 0; s < 40; ++s) {
        const std::string stem = std::string("st") + char('a' + s / 26) + char('a' + s % 26);
        for (int e = 0; e < 300; ++e) list += stem + "q" + char('a' + e / 26) + char('a' + e % 26) + "\n";
    }
    const std::vector<std::string> chosen = SuffixLines(BuildDictionary(list));
    ASSERT_EQ(chosen.size(), 255u);
    list += "ab1\n";
    for (const std::string& suffix : chosen) list += "ab1" + suffix + "\n";
    const TDictionaryBuild b = BuildDictionary(list);
    ASSERT_EQ(SuffixLines(b), chosen);
    ExpectWellFormed(b);
    std::vector<size_t> abCodes;
    for (const TRecord& r : Records(b)) {
        if (r.stem == "ab1") abCodes.push_back(r.codes.size());
    }
    EXPECT_EQ(abCodes, (std::vector<size_t> {255, 1}));
    EXPECT_EQ(Forms(b).size(), size_t(b.words));
    EXPECT_EQ(b.words, 40 * 300 + 256);
}

TEST(LetterOrder, PolishAlphabetWithCaseFolded)
{
    const std::u16string alphabet = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
    for (size_t i = 1; i < alphabet.size(); ++i) {
        EXPECT_LT(lirna::CharWeight(alphabet[i - 1]), lirna::CharWeight(alphabet[i])) << i;
        EXPECT_EQ(lirna::CharWeight(alphabet[i]), lirna::CharWeight(ToUpper(alphabet.substr(i, 1))[0])) << i;
    }
    EXPECT_LT(lirna::CharWeight(u'9'), lirna::CharWeight(u'a'));
    EXPECT_LT(lirna::CharWeight(u'-'), lirna::CharWeight(u'A'));
    EXPECT_LT(lirna::CharWeight(u'ż'), lirna::CharWeight(u'ä'));
    EXPECT_NE(lirna::CharWeight(u'ä'), lirna::CharWeight(u'a'));
    EXPECT_EQ(lirna::CharWeight(u'Ä'), lirna::CharWeight(u'ä'));
    EXPECT_EQ(lirna::CharWeight(u'日'), lirna::kForeignWeight);
    EXPECT_TRUE(lirna::DictionaryTextLess(u"Łódź", u"mąka"));
    EXPECT_TRUE(lirna::DictionaryTextLess(u"kot", u"kota"));
    EXPECT_TRUE(lirna::DictionaryTextLess(u"Kot", u"kot"));  // same letters: by code units
}

}  // namespace
}  // namespace ov::test
