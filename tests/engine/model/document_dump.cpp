// The canonical dump of documents for format tests, and its views by attribute name.
#include "tests/engine/model/document_dump.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/owned_char_attr.h"
#include "engine/model/attr_cache.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/unicode.h"

namespace ov::test {

namespace {

// The lowest byte is red, so 0x336699 comes out as #996633. The highest byte is left out.
std::string Hex(uint32_t rgb)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255);
    return buffer;
}

std::string Look(const TWPCharAttrRecord& r, TWPRTFProps& props)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    const uint32_t on = r.Value(WPAT::CharStyleON);
    // Bits outside this table leave no trace in the look. Bit 64 is one of them; only the dumps by
    // attribute name show it, as hidden.
    static const std::pair<uint32_t, const char*> kBits[] = {
        {1, "B"}, {2, "I"}, {4, "U"}, {8, "S"}, {16, "sup"}, {32, "sub"}, {128, "caps"}, {256, "smallcaps"}};
    for (const auto& [bit, name] : kBits)
        if (on & bit) add(name);
    if (r.Has(WPAT::CharFont)) add("font=" + props.GetFontName(r.Value(WPAT::CharFont)));
    if (r.Has(WPAT::CharFontSize)) {
        const uint32_t size = r.Value(WPAT::CharFontSize);
        add("size=" + std::to_string(size / 100) + (size % 100 ? "." + std::to_string(size % 100) : "") + "pt");
    }
    if (r.Has(WPAT::CharColor)) add("color=" + Hex(props.GetColor(r.Value(WPAT::CharColor))));
    if (r.Has(WPAT::CharBGColor)) add("bg=" + Hex(props.GetColor(r.Value(WPAT::CharBGColor))));
    return "{" + text + "}";
}

}  // namespace

std::string DumpParagraph(const TParagraph& par, TWPRTFProps& props, int32_t depth)
{
    std::string line(size_t(depth) * 2, ' ');
    std::string tag;
    par.GetHTMLTagName(tag);
    line += tag.empty() ? std::string(ParagraphTypeName(par.ParagraphType())) : tag;
    if (par.StyleNumber() != 0) {
        std::string style;
        props.ParStyles().GetStyleName(par.StyleNumber(), style);
        line += " style=" + style;
    }
    // By id: the order in which a reader set them is no part of the document.
    std::vector<int32_t> ids;
    for (uint32_t entry : par.AttrList()) ids.push_back(AttrEntryId(entry));
    std::sort(ids.begin(), ids.end());
    for (const int32_t id : ids) {
        const int32_t value = par.GetOwnAttrDef(id, 0);
        std::string shown = std::to_string(value);
        // Colours, fonts and strings are stored as indexes into tables of props, and the same
        // value can have a different index in another document. Showing the value itself lets the
        // dumps of two documents be compared.
        if (AttrKind(id) == wpakColor)
            shown = Hex(props.GetColor(value));
        else if (id == WPAT::CharFont)
            shown = props.GetFontName(value);
        else if (AttrKind(id) == wpakString)
            shown = "\"" + Utf16ToUtf8(props.GetString(value)) + "\"";  // an index means nothing
        line += " " + std::to_string(id) + "=" + shown;
    }
    if (par.HasOwnState(wpps::PageBreak)) line += " pagebreak";
    // Cells that continue a merge from the left or from above.
    if (par.HasOwnState(wpps::MergedLeft)) line += " merged-left";
    if (par.HasOwnState(wpps::MergedAbove)) line += " merged-above";
    line += ":";
    const std::u16string_view text = par.Text();
    // Starting from {} means that plain text at the beginning gets no braces. They come back when
    // formatting ends: a bold ab and a plain c give {B}ab{}c.
    std::string look = "{}";
    std::u16string run;
    // The run is gathered in UTF-16 and converted as a whole, so the two halves of a character
    // beyond U+FFFF reach the converter together. It must be flushed before a look or an object is
    // written, or the text would end up behind it.
    const auto flush = [&] {
        line += Utf16ToUtf8(run);
        run.clear();
    };
    uint32_t word = 0;
    for (int32_t i = 0; i < int32_t(text.size()); ++i) {
        // A look is described only where the attribute word changes.
        if (i == 0 || par.CharAttrAt(i) != word) {
            word = par.CharAttrAt(i);
            TWPCharAttrRecord record;
            props.AttrCache().GetRecord(word, record);
            const std::string now = Look(record, props);
            if (now != look) {
                flush();
                line += now;
                look = now;
            }
        }
        // An object takes the place of a character. Code 3 marks the closing end of a pair and is
        // written as a closing tag; the others show name and source, or nothing if the object is
        // of another class than TWPTextObj.
        if (TWPTextObjBase* base = par.ObjectAt(i)) {
            flush();
            const auto* object = dynamic_cast<const TWPTextObj*>(base);
            const std::string kind = TextObjTypeName(base->ObjType);
            if (text[size_t(i)] == 3)
                line += "</" + kind + ">";
            else
                line += "<" + kind + " " + (object ? object->Name() + "|" + object->Source() : std::string()) + ">";
            continue;
        }
        const char16_t c = text[size_t(i)];
        if (c == u'\n')
            run += u"\\n";
        else if (c == u'\t')
            run += u"\\t";
        else
            run.push_back(c);
    }
    flush();
    return line;
}

std::string DumpBlock(const TWPRTFDataBlock& block, TWPRTFProps& props)
{
    std::string out;
    // The tree is walked with a stack of (paragraph, depth): input decides how deep it goes.
    std::vector<std::pair<const TParagraph*, int32_t>> stack;
    std::vector<std::pair<const TParagraph*, int32_t>> siblings;
    for (const TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->Next()) siblings.push_back({p, 0});
    // Pushed from last to first, so the first sibling is popped first. With A holding A1 and A2
    // and followed by B, the stack is B A, then B A2 A1, and the lines come out as A, A1, A2, B.
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        // Copied out, not bound by reference, because pop_back destroys the entry and the pushes
        // below may move the others.
        auto [par, depth] = stack.back();
        stack.pop_back();
        out += DumpParagraph(*par, props, depth) + "\n";
        siblings.clear();
        for (const TParagraph* c = par->FirstChild(); c != nullptr; c = c->Next()) siblings.push_back({c, depth + 1});
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Codes under 32 are dropped except tab and line end, and with them the low codes that stand for
// objects. Table and row nodes are walked too and give a line each, empty if they have no text.
std::string DumpText(const TWPRTFDataBlock& block)
{
    std::string out;
    for (const TParagraph* p = block.PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
        std::u16string text;
        for (char16_t c : p->Text())
            if (c >= 32 || c == u'\t' || c == u'\n') text.push_back(c);
        out += Utf16ToUtf8(text) + "\n";
    }
    return out;
}

// --- views by attribute name ---

namespace named {

// The index is the bit number in the style mask, so hidden at 6 is bit 64. StyleBits runs over
// exactly these 15 entries; a name added here needs its loop limit raised as well.
constexpr const char* kStyleNames[] = {"bold",    "italic",  "underline", "strike",    "super",
                                       "sub",     "hidden",  "caps",      "smallcaps", "lower",
                                       "noproof", "dstrike", "button",    "protected", "user"};

// Tab and line end are tested before the general case below 32, which would turn them into \x09
// and \x0A. Escaping them keeps a quoted text on one line, and the escaped quote and backslash
// keep its end recognizable.
std::string Quoted(std::u16string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // A character beyond U+FFFF as itself, so that two different ones never look alike.
            out += Utf16ToUtf8(text.substr(i, 2));
            ++i;
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c < 32) {
            char code[16];
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
            out += code;
        } else {
            out += Utf16ToUtf8(std::u16string_view(&c, 1));
        }
    }
    return out + "\"";
}

// A numbering style is shown by its content instead of its number, and a missing one as none.
// DumpAttrs comes back here through ValueText if that content itself has a NumberStyle, so the
// styles must not refer to each other in a circle.
std::string NumberStyleText(TWPRTFProps& props, int32_t id)
{
    TWPRTFStyleCollection& numbers = props.NumberStyles();
    TWPRTFStyleElement* e = numbers.FindStyleByNumber(id);
    if (e == nullptr) return "none";
    std::string text = "{";
    if (e->Group != 0) text += "group level=" + std::to_string(e->LevelInGroup) + " ";
    text += DumpAttrs(e->TextStyle(), props) + "}";
    return text;
}

// One attribute value, by the kind of its ID, with names for fonts, colours and styles.
std::string ValueText(TWPRTFProps& props, int32_t id, int32_t value)
{
    // This ID and the next must be handled before the switch, which goes by the kind of an ID and
    // knows nothing of styles.
    if (id == WPAT::NumberStyle) return NumberStyleText(props, value);
    if (id == WPAT::CharStyleSheet) {
        std::string name;
        props.ParStyles().GetStyleName(value, name);
        return "\"" + name + "\"";
    }
    switch (AttrKind(id)) {
    case wpakFont:
        return "'" + props.GetFontName(value) + "'";
    case wpakColor:
        // Colour 0 is written as auto and not looked up, unlike in DumpParagraph, which prints
        // entry 0 like the others.
        return value == 0 ? "auto" : Hex(props.GetColor(value));
    case wpakString:
        return Quoted(props.GetString(value));
    default:
        return std::to_string(value);
    }
}

// The mask tells which styles are decided at all and on tells how: mask 5 with on 1 gives
// +bold,-underline. A bit that is on outside the mask is not shown.
std::string StyleBits(uint32_t mask, uint32_t on)
{
    std::string text;
    for (int bit = 0; bit < 15; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (!text.empty()) text += ',';
        text += ((on >> bit) & 1) ? "+" : "-";
        text += kStyleNames[bit];
    }
    return text;
}

std::string AttrName(int32_t id)
{
    const TWPCodeNameRec* info = AttrInfo(id);
    return info != nullptr ? std::string(info->name) : "A" + std::to_string(id);
}

}  // namespace named

using named::AttrName;
using named::Quoted;
using named::StyleBits;
using named::ValueText;

// Gives exactly one UTF-16 unit for each position of the paragraph, objects included.
// DumpParagraphByName counts on this when it uses offsets in the result as positions for
// CharAttrAt.
std::u16string ParagraphText(const TParagraph& par)
{
    std::u16string text;
    for (int32_t i = 0; i < par.CharCount(); ++i) {
        const char16_t c = par.Text()[size_t(i)];
        if (c <= 3 && par.HasObjectAt(i)) {
            const auto* object = dynamic_cast<const TWPTextObj*>(par.ObjectAt(i));
            if (object != nullptr && object->ObjType == wpobjTextObject && object->Name() == "UNICODEC") {
                // The dashes are stored with the codes 2013 and 2014 that the writers use.
                const int32_t code = object->CParam;
                // The two dash codes are decimal numbers that read like the hexadecimal code
                // points, so they need a mapping of their own. Any other code is the character
                // itself: 8364 gives U+20AC.
                text += code == 2013 ? u'\u2013' : code == 2014 ? u'\u2014' : char16_t(code);
            } else {
                text += u'\uFFFC';
            }
            continue;
        }
        text += c;
    }
    return text;
}

std::string DumpAttrs(const TWPTextStyle& style, TWPRTFProps& props)
{
    std::string text;
    // The mask starts at -1, which stands for not set. If only the ON attribute is there, its
    // value serves as the mask too, so its bits all show with a plus. Both are held back in the
    // loop and written as one Styles entry behind the other attributes; a mask of 0 writes none.
    int32_t styleMask = -1, styleOn = 0;
    for (int32_t id = 1; id <= kLastAttrId; ++id) {
        int32_t value = 0;
        if (!style.GetOwnAttr(id, value)) continue;
        if (id == WPAT::CharStyleMask) {
            styleMask = value;
            continue;
        }
        if (id == WPAT::CharStyleON) {
            styleOn = value;
            if (styleMask < 0) styleMask = value;
            continue;
        }
        if (!text.empty()) text += ' ';
        text += AttrName(id) + "=" + ValueText(props, id, value);
    }
    if (styleMask > 0)
        text += std::string(text.empty() ? "" : " ") + "Styles=" + StyleBits(uint32_t(styleMask), uint32_t(styleOn));
    if (style.TabCount() > 0) {
        text += std::string(text.empty() ? "" : " ") + "Tabs=";
        for (int32_t i = 0; i < style.TabCount(); ++i) {
            int32_t position = 0, colour = 0, fill = 0;
            TTabKind kind = tkLeft;
            style.GetTab(i, position, colour, fill, kind);
            if (i > 0) text += ',';
            // The letter is picked by the number of the kind, which must lie between 0 and 4.
            // Position 1440 with kind 2 and fill 1 gives 1440C.1; the colour is fetched but not
            // shown.
            text += std::to_string(position) + "LRCDB"[kind];
            if (fill != 0) text += "." + std::to_string(fill);
        }
    }
    return text;
}

// Unlike DumpAttrs this does not let ON stand in for a missing mask: without a mask no Styles
// entry is written.
std::string DumpCharAttrs(TWPRTFProps& props, uint32_t word)
{
    TWPCharAttrRecord record;
    // The word can carry flags such as the hyphen point besides the index, and only the index
    // leads to a record.
    props.AttrCache().GetRecord(word & kCharIndexMask, record);
    std::string text;
    for (int32_t id = 1; id <= 16; ++id) {
        if (!record.Has(id) || id == WPAT::CharStyleMask || id == WPAT::CharStyleON) continue;
        if (!text.empty()) text += ' ';
        text += AttrName(id) + "=" + ValueText(props, id, record.Value(id));
    }
    const uint32_t mask = record.Has(WPAT::CharStyleMask) ? record.Value(WPAT::CharStyleMask) : 0;
    if (mask != 0) {
        if (!text.empty()) text += ' ';
        text += "Styles=" + StyleBits(mask, record.Value(WPAT::CharStyleON));
    }
    return text;
}

// One line for the paragraph, then one for each run of characters with the same attribute index.
// The children are left to the caller, and an empty paragraph gives the first line alone.
std::string DumpParagraphByName(TParagraph& par)
{
    TWPRTFProps& props = *par.RTFProps();
    std::string text = std::string("P ") + ParagraphTypeName(par.ParagraphType());
    if (par.StyleNumber() != 0) {
        std::string name;
        props.ParStyles().GetStyleName(par.StyleNumber(), name);
        text += " style=\"" + name + "\"";
    }
    if (par.HasOwnState(wpps::PageBreak)) text += " pagebreak";
    if (par.HasOwnState(wpps::RightToLeft)) text += " rtl";
    const std::string attrs = DumpAttrs(par, props);
    if (!attrs.empty()) text += " " + attrs;
    text += "\n";
    const std::u16string chars = ParagraphText(par);
    for (size_t start = 0; start < chars.size();) {
        const uint32_t word = par.CharAttrAt(int32_t(start)) & kCharIndexMask;
        size_t end = start + 1;
        while (end < chars.size() && (par.CharAttrAt(int32_t(end)) & kCharIndexMask) == word) ++end;
        text += "  " + Quoted(std::u16string_view(chars).substr(start, end - start));
        const std::string charAttrs = DumpCharAttrs(props, word);
        if (!charAttrs.empty()) text += " " + charAttrs;
        text += "\n";
        start = end;
    }
    return text;
}

// Writes the styles in the order of the collection, one line each and the name first;
// DumpDocumentComplete splits and sorts the result on that basis. A style's own style number names
// its base, and 0 stands for none.
std::string DumpStyles(TWPRTFProps& props)
{
    std::string text;
    TWPRTFStyleCollection& styles = props.ParStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TWPRTFStyleElement* e = styles.GetItem(i);
        text += "Style \"" + e->Name() + "\"";
        if (e->TextStyle().StyleNumber() != 0) {
            std::string base;
            styles.GetStyleName(e->TextStyle().StyleNumber(), base);
            text += " base=\"" + base + "\"";
        }
        if (!e->GetNextStyleName().empty()) text += " next=\"" + e->GetNextStyleName() + "\"";
        if (e->IsDefault()) text += " default";
        const std::string attrs = DumpAttrs(e->TextStyle(), props);
        if (!attrs.empty()) text += " " + attrs;
        text += "\n";
    }
    return text;
}

std::string DumpDocument(TWPRTFDataCollection& document)
{
    std::string text;
    for (TWPRTFDataBlock* block : document.Blocks())
        text += std::string("Block ") + PagePropertyKindName(block->Kind()) + " " +
            PagePropertyRangeName(block->Range) + "\n" + DumpBlock(*block, *document.Props());
    return text + DumpStyles(*document.Props());
}

namespace {

// The paragraph states that a document keeps (not those of layout, selection or editing).
constexpr int kKeptStates[] = {wpps::PageBreak,
                               wpps::NewSection,
                               2,
                               9,
                               wpps::IsCell,
                               11,
                               wpps::MergedLeft,
                               wpps::MergeStart,
                               wpps::MergedAbove,
                               wpps::Header,
                               wpps::Footer,
                               19,
                               wpps::RightToLeft,
                               25,
                               wpps::Placeholder};

// Each byte is mixed in by xor and a multiplication that wraps at 64 bits, so the order of the
// bytes counts. Without the cast to uint8_t a byte above 127 would be sign-extended where char is
// signed, and the hash would depend on the platform.
std::string Fingerprint(std::string_view bytes)
{
    uint64_t hash = 1469598103934665603ull;
    for (char c : bytes) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    char text[40];
    std::snprintf(text, sizeof text, "%zu bytes #%016llx", bytes.size(), static_cast<unsigned long long>(hash));
    return text;
}

std::string DumpObject(const TWPTextObj& object)
{
    // Works on a copy, so that the embedded object can be taken off before the description is made
    // without touching the document. The embedded object gets its own part of the line below.
    TWPTextObj copy;
    copy.Assign(object);
    copy.SetEmbeddedObject(nullptr);
    std::string description;
    copy.SaveToString(false, description);
    std::string text = "    object " + description;
    if (object.Mode & (wpobjmode::OpeningTag | wpobjmode::ClosingTag)) text += " paired";
    if (const auto* embedded = dynamic_cast<TWPObject*>(object.GetEmbeddedObject().get())) {
        std::string bytes;
        // The name a load gives an object is its own: the stream is compared without it.
        const std::string name = embedded->ObjName();
        const_cast<TWPObject*>(embedded)->SetObjName("");
        const_cast<TWPObject*>(embedded)->SaveToObjectStream(bytes, true);
        // The document must come out of the dump as it went in. The name is held in a string of
        // its own, since a reference into the object could be empty by now.
        const_cast<TWPObject*>(embedded)->SetObjName(name);
        text += " embedded " + embedded->ClassName() + " " + Fingerprint(bytes);
    }
    return text + "\n";
}

// Adds to the line of DumpParagraph what that line leaves out: name, kept states, the attributes
// of the paragraph mark, tabs and styles through DumpAttrs, the attribute runs and the details of
// the objects.
std::string DumpParagraphComplete(const TParagraph& par, TWPRTFProps& props, int32_t depth)
{
    std::string text = DumpParagraph(par, props, depth) + "\n    ";
    if (!par.Name().empty()) text += "name=\"" + par.Name() + "\" ";
    text += "states=";
    for (int bit : kKeptStates)
        if (par.HasOwnState(bit)) text += std::to_string(bit) + ",";
    if (par.HasOwnState(wpps::NewSection)) text += " section=" + std::to_string(par.SectionID);
    text += " mark={" + DumpCharAttrs(props, par.MarkAttr) + "}";
    const std::string attrs = DumpAttrs(par, props);
    if (!attrs.empty()) text += " attrs={" + attrs + "}";
    text += "\n";
    for (int32_t start = 0; start < par.CharCount();) {
        // The hyphen point is kept next to the index, so a character with one ends a run of
        // characters without. The ranges are half-open: 0-5 covers the characters 0 to 4.
        const uint32_t word = par.CharAttrAt(start) & (kCharIndexMask | kCharHyphenPoint);
        int32_t end = start + 1;
        while (end < par.CharCount() && (par.CharAttrAt(end) & (kCharIndexMask | kCharHyphenPoint)) == word) ++end;
        text += "    " + std::to_string(start) + "-" + std::to_string(end) +
            ((word & kCharHyphenPoint) ? " hyphen" : "") + " {" + DumpCharAttrs(props, word) + "}\n";
        start = end;
    }
    // DumpObject begins its text with four blanks for a line of its own. Cutting three of them
    // leaves the one that separates it from the code here.
    for (int32_t i = 0; i < par.CharCount(); ++i)
        if (const auto* object = dynamic_cast<const TWPTextObj*>(par.ObjectAt(i)))
            text += "    at " + std::to_string(i) + " code " + std::to_string(int32_t(par.Text()[size_t(i)])) +
                DumpObject(*object).substr(3);
    return text;
}

}  // namespace

std::string DumpDocumentComplete(TWPRTFDataCollection& document)
{
    TWPRTFProps& props = *document.Props();
    std::string text = "Page " + document.Header().GetAsString() + "\n";
    for (int32_t i = 0; i < document.SectionPropertyCount(); ++i) {
        const TWPRTFSectionProps* section = document.GetSectionProperty(i);
        text += "Section " + std::to_string(section->SectionID) + " " + section->GetAsString() + "\n";
    }
    TWPCharAttrRecord defaults = document.DefaultAttr().Record;
    text += "Default {";
    for (int32_t id = 1; id <= 16; ++id)
        if (defaults.Has(id)) text += " " + named::AttrName(id) + "=" + named::ValueText(props, id, defaults.Value(id));
    text += " }\n";
    TWPRTFExtraDataCollection& variables = document.RTFVariables();
    for (int32_t i = 0; i < variables.Count(); ++i) {
        TWPRTFExtraDataItem& item = *variables.GetItem(i);
        text += "Variable " + item.Name + " ";
        // Binary data goes in as length and hash, text in full and quoted, so a line end inside it
        // cannot break the line.
        if (item.IsBinary()) {
            const std::span<const uint8_t> bytes = item.GetData().Bytes();
            text +=
                "binary " + Fingerprint(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            text += Quoted(Utf8ToUtf16(item.Text));
        }
        text += "\n";
    }
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        // Unlike in NumberStyleText the number and the group appear as they are, so documents that
        // number their styles differently do not compare equal here.
        TWPRTFNumberingStyle& style = *numbers.Item(i);
        text += "Numbering " + std::to_string(style.Number()) + " group=" + std::to_string(style.Group) +
            " level=" + std::to_string(style.LevelInGroup) + " name=\"" + style.Name() + "\" " +
            DumpAttrs(style.TextStyle(), props) + "\n";
    }
    for (TWPRTFDataBlock* block : document.Blocks()) {
        text += std::string("Block ") + PagePropertyKindName(block->Kind()) + " " +
            PagePropertyRangeName(block->Range) + " name=\"" + block->Name() +
            "\" section=" + std::to_string(block->UsedForSectionID) + (block->Readonly ? " readonly" : "") + "\n";
        // The same walk as in DumpBlock, with the complete form of each paragraph.
        std::vector<std::pair<const TParagraph*, int32_t>> stack;
        std::vector<std::pair<const TParagraph*, int32_t>> siblings;
        for (const TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->Next()) siblings.push_back({p, 0});
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            auto [par, depth] = stack.back();
            stack.pop_back();
            text += DumpParagraphComplete(*par, props, depth);
            siblings.clear();
            for (const TParagraph* c = par->FirstChild(); c != nullptr; c = c->Next())
                siblings.push_back({c, depth + 1});
            for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
        }
    }
    // Reading defines a base style before the styles built on it, so the order of the style
    // list is not kept: the styles are compared by name.
    std::vector<std::string> styleLines;
    const std::string styles = DumpStyles(props);
    // DumpStyles ends each style with a line end, so the last find hits the final one and start
    // becomes the size. The npos case takes a last line without one; substr then cuts the length
    // to what is left.
    for (size_t start = 0; start < styles.size();) {
        const size_t end = styles.find('\n', start);
        styleLines.push_back(styles.substr(start, end - start));
        start = end == std::string::npos ? styles.size() : end + 1;
    }
    std::sort(styleLines.begin(), styleLines.end());
    for (const std::string& line : styleLines) text += line + "\n";
    return text;
}

}  // namespace ov::test
