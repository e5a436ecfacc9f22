// TVOZADEZWriter: the native format written element by element.
#include "engine/formats/native_format/native_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>

#include "engine/formats/native_format/native_text.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/report_band.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/memory_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Ties the writer to its class name and to two format names; the single instance lives in
// NativeWriterClass.
class NativeWriterClassEntry : public TWPClassOf<TWPWriterClass, TVOZADEZWriter> {
public:
    NativeWriterClassEntry() : TWPClassOf("TVOZADEZWriter", {"VOZADEZ", "WPT"}) { }
};

constexpr std::string_view kCRLF = "\r\n";
// Stand in only where the document's default attributes lack a font or a size. The size is written
// in hundredths, so 11 becomes 1100.
constexpr const char* kDefaultFontName = "Arial";
constexpr int32_t kDefaultFontSize = 11;

}  // namespace

const TWPWriterClass& NativeWriterClass()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const NativeWriterClassEntry instance;
    return instance;
}

TVOZADEZWriter::TVOZADEZWriter(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextWriter(collection, props)
{
    Flat = true;
}

// Options begin at the first dash; anything before it is ignored here. The appended comma lets the
// last option match without one of its own, and dash and comma together demand the whole word:
// "WPT-Abbreviated" is searched as "-abbreviated,". Both flags are assigned on either path, so
// nothing carries over from an earlier call.
void TVOZADEZWriter::SetOptions(std::string_view text)
{
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        Abbreviated = false;
        NoSectionData = false;
    } else {
        const std::string options = LowerAscii(text.substr(dash)) + ",";
        Abbreviated = options.find("-abbreviated,") != std::string::npos;
        NoSectionData = options.find("-nosectiondata,") != std::string::npos;
    }
    TWPCustomTextWriter::SetOptions(text);
}

TWPRTFStyleElement* TVOZADEZWriter::StyleOfNumber(int32_t number) const
{
    // Number 0 stands for "no style", so callers must expect nil.
    return number != 0 ? RTFProps()->ParStyles().FindStyleByNumber(number) : nullptr;
}

bool TVOZADEZWriter::WriteHeader()
{
    const bool ok = WriteString(native::kMagicLine) && WriteString(kCRLF);
    // Numbers and open pairs belong to one output. They are reset before any style is written;
    // otherwise a second run would refer to records that exist only in the earlier output.
    openPairs_.clear();
    styleCounter_ = 0;
    styleNumbers_.clear();
    charStyles_.clear();
    TWPRTFDataCollection& document = *DataCollection();
    TWPRTFProps& props = *RTFProps();
    const bool pageFormats = !(SaveOptions & kNoPageFormats);
    if (!NoPageInfo && pageFormats) {
        scratch_ = "<GlobalPageFormat dudaz=\"";
        native::AppendRaw(scratch_, document.Header().GetAsString());
        scratch_ += "\"/>";
        WriteString(scratch_);
    }
    if (!NoDefaultFont) {
        // Long keys are used here whatever Abbreviated says. Font and size are completed
        // separately, so the element names both: with neither set,
        // "CharFont:'Arial';CharFontSize:1100;" is appended.
        std::string font = native::CharAttrText(props, document.DefaultAttr().Record, false);
        if (!document.DefaultAttr().Record.Has(WPAT::CharFont))
            font += std::string("CharFont:'") + kDefaultFontName + "';";
        if (!document.DefaultAttr().Record.Has(WPAT::CharFontSize))
            font += "CharFontSize:" + std::to_string(kDefaultFontSize * 100) + ";";
        scratch_ = "<StandardFont dudaz=\"";
        native::AppendRaw(scratch_, font);
        scratch_ += "\"/>";
        WriteString(scratch_);
    }
    if (pageFormats && !NoSectionData && !NoPageInfo) {
        for (int32_t i = 0; i < document.SectionPropertyCount(); ++i) {
            TWPRTFSectionProps* section = document.GetSectionProperty(i);
            scratch_ = "\r\n<SectionPageFormat id=" + std::to_string(section->SectionID) + " dudaz=\"";
            native::AppendRaw(scratch_, section->GetAsString());
            scratch_ += "\"/>";
            WriteString(scratch_);
        }
    }
    if (!NoVariables && !(SaveOptions & kNoVariables)) WriteVariables();
    // With BaseText neither numbering styles nor style sheet are written; ParagraphStart then
    // refers to a style by its name instead of a number.
    if (!NoNumStyles && !BaseText) WriteNumberStyles();
    if (!NoStyles && !BaseText) {
        WriteString("\r\n<stylesheet>");
        TWPRTFStyleCollection& styles = props.ParStyles();
        // The order in the file can differ from the collection's, because WriteStyle puts bases
        // first. A style already written as another's base is found in styleNumbers_ and gets no
        // second record.
        for (int32_t i = 0; i < styles.Count(); ++i) WriteStyle(styles.GetItem(i));
        WriteString("</stylesheet>");
    }
    return ok;
}

void TVOZADEZWriter::WriteVariables()
{
    TWPRTFExtraDataCollection& variables = DataCollection()->RTFVariables();
    if (variables.Count() == 0) return;
    WriteString("\r\n<variables>");
    for (int32_t i = 0; i < variables.Count(); ++i) {
        TWPRTFExtraDataItem& item = *variables.GetItem(i);
        scratch_ = "\r\n<variable name=\"";
        native::AppendRaw(scratch_, item.Name);
        scratch_ += '"';
        // Binary data goes out as base64 inside a comment within the element, while text fits into
        // an escaped attribute and the element closes itself.
        if (item.IsBinary()) {
            scratch_ += " data=\"binary\">\r\n<!--";
            WriteString(scratch_);
            WriteBase64(item.GetData());
            WriteString("--></variable>");
        } else {
            scratch_ += " data=\"ansi\" text=\"";
            native::AppendEscapedText(scratch_, item.Text);
            scratch_ += "\"/>";
            WriteString(scratch_);
        }
    }
    WriteString("\r\n</variables>");
}

void TVOZADEZWriter::WriteNumberStyles()
{
    TWPRTFProps& props = *RTFProps();
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    // The numbering styles that a style or a paragraph of any block refers to.
    std::unordered_set<int32_t> used;
    // Only a style's own attribute counts. Numbering that a paragraph inherits is still found,
    // because the paragraph styles are walked as well as the paragraphs.
    auto note = [&used](const TWPTextStyle& style) {
        int32_t number = 0;
        if (style.GetOwnAttr(WPAT::NumberStyle, number) && number != 0) used.insert(number);
    };
    TWPRTFStyleCollection& styles = props.ParStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) note(styles.GetItem(i)->TextStyle());
    DataCollection()->ForEachParagraph([&](TParagraph& par) { note(par); });
    WriteString("\r\n<numberstyles>");
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        TWPRTFNumberingStyle& style = *numbers.Item(i);
        // A numbering style nobody refers to is dropped unless its lock bit demands saving.
        if (!(style.Locked & wpAlwaysSaveInWPT) && used.count(style.Number()) == 0) continue;
        scratch_ = "<nstyle id=" + std::to_string(style.Number());
        if (style.Group != 0) scratch_ += " group=" + std::to_string(style.Group);
        if (style.LevelInGroup != 0) scratch_ += " level=" + std::to_string(style.LevelInGroup);
        if (!style.Name().empty()) {
            scratch_ += " name=\"";
            native::AppendEscapedText(scratch_, style.Name());
            scratch_ += '"';
        }
        std::string text;
        // The fourth argument, Abbreviated for paragraph styles and paragraphs, is fixed to false
        // here to agree with the fixed attribute name "wpsty".
        style.TextStyle().WriteDUDAZ(false, true, text, false, true);
        scratch_ += " wpsty=[[";
        native::AppendEscapedBytes(scratch_, text, true);
        scratch_ += "]]/>\r\n";
        WriteString(scratch_);
    }
    WriteString("</numberstyles>");
}

// Returns the number used in this file, which is unrelated to the model's style number; 0 means no
// style. A base must have its record before a style refers to it, so the unwritten part of the
// chain is collected first and written backwards. With C based on B based on A and none written,
// the chain is C, B, A; A gets 1, B gets 2 with base 1, C gets 3 with base 2, and 3 is returned.
int32_t TVOZADEZWriter::WriteStyle(TWPRTFStyleElement* element)
{
    if (element == nullptr) return 0;
    if (auto it = styleNumbers_.find(element); it != styleNumbers_.end()) return it->second;
    // The chain of bases that have no number yet, walked without recursion; a base already met
    // on the way (a cycle the model should not hold) ends it.
    std::vector<TWPRTFStyleElement*> chain;
    std::unordered_set<const TWPRTFStyleElement*> seen;
    int32_t base = 0;
    for (TWPRTFStyleElement* e = element; e != nullptr;) {
        // A base that already has a number ends the walk and becomes the base of the last style
        // collected.
        if (auto it = styleNumbers_.find(e); it != styleNumbers_.end()) {
            base = it->second;
            break;
        }
        // For A based on B based on A the chain stops at A, B; B is written as 1 without a base
        // and A as 2 with base 1.
        if (!seen.insert(e).second) break;
        chain.push_back(e);
        e = StyleOfNumber(e->TextStyle().StyleNumber());
    }
    int32_t number = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        number = ++styleCounter_;
        styleNumbers_[*it] = number;
        WriteStyleRecord(**it, number, base);
        base = number;
    }
    return number;
}

// Overwrites the shared scratch_, so no caller may keep unfinished text there across a call of
// WriteStyle.
void TVOZADEZWriter::WriteStyleRecord(TWPRTFStyleElement& element, int32_t number, int32_t base)
{
    scratch_ = "<pstyle";
    if (!element.Name().empty()) {
        scratch_ += " name=\"";
        native::AppendEscapedText(scratch_, element.Name());
        scratch_ += '"';
    }
    scratch_ += " nr=" + std::to_string(number);
    if (base != 0) scratch_ += " base=" + std::to_string(base);
    if (element.IsDefault()) scratch_ += " default=1";
    // The following style is given by name rather than number, as its record may come later in the
    // file and have no number yet.
    const std::string next = element.GetNextStyleName();
    if (!next.empty()) {
        scratch_ += " next=\"";
        native::AppendEscapedText(scratch_, next);
        scratch_ += '"';
    }
    std::string text;
    element.TextStyle().WriteDUDAZ(false, true, text, Abbreviated, true);
    // The attribute name tells which keys the text uses: "wsty" for short ones, "wpsty" for long
    // ones. The same pairing holds for character attributes and paragraphs.
    scratch_ += Abbreviated ? " wsty=[[" : " wpsty=[[";
    native::AppendEscapedBytes(scratch_, text, true);
    scratch_ += "]]/>\r\n";
    WriteString(scratch_);
}

// The definition is written into the stream at the first use, so callers must ask for the number
// before they begin the element that refers to it. Later calls with the same index only look the
// number up.
int32_t TVOZADEZWriter::CharStyleNumber(uint32_t attrIndex)
{
    if (auto it = charStyles_.find(attrIndex); it != charStyles_.end()) return it->second;
    TWPRTFProps& props = *RTFProps();
    TWPCharAttrRecord record;
    props.AttrCache().GetRecord(attrIndex, record);
    int32_t base = 0;
    // The base style's record goes out first, because the definition refers to it by number. A
    // style number that finds no style leaves the base at 0, and then no base is written.
    if (record.Has(WPAT::CharStyleSheet)) base = WriteStyle(StyleOfNumber(record.Value(WPAT::CharStyleSheet)));
    // Numbers run from 1 in order of first use, which leaves 0 free to mean "none" in
    // ParagraphStart.
    const int32_t number = int32_t(charStyles_.size()) + 1;
    charStyles_[attrIndex] = number;
    std::string cs = "<cs nr=" + std::to_string(number);
    if (base > 0) cs += " base=" + std::to_string(base);
    // Switched explicitly off, so the definition never marks text as protected.
    if (NoAfsProtected) TWPCharAttrInterface::SetStyleBits(record, StyleBit(afsProtected), 0);
    const std::string text = native::CharAttrText(props, record, Abbreviated);
    // A record without any attribute text still gets its definition, so that the number handed out
    // exists in the file.
    if (!text.empty()) {
        cs += Abbreviated ? " wsty=[[" : " wpsty=[[";
        native::AppendEscapedBytes(cs, text, true);
        cs += "]]";
    }
    cs += "/>";
    WriteString(cs);
    return number;
}

bool TVOZADEZWriter::CharAttrChange(uint32_t attrIndex)
{
    const int32_t number = CharStyleNumber(attrIndex);
    char buffer[32] = "<c nr=";
    // The prefix fills 6 bytes, and the 3 bytes held back at the end leave room for the two
    // closing characters. An int32_t needs at most 11 characters, so the conversion cannot run out
    // of space.
    char* end = std::to_chars(buffer + 6, buffer + sizeof buffer - 3, number).ptr;
    *end++ = '/';
    *end++ = '>';
    return WriteString(std::string_view(buffer, size_t(end - buffer)));
}

namespace {

// Bytes written as they stand in paragraph text.
constexpr std::array<bool, 256> kPlainBytes = [] {
    // Codes 32 to 255 are one byte each in the output, which makes paragraph text 8-bit and not
    // UTF-8. Control characters, markup characters, both quotes and the no-break space are left to
    // AppendEscaped, as is everything from 256 up.
    std::array<bool, 256> plain {};
    for (int c = 32; c < 256; ++c) plain[size_t(c)] = true;
    for (int c : {int('<'), int('>'), int('&'), int('"'), int('\''), 0xA0}) plain[size_t(c)] = false;
    return plain;
}();

// Appends the escaped character at out (room for 10 bytes); returns the new end.
char* AppendEscaped(char* out, char16_t c)
{
    // Four characters have names; the others become decimal references.
    const char* named = c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == 0xA0 ? "&nbsp;" : nullptr;
    if (named != nullptr) {
        while (*named != 0) *out++ = *named++;
        return out;
    }
    *out++ = '&';
    *out++ = '#';
    char digits[8];
    int count = 0;
    // Digits are gathered from the lowest up and copied out in reverse: 8211 is stored as 1, 1, 2,
    // 8. The test for count == 0 makes code 0 yield one digit instead of none.
    for (uint32_t v = c; count == 0 || v != 0; v /= 10) digits[count++] = char('0' + v % 10);
    while (count > 0) *out++ = digits[--count];
    *out++ = ';';
    return out;
}

}  // namespace

bool TVOZADEZWriter::WriteChars(std::u16string_view text)
{
    // Escaped into a buffer of our own and handed over in large pieces: this runs for every
    // character of the document.
    char buffer[4096];
    char* out = buffer;
    for (char16_t c : text) {
        // Tested before each character. The longest escape is a five-digit reference of 8 bytes,
        // so the 16 bytes kept free are enough for whatever one character adds.
        if (out > buffer + sizeof buffer - 16) {
            if (!WriteString(std::string_view(buffer, size_t(out - buffer)))) return false;
            out = buffer;
        }
        if (c < 256 && kPlainBytes[c])
            *out++ = char(c);
        else
            out = AppendEscaped(out, c);
    }
    return WriteString(std::string_view(buffer, size_t(out - buffer)));
}

bool TVOZADEZWriter::WriteChar(char16_t c)
{
    return WriteChars(std::u16string_view(&c, 1));
}

// Start and end tags both take their name from here, so the cell and header states must not change
// between the two. A cell is recognised by its own state before its type is looked at, and
// kCellsAsDiv overrides the header distinction.
const char* TVOZADEZWriter::ElementNameOf(const TParagraph& par, uint8_t type) const
{
    if (par.HasOwnState(wpps::IsCell)) {
        if (SaveOptions & kCellsAsDiv) return "div";
        return par.HasOwnState(wpps::Header) ? "th" : "td";
    }
    const char* name = native::ParagraphElementName(type);
    return name != nullptr ? name : "div";
}

bool TVOZADEZWriter::ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& /*style*/)
{
    ResetCurrentAttr();
    int32_t base = 0;
    TWPRTFStyleElement* baseStyle = StyleOfNumber(par.StyleNumber());
    // WriteStyle and CharStyleNumber may write records of their own, so both are called before the
    // paragraph's tag is begun and nothing lands inside it. The tag is built in a local string and
    // written in one piece at the end.
    if (!NoStyles && !BaseText && baseStyle != nullptr) base = WriteStyle(baseStyle);
    // The bits outside the index mask are no part of the attribute index; index 0 means the
    // paragraph mark has no attributes to refer to.
    const uint32_t mark = par.MarkAttr & kCharIndexMask;
    const int32_t cs = mark != 0 ? CharStyleNumber(mark) : 0;
    std::string tag = "<";
    tag += ElementNameOf(par, type);
    if (cs > 0) tag += " cs=" + std::to_string(cs);
    // A paragraph without packed states gets no "mode", so a missing value is equal to 0.
    if (const uint32_t mode = native::PackMode(par)) tag += " mode=" + std::to_string(mode);
    if (par.HasOwnState(wpps::NewSection) && par.SectionID != 0) tag += " section=" + std::to_string(par.SectionID);
    if (!par.Name().empty()) {
        tag += " name=\"";
        native::AppendEscapedText(tag, par.Name());
        tag += '"';
    }
    // A name is needed here because BaseText leaves out the style sheet that would define the
    // number. With NoStyles alone, base stays 0 and the paragraph carries neither.
    if (BaseText && baseStyle != nullptr) {
        tag += " class=\"";
        native::AppendRaw(tag, baseStyle->Name());
        tag += '"';
    } else if (base > 0) {
        tag += " base=" + std::to_string(base);
    }
    // A report band's object text goes into its attribute text.
    SyncReportBandText(par);
    std::string text;
    par.WriteDUDAZ(false, true, text, Abbreviated, true);
    if (!text.empty()) {
        tag += Abbreviated ? " wsty=[[" : " wpsty=[[";
        native::AppendEscapedBytes(tag, text, true);
        tag += "]]";
    }
    tag += '>';
    return WriteString(tag);
}

bool TVOZADEZWriter::ParagraphEnd(TParagraph& par, uint8_t type, bool /*complete*/)
{
    // These three types are closed by ContainerEnd, which tests for the same three the other way
    // round. The two lists must change together, or an end tag would be missing or doubled.
    if (type == wpptALevel || type == wpptBLevel || type == wpptGroup) return true;
    return WriteString("</") && WriteString(ElementNameOf(par, type)) && WriteString(">\r\n");
}

bool TVOZADEZWriter::ContainerEnd(TParagraph& par)
{
    const uint8_t type = par.ParagraphType();
    if (type != wpptALevel && type != wpptBLevel && type != wpptGroup) return true;
    return WriteString("</") && WriteString(ElementNameOf(par, type)) && WriteString(">\r\n");
}

// Continues a tag the caller has begun and not yet closed, which is why each part starts with a
// space. Class and style are left out when empty, while the description is written even then. Only
// the bracketed description needs its square brackets escaped; the style sits in quotes.
bool TVOZADEZWriter::WriteObjectAttributes(TWPTextObj& object)
{
    std::string text;
    if (!object.ObjClass().empty()) {
        text += " class=\"";
        native::AppendRaw(text, object.ObjClass());
        text += '"';
    }
    if (object.Style() != nullptr) {
        std::string style;
        object.Style()->WriteDUDAZ(true, true, style, false, true);
        if (!style.empty()) {
            text += " style=\"";
            native::AppendEscapedBytes(text, style, false);
            text += '"';
        }
    }
    std::string description;
    object.SaveToString(true, description);
    text += " wpsty=[[";
    native::AppendEscapedBytes(text, description, true);
    text += "]]";
    return WriteString(text);
}

bool TVOZADEZWriter::WriteTextObject(TWPTextObjBase& base, TParagraph& par, int32_t position)
{
    auto* object = dynamic_cast<TWPTextObj*>(&base);
    if (object == nullptr) return true;  // no description to write
    if (object->ObjType == wpobjImage) {
        if (NoImages) return true;
        bool dontSave = false;
        // Handlers are asked before the first byte of the object is written, so a refusal leaves
        // no trace of it in the file.
        DataCollection()->FireWriteTextObject(this, *object, dontSave);
        if (dontSave) return true;
    }
    bool ok;
    if (object->Mode & wpobjmode::OpeningTag) {
        ok = WriteString("<begin Tag=" + std::to_string(object->Number));
        WriteObjectAttributes(*object);
        // Remembered until the matching closing object arrives. What remains at the end of the
        // block is closed by WriteOpenPairEnds.
        openPairs_.push_back(object);
    } else if (object->Mode & wpobjmode::ClosingTag) {
        // Searched from the newest back, so of two open pairs with the same number the inner one
        // is closed first.
        auto it = std::find_if(openPairs_.rbegin(), openPairs_.rend(),
                               [&](const TWPTextObj* open) { return open->Number == object->Number; });
        if (it == openPairs_.rend()) return true;  // its opening object was not written
        // A reverse iterator's base points one past its element, hence the step before converting.
        // With 5, 7, 5 open, a closing 5 removes the last entry and leaves 5, 7.
        openPairs_.erase(std::next(it).base());
        ok = WriteString("<end Tag=" + std::to_string(object->Number));
    } else {
        ok = WriteString("<txtobj");
        WriteObjectAttributes(*object);
    }
    // Common to all three forms, whose tag is still open at this point.
    WriteString(" ch=" + std::to_string(int32_t(par.GetCharCode(position))));
    auto* embedded = dynamic_cast<TWPObject*>(object->GetEmbeddedObject().get());
    // Without an embedded object the element closes itself; otherwise the object's class name and
    // its base64 data follow.
    if (embedded == nullptr) {
        WriteString("/>\r\n");
        if (object->ObjType == wpobjImage) DataCollection()->FireAfterImageSaving(this, *object);
        return ok;
    }
    std::string bytes;
    embedded->SaveToObjectStream(bytes, EmbedsLinkedImages());
    TMemoryStream data;
    data.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    WriteString(" data=\"wpvcl-binary\" type=\"");
    std::string type;
    native::AppendRaw(type, embedded->ClassName());
    WriteString(type);
    WriteString("\">\r\n<!--");
    if (!WriteBase64(data)) ok = false;
    WriteString("-->\r\n</txtobj>");
    // Both paths that write an image end with this event, so a handler that changed the object
    // beforehand can put it back.
    if (object->ObjType == wpobjImage) DataCollection()->FireAfterImageSaving(this, *object);
    return ok;
}

// Closes the newest pair first to keep the nesting: with 3 and then 8 open, 8 is ended before 3.
// The list itself is not emptied here.
bool TVOZADEZWriter::WriteOpenPairEnds()
{
    bool ok = true;
    for (auto it = openPairs_.rbegin(); it != openPairs_.rend(); ++it)
        if (!WriteString("<END Tag=" + std::to_string((*it)->Number) + "/>")) ok = false;
    return ok;
}

bool TVOZADEZWriter::ElementStart(TWPRTFDataBlock& block)
{
    const TWPPagePropertyKind kind = block.Kind();
    // Blocks of these kinds are refused before anything is written, as are named ranges of an
    // owner's selection and, with OnlyBody, everything but the body.
    if (kind == wpIsFootnote || kind == wpIsLoadedBody || kind == wpIsDeleted) return false;
    if (kind == wpIsOwnerSelected && block.Range == wpraNamed) return false;
    if (OnlyBody && kind != wpIsBody) return false;
    std::string tag = "<element";
    if (block.UsedForSectionID != 0) tag += " section=" + std::to_string(block.UsedForSectionID);
    if (!block.Name().empty()) {
        tag += " name=\"";
        native::AppendEscapedText(tag, block.Name());
        tag += '"';
    }
    if (block.Readonly) tag += " readonly=1";
    tag += std::string(" kind=\"") + native::BlockKindName(kind) + "\" Range=\"" + native::BlockRangeName(block.Range) +
        "\">\r\n";
    return WriteString(tag);
}

bool TVOZADEZWriter::ElementEnd(TWPRTFDataBlock& /*block*/)
{
    WriteOpenPairEnds();
    // Pairs do not reach across blocks. A closing object in a later block finds no partner here
    // and is skipped by WriteTextObject.
    openPairs_.clear();
    return WriteString("</element>\r\n");
}

bool TVOZADEZWriter::WriteFooter()
{
    // Has something to write only if pairs were opened after the last ElementEnd, which empties
    // the list.
    return WriteOpenPairEnds();
}

}  // namespace ov
