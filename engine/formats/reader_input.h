// TWPReaderInput: the byte source of the format readers, read straight from memory for a
// memory stream and through an 8192-byte buffer otherwise, with the small token readers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ov {

class TStream;

class TWPReaderInput {
public:
    static constexpr int32_t kBufferSize = 8192;

    TWPReaderInput() = default;
    TWPReaderInput(const TWPReaderInput&) = delete;
    TWPReaderInput& operator=(const TWPReaderInput&) = delete;

    // Starts reading the stream at startPosition (clamped to the stream). A memory stream is
    // read in place; its content must not change while it is read.
    void Start(TStream& stream, int64_t startPosition);
    // Ends the reading; forgets the buffer and the stream.
    void Sync();

    bool MemoryMode() const { return memory_ != nullptr; }
    int64_t StreamSize() const { return streamSize_; }

    // The next byte (0..255), or -1 at the end of the input (also before Start).
    int32_t ReadChar()
    {
        int32_t c;
        if (memory_ != nullptr) {
            c = memPos_ < memSize_ ? memory_[memPos_++] : -1;
        } else if (bufIndex_ < bufCount_) {
            c = buffer_[size_t(bufIndex_++)];
        } else {
            c = Refill();
        }
        if (!NoHistory) {
            last_[2] = last_[1];
            last_[1] = last_[0];
            last_[0] = c < 0 ? 255 : uint8_t(c);
        }
        return c;
    }
    // The bytes that can be read next without asking the stream: empty when the buffer must be
    // refilled first, or at the end. A scanner may look at them and step past what it took
    // with Skip.
    std::span<const uint8_t> Ahead() const
    {
        if (memory_ != nullptr) return {memory_ + memPos_, size_t(std::max<int64_t>(memSize_ - memPos_, 0))};
        return {buffer_.data() + bufIndex_, size_t(std::max(bufCount_ - bufIndex_, 0))};
    }
    // Steps past the first count bytes of Ahead(), as reading them one by one would.
    void Skip(size_t count)
    {
        if (!NoHistory) KeepHistory(Ahead().first(count));
        if (memory_ != nullptr)
            memPos_ += int64_t(count);
        else
            bufIndex_ += int32_t(count);
    }
    // Moves back by count bytes (count below 1 does nothing). In memory mode the position
    // never goes before the start of the memory.
    void UnreadChars(int32_t count);
    // Stream position of the next byte.
    int64_t ReadPosition() const;
    // Two bytes, least significant first; -1 when the second one is missing.
    int32_t ReadWord();
    // A decimal number: "-" before the first digit toggles the sign, only the first nine
    // digits count, the first other character (or a "-" after a digit) is left unread.
    int32_t ReadInteger();
    // The bytes up to the delimiter, which is consumed. When the end, a zero byte, a line feed
    // or a carriage return comes first, everything read is put back and text is empty.
    void ReadUntilChar(uint8_t delimiter, std::string& text);
    // Two hexadecimal digits; False (and nothing consumed) when they are not there.
    bool ReadHexByte(int32_t& value);
    // Copies count bytes to target (skip: nothing copied, result False).
    bool CopyToStream(TStream& target, int64_t count, bool skip);

    // The last, second-last and third-last byte read (255 for a read past the end).
    uint8_t LastByte(int index) const { return last_[size_t(index)]; }
    bool NoHistory = false;

private:
    int32_t Refill();
    void KeepHistory(std::span<const uint8_t> taken);

    TStream* stream_ = nullptr;
    int64_t streamSize_ = 0;
    const uint8_t* memory_ = nullptr;  // borrowed from a memory stream; nil in buffered mode
    int64_t memPos_ = 0;
    int64_t memSize_ = 0;
    std::array<uint8_t, kBufferSize> buffer_ {};
    int32_t bufCount_ = 0;
    int32_t bufIndex_ = 0;
    int64_t bufBase_ = 0;  // stream position of buffer_[0]
    std::array<uint8_t, 3> last_ {};
};

}  // namespace ov
