// The full dictionary scripts/make-dictionary builds into data/ from Debian's word list.
#include "lirna/spell/dictionary_files.h"
#include "tests/lirna/spell/spell_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::test {
namespace {

// Loads the full dictionary, checks that its size is plausible and looks up a sample of the very
// list it was built from, then a few fixed words, right and misspelt. Both pl.dic and the word
// list must be on disk beforehand: a missing one fails the test at once instead of skipping it.
const std::string kRealDic = std::string(OV_SOURCE_DATA) + "/pl.dic";

TEST(RealDictionary, AcceptsEveryHundredthWordOfTheList)
{
    ASSERT_TRUE(std::filesystem::exists(kRealDic))
        << kRealDic << " is missing: scripts/make-dictionary builds it (scripts/test runs it before the tests)";
    ASSERT_TRUE(std::filesystem::exists(OV_WORD_LIST)) << OV_WORD_LIST << " is missing: scripts/deps installs wpolish";
    // The scratch folder is a temporary that is removed at the end of this statement, so the user
    // dictionary does not exist when Load runs.
    TRecordingSpell r(kRealDic, TScratchFolder().File("pl-User.dic"));
    r.spell.Load();
    ASSERT_TRUE(r.spell.Loaded()) << ::testing::PrintToString(r.messages);
    EXPECT_GT(r.spell.RecordCount(), 100000);
    EXPECT_LE(ReadFile(lirna::DictionarySibling(kRealDic, ".sfx")).size(), lirna::kMaxSuffixes * 256);

    const std::string list = ReadFile(OV_WORD_LIST);
    int lines = 0, checked = 0, wrong = 0;
    for (size_t at = 0; at < list.size(); ++lines) {
        // Without a final line feed, find gives npos; min turns that into the list's size, so the
        // last line is still read and the loop then ends.
        const size_t end = std::min(list.find('\n', at), list.size());
        if (lines % 100 == 0) {
            ++checked;
            const std::string line = list.substr(at, end - at);
            // The count rises only for a rejected word: twelve of them give ten messages and wrong
            // = 12.
            if (!r.spell.IsWordCorrect(Utf8ToUtf16(line)) && ++wrong <= 10) ADD_FAILURE() << line << " is listed";
        }
        at = end + 1;
    }
    EXPECT_GT(lines, 1000000);
    EXPECT_EQ(wrong, 0) << "of " << checked;
    for (const std::u16string word : {u"źdźbło", u"Gżegżółka", u"KONSTANTYNOPOLITAŃCZYKÓW"})
        EXPECT_TRUE(r.spell.IsWordCorrect(word)) << Utf16ToUtf8(word);
    for (const std::u16string word : {u"źdźbłoo", u"gżegżułka", u"kmputer"})
        EXPECT_FALSE(r.spell.IsWordCorrect(word)) << Utf16ToUtf8(word);
    EXPECT_THAT(r.messages, ::testing::IsEmpty());
}

}  // namespace
}  // namespace ov::test
