// TWPWriterOutput: the buffered output of the format writers, with helpers for bytes,
// numbers, 8-bit strings, 16-bit characters, escaped markup text, hexadecimal and base64.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ov {

class TStream;
class TMemoryStream;

// Every operation returns False when emptying the buffer into the stream failed. A failure
// is also remembered (WriteFailed), so that a save can report it even where a caller
// ignored a result.
class TWPWriterOutput {
public:
    static constexpr int32_t kBufferSize = 8192;

    TWPWriterOutput() = default;
    TWPWriterOutput(const TWPWriterOutput&) = delete;
    TWPWriterOutput& operator=(const TWPWriterOutput&) = delete;

    // Sets the target; pending bytes are dropped and the failure mark cleared.
    void SetStream(TStream* stream);
    TStream* Stream() const { return stream_; }

    bool WriteByte(uint8_t b)
    {
        if (count_ >= kBufferSize - 4 && !Flush()) return false;
        buffer_[size_t(count_++)] = b;
        return true;
    }
    bool WriteString(std::string_view text);
    bool WriteInteger(int32_t value);
    // Two bytes, least significant first unless BigEndian; 128..255 through the
    // Windows-1252 mapping.
    bool WriteUnicodeChar(char16_t c);
    bool WriteEscapedChar(char16_t c);
    bool WriteEscapedByte(uint8_t b);
    bool WriteEscapedString(std::string_view text);
    bool WriteBase64(const TMemoryStream& data);
    bool WriteHexData(const TMemoryStream& data, int64_t offset);
    bool WriteBinaryData(const TMemoryStream& data, bool asHex, int64_t offset);

    // Writes the pending bytes; True when all were written.
    bool Flush();
    // Flushes and answers the stream position.
    int64_t GetPosition();
    // Drops the pending bytes and moves the stream back to the position; what was written
    // after it is cut off, so a taken-back part never survives in the output.
    void SetPosition(int64_t position);

    int32_t Pending() const { return count_; }
    bool WriteFailed() const { return failed_; }
    bool BigEndian = false;

private:
    bool Reserve(int32_t bytes) { return count_ + bytes <= kBufferSize - 4 || Flush(); }

    TStream* stream_ = nullptr;  // borrowed
    std::array<uint8_t, kBufferSize> buffer_ {};
    int32_t count_ = 0;
    bool failed_ = false;
};

// The Unicode character of a Windows-1252 byte (positions 0x81, 0x8D, 0x8F, 0x90 and 0x9D,
// undefined there, map to themselves).
char16_t Windows1252ToUnicode(uint8_t b);

}  // namespace ov
