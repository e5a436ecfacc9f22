// Recognising UTF-8 input: a table of byte sequences, the sample window, and the conversion.
#include "engine/formats/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

void Fill(TMemoryStream& stream, std::string_view bytes)
{
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
}

std::string Cp1250(std::u16string_view text)
{
    return Utf16ToCodePage(text, 1250);
}

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool expected;
};

TEST(Utf8DetectTest, TableOfInputs)
{
    // As the whole text is checked in pieces, and as it is checked in memory.
    const Utf8Case cases[] = {
        {"Polish text", Utf16ToUtf8(u"Zażółć gęślą jaźń. Łódź, Kraków."), true},
        {"the same in 1250", Cp1250(u"Zażółć gęślą jaźń. Łódź, Kraków."), false},
        // "Óś" in 1250 is 0xD3 0x9C, a valid two-byte sequence; the "ń" later is not.
        {"1250 that starts like UTF-8", Cp1250(u"Óśmy dzień tygodnia"), false},
        {"pure ASCII", "plain letters only", false},
        {"empty", "", false},
        {"two-byte sequence", "abc\xC3\xA9", true},
        {"Latin-1 letter alone", "abc\xE9", false},
        {"Latin-1 letter before ASCII", "abc\xE9z", false},
        {"byte-order mark", "\xEF\xBB\xBF", true},
        {"byte-order mark before junk", "\xEF\xBB\xBF\xFF\xFE", true},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"highest code", "\xF4\x8F\xBF\xBF", true},
        {"four-byte emoji", "\xF0\x9F\x98\x80", true},
        {"overlong two-byte", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"extra continuation byte", "\xC3\xA9\xA9", false},
        {"lone continuation byte", "a\x80", false},
        {"truncated at the end", "ok \xE2\x82", false},
        {"truncated four-byte", "\xF0\x9F\x98", false},
        {"lead byte 0xF5", "\xF5\x80\x80\x80", false},
        {"valid, then broken", "\xC3\xA9 and \xC3", false},
        // A few stray bytes among UTF-8 letters: at least two letters for each, at most four.
        {"two letters and a stray byte", "\xC3\xA9t\xC3\xA9\x80", true},
        {"two letters, then a cut one",
         "\xC5\x82\xC3\xB3"
         "d\xC5",
         true},
        {"a letter cut in the middle",
         "\xC5\x82\xC5 \xC3\xB3"
         "d\xC5\xBA",
         true},
        {"two letters and two stray bytes", "\xC3\xA9t\xC3\xA9\x80\x80", false},
        {"four stray bytes among eight letters",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82 \x9C \xC5", true},
        {"five stray bytes among ten letters",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82 \x9C \xC5 \xFF",
         false},
        {"a four-byte letter cut after three bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xF0\x9F\x98",
         true},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryStream stream;
        Fill(stream, c.bytes);
        EXPECT_EQ(IsUTF8Stream(stream), c.expected);
        EXPECT_EQ(stream.GetPosition(), 0);
    }
}

TEST(Utf8DetectTest, StartsAtThePositionAndLeavesIt)
{
    TMemoryStream stream;
    Fill(stream, "\xE9 Latin-1 first, then \xC5\x82");
    EXPECT_FALSE(IsUTF8Stream(stream));
    stream.SetPosition(1);
    EXPECT_TRUE(IsUTF8Stream(stream));
    EXPECT_EQ(stream.GetPosition(), 1);
    stream.SetPosition(stream.GetSize());
    EXPECT_FALSE(IsUTF8Stream(stream));
}

// The whole text decides, read in pieces: a text that is UTF-8 for its first pieces and in a
// code page after them is not UTF-8, but one with a stray byte or a letter cut at its end is, and
// a sequence split between two pieces is whole.
TEST(Utf8DetectTest, TheWholeTextDecides)
{
    const std::string polish = Utf16ToUtf8(u"Zażółć gęślą jaźń. Łódź, Kraków.\r\n");
    std::string utf8;
    while (utf8.size() < 3 * size_t(kUTF8ChunkSize)) utf8 += polish;
    const std::string ascii(size_t(kUTF8ChunkSize) * 2, 'a');
    const std::string split = std::string(size_t(kUTF8ChunkSize) - 1, 'a') + "\xC5\x82 i dalej";
    // Line starts in the first piece and in the second.
    const size_t lineA = utf8.find('\n', 100) + 1, lineB = utf8.find('\n', size_t(kUTF8ChunkSize) + 100) + 1;
    const Utf8Case cases[] = {
        {"UTF-8 over several pieces", utf8, true},
        // A word of a few letters in 1250 is a few stray bytes; a line of them is a part in 1250.
        {"UTF-8, then a word in 1250", utf8 + Cp1250(u"żółw"), true},
        {"UTF-8, then a line in 1250", utf8 + Cp1250(u"Zażółć gęślą jaźń."), false},
        {"UTF-8, then one Latin-1 letter at the very end", utf8 + "\xE9", true},
        {"ASCII for two pieces, then UTF-8", ascii + "\xC3\xA9", true},
        {"ASCII for two pieces, then 1250", ascii + Cp1250(u"ł"), false},
        {"a sequence split between pieces", split, true},
        {"a sequence split between pieces, broken in the next", split.substr(0, size_t(kUTF8ChunkSize)) + "\x41",
         false},
        {"cut off by the end after pieces", utf8 + "\xE2\x82", true},
        {"a stray byte in two pieces",
         utf8.substr(0, lineA) + "\x9C" + utf8.substr(lineA, lineB - lineA) + "\x9C" + utf8.substr(lineB), true},
        {"stray bytes in every piece, more than a few",
         utf8 + "\x9C" + utf8 + "\x9C" + utf8 + "\x9C" + utf8 + "\x9C\x9C", false},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryStream stream;
        Fill(stream, c.bytes);
        EXPECT_EQ(IsUTF8Stream(stream), c.expected);
        EXPECT_EQ(stream.GetPosition(), 0);
    }
}

TEST(Utf8ConvertTest, ConvertsToTheSystemCodePage)
{
    const std::u16string polish = u"Zażółć gęślą jaźń";
    TMemoryStream stream;
    Fill(stream, "\xEF\xBB\xBF" + Utf16ToUtf8(polish));
    stream.SetPosition(5);
    ConvertUTF8Stream(&stream);
    EXPECT_EQ(stream.GetPosition(), 0);
    const std::string expected = Utf16ToCodePage(polish, DefaultAnsiCodePage());
    ASSERT_EQ(stream.GetSize(), int64_t(expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), expected.size()), expected);

    TMemoryStream empty;
    ConvertUTF8Stream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
    ConvertUTF8Stream(nullptr);
}

}  // namespace
}  // namespace ov
