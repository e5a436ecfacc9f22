// Tests of the writers' buffered output: the byte, number, character, escaping, base64 and
// hexadecimal helpers, the buffer boundaries, failed writes and taking output back.
#include "tests/engine/formats/full_stream.h"
#include "engine/formats/writer_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/memory_stream.h"

namespace ov {
namespace {

// Each test drives a TWPWriterOutput attached to a stream, flushes it, and compares the bytes that
// arrived with a literal or a string built alongside. Flush comes before Content because written
// bytes may still be pending in the writer. Content copies by the stream's size, so zero bytes in
// the output are compared too. The failed-write test instead looks at the results that the calls
// return and the flag that stays set.
std::string Content(TMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

using test::FullStream;

TEST(WriterOutputTest, TextHelpersWriteTheExpectedBytes)
{
    struct Case {
        const char* name;
        std::function<void(TWPWriterOutput&)> write;
        std::string bytes;
    };
    // Expected bytes containing a zero are built with an explicit length, as a plain literal would
    // end at the zero. The character 0x80 becomes U+20AC, low byte first, while 0x81 passes
    // through with its value unchanged.
    const Case cases[] = {
        {"integer", [](TWPWriterOutput& o) { o.WriteInteger(-2147483647 - 1); }, "-2147483648"},
        {"unicode euro", [](TWPWriterOutput& o) { o.WriteUnicodeChar(0x80); }, std::string("\xAC\x20", 2)},
        {"unicode A", [](TWPWriterOutput& o) { o.WriteUnicodeChar(u'A'); }, std::string("A\0", 2)},
        {"unicode undefined", [](TWPWriterOutput& o) { o.WriteUnicodeChar(0x81); }, std::string("\x81\0", 2)},
        {"unicode big-endian",
         [](TWPWriterOutput& o) {
             o.BigEndian = true;
             o.WriteUnicodeChar(u'A');
         },
         std::string("\0A", 2)},
        {"escaped apostrophe", [](TWPWriterOutput& o) { o.WriteEscapedChar(u'\''); }, "&#39;"},
        {"escaped U+0100", [](TWPWriterOutput& o) { o.WriteEscapedChar(0x100); }, "&#256;"},
        {"escaped markup",
         [](TWPWriterOutput& o) {
             // The range covers the literal's terminating zero as well, which the test for c
             // skips.
             for (char16_t c : u"<>&\u00A0\u00E9")
                 if (c) o.WriteEscapedChar(c);
         },
         "&lt;&gt;&amp;&nbsp;\xE9"},
        {"escaped string", [](TWPWriterOutput& o) { o.WriteEscapedString("5% \"x\"\t\xA0"); },
         "5&#37; &#34;x&#34;&#9;&nbsp;"},
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        TWPWriterOutput out;
        out.SetStream(&stream);
        c.write(out);
        EXPECT_TRUE(out.Flush());
        EXPECT_EQ(Content(stream), c.bytes) << c.name;
    }
}

TEST(WriterOutputTest, Base64GivesPaddedGroupsOfFourAndBreaksLinesAfterThirtyGroups)
{
    struct Case {
        std::string data;
        std::string text;
    };
    // The text of the 90-byte row is not compared; the branch on the size below checks that row.
    const Case cases[] = {
        {"abc", "YWJj"},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {std::string(90, 'a'), std::string(120, ' ')},
    };
    for (const Case& c : cases) {
        TMemoryStream data, stream;
        data.WriteBuffer(c.data.data(), int64_t(c.data.size()));
        TWPWriterOutput out;
        out.SetStream(&stream);
        ASSERT_TRUE(out.WriteBase64(data));
        out.Flush();
        const std::string text = Content(stream);
        if (c.data.size() == 90) {
            // 90 bytes make 30 groups of 4 characters, 120 in all, and the line break brings them
            // to 122.
            ASSERT_EQ(text.size(), 122u);
            EXPECT_EQ(text.substr(0, 4), "YWFh");
            EXPECT_EQ(text.substr(120), "\r\n");
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(WriterOutputTest, HexAndBinaryDataStartAtTheOffset)
{
    TMemoryStream data, stream;
    data.WriteBuffer("\x01\xAB\xFF", 3);
    TWPWriterOutput out;
    out.SetStream(&stream);
    // Offset 1 skips the first byte and gives "abff" in hexadecimal; offset 2 copies the last byte
    // raw. Offset 9 lies past the three bytes: it writes nothing and still succeeds.
    EXPECT_TRUE(out.WriteBinaryData(data, true, 1));
    EXPECT_TRUE(out.WriteBinaryData(data, false, 2));
    EXPECT_TRUE(out.WriteBinaryData(data, false, 9));
    out.Flush();
    EXPECT_EQ(Content(stream), "abff\xFF");
}

TEST(WriterOutputTest, LongAndManySmallWritesArriveInOrder)
{
    TMemoryStream stream;
    TWPWriterOutput out;
    out.SetStream(&stream);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        out.WriteByte(uint8_t('a' + i % 26));
        expected.push_back(char('a' + i % 26));
        // True for i = 0, 700, 1400, 2100 and 2800, so strings of 5000 to 7800 characters land
        // between the small writes.
        if (i % 700 == 0) {
            const std::string big(5000 + i, char('0' + i % 10));
            out.WriteString(big);
            expected += big;
        }
        out.WriteInteger(i);
        expected += std::to_string(i);
    }
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(Content(stream), expected);
}

TEST(WriterOutputTest, AFailedWriteIsReportedAndRemembered)
{
    FullStream stream(100);
    TWPWriterOutput out;
    out.SetStream(&stream);
    bool allOk = true;
    // WriteByte stands first so that it is still called after an earlier failure.
    for (int i = 0; i < 10000; ++i) allOk = out.WriteByte('x') && allOk;
    // The failure may show in a write or only in the flush; either is accepted.
    EXPECT_FALSE(allOk && out.Flush());
    EXPECT_TRUE(out.WriteFailed());
}

TEST(WriterOutputTest, SetPositionTakesBackWhatFollowsIt)
{
    TMemoryStream stream;
    TWPWriterOutput out;
    out.SetStream(&stream);
    out.WriteString("keep");
    const int64_t mark = out.GetPosition();
    // The position counts the four bytes although no Flush was called yet.
    EXPECT_EQ(mark, 4);
    out.WriteString("drop this flushed part");
    out.Flush();
    out.WriteString("and this pending part");
    // At this point 26 bytes were flushed and more are pending; going back to 4 must drop both
    // parts.
    out.SetPosition(mark);
    out.WriteString("!");
    out.Flush();
    EXPECT_EQ(Content(stream), "keep!");
}

}  // namespace
}  // namespace ov
