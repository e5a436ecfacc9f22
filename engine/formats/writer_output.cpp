// TWPWriterOutput: the buffered output of the format writers, with helpers for bytes,
// numbers, 8-bit strings, 16-bit characters, escaped markup text, hexadecimal and base64.
#include "engine/formats/writer_output.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Turns values into output bytes and collects them in one fixed buffer, which goes to a borrowed
// stream when room runs short. Text helpers end in WriteString, while the binary encoders reserve
// room for a whole unit and then store straight into the buffer. A failed flush makes the running
// call return false and leaves a mark that stays until SetStream. The caller must flush at the
// end, as nothing here does so on its own.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

char16_t Windows1252ToUnicode(uint8_t b)
{
    // Only 0x80 to 0x9F differ from Unicode: 0x80 takes entry 0 and gives 0x20AC, while 0xE9 stays
    // 0xE9.
    return b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t(b);
}

void TWPWriterOutput::SetStream(TStream* stream)
{
    // Nothing is flushed here, so bytes meant for the previous stream need a Flush before the
    // switch.
    stream_ = stream;
    count_ = 0;
    failed_ = false;
}

bool TWPWriterOutput::Flush()
{
    if (count_ == 0) return true;
    const int64_t wanted = count_;
    const int64_t written = stream_ != nullptr ? stream_->Write(buffer_.data(), wanted) : 0;
    // Reset even when the write fell short: the bytes are not retried, and later writes find room
    // instead of running past the buffer.
    count_ = 0;
    if (written != wanted) failed_ = true;
    return written == wanted;
}

bool TWPWriterOutput::WriteString(std::string_view text)
{
    if (text.empty()) return true;
    if (int64_t(count_) + int64_t(text.size()) > kBufferSize) {
        if (!Flush()) return false;
        // The flush before this keeps the order, so a long text can go straight to the stream. One
        // of 4096 bytes or less fits the emptied buffer.
        if (text.size() > 4096) {
            const int64_t written = stream_ != nullptr ? stream_->Write(text.data(), int64_t(text.size())) : 0;
            if (written != int64_t(text.size())) failed_ = true;
            return written == int64_t(text.size());
        }
    }
    std::memcpy(buffer_.data() + count_, text.data(), text.size());
    count_ += int32_t(text.size());
    return true;
}

bool TWPWriterOutput::WriteInteger(int32_t value)
{
    const std::string digits = std::to_string(value);
    if (!Reserve(int32_t(digits.size()))) return false;
    return WriteString(digits);
}

bool TWPWriterOutput::WriteUnicodeChar(char16_t c)
{
    // Byte order is applied after the mapping: 128 becomes 0x20AC and is stored as AC 20, or as 20
    // AC with BigEndian.
    if (c >= 128 && c <= 255) c = Windows1252ToUnicode(uint8_t(c));
    if (!Reserve(2)) return false;
    const uint8_t low = uint8_t(c & 0xFF), high = uint8_t(c >> 8);
    buffer_[size_t(count_++)] = BigEndian ? high : low;
    buffer_[size_t(count_++)] = BigEndian ? low : high;
    return true;
}

bool TWPWriterOutput::WriteEscapedChar(char16_t c)
{
    // Ten bytes cover the longest result, such as "&#65535;" with eight.
    if (!Reserve(10)) return false;
    switch (c) {
    case '<':
        return WriteString("&lt;");
    case '>':
        return WriteString("&gt;");
    case '&':
        return WriteString("&amp;");
    case 0xA0:
        return WriteString("&nbsp;");
    default:
        break;
    }
    // Codes 128 to 255 other than 0xA0 pass as single bytes, without the Windows-1252 mapping.
    if (c == '"' || c == '\'' || c < 32 || c >= 256) return WriteString("&#" + std::to_string(int32_t(c)) + ";");
    return WriteByte(uint8_t(c));
}

bool TWPWriterOutput::WriteEscapedByte(uint8_t b)
{
    return WriteEscapedChar(char16_t(b));
}

bool TWPWriterOutput::WriteEscapedString(std::string_view text)
{
    for (char ch : text) {
        // The percent sign is escaped only here; WriteEscapedChar writes it as it is.
        const bool ok = ch == '%' ? WriteString("&#37;") : WriteEscapedByte(uint8_t(ch));
        if (!ok) return false;
    }
    return true;
}

bool TWPWriterOutput::WriteBase64(const TMemoryStream& data)
{
    const std::span<const uint8_t> bytes = data.Bytes();
    int32_t groups = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Room for four digits and a line break, since the stores below do no check of their own.
        if (!Reserve(6)) return false;
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        // A last group of one or two bytes is padded with "=", so decoding adds no zero bytes.
        const size_t digits = std::min<size_t>(bytes.size() - i, 3) + 1;
        // Takes six bits at a time from the top: the single byte 0x4D gives the values 19 and 16,
        // then padding, so "TQ==".
        for (size_t k = 0; k < 4; ++k)
            buffer_[size_t(count_++)] = k < digits ? uint8_t(kBase64[(v >> (18 - 6 * k)) & 63]) : uint8_t('=');
        // Breaks the line after 120 characters, or 90 input bytes, also when that group is the
        // last.
        if (++groups == 30) {
            groups = 0;
            buffer_[size_t(count_++)] = 13;
            buffer_[size_t(count_++)] = 10;
        }
    }
    return true;
}

bool TWPWriterOutput::WriteHexData(const TMemoryStream& data, int64_t offset)
{
    const std::span<const uint8_t> bytes = data.Bytes();
    // A negative offset counts as 0; one past the end writes nothing and succeeds.
    for (size_t i = size_t(std::max<int64_t>(offset, 0)); i < bytes.size(); ++i) {
        if (!Reserve(2)) return false;
        buffer_[size_t(count_++)] = uint8_t(kHexDigitsLower[bytes[i] >> 4]);
        buffer_[size_t(count_++)] = uint8_t(kHexDigitsLower[bytes[i] & 15]);
    }
    return true;
}

bool TWPWriterOutput::WriteBinaryData(const TMemoryStream& data, bool asHex, int64_t offset)
{
    if (asHex) return WriteHexData(data, offset);
    const std::span<const uint8_t> bytes = data.Bytes();
    // Capped at the size, so the length below cannot wrap around to a huge value.
    const size_t from = std::min<size_t>(size_t(std::max<int64_t>(offset, 0)), bytes.size());
    return WriteString(std::string_view(reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from));
}

int64_t TWPWriterOutput::GetPosition()
{
    // The stream does not count pending bytes, so they must go out before its position is read.
    Flush();
    return stream_ != nullptr ? stream_->GetPosition() : 0;
}

void TWPWriterOutput::SetPosition(int64_t position)
{
    // Pending bytes would follow the old position, so they must not reach the stream after the
    // move.
    count_ = 0;
    if (stream_ == nullptr) return;
    position = std::max<int64_t>(position, 0);
    if (position < stream_->GetSize()) stream_->SetSize(position);
    stream_->SetPosition(position);
}

}  // namespace ov
