// TWPRTFWriter: options, the preparation pass, the header (envelope, font and colour tables,
// page setup, document information, list table, style sheet), the footer and the one routine
// that writes text of the document.
#include "engine/formats/rtf_writer/rtf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "engine/formats/engine_globals.h"
#include "engine/formats/environment.h"
#include "engine/formats/writer_output.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/section_blocks.h"
#include "engine/model/section_props.h"
#include "platform/core/memory_stream.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// The font size of a document that names none, points.
constexpr int32_t kDefaultFontPoints = 11;
// A level text's length is written as two hexadecimal digits.
constexpr size_t kMaxLevelText = 255;

std::string Hex2(uint32_t value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The list level format ("levelnfc") of a NumberMode, as the reader maps it back.
int32_t LevelFormatOfMode(int32_t mode)
{
    if (mode >= 1 && mode <= 8) return mode - 1;
    if (mode == NumberModeOfStyle(wp_01)) return 22;
    return 23;
}

// The type code of a user property.
const char* PropType(TWPRTFExtraSubType type)
{
    switch (type) {
    case wpxNumber:
        return "3";
    case wpxBoolean:
        return "11";
    case wpxDate:
        return "64";
    default:
        return "30";
    }
}

}  // namespace

void AppendRTFText(std::string& out, std::u16string_view text, bool name)
{
    for (char16_t c : text) {
        // Codes 0x80-0x9F of a paragraph stand for the Windows-1252 characters read from bytes;
        // other readers take the codes as control characters.
        if (c >= 0x80 && c <= 0x9F) c = Windows1252ToUnicode(uint8_t(c));
        if (name && c == u';') {
            out += "\\u59?";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out.push_back('\\');
            out.push_back(char(c));
        } else if (c < 32) {
            out += "\\'";
            out += Hex2(c);
        } else if (c < 128) {
            out.push_back(char(c));
        } else {
            out += "\\u";
            out += std::to_string(int32_t(int16_t(c)));
            out.push_back('?');
        }
    }
}

void AppendRTFTextUtf8(std::string& out, std::string_view utf8, bool name)
{
    AppendRTFText(out, Utf8ToUtf16(utf8), name);
}

const TWPWriterClass& RTFWriterClass()
{
    static const TWPClassOf<TWPWriterClass, TWPRTFWriter> instance("TWPRTFWriter", {"RTF", "DOC"});
    return instance;
}

void RegisterRTFWriter(TVOZadezBasicEnviroment& environment)
{
    const auto& writers = environment.WriterClasses();
    if (std::find(writers.begin(), writers.end(), &RTFWriterClass()) == writers.end())
        environment.RegisterWriter({&RTFWriterClass()});
}

void WPRTFWriterStartup()
{
    TVOZadezBasicEnviroment* env = GlobalEnvironment();
    if (env == nullptr) throw Exception("The engine must be started before its formats");
    RegisterRTFWriter(*env);
}

TWPRTFWriter::TWPRTFWriter(TWPRTFDataCollection* collection, TWPRTFProps* props)
    : TWPCustomTextWriter(collection, props)
{
    // The paragraph mark ends a paragraph's own text, before its children.
    EndBeforeChildren = true;
}

void TWPRTFWriter::SetOptions(std::string_view text)
{
    const size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        const std::string o = Lower(text.substr(dash)) + ",";
        auto has = [&](std::string_view word) { return o.find(word) != std::string::npos; };
        NoNumberProps = has("-nonumberprops,");
        CellMaxWidth = has("-cellmaxwidth,");
        OnlyStandardHeadFoot = has("-onlystandardheadfoot,");
        NoSpanStyles = has("-nospanstyles,");
        NoCharStyles = has("-nocharstyles,");
        IgnoreTableSETags = has("-ignoretablesetags,");
    }
    TWPCustomTextWriter::SetOptions(text);
}

int32_t TWPRTFWriter::StyleOutputNumber(const TWPRTFStyleElement* element) const
{
    const auto it = styleNumbers_.find(element);
    return it == styleNumbers_.end() ? 0 : it->second;
}

// --- output ---

void TWPRTFWriter::Control(std::string_view word, int32_t value)
{
    // Called for nearly every control word: no allocation.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    WriteString(word);
    WriteString(std::string_view(digits, size_t(end - digits)));
    delimiterPending_ = true;
}

void TWPRTFWriter::Word(std::string_view word)
{
    WriteString(word);
    delimiterPending_ = true;
}

void TWPRTFWriter::Text(std::u16string_view text)
{
    std::string out;
    AppendRTFText(out, text);
    WriteString(out);
}

void TWPRTFWriter::TextUtf8(std::string_view utf8)
{
    std::string out;
    AppendRTFTextUtf8(out, utf8);
    WriteString(out);
}

int32_t TWPRTFWriter::MapColor(int32_t index) const
{
    return index >= 0 && size_t(index) < colorMap_.size() ? colorMap_[size_t(index)] : index;
}

int32_t TWPRTFWriter::FindFontIndex(const std::string& name, int32_t charset) const
{
    return fontRows_.Find(name, charset);
}

// --- preparation ---

TWPRTFNumberingStyle* TWPRTFWriter::NumberingFor(TWPTextStyle& style, int32_t& level, bool& outline)
{
    // Most paragraphs name no numbering: the search through the numbering styles is skipped.
    const TWPTextStyle* base = style.GetBaseStyle();
    if (!style.HasOwnAttr(WPAT::NumberStyle) && !style.HasOwnAttr(WPAT::NumberFLAGS) &&
        !(base != nullptr && base->HasOwnAttr(WPAT::NumberStyle))) {
        level = 0;
        outline = false;
        return nullptr;
    }
    return RTFProps()->NumberStyles().GetNumberingFor(style, level, outline);
}

void TWPRTFWriter::NoteNumbering(TWPRTFNumberingStyle* n)
{
    if (n == nullptr) return;
    n->Used = true;
    // Every numbering gets a list table entry unless the old form alone is asked for: other
    // readers number a paragraph with only an old-style group in a file with a list table as
    // a continuation of the list before it. A style names a numbering through the table only:
    // the text of an old-style group inside a style entry would become part of its name.
    if ((SaveOptions & kOldNumbering) || !inListTable_.insert(n).second) return;
    if (n->Group < 1)
        ++simpleListCount_;
    else if (std::find(outlineGroups_.begin(), outlineGroups_.end(), n->Group) == outlineGroups_.end())
        outlineGroups_.push_back(n->Group);
}

void TWPRTFWriter::NoteList(TWPTextStyle& style)
{
    int32_t level = 0;
    bool outline = false;
    NoteNumbering(NumberingFor(style, level, outline));
    if (style.HasOwnAttr(WPAT::NumberStyle)) NoteNumbering(OwnNumbering(style));
}

void TWPRTFWriter::NoteListLevel(TWPTextStyle& x)
{
    if (NoNumStyles || NoNumberProps || (SaveOptions & (kNoLists | kOldNumbering))) return;
    int32_t level = 0;
    if (const TWPRTFNumberingStyle* own = OwnNumbering(x)) {
        if (own->Group < 1) return;
        // As the reference is written: a reference without a level reads as the list's first.
        const bool hasLevel = x.GetOwnAttr(WPAT::NumberLevel, level) ||
            (dynamic_cast<TParagraph*>(&x) != nullptr && x.GetAttr(WPAT::NumberLevel, level));
        level = hasLevel ? std::clamp(level, 1, 9) : 1;
        auto [lowest, added] = lowestLevel_.try_emplace(own->Group, level);
        if (!added) lowest->second = std::min(lowest->second, level);
        return;
    }
    // A level alone names the list of the paragraph's style, whose shift our reader cannot tell.
    if (x.GetOwnAttrDef(WPAT::NumberLevel, 0) < 1) return;
    bool outline = false;
    if (const TWPRTFNumberingStyle* n = NumberingFor(x, level, outline); n != nullptr && n->Group >= 1)
        lowestLevel_[n->Group] = 1;
}

int32_t TWPRTFWriter::ListShift(int32_t group)
{
    const auto lowest = lowestLevel_.find(group);
    if (lowest == lowestLevel_.end() || lowest->second < 2) return 0;
    const int32_t first = lowest->second;
    // Our reader puts back levels that run from 1 without a gap, as the list table holds them.
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    int32_t count = 0;
    while (count < 9 && numbers.GetOutlineLevel(count + 1) != nullptr) ++count;
    if (count < first) return 0;
    for (int32_t level = count + 1; level <= 9; ++level)
        if (numbers.GetOutlineLevel(level) != nullptr) return 0;
    // A level shown with a number of a level below the first used one keeps the list as it is:
    // other readers would show that number from another level.
    if (numbers.GetOutlineLevel(first)->TextStyle().GetOwnAttrDef(WPAT::NumberFLAGS, 0) & 2) return 0;
    for (int32_t level = first; level <= count; ++level) {
        const TWPTextStyle& ts = numbers.GetOutlineLevel(level)->TextStyle();
        std::u16string text;
        if (ts.HasOwnAttr(WPAT::NumberTEXT) && ts.GetStringAttr(WPAT::NumberTEXT, text))
            for (const char16_t c : text)
                if (c >= 1 && c < first) return 0;
    }
    return first - 1;
}

int32_t TWPRTFWriter::FileLevel(int32_t level) const
{
    // The levels below the shifted ones follow them, so that our reader gets every level back.
    if (levelShift_ == 0 || level > levelCount_) return level - 1;
    return (level - 1 - levelShift_ + levelCount_) % levelCount_;
}

TWPRTFNumberingStyle* TWPRTFWriter::OwnNumbering(const TWPTextStyle& style) const
{
    int32_t number = 0;
    if (!style.GetOwnAttr(WPAT::NumberStyle, number) || number < 1) return nullptr;
    return RTFProps()->NumberStyles().FindNumberingStyle(number, 0);
}

bool TWPRTFWriter::AsPnGroup(const TWPRTFNumberingStyle& n) const
{
    return (SaveOptions & kOldNumbering) || (n.Group < 1 && !n.TextStyle().HasOwnAttr(WPAT::NumberTEXT));
}

std::string TWPRTFWriter::PnWords(TWPRTFNumberingStyle& n)
{
    std::string out;
    int32_t mode = 0;
    if (!n.TextStyle().GetOwnAttr(WPAT::NumberMode, mode)) mode = -1;
    switch (mode) {
    case -1:
        break;
    case 2:
        out = "\\pnucrm";
        break;
    case 3:
        out = "\\pnlcrm";
        break;
    case 4:
        out = "\\pnucltr";
        break;
    case 5:
        out = "\\pnlcltr";
        break;
    case 6:
        out = "\\pnord";
        break;
    case 7:
        out = "\\pncard";
        break;
    case 8:
        out = "\\pnordt";
        break;
    case 19:
        out = "\\pncnum";
        break;
    case 24:
        out = "\\pnlvlblt";
        break;
    default:
        out = "\\pndec";
        break;
    }
    out += "\\pnstart" + std::to_string(n.TextStyle().GetOwnAttrDef(WPAT::Number_STARTAT, 1));
    const std::string font = n.Font();
    if (!font.empty())
        if (const int32_t row = FindFontIndex(font, n.TextStyle().GetOwnAttrDef(WPAT::CharCharset, 1)); row >= 0)
            out += "\\pnf" + std::to_string(row);
    if (n.Size() != 0) out += "\\pnfs" + std::to_string(n.Size() * 2);
    if (n.UsePrev()) out += "\\pnprev";
    out += "\\pnhang\\pnindent" + std::to_string(n.Indent());
    out += "{\\pntxtb ";
    AppendRTFText(out, n.TextB());
    out += "}{\\pntxta ";
    AppendRTFText(out, n.TextA());
    out += "}";
    return out;
}

void TWPRTFWriter::WritePnSectionLevels()
{
    // The reader keeps a section's outline numbering as numbering styles of their own, named
    // after their level; they are written back where the text starts.
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    std::string out;
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        TWPRTFNumberingStyle& n = *numbers.Item(i);
        if (n.Group < 1 || n.LevelInGroup < 1 || n.LevelInGroup > 9 || n.Name().rfind("pnlvl", 0) != 0 ||
            n.TextStyle().HasOwnAttr(WPAT::NumberTEXT))
            continue;
        out += "{\\*\\pnseclvl" + std::to_string(n.LevelInGroup) + PnWords(n) + "}";
    }
    if (!out.empty()) Raw(out + "\r\n");
    delimiterPending_ = false;
}

void TWPRTFWriter::MarkStyles()
{
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    // Base and next styles chain as far as the document makes them: a stack, not recursion.
    std::vector<TWPRTFStyleElement*> stack;
    for (int32_t i = 0; i < styles.Count(); ++i)
        if (StyleOutputNumber(styles.GetItem(i)) == 1) stack.push_back(styles.GetItem(i));
    while (!stack.empty()) {
        TWPRTFStyleElement* e = stack.back();
        stack.pop_back();
        if (StyleOutputNumber(e) >= 2) continue;
        NoteList(e->TextStyle());
        NoteListLevel(e->TextStyle());
        styleNumbers_[e] = 2;
        if (TWPTextStyle* base = e->TextStyle().GetBaseStyle())
            if (TWPRTFStyleElement* b = styles.ElementOfTextStyle(base)) stack.push_back(b);
        const std::string next = e->GetNextStyleName();
        if (!next.empty())
            if (TWPRTFStyleElement* n = styles.FindStyleByName(next)) stack.push_back(n);
    }
    int32_t number = 0;
    for (int32_t i = 0; i < styles.Count(); ++i)
        if (StyleOutputNumber(styles.GetItem(i)) > 0) styleNumbers_[styles.GetItem(i)] = ++number;
}

void TWPRTFWriter::Prepare()
{
    TWPRTFProps& props = *RTFProps();
    simpleListCount_ = 0;
    groupParagraphs_ = false;
    outlineGroups_.clear();
    inListTable_.clear();
    listIds_.clear();
    lowestLevel_.clear();
    listShift_.clear();
    styleNumbers_.clear();
    listTableWritten_ = false;
    TWPRTFDataBlock* block = CurrentBlock();
    sectionToWrite_ = 0;
    if (block != nullptr && !block->IsEmpty() && block->PeekFirstPar() != nullptr &&
        block->PeekFirstPar()->HasOwnState(wpps::NewSection))
        sectionToWrite_ = block->PeekFirstPar()->SectionID;
    TWPRTFNumberStyleCollection& numbers = props.NumberStyles();
    for (int32_t i = 0; i < numbers.Count(); ++i) numbers.Item(i)->Used = false;
    TWPRTFStyleCollection& styles = props.ParStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TWPRTFStyleElement* e = styles.GetItem(i);
        styleNumbers_[e] = (SaveOptions & kAllStyles) && !e->Name().empty() ? 1 : 0;
    }
    // One walk over the paragraphs notes the lists, styles and fonts they name: a document
    // larger than the caches costs a walk's worth of misses each time it is walked.
    TWPAttrCache& cache = props.AttrCache();
    cache.ClearParagraphFonts();
    for (TWPRTFDataBlock* b : DataCollection()->Blocks()) {
        // Header and footer blocks are written with the body, and name lists and styles too.
        const bool written = b == block || (b->Kind() != wpIsDeleted && b->Kind() != wpIsBody);
        int32_t previous = 0;
        for (TParagraph* p = b->PeekFirstPar(); p != nullptr; p = p->NextInTree()) {
            if (p->ParagraphType() == wpptDiv) cache.NoteParagraphFont(*p);
            if (b == block && !groupParagraphs_ && HasBareMark(*p)) groupParagraphs_ = true;
            if (!written) continue;
            // The colour table is written before the text: the grey a shaded paragraph names
            // for other readers gets its palette row now.
            if (const uint32_t grey = PaintedShade(*p); grey != kUndefinedColor) props.ColorToIndex(grey);
            // Only a list the paragraph names itself is referenced in the text; one through its
            // style is noted with the style.
            if (p->HasOwnAttr(WPAT::NumberStyle)) NoteNumbering(OwnNumbering(*p));
            NoteListLevel(*p);
            if (!(SaveOptions & kNoStyleRefs) && p->StyleNumber() != previous)
                if (TWPRTFStyleElement* e = styles.FindStyleByNumber(p->StyleNumber())) styleNumbers_[e] = 1;
            previous = p->StyleNumber();
        }
    }
    if (!(SaveOptions & kNoStyleRefs) && !NoStyles)
        MarkStyles();
    else
        for (auto& [element, number] : styleNumbers_) number = 0;
    fontMap_.assign(size_t(cache.RecordCount()) + 1, -1);
    cache.GetFontCharsetList(*DataCollection(), &fontTable_, fontMap_, true);
    fontRows_.Clear();
    for (size_t i = 0; i < fontTable_.size(); ++i)
        fontRows_.Note(fontTable_[i].Name, fontTable_[i].Charset, int32_t(i));
    NoteDefaultFontRows();
    // Without a default font "\\plain" sets nothing here: no group is needed.
    groupParagraphs_ = groupParagraphs_ && defaultFont_ >= 0;
}

bool TWPRTFWriter::HasBareMark(const TParagraph& par) const
{
    if (par.ParagraphType() != wpptDiv || par.HasChildren() || par.CharCount() != 0) return false;
    TWPCharAttrRecord r;
    return !RTFProps()->AttrCache().GetRecord(par.MarkAttr & kCharIndexMask, r) || r.Mask == 0;
}

void TWPRTFWriter::NoteDefaultFontRows()
{
    // Text without a font of its own is in the document's default font, which "deff" names; a
    // charset such text has other than the default row's is written through a row of the
    // default font in that charset.
    TWPRTFProps& props = *RTFProps();
    TWPCharAttrRecord def;
    defaultFont_ = DataCollection()->DefaultCharAttr(def) && def.Has(WPAT::CharFont) ? def.Value(WPAT::CharFont) : -1;
    defaultFontRow_ = -1;
    if (defaultFont_ < 0) {
        // Such text shows in the engine's default font, which the font table starts with: "deff"
        // names it for other readers, and "wpnodeff" tells this reader the document had none.
        defaultFontRow_ = std::max(0, FindFontIndex(TWPRTFProps::DefaultFontName(), 1));
        return;
    }
    const std::string name = props.GetFontName(defaultFont_);
    auto rowOf = [&](int32_t charset) {
        if (const int32_t row = FindFontIndex(name, charset); row >= 0) return row;
        fontRows_.Note(name, charset, int32_t(fontTable_.size()));
        fontTable_.push_back({name, charset});
        return int32_t(fontTable_.size() - 1);
    };
    // Without a character set of its own, the default font's row is the one the font table
    // made for it first (in the character set its text uses).
    defaultFontRow_ = -1;
    if (!def.Has(WPAT::CharCharset))
        for (size_t i = 0; i < fontTable_.size() && defaultFontRow_ < 0; ++i)
            if (SameTextUtf8(fontTable_[i].Name, name)) defaultFontRow_ = int32_t(i);
    if (defaultFontRow_ < 0) defaultFontRow_ = rowOf(def.Has(WPAT::CharCharset) ? def.Value(WPAT::CharCharset) : 1);
    TWPCharAttrRecord r;
    for (int32_t i = 1; i < props.AttrCache().RecordCount(); ++i)
        if (props.AttrCache().GetRecord(uint32_t(i), r) && !r.Has(WPAT::CharFont) && r.Has(WPAT::CharCharset))
            rowOf(r.Value(WPAT::CharCharset));
}

// --- header ---

bool TWPRTFWriter::WriteHeader()
{
    TWPRTFProps& props = *RTFProps();
    TWPCharAttrRecord def;
    defaultFontSize_ = DataCollection()->DefaultCharAttr(def) && def.Has(WPAT::CharFontSize)
        ? def.Value(WPAT::CharFontSize)
        : kDefaultFontPoints * 100;
    whiteIndex_ = props.ColorToIndex(0xFFFFFF);
    SetTableLevel(0);
    colorMap_.resize(size_t(std::max(0, props.ColorCount())));
    for (size_t i = 0; i < colorMap_.size(); ++i) colorMap_[i] = int32_t(i);
    remembered_.assign(size_t(kLastAttrId) + 1, 0);
    rememberedHas_.assign(size_t(kLastAttrId) + 1, 0);
    needPard_ = resetPending_ = true;
    plainWritten_ = styleWritten_ = lastStyleSet_ = slmultActive_ = superActive_ = false;
    noWrapActive_ = rightToLeft_ = false;
    lastStyle_ = nullptr;
    currentList_ = nullptr;
    currentLevel_ = 0;
    tocLevel_ = 0;
    current_ = previous_ = TWPCharAttrRecord();
    openFields_.clear();
    listCounters_.clear();
    outlineCounters_.clear();
    elementSection_ = sectionToWrite_;
    fieldFloors_.clear();
    fieldFloor_ = 0;

    if (!(SaveOptions & kNoEnvelope) && !NoStartTags) {
        // "deff" names a row of the font table, so that other readers show text without a font
        // of its own in the font shown here.
        Raw("{\\rtf1\\ansi");
        Control("\\deff", std::max(0, defaultFontRow_));
        if (defaultFont_ < 0) Raw("{\\*\\wpnodeff}");
        // Only ASCII is written as bytes, so every code page reads it the same; 1252 is the
        // one named.
        if (!(SaveOptions & kUnicodeOnly)) Control("\\uc1\\ansicpg", 1252);
        Control("\\deftab", DataCollection()->Header().DefaultTabstop());
    }
    if (!(SaveOptions & kNoFontTable)) WriteFontTable();
    WriteColorTable();
    // The size of text without one of its own; "plain" says it in the text too (Plain), for
    // readers that pass over this group.
    if (!(SaveOptions & (kNoEnvelope | kNoCharFormat)) && !NoStartTags) {
        Raw("{\\*\\defchp");
        Control("\\fs", defaultFontSize_ / 50);
        Raw("}");
    }
    pageLeftMargin_ = 0;
    if (!(SaveOptions & kNoPageSetup)) WritePageSetup();
    if (!OnlyBody && !(SaveOptions & kNoHeaders)) WriteHeadFootSwitches();
    if (!(SaveOptions & kNoInfo) && !NoVariables) WriteInfo();
    if (!NoNumStyles && !NoNumberProps && !(SaveOptions & (kNoLists | kOldNumbering)) &&
        (simpleListCount_ > 0 || !outlineGroups_.empty()))
        WriteListTable();
    WriteStyleSheet();
    Raw("{");
    nothingSet_ = true;
    groupedPar_ = nullptr;
    rowNothingSet_.clear();
    delimiterPending_ = false;
    if (!NoNumStyles && !NoNumberProps && !(SaveOptions & kNoLists)) WritePnSectionLevels();
    return true;
}

void TWPRTFWriter::WriteFontTable()
{
    std::string out = "{\\fonttbl";
    for (size_t i = 0; i < fontTable_.size(); ++i) {
        std::string name = fontTable_[i].Name;
        const size_t dollar = name.find('$');
        if (dollar != std::string::npos) {
            name.resize(dollar);
            while (!name.empty() && uint8_t(name.back()) <= 32) name.pop_back();
            size_t start = 0;
            while (start < name.size() && uint8_t(name[start]) <= 32) ++start;
            name.erase(0, start);
        }
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fontTable_[i].Charset) + " ";
        AppendRTFTextUtf8(out, name, true);
        out += ";}";
    }
    out += "}";
    Raw(out);
}

void TWPRTFWriter::WriteColorTable()
{
    // Every palette entry up to the last used one keeps its own row, so that each colour word
    // of the text names its colour whether or not the palette marked the entry as used.
    if (colorMap_.empty() || (SaveOptions & kNoColorTable)) return;
    std::string out = "{\\colortbl";
    for (size_t i = 0; i < colorMap_.size(); ++i) {
        const uint32_t c = RTFProps()->GetColor(int32_t(i));
        if (c <= 0xFFFFFF) {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "\\red%u\\green%u\\blue%u", c & 255, (c >> 8) & 255, (c >> 16) & 255);
            out += buffer;
        }
        out += ";";
    }
    out += "}";
    Raw(out);
}

void TWPRTFWriter::WritePageSetup()
{
    TWPRTFSectionProps* section = nullptr;
    if (sectionToWrite_ >= 1) section = DataCollection()->GetSectionProps(sectionToWrite_);
    if (section == nullptr) section = &DataCollection()->Header();
    if (section->Landscape()) Word("\\landscape");
    if (section->MarginMirror()) Word("\\margmirror");
    Control("\\wpprheadfoot", int32_t(DataCollection()->Layout.PrintHeaderFooter));
    // The number of the first page, when the document does not count from one.
    if (DataCollection()->Layout.FirstPageNumber != 1) Control("\\pgnstart", DataCollection()->Layout.FirstPageNumber);
    Control("\\paperw", section->PageWidth());
    Control("\\paperh", section->PageHeight());
    Control("\\margl", section->LeftMargin());
    pageLeftMargin_ = section->LeftMargin();
    Control("\\margr", section->RightMargin());
    Control("\\margt", section->TopMargin());
    Control("\\margb", section->BottomMargin());
    Control("\\headery", section->MarginHeader());
    Control("\\footery", section->MarginFooter());
}

void TWPRTFWriter::WriteHeadFootSwitches()
{
    specialPages_ = titlePage_ = facingPages_ = false;
    const std::shared_ptr<const TWPSectionBlocks> groups = SectionBlocksOf(*DataCollection());
    auto exists = [&](TWPPagePropertyRange range) {
        for (TWPRTFDataBlock* b : groups->OfSection(sectionToWrite_))
            if ((b->Kind() == wpIsHeader || b->Kind() == wpIsFooter) && b->Name().empty() && b->Range == range)
                return true;
        return false;
    };
    specialPages_ = exists(wpraOnLastPage) || exists(wpraNotOnFirstAndLastPages);
    rightRange_ = specialPages_ ? wpraOnLastPage : wpraOnOddPages;
    leftRange_ = specialPages_ ? wpraNotOnFirstAndLastPages : wpraOnEvenPages;
    titlePage_ = exists(wpraOnFirstPage) || exists(wpraNotOnFirstPage);
    facingPages_ =
        specialPages_ || exists(TWPPagePropertyRange(rightRange_)) || exists(TWPPagePropertyRange(leftRange_));
    Word("\\endnhere\\sectdefaultcl");
    if (specialPages_) Word("\\wpspecialhf");
    if (titlePage_) Word("\\titlepg");
    if (facingPages_) Word("\\facingp");
}

void TWPRTFWriter::WriteInfo()
{
    TWPRTFExtraDataCollection& vars = DataCollection()->RTFVariables();
    std::string out;
    bool open = false;
    for (int32_t i = 0; i < vars.Count(); ++i) {
        const TWPRTFExtraDataItem& item = *vars.GetItem(i);
        if (item.IsBinary() || !(item.Options & wpxSaveToRTF) || item.Text.empty() ||
            !TWPRTFExtraDataItem::IsStandardName(item.Name))
            continue;
        const std::string name = Lower(item.Name);
        if (name == "generator") {
            // The program that wrote the file, as read: the reader keeps it as a variable.
            std::string generator = "{\\*\\generator ";
            AppendRTFTextUtf8(generator, item.Text);
            Raw(generator + "}");
            continue;
        }
        if (!open) out += "{\\info";
        open = true;
        const bool plain = name == "manager" || name == "company" || name == "category" || name == "hlinkbase";
        out += (plain ? "{\\" : "{\\*\\") + name + " ";
        AppendRTFTextUtf8(out, item.Text);
        out += "}\r\n";
    }
    if (open) out += "}";
    open = false;
    for (int32_t i = 0; i < vars.Count(); ++i) {
        const TWPRTFExtraDataItem& item = *vars.GetItem(i);
        if (item.IsBinary() || !(item.Options & wpxSaveToRTF) || item.Text.empty() ||
            TWPRTFExtraDataItem::IsStandardName(item.Name))
            continue;
        if (!open) out += "{\\*\\userprops ";
        open = true;
        // The name as it stands: the reader keeps its case.
        out += "{\\propname ";
        AppendRTFTextUtf8(out, item.Name);
        out += std::string("}\\proptype") + PropType(item.SubType) + "{\\staticval ";
        AppendRTFTextUtf8(out, item.Text);
        out += "}\r\n";
    }
    if (open) out += "}";
    Raw(out);
    open = false;
    for (int32_t i = 0; i < vars.Count(); ++i) {
        const TWPRTFExtraDataItem& item = *vars.GetItem(i);
        if (!item.IsBinary() || !(item.Options & wpxSaveToRTF) || item.GetData().GetSize() == 0) continue;
        if (!open) Raw("{\\*\\wpbininfo");
        open = true;
        std::string head = "{\\wpbinname ";
        AppendRTFTextUtf8(head, item.Name);
        head += std::string("}\\proptype") + PropType(item.SubType) + "{\\wpbindata ";
        Raw(head);
        WriteHexData(item.GetData(), 0);
        Raw("}\r\n");
    }
    if (open) Raw("}");
}

void TWPRTFWriter::WriteListLevel(TWPRTFNumberingStyle& style, int32_t level)
{
    // The level's own values only: a word written for a value the level lacks would read back
    // as the level's own.
    TWPTextStyle& ts = style.TextStyle();
    Word("\\listlevel");
    int32_t value = 0;
    if (ts.GetOwnAttr(WPAT::NumberMode, value)) {
        Control("\\levelnfc", LevelFormatOfMode(value));
        // A circle has no number format of its own: the engine's old-style word says it, and
        // other readers keep the bullet.
        if (value == NumberModeOfStyle(wp_circle)) Word("\\pncnum");
    } else
        Control("\\levelnfc", 255);
    if (ts.GetOwnAttr(WPAT::Number_ALIGN, value)) Control("\\leveljc", value);
    // Every level states its start, 1 without one of its own (as the layout counts): other
    // readers take a level without a start as starting at 0.
    Control("\\levelstartat", ts.GetOwnAttr(WPAT::Number_STARTAT, value) ? value : 1);
    if (ts.GetOwnAttr(WPAT::Number_SPACE, value)) Control("\\levelspace", value);
    if (ts.GetOwnAttr(WPAT::NumberINDENT, value)) Control("\\levelindent", value);
    if (!ts.GetOwnAttr(WPAT::NumberFLAGS, value)) {
        // A level read from a list table without flags had nothing after its number; one made
        // here gets the usual tab.
        if (ts.HasOwnAttr(WPAT::NumberTEXT)) Control("\\levelfollow", 2);
    } else {
        // What follows the number: a tab, a blank or nothing.
        Control("\\levelfollow", (value & 8) ? 0 : (value & 16) ? 1 : 2);
        if (value & 1) Control("\\levelold", 1);
        if (value & 2) Control("\\levelprev", 1);
        if (value & 4) Control("\\levelprevspace", 1);
        if (value & 32) Control("\\levellegal", 1);
        if (value & 64) Control("\\levelnorestart", 1);
    }
    // A numbering kept as text before and after the number is written in the text as an
    // old-style group as well; the mark tells our reader that group is this level's twin.
    if (AsPnGroup(style) && !(ts.GetOwnAttrDef(WPAT::NumberFLAGS, 0) & 1)) Control("\\levelold", 1);
    if (ts.GetOwnAttr(WPAT::IndentFirst, value)) Control("\\fi", value);
    if (ts.GetOwnAttr(WPAT::IndentLeft, value)) Control("\\li", value);
    std::u16string text;
    std::string out;
    if (ts.HasOwnAttr(WPAT::NumberTEXT) && ts.GetStringAttr(WPAT::NumberTEXT, text)) {
        if (text.size() > kMaxLevelText) text.resize(kMaxLevelText);
        // The model's level placeholders count from 1, the file's from 0.
        std::string numbers;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] >= 1 && text[i] <= 10) {
                text[i] = char16_t(FileLevel(text[i]));
                numbers += "\\'" + Hex2(uint32_t(i + 1));
            }
        out = "{\\leveltext\\'" + Hex2(uint32_t(text.size()));
        AppendRTFText(out, text);
        out += ";}{\\levelnumbers" + numbers + ";}";
    } else {
        // A bullet or a level without a number shows its texts alone: a number placeholder
        // in its text would be shown by readers that count it.
        int32_t mode = 0;
        const bool counted =
            !ts.GetOwnAttr(WPAT::NumberMode, mode) || (LevelFormatOfMode(mode) != 23 && LevelFormatOfMode(mode) != 255);
        const uint32_t number = counted ? 1 : 0;
        std::u16string before = style.TextB(), after = style.TextA();
        if (before.size() > kMaxLevelText - number) before.resize(kMaxLevelText - number);
        if (before.size() + number + after.size() > kMaxLevelText) after.resize(kMaxLevelText - number - before.size());
        out = "{\\leveltext\\'" + Hex2(uint32_t(before.size() + number + after.size()));
        AppendRTFText(out, before);
        if (counted) out += "\\'" + Hex2(uint32_t(FileLevel(level)));
        AppendRTFText(out, after);
        out += ";}{\\levelnumbers";
        if (counted) out += "\\'" + Hex2(uint32_t(before.size() + 1));
        out += ";}";
    }
    Raw(out);
    delimiterPending_ = false;
    // The look of the number: the level's own character values, as a style's are written.
    TWPCharAttrRecord own, empty;
    ts.GetCharAttrRecord(own, false, true);
    resetPending_ = false;
    plainWritten_ = true;
    WriteCharAttrs(nullptr, own, true, true, true, -1, empty);
}

void TWPRTFWriter::WriteListTable()
{
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    Raw("{\\*\\listtable");
    int32_t id = 1;
    for (const int32_t group : outlineGroups_) {
        if (numbers.SelectOutlineGroup(group) < 1) continue;
        Raw("{\\list\\listtemplateid" + std::to_string(id) + "\r\n");
        levelShift_ = ListShift(group);
        levelCount_ = 0;
        while (levelCount_ < 9 && numbers.GetOutlineLevel(levelCount_ + 1) != nullptr) ++levelCount_;
        if (levelShift_ > 0) Raw("{\\*\\wplistshift" + std::to_string(levelShift_) + "}");
        for (int32_t i = 0; i < 9; ++i) {
            if (levelShift_ > 0 && i >= levelCount_) break;
            const int32_t level = levelShift_ > 0 ? (i + levelShift_) % levelCount_ + 1 : i + 1;
            TWPRTFNumberingStyle* n = numbers.GetOutlineLevel(level);
            if (n == nullptr) continue;
            Raw("{");
            listIds_[n] = id;
            listShift_[n] = levelShift_;
            WriteListLevel(*n, level);
            Raw("}\r\n");
        }
        levelShift_ = 0;
        Control("\\listid", id);
        Raw("}");
        ++id;
    }
    if (simpleListCount_ > 0)
        for (int32_t i = 0; i < numbers.Count(); ++i) {
            TWPRTFNumberingStyle* n = numbers.Item(i);
            if (n->Group != 0 || inListTable_.count(n) == 0) continue;
            listIds_[n] = id;
            Raw("{\\list\\listtemplateid" + std::to_string(id) + "\\listsimple{");
            WriteListLevel(*n, 1);
            Control("}\\listid", id);
            Raw("}");
            ++id;
        }
    Raw("}{\\*\\listoverridetable");
    for (int32_t k = 1; k < id; ++k) {
        Control("{\\listoverride\\listid", k);
        Control("\\listoverridecount0\\ls", k);
        Raw("}");
    }
    Raw("}");
    listTableWritten_ = true;
}

void TWPRTFWriter::WriteStyleSheet()
{
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    if (NoStyles || (SaveOptions & kNoStyleRefs) || styles.Count() == 0) return;
    bool any = false;
    for (int32_t i = 0; i < styles.Count(); ++i) any = any || StyleOutputNumber(styles.GetItem(i)) > 0;
    if (!any) return;
    Raw("{\\stylesheet");
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TWPRTFStyleElement* e = styles.GetItem(i);
        const int32_t n = StyleOutputNumber(e);
        if (n <= 0) continue;
        Raw("\r\n");
        Control("{\\s", n);
        TWPTextStyle& ts = e->TextStyle();
        // The style's own values: compared with nothing, so nothing is remembered.
        WriteParProps(ts, false, false, false);
        WriteShading(ts, false, false, false);
        int32_t outline = 0;
        if (ts.GetOwnAttr(WPAT::ParIsOutline, outline)) Control("\\toc", outline);
        TWPCharAttrRecord own, empty;
        ts.GetCharAttrRecord(own, false, true);
        resetPending_ = false;
        // Only the style's own look: its base style brings the rest.
        WriteCharAttrs(nullptr, own, true, true, true, -1, empty);
        if (e->IsDefault()) Control("\\sdefault", 1);
        if (const TWPTextStyle* base = ts.GetBaseStyle())
            if (TWPRTFStyleElement* b = styles.ElementOfTextStyle(base))
                if (StyleOutputNumber(b) >= 1) Control("\\sbasedon", StyleOutputNumber(b));
        const std::string next = e->GetNextStyleName();
        if (!next.empty())
            if (TWPRTFStyleElement* x = styles.FindStyleByName(next))
                if (StyleOutputNumber(x) >= 1) Control("\\snext", StyleOutputNumber(x));
        std::string name = " ";
        AppendRTFTextUtf8(name, e->Name(), true);
        Raw(name);
        Raw(";}");
    }
    Raw("}\r\n");
    currentList_ = nullptr;
    std::fill(rememberedHas_.begin(), rememberedHas_.end(), 0);
    resetPending_ = true;
}

bool TWPRTFWriter::WriteFooter()
{
    CloseFieldGroups(0);
    fieldFloors_.clear();
    fieldFloor_ = 0;
    if (groupedPar_ != nullptr) Raw("}");
    groupedPar_ = nullptr;
    Raw("}");
    if (!(SaveOptions & kNoEnvelope) && !NoStartTags) Raw("}");
    delimiterPending_ = false;
    fontMap_.clear();
    fontTable_.clear();
    fontRows_.Clear();
    return true;
}

}  // namespace ov
