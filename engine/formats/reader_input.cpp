// TWPReaderInput: the byte source of the format readers, read straight from memory for a
// memory stream and through an 8192-byte buffer otherwise, with the small token readers.
#include "engine/formats/reader_input.h"

#include <algorithm>

#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

// Hands out the bytes of a stream from one of two sources, chosen in Start by whether memory_ is
// set. With memory_ null, buffer_ is a window on the stream: bufIndex_ is the next byte in it. The
// token readers take bytes through ReadChar, which calls Refill once the window is used up, and
// return what they do not want through UnreadChars. The stream itself stands at the end of the
// window, so a caller that needs the place reached asks ReadPosition before Sync forgets it.
void TWPReaderInput::Start(TStream& stream, int64_t startPosition)
{
    stream_ = &stream;
    streamSize_ = stream.GetSize();
    startPosition = std::clamp<int64_t>(startPosition, 0, streamSize_);
    bufCount_ = 0;
    bufIndex_ = 0;
    bufBase_ = startPosition;
    last_ = {};
    if (auto* memoryStream = dynamic_cast<TMemoryStream*>(&stream)) {
        memory_ = memoryStream->Memory();
        memSize_ = streamSize_;
        memPos_ = startPosition;
        if (memory_ == nullptr) memSize_ = memPos_ = 0;
        // memory_ also marks the mode, so a null block is replaced by the address of this byte;
        // with memSize_ 0 the byte is never read.
        static const uint8_t kNothing = 0;
        if (memory_ == nullptr) memory_ = &kNothing;
    } else {
        memory_ = nullptr;
        stream.SetPosition(startPosition);
    }
}

void TWPReaderInput::Sync()
{
    bufCount_ = 0;
    bufIndex_ = 0;
    memory_ = nullptr;
    memPos_ = memSize_ = 0;
    stream_ = nullptr;
}

int32_t TWPReaderInput::Refill()
{
    if (stream_ == nullptr) return -1;
    // Taken before Read moves the stream, and also when nothing is left: bufBase_ is then the end,
    // from which UnreadChars steps back.
    bufBase_ = stream_->GetPosition();
    bufCount_ = int32_t(stream_->Read(buffer_.data(), kBufferSize));
    bufIndex_ = 0;
    if (bufCount_ <= 0) {
        bufCount_ = 0;
        return -1;
    }
    return buffer_[size_t(bufIndex_++)];
}

void TWPReaderInput::KeepHistory(std::span<const uint8_t> taken)
{
    for (size_t i = taken.size() - std::min<size_t>(taken.size(), 3); i < taken.size(); ++i) {
        last_[2] = last_[1];
        last_[1] = last_[0];
        last_[0] = taken[i];
    }
}

void TWPReaderInput::UnreadChars(int32_t count)
{
    if (count < 1) return;
    if (memory_ != nullptr) {
        // Clamped: moving before the start of the memory would read outside it.
        memPos_ = std::max<int64_t>(0, memPos_ - count);
        return;
    }
    // Steps back inside the window first and seeks for the rest. With bufBase_ 8192, bufIndex_ 2
    // and count 5, two bytes come from the window and the stream goes to 8189; the emptied buffer
    // makes the next read refill.
    const int32_t back = std::min(count, bufIndex_);
    bufIndex_ -= back;
    const int32_t remainder = count - back;
    if (remainder > 0 && stream_ != nullptr) {
        stream_->SetPosition(std::max<int64_t>(0, bufBase_ - remainder));
        bufCount_ = 0;
        bufIndex_ = 0;
    }
}

int64_t TWPReaderInput::ReadPosition() const
{
    if (memory_ != nullptr) return memPos_;
    if (bufCount_ > 0) return bufBase_ + bufIndex_;
    return stream_ != nullptr ? stream_->GetPosition() : 0;
}

int32_t TWPReaderInput::ReadWord()
{
    const int32_t low = ReadChar();
    if (low < 0) return -1;
    const int32_t high = ReadChar();
    if (high < 0) return -1;
    return low | (high << 8);
}

int32_t TWPReaderInput::ReadInteger()
{
    bool negative = false;
    bool digits = false;
    int32_t counted = 0;
    int32_t value = 0;
    for (;;) {
        const int32_t c = ReadChar();
        if (c == '-' && !digits) {
            negative = !negative;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            // Further digits are consumed without counting, so the value stays at most 999999999
            // and neither it nor its negation overflows.
            if (counted < 9) {
                value = value * 10 + (c - '0');
                ++counted;
            }
        } else {
            if (c >= 0) UnreadChars(1);
            break;
        }
    }
    return negative ? -value : value;
}

void TWPReaderInput::ReadUntilChar(uint8_t delimiter, std::string& text)
{
    text.clear();
    int32_t read = 0;
    for (;;) {
        const int32_t c = ReadChar();
        if (c >= 0) ++read;
        // Tested before the stop characters, so a line feed can itself be the delimiter.
        if (c == delimiter) return;
        if (c < 1 || c == 10 || c == 13) {
            UnreadChars(read);
            text.clear();
            return;
        }
        text.push_back(char(c));
    }
}

bool TWPReaderInput::ReadHexByte(int32_t& value)
{
    const int32_t first = ReadChar();
    const int32_t high = HexDigitValue(first);
    if (high < 0) {
        if (first >= 0) UnreadChars(1);
        return false;
    }
    const int32_t second = ReadChar();
    const int32_t low = HexDigitValue(second);
    if (low < 0) {
        // A second digit missing at the end used up no byte, so then only the first goes back.
        UnreadChars(second >= 0 ? 2 : 1);
        return false;
    }
    value = high * 16 + low;
    return true;
}

// True means that copying was asked for; it is returned also when the input ends before count
// bytes.
bool TWPReaderInput::CopyToStream(TStream& target, int64_t count, bool skip)
{
    if (skip || count <= 0) {
        // Skipping still consumes the bytes so that the reader continues after them.
        if (skip) {
            for (int64_t i = 0; i < count && ReadChar() >= 0; ++i) { }
        }
        return !skip;
    }
    if (memory_ != nullptr) {
        const int64_t n = std::min(count, memSize_ - memPos_);
        if (n > 0) target.WriteBuffer(memory_ + memPos_, n);
        memPos_ += std::max<int64_t>(n, 0);
        return true;
    }
    for (int64_t i = 0; i < count; ++i) {
        const int32_t c = ReadChar();
        if (c < 0) break;
        const uint8_t b = uint8_t(c);
        target.WriteBuffer(&b, 1);
    }
    return true;
}

}  // namespace ov
