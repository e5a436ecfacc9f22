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

// Continuation bytes a lead byte needs and the range its first continuation byte must lie in
// (which rules out overlong forms, surrogates and codes beyond U+10FFFF); need 0: no lead byte.
struct LeadRule {
    int32_t need;
    uint8_t low;
    uint8_t high;
};

constexpr LeadRule RuleOf(uint8_t lead)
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
constexpr std::array<LeadRule, 128> kRules = [] {
    std::array<LeadRule, 128> rules {};
    for (int i = 0; i < 128; ++i) rules[size_t(i)] = RuleOf(uint8_t(0x80 + i));
    return rules;
}();

// Checks the UTF-8 of bytes[0, count) from the first: false at a broken sequence. A sequence
// the end cuts off is left unchecked; done is where it starts (count when none is).
bool ScanUtf8(const uint8_t* bytes, size_t count, size_t& done, bool& sawSequence)
{
    size_t i = 0;
    while (i < count) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Two bytes, as every Polish letter is: the common case first.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < count) {
            if (!IsContinuation(bytes[i + 1])) return false;
            sawSequence = true;
            i += 2;
            continue;
        }
        const LeadRule rule = kRules[lead - 0x80];
        if (rule.need == 0) return false;
        if (i + size_t(rule.need) >= count) break;
        if (bytes[i + 1] < rule.low || bytes[i + 1] > rule.high) return false;
        for (int32_t k = 2; k <= rule.need; ++k)
            if (!IsContinuation(bytes[i + size_t(k)])) return false;
        // A continuation byte after a complete sequence is caught as a lead byte next.
        sawSequence = true;
        i += size_t(rule.need) + 1;
    }
    done = i;
    return true;
}

}  // namespace

bool IsUTF8Stream(TStream& stream)
{
    const int64_t position = stream.GetPosition();
    const int64_t available = stream.GetSize() - position;
    if (available < 1) return false;
    // Read in pieces: a sequence may run over the end of one into the next.
    std::vector<uint8_t> bytes(size_t(std::min(kUTF8ChunkSize, available)) + 3, 0);
    size_t carried = 0;  // bytes of a sequence begun in the piece before, at the front
    int64_t left = available;
    bool first = true, sawSequence = false, valid = true;
    while (valid && left > 0) {
        const int64_t want = std::min(kUTF8ChunkSize, left);
        const int64_t got = stream.Read(bytes.data() + carried, want);
        if (got < 1) break;
        left -= got;
        const int64_t count = int64_t(carried) + got;
        if (first && StartsWithBom(bytes.data(), count)) {
            stream.SetPosition(position);
            return true;
        }
        first = false;
        size_t done = 0;
        valid = ScanUtf8(bytes.data(), size_t(count), done, sawSequence);
        // A sequence cut off by the piece waits for the next one; by the text, it is broken.
        carried = size_t(count) - done;
        if (valid && carried > 0) std::memmove(bytes.data(), bytes.data() + done, carried);
    }
    stream.SetPosition(position);
    return valid && carried == 0 && sawSequence;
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
