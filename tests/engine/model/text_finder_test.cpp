// Tests of search and replace on a real document: the documented cases as a table, Polish case
// pairs, limits, backward search, attribute conditions, protection and replace-all checked
// against a plain string replacement.
#include <gtest/gtest.h>

#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/found_text_attr.h"
#include "engine/model/text_finder.h"
#include "tests/engine/model/editing_support.h"

namespace ov {
namespace {

struct Hit {
    int32_t pos;
    int32_t length;
};

// Every forward match from the start, as (block offset, length).
std::vector<Hit> FindAll(TWPTextFinder& f, const std::u16string& text)
{
    std::vector<Hit> hits;
    f.ToStart();
    while (f.Next(text) && hits.size() < 100) hits.push_back({f.GetFoundPos(), f.GetFoundLength()});
    return hits;
}

TEST(TextFinderTest, DocumentedCases)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string pattern;
        bool matchCase, wholeWord, stopsAtBlank, stopsAtDelimiter;
        std::vector<std::pair<int32_t, int32_t>> expected;  // paragraph offset, length
    };
    const std::vector<Case> cases = {
        {"repeated", u"xabcabc", u"abc", false, false, false, false, {{1, 3}, {4, 3}}},
        {"case folded", u"x äb", u"ÄB", false, false, false, false, {{2, 2}}},
        {"case kept", u"x äb", u"ÄB", true, false, false, false, {}},
        {"Polish pairs", u"Ąą Łł Żż", u"ąŁ", false, false, false, false, {}},
        {"Polish pairs folded", u"Ąą Łł Żż", u"ą", false, false, false, false, {{0, 1}, {1, 1}}},
        {"Polish ż", u"Żż", u"ż", false, false, false, false, {{0, 1}, {1, 1}}},
        {"Polish exact", u"Łódź łódź", u"łódź", true, false, false, false, {{5, 4}}},
        {"whole word inside", u"concatenate", u"cat", false, true, false, false, {}},
        {"whole word", u"a cat.", u"cat", false, true, false, false, {{2, 3}}},
        {"whole word at ends", u"cat x cat", u"cat", false, true, false, false, {{0, 3}, {6, 3}}},
        {"whole word after a dash", u"Warszawa–Kraków", u"Kraków", false, true, false, false, {{9, 6}}},
        {"whole words between marks",
         u"«kot» —kot… kot—",
         u"kot",
         false,
         true,
         false,
         false,
         {{1, 3}, {7, 3}, {12, 3}}},
        {"wildcard to end", u"xa b\tc", u"a*", false, false, false, false, {{1, 5}}},
        {"wildcard to blank", u"xab c", u"a*", false, false, true, false, {{1, 2}}},
        {"wildcard to tab", u"xab\tc", u"a*", false, false, true, false, {{1, 2}}},
        {"wildcard to no-break space", u"xab\u00A0c", u"a*", false, false, true, false, {{1, 2}}},
        {"wildcard inside", u"abbbc", u"a*c", false, false, false, false, {{0, 5}}},
        {"wildcard stops at delimiter", u"ab c", u"a*c", false, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditingDocument ed;
        ed.AddW(c.text);
        ed.Cursor().MoveToParagraph(ed.body->PeekFirstPar(), 0);
        TWPTextFinder& f = ed.Cursor().Finder();
        f.MatchCase = c.matchCase;
        f.WholeWord = c.wholeWord;
        f.WildcardStopsAtBlank = c.stopsAtBlank;
        f.WildcardStopsAtDelimiter = c.stopsAtDelimiter;
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const Hit& h : FindAll(f, c.pattern)) got.push_back({h.pos, h.length});
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TextFinderTest, ParagraphEndsLimitsAndBackwards)
{
    test::EditingDocument ed;
    ed.Add("ala ma");
    ed.Add("kota ala");
    TParagraph* second = ed.body->PeekFirstPar()->Next();
    ed.Cursor().MoveToParagraph(second, 0);
    TWPTextFinder& f = ed.Cursor().Finder();
    f.ToStart();
    EXPECT_FALSE(f.Next(u"makota"));  // never across a paragraph end
    EXPECT_FALSE(f.Next(u"ma\rkota"));
    // Empty text again: the previous one.
    f.ToStart();
    EXPECT_TRUE(f.Next(u"ala"));
    EXPECT_EQ(f.GetFoundPos(), 0);
    EXPECT_TRUE(f.Next());
    EXPECT_EQ(f.GetFoundPos(), 7 + 5);
    // A limit: a match ending exactly at it is found, one needing the character at it is not.
    f.ToStart();
    f.LimitPar = second;
    f.LimitPos = 8;
    EXPECT_TRUE(f.Next(u"ala"));
    EXPECT_TRUE(f.Next(u"ala"));
    f.ToStart();
    f.LimitPos = 7;
    EXPECT_TRUE(f.Next(u"ala"));
    EXPECT_FALSE(f.Next(u"ala"));
    f.LimitPar = nullptr;
    // Backwards from the end: the last occurrence, then the one before.
    f.ToEnd();
    EXPECT_TRUE(f.Prev(u"ala"));
    EXPECT_EQ(f.StartPar, second);
    EXPECT_EQ(f.StartPos, 5);
    EXPECT_TRUE(f.Prev(u"ala"));
    EXPECT_EQ(f.StartPar, ed.body->PeekFirstPar());
    EXPECT_FALSE(f.Prev(u"ala"));
    // Backwards from the text's very start (as after the match standing there) finds nothing,
    // and does not begin again at the end.
    f.MoveTo(0);
    EXPECT_FALSE(f.Prev(u"ala"));
    // An empty search text finds nothing.
    TWPTextFinder& g = ed.Cursor().Finder();
    g.SearchText.clear();
    g.ToStart();
    EXPECT_FALSE(g.Next());
    EXPECT_EQ(g.ReplaceAll(u"", u""), 0);
}

TEST(TextFinderTest, AttributeConditionSkipsPartlyBoldMatches)
{
    test::EditingDocument ed;
    TParagraph* p = ed.Add("kot KOT kot");
    TWPCharAttrRecord bold;
    bold.Set(WPAT::CharStyleMask, 1);
    bold.Set(WPAT::CharStyleON, 1);
    const uint32_t word = uint32_t(ed.doc.Props()->AttrCache().AddRecord(bold));
    p->SetCharAttrAt(0, word);  // "k" of the first only
    for (int32_t i = 8; i < 11; ++i) p->SetCharAttrAt(i, word);
    ed.Cursor().MoveToParagraph(p, 0);
    TWPTextFinder& f = ed.Cursor().Finder();
    f.SearchAttr.SetStyleBits(1, 1);
    std::vector<Hit> hits = FindAll(f, u"kot");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].pos, 8);
}

TEST(TextFinderTest, ReplaceAllMatchesAPlainStringReplacement)
{
    test::EditingDocument ed;
    std::vector<std::u16string> lines = test::PolishLines();
    for (const auto& l : lines) ed.AddW(l);
    for (const auto& l : lines) ed.AddW(l);
    ed.Cursor().MoveToParagraph(ed.body->PeekFirstPar(), 0);
    TWPTextFinder& f = ed.Cursor().Finder();
    f.MatchCase = true;
    f.ToStart();
    const std::u16string word = u"łódź", replacement = u"Łódka i łódź";
    int32_t expectedCount = 0;
    std::string expected;
    for (int round = 0; round < 2; ++round)
        for (std::u16string l : lines) {
            for (size_t at = l.find(word); at != std::u16string::npos; at = l.find(word, at + replacement.size())) {
                l.replace(at, word.size(), replacement);
                ++expectedCount;
            }
            expected += Utf16ToUtf8(l) + "\n";
        }
    EXPECT_EQ(f.ReplaceAll(word, replacement), expectedCount);
    EXPECT_EQ(expectedCount, 2);
    EXPECT_EQ(ed.Text(), expected);
    // Case-insensitive: "Łódź" too; "a" by "aa" on "aaa" ends with six.
    test::EditingDocument small;
    TParagraph* p = small.Add("aaa");
    small.Cursor().MoveToParagraph(p, 0);
    small.Cursor().Finder().ToStart();
    EXPECT_EQ(small.Cursor().Finder().ReplaceAll(u"a", u"aa"), 3);
    EXPECT_EQ(p->Text(), u"aaaaaa");
}

TEST(TextFinderTest, ReplacingSkipsProtectedMatchesAndIsUndone)
{
    test::EditingDocument ed;
    TParagraph* p = ed.Add("kot i kot i kot");
    ed.Cursor().MoveToParagraph(p, 0);
    ed.engine.protectedProp = 1u << ppProtectSelectedTextToo;
    // The second "kot" stands at 7 once the first has become "pies".
    ed.engine.protectedAt.push_back({p, 7, wpprot::NoDeleteChar});
    ed.engine.editOptions = 1u << wpActivateUndo;
    const std::string before = ed.Dump();
    TWPTextFinder& f = ed.Cursor().Finder();
    f.ToStart();
    ed.doc.BeginUndoGroup();
    EXPECT_EQ(f.ReplaceAll(u"kot", u"pies"), 2);
    ed.doc.EndUndoGroup();
    EXPECT_EQ(p->Text(), u"pies i kot i pies");
    ed.doc.Undo();
    EXPECT_EQ(ed.Dump(), before);
    // Clearing the document forgets the search position.
    f.ToStart();
    EXPECT_TRUE(f.Next(u"kot"));
    ed.doc.Clear(false, false);
    EXPECT_EQ(f.StartPar, nullptr);
    EXPECT_EQ(f.EndPar, nullptr);
}

// Formatting every match through the found-text interface is undone and redone on the
// document's own undo stack, and a paragraph that leaves the tree takes the found range along.
TEST(TextFinderTest, FormattingTheFoundTextIsUndoneAndRedone)
{
    test::EditingDocument ed;
    for (const auto& line : test::PolishLines()) ed.AddW(line);
    ed.engine.editOptions = 1u << wpActivateUndo;
    ed.Cursor().MoveToParagraph(ed.body->PeekFirstPar(), 0);
    const std::string before = ed.Dump();
    TWPTextFinder& f = ed.Cursor().Finder();
    TWPFoundTextAttrInterface& found = *f.FoundAttr;
    f.ToStart();
    int32_t matches = 0;
    ed.doc.BeginUndoGroup();
    while (f.Next(u"ó")) {
        found.IncludeStyle(afsBold);
        ++matches;
    }
    ed.doc.EndUndoGroup();
    ASSERT_GT(matches, 1);
    const std::string after = ed.Dump();
    ASSERT_NE(after, before);
    // Every match, and nothing else, is bold: a search for bold text finds them all.
    f.SearchAttr.SetStyleBits(1, 1);
    int32_t bold = 0;
    f.ToStart();
    while (f.Next(u"ó")) ++bold;
    EXPECT_EQ(bold, matches);
    f.ToStart();
    EXPECT_FALSE(f.Next(u"ł"));  // next to a match, but not bold
    f.SearchAttr.Clear();
    ASSERT_TRUE(ed.doc.Undo());
    EXPECT_EQ(ed.Dump(), before);
    ed.doc.Redo();
    EXPECT_EQ(ed.Dump(), after);

    f.ToStart();
    ASSERT_TRUE(f.Next(u"ó"));
    TParagraph* par = f.StartPar;
    ed.Cursor().MoveToParagraph(ed.body->PeekFirstPar() == par ? par->Next() : ed.body->PeekFirstPar(), 0);
    par->DeleteParagraph();
    EXPECT_FALSE(found.Refresh(false));
}

}  // namespace
}  // namespace ov
