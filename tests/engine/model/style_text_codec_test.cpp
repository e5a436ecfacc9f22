// Tests of style texts in 8-bit code pages: every character survives the round trip.
#include "engine/model/style_text_codec.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

// Encodes UTF-16 text to bytes of a code page and decodes it again, with characters the page lacks
// written as decimal references such as "&#380;". Text that already looks like a reference must
// come back as text, so "&#65; is not A" may not turn into "A is not A".
TEST(StyleTextCodec, RoundTripsEveryCharacter)
{
    const std::u16string texts[] = {
        u"Nagłówek 1", u"Zażółć gęślą jaźń", u"Σχόλιο", u"注释 😀", u"R&D", u"&#65; is not A",
        u"a?b",        u"\u20AC 5",          u"",       u"&",      u"&#",  u"tab\there",
    };
    for (uint32_t page : {1252u, 1250u, 1251u}) {
        for (const std::u16string& t : texts) {
            std::string encoded = EncodeStyleText(t, page);
            EXPECT_EQ(DecodeStyleText(encoded, page), t) << encoded << " in " << page;
        }
    }
}

TEST(StyleTextCodec, WritesPlainBytesWhereThePageHoldsTheCharacter)
{
    EXPECT_EQ(EncodeStyleText(u"Zażółć", 1250), "Za\xBF\xF3\xB3\xE6");
    EXPECT_EQ(EncodeStyleText(u"Zażółć", 1252), "Za&#380;\xF3&#322;&#263;");  // no best-fit "z"
    // One reference for the whole code point, not one for each half of the surrogate pair.
    EXPECT_EQ(EncodeStyleText(u"😀", 1252), "&#128512;");
    EXPECT_EQ(EncodeStyleText(u"R&D", 1252), "R&D");
}

TEST(StyleTextCodec, LeavesMalformedReferencesAlone)
{
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    for (const Case& c : {Case {"&#;", u"&#;"},
                          {"&#12", u"&#12"},
                          {"&#55296;", u"&#55296;"},
                          {"&#1114112;", u"&#1114112;"},
                          {"&#99999999999;", u"&#99999999999;"},
                          {"&#65;&#66;", u"AB"}})
        EXPECT_EQ(DecodeStyleText(c.bytes, 1252), c.text) << c.bytes;
}

}  // namespace
}  // namespace ov
