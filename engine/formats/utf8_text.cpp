// Recognising UTF-8 input and turning it into 8-bit text of the system's code page.
#include "engine/formats/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

bool StartsWithBom(const uint8_t* bytes, int64_t count)
{
    return count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

bool IsContinuation(uint8_t b)
{
    return b >= 0x80 && b <= 0xBF;
}

constexpr TUtf8Lead RuleOf(uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
    if (lead == 0xE0) return {2, 0xA0, 0xBF};
    if (lead == 0xED) return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
    if (lead == 0xF0) return {3, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
    if (lead == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

// The rule of each byte from 0x80 on: a long text is checked whole, one lookup a sequence.
constexpr std::array<TUtf8Lead, 128> kRules = [] {
    std::array<TUtf8Lead, 128> rules {};
    for (int i = 0; i < 128; ++i) rules[size_t(i)] = RuleOf(uint8_t(0x80 + i));
    return rules;
}();

// What a text holds so far: its multi-byte letters and its stray bytes.
struct TUtf8Count {
    int64_t Letters = 0;
    int64_t Stray = 0;
    bool TooManyStray() const { return Stray > kMaxStrayUtf8Bytes; }
    bool IsUtf8() const { return Letters > 0 && !TooManyStray() && Letters >= kUtf8LettersPerStrayByte * Stray; }
};

// Counts the letters and stray bytes of bytes[0, count) and returns where a sequence starts that
// the end cuts off (count when none does); with atEnd the text ends there, and such a sequence
// is stray. A broken sequence makes its lead byte stray; its continuation bytes then start no
// letter and are stray each, as the reader shows them. Stops early once there are too many.
size_t CountUtf8(const uint8_t* bytes, size_t count, bool atEnd, TUtf8Count& n)
{
    size_t i = 0;
    while (i < count) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Two bytes, as every Polish letter is: the common case first.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < count && IsContinuation(bytes[i + 1])) {
            ++n.Letters;
            i += 2;
            continue;
        }
        const TUtf8Lead rule = kRules[lead - 0x80];
        if (rule.Need > 0 && i + size_t(rule.Need) >= count && !atEnd) {
            // Complete or broken, the next piece says; a byte already here that breaks it is
            // found again then.
            return i;
        }
        bool whole =
            rule.Need > 0 && i + size_t(rule.Need) < count && bytes[i + 1] >= rule.Low && bytes[i + 1] <= rule.High;
        for (int32_t k = 2; whole && k <= rule.Need; ++k) whole = IsContinuation(bytes[i + size_t(k)]);
        if (whole) {
            ++n.Letters;
            i += size_t(rule.Need) + 1;
            continue;
        }
        ++n.Stray;
        ++i;
        if (n.TooManyStray()) return count;
    }
    return count;
}

}  // namespace

TUtf8Lead Utf8LeadOf(uint8_t lead)
{
    return lead < 0x80 ? TUtf8Lead {} : kRules[lead - 0x80];
}

bool IsUTF8Stream(TStream& stream)
{
    const int64_t position = stream.GetPosition();
    const int64_t available = stream.GetSize() - position;
    if (available < 1) return false;
    // Read in pieces: a sequence may run over the end of one into the next.
    std::vector<uint8_t> bytes(size_t(std::min(kUTF8ChunkSize, available)) + 3, 0);
    size_t carried = 0;  // bytes of a sequence begun in the piece before, at the front
    int64_t left = available;
    bool first = true;
    TUtf8Count n;
    while (!n.TooManyStray() && (left > 0 || carried > 0)) {
        const int64_t want = std::min(kUTF8ChunkSize, left);
        const int64_t got = want > 0 ? stream.Read(bytes.data() + carried, want) : 0;
        // A stream that gives less than it said ends here: what it cut off is stray.
        if (got < want) left = 0;
        left -= std::max<int64_t>(got, 0);
        const int64_t count = int64_t(carried) + std::max<int64_t>(got, 0);
        if (first && StartsWithBom(bytes.data(), count)) {
            stream.SetPosition(position);
            return true;
        }
        first = false;
        const size_t done = CountUtf8(bytes.data(), size_t(count), left <= 0, n);
        // A sequence cut off by the piece waits for the next one.
        carried = size_t(count) - done;
        if (carried > 0) std::memmove(bytes.data(), bytes.data() + done, carried);
    }
    stream.SetPosition(position);
    return n.IsUtf8();
}

bool StartsWithUtf8ByteOrderMark(TStream& stream)
{
    const int64_t position = stream.GetPosition();
    uint8_t bytes[3] = {0, 0, 0};
    const int64_t got = stream.Read(bytes, 3);
    stream.SetPosition(position);
    return StartsWithBom(bytes, got);
}

void ConvertUTF8Stream(TStream* stream)
{
    if (stream == nullptr) return;
    const int64_t size = stream->GetSize();
    if (size <= 0) return;
    if (size > std::numeric_limits<int32_t>::max())
        throw EReadError("UTF-8 text of " + std::to_string(size) + " bytes is too large to convert");
    std::string bytes(size_t(size), '\0');
    stream->SetPosition(0);
    stream->ReadBuffer(bytes.data(), size);
    std::string_view text(bytes);
    if (StartsWithBom(reinterpret_cast<const uint8_t*>(text.data()), int64_t(text.size()))) text.remove_prefix(3);
    const std::string converted = Utf16ToCodePage(Utf8ToUtf16(text), DefaultAnsiCodePage());
    stream->SetSize(0);
    stream->SetPosition(0);
    if (!converted.empty()) stream->WriteBuffer(converted.data(), int64_t(converted.size()));
    stream->SetPosition(0);
}

}  // namespace ov
