// Tests of the string builder (growth, words, key:value pairs, bracket-safe text) and of the
// field command splitter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/string_builder.h"
#include "engine/model/word_commands.h"

namespace ov {
namespace {

// Covers a byte string builder that also reads back what it holds, and a splitter for field
// commands. Appended text can be consumed as words, through a read position that moves on with
// each call, or as key:value pairs, where StartPairs comes first and ReadPair is then called until
// pkEnd. The pair accessors describe the current pair only, so ReadPairs copies them into a vector
// for the checks. Bracket-safe text links both sides: what is written must come back as one value.
std::string BuilderText(std::string_view text)
{
    TWPStringBuilder b(0, 1252);
    b.Append(text);
    return b.GetString();
}

TEST(StringBuilderTest, GrowsPastItsCapacityAndClears)
{
    TWPStringBuilder b(0, 1250);
    EXPECT_EQ(b.Capacity(), 255);
    EXPECT_FALSE(b.Modified());
    b.Append(std::string(300, 'x'));
    // An initial size of 0 still gives 255 bytes. The 300 appended bytes do not fit, and the
    // capacity becomes 255 + 300 = 555.
    EXPECT_EQ(b.Capacity(), 555);
    EXPECT_EQ(b.Length(), 300);
    EXPECT_TRUE(b.Modified());
    // Passing 0 empties the text but keeps code page 1250, while a nonzero argument also switches
    // the code page.
    b.Clear(0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_FALSE(b.Modified());
    EXPECT_EQ(b.CodePage(), 1250u);
    b.Clear(1252);
    EXPECT_EQ(b.CodePage(), 1252u);
    EXPECT_EQ(b.GetString(), "");
}

TEST(StringBuilderTest, AppendsNumbersKeysAndConvertedText)
{
    TWPStringBuilder b(10, 1250);
    b.AppendInt(-1230);
    b.AppendKeyInt("W", 0);
    b.AppendNoQuotes("it's");
    b.AppendNoDoubleQuotes("\"q\"");
    // The UTF-16 text is converted to the builder's code page 1250, where each of these four
    // letters is one byte.
    b.AppendWide(u"żółć");
    EXPECT_EQ(b.GetString(), "-1230W:0;itsq\xBF\xF3\xB3\xE6");
    std::string part;
    // Positions count from 0, so position 1 skips the minus sign.
    b.CopyText(1, 4, part);
    EXPECT_EQ(part, "1230");
    // The count is cut to what is left: two bytes here, not ten. A start past the end gives an
    // empty string.
    b.CopyText(b.Length() - 2, 10, part);
    EXPECT_EQ(part, "\xB3\xE6");
    b.CopyText(100, 1, part);
    EXPECT_EQ(part, "");
}

TEST(StringBuilderTest, ReadsWordsQuotedTextAndTheRest)
{
    TWPStringBuilder b(0, 1252);
    b.Append("  first \"two words\" \"\"\"deep\"\"\" last one ");
    std::string w;
    b.GetFirstWord(w);
    EXPECT_EQ(w, "first");
    b.ReadWord(w);
    EXPECT_EQ(w, "two words");
    b.ReadQuoted(w);
    EXPECT_EQ(w, "deep");
    b.ReadWord(w);
    EXPECT_EQ(w, "last");
    // The rest begins after the blank that follows the last word, but its own trailing blank is
    // kept.
    b.ReadRest(w);
    EXPECT_EQ(w, "one ");
    EXPECT_EQ(b.ReadPosition(), b.Length());
    // At the end of the text the output is emptied, so the previous word does not linger in it.
    b.ReadWord(w);
    EXPECT_EQ(w, "");
}

TEST(StringBuilderTest, TrimmedUnquoted)
{
    // Blanks and line ends are trimmed before the quotes are stripped, doubled ones included. The
    // last case keeps its quotes because the text does not start with one.
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>> {
             {"  \"abc\" \r\n", "abc"}, {"plain ", "plain"}, {"\"\"x\"\"", "x"}, {"", ""}, {"a\"b\"", "a\"b\""}}) {
        TWPStringBuilder b;
        b.Append(in);
        std::string t;
        b.GetTrimmedUnquoted(t);
        EXPECT_EQ(t, out) << in;
    }
}

struct Pair {
    TWPStringBuilder::TPairKind kind;
    std::string key;
    std::string value;
    int32_t number;
    uint32_t colour;
};

std::vector<Pair> ReadPairs(std::string_view text)
{
    TWPStringBuilder b;
    b.Append(text);
    std::vector<Pair> pairs;
    b.StartPairs();
    // The bound ends the loop even if ReadPair did not reach pkEnd, so such an error shows as a
    // wrong pair count instead of a hang.
    for (int guard = 0; guard < 100; ++guard) {
        auto kind = b.ReadPair();
        if (kind == TWPStringBuilder::pkEnd) break;
        pairs.push_back({kind, b.PairKey(), b.PairValue(), b.PairNumber(), b.PairColor()});
    }
    return pairs;
}

TEST(StringBuilderTest, ReadPairKinds)
{
    auto pairs = ReadPairs("Tab:[[a [[b]] c]];W:5; name : \"x;y\" ;s:'q';c:clRed;bad:12x;neg:-7;sp:12 ;end");
    // The final \"end\" has no colon and yields no pair, which leaves eight.
    ASSERT_EQ(pairs.size(), 8u);
    EXPECT_EQ(pairs[0].kind, TWPStringBuilder::pkText);
    EXPECT_EQ(pairs[0].key, "Tab");
    // Only the outer brackets are removed; the nested pair stays part of the value.
    EXPECT_EQ(pairs[0].value, "a [[b]] c");
    EXPECT_EQ(pairs[1].kind, TWPStringBuilder::pkNumber);
    EXPECT_EQ(pairs[1].key, "W");
    EXPECT_EQ(pairs[1].number, 5);
    EXPECT_EQ(pairs[2].key, "name ");  // blanks before the colon belong to the key
    EXPECT_EQ(pairs[2].value, "x;y");
    EXPECT_EQ(pairs[3].value, "q");
    EXPECT_EQ(pairs[4].kind, TWPStringBuilder::pkColor);
    // The red component sits in the lowest byte of the colour.
    EXPECT_EQ(pairs[4].colour, 0x0000FFu);
    EXPECT_EQ(pairs[5].kind, TWPStringBuilder::pkNumber);
    EXPECT_EQ(pairs[5].number, 0);  // a malformed number is 0
    EXPECT_EQ(pairs[6].number, -7);
    EXPECT_EQ(pairs[7].number, 12);  // blanks around a value are skipped
    EXPECT_TRUE(ReadPairs("").empty());
    TWPStringBuilder empty;
    EXPECT_FALSE(empty.StartPairs());
}

TEST(StringBuilderTest, UnclosedValuesRunToTheEnd)
{
    // The open quote swallows the semicolons too, so b:1 does not become a second pair.
    auto pairs = ReadPairs("a:'open;b:1;");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].value, "open;b:1;");
    // The inner ]] closes only the nested level, so the outer value is still open at the end.
    pairs = ReadPairs("a:[[x [[y]] z");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].value, "x [[y]] z");
}

TEST(StringBuilderTest, BracketSafeTextSurvivesInsideABracketedValue)
{
    EXPECT_EQ(BuilderText("x"), "x");
    TWPStringBuilder b;
    // Blanks separate neighbouring brackets, and those at both ends keep the text from joining
    // brackets written around it.
    b.AppendBracketSafe("[[x]]");
    EXPECT_EQ(b.GetString(), " [ [x] ] ");
    for (std::string text : {"[[x]]", "a]]]", "[[[", "]]]]", "[a[[b]]c]", "]", "[", "plain"}) {
        TWPStringBuilder w;
        w.Append("v:[[");
        w.AppendBracketSafe(text);
        w.Append("]];n:1;");
        auto pairs = ReadPairs(w.GetString());
        ASSERT_EQ(pairs.size(), 2u) << text;
        // The added blanks are removed before comparing, which works because no sample text
        // contains a blank. The pair n after it shows that the value ended at the right ]].
        std::string squeezed;
        for (char c : pairs[0].value)
            if (c != ' ') squeezed += c;
        EXPECT_EQ(squeezed, text);
        EXPECT_EQ(pairs[1].key, "n") << text;
    }
}

TEST(StringBuilderTest, TryParseInt32)
{
    int32_t v = 99;
    EXPECT_TRUE(TryParseInt32("-2147483648", v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_TRUE(TryParseInt32("2147483647", v));
    EXPECT_EQ(v, INT32_MAX);
    // The whole text must be a number in range: 2147483648 is one too many, and blanks, a plus
    // sign or trailing letters are refused.
    for (const char* bad : {"", "-", "2147483648", "12 ", " 1", "1a", "+1", "99999999999999999999"})
        EXPECT_FALSE(TryParseInt32(bad, v)) << bad;
}

TEST(WordCommandsTest, SplitsWordsAndSwitches)
{
    // A switch loses its backslash and joins the parameter after it as name=value. \\h is followed
    // by another switch, so it stays a bare name with an empty value.
    TWPWordCommands c(" DATE \\@ \"dd MMMM yyyy\" \\* MERGEFORMAT \\h \\o 12 ");
    ASSERT_EQ(c.Count(), 5);
    EXPECT_EQ(c[0], "DATE");
    EXPECT_EQ(c[1], "@=dd MMMM yyyy");
    EXPECT_EQ(c[2], "*=MERGEFORMAT");
    EXPECT_EQ(c[3], "h");
    EXPECT_EQ(c[4], "o=12");
    std::string v;
    c.GetValue("@", v);
    EXPECT_EQ(v, "dd MMMM yyyy");
    // Switch names are found regardless of case: \"O\" finds the value stored under o.
    c.GetValue("O", v);
    EXPECT_EQ(v, "12");
    c.GetValue("h", v);
    EXPECT_EQ(v, "");
    TWPWordCommands page("PAGE \\* MERGEFORMAT");
    ASSERT_EQ(page.Count(), 2);
    EXPECT_EQ(page[0], "PAGE");
    EXPECT_EQ(page[1], "*=MERGEFORMAT");
}

TEST(WordCommandsTest, NumbersNeverThrow)
{
    TWPWordCommands c("SYMBOL 0 abc 261 \\f \"Symbol\" \\s 10.5 \\w zły");
    EXPECT_DOUBLE_EQ(c.GetFloatValue("s"), 10.5);
    EXPECT_DOUBLE_EQ(c.GetFloatValue("w"), 0);
    EXPECT_DOUBLE_EQ(c.GetFloatValue("missing"), 0);
    std::u16string ch;
    // Takes the first usable number as a character code: 0 and abc are passed over, and 261 is
    // 0x105.
    c.GetNumberParam(ch);
    EXPECT_EQ(ch, u"\u0105");
    TWPWordCommands none("SYMBOL -3 x");
    // Neither -3 nor x is usable, so the character left from the previous call is cleared.
    none.GetNumberParam(ch);
    EXPECT_EQ(ch, u"");
    // 128512 is 0x1F600, above 0xFFFF, so the result is a surrogate pair of two UTF-16 units.
    TWPWordCommands wide("SYMBOL 128512");
    wide.GetNumberParam(ch);
    EXPECT_EQ(ch, u"\U0001F600");
}

}  // namespace
}  // namespace ov
