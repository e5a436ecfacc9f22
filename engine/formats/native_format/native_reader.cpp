// TVOZADEZReader: the native format read back, record by record.
#include "engine/formats/native_format/native_reader.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/formats/native_format/native_text.h"
#include "engine/formats/writer_output.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace native {

// One tag of the input: its kind (wptag values of the tag scanner), name and attributes, all
// viewing the input. Reading a tag allocates nothing.
struct Tag {
    // A longer name makes ScanTag reject the tag altogether, while attributes past kMaxAttrs are
    // still scanned and then dropped, so the position after the tag stays right.
    static constexpr size_t kMaxName = 50;
    static constexpr size_t kMaxAttrs = 24;
    struct Attr {
        std::string_view name;
        std::string_view value;
    };
    // The values ScanTag sets are 1 for "<x/>", 2 for "<x>", 3 for "</x>", 5 for "<?x" and 6 for
    // comments and "<![" sections. HandleTag acts on 1 to 3 alone.
    uint8_t kind = 0;
    // The tag name is copied here in lower case, so Is() can compare exactly; attribute names and
    // values stay views of the input as written and are valid only as long as that input is.
    std::array<char, kMaxName> lower {};
    size_t nameLength = 0;
    std::array<Attr, kMaxAttrs> attrs {};
    size_t count = 0;

    std::string_view Name() const { return std::string_view(lower.data(), nameLength); }
    bool Is(std::string_view lowerName) const { return Name() == lowerName; }
    // Scans from the front, so of two attributes with the same name the first one counts.
    const Attr* Find(std::string_view name) const
    {
        for (size_t i = 0; i < count; ++i)
            if (SameAscii(attrs[i].name, name)) return &attrs[i];
        return nullptr;
    }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // A missing attribute and one with an empty value both give an empty view; use Has() or Find()
    // where the difference matters.
    std::string_view Get(std::string_view name) const
    {
        const Attr* a = Find(name);
        return a != nullptr ? a->value : std::string_view();
    }
    // A decimal number (a sign allowed); the default when missing, not a number or beyond 32 bits.
    int32_t Int(std::string_view name, int32_t def) const
    {
        std::string_view v = Get(name);
        // Up to two quotes are stripped from each end, so a value that still carries its own
        // quotation marks inside the scanned one also parses: '"12"' gives 12.
        for (int i = 0; i < 2 && !v.empty() && (v.front() == '"' || v.front() == '\''); ++i) v.remove_prefix(1);
        for (int i = 0; i < 2 && !v.empty() && (v.back() == '"' || v.back() == '\''); ++i) v.remove_suffix(1);
        bool negative = false;
        if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
            negative = v.front() == '-';
            v.remove_prefix(1);
        }
        // Ten digits hold the whole 32-bit range and keep the int64_t sum far from overflow; the
        // range check below then turns a value such as 4294967295 into the default.
        if (v.empty() || v.size() > 10) return def;
        int64_t value = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return def;
            value = value * 10 + (c - '0');
        }
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) return def;
        return int32_t(value);
    }
};

namespace {

// NUL is not a blank here; ScanTag tests for it separately wherever it has to end or separate
// something.
bool IsBlank(char c)
{
    return uint8_t(c) >= 1 && uint8_t(c) <= 32;
}
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Only tag names may hold digits and these signs. Attribute names are scanned with IsLetter alone.
bool IsNameChar(char c)
{
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '#' || c == '.' || c == ':' || c == '_';
}

// Reads a tag from data at pos (right after the "<"). Returns False (pos unchanged) when the
// "<" starts no tag; otherwise pos stands after the tag.
bool ScanTag(std::string_view data, size_t& pos, Tag& tag)
{
    // Works on a local p and writes pos only on success, so after a False the caller goes on right
    // behind the "<" and treats the rest as text.
    const size_t n = data.size();
    size_t p = pos;
    tag.kind = 0;
    tag.count = 0;
    tag.nameLength = 0;
    if (p >= n) return false;
    if (data[p] == '!') {
        if (data.substr(p, 3) == "!--") {
            // A comment that is never closed swallows the rest of the input, as pos then becomes
            // n.
            const size_t end = data.find("-->", p + 3);
            pos = end == std::string_view::npos ? n : end + 3;
            tag.kind = 6;
            return true;
        }
        // A "<![" section ends at the first ">", whatever its content, and gets the same kind as a
        // comment, which HandleTag ignores.
        if (p + 1 < n && data[p + 1] == '[') {
            const size_t end = data.find('>', p);
            pos = end == std::string_view::npos ? n : end + 1;
            tag.kind = 6;
            return true;
        }
        ++p;  // "<!name ...>" reads like a start tag
    }
    // Assumed to be a start tag until a leading "/" or "?" or a closing "/>" says otherwise. Input
    // that ends before the ">" still yields a tag with the attributes found so far.
    tag.kind = 2;
    if (p < n && (data[p] == '/' || data[p] == '?')) {
        tag.kind = data[p] == '/' ? 3 : 5;
        ++p;
    }
    while (p < n && IsNameChar(data[p])) {
        if (tag.nameLength == Tag::kMaxName) return false;
        tag.lower[tag.nameLength++] = LowerAsciiChar(data[p++]);
    }
    // This is what keeps a lone "<" as in "a < b" from being a tag: no name character follows it.
    if (tag.nameLength == 0) return false;
    while (p < n) {
        const char c = data[p];
        if (c == '>') {
            ++p;
            break;
        }
        // A slash or question mark ends the tag only directly before ">". "/>" turns a start tag
        // into an empty element, while an end tag written "</x/>" keeps kind 3.
        if (c == '/' || c == '?') {
            if (p + 1 < n && data[p + 1] == '>') {
                if (c == '/' && tag.kind == 2) tag.kind = 1;
                p += 2;
                break;
            }
            ++p;
            continue;
        }
        if (IsBlank(c) || c == 0) {
            ++p;
            continue;
        }
        if (!IsLetter(c)) {
            ++p;  // a character that starts nothing
            continue;
        }
        const size_t nameStart = p;
        while (p < n && IsLetter(data[p])) ++p;
        Tag::Attr attr {data.substr(nameStart, p - nameStart), {}};
        bool hasValue = false;
        // Blanks and "=" may be mixed between name and value, so nr = "5" reads like nr="5".
        // Without a "=" the attribute is a bare flag with an empty value, and the skipped blanks
        // simply lead to the next attribute.
        for (; p < n && (IsBlank(data[p]) || data[p] == '='); ++p)
            if (data[p] == '=') hasValue = true;
        if (hasValue && p < n) {
            const char q = data[p];
            if (q == '"' || q == '\'') {
                // Only the same quote character ends the value, so ">" and the other quote may
                // stand inside it. A missing end quote makes the value run to the end of the
                // input.
                const size_t end = data.find(q, p + 1);
                const size_t stop = end == std::string_view::npos ? n : end;
                attr.value = data.substr(p + 1, stop - p - 1);
                p = end == std::string_view::npos ? n : end + 1;
            } else if (data.substr(p, 2) == "[[") {
                // The "[[...]]" form lets a value hold both kinds of quotes and ">"; the first
                // "]]" ends it.
                const size_t end = data.find("]]", p + 2);
                const size_t stop = end == std::string_view::npos ? n : end;
                attr.value = data.substr(p + 2, stop - p - 2);
                p = end == std::string_view::npos ? n : end + 2;
            } else {
                const size_t start = p;
                // An unquoted value stops before "/>", so in "<c nr=5/>" the value is "5" and the
                // tag still becomes an empty element; a slash followed by anything else stays part
                // of the value.
                while (p < n && !IsBlank(data[p]) && data[p] != '>' && data[p] != 0 &&
                       !(data[p] == '/' && p + 1 < n && data[p + 1] == '>'))
                    ++p;
                attr.value = data.substr(start, p - start);
            }
        }
        if (tag.count < Tag::kMaxAttrs) tag.attrs[tag.count++] = attr;
    }
    pos = p;
    return true;
}

}  // namespace
}  // namespace native

using native::Tag;

namespace {

class NativeReaderClassEntry : public TWPClassOf<TWPReaderClass, TVOZADEZReader> {
public:
    NativeReaderClassEntry() : TWPClassOf("TVOZADEZReader", {"WPT", "VOZADEZ"}) { }
    bool CanRead(std::string_view sample) const override
    {
        // The magic text may stand anywhere in the sample; Parse applies the same test to the
        // whole input before it reads a record.
        return sample.find(native::kMagicStart) != std::string_view::npos;
    }
};

// Bounds the numbers a document may use as keys of charStyles_ and styleMap_. Zero is accepted,
// and it is also what a record without "nr" gets.
bool InRange(int32_t number)
{
    return number >= 0 && number <= TVOZADEZReader::kMaxNumber;
}

// The attribute text of a record: "wsty" with the short keys, else "wpsty" with the long ones.
bool AttrText(const Tag& tag, std::string& text, bool& shortKeys)
{
    // On False neither text nor shortKeys is touched, so callers initialise both. When a record
    // has both attributes, "wsty" wins and "wpsty" is not looked at.
    if (const Tag::Attr* a = tag.Find("wsty")) {
        text = native::DecodeBytes(a->value);
        shortKeys = true;
        return true;
    }
    if (const Tag::Attr* a = tag.Find("wpsty")) {
        text = native::DecodeBytes(a->value);
        shortKeys = false;
        return true;
    }
    return false;
}

// The character that stands in the paragraph text for an object. Codes outside 1 to 0xFFFF, such
// as 0 or 70000, become 1, so the cast to char16_t loses nothing and no NUL gets into the text.
int32_t Placeholder(int32_t code)
{
    return code >= 1 && code <= 0xFFFF ? code : 1;
}

}  // namespace

const TWPReaderClass& NativeReaderClass()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const NativeReaderClassEntry instance;
    return instance;
}

TVOZADEZReader::TVOZADEZReader(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextReader(collection, props)
{
}

TVOZADEZReader::~TVOZADEZReader() = default;

TWPRTFDataBlock* TVOZADEZReader::Parse(TStream& stream)
{
    // The base class prepares the load first; the steps below rely on what it set up, such as
    // StartPosition, ReadChar() and the block that is returned.
    TWPRTFDataBlock* block = TWPCustomTextReader::Parse(stream);
    // A memory stream is read in place; any other stream is read whole first.
    owned_.clear();
    if (const auto* memory = dynamic_cast<const TMemoryStream*>(&stream)) {
        const std::span<const uint8_t> all = memory->Bytes();
        // StartPosition is clamped to the stream's size, so a position past the end gives an empty
        // view instead of one outside the buffer. The view borrows the stream's memory, which must
        // not change while Run works.
        const size_t start = size_t(std::clamp<int64_t>(StartPosition, 0, int64_t(all.size())));
        data_ = std::string_view(reinterpret_cast<const char*>(all.data()) + start, all.size() - start);
    } else {
        for (int32_t c; (c = ReadChar()) >= 0;) owned_.push_back(char(c));
        // Set only after the loop: owned_ may move its buffer as it grows, which would leave an
        // earlier view dangling.
        data_ = owned_;
    }
    pos_ = 0;
    // Remembers the character attributes the load started with; ReadCharStyle takes fonts and
    // sizes from here when the options say to keep them.
    RTFProps()->AttrCache().GetRecord(CurrentAttrIndex & kCharIndexMask, startRecord_);
    // Reading starts in the body, so records that stand outside an "element" land there too.
    SelectBlock(wpIsBody, wpraOnAllPages, "");
    try {
        // Bytes without the format's header are another format's (RTF in a file named .wpt):
        // read as this one they would give an empty document that a save then writes over the file.
        if (!data_.empty() && data_.find(native::kMagicStart) == std::string_view::npos)
            throw EReadError("The data is not in the program's own format: its header is missing");
        Run();
    } catch (...) {
        // The view is dropped before the exception leaves, since the stream it may point into
        // belongs to the caller.
        data_ = {};
        SyncStreamPosition();
        throw;
    }
    // Buffered characters must reach their paragraph first. CloseOpenPairs inserts at CharCount(),
    // and its closing objects would otherwise stand before the last text.
    FlushChars();
    CloseOpenPairs();
    SyncStreamPosition();
    // The view goes before owned_, which it may point into. The tables below map numbers that mean
    // something only within this one document.
    data_ = {};
    owned_.clear();
    charStyles_.clear();
    styleMap_.clear();
    chainLength_.clear();
    pairs_.clear();
    openPairs_.clear();
    sections_.clear();
    collector_.clear();
    pending_ = nullptr;
    lastClosed_ = nullptr;
    return block;
}

void TVOZADEZReader::Run()
{
    // The order of the tests matters. Collected data comes first, so base64 is not taken for text;
    // "<" comes before the skip test, since the end tag that stops skipping must still be found.
    // Each pass moves pos_ forward or clears collecting_, so the loop ends.
    const size_t n = data_.size();
    while (pos_ < n) {
        if (collecting_) {
            CollectBinary();
            continue;
        }
        const char c = data_[pos_];
        if (c == '<') {
            ++pos_;
            HandleTag();
            continue;
        }
        if (!skipName_.empty()) {
            // Inside a skipped element text is jumped over up to the next "<", without decoding
            // references or adding characters.
            const size_t next = data_.find('<', pos_);
            pos_ = next == std::string_view::npos ? n : next;
            continue;
        }
        if (c == '&') {
            ++pos_;
            ReadReference();
            continue;
        }
        // A run of plain bytes: the bytes from 32 up are characters of the paragraph; line
        // ends and other control bytes between records are not text.
        size_t end = pos_;
        while (end < n && data_[end] != '<' && data_[end] != '&') ++end;
        // Text outside a paragraph is dropped. Inside one a byte becomes the character of the same
        // number, so 0xE9 gives U+00E9; other characters come as references.
        if (HasCurrentParagraph()) {
            for (size_t i = pos_; i < end; ++i) {
                const uint8_t b = uint8_t(data_[i]);
                if (b >= 32) AddChar(char16_t(b));
            }
        }
        pos_ = end;
    }
    collecting_ = false;
}

void TVOZADEZReader::CollectBinary()
{
    // Gathers base64 digits into collector_ until "</", dropping line ends and other bytes on the
    // way. The "<" itself stays unread so that Run hands the end tag to HandleTag, which finishes
    // the object or variable.
    const size_t n = data_.size();
    while (pos_ < n) {
        const char c = data_[pos_];
        if (c == '<') {
            if (pos_ + 1 < n && data_[pos_ + 1] == '/') {
                collecting_ = false;  // the end tag follows
                return;
            }
            ++pos_;  // dropped; the next character is read again
            continue;
        }
        if (Base64DigitValue(c) >= 0) collector_.push_back(c);
        ++pos_;
    }
    collecting_ = false;
}

void TVOZADEZReader::ReadReference()
{
    // Entered with pos_ right after the "&". The reference is consumed even when no paragraph is
    // open, so its letters do not turn up as text later.
    const size_t n = data_.size();
    auto appendCode = [this](int64_t code) {
        if (code <= 0) return;  // a reference to nothing
        if (code > 0x10FFFF) {
            AddChar(u'\xFFFD');
        } else if (code > 0xFFFF) {
            // Characters above 0xFFFF become two UTF-16 units. For 0x1F600 the rest is 0xF600,
            // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            code -= 0x10000;
            AddChar(char16_t(0xD800 + (code >> 10)));
            AddChar(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            // Codes up to 0xFFFF pass as one unit unchanged, surrogate halves included, so a pair
            // written as two references comes together again in the text.
            AddChar(char16_t(code));
        }
    };
    if (pos_ < n && data_[pos_] == '#') {
        ++pos_;
        bool negative = false;
        if (pos_ < n && data_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        int64_t value = 0;
        int digits = 0;
        while (pos_ < n && data_[pos_] >= '0' && data_[pos_] <= '9') {
            // Digits after the ninth are consumed but not added, which keeps value below a
            // thousand million however long the number is.
            if (digits++ < 9) value = value * 10 + (data_[pos_] - '0');
            ++pos_;
        }
        if (pos_ < n && data_[pos_] == ';') ++pos_;
        // A negative number such as "&#-5;" is read to its end and adds nothing.
        if (HasCurrentParagraph() && !negative) appendCode(value);
        return;
    }
    // A named entity: its name ends at ";", a blank or control byte, or markup; a name longer
    // than any known one stays literal text.
    constexpr size_t kMaxEntityName = 8;
    const size_t start = pos_;
    // The "<=" lets the loop take one character more than the limit: a name of nine characters is
    // thereby known to be too long and is not looked up.
    while (pos_ < n && pos_ - start <= kMaxEntityName) {
        const char c = data_[pos_];
        if (c == ';' || uint8_t(c) <= 32 || c == '<' || c == '&') break;
        ++pos_;
    }
    const std::string_view name = data_.substr(start, pos_ - start);
    int32_t code = -1;
    if (name.size() <= kMaxEntityName && !name.empty()) {
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "nbsp")
            code = 0xA0;
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name[0] != '#')
            code = DecodeHTMLEntity(name);
    }
    if (code >= 1) {
        if (pos_ < n && data_[pos_] == ';') ++pos_;
        // Codes 128 to 159 from the entity table are taken as Windows-1252, so 128 becomes U+20AC.
        // Numeric references do not go through this step.
        if (HasCurrentParagraph()) appendCode(code >= 128 && code <= 159 ? Windows1252ToUnicode(uint8_t(code)) : code);
        return;
    }
    if (!HasCurrentParagraph()) return;
    // An unknown name is put back as it was written. A ";" after it has not been consumed, so Run
    // reads it as ordinary text, and "&foo;" stays "&foo;".
    AddChar(u'&');
    for (char c : name) AddChar(char16_t(uint8_t(c)));
}

void TVOZADEZReader::HandleTag()
{
    Tag tag;
    if (!native::ScanTag(data_, pos_, tag)) return;  // the "<" is dropped, what follows is text
    // While skipping, all tags but the matching end tag are ignored. That end tag is not
    // swallowed: it goes on to HandleEnd, which returns to the body block.
    if (!skipName_.empty()) {
        if (tag.kind != 3 || !tag.Is(skipName_)) return;
        skipName_.clear();
    }
    // An object or binary variable waits only for its own end tag.
    if (pending_ != nullptr && !(tag.kind == 3 && tag.Is("txtobj"))) {
        // Forgetting the object here means that a later "txtobj" end tag cannot attach data to an
        // object whose own record was interrupted by other markup.
        pending_ = nullptr;
        collector_.clear();
    }
    if (variablePending_ && !(tag.kind == 3 && tag.Is("variable"))) {
        variablePending_ = false;
        collector_.clear();
    }
    switch (tag.kind) {
    case 1:
        HandleEmpty(tag);
        break;
    case 2:
        HandleStart(tag);
        break;
    case 3:
        HandleEnd(tag);
        break;
    default:
        break;  // processing instructions, comments, the magic line
    }
}

void TVOZADEZReader::Report(const char* message)
{
    DataCollection()->FireProgress(1, message);
}

// --- empty elements ---

void TVOZADEZReader::HandleEmpty(const Tag& tag)
{
    const std::string_view name = tag.Name();
    TWPRTFDataCollection& document = *DataCollection();
    if (name == "c") {
        const int32_t nr = tag.Int("nr", 0);
        if (auto it = charStyles_.find(nr); it != charStyles_.end()) {
            // Characters read so far belong to the old attributes, so they are flushed before
            // CurrentAttrIndex changes. A number no "cs" record defined leaves the attributes as
            // they are.
            FlushChars();
            CurrentAttrIndex = it->second;
        }
    } else if (name == "hy") {
        SoftHyphenMark = true;
    } else if (name == "cs") {
        ReadCharStyle(tag);
    } else if (name == "txtobj") {
        if (HasCurrentParagraph()) ReadTextObject(tag);
    } else if (name == "begin") {
        ReadPairStart(tag);
    } else if (name == "end") {
        ReadPairEnd(tag);
    } else if (name == "pstyle") {
        // The qualified name is needed: it is the format option, whereas plain OnlyBody, tested
        // for the page formats below, is a different member. StartElement checks both.
        if (!TWPFormatOptions::OnlyBody) ReadStyleRecord(tag);
    } else if (name == "nstyle") {
        ReadNumberStyle(tag);
    } else if (name == "variable") {
        ReadVariable(tag);
    } else if (name == "newsection") {
        ReadNewSection(tag);
    } else if (name == "globalpageformat") {
        if (NoPageInfo || OnlyBody || (FormatOptions & kNoPageFormats)) return;
        // Once a "newsection" record has set SectionProps, the page format goes to that section;
        // before that it goes to the document's header.
        const std::string text = native::DecodeRaw(tag.Get("dudaz"));
        if (SectionProps != nullptr)
            SectionProps->SetAsString(text);
        else
            document.Header().SetAsString(text);
    } else if (name == "standardfont") {
        if (!ClipboardOperation && !NoDefaultFont) ReadStandardFont(native::DecodeRaw(tag.Get("dudaz")));
    } else if (name == "sectionpageformat") {
        // The limit is shared with ReadNewSection, so both ways of making a section count towards
        // kMaxSections together.
        if (OnlyBody || (FormatOptions & kNoPageFormats) || NoPageInfo || sectionsAdded_ >= kMaxSections) return;
        ++sectionsAdded_;
        TWPRTFSectionProps* section = document.AddSectionProps();
        section->SetAsString(native::DecodeRaw(tag.Get("dudaz")));
        // Maps the id used in the document to the SectionID given here; StartElement and
        // ReadParagraphAttributes look it up, so this record must come before those that refer to
        // it. Of repeated ids the first one stays.
        sections_.emplace(tag.Int("id", -1), section->SectionID);
    }
}

void TVOZADEZReader::ReadStandardFont(std::string text)
{
    // The older spelling: "...$Name$size$$" style texts become "CharFont:'Name';CharFontSize:size".
    const size_t first = text.find('$');
    if (first != std::string::npos && text.size() >= 2 && text[text.size() - 2] == '$') {
        const size_t colon = text.rfind(':');
        if (colon != std::string::npos && colon > first) {
            // Skips the colon and the one character after it, and leaves off the last two.
            // "CharFont:'Arial$;CharFontSize:$1100$;" is cut before its first "$" and becomes
            // "CharFont:'Arial';CharFontSize:1100".
            const size_t from = colon + 2, to = text.size() - 2;
            text = text.substr(0, first) + "';CharFontSize:" + (from < to ? text.substr(from, to - from) : "");
        }
    }
    DataCollection()->DefaultAttr().Record = native::CharAttrFromText(*RTFProps(), text, false);
}

void TVOZADEZReader::ReadCharStyle(const Tag& tag)
{
    TWPRTFProps& props = *RTFProps();
    std::string text;
    bool shortKeys = false;
    TWPCharAttrRecord record;
    // Without attribute text the record stays empty but is still stored below, so a "c" tag with
    // its number is found and resets the attributes.
    if (AttrText(tag, text, shortKeys)) record = native::CharAttrFromText(props, text, shortKeys);
    // Kept fonts and sizes stay those the load started with.
    const auto keep = [&](uint8_t id) {
        // Ids count from 1 and mask bits from 0, hence id - 1. The document's value is removed
        // first and the starting one set only if there was one, so a font the load did not start
        // with does not remain.
        record.Mask = uint16_t(record.Mask & ~(1u << (id - 1)));
        record.Values[id - 1] = 0;
        if (startRecord_.Has(id)) record.Set(id, startRecord_.Value(id));
    };
    if (IgnoreFonts || (FormatOptions & kKeepFonts)) keep(WPAT::CharFont);
    if (IgnoreFontSize || (FormatOptions & kKeepFontSizes)) keep(WPAT::CharFontSize);
    // A style number of the writing document means nothing here: only "base" names the style.
    record.Mask = uint16_t(record.Mask & ~(1u << (WPAT::CharStyleSheet - 1)));
    record.Values[WPAT::CharStyleSheet - 1] = 0;
    const int32_t base = tag.Int("base", 0);
    if (base > 0) {
        // Works only for styles whose "pstyle" record was read earlier; styleMap_ holds null for
        // styles the options kept out.
        if (auto it = styleMap_.find(base); it != styleMap_.end() && it->second != nullptr) {
            if (TWPRTFStyleElement* e = props.ParStyles().ElementOfTextStyle(it->second))
                record.Set(WPAT::CharStyleSheet, uint16_t(e->ID()));
        }
    }
    const int32_t nr = tag.Int("nr", 0);
    if (!InRange(nr)) return;
    // The document's number is tied to the index the attribute cache gives, which "c" tags and the
    // "cs" of paragraphs then use. A repeated number replaces the earlier entry.
    charStyles_[nr] = uint32_t(props.AttrCache().AddRecord(record));
}

void TVOZADEZReader::ReadStyleRecord(const Tag& tag)
{
    const int32_t nr = tag.Int("nr", 0);
    // A record with a number out of range is refused before the counter moves, so it does not use
    // up the limit.
    if (!InRange(nr) || ++styleRecords_ > kMaxStyles) return;
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    const std::string name = native::DecodeText(tag.Get("name"));
    TWPRTFStyleElement* e = styles.FindStyleByName(name);
    // The number is mapped before the options are checked: paragraphs can then refer to a style
    // the document already had even when this record may not change it. Null marks a style that
    // was not found.
    styleMap_[nr] = e != nullptr ? &e->TextStyle() : nullptr;
    if (e != nullptr && (FormatOptions & kKeepExistingStyles)) return;
    if (e == nullptr) {
        if (NoStyles || (FormatOptions & (kNoNewStyles | kExistingStylesOnly))) return;
        e = styles.AddStyle(name, kUsedByAll);
        styleMap_[nr] = &e->TextStyle();
    }
    if (NoStyles || (FormatOptions & kExistingStylesOnly)) return;
    std::string text;
    bool shortKeys = false;
    if (!AttrText(tag, text, shortKeys)) text.clear();
    e->TextStyle().SetDUDAZ(text, shortKeys);
    TWPTextStyle* base = nullptr;
    if (auto it = styleMap_.find(tag.Int("base", 0)); it != styleMap_.end()) base = it->second;
    // Limits how deep styles derive from each other: a base with chain length 3 gives this one 4,
    // and beyond kMaxStyleChain the style is left without a base. A base whose length was not
    // recorded in this load counts as 0.
    const int32_t below = base != nullptr ? chainLength_[base] + 1 : 0;
    if (below > kMaxStyleChain) base = nullptr;
    e->TextStyle().SetBaseStyle(base);
    chainLength_[&e->TextStyle()] = base != nullptr ? below : 0;
    if (tag.Int("default", 0) > 0) e->SetIsDefault(true);
    const std::string next = native::DecodeText(tag.Get("next"));
    if (!next.empty()) e->SetNextStyleName(next);
}

void TVOZADEZReader::ReadNumberStyle(const Tag& tag)
{
    const int32_t id = tag.Int("id", 0);
    // Zero is no valid id here, unlike the style numbers checked by InRange. Numbering styles have
    // a counter of their own, although the limit is also kMaxStyles.
    if (id < 1 || id > kMaxNumber || ++numberRecords_ > kMaxStyles) return;
    TWPRTFNumberingStyle* style = RTFProps()->NumberStyles().GetOrAddByNumber(id);
    if (style == nullptr) return;
    style->Group = tag.Int("group", 0);
    style->LevelInGroup = tag.Int("level", 0);
    style->SetName(native::DecodeText(tag.Get("name")));
    std::string text;
    bool shortKeys = false;
    if (!AttrText(tag, text, shortKeys)) text.clear();
    style->TextStyle().SetDUDAZ(text, shortKeys);
}

void TVOZADEZReader::ReadVariable(const Tag& tag)
{
    if (NoVariables || (FormatOptions & kNoVariables) || DontAddRTFVariables || ClipboardOperation) return;
    if (++variableRecords_ > kMaxVariables) return;
    DataCollection()->RTFVariables().SetTextAppend(native::DecodeRaw(tag.Get("name")),
                                                   native::DecodeText(tag.Get("text")), false);
}

void TVOZADEZReader::StartBinaryVariable(const Tag& tag)
{
    // Binary variables carry their data in base64 up to the end tag.
    collector_.clear();
    // Set before the options are checked: even a variable that is not wanted must have its data
    // consumed, or the base64 would be read as text of the paragraph. HandleEnd then discards it,
    // as variablePending_ is not set.
    collecting_ = true;
    if (NoVariables || (FormatOptions & kNoVariables) || DontAddRTFVariables || ClipboardOperation) return;
    if (++variableRecords_ > kMaxVariables) return;
    pendingVariable_ = native::DecodeRaw(tag.Get("name"));
    variablePending_ = true;
}

void TVOZADEZReader::ReadNewSection(const Tag& tag)
{
    // Flushing first makes CharCount() below include the text just read; otherwise a paragraph
    // with buffered characters would look empty and be reused.
    FlushChars();
    TParagraph* par = UnflushedParagraph();
    // An empty open paragraph is used for the section start itself; one with text is followed by a
    // new paragraph.
    if (par == nullptr || par->CharCount() > 0) par = NewParagraph(100);
    if (par == nullptr) return;
    // The break is on unless the record says otherwise, but a paragraph with nothing before it in
    // the tree gets none.
    if (tag.Int("pagebreak", 1) == 1 && par->PrevInTree() != nullptr) par->SetOwnState(wpps::PageBreak, true);
    if (sectionsAdded_ < kMaxSections && par->StartNewSection()) {
        ++sectionsAdded_;
        // From here on a "globalpageformat" record applies to this section.
        SectionProps = par->GetSectionProps();
    }
    par->SetOwnState(wpps::Placeholder, true);
}

// --- start and end tags ---

void TVOZADEZReader::HandleStart(const Tag& tag)
{
    const std::string_view name = tag.Name();
    // Names with a treatment of their own are tested before the general paragraph lookup at the
    // end. A name matching nothing is ignored, but the text inside it is still read.
    if (name == "element") {
        StartElement(tag);
    } else if (name == "foot") {
        skipName_ = "foot";
    } else if (name == "td" || name == "th") {
        StartCell(tag, name == "th");
    } else if (name == "table") {
        StartTable(tag);
    } else if (name == "txtobj") {
        StartEmbeddedObject(tag, false);
    } else if (name == "begin") {
        StartEmbeddedObject(tag, true);
    } else if (name == "mergefield") {
        if (TWPTextObj* object = AddTextObject(wpobjMergeField, native::DecodeText(tag.Get("name")),
                                               native::DecodeText(tag.Get("command")), true, false)) {
            object->NewNumber();
            // Kept for the end tag, whose closing object takes the same number; that number is
            // what ties the two objects together.
            mergeNumber_ = object->Number;
        }
    } else if (name == "variable") {
        if (SameAscii(tag.Get("data"), "binary")) StartBinaryVariable(tag);
    } else if (const int32_t type = native::ParagraphTypeOfElement(name); type >= 0) {
        StartParagraph(tag, uint8_t(type));
    }
}

void TVOZADEZReader::HandleEnd(const Tag& tag)
{
    const std::string_view name = tag.Name();
    if (name == "table") {
        EndTable();
    } else if (name == "td" || name == "th") {
        EndCell();
    } else if (name == "txtobj") {
        EndEmbeddedObject();
    } else if (name == "mergefield") {
        if (TWPTextObj* object = AddTextObject(wpobjMergeField, "", "", true, true)) object->SetNumber(mergeNumber_);
        mergeNumber_ = 0;
    } else if (name == "variable") {
        if (variablePending_) {
            // The item is created only now, when the data is complete, so an interrupted variable
            // leaves no entry. Clearing its data first makes a repeated name replace the earlier
            // content instead of adding to it.
            TWPRTFExtraDataItem* item = DataCollection()->RTFVariables().GetOrAddBinary(pendingVariable_);
            const std::string bytes = DecodeBase64Text(collector_);
            item->GetData().Clear();
            item->GetData().WriteBuffer(bytes.data(), int64_t(bytes.size()));
            variablePending_ = false;
        }
        collector_.clear();
    } else if (name == "element") {
        // Also reached at the end of a skipped element. Sibling and table state is reset because
        // it refers to paragraphs of the block just left.
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        lastClosed_ = nullptr;
        cappedTables_ = 0;
    } else if (name == "foot") {
        SelectBlock(wpIsBody, wpraOnAllPages, "");
        lastClosed_ = nullptr;
        if (TWPRTFDataBlock* block = CurrentBlock(); block != nullptr && block->PeekFirstPar() != nullptr)
            SetCurrentParagraph(block->GetLastPar()->LastDescendant());
    } else if (native::ParagraphTypeOfElement(name) >= 0) {
        CloseParagraph();
    }
}

void TVOZADEZReader::StartElement(const Tag& tag)
{
    // The position of a word is cast to TWPPagePropertyKind below, so the order has to match that
    // enumeration. An unknown or missing word leaves kind at 6.
    static const char* const kKinds[6] = {"Body", "Header", "Footer", "unused", "LoadedBody", "Deleted"};
    const int32_t section = tag.Int("section", 0);
    int32_t kind = 6;
    const std::string_view kindWord = tag.Get("kind");
    for (int32_t i = 0; i < 6; ++i)
        if (SameAscii(kindWord, kKinds[i])) {
            kind = i;
            break;
        }
    lastClosed_ = nullptr;
    cappedTables_ = 0;
    const bool headerOrFooter = kind == wpIsHeader || kind == wpIsFooter;
    if ((headerOrFooter && (OnlyBody || TWPFormatOptions::OnlyBody || (FormatOptions & kNoHeadersFooters))) ||
        (kind != wpIsBody && blocksAdded_ >= kMaxBlocks)) {
        // The content is skipped as a whole up to the end tag; otherwise the header's text would
        // land in the block that is current now.
        skipName_ = "element";
        return;
    }
    bool known = true;
    TWPPagePropertyRange range = wpraOnAllPages;
    if (const std::string_view word = tag.Get("range"); !word.empty()) {
        // A missing range means all pages, but a word that is not known gives wpraIgnored and is
        // reported once the block exists.
        known = false;
        range = wpraIgnored;
        for (int32_t i = 0; i < native::kBlockRangeCount; ++i)
            if (SameAscii(word, native::BlockRangeName(uint8_t(i)))) {
                range = TWPPagePropertyRange(i);
                known = true;
                break;
            }
    }
    const std::string blockName = native::DecodeText(tag.Get("name"));
    // The body is not counted, so reaching kMaxBlocks does not stop body text from being read.
    if (kind != wpIsBody) ++blocksAdded_;
    if (section != 0 && !OnlyBody)
        SetCurrentBlock(DataCollection()->AddBlock(TWPPagePropertyKind(kind), range, blockName));
    else
        SelectBlock(TWPPagePropertyKind(kind), range, blockName);
    if (!known) Report(kWrongElement);
    TWPRTFDataBlock* block = CurrentBlock();
    if (block == nullptr) return;
    if (tag.Int("readonly", 0) != 0) block->Readonly = true;
    // Section 0 means no section here, whereas ReadParagraphAttributes accepts 0 as an id and uses
    // -1 for none.
    if (auto it = sections_.find(section); section != 0 && it != sections_.end()) block->UsedForSectionID = it->second;
}

TParagraph* TVOZADEZReader::OpenChild()
{
    // Adds a paragraph as the last child of the open one and makes it current. Flushing comes
    // first, since buffered characters belong to the paragraph that is open now.
    if (CurrentBlock() == nullptr) return nullptr;
    FlushChars();
    TParagraph* current = UnflushedParagraph();
    TParagraph* par;
    // For top-level paragraphs both sides of the parent test are null, so the shortcut works there
    // too. The owner test keeps it from placing a paragraph into another block.
    if (lastClosed_ != nullptr && lastClosed_->Parent() == current && lastClosed_->Owner() == CurrentBlock()) {
        // After the sibling just closed: no walk over the siblings before it.
        SetCurrentParagraph(lastClosed_);
        par = NewParagraph(100);
    } else {
        par = NewChildParagraph(100);
    }
    lastClosed_ = nullptr;
    return par;
}

void TVOZADEZReader::CloseParagraph()
{
    FlushChars();
    TParagraph* current = UnflushedParagraph();
    if (current == nullptr) return;
    lastClosed_ = current;
    // Closing a top-level paragraph leaves none open, so characters that follow it are dropped
    // until the next paragraph starts.
    if (!GoToParent()) SetCurrentParagraph(nullptr);
}

void TVOZADEZReader::StartParagraph(const Tag& tag, uint8_t type)
{
    // Below a table that was nested too deep rows turn into plain paragraphs as well, since a row
    // needs a real table around it.
    if (cappedTables_ > 0 && (type == wpptTable || type == wpptRow)) type = wpptDiv;
    TParagraph* par = OpenChild();
    if (par == nullptr) return;
    par->SetParagraphType(type);
    ReadParagraphAttributes(*par, tag);
}

void TVOZADEZReader::StartTable(const Tag& tag)
{
    int32_t depth = 0;
    FlushChars();
    // Counts the tables around the open paragraph. Once a table has been capped the count is not
    // needed, as all tables inside it are capped too.
    for (TParagraph* p = cappedTables_ > 0 ? nullptr : UnflushedParagraph(); p != nullptr; p = p->Parent())
        if (p->ParagraphType() == wpptTable) ++depth;
    if (cappedTables_ > 0 || depth >= kMaxTableNesting) {
        // Nested too deep: the table and everything it holds become plain paragraphs.
        if (CurrentBlock() == nullptr) return;
        // EndTable takes this back, so the counter matches the number of capped tables still open
        // and normal reading resumes when the outermost one closes.
        ++cappedTables_;
        StartParagraph(tag, wpptDiv);
        return;
    }
    StartParagraph(tag, wpptTable);
}

void TVOZADEZReader::StartCell(const Tag& tag, bool header)
{
    if (CurrentBlock() == nullptr) return;
    if (cappedTables_ > 0) {
        StartParagraph(tag, wpptDiv);
        return;
    }
    FlushChars();
    TParagraph* current = UnflushedParagraph();
    if (current == nullptr || current->ParagraphType() != wpptRow) {
        // A row further up means the previous cell was not closed: going back to the row ends that
        // cell, and the new one becomes its sibling rather than its child.
        if (TParagraph* row = current != nullptr ? current->Row() : nullptr) {
            SetCurrentParagraph(row);
            lastClosed_ = nullptr;
            Report(kTDEndMissing);
        } else {
            Report(kTRMissing);
            // A cell needs a row and the row a table: the missing ones are made.
            if (current == nullptr || current->ParagraphType() != wpptTable) {
                // OpenChild makes each new paragraph current, so the row lands in this table and
                // the cell in that row. A "td" directly in an open table skips this step and gets
                // just the row.
                TParagraph* table = OpenChild();
                if (table == nullptr) return;
                table->SetParagraphType(wpptTable);
            }
            TParagraph* newRow = OpenChild();
            if (newRow == nullptr) return;
            newRow->SetParagraphType(wpptRow);
        }
    }
    TParagraph* cell = OpenChild();
    if (cell == nullptr) return;
    cell->SetOwnState(wpps::IsCell, true);
    if (header) cell->SetOwnState(wpps::Header, true);
    ReadParagraphAttributes(*cell, tag);
}

void TVOZADEZReader::EndTable()
{
    if (cappedTables_ > 0) {
        --cappedTables_;
        CloseParagraph();
        return;
    }
    FlushChars();
    TParagraph* current = UnflushedParagraph();
    if (current != nullptr && current->ParagraphType() != wpptTable) {
        if (TParagraph* table = current->Table()) {
            // Rows and cells left open end together with the table. The remembered sibling is
            // dropped, and CloseParagraph then remembers the table itself.
            lastClosed_ = nullptr;
            if (current->ParagraphType() == wpptRow && !current->HasChildren() && current != table) {
                // The row must not be the current paragraph any more when it is deleted, so the
                // table is made current first.
                SetCurrentParagraph(table);
                current->DeleteParagraph();
            }
            SetCurrentParagraph(table);
        }
    }
    CloseParagraph();
}

void TVOZADEZReader::EndCell()
{
    if (cappedTables_ > 0) {
        CloseParagraph();
        return;
    }
    FlushChars();
    TParagraph* current = UnflushedParagraph();
    TParagraph* row = current != nullptr ? current->Row() : nullptr;
    if (row == nullptr) {
        Report(kTDMissing);
        return;
    }
    // Climbs to the direct child of the row, closing paragraphs left open inside the cell along
    // with it. When the open paragraph is not below the row, the loop ends with null and OpenChild
    // takes its ordinary path next time.
    TParagraph* cell = current;
    while (cell != nullptr && cell->Parent() != row) cell = cell->Parent();
    SetCurrentParagraph(row);
    lastClosed_ = cell;
}

void TVOZADEZReader::ReadParagraphAttributes(TParagraph& par, const Tag& tag)
{
    par.SetDefaultExtent(10);
    // Character attributes do not carry over from the previous paragraph; text has none until a
    // "c" tag selects some.
    CurrentAttrIndex = 0;
    // The mark has the attributes its "cs" names, none without.
    par.MarkAttr = 0;
    const int32_t cs = tag.Int("cs", 0);
    if (cs != 0)
        if (auto it = charStyles_.find(cs); it != charStyles_.end()) par.MarkAttr = it->second;
    native::UnpackMode(par, uint32_t(tag.Int("mode", 0)));
    const int32_t section = tag.Int("section", -1);
    // The id must come from an earlier "sectionpageformat" record; an unknown one starts no
    // section.
    if (section >= 0)
        if (auto it = sections_.find(section); it != sections_.end()) {
            par.SetOwnState(wpps::NewSection, true);
            par.SectionID = it->second;
        }
    std::string text;
    bool shortKeys = false;
    if (AttrText(tag, text, shortKeys)) par.SetDUDAZ(text, shortKeys);
    // Must follow SetDUDAZ, which can bring the attribute in with the record's text.
    if (IgnoreKeepN) par.DeleteAttr(WPAT::ParKeepN);
    if (!NoStyles && !BaseText)
        if (auto it = styleMap_.find(tag.Int("base", 0)); it != styleMap_.end() && it->second != nullptr)
            par.SetBaseStyle(it->second);
    if (tag.Has("name")) par.SetName(native::DecodeText(tag.Get("name")));
    if (const std::string cls = native::DecodeRaw(tag.Get("class")); !cls.empty()) par.SetStyleName(cls);
}

// --- text objects ---

TWPTextObj* TVOZADEZReader::AppendObject(std::unique_ptr<TWPTextObj> object, int32_t placeholder)
{
    // Buffered text goes in first so that CharCount() is the place right after it; the object
    // would otherwise move ahead of text that precedes it in the document.
    FlushChars();
    TParagraph* par = UnflushedParagraph();
    if (par == nullptr || int32_t(par->TextObjects().size()) >= kMaxObjectsPerParagraph) return nullptr;
    // The pointer is taken before the move because the paragraph owns the object afterwards. On a
    // null result the object has already been destroyed, so callers must stop there.
    TWPTextObj* result = object.get();
    par->InsertTextObj(par->CharCount(), std::move(object), CurrentAttrIndex & kCharIndexMask,
                       char16_t(Placeholder(placeholder)));
    return result;
}

std::unique_ptr<TWPTextObj> TVOZADEZReader::ObjectFromTag(const Tag& tag)
{
    auto object = std::make_unique<TWPTextObj>();
    // Callers run this inside a try block and before AppendObject inserts anything, so a record
    // that fails to load leaves the paragraph's text as it was.
    object->LoadFromString(native::DecodeBytes(tag.Get("wpsty")));
    return object;
}

void TVOZADEZReader::GiveStyle(TWPTextObj& object, const Tag& tag)
{
    const std::string style = native::DecodeBytes(tag.Get("style"));
    if (style.empty()) return;
    // Switched on before Style() is asked for, as the style is filled in only when the object then
    // has one.
    object.SetHasStyle(true);
    if (object.Style() != nullptr) object.Style()->SetDUDAZ(style, false);
}

void TVOZADEZReader::ReadTextObject(const Tag& tag)
{
    try {
        TWPTextObj* object = AppendObject(ObjectFromTag(tag), tag.Int("ch", 1));
        if (object == nullptr) return;
        object->SetObjClass(native::DecodeRaw(tag.Get("class")));
        GiveStyle(*object, tag);
        if (const std::string extra = native::DecodeText(tag.Get("extra")); !extra.empty()) {
            object->SetHasExtra(true);
            object->Extra()->SetCommaText(extra);
        }
        NumberPairMarker(*object, tag);
    } catch (const Exception&) {
        // A record that does not make an object leaves nothing behind.
    }
}

void TVOZADEZReader::NumberPairMarker(TWPTextObj& object, const Tag& tag)
{
    // This "Tag" is the document's own number for a pair, zero or less meaning none. It serves
    // only as the key of pairs_; the object's Number is given anew.
    const int32_t pairTag = tag.Int("Tag", 0);
    if (object.Mode & wpobjmode::OpeningTag) {
        // Every opener is a pair of its own: one without a Tag, which nothing closes, would
        // share its number with every other such one, and a save would close them together.
        object.NewNumber();
        if (pairTag > 0) pairs_[pairTag] = {object.Number, object.ObjType, object.Mode, object.Name(), object.Source()};
        // Noted even without a Tag, so that CloseOpenPairs can supply the missing end.
        PairOpened(object);
    } else if (pairTag > 0 && (object.Mode & wpobjmode::ClosingTag)) {
        if (auto it = pairs_.find(pairTag); it != pairs_.end()) {
            object.SetNumber(it->second.number);
            PairClosed(it->second.number);
        }
    }
}

void TVOZADEZReader::PairOpened(const TWPTextObj& object)
{
    // Holds copies of the values rather than a pointer, so it does not depend on the object
    // staying in its paragraph. The block is kept so that a missing closing object lands where the
    // pair was opened.
    openPairs_.push_back(
        {{object.Number, object.ObjType, object.Mode, object.Name(), object.Source()}, CurrentBlock()});
}

void TVOZADEZReader::PairClosed(int32_t number)
{
    for (auto it = openPairs_.rbegin(); it != openPairs_.rend(); ++it)
        if (it->entry.number == number) {
            // A reverse iterator's base() lies one element further on, so std::next is needed to
            // erase the entry itself. Searching from the back finds the innermost pair soonest.
            openPairs_.erase(std::next(it).base());
            return;
        }
}

void TVOZADEZReader::CloseOpenPairs()
{
    // Innermost first, each closing object at the end of its block's last paragraph, as a
    // closing record would read; a save writes them there and reads back the same.
    for (auto it = openPairs_.rbegin(); it != openPairs_.rend(); ++it) {
        if (it->block == nullptr) continue;
        TParagraph* par = it->block->GetLastPar()->LastDescendant();
        // The limit for objects in a paragraph holds here too; a pair that no longer fits stays
        // without its closing object.
        if (int32_t(par->TextObjects().size()) >= kMaxObjectsPerParagraph) continue;
        auto object = std::make_unique<TWPTextObj>();
        object->SetNumber(it->entry.number);
        object->SetObjType(it->entry.type);
        // The opener's mode is reused with the opening bit cleared and the closing bit set, so its
        // other flags are the same on both ends. ReadPairEnd does likewise.
        object->SetMode((it->entry.mode & ~wpobjmode::OpeningTag) | wpobjmode::Inline | wpobjmode::ClosingTag);
        object->SetName(it->entry.name);
        object->SetSource(it->entry.source);
        par->InsertTextObj(par->CharCount(), std::move(object), CurrentAttrIndex & kCharIndexMask,
                           char16_t(Placeholder(1)));
    }
    openPairs_.clear();
}

TWPTextObj* TVOZADEZReader::ReadPairStart(const Tag& tag)
{
    try {
        TWPTextObj* object = AppendObject(ObjectFromTag(tag), tag.Int("ch", 1));
        if (object == nullptr) return nullptr;
        // Both flags are forced, whatever the record's own text says, since the tag name alone
        // already makes this an opening object.
        object->SetMode(object->Mode | wpobjmode::Inline | wpobjmode::OpeningTag);
        object->SetObjClass(native::DecodeRaw(tag.Get("class")));
        GiveStyle(*object, tag);
        if (tag.Has("params")) object->SetParams(native::DecodeText(tag.Get("params")));
        object->NewNumber();
        // A missing Tag is stored under 0, and ReadPairEnd looks under 0 as well, so an untagged
        // end goes with the latest untagged start. Stored last, so the entry has the final mode
        // and the new number.
        pairs_[tag.Int("Tag", 0)] = {object->Number, object->ObjType, object->Mode, object->Name(), object->Source()};
        PairOpened(*object);
        return object;
    } catch (const Exception&) {
        // A record that does not make an object leaves nothing behind.
        return nullptr;
    }
}

void TVOZADEZReader::ReadPairEnd(const Tag& tag)
{
    const auto it = pairs_.find(tag.Int("Tag", 0));
    if (it == pairs_.end()) return;
    // A closing record between paragraphs gets a paragraph of its own rather than being lost,
    // which would leave the pair open.
    if (!HasCurrentParagraph() && NewParagraph(100) == nullptr) return;
    // The reference stays valid to the end of the method: PairClosed changes openPairs_ and not
    // pairs_.
    const PairEntry& entry = it->second;
    TWPTextObj* object = AppendObject(std::make_unique<TWPTextObj>(), tag.Int("ch", 1));
    if (object == nullptr) return;
    object->SetNumber(entry.number);
    object->SetObjType(entry.type);
    object->SetMode((entry.mode & ~wpobjmode::OpeningTag) | wpobjmode::Inline | wpobjmode::ClosingTag);
    object->SetName(entry.name);
    object->SetSource(entry.source);
    PairClosed(entry.number);
}

void TVOZADEZReader::StartEmbeddedObject(const Tag& tag, bool pairStart)
{
    collector_.clear();
    // Kept until EndEmbeddedObject, which decides by them how to turn the collected data into an
    // object.
    dataKind_ = native::DecodeRaw(tag.Get("data"));
    typeName_ = native::DecodeRaw(tag.Get("type"));
    pending_ = nullptr;
    if (pairStart) {
        // The opening object of a pair that holds an embedded object (a linked image).
        pending_ = ReadPairStart(tag);
    } else if (HasCurrentParagraph()) {
        try {
            // The placeholder is "anchor" when given, else the "ch" the writer writes.
            pending_ = AppendObject(ObjectFromTag(tag), tag.Int("anchor", tag.Int("ch", 1)));
            if (pending_ != nullptr) {
                pending_->SetObjClass(native::DecodeRaw(tag.Get("class")));
                GiveStyle(*pending_, tag);
                // An object that holds data may still open or close a pair, as the empty form
                // of the same record does.
                NumberPairMarker(*pending_, tag);
            }
        } catch (const Exception&) {
            pending_ = nullptr;
        }
    }
    // Done even when no object was made, because the data follows the tag in either case and must
    // not be read as text or markup.
    if (dataKind_.find("-embedded") != std::string::npos) {
        // Raw bytes follow; never more than the input still holds.
        const int64_t size = std::clamp<int64_t>(tag.Int("size", 0), 0, int64_t(data_.size() - pos_));
        collector_.assign(data_.substr(pos_, size_t(size)));
        pos_ += size_t(size);
    } else {
        collecting_ = true;
    }
}

void TVOZADEZReader::EndEmbeddedObject()
{
    TWPTextObj* object = pending_;
    // Cleared before anything can throw, so no pointer to a finished object is left for a later
    // end tag.
    pending_ = nullptr;
    // Matches the first 12 characters, so "wpvcl-binary" and "wpvcl-binary-embedded" both pass;
    // data of another kind is dropped and the object stays as its record made it.
    if (object != nullptr && dataKind_.size() >= 12 &&
        SameAscii(std::string_view(dataKind_).substr(0, 12), "wpvcl-binary")) {
        try {
            if (NoImages) {
                // Read before Detach, after which the object need not know its paragraph any more.
                // DeleteMarkedChars then removes the placeholder left in the text.
                TParagraph* par = object->ParentPar;
                object->Detach();
                if (par != nullptr) par->DeleteMarkedChars();
            } else if (IWPObjectRegistry* registry = DataCollection()->ObjectRegistry()) {
                // With "embedded" in the kind collector_ holds raw bytes; otherwise it holds
                // base64 digits, which are passed on undecoded.
                if (dataKind_.find("embedded") != std::string::npos)
                    object->CreateEmbeddedObject(*registry, typeName_, collector_);
                else
                    object->LoadEmbeddedObject(*registry, typeName_, collector_);
                if (const auto& embedded = object->GetEmbeddedObject(); embedded && !embedded->StreamName().empty())
                    DataCollection()->LoadTextObjectImage(this, LoadPath, *object, embedded->StreamName());
            }
        } catch (const Exception&) {
            // The object stays without its embedded object.
        }
    }
    collector_.clear();
}

}  // namespace ov
