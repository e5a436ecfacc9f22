// The weights of code page 1250 in the dictionary order, computed once from the code page table.
#include "lirna/spell/letter_order.h"

#include "platform/core/code_page.h"
#include "platform/core/unicode.h"

#include <array>

namespace ov::lirna {

namespace {

// The Polish alphabet with the three letters it borrows (q, v, x) in their Latin places.
constexpr std::u16string_view kAlphabet = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";

struct TTables {
    std::array<char16_t, 256> charOf {};
    std::array<TLetterWeight, 256> weight {};
    // Bytes of the characters below U+0180 and of the few above it, looked up by a small scan.
    std::array<int16_t, 0x180> byteOfLow {};
    std::array<std::pair<char16_t, uint8_t>, 256> byteOfHigh {};
    size_t highCount = 0;

    TTables()
    {
        byteOfLow.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const std::u16string text = CodePageToUtf16(std::string_view(&byte, 1), kDictionaryCodePage);
            charOf[b] = text.size() == 1 ? text[0] : char16_t(0xFFFD);
        }
        // Later bytes of one character (none in 1250) would not replace the first.
        for (int b = 255; b >= 0; --b) {
            const char16_t c = charOf[b];
            if (c < byteOfLow.size()) byteOfLow[c] = int16_t(b);
        }
        for (int b = 0; b < 256; ++b) {
            const char16_t c = charOf[b];
            if (c >= byteOfLow.size()) byteOfHigh[highCount++] = {c, uint8_t(b)};
        }
        // The folded byte of each byte, then the weights of the folded bytes in the three groups.
        std::array<uint8_t, 256> folded {};
        for (int b = 0; b < 256; ++b) {
            const int32_t lower = ByteOf(ToLowerChar(charOf[b]));
            folded[b] = lower >= 0 ? uint8_t(lower) : uint8_t(b);
        }
        std::array<int, 256> weightOfFolded {};
        weightOfFolded.fill(-1);
        int next = 0;
        for (int b = 0; b < 'A'; ++b) weightOfFolded[b] = next++;
        for (const char16_t c : kAlphabet) weightOfFolded[ByteOf(c)] = next++;
        for (int b = 0; b < 256; ++b) {
            if (folded[b] == b && weightOfFolded[b] < 0) weightOfFolded[b] = next++;
        }
        for (int b = 0; b < 256; ++b) weight[b] = TLetterWeight(weightOfFolded[folded[b]]);
    }

    int32_t ByteOf(char16_t c) const
    {
        if (c < byteOfLow.size()) return byteOfLow[c];
        for (size_t i = 0; i < highCount; ++i) {
            if (byteOfHigh[i].first == c) return byteOfHigh[i].second;
        }
        return -1;
    }
};

const TTables& Tables()
{
    static const TTables tables;
    return tables;
}

}  // namespace

TLetterWeight ByteWeight(uint8_t byte)
{
    return Tables().weight[byte];
}

const TLetterWeight* ByteWeights()
{
    return Tables().weight.data();
}

TLetterWeight CharWeight(char16_t c)
{
    const TTables& t = Tables();
    const int32_t b = t.ByteOf(c);
    return b >= 0 ? t.weight[b] : kForeignWeight;
}

int32_t CharToDictionaryByte(char16_t c)
{
    return Tables().ByteOf(c);
}

char16_t DictionaryByteToChar(uint8_t byte)
{
    return Tables().charOf[byte];
}

TWeightText WeightsOfBytes(std::string_view bytes)
{
    const TTables& t = Tables();
    TWeightText out(bytes.size(), 0);
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = t.weight[uint8_t(bytes[i])];
    return out;
}

TWeightText WeightsOfText(std::u16string_view text)
{
    TWeightText out(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) out[i] = CharWeight(text[i]);
    return out;
}

int CompareDictionaryBytes(std::string_view a, std::string_view b)
{
    const TTables& t = Tables();
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int d = int(t.weight[uint8_t(a[i])]) - int(t.weight[uint8_t(b[i])]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool DictionaryTextLess(std::u16string_view a, std::u16string_view b)
{
    const TWeightText wa = WeightsOfText(a);
    const TWeightText wb = WeightsOfText(b);
    if (wa != wb) return wa < wb;
    return a < b;
}

}  // namespace ov::lirna
