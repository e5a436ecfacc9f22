// TWPRTFWriter: paragraph starts and ends, "\pard" and the paragraph properties compared with
// what was written before, borders, shading, section breaks and header and footer blocks.
#include <algorithm>
#include <string>

#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/attr_table.h"
#include "engine/model/colour_text.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/number_styles.h"
#include "engine/model/number_text.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

constexpr const char* kBorderWords[] = {
    "\\brdrs",      "\\brdrnil",        "\\brdrth",     "\\brdrsh",      "\\brdrdb",       "\\brdrdot",
    "\\brdrdash",   "\\brdrhair",       "\\brdrinset",  "\\brdrdashsm",  "\\brdrdashd",    "\\brdrdashdd",
    "\\brdroutset", "\\brdrtriple",     "\\brdrtnthsg", "\\brdrthtnsg",  "\\brdrtnthtnsg", "\\brdrtnthmg",
    "\\brdrthtnmg", "\\brdrtnthtnmg",   "\\brdrtnthlg", "\\brdrthtnlg",  "\\brdrtnthtnlg", "\\brdrwavy",
    "\\brdrwavydb", "\\brdrdashdotstr", "\\brdremboss", "\\brdrengrave", "\\brdrframe"};

constexpr const char* kCellPatterns[] = {"\\clbgbdiag",   "\\clbgcross",    "\\clbgdcross",  "\\clbgdkbdiag",
                                         "\\clbgdkcross", "\\clbgdkdcross", "\\clbgdkfdiag", "\\clbgdkhor",
                                         "\\clbgdkvert",  "\\clbgfdiag",    "\\clbghoriz",   "\\clbgvert"};
constexpr const char* kParPatterns[] = {"\\bgbdiag",   "\\bgcross",    "\\bgdcross",  "\\bgdkbdiag",
                                        "\\bgdkcross", "\\bgdkdcross", "\\bgdkfdiag", "\\bgdkhor",
                                        "\\bgdkvert",  "\\bgfdiag",    "\\bghoriz",   "\\bgvert"};

// Remembered slots of values that are not attributes of their own.
constexpr int32_t kSlotBorderFlags = 0;
// The attributes written with comparison.
constexpr int32_t kComparedIds[] = {WPAT::IndentLeft,   WPAT::IndentFirst, WPAT::IndentRight,
                                    WPAT::SpaceBefore,  WPAT::SpaceAfter,  WPAT::LineHeight,
                                    WPAT::SpaceBetween, WPAT::Alignment,   WPAT::ShadingType};

// Paragraph states of the engine's own: page numbering restarts, a hidden paragraph.
constexpr int kPageNumberRestart = 2, kHiddenParagraph = wpps::Hidden;

bool IsTableCell(const TParagraph& par)
{
    return par.IsCell() && par.Parent() != nullptr && par.Parent()->ParagraphType() == wpptRow;
}

// Field groups the paragraph opens that a later paragraph closes (1), or one it closes that an
// earlier paragraph opened (-1); 0 for none.
int32_t CrossingFieldGroups(const TParagraph& par)
{
    if (par.TextObjects().empty()) return 0;
    int32_t open = 0;
    for (int32_t i = 0; i < par.CharCount(); ++i) {
        const auto* o = dynamic_cast<const TWPTextObj*>(par.ObjectAt(i));
        if (o == nullptr || (o->ObjType != wpobjMergeField && o->ObjType != wpobjHyperlink)) continue;
        if (o->Mode & wpobjmode::OpeningTag)
            ++open;
        else if ((o->Mode & wpobjmode::ClosingTag) && --open < 0)
            return -1;
    }
    return open > 0 ? 1 : 0;
}

}  // namespace

void TWPRTFWriter::WritePard()
{
    Word("\\pard");
    if (TableLevel() > 0) Control("\\intbl\\itap", TableLevel());
    currentList_ = nullptr;
    currentLevel_ = 0;
    noWrapActive_ = false;
}

void TWPRTFWriter::WriteSectionBreak(TParagraph& par, bool pageBreak)
{
    Word(pageBreak ? "\\sect\\sectd\\sbkpage" : "\\sect\\sectd\\sbknone");
    if (par.HasOwnState(kPageNumberRestart)) Word("\\pgnrestart");
    // Only the groups the section defines itself: the others come from the document's setup.
    if (TWPRTFSectionProps* s = DataCollection()->GetSectionProps(par.SectionID)) {
        const uint8_t flags = s->LocalFlags();
        if (flags & wpsecPaper) {
            // A word without value: with "0" after it our reader and others take it as on.
            if (s->Landscape()) Word("\\lndscpsxn");
            Control("\\pgwsxn", s->PageWidth());
            Control("\\pghsxn", s->PageHeight());
        }
        if (flags & wpsecResetOutline) Control("\\wpresoutl", 1);
        if (flags & wpsecMargins) {
            Control("\\marglsxn", s->LeftMargin());
            Control("\\margrsxn", s->RightMargin());
            Control("\\margtsxn", s->TopMargin());
            Control("\\margbsxn", s->BottomMargin());
            Control("\\headery", s->MarginHeader());
            Control("\\footery", s->MarginFooter());
        }
        if (flags & wpsecNewHeaders) Word("\\sectionpg");
    }
    const int32_t level = TableLevel();
    SetTableLevel(0);
    elementSection_ = par.SectionID;
    WriteElements(par.SectionID);
    SetTableLevel(level);
    delimiterPending_ = true;
}

namespace {

// The text of a report band: its band object's, else its band attribute (empty for none).
std::u16string BandText(const TParagraph& par, bool& hasObject)
{
    std::u16string text;
    hasObject = false;
    if (const TCustomParagraphObj* band = par.FindParagraphObj(101)) {
        std::string utf8;
        band->SaveToString(utf8);
        hasObject = true;
        return Utf8ToUtf16(utf8);
    }
    par.GetStringAttr(WPAT::BANDPAR_STR, text);
    return text;
}

}  // namespace

bool TWPRTFWriter::ContainerEnd(TParagraph& par)
{
    if (par.ParagraphType() != wpptGroup || (par.Next() == nullptr && par.Parent() == nullptr)) return true;
    bool hasObject = false;
    const std::u16string text = BandText(par, hasObject);
    if (hasObject) {
        Raw("{\\*\\wpmergepar{");
        Text(text);
        Raw("}}");
    }
    Word("\\wpmergeend");
    WritePard();
    Raw("\\par\r\n");
    delimiterPending_ = false;
    needPard_ = true;
    return true;
}

bool TWPRTFWriter::ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& /*style*/)
{
    // A cell's frame is written by its row; its own line starts with the cell (WriteCell), and
    // the paragraphs in it write themselves.
    if (!IsTableCell(par)) StartParagraph(par, type);
    return true;
}

void TWPRTFWriter::StartParagraph(TParagraph& par, uint8_t type)
{
    TWPRTFStyleCollection& styles = RTFProps()->ParStyles();
    // The borders and shading of a cell are its frame's, in the row definition: its line has
    // none of them, and starts no section, page or group (its row does).
    const bool cellLine = IsTableCell(par);
    // 0. A mark without any attribute where nothing is set is written as it is; a paragraph
    // that starts where nothing is set gets a group of its own, which leaves nothing set. The
    // last paragraph of a cell ends with the cell, outside any group of its own.
    const bool bare = !cellLine && groupParagraphs_ && nothingSet_ && par.StyleNumber() == 0 && HasBareMark(par);
    if (!bare) {
        const bool lastInCell = par.Next() == nullptr && par.Parent() != nullptr && IsTableCell(*par.Parent());
        if (!cellLine && groupParagraphs_ && nothingSet_ && groupedPar_ == nullptr && par.ParagraphType() == wpptDiv &&
            !lastInCell && !BreaksSection(par)) {
            // A field the paragraph opens and a later paragraph closes stays inside the group,
            // which then ends with the paragraph that closes it (outside tables only: a cell
            // ends its fields with itself).
            const int32_t crossing = CrossingFieldGroups(par);
            if (crossing == 0 || (crossing > 0 && TableLevel() == 0)) {
                Raw("{");
                delimiterPending_ = false;
                groupedPar_ = &par;
                groupFields_ = openFields_.size();
                groupBlock_ = CurrentBlock();
            }
        }
        nothingSet_ = false;
    } else {
        // No "\\plain": it would set the default font's charset.
        plainWritten_ = true;
    }
    // 1. Section and page break.
    // A page break without a section break follows the paragraph's "\\pard": before it, other
    // readers keep the previous paragraph's properties (its numbering) for this one.
    const bool sectionBreak = !cellLine && BreaksSection(par);
    const bool pageBreak = !cellLine && !sectionBreak && par.HasOwnState(wpps::PageBreak);
    if (sectionBreak)
        WriteSectionBreak(par, par.HasOwnState(wpps::PageBreak));
    else if (!cellLine && par.HasOwnState(kPageNumberRestart))
        Word("\\pgnrestart");
    if (pageBreak) needPard_ = true;
    // 2. Report bands: the band's text, then the band's start. The band object's text is
    // written as it is; the document is not changed by saving.
    if (type == wpptGroup || type == wpptHeader || type == wpptData || type == wpptFooter) {
        bool hasObject = false;
        const std::u16string text = BandText(par, hasObject);
        if (!text.empty()) {
            Raw("{\\*\\wpmergepar{");
            Text(text);
            Raw("}}");
        }
        Word("\\wpmergestart");
    }
    // 3. Style.
    TWPRTFStyleElement* s = par.StyleNumber() != 0 ? styles.FindStyleByNumber(par.StyleNumber()) : nullptr;
    if (!lastStyleSet_ || s != lastStyle_ || par.CharCount() == 0) {
        if (s == nullptr) resetPending_ = true;
        needPard_ = true;
    }
    // A value written for the paragraphs before that this one lacks needs a "\pard".
    for (const int32_t id : kComparedIds)
        if (rememberedHas_[size_t(id)] && !par.HasOwnAttr(id)) needPard_ = true;
    // So does a list or level written before that this paragraph does not name.
    if ((currentList_ != nullptr && !par.HasOwnAttr(WPAT::NumberStyle)) ||
        (currentLevel_ != 0 && !par.HasOwnAttr(WPAT::NumberLevel)))
        needPard_ = true;
    // 4. Borders.
    const int32_t flags = cellLine ? 0 : par.GetOwnAttrDef(WPAT::BorderFlags, 0);
    bool bordersChanged = flags != remembered_[kSlotBorderFlags];
    if (needPard_ || bordersChanged) {
        WritePard();
        if (resetPending_) {
            if (!plainWritten_) Plain();
            plainWritten_ = true;
            resetPending_ = false;
            delimiterPending_ = true;
        }
        if (pageBreak) Word("\\page");
        bordersChanged = true;
        std::fill(remembered_.begin(), remembered_.end(), 0);
        std::fill(rememberedHas_.begin(), rememberedHas_.end(), 0);
        needPard_ = false;
        slmultActive_ = false;
    }
    // 7. The paragraph's own borders, in a cell too (the cell's are in the row definition).
    if (flags != 0) {
        if (flags & 512) {
            // The box's own type, width, colour and spacing, which no side carries.
            int32_t value = 0;
            const int32_t type = par.GetOwnAttrDef(WPAT::BorderType, 0);
            Word("\\box");
            Word(type >= 0 && type <= 28 ? kBorderWords[type] : "\\brdrs");
            if (par.GetOwnAttr(WPAT::BorderWidth, value) && value != 0) Control("\\brdrw", value);
            if (par.GetOwnAttr(WPAT::BorderColor, value) && value != 0) Control("\\brdrcf", MapColor(value));
            if (par.GetOwnAttr(WPAT::PaddingAll, value) && value > 0) Control("\\brsp", value);
        }
        WriteBorderSide(par, "\\brdrl", bordersChanged, true, WPAT::PaddingLeft, WPAT::BorderTypeL, WPAT::BorderWidthL,
                        WPAT::BorderColorL, 1, flags);
        WriteBorderSide(par, "\\brdrr", bordersChanged, true, WPAT::PaddingRight, WPAT::BorderTypeR, WPAT::BorderWidthR,
                        WPAT::BorderColorR, 4, flags);
        WriteBorderSide(par, "\\brdrt", bordersChanged, true, WPAT::PaddingTop, WPAT::BorderTypeT, WPAT::BorderWidthT,
                        WPAT::BorderColorT, 2, flags);
        WriteBorderSide(par, "\\brdrb", bordersChanged, true, WPAT::PaddingBottom, WPAT::BorderTypeB,
                        WPAT::BorderWidthB, WPAT::BorderColorB, 8, flags);
    }
    remembered_[kSlotBorderFlags] = flags;
    // 8. Hidden, direction.
    if (par.HasOwnState(kHiddenParagraph)) Control("\\wpparhide", 1);
    if (par.HasOwnState(wpps::RightToLeft)) {
        Word("\\rtlpar");
        rightToLeft_ = true;
    } else if (rightToLeft_) {
        Word("\\ltrpar");
        rightToLeft_ = false;
    }
    // 9. Style reference.
    if (s == nullptr) {
        if (styleWritten_) {
            Word("\\s0");
            styleWritten_ = false;
        }
    } else if (!(SaveOptions & kNoStyleRefs) && StyleOutputNumber(s) >= 1) {
        if (!plainWritten_) Plain();
        Control("\\s", StyleOutputNumber(s));
        styleWritten_ = true;
        plainWritten_ = true;
    }
    lastStyle_ = s;
    lastStyleSet_ = true;
    // Other readers take a paragraph's indents, spacing and alignment from the paragraph, not
    // from its style: a styled paragraph states its style's own too. Our reader drops what
    // equals the style's own values, so they read back as the style's (a base style's would
    // read back as the paragraph's own).
    WriteParProps(par, s == nullptr, false, false, s != nullptr ? &s->TextStyle() : nullptr);
    if (!cellLine) WriteShading(par, true, false, false);
    int32_t outline = 0;
    if (par.GetOwnAttr(WPAT::ParIsOutline, outline)) {
        Control("\\toc", outline);
        tocLevel_ = outline;
    } else if (tocLevel_ != 0) {
        Control("\\toc", 0);
        tocLevel_ = 0;
    }
    int32_t value = 0;
    if (par.GetOwnAttr(WPAT::paresK, value)) Control("\\wpmaxpar", value);
    // 14. Selection marks: where the cursor's selection starts and ends, and selected cells.
    if ((SaveOptions & kSelectionMarks) && !ClipboardOperation) {
        int32_t position = 0;
        TWPRTFDataCursor& cursor = DataCollection()->Cursor();
        if (cursor.GetSelStartPar(position) == &par) Control("\\wpparsel", position);
        if (cursor.GetSelEndPar(position) == &par) Control("\\wpparsel", position);
        if (par.HasOwnState(wpps::SelectedMark)) Word("\\wpcellsel");
    }
    resetPending_ = true;
    // The first character always gets its complete formatting after "\plain".
    ResetCurrentAttr();
    // Text without attribute words has the look of word 0, which the reset brings.
    writtenAttr_ = par.HasCharAttrArray() || par.CharCount() == 0 ? -1 : 0;
    if (bare) {
        resetPending_ = false;
        writtenAttr_ = int64_t(par.MarkAttr & kCharIndexMask);
    }
}

bool TWPRTFWriter::ParagraphEnd(TParagraph& par, uint8_t /*type*/, bool complete)
{
    if (IsTableCell(par)) {
        // A cell's own line with paragraphs after it ends as a paragraph of its own; the
        // cell's last line ends with the cell.
        if (complete && par.HasChildren() && CellHasOwnLine(par) && !EndingSelection()) {
            Raw("\\par\r\n");
            delimiterPending_ = false;
            plainWritten_ = false;
            needPard_ = true;
            resetPending_ = true;
        }
        return true;
    }
    if (!complete) {
        CloseParagraphGroup(par);
        return true;
    }
    // The paragraph mark carries the look of the mark: the reader takes it from the look in
    // effect at the paragraph's end (at a cell's end only for an empty paragraph).
    const bool lastInCell =
        par.Next() == nullptr && par.Parent() != nullptr && IsTableCell(*par.Parent()) && TableLevel() > 0;
    if ((!lastInCell || par.CharCount() == 0) && writtenAttr_ != int64_t(par.MarkAttr & kCharIndexMask)) {
        markOf_ = &par;
        CharAttrChange(par.MarkAttr & kCharIndexMask);
        markOf_ = nullptr;
    }
    // The last paragraph of a cell ends with the cell.
    if (lastInCell) {
        delimiterPending_ = true;
        return true;
    }
    // The last paragraph of a footnote ends with the footnote's group.
    const bool lastFootnote = par.Next() == nullptr && !par.HasChildren() && CurrentBlock() != nullptr &&
        CurrentBlock()->Kind() == wpIsFootnote;
    Raw(lastFootnote ? "\r\n" : "\\par\r\n");
    delimiterPending_ = false;
    // A "\\plain" of this paragraph that no character followed does not reach the next one.
    plainWritten_ = false;
    CloseParagraphGroup(par);
    return true;
}

void TWPRTFWriter::CloseParagraphGroup(const TParagraph& par)
{
    if (groupedPar_ == nullptr || openFields_.size() > groupFields_ || CurrentBlock() != groupBlock_ ||
        (&par != groupedPar_ && (par.Parent() != nullptr || TableLevel() != 0)))
        return;
    CloseListGroup();
    Raw("}");
    groupedPar_ = nullptr;
    nothingSet_ = true;
    // The group's end took back the paragraph's values and look as well.
    needPard_ = true;
    resetPending_ = true;
    lastStyleSet_ = false;
    superActive_ = false;
    previous_ = TWPCharAttrRecord();
}

void TWPRTFWriter::CompareControl(std::string_view word, int32_t id, bool has, int32_t value, bool compare)
{
    (void)has;
    if (compare && rememberedHas_[size_t(id)] && remembered_[size_t(id)] == value) return;
    Control(word, value);
    if (compare) {
        remembered_[size_t(id)] = value;
        rememberedHas_[size_t(id)] = 1;
    }
}

void TWPRTFWriter::WriteParProps(TWPTextStyle& x, bool compare, bool cell, bool inherited, TWPTextStyle* style)
{
    TParagraph* par = dynamic_cast<TParagraph*>(&x);
    auto read = [&](int32_t id, bool through, int32_t& v) {
        if (through) return x.GetAttr(id, v);
        return x.GetOwnAttr(id, v) || (style != nullptr && style->GetOwnAttr(id, v));
    };
    // 1. Lists. Only a numbering the paragraph or style names itself is written: one that
    // comes from the style is the style's, and written here it would read back as the
    // paragraph's own, with a level of its own.
    int32_t level = 0;
    bool outline = false;
    TWPRTFNumberingStyle* n = NumberingFor(x, level, outline);
    if (n != nullptr && NoNumStyles) n = nullptr;
    TWPRTFNumberingStyle* own = NoNumStyles ? nullptr : OwnNumbering(x);
    const int32_t ownLevel = x.GetOwnAttrDef(WPAT::NumberLevel, 0);
    // Every paragraph of a list names its list and level, also when the one before named the
    // same: other readers number a paragraph that only inherits them as one of another list.
    if (par == nullptr || own != nullptr || ownLevel >= 1 || own != currentList_ || ownLevel != currentLevel_) {
        if (own != nullptr)
            WriteListReference(x, *own);
        else if (ownLevel >= 1 && !NoNumberProps && !(SaveOptions & kNoLists))
            Control("\\ilvl", std::clamp(ownLevel - 1, 0, 8));
        if (par != nullptr) {
            currentList_ = own;
            currentLevel_ = ownLevel;
        }
    }
    // 2. List text, which readers without lists show.
    if (n != nullptr && !outline && !(SaveOptions & (kNoListText | kNoLists)) && par != nullptr) {
        std::string out = "{";
        if (!NoNumberProps) out += AsPnGroup(*n) ? "\\pntext" : "\\listtext";
        std::string font = n->Font();
        const int32_t row = font.empty() ? -1 : FindFontIndex(font, n->TextStyle().GetOwnAttrDef(WPAT::CharCharset, 1));
        if (row >= 0) out += "\\f" + std::to_string(row);
        const int32_t size = n->TextStyle().GetOwnAttrDef(WPAT::CharFontSize, current_.Value(WPAT::CharFontSize)) / 50;
        if (size > 0) out += "\\fs" + std::to_string(size);
        out += " ";
        AppendRTFText(out, CountedListText(*par, *n, level));
        out += "\\tab}";
        Raw(out);
        delimiterPending_ = false;
    }
    int32_t value = 0;
    if (x.GetOwnAttr(WPAT::NumberStart, value)) Control("\\pnstart", value);
    // 5. Indents and spacing. An absent value is not written: the paragraph starts with
    // "\pard" when one written before is absent now, so it reads back as absent.
    const bool spacingThrough = inherited && !cell;
    auto indent = [&](std::string_view word, int32_t id, bool through) {
        int32_t v = 0;
        if (read(id, through, v)) CompareControl(word, id, true, v, compare);
    };
    indent("\\li", WPAT::IndentLeft, inherited);
    indent("\\fi", WPAT::IndentFirst, inherited);
    indent("\\ri", WPAT::IndentRight, inherited);
    indent("\\sb", WPAT::SpaceBefore, spacingThrough);
    indent("\\sa", WPAT::SpaceAfter, spacingThrough);
    if (!NoAfsProtected && x.GetOwnAttrDef(WPAT::ParProtected, 0) != 0) Word("\\wpparprot1");
    // 7. Line spacing.
    int32_t lh = 0, sb = 0;
    // The paragraph's own line spacing of either kind wins over its style's.
    const bool ownBetween = style != nullptr && x.HasOwnAttr(WPAT::SpaceBetween) && !x.HasOwnAttr(WPAT::LineHeight);
    if (!ownBetween && read(WPAT::LineHeight, spacingThrough, lh)) {
        if (!(compare && rememberedHas_[WPAT::LineHeight] && remembered_[WPAT::LineHeight] == lh)) {
            Control("\\sl", (lh * 240 + 50) / 100);
            Word("\\slmult1");
        }
        if (compare) {
            remembered_[WPAT::LineHeight] = lh;
            rememberedHas_[WPAT::LineHeight] = 1;
            remembered_[WPAT::SpaceBetween] = 0;
            rememberedHas_[WPAT::SpaceBetween] = 0;
            slmultActive_ = true;
        }
    } else if (read(WPAT::SpaceBetween, spacingThrough, sb)) {
        if (!compare) {
            Word("\\slmult0");
            Control("\\sl", sb);
        } else if (!(rememberedHas_[WPAT::SpaceBetween] && remembered_[WPAT::SpaceBetween] == sb)) {
            if (slmultActive_) {
                Word("\\slmult0");
                slmultActive_ = false;
            }
            Control("\\sl", sb);
            remembered_[WPAT::SpaceBetween] = sb;
            rememberedHas_[WPAT::SpaceBetween] = 1;
            remembered_[WPAT::LineHeight] = 0;
            rememberedHas_[WPAT::LineHeight] = 0;
        }
    } else if (compare && (remembered_[WPAT::LineHeight] != 0 || remembered_[WPAT::SpaceBetween] != 0)) {
        Control("\\sl", 0);
        remembered_[WPAT::LineHeight] = remembered_[WPAT::SpaceBetween] = 0;
    }
    // 9. Tab stops of its own.
    for (int32_t i = 0; i < x.TabCount(); ++i) {
        int32_t position = 0, colour = 0, fill = 0;
        TTabKind kind = tkLeft;
        x.GetTab(i, position, colour, fill, kind);
        static const char* const kKinds[] = {"", "\\tqr", "\\tqc", "\\tqdec", "\\tb"};
        static const char* const kFills[] = {"",       "\\tldot", "\\tlmdot", "\\tlhyph",
                                             "\\tlul", "\\tlth",  "\\tleq",   "\\tlarrow"};
        std::string words;
        if (kind < tkBarTab) words += kKinds[kind];
        if (fill >= 1 && fill <= 7) words += kFills[fill];
        Raw(words);
        if (colour != 0) Control("\\tbxcolor", colour);
        // A bar tab is a position of its own, not a kind of "\tx".
        Control(kind == tkBarTab ? "\\tb" : "\\tx", position);
    }
    if (par != nullptr) {
        TParagraph* next = par->NextInTree();
        if (next != nullptr && !par->SameTabs(next)) needPard_ = true;
    }
    // 10. Alignment.
    int32_t align = 0;
    if (read(WPAT::Alignment, inherited, align) &&
        !(compare && rememberedHas_[WPAT::Alignment] && remembered_[WPAT::Alignment] == align)) {
        Word(align == 1 ? "\\qc" : align == 2 ? "\\qr" : align == 3 ? "\\qj" : "\\ql");
        if (compare) {
            remembered_[WPAT::Alignment] = align;
            rememberedHas_[WPAT::Alignment] = 1;
        }
    }
    // 12.-14. The engine's own words and keep rules.
    if (x.GetOwnAttr(WPAT::ParID, value)) Control("\\wpparid", value);
    if (x.GetOwnAttr(WPAT::ParFlags, value)) Control("\\wpparflg", value & 255);
    if (!IgnoreKeepN) {
        if (x.GetOwnAttrDef(WPAT::ParKeepN, 0) != 0) {
            Word("\\keepn");
            needPard_ = true;
        }
        if (x.GetOwnAttrDef(WPAT::ParKeep, 0) != 0) Word("\\keep");
    }
    // A heading's outline level (1 to 9), counted from 0 in the file.
    if (x.GetOwnAttr(WPAT::ParIsOutline, value) && value >= 1 && value <= 9) {
        Control("\\outlinelevel", value - 1);
        needPard_ = true;
    }
    if (x.GetOwnAttrDef(WPAT::NoWrap, 0) != 0) {
        Word("\\nowwrap1");
        needPard_ = true;
        noWrapActive_ = true;
    } else if (noWrapActive_) {
        Word("\\nowwrap0");
    }
    // 15. Names.
    std::string name;
    if (par != nullptr) x.GetName(name);
    if (!name.empty()) {
        Raw("{\\*\\wpparname{");
        TextUtf8(name);
        Raw("}}");
    }
    std::u16string text;
    if (x.HasOwnAttr(WPAT::PAR_NAME) && x.GetStringAttr(WPAT::PAR_NAME, text)) {
        Raw("{\\*\\wpcellname{");
        Text(text);
        Raw("}}");
    }
    if (x.HasOwnAttr(WPAT::PAR_COMMAND) && x.GetStringAttr(WPAT::PAR_COMMAND, text)) {
        Raw("{\\*\\wpcellcom{");
        Text(text);
        Raw("}}");
    }
    if (x.GetOwnAttr(WPAT::PAR_FORMAT, value)) Control("\\wpcellfrm", value);
    if (!name.empty() || x.HasOwnAttr(WPAT::PAR_NAME) || x.HasOwnAttr(WPAT::PAR_COMMAND))
        delimiterPending_ = x.HasOwnAttr(WPAT::PAR_FORMAT);
}

namespace {

// A list number as text; ordinals as their number.
std::u16string NumberOf(int32_t value, int32_t mode)
{
    std::u16string text;
    FormatNumberByStyle(value, mode, text);
    if (text.empty() && mode >= 6 && mode <= 8) FormatNumberByStyle(value, 1, text);
    return text;
}

}  // namespace

std::u16string TWPRTFWriter::CountedListText(const TParagraph& par, TWPRTFNumberingStyle& n, int32_t level)
{
    TWPTextStyle& ts = n.TextStyle();
    const int32_t mode = ts.GetOwnAttrDef(WPAT::NumberMode, 0);
    const bool inGroup = n.Group >= 1 && level >= 1 && level <= 9;
    int32_t& value = inGroup ? outlineCounters_[n.Group][size_t(level)] : listCounters_[&n];
    int32_t restart = 0;
    if (par.GetOwnAttr(WPAT::NumberStart, restart) && restart >= 1)
        value = restart;
    else
        value = value >= 1 ? value + 1 : ts.GetOwnAttrDef(WPAT::Number_STARTAT, 1);
    std::array<int32_t, 10>* levels = inGroup ? &outlineCounters_[n.Group] : nullptr;
    // A level starts again after a higher one.
    if (levels != nullptr)
        for (size_t k = size_t(level) + 1; k < levels->size(); ++k) (*levels)[k] = 0;
    std::u16string pattern;
    if (!ts.HasOwnAttr(WPAT::NumberTEXT) || !ts.GetStringAttr(WPAT::NumberTEXT, pattern))
        return n.TextB() + NumberOf(value, mode) + n.TextA();
    // Placeholders name the levels of the group, each in its own format.
    TWPRTFNumberStyleCollection& numbers = RTFProps()->NumberStyles();
    if (levels != nullptr) numbers.SelectOutlineGroup(n.Group);
    std::u16string text;
    for (const char16_t c : pattern) {
        if (c < 1 || c > 10) {
            text.push_back(c);
        } else if (levels == nullptr || c > 9) {
            text += NumberOf(value, mode);
        } else {
            const TWPRTFNumberingStyle* other = numbers.GetOutlineLevel(c);
            const int32_t otherMode = other != nullptr ? other->TextStyle().GetOwnAttrDef(WPAT::NumberMode, 1) : 1;
            int32_t v = (*levels)[c];
            if (v < 1) v = other != nullptr ? other->TextStyle().GetOwnAttrDef(WPAT::Number_STARTAT, 1) : 1;
            text += NumberOf(v, otherMode);
        }
    }
    return text;
}

void TWPRTFWriter::WriteListReference(TWPTextStyle& x, TWPRTFNumberingStyle& n)
{
    if (NoNumberProps || (SaveOptions & kNoLists)) return;
    // A paragraph's level, its own or its style's: a reference without one reads back as
    // level 1, and the style's level as the paragraph's own.
    int32_t level = 0;
    const bool hasLevel = x.GetOwnAttr(WPAT::NumberLevel, level) ||
        (dynamic_cast<TParagraph*>(&x) != nullptr && x.GetAttr(WPAT::NumberLevel, level));
    const auto id = listIds_.find(&n);
    if (AsPnGroup(n) && (dynamic_cast<TParagraph*>(&x) != nullptr || (SaveOptions & kOldNumbering))) {
        // Our reader keeps the old-style group's numbering as it was; the list reference after
        // it is for readers that take the list table over old-style groups.
        Raw("{\\*\\pn\\pnlvlbody" + PnWords(n) + "}");
        delimiterPending_ = false;
        if (id != listIds_.end()) Control("\\ls", id->second);
    } else {
        if (id == listIds_.end()) return;
        Control("\\ls", id->second);
    }
    const auto shift = listShift_.find(&n);
    if (hasLevel) Control("\\ilvl", std::clamp(level - 1 - (shift != listShift_.end() ? shift->second : 0), 0, 8));
    if (x.GetOwnAttrDef(WPAT::NumberFLAGS, 0) & 2048) Word("\\pnlvlcont");
}

void TWPRTFWriter::WriteBorderSide(TWPTextStyle& x, std::string_view word, bool force, bool compare, int32_t paddingId,
                                   int32_t typeId, int32_t widthId, int32_t colorId, int32_t sideBit, int32_t flags)
{
    if (!(flags & sideBit)) return;
    int32_t type = 0, colour = 0, width = 0;
    if (!x.GetOwnAttr(typeId, type)) type = x.GetOwnAttrDef(WPAT::BorderType, 0);
    if (!x.GetOwnAttr(colorId, colour)) colour = x.GetOwnAttrDef(WPAT::BorderColor, 0);
    if (!x.GetOwnAttr(widthId, width)) width = x.GetOwnAttrDef(WPAT::BorderWidth, 0);
    if (compare && !force && remembered_[size_t(typeId)] == type && remembered_[size_t(colorId)] == colour &&
        remembered_[size_t(widthId)] == width)
        return;
    Raw(word);
    Word(type >= 0 && type <= 28 ? kBorderWords[type] : "\\brdrs");
    if (width != 0 || (SaveOptions & kAlwaysBorderWidth)) Control("\\brdrw", width);
    if (colour != 0 || (SaveOptions & kAlwaysBorderWidth)) Control("\\brdrcf", MapColor(colour));
    if (paddingId > 0) {
        int32_t spacing = 0;
        if (!x.GetOwnAttr(paddingId, spacing)) spacing = x.GetOwnAttrDef(WPAT::PaddingAll, 0);
        if (spacing > 0) Control("\\brsp", spacing);
    }
    if (compare) {
        remembered_[size_t(typeId)] = type;
        remembered_[size_t(colorId)] = colour;
        remembered_[size_t(widthId)] = width;
    }
}

uint32_t TWPRTFWriter::PaintedShade(TWPTextStyle& x)
{
    auto* par = dynamic_cast<TParagraph*>(&x);
    int32_t value = 0, type = 0, fg = 0, bg = 0;
    if (par == nullptr || !x.GetOwnAttr(WPAT::ShadingValue, value) || value <= 0) return kUndefinedColor;
    if ((x.GetAttr(WPAT::ShadingType, type) && type == 2) || par->GetShadingColors(fg, bg)) return kUndefinedColor;
    return ShadeColor(0, value);
}

void TWPRTFWriter::WriteShading(TWPTextStyle& x, bool compare, bool inherited, bool cell)
{
    const std::string prefix = cell ? "\\clc" : "\\c";
    auto read = [&](int32_t id, int32_t& v) { return inherited ? x.GetAttr(id, v) : x.GetOwnAttr(id, v); };
    int32_t f = 0, b = 0, t = -1, shading = 0;
    read(WPAT::FGColor, f);
    read(WPAT::BGColor, b);
    const bool hasShading = read(WPAT::ShadingValue, shading);
    if (!read(WPAT::ShadingType, t)) {
        if (hasShading && (shading != 0 || f == whiteIndex_))
            t = inherited ? 1 : 0;
        else
            t = -1;
    }
    if (f < 0) f = 0;
    if (b < 0) b = 0;
    if (f != 0 && b == 0 && f != whiteIndex_) {
        b = whiteIndex_;
        remembered_[WPAT::FGColor] = 0;
    }
    if (f == whiteIndex_ && b != 0) f = b;
    int32_t v = 0;
    if (f != 0 && (!compare || f != remembered_[WPAT::FGColor])) {
        Control(prefix + "fpat", MapColor(f));
        if (compare) {
            remembered_[WPAT::FGColor] = f;
            needPard_ = true;
        }
        if (t != 0) b = f;
        v = 100;
    }
    if (b != 0 && (!compare || b != remembered_[WPAT::BGColor])) {
        Control(prefix + "bpat", MapColor(b));
        if (compare) {
            remembered_[WPAT::BGColor] = b;
            needPard_ = true;
        }
    }
    int32_t p = 0;
    if (hasShading) {
        v = shading;
        p = v * 100;
    }
    if (t == -1 && v != 0) {
        if (f != 0 && RTFProps()->GetColor(f) != 0xFFFFFF)
            t = 1;
        else if (b != 0 && RTFProps()->GetColor(b) != 0xFFFFFF)
            t = 0;
    }
    bool wrotePercent = false;
    if (t >= 0 && (!compare || !rememberedHas_[WPAT::ShadingType] || t != remembered_[WPAT::ShadingType])) {
        if (t == 2 && p != 0) t = 0;
        if (t == 0 || t == 1) {
            if (cell) {
                if ((t == 0 && p != 10000) || (t == 1 && p != 0)) {
                    Control("\\clshdng", p);
                    wrotePercent = true;
                }
            } else {
                Control("\\shading", p);
                wrotePercent = true;
            }
        } else if (t == 2) {
            Word(cell ? "\\clshdnil" : "\\bgbnil");
        } else if (t <= 14) {
            Word(cell ? kCellPatterns[t - 3] : kParPatterns[t - 3]);
        }
        if (compare) {
            remembered_[WPAT::ShadingType] = t;
            rememberedHas_[WPAT::ShadingType] = 1;
        }
    }
    if (hasShading && (!compare || v != remembered_[WPAT::ShadingValue]) && !wrotePercent) {
        Control(cell ? "\\clshdng" : "\\shading", v * 100);
        if (compare) remembered_[WPAT::ShadingValue] = v;
        wrotePercent = true;
    }
    // Other readers paint a paragraph's pattern background and no shading percentage: a
    // paragraph shaded without colours of its own also names the grey it shows here as its
    // background, marked so that this reader keeps the shading alone (the palette row was
    // made when the writer was prepared).
    if (compare && !cell && wrotePercent && !(SaveOptions & kNoColorTable))
        if (const uint32_t grey = PaintedShade(x); grey != kUndefinedColor) {
            Raw("{\\*\\wpshdblend}");
            Control("\\cbpat", MapColor(RTFProps()->ColorToIndex(grey)));
        }
}

bool TWPRTFWriter::ElementStart(TWPRTFDataBlock& block)
{
    const bool header = block.Kind() == wpIsHeader, footer = block.Kind() == wpIsFooter;
    if (!header && !footer) return false;
    // The blocks of a later section follow that section's break.
    if (block.UsedForSectionID != 0 && block.UsedForSectionID != elementSection_) return false;
    if (header && (OnlyBody || (SaveOptions & kNoHeaders))) return false;
    if (footer && (OnlyBody || (SaveOptions & kNoFooters))) return false;
    const std::string kind = header ? "header" : "footer";
    std::string open;
    if (!OnlyStandardHeadFoot && !(SaveOptions & kStdHeadFoot)) {
        if (!block.Name().empty()) {
            // The reader takes the next block's name from this destination.
            open = "{\\*\\wpelementname{";
            AppendRTFTextUtf8(open, block.Name());
            open += "}}";
        }
        switch (block.Range) {
        case wpraOnFirstPage:
            open += "{\\" + kind + "f{";
            break;
        case wpraOnAllPages:
            open += "{\\" + kind + "{";
            break;
        case wpraOnEvenPages:
            open += "{\\" + kind + "l{";
            break;
        case wpraOnOddPages:
            open += "{\\" + kind + "r{";
            break;
        default:
            open += "{\\*\\wp" + kind + std::to_string(int32_t(block.Range)) + "{";
            break;
        }
    } else if (titlePage_ && block.Range == wpraOnFirstPage) {
        open = "{\\" + kind + "f{";
    } else if (titlePage_ && block.Range == wpraOnAllPages) {
        open = "{\\" + kind + "{";
    } else if (facingPages_ && block.Range == rightRange_) {
        open = "{\\" + kind + "r{";
    } else if (facingPages_ && block.Range == leftRange_) {
        open = "{\\" + kind + "l{";
    } else if (!titlePage_ && !facingPages_ && block.Range == wpraOnAllPages) {
        open = "{\\" + kind + "{";
    } else {
        return false;
    }
    Raw(open);
    EnterFieldScope();
    if (block.Readonly) {
        Word("\\wpreadonly1");
    } else {
        delimiterPending_ = false;
    }
    needPard_ = true;
    resetPending_ = true;
    return true;
}

bool TWPRTFWriter::ElementEnd(TWPRTFDataBlock& /*block*/)
{
    LeaveFieldScope();
    Raw("}}\r\n");
    delimiterPending_ = false;
    needPard_ = true;
    resetPending_ = true;
    return true;
}

}  // namespace ov
