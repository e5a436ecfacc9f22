// Tests of the readers' byte source: memory and buffered modes, moving back, and the token
// readers for numbers, delimited texts and hexadecimal bytes.
#include "engine/formats/reader_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"

namespace ov {
namespace {

// A stream that is not a memory stream, so that the reader uses its buffer.
class PlainStream : public TStream {
public:
    explicit PlainStream(std::string bytes) : bytes_(std::move(bytes)) { }
    int64_t Read(void* buffer, int64_t count) override
    {
        // Limits the count to what remains: with 5 bytes and position 3, a request for 10 copies
        // 2. At the end it gives 0.
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes_.size()) - pos_));
        std::copy_n(bytes_.data() + pos_, n, static_cast<char*>(buffer));
        pos_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        pos_ = origin == soBeginning ? offset : origin == soCurrent ? pos_ + offset : int64_t(bytes_.size()) + offset;
        return pos_;
    }
    int64_t GetSize() const override { return int64_t(bytes_.size()); }
    void SetSize(int64_t) override { }

private:
    std::string bytes_;
    int64_t pos_ = 0;
};

// Runs every case in both modes.
class ReaderInputTest : public ::testing::TestWithParam<bool> {
protected:
    // May be called repeatedly in one test: each call replaces the stream and restarts the same
    // input on it. The stream is kept in a member because the input goes on reading from it after
    // this returns.
    TWPReaderInput& Open(const std::string& bytes, int64_t start = 0)
    {
        if (GetParam()) {
            auto memory = std::make_unique<TMemoryStream>();
            memory->WriteBuffer(bytes.data(), int64_t(bytes.size()));
            stream_ = std::move(memory);
        } else {
            stream_ = std::make_unique<PlainStream>(bytes);
        }
        input_.Start(*stream_, start);
        // Makes sure the parameter really selected the mode, since otherwise both runs could
        // exercise the same path.
        EXPECT_EQ(input_.MemoryMode(), GetParam());
        return input_;
    }
    // Uses up the input, so position checks have to come before it. A zero byte does not end the
    // loop, only a negative result does.
    std::string Rest()
    {
        std::string rest;
        for (int32_t c; (c = input_.ReadChar()) >= 0;) rest.push_back(char(c));
        return rest;
    }

    // Declared before input_, so it is destroyed after the input that reads from it.
    std::unique_ptr<TStream> stream_;
    TWPReaderInput input_;
};

TEST_P(ReaderInputTest, ReadsFromTheStartPositionToTheEndAndKeepsTheLastBytes)
{
    TWPReaderInput& in = Open("xyABC", 2);
    // Positions count from the beginning of the stream, not from the start position.
    EXPECT_EQ(in.ReadPosition(), 2);
    EXPECT_EQ(Rest(), "ABC");
    EXPECT_EQ(in.ReadChar(), -1);
    // A read at the end also enters the history, as 255. Rest met the end once and ReadChar once
    // more, so two such values stand before 'C'.
    EXPECT_EQ(in.LastByte(0), 255);
    EXPECT_EQ(in.LastByte(1), 255);
    EXPECT_EQ(in.LastByte(2), 'C');
}

TEST_P(ReaderInputTest, UnreadGoesBackAcrossBufferBoundaries)
{
    std::string bytes(20000, 'a');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
    TWPReaderInput& in = Open(bytes);
    // Reads past the 8192-byte buffer, so that going back 100 from 8200 lands at 8100, in bytes
    // the buffered mode has already replaced.
    for (int i = 0; i < 8200; ++i) in.ReadChar();
    in.UnreadChars(100);
    EXPECT_EQ(in.ReadPosition(), 8100);
    EXPECT_EQ(in.ReadChar(), 'a' + 8100 % 26);
    // Zero and negative counts move nothing: the next byte is 8101, right after the one just read.
    in.UnreadChars(0);
    in.UnreadChars(-3);
    EXPECT_EQ(in.ReadChar(), 'a' + 8101 % 26);
}

TEST_P(ReaderInputTest, AheadShowsTheBytesAtHandAndSkipStepsPastThem)
{
    std::string bytes(10000, 'a');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
    TWPReaderInput& in = Open(bytes, 1);
    if (!GetParam()) {
        // Nothing is at hand before the first read fills the buffer.
        EXPECT_TRUE(in.Ahead().empty());
        EXPECT_EQ(in.ReadChar(), 'b');
        // Returns to position 1 while the filled buffer stays at hand, so Ahead can show all of
        // it.
        in.UnreadChars(1);
    }
    std::span<const uint8_t> ahead = in.Ahead();
    ASSERT_EQ(ahead.size(), GetParam() ? bytes.size() - 1 : size_t(TWPReaderInput::kBufferSize));
    EXPECT_EQ(std::string(ahead.begin(), ahead.begin() + 3), "bcd");
    // Skipped bytes enter the history as if they had been read: b, c, d and e are passed, leaving
    // 'e' as the latest and position 1 + 4 = 5.
    in.Skip(4);
    EXPECT_EQ(in.ReadPosition(), 5);
    EXPECT_EQ(in.LastByte(0), 'e');
    EXPECT_EQ(in.LastByte(1), 'd');
    EXPECT_EQ(in.LastByte(2), 'c');
    EXPECT_EQ(in.ReadChar(), 'f');
    // Stepping to the end of what is at hand leaves the rest to the next read.
    in.Skip(in.Ahead().size());
    if (GetParam()) {
        EXPECT_EQ(in.ReadChar(), -1);
    } else {
        EXPECT_TRUE(in.Ahead().empty());
        // The start position 1 plus one full buffer of 8192.
        EXPECT_EQ(in.ReadPosition(), 8193);
        EXPECT_EQ(Rest(), bytes.substr(8193));
    }
}

TEST_P(ReaderInputTest, UnreadNeverGoesBeforeTheStart)
{
    TWPReaderInput& in = Open("AB");
    in.ReadChar();
    // Only one byte was read, so going back 50 stops at position 0.
    in.UnreadChars(50);
    EXPECT_EQ(Rest(), "AB");
}

TEST_P(ReaderInputTest, ReadIntegerCases)
{
    struct Case {
        const char* input;
        int32_t value;
        const char* rest;
    };
    // A minus after a digit ends the number, while two leading ones cancel out. Nine digits are
    // kept, which fits 32 bits, and further digits are consumed without effect, so
    // "1234567890123x" leaves only "x". A lone minus is consumed too and gives 0.
    const Case cases[] = {
        {"-12 ", -12, " "}, {"12-5", 12, "-5"}, {"--7", 7, ""}, {"1234567890123x", 123456789, "x"},
        {"abc", 0, "abc"},  {"-x", 0, "x"},     {"", 0, ""},
    };
    for (const Case& c : cases) {
        TWPReaderInput& in = Open(c.input);
        EXPECT_EQ(in.ReadInteger(), c.value) << c.input;
        EXPECT_EQ(Rest(), c.rest) << c.input;
    }
}

TEST_P(ReaderInputTest, ReadUntilCharStopsAtLineEndsAndPutsEverythingBack)
{
    struct Case {
        // A std::string rather than a plain pointer, because one case holds a zero byte in the
        // middle and its length has to be given.
        std::string input;
        const char* text;
        const char* rest;
    };
    const Case cases[] = {
        {"name;rest", "name", "rest"},       {"na\rme;", "", "na\rme;"}, {"na\nme;", "", "na\nme;"},
        {std::string("na\0me;", 6), "", ""}, {"name", "", "name"},
    };
    for (const Case& c : cases) {
        TWPReaderInput& in = Open(c.input);
        // The old content shows that the text is cleared even when the delimiter is not found.
        std::string text = "old";
        in.ReadUntilChar(';', text);
        EXPECT_EQ(text, c.text);
        // What remains after a zero byte is not checked; the other failing cases must leave the
        // input whole. On success the delimiter itself is consumed.
        if (c.input.find('\0') == std::string::npos) {
            EXPECT_EQ(Rest(), c.rest);
        }
    }
}

TEST_P(ReaderInputTest, ReadHexByteCases)
{
    struct Case {
        const char* input;
        bool ok;
        int32_t value;
        const char* rest;
    };
    // Both letter cases count as digits: "aF" is 10 * 16 + 15 = 175. If either digit is missing or
    // wrong, both places are put back, so "0g" stays complete.
    const Case cases[] = {
        {"aF", true, 175, ""}, {"0g", false, 0, "0g"}, {"g0", false, 0, "g0"}, {"7", false, 0, "7"}, {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        TWPReaderInput& in = Open(c.input);
        int32_t value = 0;
        EXPECT_EQ(in.ReadHexByte(value), c.ok) << c.input;
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(Rest(), c.rest) << c.input;
    }
}

TEST_P(ReaderInputTest, ReadWordIsLeastSignificantFirst)
{
    TWPReaderInput& in = Open("\x41\x01\x42");
    // The first byte is the low one: 0x41 + 0x01 * 256 = 0x0141. The single byte left over cannot
    // make a word, so the next call gives -1.
    EXPECT_EQ(in.ReadWord(), 0x0141);
    EXPECT_EQ(in.ReadWord(), -1);
}

TEST_P(ReaderInputTest, CopyToStreamCopiesAtMostWhatRemains)
{
    TWPReaderInput& in = Open("0123456789");
    in.ReadChar();
    TMemoryStream target;
    EXPECT_TRUE(in.CopyToStream(target, 4, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Memory()), size_t(target.GetSize())), "1234");
    // With true as the last argument the bytes are passed over and do not reach the target: after
    // "1234" this drops "56", and the oversized request below then copies only the remaining
    // "789".
    EXPECT_FALSE(in.CopyToStream(target, 2, true));
    EXPECT_TRUE(in.CopyToStream(target, 100, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Memory()), size_t(target.GetSize())), "1234789");
}

// Each TEST_P above runs twice, once per mode, and the lambda puts the mode into the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, ReaderInputTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Memory" : "Buffered"; });

}  // namespace
}  // namespace ov
