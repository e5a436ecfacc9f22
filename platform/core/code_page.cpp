// Conversion between UTF-16 and the Windows code pages, with the Windows best-fit behaviour.
#include "platform/core/code_page.h"

#include "platform/core/best_fit.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ov {

namespace {

constexpr char16_t kNoChar = 0xFFFF;  // a byte sequence the code page does not define
constexpr char16_t kReplacement = 0xFFFD;
constexpr uint16_t kNoBytes = 0xFFFF;  // no code page here has 0xFF as a lead byte

// Legend: {code page, glibc iconv name, lead byte ranges (first, last) of a double-byte page}.
// The lead byte ranges are those Windows reports for the code page.
struct CodePageInfo {
    uint32_t codePage;
    const char* iconvName;
    std::array<std::pair<uint8_t, uint8_t>, 2> leadRanges;
};
constexpr CodePageInfo kCodePages[] = {
    {874, "WINDOWS-874", {}},
    {932, "WINDOWS-31J", {{{0x81, 0x9F}, {0xE0, 0xFC}}}},
    {936, "CP936", {{{0x81, 0xFE}}}},
    {949, "CP949", {{{0x81, 0xFE}}}},
    {950, "CP950", {{{0x81, 0xFE}}}},
    {1250, "CP1250", {}},
    {1251, "CP1251", {}},
    {1252, "CP1252", {}},
    {1253, "CP1253", {}},
    {1254, "CP1254", {}},
    {1255, "CP1255", {}},
    {1256, "CP1256", {}},
    {1257, "CP1257", {}},
    {1258, "CP1258", {}},
    {10000, "MACINTOSH", {}},
    // Mac Japanese, read as Shift JIS: the Mac's own single bytes 0xFD-0xFF (copyright, trade
    // mark, ellipsis) come out as the characters of their numbers.
    {10001, "SHIFT_JIS", {{{0x81, 0x9F}, {0xE0, 0xFC}}}},
    // The ISO 8859 parts under the numbers Windows gives them (28590 + part; there is no part 12).
    {28591, "ISO-8859-1", {}},
    {28592, "ISO-8859-2", {}},
    {28593, "ISO-8859-3", {}},
    {28594, "ISO-8859-4", {}},
    {28595, "ISO-8859-5", {}},
    {28596, "ISO-8859-6", {}},
    {28597, "ISO-8859-7", {}},
    {28598, "ISO-8859-8", {}},
    {28599, "ISO-8859-9", {}},
    {28600, "ISO-8859-10", {}},
    {28601, "ISO-8859-11", {}},
    {28603, "ISO-8859-13", {}},
    {28604, "ISO-8859-14", {}},
    {28605, "ISO-8859-15", {}},
};

const CodePageInfo* FindInfo(uint32_t codePage)
{
    for (const CodePageInfo& info : kCodePages)
        if (info.codePage == codePage) return &info;
    return nullptr;
}

uint32_t Resolve(uint32_t codePage)
{
    return codePage == CP_ACP ? DefaultAnsiCodePage() : codePage;
}

// One iconv descriptor, closed on destruction.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) { }
    ~Iconv()
    {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input, state reset before and flushed after; false on any failure.
    bool Convert(const char* in, size_t inSize, char* out, size_t outCapacity, size_t& outSize)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        size_t outLeft = outCapacity;
        if (iconv(cd_, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<size_t>(-1) || inSize != 0) return false;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
        outSize = outCapacity - outLeft;
        return true;
    }

private:
    iconv_t cd_;
};

// The complete mapping of one code page, built once from iconv. Decoding goes through
// tables, one byte (or byte pair) at a time, so that no stateful composition of the
// system converter (1255, 1258) merges characters the way Windows does not.
class CodePageTable {
public:
    explicit CodePageTable(const CodePageInfo& info)
    {
        for (const auto& [first, last] : info.leadRanges)
            for (unsigned b = first; b <= last && last != 0; ++b) lead_[b] = dbcs_ = true;
        Iconv decoder("UTF-16LE", info.iconvName);
        Iconv encoder(info.iconvName, "UTF-16LE");
        if (!decoder.ok() || !encoder.ok()) return;
        usable_ = true;
        for (unsigned b = 0; b < 256; ++b) {
            if (lead_[b]) continue;
            const char byte = static_cast<char>(b);
            const char16_t c = DecodeOne(decoder, &byte, 1);
            // Windows maps the bytes a code page leaves undefined to the character of the same number.
            single_[b] = c == kNoChar ? static_cast<char16_t>(b) : c;
        }
        if (dbcs_) BuildDoubleBytes(decoder);
        BuildEncoder(encoder);
    }

    bool usable() const { return usable_; }

    std::u16string Decode(std::string_view bytes) const
    {
        std::u16string out;
        out.reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<uint8_t>(bytes[i]);
            if (!lead_[b]) {
                out.push_back(single_[b]);
                continue;
            }
            if (i + 1 >= bytes.size()) {  // a lead byte cut off at the end
                out.push_back(kReplacement);
                continue;
            }
            const auto trail = static_cast<uint8_t>(bytes[i + 1]);
            const char16_t c = double_[b * 256u + trail];
            if (c != kNoChar) {
                out.push_back(c);
                ++i;
            } else {
                out.push_back(kReplacement);
                if (trail >= 0x40) ++i;  // a trail byte below 0x40 is a character of its own
            }
        }
        return out;
    }

    std::string Encode(std::u16string_view text, bool& usedDefault) const
    {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c >= 0xD800 && c <= 0xDFFF) {  // no code page holds a character beyond the BMP
                if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
                out.push_back('?');
                usedDefault = true;
                continue;
            }
            int bytes = Lookup(c);
            if (bytes < 0) {
                const char fit = BestFitAscii(c);
                if (fit != '\0') bytes = Lookup(static_cast<char16_t>(static_cast<uint8_t>(fit)));
            }
            if (bytes < 0) {
                out.push_back('?');
                usedDefault = true;
            } else if (bytes > 0xFF) {
                out.push_back(static_cast<char>(bytes >> 8));
                out.push_back(static_cast<char>(bytes & 0xFF));
            } else {
                out.push_back(static_cast<char>(bytes));
            }
        }
        return out;
    }

private:
    static char16_t DecodeOne(Iconv& decoder, const char* bytes, size_t size)
    {
        char out[8];
        size_t outSize = 0;
        if (!decoder.Convert(bytes, size, out, sizeof out, outSize) || outSize != 2) return kNoChar;
        return static_cast<char16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
    }

    void BuildDoubleBytes(Iconv& decoder)
    {
        double_.assign(65536, kNoChar);
        for (unsigned b = 0; b < 256; ++b) {
            if (!lead_[b]) continue;
            for (unsigned t = 0x40; t < 256; ++t) {
                const char pair[2] = {static_cast<char>(b), static_cast<char>(t)};
                double_[b * 256 + t] = DecodeOne(decoder, pair, 2);
            }
        }
    }

    // A character's bytes are those the system encoder gives when they decode back to it
    // (its choice among duplicates), else the first sequence that decodes to it.
    void BuildEncoder(Iconv& encoder)
    {
        encode_.assign(65536, kNoBytes);
        auto add = [&](char16_t c, uint16_t bytes) {
            if (c == kNoChar || encode_[c] != kNoBytes) return;
            const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            char out[8];
            size_t outSize = 0;
            if (encoder.Convert(in, 2, out, sizeof out, outSize) && outSize >= 1 && outSize <= 2) {
                const uint16_t sys = outSize == 1
                    ? static_cast<uint8_t>(out[0])
                    : static_cast<uint16_t>((static_cast<uint8_t>(out[0]) << 8) | static_cast<uint8_t>(out[1]));
                if (DecodesTo(sys, c)) bytes = sys;
            }
            encode_[c] = bytes;
        };
        for (unsigned b = 0; b < 256; ++b)
            if (!lead_[b]) add(single_[b], static_cast<uint16_t>(b));
        for (unsigned i = 0; i < double_.size(); ++i) add(double_[i], static_cast<uint16_t>(i));
    }

    bool DecodesTo(uint16_t bytes, char16_t c) const
    {
        if (bytes <= 0xFF) return !lead_[bytes] && single_[bytes] == c;
        return dbcs_ && lead_[bytes >> 8] && double_[bytes] == c;
    }

    // The bytes of c (one byte, or lead byte << 8 | trail byte), or -1.
    int Lookup(char16_t c) const
    {
        const uint16_t bytes = encode_[c];
        return bytes == kNoBytes ? -1 : bytes;
    }

    bool usable_ = false;
    bool dbcs_ = false;  // a double-byte code page
    std::array<bool, 256> lead_ {};
    std::array<char16_t, 256> single_ {};
    std::vector<char16_t> double_;  // indexed by lead * 256 + trail; empty for a single-byte page
    std::vector<uint16_t> encode_;  // indexed by character; kNoBytes where the page lacks it
};

// The table of a supported code page, built on first use; nullptr when unsupported.
const CodePageTable* TableFor(uint32_t codePage)
{
    static std::mutex mutex;
    static std::map<uint32_t, std::unique_ptr<CodePageTable>> tables;
    const CodePageInfo* info = FindInfo(codePage);
    if (info == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[codePage];
    if (!table) table = std::make_unique<CodePageTable>(*info);
    return table->usable() ? table.get() : nullptr;
}

const CodePageTable& RequireTable(uint32_t codePage)
{
    const CodePageTable* table = TableFor(codePage);
    if (table == nullptr) throw EEncodingError("Unsupported code page " + std::to_string(codePage));
    return *table;
}

// Legend: {Windows font charset, code page}; the first row of a code page is its charset.
constexpr std::pair<uint8_t, uint32_t> kCharsets[] = {
    {0, 1252},   {77, 10000}, {78, 10001}, {128, 932},  {129, 949},  {134, 936},  {136, 950}, {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
};

constexpr uint8_t kSymbolCharset = 2;

}  // namespace

uint32_t DefaultAnsiCodePage()
{
    return 1250;
}

std::u16string CodePageToUtf16(std::string_view bytes, uint32_t codePage)
{
    codePage = Resolve(codePage);
    if (codePage == CP_UTF8) return Utf8ToUtf16(bytes);
    return RequireTable(codePage).Decode(bytes);
}

std::string Utf16ToCodePage(std::u16string_view text, uint32_t codePage, bool* usedDefault)
{
    codePage = Resolve(codePage);
    bool used = false;
    std::string out;
    if (codePage == CP_UTF8) {
        out = Utf16ToUtf8(text);
    } else {
        out = RequireTable(codePage).Encode(text, used);
    }
    if (usedDefault != nullptr) *usedDefault = used;
    return out;
}

bool IsCodePageSupported(uint32_t codePage)
{
    codePage = Resolve(codePage);
    return codePage == CP_UTF8 || TableFor(codePage) != nullptr;
}

bool IsDBCSLeadByte(uint32_t codePage, uint8_t byte)
{
    const CodePageInfo* info = FindInfo(Resolve(codePage));
    if (info == nullptr) return false;
    for (const auto& [first, last] : info->leadRanges)
        if (last != 0 && byte >= first && byte <= last) return true;
    return false;
}

uint32_t CharsetToCodePage(uint8_t charset)
{
    if (charset == DEFAULT_CHARSET) return DefaultAnsiCodePage();
    if (charset == kSymbolCharset) return 0;
    for (const auto& [cs, codePage] : kCharsets)
        if (cs == charset) return codePage;
    return 1252;
}

uint8_t CodePageToCharset(uint32_t codePage)
{
    for (const auto& [cs, page] : kCharsets)
        if (page == codePage) return cs;
    return DEFAULT_CHARSET;
}

}  // namespace ov
