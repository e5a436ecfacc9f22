// TWPHTMLWriter: head with title and style sheet, paragraphs and lists, character formatting
// as well-nested tags, and the inline objects.
#include "engine/formats/html_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/formats/html_reader.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_output.h"
#include "engine/model/data_collection.h"
#include "engine/model/numbering_counters.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_obj.h"
#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The "type" of an ordered list of a counting number mode.
const char* ListTypeOfMode(int32_t mode)
{
    switch (mode) {
    case 2:
        return "I";
    case 3:
        return "i";
    case 4:
        return "A";
    case 5:
        return "a";
    default:
        return "1";
    }
}

// Style bits and their tags, in the order tags open.
struct StyleTag {
    uint32_t bit;
    std::string_view tag;
};
constexpr std::array<StyleTag, 6> kStyleTags = {{{4, "u"}, {8, "s"}, {2, "i"}, {1, "b"}, {16, "sup"}, {32, "sub"}}};

class HTMLWriterClassEntry : public TWPClassOf<TWPWriterClass, TWPHTMLWriter> {
public:
    HTMLWriterClassEntry() : TWPClassOf("TWPHTMLWriter", {"HTML", "HTM"}) { }
};

// Only letters, digits and the marks of a class or id name: a name can neither end the style
// element nor break its rule.
std::string SafeName(std::string_view name)
{
    std::string safe;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '#' ||
            c == '-' || c == '_')
            safe.push_back(c);
    return safe;
}

// A font name as a CSS family in quotes: ASCII letters, digits, blanks and dashes, so that it
// can neither end its quotes nor the style element.
std::string QuotedFontFamily(std::string_view name)
{
    std::string safe;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
            c == '_')
            safe.push_back(c);
    return safe;
}

// A style read from a rule for an element ("p", "h1") keeps its selector: written as a class
// it would come back as another style.
bool IsElementStyleName(std::string_view name)
{
    // The elements of HTML a page's style sheet may name.
    static constexpr std::array<std::string_view, 73> kElements = {
        "p",       "h1",     "h2",     "h3",       "h4",     "h5",     "h6",         "div",     "li",
        "td",      "th",     "tr",     "ol",       "ul",     "pre",    "table",      "caption", "a",
        "span",    "body",   "blockquote", "address", "html", "img",  "code",       "hr",      "tbody",
        "thead",   "tfoot",  "col",    "colgroup", "header", "footer", "nav",        "main",    "section",
        "article", "aside",  "figure", "figcaption", "dl",   "dt",     "dd",         "em",      "strong",
        "b",       "i",      "u",      "s",        "sub",    "sup",    "small",      "big",     "q",
        "cite",    "abbr",   "kbd",    "samp",     "var",    "mark",   "del",        "ins",     "br",
        "font",    "center", "label",  "form",     "input",  "button", "select",     "textarea", "details",
        "summary"};
    const std::string lower = LowerAscii(std::string(name));
    return std::find(kElements.begin(), kElements.end(), lower) != kElements.end();
}

// CSS text inside a style element or attribute: "<" is written as its CSS escape, so that no
// "</style" can appear.
std::string SafeCSS(std::string_view css)
{
    std::string safe;
    for (char c : css) {
        if (c == '<')
            safe += "\\3C ";
        else if (c != '\r' && c != '\n')
            safe.push_back(c);
    }
    return safe;
}

std::string Points(int32_t twips)
{
    std::string text = CFixedText(twips / 20.0, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "pt";
}

// The size attribute of a font element for a size in points times 100; 0 for none.
int32_t HTMLFontSize(int32_t size)
{
    if (size % 100 != 0) return 0;
    const int32_t points = size / 100;
    static const std::array<std::pair<int32_t, int32_t>, 7> kRanges = {
        {{0, 8}, {9, 10}, {11, 12}, {13, 16}, {17, 22}, {23, 28}, {29, 255}}};
    for (size_t i = 0; i < kRanges.size(); ++i)
        if (points >= kRanges[i].first && points <= kRanges[i].second) return int32_t(i + 1);
    return 0;
}

}  // namespace

const TWPWriterClass& HTMLWriterClass()
{
    static const HTMLWriterClassEntry instance;
    return instance;
}

TWPHTMLWriter::TWPHTMLWriter(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextWriter(collection, props)
{
    // Tables, rows and cells come as paragraphs, so the output nests as the tree does.
    Flat = true;
}

bool TWPHTMLWriter::WriteCharacter(char32_t c)
{
    if (c >= 0x10000) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "&#x%X;", unsigned(c));
        return WriteString(buffer);
    }
    if (c >= 0xD800 && c <= 0xDFFF) return WriteString("&#xFFFD;");
    // Without the head's charset the bytes 128-255 would have no defined meaning.
    if (c >= 128 && c != 0xA0 && !head_) return WriteString("&#" + std::to_string(uint32_t(c)) + ";");
    return WriteEscapedChar(char16_t(c));
}

bool TWPHTMLWriter::WriteModelText(std::string_view utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (!WriteCharacter(c)) return false;
    }
    return true;
}

bool TWPHTMLWriter::WriteQuoted(std::string_view utf8)
{
    return WriteString("\"") && WriteModelText(utf8) && WriteString("\"");
}

bool TWPHTMLWriter::InTableCell(const TParagraph& par)
{
    // The nearest paragraph that is a cell decides, as for TParagraph::Cell.
    std::vector<const TParagraph*> path;
    bool answer = false;
    for (const TParagraph* p = &par; p != nullptr; p = p->Parent()) {
        if (const auto known = inCell_.find(p); known != inCell_.end()) {
            answer = known->second;
            break;
        }
        path.push_back(p);
        if (p->IsCell()) {
            answer = p->Table() != nullptr;
            break;
        }
    }
    for (const TParagraph* p : path) inCell_[p] = answer;
    return answer;
}

bool TWPHTMLWriter::WriteHeader()
{
    inCell_.clear();
    lastChar_ = 0;
    WriteString("<html>\r\n");
    if ((SaveFlags & kNoHeadAndBody) || OnlyBody) return true;
    // The bytes 128-255 of text are written as they stand, in the page of the engine's codes.
    WriteString("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
    head_ = true;
    std::string title;
    DataCollection()->RTFVariables().GetText("Title", title);
    if (title.empty()) DataCollection()->RTFVariables().GetText("Subject", title);
    if (!title.empty()) WriteString("<title>"), WriteModelText(title), WriteString("</title>");
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    // The document's font and size for text that names none, which a browser would otherwise
    // show in its own.
    std::string body;
    std::vector<uint8_t> bodySays;  // the attributes the body rule states for the document
    const TWPCharAttrRecord& defaults = DataCollection()->DefaultAttr().Record;
    if (defaults.Has(WPAT::CharFont)) {
        const std::string face = QuotedFontFamily(RTFProps()->GetFontName(defaults.Value(WPAT::CharFont)));
        if (!face.empty()) {
            body += "font-family:'" + face + "';";
            bodySays.push_back(WPAT::CharFont);
        }
    }
    if (defaults.Has(WPAT::CharFontSize) && defaults.Value(WPAT::CharFontSize) > 0) {
        body += "font-size:" + FloatToCSS(defaults.Value(WPAT::CharFontSize) / 100.0) + "pt;";
        bodySays.push_back(WPAT::CharFontSize);
    }
    // A page's own body rule, read as a style, is the same rule: written once, with the
    // document's font and size in place of the ones it was read with.
    TWPRTFStyleElement* bodyStyle = nullptr;
    for (int32_t i = 0; i < styles.Count() && bodyStyle == nullptr; ++i)
        if (SameAscii(SafeName(styles.GetItem(i)->Name()), "body")) bodyStyle = styles.GetItem(i);
    if (!(SaveFlags & kNoStyleSheet) && (styles.Count() > 0 || !body.empty())) {
        WriteString("\r\n<style><!--\r\n");
        if (!body.empty() && bodyStyle == nullptr) WriteString("body{" + body + "}\r\n");
        for (int32_t i = 0; i < styles.Count(); ++i) {
            TWPRTFStyleElement* style = styles.GetItem(i);
            std::string name = SafeName(style->Name());
            if (name.empty()) continue;
            if (name.find_first_of(".#") == std::string::npos && !IsElementStyleName(name)) name = "." + name;
            std::string css;
            if (style == bodyStyle) {
                TWPTextStyle rest(RTFProps());
                rest.Assign(&style->TextStyle());
                rest.DeleteAttrs(bodySays);
                rest.WriteHTMLCSS(true, false, true, css);
                css = body + css;
            } else {
                style->TextStyle().WriteHTMLCSS(true, false, true, css);
            }
            // A rule of nothing the program carries ("img{max-width:100%}") is left out: written
            // empty it says nothing, and the next reading would drop it, a sheet changing with
            // every save.
            if (css.empty()) continue;
            WriteString(name + "{" + SafeCSS(css) + "}\r\n");
        }
        WriteString("\r\n--></style>");
    }
    return WriteString("</head>\r\n<body>\r\n");
}

bool TWPHTMLWriter::WriteFooter()
{
    CloseLists(0);
    if (!((SaveFlags & kNoHeadAndBody) || OnlyBody)) WriteString("</body>\r\n");
    return WriteString("</html>\r\n");
}

bool TWPHTMLWriter::WriteClassAttribute(const std::string& styleName)
{
    const std::string name = SafeName(styleName);
    if (name.empty()) return true;
    const size_t hash = name.find('#');
    if (hash != std::string::npos) return WriteString(" id=") && WriteQuoted(name.substr(hash + 1));
    return WriteString(" class=") && WriteQuoted(name[0] == '.' ? name.substr(1) : name);
}

void TWPHTMLWriter::OpenList(const TWPTextStyle& numbering, int32_t level, int32_t start)
{
    // Numbers in an ordered list of their kind, starting where the list starts when that is
    // not at 1; bullets and levels without a number in an unordered one.
    const int32_t mode = numbering.GetAttrDef(WPAT::NumberMode, 24);
    openLists_.push_back({&numbering, level});
    if (!IsCountingNumberMode(mode)) {
        WriteString(mode == 19 ? "<ul style=\"list-style-type:circle;\">" : "<ul style=\"list-style-type:disc;\">");
        closingLists_.push_back("</ul>");
        return;
    }
    // The start before the type: an office suite reading them in order counts <ol type="1" start="5"> from 1.
    std::string open = "<ol";
    if (start > 1) open += " start=\"" + std::to_string(start) + "\"";
    WriteString(open + " type=\"" + std::string(ListTypeOfMode(mode)) + "\">");
    closingLists_.push_back("</ol>");
}

bool TWPHTMLWriter::CloseLists(size_t keep)
{
    bool ok = true;
    while (closingLists_.size() > keep) {
        ok = WriteString(closingLists_.back() + "\r\n") && ok;
        closingLists_.pop_back();
        if (openLists_.size() > closingLists_.size()) openLists_.pop_back();
    }
    return ok;
}

void TWPHTMLWriter::EnterList(TParagraph& par, const TWPTextStyle& numbering, int32_t level)
{
    // Lists open within the table the paragraph is in, one inside the other by level: a
    // deeper level opens a list in the open one, a higher level closes the deeper ones, and
    // another list at the same level (numbers after bullets) takes the place of the open one.
    const size_t floor = tables_.empty() ? 0 : tables_.back().listDepth;
    const int32_t depth = std::clamp(level, 1, 9);
    size_t keep = closingLists_.size();
    while (keep > floor && openLists_[keep - 1].level > depth) --keep;
    // A paragraph that starts its list anew ends the open list of its level too.
    if (keep > floor && openLists_[keep - 1].level == depth &&
        (openLists_[keep - 1].numbering != &numbering || par.HasOwnAttr(WPAT::NumberStart)))
        --keep;
    CloseLists(keep);
    if (closingLists_.size() > floor && openLists_.back().level == depth) return;
    int32_t start = par.NumberValue();
    if (start < 1) start = numbering.GetAttrDef(WPAT::Number_STARTAT, 1);
    OpenList(numbering, depth, start);
}

// The heading level (1-6) of a paragraph whose style is a heading: an outline level of its own or
// of its style, or a style named as the headings are; 0 for none.
int32_t TWPHTMLWriter::HeadingLevel(TParagraph& par)
{
    int32_t level = 0;
    if (par.GetAttr(WPAT::ParIsOutline, level) && level >= 1) return std::min(level, 6);
    if (par.StyleNumber() == 0) return 0;
    std::string name;
    RTFProps()->ParStyles().GetStyleName(par.StyleNumber(), name);
    for (const std::string_view prefix : {std::string_view("Nagłówek "), std::string_view("Heading ")}) {
        if (name.size() != prefix.size() + 1 || !SameTextUtf8(name.substr(0, prefix.size()), prefix)) continue;
        const char digit = name.back();
        if (digit >= '1' && digit <= '6') return digit - '0';
    }
    return 0;
}

std::string TWPHTMLWriter::ParagraphCSS(TParagraph& par, bool withBorders)
{
    std::string css;
    par.WriteHTMLCSS(true, false, withBorders, css);
    if (par.HasOwnState(wpps::PageBreak)) css += "page-break-before:always;";
    return SafeCSS(css);
}

namespace {

// Whether neither the paragraph nor any paragraph under it holds a character (a cell read from
// RTF holds an empty paragraph).
bool HoldsNoText(const TParagraph& par)
{
    if (par.CharCount() > 0) return false;
    for (const TParagraph* p = par.FirstChild(); p != nullptr && par.IsAncestorOf(p); p = p->NextInTree())
        if (p->CharCount() > 0) return false;
    return true;
}

// A cell that continues a merge: a vertical one always, a horizontal one when it holds no
// text. The cell that starts the merge covers it with its span.
bool IsContinuationCell(const TParagraph& par)
{
    if (!par.IsCell()) return false;
    if (par.HasOwnState(wpps::MergedAbove)) return true;
    return par.HasOwnState(wpps::MergedLeft) && HoldsNoText(par);
}

bool IsCellOfRow(const TParagraph& par)
{
    return par.IsCell() && par.ParagraphType() != wpptTable && par.ParagraphType() != wpptRow;
}

// The last cell of the merge the cell starts: the cells after it that continue it sideways are
// covered by its span.
TParagraph* LastOfMerge(TParagraph& cell)
{
    TParagraph* last = &cell;
    for (TParagraph* c = cell.Next(); c != nullptr && IsContinuationCell(*c) && !c->HasOwnState(wpps::MergedAbove);
         c = c->Next())
        last = c;
    return last;
}

// Column edges closer than this are one edge (other programs round their widths).
constexpr int32_t kSameEdge = 20;

// The right edges of the table's columns in twips, from left to right: every edge of a cell in
// any row. Empty when a cell has no width in twips.
std::vector<int32_t> ColumnEdges(const TParagraph& table)
{
    std::vector<int32_t> edges;
    for (const TParagraph* row = table.FirstChild(); row != nullptr; row = row->Next()) {
        int64_t x = 0;
        for (const TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            int32_t width = 0;
            if (!cell->GetOwnAttr(WPAT::COLWIDTH, width) || width <= 0) return {};
            x = std::min<int64_t>(x + width, INT32_MAX);
            edges.push_back(int32_t(x));
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int32_t> columns;
    for (const int32_t edge : edges)
        if (columns.empty() || edge - columns.back() > kSameEdge) columns.push_back(edge);
    return columns;
}

// The columns whose right edges lie up to the position (twips from the row's left edge).
int32_t ColumnsUpTo(const std::vector<int32_t>& edges, int64_t position)
{
    return int32_t(std::upper_bound(edges.begin(), edges.end(), position + kSameEdge) - edges.begin());
}

// The width of the cell and of the cells up to the last that continue it, in the unit of the
// attribute (twips or hundredths of a percent).
int64_t CoveredWidth(const TParagraph& cell, const TParagraph& last, uint8_t id)
{
    int64_t sum = 0;
    for (const TParagraph* c = &cell; c != nullptr; c = c->Next()) {
        sum += std::max(0, c->GetOwnAttrDef(id, 0));
        if (c == &last) break;
    }
    return std::min<int64_t>(sum, INT32_MAX);
}

// A width in hundredths of a percent as CSS, in whole percents.
std::string PercentText(int64_t hundredths)
{
    return std::to_string(std::clamp<int64_t>(hundredths, 0, 10000) / 100) + "%";
}

// A width in twips as the HTML attribute, in pixels of 96 a inch.
std::string WidthAttribute(int32_t twips)
{
    return " width=" + std::to_string(std::max(1, (twips + 7) / 15));
}

// Whether the table's written cells are sized some in twips and some in percentages.
bool MixesWidthUnits(const TParagraph& table)
{
    bool twips = false, percent = false;
    for (const TParagraph* row = table.FirstChild(); row != nullptr; row = row->Next())
        for (const TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            if (IsContinuationCell(*cell)) continue;
            if (cell->HasOwnAttr(WPAT::COLWIDTH))
                twips = true;
            else if (cell->HasOwnAttr(WPAT::COLWIDTH_PC))
                percent = true;
        }
    return twips && percent;
}

// A cell of a header row, or one marked itself as a header.
bool IsHeaderCell(const TParagraph& cell)
{
    return cell.HasOwnState(wpps::Header) || (cell.Parent() != nullptr && cell.Parent()->HasOwnState(wpps::Header));
}

// Widths in points: a twip is a twentieth of a point, so two decimals read back exactly,
// where inches would round them.
std::string WidthInPoints(int32_t twips)
{
    return FloatToCSS(twips / 20.0) + "pt";
}

const char* VAlignText(int32_t value)
{
    switch (value) {
    case 0:
        return " valign=top";
    case 1:
    case 3:
        return " valign=middle";
    case 2:
        return " valign=bottom";
    default:
        return "";
    }
}

}  // namespace

bool TWPHTMLWriter::WriteNameAttribute(TParagraph& par)
{
    std::string name;
    par.GetName(name);
    if (name.empty()) return true;
    return WriteString(" name=") && WriteQuoted(name);
}

bool TWPHTMLWriter::TableStart(TParagraph& table, const std::string& styleName)
{
    // A table does not belong to a list around it.
    CloseLists(tables_.empty() ? 0 : tables_.back().listDepth);
    TableRecord record;
    record.listDepth = closingLists_.size();
    // The borders are one "border" attribute when every cell has none or every cell all four
    // of them: that is what the attribute reads back as.
    int32_t borders = -1;
    bool uniform = true;
    for (TParagraph* row = table.FirstChild(); row != nullptr; row = row->Next()) {
        int32_t count = 0;
        for (TParagraph* cell = row->FirstChild(); cell != nullptr; cell = cell->Next()) {
            count += 1 + cell->MergedColumns();
            if (IsContinuationCell(*cell)) continue;  // not written
            const int32_t flags = cell->GetAttrDef(WPAT::BorderFlags, 0);
            if (borders < 0) borders = flags;
            if (flags != borders) uniform = false;
        }
        record.columns = std::max(record.columns, count);
    }
    record.uniformBorders = uniform && (borders <= 0 || borders == 15);
    if (MixesWidthUnits(table)) {
        // The table's own width, else its part of the text's width.
        const TTextHeader& header = DataCollection()->Header();
        const int64_t text = std::max(1, header.PageWidth() - header.LeftMargin() - header.RightMargin());
        int32_t width = 0;
        record.mixedInPoints = table.GetOwnAttr(WPAT::BoxWidth, width) && width > 0;
        if (!record.mixedInPoints)
            width = int32_t(text * std::clamp(table.GetOwnAttrDef(WPAT::BoxWidth_PC, 10000), 1, 10000) / 10000);
        record.mixedWidthTwips = std::max(1, width);
    }
    record.edges = ColumnEdges(table);
    if (!record.edges.empty()) record.columns = int32_t(record.edges.size());
    tables_.push_back(record);
    bool ok = WriteString("<table") && WriteClassAttribute(styleName);
    if (record.uniformBorders) ok = WriteString(borders > 0 ? " border=1" : " border=0") && ok;
    std::string css;
    table.WriteHTMLCSS(true, false, true, css);
    css = SafeCSS(css);
    int32_t width = 0;
    if (table.GetOwnAttr(WPAT::BoxWidth, width)) {
        css += "width:" + WidthInPoints(width) + ";";
        ok = WriteString(WidthAttribute(width)) && ok;
    } else if (table.GetOwnAttr(WPAT::BoxWidth_PC, width)) {
        css += "width:" + std::to_string(width / 100) + "%;";
        ok = WriteString(" width=" + PercentText(width)) && ok;
    } else {
        ok = WriteString(" width=100%") && ok;
    }
    int32_t padding = 0;
    // The padding of all cells has no CSS of the table: it is the table's cell padding.
    if (table.GetOwnAttr(WPAT::PaddingAll, padding) && padding > 0)
        ok = WriteString(" cellpadding=" + std::to_string(std::max(1, padding * 96 / 1440))) && ok;
    if (!css.empty()) ok = WriteString(" style=") && WriteQuoted(css) && ok;
    return WriteNameAttribute(table) && WriteString(">\r\n") && ok;
}

bool TWPHTMLWriter::RowStart(TParagraph& row, const std::string& styleName)
{
    const bool uniform = !tables_.empty() && tables_.back().uniformBorders;
    bool ok = true;
    if (!tables_.empty()) {
        TableRecord& record = tables_.back();
        record.cellsWritten = 0;
        record.rowLeft = 0;
        record.placed = nullptr;
        // The header rows at the table's start are its head, which other programs and our
        // reader repeat on every page as the table did.
        const bool header = row.HasOwnState(wpps::Header);
        if (header && !record.headOpen && row.Prev() == nullptr) {
            ok = WriteString("<thead>");
            record.headOpen = true;
        } else if (!header && record.headOpen) {
            ok = WriteString("</thead>\r\n");
            record.headOpen = false;
        }
    }
    ok = WriteString("<tr") && WriteClassAttribute(styleName) && ok;
    int32_t valign = 0;
    ok = WriteString(row.GetOwnAttr(WPAT::VertAlignment, valign) ? VAlignText(valign) : " valign=top") && ok;
    const std::string css = ParagraphCSS(row, !uniform);
    if (!css.empty()) ok = WriteString(" style=") && WriteQuoted(css) && ok;
    return WriteNameAttribute(row) && WriteString(">") && ok;
}

bool TWPHTMLWriter::CellStart(TParagraph& cell, const std::string& styleName)
{
    TableRecord dummy;
    TableRecord& record = tables_.empty() ? dummy : tables_.back();
    const bool header = IsHeaderCell(cell);
    bool ok = WriteString(header ? "<th" : "<td") && WriteClassAttribute(styleName);
    ++record.cellsWritten;
    std::string css;
    cell.WriteHTMLCSS(true, false, !record.uniformBorders, css);
    css = SafeCSS(css);
    // A cell that spans the cells continuing it is as wide as they are together, in the table's
    // one unit.
    TParagraph* last = LastOfMerge(cell);
    const int64_t table = record.mixedWidthTwips;
    int64_t twips = -1, percent = -1;
    if (cell.HasOwnAttr(WPAT::COLWIDTH)) {
        twips = CoveredWidth(cell, *last, WPAT::COLWIDTH);
        if (table != 0 && !record.mixedInPoints) {
            percent = twips * 10000 / table;
            twips = -1;
        }
    } else if (cell.HasOwnAttr(WPAT::COLWIDTH_PC)) {
        percent = CoveredWidth(cell, *last, WPAT::COLWIDTH_PC);
        if (table != 0 && record.mixedInPoints) {
            twips = std::min<int64_t>(percent, 10000) * table / 10000;
            percent = -1;
        }
    }
    // The width goes as CSS, which our reader takes exactly, and as the attribute, which other
    // programs read where they pass the CSS by.
    std::string widthAttribute;
    if (twips >= 0) {
        css += "width:" + WidthInPoints(int32_t(twips)) + ";";
        widthAttribute = WidthAttribute(int32_t(twips));
    } else if (percent >= 0) {
        css += "width:" + PercentText(percent) + ";";
        widthAttribute = " width=" + PercentText(percent);
    }
    // The span goes to the cell that spans: the columns its edges enclose when the widths
    // tell them, else the cells that continue it and the columns merged into it. The last
    // cell of a short row fills the row.
    int32_t span = 0;
    if (!record.edges.empty() && cell.Parent() != nullptr) {
        int64_t left = record.rowLeft;
        TParagraph* c = record.placed != nullptr ? record.placed->Next() : cell.Parent()->FirstChild();
        for (; c != nullptr && c != &cell; c = c->Next()) left += c->GetOwnAttrDef(WPAT::COLWIDTH, 0);
        int64_t right = left;
        for (c = &cell; c != nullptr; c = c->Next()) {
            right += c->GetOwnAttrDef(WPAT::COLWIDTH, 0);
            if (c == last) break;
        }
        span = std::max(0, ColumnsUpTo(record.edges, right) - ColumnsUpTo(record.edges, left) - 1);
        record.rowLeft = int32_t(std::min<int64_t>(right, INT32_MAX));
        record.placed = last;
    } else {
        for (TParagraph* c = cell.Next(); c != nullptr && c != last->Next(); c = c->Next()) ++span;
        span += cell.MergedColumns();
    }
    if (last->Next() == nullptr) span = std::max(span, record.columns - record.cellsWritten);
    if (span > 0) {
        ok = WriteString(" colspan=" + std::to_string(span + 1)) && ok;
        record.cellsWritten += span;
    }
    int32_t valign = 0;
    if (cell.GetOwnAttr(WPAT::VertAlignment, valign)) ok = WriteString(VAlignText(valign)) && ok;
    const int32_t rows = cell.RowSpan();
    if (rows > 0) ok = WriteString(" rowspan=" + std::to_string(rows + 1)) && ok;
    if (!widthAttribute.empty()) ok = WriteString(widthAttribute) && ok;
    if (!css.empty()) ok = WriteString(" style=") && WriteQuoted(css) && ok;
    return WriteNameAttribute(cell) && WriteString(">") && ok;
}

bool TWPHTMLWriter::ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& /*style*/)
{
    lastChar_ = 0;
    highSurrogate_ = 0;
    customTag_.clear();
    if (skipping_ != nullptr) return true;
    if (IsCellOfRow(par) && IsContinuationCell(par)) {
        // It still holds its column, which the last cell's span must not fill again.
        if (!tables_.empty() && par.HasOwnState(wpps::MergedAbove)) ++tables_.back().cellsWritten;
        skipping_ = &par;
        return true;
    }
    ResetCurrentAttr();
    std::string styleName;
    if (par.StyleNumber() != 0) RTFProps()->ParStyles().GetStyleName(par.StyleNumber(), styleName);
    std::string tag;
    if (type == wpptTable) {
        closingTags_.push_back("</table>");
        return TableStart(par, styleName);
    }
    if (type == wpptRow) {
        closingTags_.push_back("</tr>");
        return RowStart(par, styleName);
    }
    if (par.IsCell()) {
        closingTags_.push_back(IsHeaderCell(par) ? "</th>" : "</td>");
        CellStart(par, styleName);
    } else {
        const size_t dot = styleName.find('.', 1);
        if (dot != std::string::npos) {
            customTag_ = SafeName(styleName.substr(0, dot));
            styleName = styleName.substr(dot + 1);
        }
        int32_t level = 0;
        bool outline = false;
        TWPTextStyle* numbering = par.GetNumberingStyle(level, outline);
        // A paragraph outside a list closes one level of the open lists; one that holds others
        // (a quotation) closes them all, since its element may not end after theirs.
        if (numbering == nullptr && !closingLists_.empty())
            CloseLists(par.HasChildren() ? std::min(closingLists_.size(), tables_.empty() ? size_t(0) : tables_.back().listDepth)
                                         : closingLists_.size() - 1);
        if (numbering != nullptr) {
            EnterList(par, *numbering, level);
            tag = "li";
        } else {
            par.GetHTMLTagName(tag);
            tag = SafeName(LowerAscii(tag));
            if (!customTag_.empty()) tag = customTag_;
            // A paragraph in a heading style is a heading to every reader, its class aside.
            const int32_t heading = tag.empty() || tag == "div" || tag == "p" ? HeadingLevel(par) : 0;
            if (heading > 0) tag = "h" + std::to_string(heading);
            if (tag.empty() || tag.find_first_of(".#") != std::string::npos) tag = "div";
        }
    }
    if (!par.IsCell()) {
        closingTags_.push_back("</" + tag + ">");
        WriteString("<" + tag);
        WriteClassAttribute(styleName);
        const std::string css = ParagraphCSS(par, !InTableCell(par));
        if (!css.empty()) WriteString(" style="), WriteQuoted(css);
        WriteNameAttribute(par);
        WriteString(">");
    }
    if (par.CharCount() == 0 && !par.HasChildren() && !(SaveFlags & kNoNbspInEmpty)) {
        // An empty line is as high as its mark's font: the space that keeps it carries that.
        CharAttrChange(par.MarkAttr & kCharIndexMask);
        WriteString("&nbsp;");
    }
    return true;
}

bool TWPHTMLWriter::ParagraphEnd(TParagraph& par, uint8_t type, bool /*complete*/)
{
    if (skipping_ != nullptr) {
        if (skipping_ == &par) skipping_ = nullptr;
        return true;
    }
    CharAttrChange(0);
    if (highSurrogate_ != 0) WriteString("&#xFFFD;");
    highSurrogate_ = 0;
    lastChar_ = 0;
    if (closingTags_.empty()) return true;
    if (type == wpptTable && !tables_.empty()) {
        if (tables_.back().headOpen) WriteString("</thead>\r\n");
        tables_.pop_back();
    }
    // Lists opened inside a cell end with it.
    if (IsCellOfRow(par) && type != wpptTable) CloseLists(tables_.empty() ? 0 : tables_.back().listDepth);
    const std::string closing = closingTags_.back();
    closingTags_.pop_back();
    return WriteString(closing + "\r\n");
}

bool TWPHTMLWriter::WriteChar(char16_t c)
{
    if (skipping_ != nullptr) return true;
    if (highSurrogate_ != 0) {
        const char16_t high = highSurrogate_;
        highSurrogate_ = 0;
        // A pair is one character and one reference.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            lastChar_ = c;
            return WriteCharacter(0x10000 + (char32_t(high - 0xD800) << 10) + (c - 0xDC00));
        }
        if (!WriteString("&#xFFFD;")) return false;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
        highSurrogate_ = c;
        return true;
    }
    bool ok;
    if (c == 10)
        ok = WriteString("<br/>");
    else if (c == ' ' && lastChar_ == ' ')
        ok = WriteString("&nbsp;");
    else
        ok = WriteCharacter(c);
    lastChar_ = c;
    return ok;
}

bool TWPHTMLWriter::CharAttrChange(uint32_t attrIndex)
{
    if (skipping_ != nullptr) return true;
    if (fontOpen_) WriteString("</font>");
    if (spanOpen_) WriteString("</span>");
    fontOpen_ = spanOpen_ = false;
    TWPCharAttrRecord record;
    if (attrIndex != 0) RTFProps()->AttrCache().GetRecord(attrIndex, record);
    uint32_t wanted = record.Value(WPAT::CharStyleON) & (1u | 2u | 4u | 8u | 16u | 32u);
    // Tags close innermost first down to the outermost one that must close, so that the
    // output stays well nested; then the missing ones open.
    size_t keep = 0;
    while (keep < styleTags_.size() && (wanted & styleTags_[keep]) && !(SaveFlags & kReopenAllStyles)) ++keep;
    if ((SaveFlags & kReopenAllStyles) && keep == 0) {
        uint32_t open = 0;
        for (uint32_t bit : styleTags_) open |= bit;
        if (open == wanted) keep = styleTags_.size();
    }
    while (styleTags_.size() > keep) {
        for (const StyleTag& t : kStyleTags)
            if (t.bit == styleTags_.back()) WriteString("</" + std::string(t.tag) + ">");
        styleTags_.pop_back();
    }
    for (uint32_t bit : styleTags_) wanted &= ~bit;
    for (const StyleTag& t : kStyleTags) {
        if (!(wanted & t.bit)) continue;
        WriteString("<" + std::string(t.tag) + ">");
        styleTags_.push_back(t.bit);
    }
    TWPRTFProps& props = *RTFProps();
    if (record.Has(WPAT::CharBGColor)) {
        WriteString("<span style=\"background-color:" + ColorToHTML(props.GetColor(record.Value(WPAT::CharBGColor))) +
                    ";\">");
        spanOpen_ = true;
    }
    std::string font;
    std::string css;
    if (record.Has(WPAT::CharFont))
        font += " face=\"" + SafeCSS(props.GetFontName(record.Value(WPAT::CharFont))) + "\"";
    if (record.Has(WPAT::CharFontSize)) {
        const int32_t size = record.Value(WPAT::CharFontSize);
        if (const int32_t html = HTMLFontSize(size)) font += " size=" + std::to_string(html);
        // The exact size in points: the style wins over the size attribute.
        css += "font-size:" + Points(size / 5) + ";";
    }
    if (record.Has(WPAT::CharColor))
        font += " color=\"" + ColorToHTML(props.GetColor(record.Value(WPAT::CharColor))) + "\"";
    if (!css.empty()) font += " style=\"" + css + "\"";
    if (!font.empty()) {
        // The font name is model text: written escaped like every other value.
        WriteString("<font");
        size_t face = font.find(" face=\"");
        if (face != std::string::npos) {
            const size_t end = font.find('"', face + 7);
            WriteString(" face=");
            WriteQuoted(font.substr(face + 7, end - face - 7));
            font.erase(face, end + 1 - face);
        }
        WriteString(font + ">");
        fontOpen_ = true;
    }
    return true;
}

bool TWPHTMLWriter::WriteTextObject(TWPTextObjBase& base, TParagraph& par, int32_t position)
{
    if (skipping_ != nullptr) return true;
    auto* object = dynamic_cast<TWPTextObj*>(&base);
    if (object == nullptr) return true;
    const char16_t placeholder = par.GetCharCode(position);
    const bool opening = placeholder == 2, closing = placeholder == 3;
    if (opening || closing) {
        // Formatting never crosses the object's tag; the next character opens it again.
        CharAttrChange(0);
        ResetCurrentAttr();
    }
    lastChar_ = 0;
    const uint8_t kind = object->ObjType;
    if (closing) {
        if (kind == wpobjHyperlink || kind == wpobjBookmark) return WriteString("</a>");
        if (kind == wpobjSPANStyle) return WriteString("</span>");
        if (kind == wpobjMergeField) return WriteString("</mergefield>");
        return true;
    }
    std::string css;
    if (TWPTextStyle* style = object->Style()) {
        style->WriteHTMLCSS(true, false, true, css);
        css = SafeCSS(css);
    }
    if (opening) {
        switch (kind) {
        case wpobjMergeField:
            WriteString("<mergefield name="), WriteQuoted(object->Name());
            if (!object->GetSource().empty()) WriteString(" command="), WriteQuoted(object->GetSource());
            return WriteString(">");
        case wpobjHyperlink:
            // A link without a target (a typed address emptied) is no link.
            if (const std::string target = object->GetSource(); target.empty())
                WriteString("<a");
            else
                WriteString("<a href="), WriteQuoted(target);
            // "HYPERLINK" is the kind of field the link was read from, not a title a person gave.
            if (!object->Name().empty() && object->Name() != "HYPERLINK")
                WriteString(" title="), WriteQuoted(object->Name());
            if (!css.empty()) WriteString(" style="), WriteQuoted(css);
            return WriteString(">");
        case wpobjBookmark:
            WriteString("<a name="), WriteQuoted(object->Name());
            if (!object->GetSource().empty()) WriteString(" title="), WriteQuoted(object->GetSource());
            WriteClassAttribute(object->ObjClass());
            if (!css.empty()) WriteString(" style="), WriteQuoted(css);
            return WriteString(">");
        case wpobjSPANStyle:
            WriteString("<span");
            WriteClassAttribute(object->ObjClass());
            if (!object->Name().empty()) WriteString(" title="), WriteQuoted(object->Name());
            if (!css.empty())
                WriteString(" style="), WriteQuoted(css);
            else if (!object->GetSource().empty())
                WriteString(" style="), WriteQuoted(SafeCSS(object->GetSource()));
            return WriteString(">");
        default:
            return true;
        }
    }
    switch (kind) {
    case wpobjHorizontalLine:
        return WriteString("<hr/>");
    case wpobjTextObject:
        // HTML code kept in the document is written as it stands: it is HTML by design, put
        // there by the application, and must reach the output unchanged.
        if (SameAscii(object->Name(), "HTMLCODE")) return WriteString(object->GetSource());
        if (object->Name() == "UNICODEC") {
            // A dash or bullet is the character the page shows, which every reader reads back
            // (the dashes keep the codes 2013 and 2014 their words are read with).
            const int32_t code = object->CParam == 2013 ? 0x2013 : object->CParam == 2014 ? 0x2014 : object->CParam;
            if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return true;
            return WriteCharacter(char32_t(code));
        }
        WriteString("<textobj name="), WriteQuoted(object->Name());
        if (!object->GetSource().empty()) WriteString(" source="), WriteQuoted(object->GetSource());
        if (object->IParam > 0) WriteString(" iparam=" + std::to_string(object->IParam));
        if (object->Params().empty()) return WriteString("/>");
        return WriteString(">") && WriteModelText(object->Params()) && WriteString("</textobj>");
    case wpobjImage: {
        bool dontSave = false;
        DataCollection()->FireWriteTextObject(this, *object, dontSave);
        if (dontSave || object->GetSource().empty()) return true;
        WriteString("<img src="), WriteQuoted(object->GetSource());
        if (!object->Name().empty()) WriteString(" alt="), WriteQuoted(object->Name());
        if (object->Mode & 1024)
            WriteString(" align=\"right\"");
        else if (object->Mode & 2048)
            WriteString(" align=\"center\"");
        else if (object->Mode & 64)
            WriteString(" align=\"left\"");
        // A picture no file gave has no size of its own: the stand-in's is not written.
        const bool loaded = object->IsImageWithObject();
        std::string size;
        if (loaded || object->Width() != kPictureStandInTwips) size += "width:" + Points(object->Width()) + ";";
        if (loaded || object->Height() != kPictureStandInTwips) size += "height:" + Points(object->Height()) + ";";
        if (!size.empty()) WriteString(" style=\"" + size + "\"");
        const bool written = WriteString("/>");
        DataCollection()->FireAfterImageSaving(this, *object);
        return written;
    }
    default:
        return true;
    }
}

}  // namespace ov
