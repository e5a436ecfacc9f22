// The canonical text of a document's paragraphs for format tests.
#include "tests/engine/formats/document_dump.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"

namespace ov::test {

namespace {

// The lowest byte of the number is printed first and taken as red: 0x0000FF gives "#FF0000". Bits
// above the lower 24 are ignored.
std::string Hex(uint32_t rgb)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255);
    return buffer;
}

// The parts are added in a fixed order, so equal attributes give equal strings that DumpParagraph
// can compare. A record with none of them gives "{}".
std::string Look(const TWPCharAttrRecord& r, TWPRTFProps& props)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    const uint32_t on = r.Value(WPAT::CharStyleON);
    // A bit that is not in this table, such as 64, leaves no trace in the dump. Add it here if a
    // test has to see it.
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

// Builds one line: two spaces of indent for each level, the tag or type name, style, own
// attributes, states, a colon, and then the text with a look in braces wherever the look changes.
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
        // Colors and fonts are stored as indexes into the document's tables. They are resolved
        // here so that two documents whose tables are filled in a different order still dump
        // alike.
        if (AttrKind(id) == wpakColor)
            shown = Hex(props.GetColor(value));
        else if (id == WPAT::CharFont)
            shown = props.GetFontName(value);
        line += " " + std::to_string(id) + "=" + shown;
    }
    if (par.HasOwnState(wpps::PageBreak)) line += " pagebreak";
    // Cells that continue a merge from the left or from above.
    if (par.HasOwnState(wpps::MergedLeft)) line += " merged-left";
    if (par.HasOwnState(wpps::MergedAbove)) line += " merged-above";
    line += ":";
    const std::u16string& text = par.Text();
    // Starts as the look of plain text, so a paragraph without character attributes is dumped with
    // no braces at all.
    std::string look = "{}";
    std::u16string run;
    // Characters are gathered in run and converted together. Whatever else is added to the line
    // has to flush first, or it would appear ahead of the text that precedes it.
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
            // Two different attribute words can describe the same look. The strings are compared
            // too, so such a change prints nothing.
            if (now != look) {
                flush();
                line += now;
                look = now;
            }
        }
        if (TWPTextObjBase* base = par.ObjectAt(i)) {
            flush();
            const auto* object = dynamic_cast<const TWPTextObj*>(base);
            const std::string kind = TextObjTypeName(base->ObjType);
            // Character code 3 at an object's position marks its closing end and is written as a
            // closing tag. Other objects are written as an opening tag with name and source, left
            // blank if the cast above gave null.
            if (text[size_t(i)] == 3)
                line += "</" + kind + ">";
            else
                line += "<" + kind + " " + (object ? object->Name() + "|" + object->Source() : std::string()) + ">";
            continue;
        }
        const char16_t c = text[size_t(i)];
        // Line breaks and tabs are spelled out, so each paragraph stays on one line of the dump.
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
    // Pushed in reverse so that the first sibling is popped first. For children a and b, b is
    // pushed and then a, so a and everything below it is written before b.
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        // The pair is copied out, so it stays valid after pop_back removes the entry.
        auto [par, depth] = stack.back();
        stack.pop_back();
        out += DumpParagraph(*par, props, depth) + "\n";
        siblings.clear();
        for (const TParagraph* c = par->FirstChild(); c != nullptr; c = c->Next()) siblings.push_back({c, depth + 1});
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Gives text alone, without indent, tags or looks. Control characters below 32 are dropped except
// tab and line feed, which also drops object marks such as code 3.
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

}  // namespace ov::test
