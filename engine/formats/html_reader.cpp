// TWPHTMLReader: recognition, character set, the byte loop, open elements and element handlers.
#include "engine/formats/html_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/formats/css_parser.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/number_styles.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "engine/model/text_style.h"
#include "engine/model/wp_object.h"
#include "platform/core/code_page.h"
#include "platform/core/memory_stream.h"
#include "platform/core/stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Text between table tags kept to be shown before its table, at most (a page of it).
constexpr size_t kMaxFosterText = 1 << 20;

// Load option bits the reader honours.
constexpr uint16_t kNoStyleElements = 2, kNoLinks = 4, kNoSpans = 8, kSpansAreFormatting = 16, kNoStyleAttributes = 32,
                   kNoAlign = 64, kNoBGColor = 128, kSkipUntilBodyAfterHtml = 256, kSkipUntilBodyAfterBody = 512;

// Style bits of the writing attributes.
constexpr uint32_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleStrikeOut = 8, kStyleSuper = 16,
                   kStyleSub = 32;
// Image modes: positioned, aligned right, centred.
constexpr uint32_t kImagePositioned = 64, kImageRight = 1024, kImageCentred = 2048;
// Object kinds that leave a paragraph empty before a pending space.
constexpr uint16_t kInvisibleObjects = (1u << wpobjMergeField) | (1u << wpobjHyperlink) | (1u << wpobjBookmark) |
    (1u << wpobjTextProtection) | (1u << wpobjSPANStyle) | (1u << wpobjCode);
// Pixels per inch of lengths in HTML attributes.
constexpr int32_t kScreenResolution = 96;
constexpr int32_t kListIndent = 360;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The elements the reader handles, told apart once per tag: the handlers then choose by number
// rather than by a chain of name comparisons.
enum class THTMLElement : uint8_t {
    Other,
    A, B, Blockquote, Body, Br, Caption, Center, Code, Del, Div, Em, Font, Head, Heading, Hr, Html, I, Img, Input,
    Li, Link, Meta, Mergefield, Noframes, Ol, P, Page, Pagecount, Pagenr, Pre, S, Script, Span, Strike, Strong, Style,
    Sub, Sup, Super, Tab, Table, Tbody, Td, Tdx, Textboxcode, Textobj, Th, Title, Tr, U, Ul,
    Count  // of the values above
};

namespace {

using Element = THTMLElement;

// The element of a lower-case name: the length chooses the few names to compare.
Element ElementOf(std::string_view name)
{
    struct Named {
        std::string_view name;
        Element element;
    };
    static constexpr Named k1[] = {{"a", Element::A}, {"b", Element::B}, {"i", Element::I}, {"p", Element::P},
                                   {"s", Element::S}, {"u", Element::U}};
    static constexpr Named k2[] = {{"br", Element::Br}, {"em", Element::Em}, {"hr", Element::Hr},
                                   {"li", Element::Li}, {"ol", Element::Ol}, {"td", Element::Td},
                                   {"th", Element::Th}, {"tr", Element::Tr}, {"ul", Element::Ul}};
    static constexpr Named k3[] = {{"del", Element::Del}, {"div", Element::Div}, {"img", Element::Img},
                                   {"pre", Element::Pre}, {"sub", Element::Sub}, {"sup", Element::Sup},
                                   {"tab", Element::Tab}, {"tdx", Element::Tdx}};
    static constexpr Named k4[] = {{"body", Element::Body}, {"code", Element::Code}, {"font", Element::Font},
                                   {"head", Element::Head}, {"html", Element::Html}, {"link", Element::Link},
                                   {"meta", Element::Meta}, {"page", Element::Page}, {"span", Element::Span}};
    static constexpr Named k5[] = {{"input", Element::Input}, {"style", Element::Style}, {"super", Element::Super},
                                   {"table", Element::Table}, {"tbody", Element::Tbody}, {"title", Element::Title}};
    static constexpr Named k6[] = {{"center", Element::Center}, {"pagenr", Element::Pagenr},
                                   {"script", Element::Script}, {"strike", Element::Strike},
                                   {"strong", Element::Strong}};
    static constexpr Named k7[] = {{"caption", Element::Caption}, {"textobj", Element::Textobj}};
    static constexpr Named k8[] = {{"noframes", Element::Noframes}};
    static constexpr Named k9[] = {{"pagecount", Element::Pagecount}};
    static constexpr Named k10[] = {{"blockquote", Element::Blockquote}, {"mergefield", Element::Mergefield}};
    static constexpr Named k11[] = {{"textboxcode", Element::Textboxcode}};
    std::span<const Named> names;
    switch (name.size()) {
    case 1: names = k1; break;
    case 2:
        if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return Element::Heading;
        names = k2;
        break;
    case 3: names = k3; break;
    case 4: names = k4; break;
    case 5: names = k5; break;
    case 6: names = k6; break;
    case 7: names = k7; break;
    case 8: names = k8; break;
    case 9: names = k9; break;
    case 10: names = k10; break;
    case 11: names = k11; break;
    default: return Element::Other;
    }
    // Names of one length differ in their first two bytes but for a few ("sub", "sup"): the
    // first byte skips most, the whole name decides.
    for (const Named& n : names)
        if (n.name[0] == name[0] && n.name == name) return n.element;
    return Element::Other;
}

bool IsBlock(Element e)
{
    return e == Element::P || e == Element::Li || e == Element::Heading;
}

// Elements that contain blocks: a new block does not close a block outside them.
bool IsContainer(Element e)
{
    return e == Element::Tr || e == Element::Ul || e == Element::Ol || e == Element::Td || e == Element::Th ||
        e == Element::Div || e == Element::Table;
}

// Elements read as empty even when written as start tags.
bool IsEmptyElement(Element e)
{
    switch (e) {
    case Element::Br:
    case Element::Hr:
    case Element::Img:
    case Element::Tab:
    case Element::Meta:
    case Element::Page:
    case Element::Link:
    case Element::Input:
    case Element::Pagenr:
    case Element::Pagecount:
        return true;
    default:
        return false;
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The character of a well-formed UTF-8 sequence at text[at] and its length; U+FFFD and 1
// for a broken one.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length)
{
    const auto b = uint8_t(text[at]);
    length = 1;
    if (b < 0x80) return b;
    size_t need = 0;
    char32_t c = 0, min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3, c = b & 0x07, min = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (at + need >= text.size()) return 0xFFFD;
    for (size_t i = 1; i <= need; ++i) {
        const auto t = uint8_t(text[at + i]);
        if ((t & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    length = need + 1;
    return c;
}

// The first position at or after at, in steps of 16 bytes, of a block that holds something other
// than ASCII and two-byte characters (or of the character that ends in it); true in multiByte
// when a skipped block held a two-byte character. Most of an HTML page is markup and text of one-
// and two-byte characters (every Polish letter), which this checks without looking at each byte
// alone.
size_t SkipSimpleUtf8Blocks(const uint8_t* p, size_t at, size_t size, bool& multiByte)
{
#if defined(__SSE2__)
    const __m128i belowLead = _mm_set1_epi8(char(0xC0));  // continuation bytes are 0x80-0xBF
    const __m128i afterC1 = _mm_set1_epi8(char(0xC1));
    const __m128i fromE0 = _mm_set1_epi8(char(0xE0));
    uint32_t carry = 0;  // the last block ended in a lead byte
    for (; at + 16 <= size; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const auto high = uint32_t(_mm_movemask_epi8(v));
        if (high == 0 && carry == 0) continue;
        // As signed bytes: continuation bytes lie below 0xC0, two-byte leads (0xC2-0xDF) above
        // 0xC1 and below 0xE0. Every continuation byte follows a lead, and every lead precedes one.
        const auto continuation = uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(v, belowLead)));
        const auto lead = uint32_t(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, afterC1), _mm_cmplt_epi8(v, fromE0))));
        if ((lead | continuation) != high || continuation != (((lead << 1) & 0xFFFFu) | carry)) break;
        carry = lead >> 15;
        multiByte = true;
    }
    // A lead byte at the end of the last block skipped is read again with its character.
    return at - carry;
#else
    for (uint64_t eight = 0; at + 8 <= size; at += 8) {
        std::memcpy(&eight, p + at, 8);
        if ((eight & 0x8080808080808080ull) != 0) break;
    }
    (void)multiByte;
    return at;
#endif
}

// Whether the bytes are well-formed UTF-8 holding at least one multi-byte character.
bool IsWellFormedUtf8(std::string_view bytes)
{
    bool multiByte = false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        i = SkipSimpleUtf8Blocks(p, i, size, multiByte);
        // The block the skip stopped at is checked a character at a time.
        const size_t blockEnd = std::min(i + 16, size);
        while (i < blockEnd) {
            const uint8_t b = p[i];
            if (b < 0x80) {
                ++i;
                continue;
            }
            if (b >= 0xC2 && b <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
                multiByte = true;
                i += 2;
                continue;
            }
            size_t length = 1;
            const char32_t c = DecodeUtf8(bytes, i, length);
            if (c == 0xFFFD && !(length == 3 && bytes.compare(i, 3, "\xEF\xBF\xBD") == 0)) return false;
            multiByte = true;
            i += length;
        }
    }
    return multiByte;
}

// The code page a charset name stands for; 0 for names the reader does not take.
uint32_t CodePageOfCharset(std::string_view name)
{
    const std::string lower = LowerAscii(name);
    if (lower == "utf-8" || lower == "utf8") return CP_UTF8;
    if (lower.size() == 12 && lower.rfind("windows-125", 0) == 0 && IsAsciiDigit(lower[11])) {
        // A page the system cannot read counts as none named: reading it would fail the load.
        const uint32_t codePage = 1250 + uint32_t(lower[11] - '0');
        return IsCodePageSupported(codePage) ? codePage : 0;
    }
    if (lower.rfind("iso-8859-", 0) == 0 && lower.size() <= 11) {
        uint32_t part = 0;
        for (char c : lower.substr(9)) {
            if (!IsAsciiDigit(c)) return 0;
            part = part * 10 + uint32_t(c - '0');
        }
        const uint32_t codePage = 28590 + part;
        return IsCodePageSupported(codePage) ? codePage : 0;
    }
    return 0;
}

// Where "<meta" starts, in any case, at or after from; npos without.
size_t FindMetaTag(std::string_view bytes, size_t from)
{
    for (size_t at = bytes.find('<', from); at != std::string_view::npos; at = bytes.find('<', at + 1))
        if (SameAscii(bytes.substr(at, 5), "<meta")) return at;
    return std::string_view::npos;
}

// The charset that a meta element names ("charset" attribute or "content" text); 0 without.
// Only the tags are looked at in lower case: a copy of the whole input would cost as much as
// reading it.
uint32_t MetaCharset(std::string_view bytes)
{
    for (size_t at = FindMetaTag(bytes, 0); at != std::string_view::npos; at = FindMetaTag(bytes, at + 5)) {
        const size_t end = bytes.find('>', at);
        const std::string lower = LowerAscii(bytes.substr(at, end == std::string_view::npos ? end : end - at));
        const std::string_view tag = lower;
        const size_t charset = tag.find("charset");
        if (charset == std::string_view::npos) continue;
        size_t i = charset + 7;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '=' || tag[i] == '"' || tag[i] == '\'')) ++i;
        size_t j = i;
        while (j < tag.size() && (IsAsciiLetter(tag[j]) || IsAsciiDigit(tag[j]) || tag[j] == '-' || tag[j] == '_')) ++j;
        return CodePageOfCharset(tag.substr(i, j - i));
    }
    return 0;
}

}  // namespace

uint32_t DetectHTMLCodePage(std::string_view bytes)
{
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return CP_UTF8;
    if (bytes.rfind("\xFF\xFE", 0) == 0) return 1200;
    if (bytes.rfind("\xFE\xFF", 0) == 0) return 1201;
    if (IsWellFormedUtf8(bytes)) return CP_UTF8;
    const uint32_t meta = MetaCharset(bytes);
    return meta != 0 ? meta : 1250;
}

namespace {

// Whether every byte is below 0x80.
bool IsAscii(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    for (uint64_t eight = 0; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&eight, p + i, 8);
        if ((eight & 0x8080808080808080ull) != 0) return false;
    }
    for (; i < bytes.size(); ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// The input as UTF-8, cut at the first zero byte (which ends HTML input): the bytes
// themselves when they are UTF-8 or ASCII (which every code page found for HTML reads as
// itself), else their conversion, which converted keeps.
std::string_view InputAsUtf8(std::string_view bytes, uint32_t codePage, std::string& converted)
{
    std::string_view text;
    if (codePage == 1200 || codePage == 1201) {
        std::u16string wide;
        wide.reserve(bytes.size() / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
            wide.push_back(codePage == 1200 ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        converted = Utf16ToUtf8(wide);
        text = converted;
    } else if (codePage == CP_UTF8) {
        text = bytes.substr(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    } else if (IsAscii(bytes)) {
        text = bytes;
    } else {
        converted = Utf16ToUtf8(CodePageToUtf16(bytes, codePage));
        text = converted;
    }
    return text.substr(0, text.find('\0'));
}

// Room for a file's bytes, about to be filled whole. From kLargeRoomFrom on the room is in
// large pages; below, its small pages are made resident at once: filled by the copy one by one,
// each would cost a page fault worth several times its copying, and a large page would hold
// the room of a small file several times over until the file is read.
void ReserveInputRoom(TLargeVector<char>& room, size_t expected)
{
    room.reserve(expected);
    if (expected < kLargeRoomFrom) PopulatePages(room.data(), expected);
}

// A character of the 1252 range as the engine keeps it: 0x80-0x9F name the 1252 characters
// there (as references from Windows pages do), others are Unicode.
char32_t FromWindows1252(int32_t code)
{
    if (code >= 0x80 && code <= 0x9F) {
        const std::u16string c = CodePageToUtf16(std::string(1, char(code)), 1252);
        if (c.size() == 1) return c[0];
    }
    return char32_t(code);
}

}  // namespace

bool CanReadHTML(std::string_view sample)
{
    if (sample.empty()) return false;
    if (sample.rfind("{\\rtf", 0) == 0 || sample.rfind("%PDF-", 0) == 0) return false;
    if (sample.find("<!VOZadez_Format") != std::string_view::npos) return false;
    bool open = false;
    int32_t counted = 0, foreign = 0;
    for (char c : sample) {
        if (c == '<') {
            if (open) return false;
            open = true;
            counted = foreign = 0;
        } else if (c == '>') {
            if (!open) return false;
            if (counted < 20 && foreign == 0) return true;
            open = false;
        } else if (open) {
            ++counted;
            if (!IsAsciiLetter(c) && c != ' ' && c != '/') ++foreign;
        }
    }
    return false;
}

namespace {

class HTMLReaderClassEntry : public TWPClassOf<TWPReaderClass, TWPHTMLReader> {
public:
    HTMLReaderClassEntry() : TWPClassOf("TWPHTMLReader", {"HTML", "HTM"}) { }
    bool CanRead(std::string_view sample) const override { return CanReadHTML(sample); }
};

}  // namespace

const TWPReaderClass& HTMLReaderClass()
{
    static const HTMLReaderClassEntry instance;
    return instance;
}

// --- the reader ---

struct TWPHTMLReader::OpenElement {
    // Made in place in the open elements: a temporary moved there would cost as much again.
    OpenElement(TWPCustomHTMLTag&& openTag, THTMLElement openElement)
        : tag(std::move(openTag)), element(openElement)
    {
    }

    TWPCustomHTMLTag tag;
    THTMLElement element = THTMLElement::Other;
    // Where reading returns after a code or blockquote element.
    int32_t keptLevel = -1;
    bool ignored = false;  // a blockquote inside a blockquote, or code inside a paragraph
    std::vector<size_t>* at = nullptr;  // the entry of its name in openAt_
};

TWPHTMLReader::TWPHTMLReader(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextReader(collection, props)
{
}

TWPHTMLReader::~TWPHTMLReader() = default;

void TWPHTMLReader::SetOptions(std::string_view text)
{
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        UseBBCodes = UseCR = IgnoreHTML = false;
    } else {
        const std::string options = LowerAscii(text.substr(dash)) + ",";
        UseBBCodes = UseBBCodes || options.find("-usebbcodes,") != std::string::npos;
        UseCR = UseCR || options.find("-usecr,") != std::string::npos;
        IgnoreHTML = IgnoreHTML || options.find("-ignorehtml,") != std::string::npos;
        NoSpanObjects = NoSpanObjects || options.find("-nospanobjects,") != std::string::npos;
    }
    TWPCustomTextReader::SetOptions(text);
}

TWPRTFDataBlock* TWPHTMLReader::Parse(TStream& stream)
{
    TWPRTFDataBlock* block = TWPCustomTextReader::Parse(stream);
    // The whole input is taken at once: its character set is decided from all of it, and the
    // loop then reads UTF-8 text with random access.
    // The bytes of a memory stream are read where they are, without a copy; the stream stays
    // unchanged while the reader runs.
    std::string_view bytes;
    if (const auto* memory = dynamic_cast<const TMemoryStream*>(&stream)) {
        const std::span<const uint8_t> all = memory->Bytes();
        const size_t start = size_t(std::clamp<int64_t>(StartPosition, 0, int64_t(all.size())));
        bytes = std::string_view(reinterpret_cast<const char*>(all.data()) + start, all.size() - start);
    } else {
        // Taken a buffer at a time: byte by byte, a file's copy costs a fifth of the whole load.
        readBytes_.clear();
        const int64_t expected = Input().StreamSize() - Input().ReadPosition();
        if (expected > 0) ReserveInputRoom(readBytes_, size_t(expected));
        for (int32_t c; (c = ReadChar()) >= 0;) {
            readBytes_.push_back(char(c));
            for (std::span<const uint8_t> ahead; !(ahead = Input().Ahead()).empty();) {
                const auto* from = reinterpret_cast<const char*>(ahead.data());
                readBytes_.insert(readBytes_.end(), from, from + ahead.size());
                Input().Skip(ahead.size());
            }
        }
        bytes = std::string_view(readBytes_.data(), readBytes_.size());
    }
    SyncStreamPosition();
    inputCodePage_ = DetectHTMLCodePage(bytes);
    text_ = InputAsUtf8(bytes, inputCodePage_, converted_);
    pos_ = 0;
    blocksOpen_ = 0;
    knownOpenAt_.assign(size_t(Element::Count), nullptr);
    openTables_ = &OpenAt(Element::Table, "table");
    openRows_ = &OpenAt(Element::Tr, "tr");
    openDivs_ = &OpenAt(Element::Div, "div");

    skipText_ = (LoadOptions & (kSkipUntilBodyAfterHtml | kSkipUntilBodyAfterBody)) != 0;
    if (!OnlyBody) {
        TTextHeader& header = DataCollection()->Header();
        header.SetLeftMargin(360);
        header.SetRightMargin(360);
        header.SetTopMargin(360);
        header.SetBottomMargin(360);
    }
    // The looks remembered from an earlier load may stand for other indices now.
    recentAttrCount_ = nextRecentAttr_ = 0;
    ResetAttrs();
    SelectBlock(wpIsBody, wpraOnAllPages, "");
    untouched_ = NewParagraph(100);
    fresh_ = true;
    tables_.clear();
    tableClosed_ = false;
    spanCells_ = 0;

    pageLooksTaken_ = false;

    Run();
    // HTML lets a page leave its body tag out: its body rule holds all the same.
    if (!pageLooksTaken_) TakePageLooks(nullptr);
    tables_.clear();
    MoveStrayTableContent(*block);

    FlushChars();
    if (pendingSpace_) FlushPendingSpace();
    TParagraph* last = PeekCurrentParagraph();
    if (fresh_ && last != nullptr && last->ParagraphType() == 0 && last->CharCount() == 0 && !last->HasChildren() &&
        !last->IsCell() && last != block->PeekFirstPar()) {
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        last->DeleteParagraph();
    }
    open_.clear();
    structure_.clear();
    blocksOpen_ = 0;
    knownOpenAt_.clear();
    openAt_.clear();
    divStyles_.clear();
    divCumulative_.clear();
    tagStyles_.clear();
    charStyleRules_.clear();
    parStyleRules_.clear();
    scratchRule_.reset();
    text_ = {};
    readBytes_ = TLargeVector<char>();
    converted_ = std::string();
    return block;
}

void TWPHTMLReader::Run()
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (UseCR && !bbBlockOpen_ && c == '\r' && rawEndMarker_.empty() && !collecting_) {
            NewParagraph(100);
            TextByte(uint8_t(c));
            continue;
        }
        if (!rawEndMarker_.empty()) {
            --pos_;
            RawByte();
            continue;
        }
        if (UseBBCodes && c == '[') {
            if (!ReadBBCode()) TextChar(u'[');
            continue;
        }
        if (c == '&') {
            ReadReference();
            continue;
        }
        if (c == '<' && !IgnoreHTML) {
            // Most markup is a name alone ("<b>", "</p>"): it needs no scan for attributes.
            size_t taken = 0;
            if (std::optional<TWPCustomHTMLTag> plain = TWPCustomHTMLTag::ReadNameOnly(text_.substr(pos_), taken)) {
                pos_ += taken;
                ProcessTag(std::move(*plain));
                continue;
            }
            TWPStringTagInput input(std::string_view(text_).substr(pos_));
            TWPCustomHTMLTag tag(input);
            if (tag.TagKind() == wptagNone) {
                TextChar(u'<');
                continue;
            }
            pos_ += input.Position();
            ProcessTag(std::move(tag));
            continue;
        }
        if (collecting_) {
            collected_.push_back(c);
            continue;
        }
        if (TextByte(uint8_t(c))) TextRun();
    }
}

bool TWPHTMLReader::IsPlainTextByte(uint8_t c) const
{
    return c > 32 && c != '<' && c != '&' && !(c == '[' && UseBBCodes);
}

void TWPHTMLReader::TextRun()
{
    // A character has just gone into the paragraph: until the next markup, reference or
    // white space other than one blank or line end between characters, the state that
    // TextChar checks stays as it left it, and each character only needs appending. The
    // loop keeps what it reads in locals: nothing it calls changes them.
    std::array<char16_t, 256> buffer;
    size_t count = 0;
    char16_t last = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text_.data());
    const size_t size = text_.size();
    const bool bbCodes = UseBBCodes;
    const bool lineEndIsBlank = !preformatted_;
    const auto plain = [bbCodes](uint8_t c) { return c > 32 && c != '<' && c != '&' && !(c == '[' && bbCodes); };
    size_t pos = pos_;
    while (pos < size) {
        if (count + 2 > buffer.size()) {
            last = buffer[count - 1];
            AddChars(std::u16string_view(buffer.data(), count));
            count = 0;
        }
        const uint8_t b = p[pos];
        if (b < 0x80) {
            if (plain(b)) {
                buffer[count++] = char16_t(b);
                ++pos;
                continue;
            }
            // Read alone, it would be a pending space that the next character turns into one
            // blank (inside pre a blank is itself).
            if ((b == ' ' || (b == '\n' && lineEndIsBlank)) && pos + 1 < size && plain(p[pos + 1])) {
                buffer[count++] = u' ';
                ++pos;
                continue;
            }
            break;
        }
        if (b >= 0xC2 && b <= 0xDF && pos + 1 < size && (p[pos + 1] & 0xC0) == 0x80) {
            // Two bytes, the form of every Polish letter.
            buffer[count++] = char16_t(((b & 0x1F) << 6) | (p[pos + 1] & 0x3F));
            pos += 2;
            continue;
        }
        size_t length = 1;
        const char32_t ch = DecodeUtf8(text_, pos, length);
        pos += length;
        if (ch > 0xFFFF) {
            buffer[count++] = char16_t(0xD800 + ((ch - 0x10000) >> 10));
            buffer[count++] = char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
            buffer[count++] = char16_t(ch);
        }
    }
    pos_ = pos;
    if (count > 0) {
        last = buffer[count - 1];
        AddChars(std::u16string_view(buffer.data(), count));
    }
    if (last != 0) lastAdded_ = last;
}

void TWPHTMLReader::RawByte()
{
    // Inside script and style nothing is markup until the end marker ("</style", any case).
    const size_t end = pos_ + rawEndMarker_.size();
    if (end <= text_.size() && SameAscii(std::string_view(text_).substr(pos_, rawEndMarker_.size()), rawEndMarker_)) {
        rawEndMarker_.clear();
        return;
    }
    collected_.push_back(text_[pos_++]);
}

bool TWPHTMLReader::TextByte(uint8_t c)
{
    if (c >= 0x80) {
        size_t length = 1;
        const char32_t ch = DecodeUtf8(text_, pos_ - 1, length);
        pos_ += length - 1;
        if (ch > 0xFFFF) {
            TextChar(char16_t(0xD800 + ((ch - 0x10000) >> 10)));
            return TextChar(char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        }
        return TextChar(char16_t(ch));
    }
    if (c > 32) return TextChar(char16_t(c));
    if (collecting_) {
        collected_.push_back(char(c));
        return false;
    }
    if (inHead_ || skipText_) return false;
    if (preformatted_) {
        // A line end starts a paragraph, whether it is written CR, LF or CR LF.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
            EnsureParagraph();
            NewParagraph(100);
            return false;
        }
        return TextChar(char16_t(c));
    }
    if (c == ' ' || !suppressWhiteSpace_) pendingSpace_ = true;
    return false;
}

bool TWPHTMLReader::TextChar(char16_t c)
{
    if (collecting_) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Collected text is UTF-8: a pair is joined back into one character.
            collected_ += Utf16ToUtf8(std::u16string(1, c));
            return false;
        }
        AppendUtf8(collected_, c);
        return false;
    }
    if (inHead_ || skipText_) return false;
    if (!paragraphPending_ && !CanHoldText()) {
        // Text between table, row and cell tags: a browser shows it before the table, which
        // it goes to when the table ends.
        if (TableDef* def = CurrentTable(); def != nullptr && def->foster.size() < kMaxFosterText) {
            if (pendingSpace_ && !def->foster.empty()) def->foster.push_back(u' ');
            def->foster.push_back(c);
        }
        pendingSpace_ = false;
        return false;
    }
    suppressWhiteSpace_ = false;
    fresh_ = false;
    EnsureParagraph();
    if (pendingSpace_) FlushPendingSpace();
    AddChar(c);
    textPar_ = UnflushedParagraph();
    lastAdded_ = c;
    return true;
}

void TWPHTMLReader::ReadReference()
{
    std::u16string decoded;
    if (pos_ < text_.size() && text_[pos_] == '#') {
        size_t i = pos_ + 1;
        const bool hex = i < text_.size() && (text_[i] == 'x' || text_[i] == 'X');
        if (hex) ++i;
        const size_t first = i;
        uint32_t value = 0;
        while (i < text_.size() && (hex ? HexDigitValue(text_[i]) >= 0 : IsAsciiDigit(text_[i]))) {
            // Beyond Unicode the value stays just above it: no digit can bring it back.
            value = std::min<uint32_t>(value * (hex ? 16 : 10) + uint32_t(HexDigitValue(text_[i])), 0x110000);
            ++i;
        }
        if (i == first) {
            TextChar(u'&');  // no number: the text stays as it is
            return;
        }
        pos_ = i;
        if (pos_ < text_.size() && text_[pos_] == ';') ++pos_;
        if (value == 0) return;
        char32_t c = FromWindows1252(int32_t(value));
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c > 0xFFFF) {
            TextChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            TextChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            TextChar(char16_t(c));
        }
        return;
    }
    // A name of letters and digits is resolved as soon as it matches a known name; any other
    // byte, or a name longer than any known one, leaves "&" and the name as text.
    size_t end = pos_;
    while (end < text_.size() && end - pos_ < kMaxEntityName && (IsAsciiLetter(text_[end]) || IsAsciiDigit(text_[end])))
        ++end;
    const std::string_view run = text_.substr(pos_, end - pos_);
    const NamedReference found = FindNamedReference(run);
    if (found.length > 0) {
        pos_ += found.length;
        if (pos_ < text_.size() && text_[pos_] == ';') ++pos_;
        TextChar(char16_t(FromWindows1252(found.code)));
        return;
    }
    pos_ = end;
    TextChar(u'&');
    for (char c : run) TextChar(char16_t(c));
}

TWPHTMLReader::NamedReference TWPHTMLReader::FindNamedReference(std::string_view run)
{
    if (run.empty() || IsAsciiDigit(run[0])) return {};
    // A document repeats its few references ("&amp;", "&nbsp;"): each run is resolved once,
    // not once for each of its starts. Letters and digits are never 0, so the packed bytes
    // tell runs of different lengths apart.
    static_assert(kMaxEntityName <= sizeof(uint64_t));
    uint64_t key = 0;
    std::memcpy(&key, run.data(), run.size());
    if (const auto known = namedReferences_.find(key); known != namedReferences_.end()) return known->second;
    NamedReference result;
    for (size_t length = 1; length <= run.size(); ++length) {
        const int32_t code = EntityCode(std::string(run.substr(0, length)));
        if (code > 0) {
            result = {length, code};
            break;
        }
    }
    if (namedReferences_.size() < kMaxRememberedEntities) namedReferences_.emplace(key, result);
    return result;
}

int32_t TWPHTMLReader::EntityCode(const std::string& name)
{
    // The names a document uses repeat; the engine's table is searched once for each.
    const auto found = entityCodes_.find(name);
    if (found != entityCodes_.end()) return found->second;
    const int32_t code = DecodeHTMLEntity(name);
    if (entityCodes_.size() < kMaxRememberedEntities) entityCodes_.emplace(name, code);
    return code;
}

bool TWPHTMLReader::ReadBBCode()
{
    // "[" has been read: the code runs to "]" on the same line.
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ']' && text_[end] != '\n' && text_[end] != '\r' && text_[end] != 0)
        ++end;
    if (end >= text_.size() || text_[end] != ']') return false;
    const std::string code(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    std::optional<TWPCustomHTMLTag> tag;
    if (!HandleBBCode(code, tag)) {
        TextChar(u'[');
        for (size_t i = 0; i < code.size();) {
            size_t length = 1;
            const char32_t c = DecodeUtf8(code, i, length);
            TextChar(char16_t(c > 0xFFFF ? 0xFFFD : c));
            i += length;
        }
        TextChar(u']');
        return true;
    }
    if (tag) ProcessTag(std::move(*tag));
    return true;
}

bool TWPHTMLReader::HandleBBCode(std::string_view text, std::optional<TWPCustomHTMLTag>& tag)
{
    tag.reset();
    const size_t equals = text.find('=');
    const std::string code = LowerAscii(text.substr(0, equals));
    const std::string value = equals == std::string_view::npos ? std::string() : std::string(text.substr(equals + 1));
    struct StyleCode {
        std::string_view on, on2;
        uint32_t bit;
    };
    static const StyleCode kStyles[] = {
        {"b", "k", kStyleBold}, {"i", "", kStyleItalic}, {"u", "", kStyleUnderline}, {"s", "", kStyleStrikeOut}};
    for (const StyleCode& s : kStyles) {
        if (code == s.on || (!s.on2.empty() && code == s.on2)) {
            FlushPendingSpace();
            IncludeStyle(s.bit);
            return true;
        }
        if (code == "/" + std::string(s.on) || (!s.on2.empty() && code == "/" + std::string(s.on2))) {
            FlushPendingSpace();
            ExcludeStyle(s.bit);
            return true;
        }
    }
    const auto make = [&](std::string_view name, uint8_t kind) -> TWPCustomHTMLTag& {
        tag.emplace(TWPCustomHTMLTag::CreateTag(name, kind));
        return *tag;
    };
    if (code == "color") {
        make("font", wptagStart).AddAttr("color", value);
    } else if (code == "size") {
        make("font", wptagStart).AddAttr("size", value + "pt");
    } else if (code == "/color" || code == "/size") {
        make("font", wptagEnd);
    } else if (code == "align") {
        TWPCustomHTMLTag& t = make("div", wptagStart);
        if (!value.empty()) t.AddAttr("align", value);
        bbBlockOpen_ = true;
    } else if (IsOneOf(code, {"center", "left", "right", "justify"})) {
        make("div", wptagStart).AddAttr("align", code);
        bbBlockOpen_ = true;
    } else if (IsOneOf(code, {"/align", "/center", "/left", "/right", "/justify"})) {
        make("div", wptagEnd);
        bbBlockOpen_ = false;
    } else if (code == "list") {
        TWPCustomHTMLTag& t = make("ol", wptagStart);
        if (!value.empty()) t.AddAttr("type", value);
        bbBlockOpen_ = true;
    } else if (code == "/list") {
        make("ol", wptagEnd);
        bbBlockOpen_ = false;
    } else if (code == "*") {
        make("li", wptagStart);
    } else if (code == "url") {
        TWPCustomHTMLTag& t = make("a", wptagStart);
        if (!value.empty()) t.AddAttr("href", value);
    } else if (code == "/url" || code == "/email") {
        make("a", wptagEnd);
    } else if (code == "email") {
        TWPCustomHTMLTag& t = make("a", wptagStart);
        if (!value.empty()) t.AddAttr("href", "mailto:" + value);
        t.AddAttr("class", "maillink");
    } else {
        return false;
    }
    return true;
}

// --- tags and open elements ---

void TWPHTMLReader::ProcessTag(TWPCustomHTMLTag&& tag)
{
    const std::string_view name = tag.LowerName();
    const Element element = ElementOf(name);
    uint8_t kind = tag.TagKind();
    if (kind == wptagStart && IsEmptyElement(element)) kind = wptagEmpty;
    if (!skipElement_.empty()) {
        if (kind == wptagEnd && name == skipElement_) skipElement_.clear();
        return;
    }
    if (element == Element::Tbody) return;
    if (kind == wptagEmpty) {
        tagRule_ = nullptr;
        if (!(LoadOptions & kNoStyleAttributes) && tag.HasAttr("style")) tagRule_ = StyleRule(tag, false);
        HandleEmpty(tag);
        tagRule_ = nullptr;
        return;
    }
    if (kind == wptagStart)
        OpenTag(std::move(tag), element);
    else if (kind == wptagEnd)
        CloseTag(tag, element);
}

void TWPHTMLReader::OpenTag(TWPCustomHTMLTag&& tag, THTMLElement element)
{
    const std::string_view name = tag.LowerName();
    if (element == Element::Div || IsBlock(element)) {
        // An open p, heading or li is closed by the next block; the search stops at the
        // elements that contain blocks.
        if (blocksOpen_ > 0 && !structure_.empty()) {
            const size_t i = structure_.back();
            const Element n = open_[i].element;
            // Only a new item closes an item: a p or heading inside it is its text.
            if (!IsContainer(n) && !(n == Element::Li && element != Element::Li) && IsBlock(n)) CloseDownTo(i);
        }
    }
    if (open_.size() >= size_t(kMaxOpenElements)) return;
    std::vector<size_t>& at = OpenAt(element, name);
    at.push_back(open_.size());
    if (IsBlock(element)) ++blocksOpen_;
    if (IsBlock(element) || IsContainer(element)) structure_.push_back(open_.size());
    open_.emplace_back(std::move(tag), element);
    open_.back().at = &at;
    tagRule_ = nullptr;
    // The tag has moved into the element: its name is read there, name no longer holds it.
    const TWPCustomHTMLTag& t = open_.back().tag;
    if (!(LoadOptions & kNoStyleAttributes) && t.HasAttr("style"))
        tagRule_ = StyleRule(t, element == Element::Span || element == Element::Font);
    HandleOpen(open_.back());
    tagRule_ = nullptr;
}

const TWPCSSParserStyleWP* TWPHTMLReader::StyleRule(const TWPCustomHTMLTag& tag, bool characterRule)
{
    // Relative sizes of a style attribute are of the page's text, as its sheets made it so far.
    auto based = [this](TWPCSSParserStyleWP* rule) {
        rule->FontTwips = rule->ParentFontTwips = pageFontTwips_;
        return rule;
    };
    // Documents repeat their style attributes: each text is parsed once. A value of plain
    // ASCII without references is its own text (see Attr) and is looked up as it stands.
    auto& rules = characterRule ? charStyleRules_ : parStyleRules_;
    const std::string_view raw = tag.GetAttrView("style");
    const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) { return uint8_t(c) < 0x80 && c != '&'; });
    if (plain) {
        if (const auto found = rules.find(raw); found != rules.end()) return based(found->second.get());
    }
    std::string key = plain ? std::string(raw) : Attr(tag, "style");
    if (!plain) {
        if (const auto found = rules.find(key); found != rules.end()) return based(found->second.get());
    }
    auto rule = std::make_unique<TWPCSSParserStyleWP>();
    rule->CharacterRule = characterRule;
    rule->ParseDeclarations(key);
    if (charStyleRules_.size() + parStyleRules_.size() >= kMaxRememberedStyles) {
        scratchRule_ = std::move(rule);
        return based(scratchRule_.get());
    }
    return based(rules.emplace(std::move(key), std::move(rule)).first->second.get());
}

std::vector<size_t>& TWPHTMLReader::OpenAt(std::string_view lowerName)
{
    const auto found = openAt_.find(lowerName);
    if (found != openAt_.end()) return found->second;
    return openAt_.emplace(std::string(lowerName), std::vector<size_t>()).first->second;
}

std::vector<size_t>& TWPHTMLReader::OpenAt(THTMLElement element, std::string_view lowerName)
{
    if (element == Element::Other || knownOpenAt_.empty()) return OpenAt(lowerName);
    // The map keeps its entries in place until it is cleared, with these.
    std::vector<size_t>*& known = knownOpenAt_[size_t(element)];
    if (known == nullptr) known = &OpenAt(lowerName);
    return *known;
}

int32_t TWPHTMLReader::OpenCount(std::string_view lowerName) const
{
    const auto found = openAt_.find(lowerName);
    return found == openAt_.end() ? 0 : int32_t(found->second.size());
}

size_t TWPHTMLReader::InnermostOpen(std::string_view lowerName) const
{
    const auto found = openAt_.find(lowerName);
    return found == openAt_.end() || found->second.empty() ? std::string::npos : found->second.back();
}

void TWPHTMLReader::CloseTag(const TWPCustomHTMLTag& tag, THTMLElement element)
{
    const std::string& name = tag.LowerName();
    size_t index = std::string::npos;
    if (element == Element::Other) {
        index = InnermostOpen(name);
    } else if (const std::vector<size_t>& at = OpenAt(element, name); !at.empty()) {
        index = at.back();
    }
    if (index == std::string::npos) return;  // a closing tag without partner
    // An open row or table inside the element, or a div for other than table elements, ends
    // the search: the end tag is dropped.
    auto stops = [&](const std::vector<size_t>* barrier) { return !barrier->empty() && barrier->back() > index; };
    if (stops(openTables_)) return;
    if (element != Element::Table && stops(openRows_)) return;
    const bool tableElement =
        element == Element::Table || element == Element::Td || element == Element::Th || element == Element::Tr;
    if (!tableElement && stops(openDivs_)) return;
    CloseDownTo(index);
}

void TWPHTMLReader::CloseDownTo(size_t index)
{
    // The element is handled where it stands and taken off after, also when its handler
    // throws: no handler adds to or takes from the open elements, and a move out of them for
    // each end tag would cost more than the handling of most.
    struct TakeOffLast {
        std::vector<OpenElement>& open;
        ~TakeOffLast() { open.pop_back(); }
    };
    while (open_.size() > index) {
        const TakeOffLast takeOff {open_};
        OpenElement& element = open_.back();
        if (!structure_.empty() && structure_.back() == open_.size() - 1) structure_.pop_back();
        if (!element.at->empty()) element.at->pop_back();
        if (IsBlock(element.element)) --blocksOpen_;
        HandleClose(element);
    }
}

// --- helpers ---

std::string TWPHTMLReader::Attr(const TWPCustomHTMLTag& tag, std::string_view name) const
{
    // Values reach the model as UTF-8 with their references decoded; a "%" is no escape
    // outside URLs ("line-height: 100%").
    std::string value = tag.GetAttr(name);
    // Plain ASCII without references is its own value (the common case: names, styles).
    if (std::all_of(value.begin(), value.end(), [](char c) { return uint8_t(c) < 0x80 && c != '&'; })) return value;
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '%')
            escaped += "%25";
        else
            escaped += c;
    }
    return Utf16ToUtf8(DecodeHTMLAttrValue(escaped, CP_UTF8));
}

std::string TWPHTMLReader::UrlAttr(const TWPCustomHTMLTag& tag, std::string_view name) const
{
    return Utf16ToUtf8(tag.GetDecodedAttr(name, {}, CP_UTF8));
}

bool TWPHTMLReader::CanHoldText()
{
    // Only the kind of paragraph decides: the collected characters stay collected, so that a
    // character costs no move into the paragraph.
    const TParagraph* par = UnflushedParagraph();
    if (par == nullptr || (tableClosed_ && par->ParagraphType() == wpptTable)) return true;
    return par->ParagraphType() != wpptTable && par->ParagraphType() != wpptRow;
}

void TWPHTMLReader::EnsureParagraph()
{
    TParagraph* par = UnflushedParagraph();
    if (par != nullptr && (par->ParagraphType() == wpptTable || par->ParagraphType() == wpptRow)) {
        // Content between the table tags (an image, a link) goes after the table, as in a
        // browser; a following cell returns into the table. This holds with a paragraph
        // pending too: one made after a row would be no cell of it.
        while (par->ParagraphType() == wpptRow && par->Parent() != nullptr) par = par->Parent();
        SetCurrentParagraph(par);
        paragraphPending_ = true;
    }
    if (!paragraphPending_ && HasCurrentParagraph()) return;
    paragraphPending_ = false;
    par = par != nullptr && par->IsCell() ? NewChildParagraph(100) : NewParagraph(100);
    if (par == nullptr) return;
    if (!divCumulative_.empty()) par->MergeAttrs(divCumulative_.back().get(), true);
    if (!divStyles_.empty() && divStyles_.back()->StyleNumber() != 0) par->SetStyleID(divStyles_.back()->StyleNumber());
}

bool TWPHTMLReader::ParagraphEmptyForSpace()
{
    // Text added since the paragraph became current decides without looking into it, so that
    // a space costs no move of the collected characters.
    if (textPar_ != nullptr && textPar_ == UnflushedParagraph()) return lastAdded_ == u'\n';
    TParagraph* par = PeekCurrentParagraph();
    if (par == nullptr) return true;
    // No space at the start of a line either.
    if (par->CharCount() > 0 && par->GetCharCode(par->CharCount() - 1) == 10) return true;
    return par->IsEmptyText(kInvisibleObjects, true);
}

void TWPHTMLReader::FlushPendingSpace()
{
    if (!pendingSpace_) return;
    pendingSpace_ = false;
    // White space between table tags is no text.
    const TParagraph* current = UnflushedParagraph();
    if (current != nullptr && (current->ParagraphType() == wpptTable || current->ParagraphType() == wpptRow)) return;
    if (!ParagraphEmptyForSpace()) AddChar(u' ');
}

void TWPHTMLReader::ApplyElementStyle(TWPTextStyle& target, const std::string& tagName, const std::string& className,
                                      const std::string& id)
{
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    std::vector<std::string> names;
    if (!className.empty()) {
        names.push_back(tagName + "." + className);
        names.push_back(className);
    } else if (!id.empty()) {
        names.push_back(tagName + "#" + id);
    }
    names.push_back(tagName);
    const std::string key = LowerAscii(tagName);
    std::unique_ptr<TWPTextStyle>& cached = tagStyles_[key];
    if (!cached) cached = DataCollection()->CreateHTMLTagStyle(key, 0);
    // A heading keeps its own size and weight under a rule of the page's style sheet, which
    // lies over them: what the rule sets wins, the rest stays the heading's.
    const bool heading = key.size() == 2 && key[0] == 'h' && key[1] >= '1' && key[1] <= '6';
    for (const std::string& n : names) {
        TWPRTFStyleElement* style = styles.FindStyle(n, "", kUsedByAll);
        if (style == nullptr) continue;
        if (heading) {
            target.Assign(cached.get());
            target.RemoveAttrsDefinedIn(&style->TextStyle());
        }
        target.SetStyleID(style->ID());
        if (style->TextStyle().HasOwnAttr(WPAT::BorderFlags))
            target.CopyAttrRange(&style->TextStyle(), WPAT::BorderTypeL, WPAT::BorderFlags);
        return;
    }
    target.Assign(cached.get());
}

void TWPHTMLReader::ApplyElementAttributes(const TWPCustomHTMLTag& tag, TWPTextStyle* target, bool noAlign)
{
    TParagraph* current = PeekCurrentParagraph();
    TWPTextStyle* p = target != nullptr ? target : current;
    if (p == nullptr) return;
    if (!(LoadOptions & kNoAlign)) {
        const std::string align = LowerAscii(tag.GetAttr("align"));
        if (!noAlign && !align.empty()) {
            static const std::array<std::string_view, 4> kAligns = {"left", "center", "right", "justify"};
            for (size_t i = 0; i < kAligns.size(); ++i)
                if (align == kAligns[i]) p->SetAttr(WPAT::Alignment, int32_t(i));
            p->SetAttrBits(WPAT::HTMLSyntax, 1);
        }
        if (!(LoadOptions & kNoBGColor) && tag.HasAttr("bgcolor")) {
            p->SetColorAttrByName(WPAT::BGColor, tag.GetAttr("bgcolor"));
            p->SetAttr(WPAT::ShadingValue, 100);
            p->SetAttrBits(WPAT::HTMLSyntax, 2);
        }
    }
    if (tagRule_) {
        tagRule_->ApplyToStyle(*p, *RTFProps(), 0);
        if (current != nullptr && (uint32_t(p->GetOwnAttrDef(WPAT::ParFlags, 0)) & 256u)) {
            current->IncludeState(wpps::PageBreak);
            p->DeleteAttr(WPAT::ParFlags);
        }
        if (current != nullptr && p != current) current->MergeAttrs(p, true);
    }
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    const std::string upperTag = ToUpperUtf8(tag.Name());
    if (tag.HasAttr("class")) {
        const std::string c = tag.GetAttr("class");
        TWPTextStyle* base = styles.FindTextStyle(c, upperTag, kUsedByAll);
        if (base == nullptr) base = styles.FindTextStyle(c, "", kUsedByAll);
        if (base == nullptr) base = styles.FindTextStyle(upperTag, "", kUsedByAll);
        if (base != p) p->SetBaseStyle(base);
    } else if (tag.HasAttr("id")) {
        const std::string i = tag.GetAttr("id");
        TWPTextStyle* base = styles.FindTextStyle(upperTag + "#" + i, i, kUsedByAll);
        if (base == nullptr) base = styles.FindTextStyle(i, "", kUsedByAll);
        if (base != p) p->SetBaseStyle(base);
    }
}

void TWPHTMLReader::SetObjectClass(TWPTextObj& object, const TWPCustomHTMLTag& tag) const
{
    if (tag.HasAttr("class"))
        object.SetObjClass(tag.GetAttr("class"));
    else if (tag.HasAttr("id"))
        object.SetObjClass(tag.Name() + "#" + tag.GetAttr("id"));
}

// --- writing attributes ---

void TWPHTMLReader::ResetAttrs()
{
    attrs_ = TWPCharAttrRecord();
    UpdateAttrs();
}

void TWPHTMLReader::UpdateAttrs()
{
    // Compared as the cache compares them (Mask and Values), a block at a time.
    const auto same = [](const TWPCharAttrRecord& a, const TWPCharAttrRecord& b) {
        return a.Mask == b.Mask && std::memcmp(a.Values, b.Values, sizeof a.Values) == 0;
    };
    for (size_t i = 0; i < recentAttrCount_; ++i) {
        if (same(recentAttrs_[i].record, attrs_)) {
            CurrentAttrIndex = recentAttrs_[i].index;
            return;
        }
    }
    CurrentAttrIndex = uint32_t(RTFProps()->AttrCache().AddRecord(attrs_));
    recentAttrs_[nextRecentAttr_] = {attrs_, CurrentAttrIndex};
    nextRecentAttr_ = (nextRecentAttr_ + 1) % kRememberedAttrs;
    recentAttrCount_ = std::max(recentAttrCount_, nextRecentAttr_ == 0 ? kRememberedAttrs : nextRecentAttr_);
}

void TWPHTMLReader::IncludeStyle(uint32_t bits)
{
    attrs_.Set(WPAT::CharStyleMask, uint16_t(attrs_.Value(WPAT::CharStyleMask) | bits));
    attrs_.Set(WPAT::CharStyleON, uint16_t(attrs_.Value(WPAT::CharStyleON) | bits));
    UpdateAttrs();
}

void TWPHTMLReader::ExcludeStyle(uint32_t bits)
{
    attrs_.Set(WPAT::CharStyleMask, uint16_t(attrs_.Value(WPAT::CharStyleMask) | bits));
    attrs_.Set(WPAT::CharStyleON, uint16_t(attrs_.Value(WPAT::CharStyleON) & ~bits));
    UpdateAttrs();
}

uint16_t TWPHTMLReader::ColourIndex(uint32_t colour)
{
    TWPRTFProps& props = *RTFProps();
    return uint16_t(std::clamp(colour == 0 ? props.BlackIndex() : props.ColorToIndex(colour), 0, 0xFFFF));
}

// --- element handlers ---

void TWPHTMLReader::HandleEmpty(const TWPCustomHTMLTag& tag)
{
    const std::string_view name = tag.LowerName();
    if (name == "br") {
        HandleLineBreak();
    } else if (name == "p") {
        TParagraph* par = PeekCurrentParagraph();
        if (!CanHoldText())
            EnsureParagraph();  // between table tags the paragraph goes after the table
        else if (par != nullptr && par->IsCell())
            NewChildParagraph(100);
        else
            NewParagraph(100);
    } else if (name == "img") {
        HandleImage(tag);
    } else if (name == "hr") {
        HandleHorizontalLine(tag);
    } else if (name == "meta") {
        // The character set was decided from the whole input before reading.
    } else if (name == "link") {
        HandleLink(tag);
    } else if (name == "pagenr" || name == "pagecount") {
        EnsureParagraph();
        FlushPendingSpace();
        AddTextObject(wpobjTextObject, name == "pagenr" ? "PAGE" : "NUMPAGES", "", false, false);
    } else if (name == "pagebreak") {
        PageBreakPending = true;
    } else if (name == "tab") {
        CollapseWhiteSpace = false;
        EnsureParagraph();
        AddChar(u'\t');
    }
}

void TWPHTMLReader::HandleLineBreak()
{
    if (!CanHoldText() || inHead_ || skipText_) return;
    EnsureParagraph();
    AddChar(u'\n');
    textPar_ = UnflushedParagraph();
    lastAdded_ = u'\n';
    pendingSpace_ = false;
    suppressWhiteSpace_ = true;
    untouched_ = nullptr;
}

void TWPHTMLReader::TakePageLooks(const TWPCustomHTMLTag* body)
{
    // The page's font, size and colour (its body rule) are the document's: text that names none
    // shows in them, as a browser shows the page, and a save writes them as the body rule again.
    // A paste keeps the looks of the document it goes into.
    pageLooksTaken_ = true;
    if (OnlyBody) return;
    TWPOwnedCharAttrInterface& defaults = DataCollection()->DefaultAttr();
    if (const TWPTextStyle* style = RTFProps()->ParStyles().FindTextStyle("BODY", "", kUsedByAll)) {
        for (const int32_t id : {WPAT::CharFont, WPAT::CharFontSize, WPAT::CharColor}) {
            int32_t value = 0;
            if (style->GetOwnAttr(id, value)) defaults.SetAttr(id, value);
        }
    } else if (body != nullptr && body->HasAttr("basefont")) {
        defaults.SetFontName(body->GetAttr("basefont"));
    }
}

void TWPHTMLReader::HandleLink(const TWPCustomHTMLTag& tag)
{
    if ((LoadOptions & kNoLinks) || !SameAscii(tag.GetAttr("rel"), "stylesheet")) return;
    std::string sheet;
    if (!DataCollection()->LoadLinkedText(this, LoadPath, sheet, UrlAttr(tag, "href"))) return;
    ApplyStyleSheet(sheet);
}

namespace {

// What CSS gives the headings h1 to h6 without a rule, in hundredths of the size around them.
int32_t HeadingSizePercent(std::string_view element)
{
    static constexpr int32_t kPercent[6] = {200, 150, 117, 100, 83, 67};
    if (element.size() != 2 || (element[0] != 'h' && element[0] != 'H') || element[1] < '1' || element[1] > '6')
        return 0;
    return kPercent[element[1] - '1'];
}

}  // namespace

void TWPHTMLReader::ApplyStyleSheet(std::string_view sheet)
{
    TWPCSSParser parser(&TWPCSSParserStyleWP::Create);
    parser.Parse(sheet);
    // Relative sizes are those of the page: its root's font size (html, then body, each of the
    // size around it) is what the text shows in, and what "1em" and "85%" of its rules are.
    // A length in "em" is of the element's own size: the one its rules set, else a heading's
    // as CSS gives it, else the text's. Taken as 12 points, a page of 20 px changed every
    // margin and size when saved.
    auto ruleAt = [&](int32_t i) -> const TWPCSSParserStyleWP& {
        return static_cast<const TWPCSSParserStyleWP&>(parser.GetStyle(i));
    };
    auto isRoot = [](const TWPCSSParserStyleWP& r, std::string_view name) {
        return !r.IsComment && SameAscii(r.Selector, name);
    };
    bool textSet = false;
    for (int32_t i = 0; i < parser.Count(); ++i)
        if (isRoot(ruleAt(i), "html") && ruleAt(i).OwnFontSize(kCSSMediumTwips, pageRootTwips_)) textSet = true;
    if (textSet) pageFontTwips_ = pageRootTwips_;
    for (int32_t i = 0; i < parser.Count(); ++i)
        if (isRoot(ruleAt(i), "body")) ruleAt(i).OwnFontSize(pageRootTwips_, pageFontTwips_);
    // No smaller than a twip and no larger than the largest font: an "em" of them stays a number.
    constexpr int32_t kLargestFontTwips = 1 << 22;
    pageRootTwips_ = std::clamp(pageRootTwips_, 1, kLargestFontTwips);
    pageFontTwips_ = std::clamp(pageFontTwips_, 1, kLargestFontTwips);
    std::unordered_map<std::string, int32_t> ownTwips;  // by lower-case selector
    for (int32_t i = 0; i < parser.Count(); ++i) {
        int32_t twips = 0;
        if (!ruleAt(i).IsComment && ruleAt(i).OwnFontSize(pageFontTwips_, twips) && twips > 0)
            ownTwips[LowerAscii(ruleAt(i).Selector)] = std::min(twips, kLargestFontTwips);
    }
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    for (int32_t i = 0; i < parser.Count(); ++i) {
        auto& rule = static_cast<TWPCSSParserStyleWP&>(parser.GetStyle(i));
        // A rule for the page's structure or an element's state ("nav ul li", "a:hover") is
        // left out: as a style it would be saved as another rule, a class of its letters.
        if (rule.IsComment || !IsStyleSelector(rule.Selector)) continue;
        if (isRoot(rule, "html")) {
            rule.ParentFontTwips = kCSSMediumTwips;
            rule.FontTwips = pageRootTwips_;
        } else if (isRoot(rule, "body")) {
            rule.ParentFontTwips = pageRootTwips_;
            rule.FontTwips = pageFontTwips_;
        } else {
            rule.ParentFontTwips = pageFontTwips_;
            const auto own = ownTwips.find(LowerAscii(rule.Selector));
            const auto element = ownTwips.find(LowerAscii(rule.Name));
            const int32_t heading = HeadingSizePercent(rule.Name);
            rule.FontTwips = own != ownTwips.end()       ? own->second
                             : element != ownTwips.end() ? element->second
                             : heading > 0               ? pageFontTwips_ * heading / 100
                                                         : pageFontTwips_;
        }
        std::string name = rule.Selector;
        while (name.size() > 2 && name.rfind("..", 0) == 0) name.erase(0, 1);
        TWPTextStyle* style = styles.FindTextStyle(name, "", kUsedByAll);
        if (style == nullptr) style = styles.AddStyleTextStyle(name, kUsedByAll);
        if (style != nullptr) rule.ApplyToStyle(*style, *RTFProps(), 0);
    }
}

void TWPHTMLReader::EndCollecting()
{
    collecting_ = false;
    if (collectItem_ == "_STLYESHEET_") {
        if (!(LoadOptions & kNoStyleElements)) ApplyStyleSheet(collected_);
    } else if (collectItem_ == "textobj") {
        if (openTextObject_ != nullptr) openTextObject_->SetParams(collected_);
        openTextObject_ = nullptr;
    } else if (!collectItem_.empty()) {
        DataCollection()->RTFVariables().SetText(collectItem_, collected_);
    }
    collected_.clear();
    collectItem_.clear();
}

void TWPHTMLReader::HandleImage(const TWPCustomHTMLTag& tag)
{
    if (NoImages || inHead_ || skipText_) return;
    untouched_ = nullptr;
    const std::string source = UrlAttr(tag, "src");
    EnsureParagraph();
    FlushPendingSpace();
    TWPTextObj* image = AddTextObject(wpobjImage, Attr(tag, "alt"), source, false, false);
    if (image == nullptr) return;
    lastImage_ = image;
    // Pictures are loaded through the document's rules for named files; an image not read
    // keeps its object, source and size.
    if (!DataCollection()->LoadTextObjectImage(this, LoadPath, *image, source) && SparePicture) {
        // A pasted image names a file that is not read; the picture that came with it stands in.
        image->SetEmbeddedObject(std::move(SparePicture));
        SparePicture.reset();
        image->SetSource("");
    }
    const auto* picture = dynamic_cast<const TWPObject*>(image->GetEmbeddedObject().get());
    const auto pixels = [&](std::string_view attr) {
        const int64_t value = tag.GetIntAttr(attr, 16);
        return int32_t(std::clamp<int64_t>(value * 1440 / kScreenResolution, 0, kAttrValueMax));
    };
    const int32_t standIn = kPictureStandInTwips;
    image->SetWidth(tag.HasAttr("width") ? pixels("width") : picture ? picture->GraphicWidthTW() : standIn);
    image->SetHeight(tag.HasAttr("height") ? pixels("height") : picture ? picture->GraphicHeightTW() : standIn);
    const std::string align = LowerAscii(tag.GetAttr("align"));
    uint32_t mode = image->Mode;
    if (align == "right") mode |= kImagePositioned | kImageRight;
    if (align == "center") mode |= kImagePositioned | kImageCentred;
    if (align == "left") mode |= kImagePositioned;
    image->SetMode(mode);
    if (tagRule_) {
        for (int32_t i = 0; i < tagRule_->Count(); ++i) {
            const TWPCSSParserStyleElement& e = tagRule_->Element(i);
            if (e.Property() == wpcss::Width) image->SetWidth(std::max(0, e.FirstTwips(0, image->Width())));
            if (e.Property() == CSSPropertyNumber("height"))
                image->SetHeight(std::max(0, e.FirstTwips(0, image->Height())));
        }
    }
    if (tag.HasAttr("class")) image->SetObjClass(tag.GetAttr("class"));
}

void TWPHTMLReader::HandleHorizontalLine(const TWPCustomHTMLTag& tag)
{
    if (inHead_ || skipText_) return;
    pendingSpace_ = false;
    TParagraph* par = PeekCurrentParagraph();
    if (par == nullptr || par->ParagraphType() != 0 || par->CharCount() > 0 || paragraphPending_) {
        paragraphPending_ = false;
        par = NewParagraph(100);
    }
    if (par == nullptr) return;
    fresh_ = false;
    par->DeleteAttr(WPAT::Alignment);
    TWPTextObj* line = AddTextObject(wpobjHorizontalLine, "", "", false, false);
    if (line == nullptr) return;
    const std::string width = tag.GetAttr("width");
    const size_t percent = width.find('%');
    if (percent != std::string::npos) {
        const int64_t share = std::clamp<int64_t>(std::atoll(width.substr(0, percent).c_str()), 0, 100);
        const TTextHeader& header = DataCollection()->Header();
        if (share > 0)
            line->SetWidth(
                int32_t(std::max<int64_t>(0, int64_t(header.PageWidth()) - header.LeftMargin() - header.RightMargin()) *
                        share / 100));
    } else if (!width.empty()) {
        line->SetWidth(int32_t(
            std::clamp<int64_t>(int64_t(tag.GetIntAttr("width", 0)) * 1440 / kScreenResolution, 0, kAttrValueMax)));
    }
    if (tag.HasAttr("size"))
        line->SetHeight(std::clamp(tag.GetIntAttr("size", 1), 0, 100000) * 20);
    else
        line->SetHeight(int32_t(
            std::clamp<int64_t>(int64_t(tag.GetIntAttr("height", 0)) * 1440 / kScreenResolution, 0, kAttrValueMax)));
    // Text after the line starts a paragraph of its own.
    paragraphPending_ = true;
}

bool TWPHTMLReader::InsideBlock() const
{
    // The element being opened is the last one; a container (a cell, a list, a division) opens
    // a context of blocks of its own.
    for (size_t i = open_.size(); i-- > 1;) {
        const Element e = open_[i - 1].element;
        if (IsBlock(e)) return true;
        if (IsContainer(e)) return false;
    }
    return false;
}

void TWPHTMLReader::HandleOpen(OpenElement& element)
{
    const TWPCustomHTMLTag& tag = element.tag;
    const std::string_view name = tag.LowerName();
    switch (element.element) {
    case Element::Html:
        skipText_ = (LoadOptions & kSkipUntilBodyAfterBody) != 0;
        break;
    case Element::Head:
        skipText_ = inHead_ = true;
        break;
    case Element::Body:
    case Element::Noframes:
        skipText_ = pendingSpace_ = false;
        inHead_ = false;
        if (element.element == Element::Body) {
            TakePageLooks(&tag);
            ResetAttrs();
        }
        break;
    case Element::Title:
        // The document's title wherever it stands: a file without a head (which browsers
        // supply) shows no title text either.
        collecting_ = true;
        collectItem_ = "Title";
        collected_.clear();
        break;
    case Element::Script:
    case Element::Style:
        collecting_ = true;
        collectItem_ =
            element.element == Element::Style ? "_STLYESHEET_" : "Script_" + tag.GetAttr("language", "JavaScript");
        collected_.clear();
        rawEndMarker_ = "</" + std::string(name);
        break;
    case Element::Textboxcode:
        skipElement_ = name;
        break;
    case Element::Textobj:
        EnsureParagraph();
        FlushPendingSpace();
        openTextObject_ = AddTextObject(wpobjTextObject, Attr(tag, "name"), Attr(tag, "source"), false, false);
        if (openTextObject_ != nullptr) openTextObject_->IParam = tag.GetIntAttr("iparam", 0);
        collecting_ = true;
        collectItem_ = "textobj";
        collected_.clear();
        break;
    case Element::Table:
        HandleTableStart(tag);
        break;
    case Element::Caption:
        HandleCaptionStart();
        break;
    case Element::Tr:
        HandleRowStart(tag);
        break;
    case Element::Td:
    case Element::Th:
    case Element::Tdx:
        HandleCellStart(tag);
        break;
    case Element::Ol:
    case Element::Ul:
        HandleListStart(tag);
        break;
    case Element::Div:
    case Element::Center:
        // A block between table tags is not read, nor is its end.
        element.ignored = !CanHoldText();
        if (!element.ignored) HandleDivStart(tag);
        break;
    case Element::Code:
    case Element::Blockquote: {
        const bool blockquote = element.element == Element::Blockquote;
        // Code inside a paragraph, list item or heading is a word of its sentence, as every
        // other program shows it: it stays in the paragraph's text.
        if (!CanHoldText() || (blockquote && inBlockquote_) || (!blockquote && InsideBlock())) {
            element.ignored = true;
            return;
        }
        if (blockquote) inBlockquote_ = true;
        EnsureParagraph();
        element.keptLevel = NestingLevel();
        TParagraph* par = NewChildParagraph(100);
        if (par != nullptr) par->SetHTMLTagName(std::string(name));
        fresh_ = false;
        break;
    }
    case Element::P:
    case Element::Li:
    case Element::Heading:
        element.ignored = !CanHoldText();
        if (!element.ignored) HandleBlockStart(tag);
        break;
    case Element::Pre:
        // Between table tags the preformatted text goes after the table, as other content does;
        // a paragraph of its own inside a row would be no cell.
        if (CanHoldText())
            NewParagraph(100);
        else
            EnsureParagraph();
        paragraphPending_ = false;
        preformatted_ = true;
        ResetAttrs();
        attrs_.Set(WPAT::CharFont, uint16_t(RTFProps()->AddFontName("Courier New")));
        attrs_.Set(WPAT::CharFontSize, 1000);
        UpdateAttrs();
        break;
    case Element::B:
    case Element::Strong:
        FlushPendingSpace();
        IncludeStyle(kStyleBold);
        break;
    case Element::Em:
    case Element::I:
        FlushPendingSpace();
        IncludeStyle(kStyleItalic);
        break;
    case Element::S:
    case Element::Strike:
    case Element::Del:
        FlushPendingSpace();
        IncludeStyle(kStyleStrikeOut);
        break;
    case Element::U:
        FlushPendingSpace();
        IncludeStyle(kStyleUnderline);
        break;
    case Element::Sub:
        FlushPendingSpace();
        IncludeStyle(kStyleSub);
        ExcludeStyle(kStyleSuper);
        break;
    case Element::Super:
    case Element::Sup:
        FlushPendingSpace();
        IncludeStyle(kStyleSuper);
        ExcludeStyle(kStyleSub);
        break;
    case Element::Font:
        HandleFontStart(tag);
        break;
    case Element::Span:
        if (LoadOptions & kNoSpans) return;
        if (NoSpanObjects || (LoadOptions & kSpansAreFormatting))
            HandleFontStart(tag);
        else
            HandleSpanObjectStart(tag);
        break;
    case Element::Mergefield: {
        EnsureParagraph();
        FlushPendingSpace();
        TWPTextObj* field = AddTextObject(wpobjMergeField, Attr(tag, "name"), Attr(tag, "command"), true, false);
        if (field != nullptr) {
            field->NewNumber();
            openMergeField_ = field->Number;
        }
        break;
    }
    case Element::A:
        HandleAnchorStart(tag);
        break;
    default:
        break;
    }
}

void TWPHTMLReader::HandleBlockStart(const TWPCustomHTMLTag& tag)
{
    const std::string_view name = tag.LowerName();
    ResetAttrs();
    paragraphPending_ = false;
    TParagraph* current = PeekCurrentParagraph();
    TParagraph* par = current;
    if (name != "li" && current != nullptr && current == listItem_ && current->CharCount() == 0 &&
        !current->HasChildren()) {
        // The first block of a list item is the item's own paragraph ("<li><p>text").
        ApplyElementAttributes(tag, nullptr, false);
        fresh_ = false;
        pendingSpace_ = false;
        suppressWhiteSpace_ = true;
        return;
    }
    if (current != nullptr && current->IsCell()) {
        // A block in a cell is a child of the cell: the block's style must not replace the
        // cell's own attributes (widths, colours, borders).
        par = NewChildParagraph(100);
    } else if (!fresh_ || current == nullptr) {
        par = NewParagraph(100);
    }
    if (par == nullptr) return;
    if (!divCumulative_.empty()) par->MergeAttrs(divCumulative_.back().get(), true);
    par->SetHTMLTagName(std::string(name));
    ApplyElementStyle(*par, tag.Name(), tag.GetAttr("class"), tag.GetAttr("id"));
    ApplyElementAttributes(tag, nullptr, false);
    listItem_ = name == "li" ? par : nullptr;
    if (name == "li") {
        par->SetAttr(WPAT::IndentLeft, (orderedDepth_ + bulletDepth_) * kListIndent);
        par->SetAttr(WPAT::IndentFirst, -kListIndent);
        if (!lists_.empty()) {
            par->SetAttr(WPAT::NumberStyle, std::abs(lists_.back()));
            // A list inside another one is a level deeper, so that a save nests it again.
            if (lists_.back() < 0)
                par->SetAttr(WPAT::NumberLevel, orderedDepth_);
            else if (lists_.size() > 1)
                par->SetAttr(WPAT::NumberLevel, int32_t(lists_.size()));
            if (lists_.back() < 0 && listStart_ > 0) par->SetAttr(WPAT::NumberStart, listStart_);
            listStart_ = 0;
        }
    }
    fresh_ = false;
    pendingSpace_ = false;
    suppressWhiteSpace_ = true;
}

namespace {

// A paragraph of one no-break space is how writers (this one too) keep an empty paragraph or an
// empty cell visible in a browser: it reads as the empty one it stands for.
bool KeepsAnEmptyLine(const TParagraph& par)
{
    return par.CharCount() == 1 && par.Text()[0] == u'\u00A0' && !par.HasObjects() && !par.HasChildren();
}

}  // namespace

void TWPHTMLReader::HandleBlockEnd()
{
    TParagraph* current = PeekCurrentParagraph();
    // Tables and rows take no paragraphs of text; a table closed just before keeps the
    // paragraph pending that follows it.
    const bool tableOrRow =
        current != nullptr && (current->ParagraphType() == wpptTable || current->ParagraphType() == wpptRow);
    const bool emptyLine = current != nullptr && !tableOrRow && KeepsAnEmptyLine(*current);
    if (emptyLine) {
        // The space's looks are the empty line's: its height follows them.
        current->MarkAttr = current->CharAttrAt(0) & kCharIndexMask;
        current->DeleteChars(0, 1);
    }
    if (!fresh_ && !tableOrRow) {
        if (current != nullptr && current->IsCell()) {
            // A cell shows its own line only with text or nothing under it: an empty line the
            // block gave the cell itself becomes its first paragraph, so that it stays a line
            // above the lines that follow.
            TParagraph* line = NewChildParagraph(100);
            if (emptyLine) {
                if (line != nullptr) line->MarkAttr = current->MarkAttr;
                NewParagraph(100);
            }
        } else {
            NewParagraph(100);
        }
        fresh_ = true;
    }
    if (!tableOrRow) paragraphPending_ = false;
    pendingSpace_ = false;
    suppressWhiteSpace_ = true;
}

void TWPHTMLReader::HandleDivStart(const TWPCustomHTMLTag& tag)
{
    auto style = std::make_unique<TWPTextStyle>(RTFProps());
    TParagraph* current = PeekCurrentParagraph();
    paragraphPending_ =
        !(current != nullptr && current->CharCount() == 0 && !current->HasChildren() && (current->IsCell() || fresh_));
    // An empty paragraph that the block reuses stays free for the first block inside it.
    fresh_ = fresh_ && !paragraphPending_;
    ApplyElementStyle(*style, tag.Name(), tag.GetAttr("class"), tag.GetAttr("id"));
    ApplyElementAttributes(tag, style.get(), false);
    const bool center = tag.LowerName() == "center";
    if (center) style->SetAttr(WPAT::Alignment, 1);
    if (!paragraphPending_ && current != nullptr) current->MergeAttrs(style.get(), true);
    if (center && current != nullptr) current->SetAttr(WPAT::Alignment, 1);
    auto cumulative = std::make_unique<TWPTextStyle>(RTFProps());
    if (!divCumulative_.empty()) cumulative->MergeAttrs(divCumulative_.back().get(), true);
    cumulative->MergeAttrs(style.get(), true);
    divStyles_.push_back(std::move(style));
    divCumulative_.push_back(std::move(cumulative));
}

void TWPHTMLReader::HandleListStart(const TWPCustomHTMLTag& tag)
{
    TParagraph* current = PeekCurrentParagraph();
    if (current != nullptr && current->CharCount() > 0) {
        if (current->IsCell())
            NewChildParagraph(100);
        else
            NewParagraph(100);
        fresh_ = true;
    }
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    if (tag.LowerName() == "ul") {
        ++bulletDepth_;
        lists_.push_back(numbers.FindOrAddNumberStyle(
            wp_bullet, std::u16string(1, TWPRTFNumberStyleCollection::kDefaultBullet), 0, 0, false, 0, kListIndent,
            TWPRTFNumberStyleCollection::kDefaultBulletFont, u""));
    } else {
        const std::string type = tag.GetAttr("type");
        TWPNumberStyle style = wp_1;
        if (!type.empty()) {
            switch (type[0]) {
            case 'A':
                style = wp_lg_a;
                break;
            case 'a':
                style = wp_a;
                break;
            case 'I':
                style = wp_lg_i;
                break;
            case 'i':
                style = wp_i;
                break;
            default:
                break;
            }
        }
        ++orderedDepth_;
        lists_.push_back(-numbers.FindOrAddNumberStyle(style, u"", 0, 0, false, 0, kListIndent, "", u")"));
        listStart_ = std::clamp(tag.GetIntAttr("start", 1), 1, 32767);
    }
}

void TWPHTMLReader::HandleFontStart(const TWPCustomHTMLTag& tag)
{
    attrStack_.push_back(attrs_);
    FlushPendingSpace();
    TWPRTFProps& props = *RTFProps();
    if (tag.HasAttr("class")) {
        if (TWPTextStyle* style = props.ParStyles().FindTextStyle(tag.GetAttr("class"), "", kUsedByAll)) {
            TWPCharAttrRecord record;
            if (style->GetCharAttrRecord(record, true, true)) attrs_ = record;
        }
    }
    const std::string size = tag.GetAttr("size");
    if (!size.empty()) {
        const size_t pt = size.find("pt");
        if (pt != std::string::npos) {
            const int64_t points = std::clamp<int64_t>(std::atoll(size.substr(0, pt).c_str()), 0, 655);
            if (points > 0) attrs_.Set(WPAT::CharFontSize, uint16_t(points * 100));
        } else {
            static const int32_t kSizes[] = {8, 10, 12, 14, 18, 24, 36};
            const int32_t n = tag.GetIntAttr("size", 0);
            if (n >= 1 && n <= 7) attrs_.Set(WPAT::CharFontSize, uint16_t(kSizes[n - 1] * 100));
        }
    }
    if (tag.HasAttr("color")) {
        const uint32_t colour = ColorFromText(tag.GetAttr("color"));
        if (colour != kUndefinedColor) attrs_.Set(WPAT::CharColor, ColourIndex(colour));
    }
    if (tag.HasAttr("bgcolor")) {
        const uint32_t colour = ColorFromText(tag.GetAttr("bgcolor"));
        if (colour != kUndefinedColor) attrs_.Set(WPAT::CharBGColor, ColourIndex(colour));
    }
    if (tag.HasAttr("face")) {
        const std::string face = Attr(tag, "face");
        if (!face.empty()) attrs_.Set(WPAT::CharFont, uint16_t(std::clamp(props.AddFontName(face), 0, 0xFFFF)));
    }
    // The style attribute overrides the older attributes, as in a browser.
    if (tagRule_) tagRule_->ApplyToCharAttrs(attrs_, props);
    UpdateAttrs();
}

void TWPHTMLReader::HandleAnchorStart(const TWPCustomHTMLTag& tag)
{
    const bool bookmark = tag.HasAttr("name");
    EnsureParagraph();
    FlushPendingSpace();
    TWPTextObj* object = bookmark
        ? AddPairMark(wpobjBookmark, Attr(tag, "name"), Attr(tag, "title"), false)
        : AddPairMark(wpobjHyperlink, Attr(tag, "title"), UrlAttr(tag, "href"), false);
    if (object == nullptr) return;
    object->NewNumber();
    openLinks_.push_back(object);
    SetObjectClass(*object, tag);
}

void TWPHTMLReader::HandleSpanObjectStart(const TWPCustomHTMLTag& tag)
{
    EnsureParagraph();
    FlushPendingSpace();
    TWPTextObj* object = AddPairMark(wpobjSPANStyle, Attr(tag, "name"), Attr(tag, "style"), false);
    if (object == nullptr) return;
    object->NewNumber();
    openSpans_.push_back(object);
    SetObjectClass(*object, tag);
}

// --- tables ---

int32_t& TWPHTMLReader::TableDef::RowSpan(int32_t col)
{
    // The counters grow with the row: a column span is clamped, so a row grows by at most
    // kMaxColSpan + 1 columns for each cell tag read.
    if (size_t(col) >= rowSpans.size()) rowSpans.resize(size_t(col) + 1, 0);
    return rowSpans[size_t(col)];
}

void TWPHTMLReader::TableMessage(const std::string& text)
{
    DataCollection()->FireProgress(20, text);
}

namespace {

// The integer a text starts with ("80%" gives 80); 0 when it starts with none. Saturates.
int64_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    int64_t value = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kAttrValueMax);
    return value;
}

int32_t PixelsToTwips(int64_t pixels)
{
    return int32_t(std::clamp<int64_t>(pixels * 1440 / kScreenResolution, 0, kAttrValueMax));
}

}  // namespace

bool TWPHTMLReader::StartTable()
{
    TParagraph* current = PeekCurrentParagraph();
    bool child = false;
    if (current != nullptr && current == untouched_ && current->CharCount() == 0 && !current->HasChildren()) {
        untouched_ = nullptr;
    } else if (current != nullptr && fresh_ && current->ParagraphType() == wpptDiv && !current->IsCell() &&
               current->CharCount() == 0 && !current->HasChildren()) {
        // The empty paragraph that a closing block left becomes the table, as the first one
        // of the text does: no empty line stands before every table.
    } else if (current == nullptr) {
        child = true;
        current = NewChildParagraph(100);
    } else if ((current->ParagraphType() == wpptP && NestingLevel() > 0) || current->IsCell()) {
        child = true;
        current = NewChildParagraph(100);
    } else {
        current = NewParagraph(100);
    }
    if (current == nullptr) return false;
    current->SetParagraphType(wpptTable);
    TableDef def;
    def.table = current;
    def.rowSpans.assign(100, 0);
    tables_.push_back(std::move(def));
    return child;
}

TParagraph* TWPHTMLReader::AppendChildAfter(TParagraph* parent, TParagraph* last)
{
    // The model finds the last child by walking the children; the reader remembers it.
    if (last != nullptr && last->Parent() == parent && last->Next() == nullptr) {
        SetCurrentParagraph(last);
        return NewParagraph(100);
    }
    SetCurrentParagraph(parent);
    return NewChildParagraph(100);
}

TParagraph* TWPHTMLReader::AppendRow()
{
    TableDef* def = CurrentTable();
    if (def == nullptr) return nullptr;
    TParagraph* row = AppendChildAfter(def->table, def->lastRow);
    if (row == nullptr) return nullptr;
    row->SetParagraphType(wpptRow);
    row->SetOwnState(wpps::ReadFromHTML, true);
    def->lastRow = row;
    def->lastCell = nullptr;
    def->column = 0;
    def->colSpan = 0;
    return row;
}

TParagraph* TWPHTMLReader::AppendCell(int state)
{
    TParagraph* row = PeekCurrentParagraph();
    TableDef* def = CurrentTable();
    TParagraph* cell = AppendChildAfter(row, def != nullptr ? def->lastCell : nullptr);
    if (cell == nullptr) return nullptr;
    if (def != nullptr) def->lastCell = cell;
    cell->SetOwnState(wpps::IsCell, true);
    if (state >= 0) cell->SetOwnState(state, true);
    SetCurrentParagraph(row);
    return cell;
}

bool TWPHTMLReader::SpanCellAllowed()
{
    if (spanCells_ < kMaxSpanCellsPerLoad) {
        ++spanCells_;
        return true;
    }
    if (TableDef* def = CurrentTable()) {
        if (spanCells_ == kMaxSpanCellsPerLoad) TableMessage("Too many merged cells");
        ++spanCells_;
        def->colSpan = 0;
        std::fill(def->rowSpans.begin(), def->rowSpans.end(), 0);
    }
    return false;
}

void TWPHTMLReader::FillRowSpanCells()
{
    TableDef* def = CurrentTable();
    TParagraph* row = PeekCurrentParagraph();
    if (def == nullptr || row == nullptr || row->ParagraphType() != wpptRow) return;
    while (def->RowSpan(def->column) > 0) {
        if (!SpanCellAllowed()) return;
        --def->RowSpan(def->column);
        AppendCell(wpps::MergedAbove);
        ++def->column;
    }
}

void TWPHTMLReader::FillColSpanCells()
{
    TableDef* def = CurrentTable();
    if (def == nullptr || def->colSpan <= 0) {
        FillRowSpanCells();
        return;
    }
    TParagraph* row = PeekCurrentParagraph();
    if (row == nullptr || row->ParagraphType() != wpptRow || def->column < 1) return;
    const int32_t spanning = def->column - 1;
    while (def->colSpan > 0) {
        if (!SpanCellAllowed()) return;
        // The continuation cells carry the row span of the cell that declared the span.
        const int32_t rows = def->RowSpan(spanning);
        def->RowSpan(def->column) = rows;
        AppendCell(wpps::MergedLeft);
        --def->colSpan;
        ++def->column;
    }
}

void TWPHTMLReader::HandleTableStart(const TWPCustomHTMLTag& tag)
{
    tableClosed_ = false;
    paragraphPending_ = false;
    TParagraph* current = PeekCurrentParagraph();
    if (current != nullptr && current->ParagraphType() == wpptRow) {
        // A table directly inside a row gets a cell of its own.
        if (NewChildParagraph(100) != nullptr) PeekCurrentParagraph()->SetOwnState(wpps::IsCell, true);
    }
    StartTable();
    TParagraph* table = PeekCurrentParagraph();
    if (table == nullptr || table->ParagraphType() != wpptTable) return;
    table->SetOwnState(wpps::ReadFromHTML, true);
    fresh_ = false;
    pendingSpace_ = false;
    ApplyElementStyle(*table, tag.Name(), tag.GetAttr("class"), tag.GetAttr("id"));
    ApplyElementAttributes(tag, nullptr, false);
    if (tag.HasAttr("width")) {
        const std::string width = tag.GetAttr("width");
        if (width.find('%') != std::string::npos) {
            const int64_t percent = LeadingInteger(width);
            if (percent > 0) table->SetAttr(WPAT::BoxWidth_PC, int32_t(std::min<int64_t>(percent, 100) * 100));
        } else {
            const int32_t twips = PixelsToTwips(tag.GetIntAttr("width", 0));
            if (twips > 0) table->SetAttr(WPAT::BoxWidth, twips);
        }
        table->SetAttrBits(WPAT::HTMLSyntax, 8);
    }
    table->DeleteAttr(WPAT::Alignment);
    table->DeleteAttr(WPAT::VertAlignment);
    tables_.back().border = tag.GetIntAttr("border", 0) != 0;
    const int32_t padding = tag.GetIntAttr("cellpadding", 0);
    if (padding != 0) table->SetAttr(WPAT::PaddingAll, PixelsToTwips(padding));
    ApplyElementAttributes(tag, nullptr, true);
    if (tagRule_) {
        for (int32_t i = 0; i < tagRule_->Count(); ++i) {
            const TWPCSSParserStyleElement& e = tagRule_->Element(i);
            if (e.Property() != wpcss::Width || e.AtomCount() == 0) continue;
            const TWPCSSParserAtom& atom = e.Atom(0);
            // The declaration was also read as a cell width, which a table has not.
            table->DeleteAttr(WPAT::COLWIDTH);
            table->DeleteAttr(WPAT::COLWIDTH_PC);
            if (atom.Kind() == wpcaPercent) {
                const double percent = std::round(atom.Value());
                if (percent >= 1 && percent <= 100) {
                    table->SetAttr(WPAT::BoxWidth_PC, int32_t(percent) * 100);
                    table->DeleteAttr(WPAT::BoxWidth);
                    table->ClearAttrBits(WPAT::HTMLSyntax, 8);
                }
            } else if (const int32_t twips = atom.AsTwips(); twips > 0) {
                table->SetAttr(WPAT::BoxWidth, twips);
                table->DeleteAttr(WPAT::BoxWidth_PC);
                table->ClearAttrBits(WPAT::HTMLSyntax, 8);
            }
        }
    }
}

void TWPHTMLReader::HandleCaptionStart()
{
    // The caption is a paragraph of its own before the table, where a browser shows it.
    TableDef* def = CurrentTable();
    if (def == nullptr || def->table == nullptr || captionReturn_ != nullptr) return;
    TParagraph* table = def->table;
    captionReturn_ = PeekCurrentParagraph();
    if (captionReturn_ == nullptr) captionReturn_ = table;
    TParagraph* before = table->Prev();
    if (before != nullptr && before->ParagraphType() != wpptTable && before->CharCount() == 0 &&
        !before->HasChildren() && !before->HasObjects()) {
        // The empty paragraph the table was opened from takes the caption.
        SetCurrentParagraph(before);
    } else {
        SetCurrentParagraph(before != nullptr ? before : table);
        TParagraph* caption = NewParagraph(100);
        if (caption == nullptr) {
            SetCurrentParagraph(captionReturn_);
            captionReturn_ = nullptr;
            return;
        }
        // Without a paragraph before the table the new one went after it: it moves before.
        if (before == nullptr) table->InsertPrevPar(caption);
    }
    if (TParagraph* caption = PeekCurrentParagraph()) {
        caption->SetAttr(WPAT::Alignment, 1);  // centred, as shown
        def->caption = caption;
    }
    ResetAttrs();
    paragraphPending_ = false;
    fresh_ = false;
    pendingSpace_ = false;
    suppressWhiteSpace_ = true;
}

void TWPHTMLReader::HandleCaptionEnd()
{
    if (captionReturn_ == nullptr) return;
    SetCurrentParagraph(captionReturn_);
    captionReturn_ = nullptr;
    pendingSpace_ = false;
    suppressWhiteSpace_ = true;
}

void TWPHTMLReader::HandleRowStart(const TWPCustomHTMLTag& tag)
{
    if (!HasCurrentParagraph()) NewParagraph(100);
    if (CurrentTable() == nullptr) {
        StartTable();
        if (TParagraph* table = PeekCurrentParagraph()) table->SetOwnState(wpps::ReadFromHTML, true);
    }
    TableDef* def = CurrentTable();
    if (def == nullptr) return;
    tableClosed_ = false;
    paragraphPending_ = false;
    TParagraph* row = AppendRow();
    if (row == nullptr) return;
    pendingSpace_ = false;
    FillRowSpanCells();
    // The rows of the table's head are its header rows, repeated on every page.
    const size_t head = InnermostOpen("thead"), table = InnermostOpen("table");
    if (head != std::string::npos && (table == std::string::npos || head > table)) row->SetOwnState(wpps::Header, true);
    ApplyElementStyle(*row, "tr", tag.GetAttr("class"), tag.GetAttr("id"));
    if (tagRule_) tagRule_->ApplyToStyle(*row, *RTFProps(), 0);
}

void TWPHTMLReader::HandleCellStart(const TWPCustomHTMLTag& tag)
{
    paragraphPending_ = false;
    ResetAttrs();
    TableDef* def = CurrentTable();
    if (def == nullptr) {
        TParagraph* par = NewParagraph(100);
        if (par == nullptr) return;
        par->SetColorAttrByName(WPAT::BGColor, "red");
        par->SetText(u"[ERROR]");
        return;
    }
    TParagraph* current = PeekCurrentParagraph();
    if (current != nullptr && current->ParagraphType() != wpptRow && current->ParagraphType() != wpptTable) {
        TParagraph* last =
            def->lastRow != nullptr && def->lastRow->Parent() == def->table && def->lastRow->Next() == nullptr
            ? def->lastRow
            : def->table->LastChild();
        if (current->Row() != nullptr && current->Row()->Parent() == def->table) {
            SetCurrentParagraph(last != nullptr ? last : def->table);
        } else if (current->Parent() != nullptr && current->Parent() == def->table) {
            SetCurrentParagraph(def->table);
            TableMessage("Forgotten <TR>");
        } else {
            // Anywhere else (after a nested table that was never closed, or after content
            // that went behind the table): the cell still goes into the innermost table.
            TableMessage("Wrong Table closings");
            SetCurrentParagraph(
                OpenCount("tr") > 0 && last != nullptr && last->ParagraphType() == wpptRow ? last : def->table);
        }
        current = PeekCurrentParagraph();
    }
    if (current == nullptr) return;
    const TParagraph* ownTable = current->ParagraphType() == wpptTable ? current : current->Table();
    if (ownTable != def->table) TableMessage("Wrong Table closings");
    FillColSpanCells();
    pendingSpace_ = false;
    current = PeekCurrentParagraph();
    if (current->ParagraphType() == wpptTable) {
        TParagraph* row = AppendRow();
        if (row == nullptr) return;
        FillRowSpanCells();
        current = row;
    }
    TParagraph* cell = nullptr;
    if (current->ParagraphType() == wpptRow) {
        cell = AppendChildAfter(current, def->lastCell);
        def->lastCell = cell;
    } else {
        cell = NewParagraph(100);
    }
    if (cell == nullptr) return;
    cell->SetOwnState(wpps::IsCell, true);
    if (tag.LowerName() == "th") cell->SetOwnState(wpps::Header, true);
    ApplyElementStyle(*cell, tag.Name(), tag.GetAttr("class"), tag.GetAttr("id"));
    if (def->border) cell->SetAttr(WPAT::BorderFlags, 15);
    def->colSpan = std::clamp(tag.GetIntAttr("colspan", 1), 1, kMaxColSpan) - 1;
    def->RowSpan(def->column) = std::clamp(tag.GetIntAttr("rowspan", 1), 1, kMaxRowSpan) - 1;
    if (tag.HasAttr("width")) {
        const std::string width = tag.GetAttr("width");
        if (width.find('%') != std::string::npos) {
            const int64_t percent = LeadingInteger(width);
            if (percent > 0) cell->SetAttr(WPAT::COLWIDTH_PC, int32_t(std::min<int64_t>(percent, 100) * 100));
        } else {
            const int32_t twips = PixelsToTwips(tag.GetIntAttr("width", 0));
            if (twips > 0) cell->SetAttr(WPAT::COLWIDTH, twips);
        }
    }
    ApplyElementAttributes(tag, nullptr, false);
    ++def->column;
}

void TWPHTMLReader::HandleCellEnd()
{
    TParagraph* current = PeekCurrentParagraph();
    if (current == nullptr) return;
    // The empty paragraph that a closing block left at the end of the cell goes again. After a
    // block whose text became the cell's own line ("<td><div>A1</div></td>") it is the cell's
    // first paragraph.
    if (fresh_ && !current->IsCell() && current->ParagraphType() == wpptDiv && current->CharCount() == 0 &&
        !current->HasChildren() && current->Parent() != nullptr && current->Parent()->IsCell()) {
        TParagraph* previous = current->Prev() != nullptr ? current->Prev() : current->Parent();
        SetCurrentParagraph(previous);
        current->DeleteParagraph();
        current = previous;
    }
    if (current->IsCell() && KeepsAnEmptyLine(*current)) current->DeleteChars(0, 1);
    fresh_ = false;
    if (current->ParagraphType() != wpptRow && current->Row() != nullptr) SetCurrentParagraph(current->Row());
    FillColSpanCells();
}

void TWPHTMLReader::HandleRowEnd()
{
    TParagraph* current = PeekCurrentParagraph();
    if (current == nullptr ||
        (current->ParagraphType() == wpptTable && current->Parent() == nullptr && CurrentTable() == nullptr))
        return;
    if (current->ParagraphType() != wpptRow && current->Row() != nullptr) {
        SetCurrentParagraph(current->Row());
        TableMessage("missing </TD> or </TH>");
    }
    FillColSpanCells();
    current = PeekCurrentParagraph();
    if (current->ParagraphType() == wpptRow) current->MarkChildrenAsCells();
    if (TableDef* def = CurrentTable()) SetCurrentParagraph(def->table);
}

// Blocks that reached a table or a row by any path (a list item, an empty paragraph tag between
// table tags) go after their table, as other content between table tags does: a paragraph of
// a table or row that is no row or cell would be written outside every cell and lost on
// reading back.
void TWPHTMLReader::MoveStrayTableContent(TWPRTFDataBlock& block)
{
    std::vector<TParagraph*> tables;
    for (TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree())
        if (p->ParagraphType() == wpptTable) tables.push_back(p);
    for (TParagraph* table : tables) {
        std::vector<TParagraph*> stray;
        for (TParagraph* row = table->FirstChild(); row != nullptr; row = row->Next()) {
            if (row->ParagraphType() != wpptRow) {
                stray.push_back(row);
                continue;
            }
            for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next())
                if (!cell->IsCell()) stray.push_back(cell);
        }
        TParagraph* after = table;
        for (TParagraph* par : stray) {
            par->Unlink();
            after->InsertNextPar(par);
            after = par;
        }
    }
}

void TWPHTMLReader::HandleTableEnd()
{
    TParagraph* current = PeekCurrentParagraph();
    TableDef* def = CurrentTable();
    if (current != nullptr && current->ParagraphType() == wpptRow) {
        TableMessage("</tr> is missing");
        FillColSpanCells();
        current->MarkChildrenAsCells();
        if (def != nullptr) SetCurrentParagraph(def->table);
    } else if (current != nullptr && current->ParagraphType() != wpptTable) {
        TableMessage("</Table> is not in correct level");
        if (TParagraph* row = current->Row()) {
            SetCurrentParagraph(row);
            row->MarkChildrenAsCells();
        }
        if (TParagraph* table = PeekCurrentParagraph()->Table()) SetCurrentParagraph(table);
    }
    // The table that closes is the innermost open one, wherever the markup left reading.
    if (def != nullptr) SetCurrentParagraph(def->table);
    if (def != nullptr && def->table != nullptr && !def->foster.empty()) {
        auto before = std::make_unique<TParagraph>(CurrentBlock(), RTFProps());
        before->AppendText(def->foster, 0);
        (def->caption != nullptr ? def->caption : def->table)->InsertPrevPar(before.release());
    }
    if (!tables_.empty()) tables_.pop_back();
    fresh_ = false;
    current = PeekCurrentParagraph();
    if (current == nullptr) return;
    if (current->Parent() != nullptr) {
        // A table nested in a cell: the cell's remaining text goes into a new paragraph.
        NewParagraph(100);
        fresh_ = true;
    } else {
        // Text after a top-level table starts a paragraph after it.
        tableClosed_ = true;
        paragraphPending_ = true;
    }
    pendingSpace_ = false;
}

void TWPHTMLReader::HandleClose(OpenElement& element)
{
    switch (element.element) {
    case Element::Html:
        skipText_ = (LoadOptions & kSkipUntilBodyAfterHtml) != 0;
        break;
    case Element::Head:
        inHead_ = false;
        break;
    case Element::Body:
    case Element::Noframes:
        skipText_ = (LoadOptions & kSkipUntilBodyAfterBody) != 0;
        break;
    case Element::Title:
    case Element::Script:
    case Element::Style:
    case Element::Textobj:
        if (collecting_) EndCollecting();
        rawEndMarker_.clear();
        break;
    case Element::Table:
        HandleCaptionEnd();
        HandleTableEnd();
        break;
    case Element::Caption:
        HandleCaptionEnd();
        break;
    case Element::Tr:
        HandleRowEnd();
        break;
    case Element::Td:
    case Element::Th:
    case Element::Tdx:
        HandleCellEnd();
        break;
    case Element::Ol:
        orderedDepth_ = std::max(0, orderedDepth_ - 1);
        if (!lists_.empty()) lists_.pop_back();
        listStart_ = 0;
        break;
    case Element::Ul:
        bulletDepth_ = std::max(0, bulletDepth_ - 1);
        if (!lists_.empty()) lists_.pop_back();
        break;
    case Element::Div:
    case Element::Center:
        if (element.ignored) return;
        if (!divStyles_.empty()) divStyles_.pop_back();
        if (!divCumulative_.empty()) divCumulative_.pop_back();
        paragraphPending_ = false;
        // Text after the block starts a paragraph of its own.
        HandleBlockEnd();
        break;
    case Element::Code:
    case Element::Blockquote:
        if (element.ignored) return;
        if (element.element == Element::Blockquote) inBlockquote_ = false;
        // Reading returns to the paragraph and level kept when the element opened; text
        // after it starts a new paragraph there.
        while (NestingLevel() > element.keptLevel && element.keptLevel >= 0 && GoToParent()) { }
        paragraphPending_ = true;
        fresh_ = false;
        break;
    case Element::P:
    case Element::Li:
    case Element::Heading:
        if (!element.ignored) HandleBlockEnd();
        break;
    case Element::Pre:
        preformatted_ = false;
        ResetAttrs();
        HandleBlockEnd();
        break;
    case Element::B:
    case Element::Strong:
        ExcludeStyle(kStyleBold);
        break;
    case Element::Em:
    case Element::I:
        ExcludeStyle(kStyleItalic);
        break;
    case Element::S:
    case Element::Strike:
    case Element::Del:
        ExcludeStyle(kStyleStrikeOut);
        break;
    case Element::U:
        ExcludeStyle(kStyleUnderline);
        break;
    case Element::Sub:
        ExcludeStyle(kStyleSub);
        break;
    case Element::Super:
    case Element::Sup:
        ExcludeStyle(kStyleSuper);
        break;
    case Element::Font:
    case Element::Span:
        if (element.element == Element::Font ||
            (!(LoadOptions & kNoSpans) && (NoSpanObjects || (LoadOptions & kSpansAreFormatting)))) {
            if (!attrStack_.empty()) {
                attrs_ = attrStack_.back();
                attrStack_.pop_back();
                UpdateAttrs();
            }
            break;
        }
        if ((LoadOptions & kNoSpans) || openSpans_.empty()) return;
        {
            EnsureParagraph();
            FlushPendingSpace();
            const int32_t number = openSpans_.back()->Number;
            openSpans_.pop_back();
            if (TWPTextObj* end = AddPairMark(wpobjSPANStyle, "", "", true)) end->SetNumber(number);
        }
        break;
    case Element::Mergefield:
        EnsureParagraph();
        FlushPendingSpace();
        if (TWPTextObj* end = AddTextObject(wpobjMergeField, "", "", true, true)) end->SetNumber(openMergeField_);
        openMergeField_ = 0;
        break;
    case Element::A: {
        if (openLinks_.empty()) return;
        EnsureParagraph();
        FlushPendingSpace();
        TWPTextObj* open = openLinks_.back();
        openLinks_.pop_back();
        if (TWPTextObj* end = AddPairMark(open->ObjType, open->Name(), open->Source(), true))
            end->SetNumber(open->Number);
        break;
    }
    default:
        break;
    }
}

}  // namespace ov
