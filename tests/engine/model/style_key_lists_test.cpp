// Tests of the key lists of style texts.
#include "engine/model/style_key_lists.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Parses style texts such as "IL:720;SB:120;" into key=value lines, then changes and reads single
// values, comparing whole lists through this helper so that order and leftovers count too.
std::vector<std::string> Lines(const TStringList& s)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.Count(); ++i) out.push_back(s.Get(i));
    return out;
}

TEST(StyleKeyLists, SplitTable)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case {"IL:720;SB:120;", {"IL=720", "SB=120"}},
                          {"", {}},
                          {"cF:Times New Roman;cS:1200", {"cF=Times New Roman", "cS=1200"}},
                          {"NT:\"a;b\";x:1", {"NT=\"a", "b\"", "x=1"}},
                          {";;", {"", ""}}}) {
        TStringList s;
        // An entry from before must be gone after the call, which shows that the list is replaced
        // and not extended.
        s.Add("old");
        SetStringsFromDUDAZ(s, c.text);
        EXPECT_EQ(Lines(s), c.lines) << c.text;
    }
    TStringList q;
    StringsFromSemicolonText(q, "\"a;b\";\"say \"\"hi\"\"\"");
    EXPECT_EQ(Lines(q), (std::vector<std::string> {"a;b", "say \"hi\""}));
}

TEST(StyleKeyLists, SetValueAndValueAt)
{
    TStringList s;
    SetStringsFromDUDAZ(s, "IL:720;SB:120;");
    // Keys match in any case and the line takes the new spelling in its old place; an unknown key
    // is appended. An empty value removes the line, and adds none for an unknown key.
    StringsSetValue(s, "il", "360");
    StringsSetValue(s, "SA", "60");
    StringsSetValue(s, "SB", "");
    StringsSetValue(s, "none", "");
    EXPECT_EQ(Lines(s), (std::vector<std::string> {"il=360", "SA=60"}));
    EXPECT_EQ(StringsValueAt(s, 1), "60");
    s.Add("novalue");
    EXPECT_EQ(StringsValueAt(s, 2), "");
    EXPECT_EQ(StringsValueAt(s, 9), "");
}

}  // namespace
}  // namespace ov
