// The word check while typing with a handler on libhunspell and Debian's Polish dictionary
// (hunspell-pl) and hyphenation points from libhyphen: exactly the words that hunspell lists
// are marked, words in hyperlinks and merge fields are never offered, the word being typed
// waits, and the stored hyphenation points are where the line breaker breaks.
#include <hunspell/hunspell.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "layout_test_support.h"
#include "platform/core/code_page.h"
#include "platform/core/unicode.h"
#include "polish_hyphenator.h"
#include "tests/support/test_files.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::PolishHyphenator;

constexpr const char* kHyphenPatterns = OV_TEST_DATA "/layout/hyph_pl_PL.dic";

constexpr uint32_t kHyphenBit = 1u << 24, kCheckedBit = 1u << 25, kMisspelledBit = 1u << 26;

// The handler an application would install: hunspell decides, libhyphen gives the points.
class PolishChecker {
public:
    PolishChecker()
        : hunspell_(Hunspell_create("/usr/share/hunspell/pl_PL.aff", "/usr/share/hunspell/pl_PL.dic"),
                    &Hunspell_destroy)
    {
    }
    bool Loaded() const
    {
        std::ifstream dic("/usr/share/hunspell/pl_PL.dic");
        return hunspell_ && dic.good() && hyphenator_.Loaded();
    }
    void Attach(TWPRTFEnginePaint& engine)
    {
        engine.OnSpellCheckWord = [this](TWPRTFEnginePaint&, std::u16string& word, int32_t, TParagraph*,
                                         uint8_t(&hyphens)[16], uint8_t& flags) {
            offered.push_back(word);
            // The dictionary is in ISO-8859-2.
            const std::string bytes = Utf16ToCodePage(word, 28592);
            if (Hunspell_spell(hunspell_.get(), bytes.c_str()) == 0) flags |= 2;
            const std::vector<int32_t> points = hyphenator_.Points(word);
            if (!points.empty()) {
                int n = 0;
                for (int32_t p : points)
                    if (n < 15) hyphens[n++] = uint8_t(p);
                hyphens[n] = 0;
                flags |= 4;
            }
        };
    }
    std::vector<std::u16string> offered;

private:
    std::unique_ptr<Hunhandle, void (*)(Hunhandle*)> hunspell_;
    PolishHyphenator hyphenator_ {kHyphenPatterns};
};

// One checker for all tests: loading the dictionary takes a second.
PolishChecker& Checker()
{
    static PolishChecker checker;
    checker.offered.clear();
    return checker;
}

// A paragraph of a fixture line: <...> becomes a hyperlink, {...} a merge field.
TParagraph* ParOfLine(LayoutDoc& d, const std::u16string& line)
{
    TParagraph* p = d.Par(u"");
    for (char16_t c : line) {
        if (c == u'<' || c == u'>')
            InsertNewTextObj(*p, p->CharCount(), wpobjHyperlink, true, c == u'>', 0);
        else if (c == u'{' || c == u'}')
            InsertNewTextObj(*p, p->CharCount(), wpobjMergeField, true, c == u'}', 0);
        else
            p->AppendText(std::u16string(1, c), 0);
    }
    return p;
}

// The runs of characters that carry the misspelling bit.
std::vector<std::u16string> MarkedWords(TParagraph& p)
{
    std::vector<std::u16string> words;
    std::u16string word;
    for (int32_t i = 0; i <= p.CharCount(); ++i) {
        if (i < p.CharCount() && (p.CharAttrAt(i) & kMisspelledBit)) {
            word += p.Text()[size_t(i)];
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

using test::ReadFile;

TEST(WordCheckTest, HunspellMarksExactlyTheListedWords)
{
    PolishChecker& checker = Checker();
    ASSERT_TRUE(checker.Loaded()) << "hunspell-pl and hyphen-pl must be installed (scripts/deps)";
    LayoutDoc d;
    checker.Attach(*d.engine);
    std::vector<TParagraph*> pars;
    std::istringstream text(ReadFile(OV_TEST_DATA "/layout/spell-pl.txt"));
    for (std::string line; std::getline(text, line);) pars.push_back(ParOfLine(d, Utf8ToUtf16(line)));
    ASSERT_EQ(pars.size(), 5u);
    std::vector<std::u16string> marked;
    for (TParagraph* p : pars) {
        d.engine->CheckWords(*p, false, false);
        for (const std::u16string& w : MarkedWords(*p)) marked.push_back(w);
    }
    std::vector<std::u16string> expected;
    std::istringstream list(ReadFile(OV_TEST_DATA "/layout/spell-pl-expected.txt"));
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) expected.push_back(Utf8ToUtf16(line));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(marked, expected);
    // The hyperlink's and the merge field's words were never offered.
    const std::set<std::u16string> offered(checker.offered.begin(), checker.offered.end());
    for (const char16_t* hidden : {u"internetowej", u"ksiengarni", u"Kowalskii", u"Jannie"})
        EXPECT_EQ(offered.count(hidden), 0u) << Utf16ToUtf8(hidden);
    // A checked word is not offered again until an edit touches it.
    const size_t count = checker.offered.size();
    d.engine->CheckWords(*pars[0], false, false);
    EXPECT_EQ(checker.offered.size(), count);
    // A misspelling mark inside a field is removed.
    TParagraph* field = pars[3];
    for (int32_t i = 0; i < field->CharCount(); ++i)
        if (!field->IsDelimiterAt(i)) field->SetCharAttrAt(i, kMisspelledBit);
    d.engine->CheckWords(*field, false, false);
    EXPECT_EQ(MarkedWords(*field), std::vector<std::u16string>());
}

TEST(WordCheckTest, HyphenationPointsAreStoredAndUsedByTheLineBreaker)
{
    PolishChecker& checker = Checker();
    ASSERT_TRUE(checker.Loaded());
    LayoutDoc d;
    checker.Attach(*d.engine);
    TParagraph* p = d.Par(u"przedsiębiorstwo");
    d.engine->CheckWords(*p, false, false);
    // przed-się-bior-stwo: after the 5th, 8th and 12th characters.
    std::vector<int32_t> marks;
    for (int32_t i = 0; i < p->CharCount(); ++i) {
        EXPECT_TRUE(p->CharAttrAt(i) & kCheckedBit);
        if (p->CharAttrAt(i) & kHyphenBit) marks.push_back(i + 1);
    }
    EXPECT_EQ(marks, (std::vector<int32_t> {5, 8, 12}));
    // A narrow line: without any hyphenation callback the stored points break the word.
    d.doc->Layout.FormatOptions |= 1u << wpUseHyphenation;
    p->SetAttr(WPAT::IndentRight, 7000);
    p->IncludeState(wpps::NeedsReformat);
    d.Layout();
    ASSERT_GE(p->LineCount(), 2);
    const int32_t firstLine = p->LineLength(0);
    EXPECT_TRUE(firstLine == 5 || firstLine == 8 || firstLine == 12) << firstLine;
}

TEST(WordCheckTest, TheWordBeingTypedWaitsForTheCaretToLeaveIt)
{
    PolishChecker& checker = Checker();
    ASSERT_TRUE(checker.Loaded());
    LayoutDoc d;
    checker.Attach(*d.engine);
    TParagraph* p = d.Par(u"Mam ");
    d.Layout();
    TWPRTFDataCursor& c = d.doc->Cursor();
    c.SetActiveBlock(d.body);
    c.MoveToParagraph(p, 4, false, true);
    for (const char* key : {"c", "h", "l", "e", "p"}) {
        ASSERT_TRUE(d.engine->InputString(key, true, 1252));
        EXPECT_TRUE(d.engine->PendingWordCheck) << key;
        EXPECT_EQ(MarkedWords(*p), std::vector<std::u16string>()) << key;
    }
    d.engine->CheckPendingWord();
    EXPECT_FALSE(d.engine->PendingWordCheck);
    EXPECT_EQ(MarkedWords(*p), (std::vector<std::u16string> {u"chlep"}));
    // A word already marked is checked at once while it is corrected.
    c.MoveToParagraph(p, 8, false, true);
    ASSERT_TRUE(d.engine->InputString("b", true, 1252));
    EXPECT_EQ(MarkedWords(*p), (std::vector<std::u16string> {u"chlebp"}));
    EXPECT_EQ(p->Text(), u"Mam chlebp");
    c.MoveToParagraph(p, 9, false, true);
    ASSERT_TRUE(d.engine->InputString("\x7f", true, 1252));
    EXPECT_EQ(p->Text(), u"Mam chleb");
    EXPECT_EQ(MarkedWords(*p), std::vector<std::u16string>());
}

TEST(WordCheckTest, ParagraphsLeftForThePainterAreCheckedWhenPaintedWithoutReplacing)
{
    LayoutDoc d;
    d.engine->SpellCheckStrategie = wpspCheckInPaint;
    std::vector<std::u16string> offered;
    // A handler that would correct "kotta" if it were allowed to.
    d.engine->OnSpellCheckWord = [&](TWPRTFEnginePaint&, std::u16string& word, int32_t, TParagraph*, uint8_t(&)[16],
                                     uint8_t& flags) {
        offered.push_back(word);
        if (word == u"kotta") {
            word = u"kota";
            flags |= 2 | 8;
        }
    };
    TParagraph* p = d.Par(u"Ala ma kotta");
    d.Layout();
    // Measuring left the check to the painter.
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(p->HasOwnState(kStateCheckAtPaint));
    TRecordingCanvas canvas(600, 600, TSize {5100, 6600});
    TWPVirtPage& page = d.Page(0);
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, canvas, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(offered, (std::vector<std::u16string> {u"Ala", u"ma", u"kotta"}));
    EXPECT_FALSE(p->HasOwnState(kStateCheckAtPaint));
    EXPECT_EQ(p->Text(), u"Ala ma kotta");
    EXPECT_EQ(MarkedWords(*p), (std::vector<std::u16string> {u"kotta"}));
    // Painted again: nothing is offered again.
    d.engine->PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, canvas, 0, 600, 600, -1, -1, 16, &page);
    EXPECT_EQ(offered.size(), 3u);
}

}  // namespace
}  // namespace ov
