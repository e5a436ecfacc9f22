// Process-wide engine tables: character sets, code-page texts, HTML entities, hex and base64
// digits, the 16-bit record hash, unit conversions and small numeric helpers.
#include "engine/model/engine_tables.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace wptables {

namespace {

// Fixed lookups and conversions that keep no state between calls. Charsets and entities are found
// by linear search, hex and base64 text is decoded digit by digit, and lengths are computed in
// double. The text converters try the platform's code page first and fall back to a plain loop
// over the characters, HexTextToStream runs on HexPairsToBytes, and scaling and the conversions to
// twips share RoundToInt32. The one table built at run time is the entity list, made on first use.
struct CharsetPage {
    int32_t charset;
    uint32_t codePage;
};

// Every charset 0..256 not listed here maps to 1252.
constexpr std::array<CharsetPage, 13> kCharsetPages = {{
    {128, 932},
    {129, 949},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
}};

}  // namespace

uint32_t CharsetToCodePage(int32_t charset)
{
    for (const CharsetPage& e : kCharsetPages)
        if (e.charset == charset) return e.codePage;
    return 1252;
}

int32_t CodePageToCharset(uint32_t codePage)
{
    if (codePage == 0) return -1;
    // 1252 has no row because it is the default, so it is answered here with charset 0, the lowest
    // of the many that map to it.
    if (codePage == 1252) return 0;
    // Rows stand in ascending charset order, and a new row must keep it for the first match to be
    // the lowest charset.
    for (const CharsetPage& e : kCharsetPages)
        if (e.codePage == codePage) return e.charset;
    return -1;
}

}  // namespace wptables

void StringToWideCP(uint32_t codePage, std::string_view text, std::u16string& wideText)
{
    wideText.clear();
    if (codePage != 0 && !text.empty() && IsCodePageSupported(codePage)) {
        wideText = CodePageToUtf16(text, codePage);
        if (!wideText.empty()) return;
    }
    wideText.reserve(text.size());
    // Going through uint8_t prevents sign extension where char is signed: byte 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (char c : text) wideText.push_back(char16_t(uint8_t(c)));
}

void WideToStringCP(uint32_t codePage, std::u16string_view wideText, std::string& text)
{
    text.clear();
    if (codePage != 0 && !wideText.empty() && IsCodePageSupported(codePage)) {
        text = Utf16ToCodePage(wideText, codePage);
        // An empty result counts as a failed conversion and drops to the low-byte loop, where
        // U+20AC would become 0xAC.
        if (!text.empty()) return;
    }
    text.reserve(wideText.size());
    for (char16_t c : wideText) text.push_back(char(uint8_t(c & 0xFF)));
}

namespace {

struct Entity {
    std::string_view name;
    int32_t code;
};

// Codes are Windows-1252 character codes; a lookup takes the first matching row.
const std::vector<Entity>& EntityTable()
{
    static const std::vector<Entity> table = [] {
        std::vector<Entity> t = {
            {"quot", 34},   {"amp", 38},    {"lt", 60},   {"gt", 62},    {"8364", 128},  {"euro", 128},  {"copy", 169},
            {"trade", 153}, {"trade", 153}, {"8260", 47}, {"frasl", 47}, {"ndash", 150}, {"mdash", 151},
        };
        static constexpr std::array<std::string_view, 96> kLatin1 = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
            "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
            "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
            "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
            "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
            "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
            "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        // The code comes from the position alone: "eacute" at index 73 gets 160 + 73 = 233.
        // Inserting or removing a name would shift the code of every later one.
        for (size_t i = 0; i < kLatin1.size(); ++i) t.push_back({kLatin1[i], int32_t(160 + i)});
        return t;
    }();
    return table;
}

// Numeric character reference after "#": decimal, or hexadecimal after "x"/"X".
int32_t DecodeNumericReference(std::string_view digits)
{
    int base = 10;
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.size() > 20) digits = digits.substr(0, 20);
    // Covers "#" and "#x" with no digits behind them.
    if (digits.empty()) return 0;
    int64_t value = 0;
    for (char c : digits) {
        int32_t d = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return 0;
        value = value * base + d;
        // Testing after each digit keeps value small enough that the next multiplication cannot
        // overflow. "x110000" leaves here at its sixth digit.
        if (value > 0x10FFFF) return -1;  // beyond Unicode: not a character
    }
    return int32_t(value);
}

}  // namespace

int32_t DecodeHTMLEntity(std::string_view name)
{
    if (!name.empty() && name[0] == '#') return DecodeNumericReference(name.substr(1));
    for (const Entity& e : EntityTable())
        if (e.name == name) return e.code;
    // The exact pass has to come first because some names differ only in case: "Eacute" is 201,
    // "eacute" is 233. This second pass serves spellings such as "EACUTE", which takes the earlier
    // row, 201.
    std::string lower = LowerAscii(name);
    for (const Entity& e : EntityTable())
        if (LowerAscii(e.name) == lower) return e.code;
    return -1;
}

// The padding sign "=" and line breaks give -1 too, so the result does not tell them from bad
// input.
int32_t Base64DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

uint8_t HexPairToByte(char high, char low)
{
    int32_t h = HexDigitValue(high), l = HexDigitValue(low);
    if (h < 0 || l < 0) return 255;
    return uint8_t(h * 16 + l);
}

int32_t HexPairsToBytes(std::string_view source, int32_t sourceOffset, std::span<uint8_t> dest, int32_t pairCount,
                        int32_t destOffset)
{
    if (sourceOffset < 0 || destOffset < 0) return 0;
    int32_t written = 0;
    size_t s = size_t(sourceOffset), d = size_t(destOffset);
    // Both digits of a pair must be present, so a lone last digit is not read: "4A4" yields the
    // single byte 0x4A.
    while (written < pairCount && s + 1 < source.size() && d < dest.size()) {
        // The digits are tested before converting because the 255 that HexPairToByte returns for a
        // bad pair looks the same as a valid "FF".
        if (HexDigitValue(source[s]) < 0 || HexDigitValue(source[s + 1]) < 0) break;
        dest[d++] = HexPairToByte(source[s], source[s + 1]);
        s += 2;
        ++written;
    }
    return written;
}

bool HexTextToStream(TMemoryStream& stream)
{
    int64_t size = stream.GetSize();
    if (size < 2) return true;
    std::string_view text(reinterpret_cast<const char*>(stream.Memory()), size_t(size));
    int32_t pairs = int32_t(std::min<int64_t>(size / 2, std::numeric_limits<int32_t>::max()));
    // A separate buffer is needed because text points into the stream's own memory. The conversion
    // must be finished before Clear gives that memory up.
    std::vector<uint8_t> bytes(static_cast<size_t>(pairs));
    int32_t done = HexPairsToBytes(text, 0, bytes, pairs, 0);
    stream.Clear();
    stream.WriteBuffer(bytes.data(), done);
    stream.SetPosition(0);
    // After a bad pair the stream holds just the bytes before it, and the hex text is gone:
    // "41ZZ42" leaves one byte and returns false.
    return done == pairs;
}

uint16_t HashBytes16(const void* buffer, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint16_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        // The shift right by 11 brings the five bits pushed out at the top back in at the bottom.
        // Byte order matters: 01 02 hashes to 0x22, 02 01 to 0x41.
        h = uint16_t((h << 5) | (h >> 11));
        h ^= p[i];
    }
    return h;
}

namespace {

int32_t RoundToInt32(double x)
{
    if (std::isnan(x)) return 0;
    double r = std::nearbyint(x);  // default rounding: halves to even
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

}  // namespace

int32_t CmToTwips(double cm)
{
    // 566.929 is 1440 / 2.54 to three decimals; 2.54 cm gives 1439.99966, which rounds to 1440.
    return RoundToInt32(cm * 566.929);
}
int32_t InchToTwips(double inch)
{
    return RoundToInt32(inch * 1440.0);
}
double TwipsToCm(int32_t twips)
{
    // The factor must stay equal to the one in CmToTwips, so that whole twips survive the way to
    // centimetres and back.
    return twips / 566.929;
}
double TwipsToInch(int32_t twips)
{
    return twips / 1440.0;
}

float ScaleToFit(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight)
{
    if (width < 1 || height < 1) return 1.0f;
    if (maxWidth < 1) maxWidth = 1;
    if (maxHeight < 1) maxHeight = 1;
    double f = double(width) / maxWidth;
    double fh = double(height) / maxHeight;
    // The larger ratio wins, so neither side exceeds the box: 400 x 300 in 200 x 200 has ratios 2
    // and 1.5, becomes 200 x 150 and returns 2.
    if (fh >= f) f = fh;
    width = RoundToInt32(width / f);
    height = RoundToInt32(height / f);
    return float(f);
}

void SwapIntegers(int32_t& a, int32_t& b)
{
    std::swap(a, b);
}

char16_t UpperCaseChar(char16_t c, bool ansi)
{
    if (c >= 255 || ansi) return ToUpperChar(c);
    if (c >= u'a' && c <= u'z') return char16_t(c - u'a' + u'A');
    return c;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) return -1;
    int64_t n = int64_t(a) * b;
    int64_t q = n / c, r = n % c;
    // Division truncates toward zero, so magnitudes are compared and the step follows the sign of
    // the exact quotient: -7 * 1 / 2 gives q = -3, r = -1 and ends at -4.
    if (2 * std::llabs(r) >= std::llabs(int64_t(c))) q += ((n < 0) != (c < 0)) ? -1 : 1;
    // A quotient that does not fit also returns -1, which a caller cannot tell from a true result
    // of -1.
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
    return int32_t(q);
}

}  // namespace ov
