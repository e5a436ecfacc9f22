// TWPRTFWriter: tables, rows and cells - the table markers, the row definition (widths,
// padding, spacing, borders, cell boundaries with widths, borders, shading, merges and vertical
// alignment), cell ends, and nested rows whose definition follows their cells.
#include <algorithm>
#include <string>

#include "engine/formats/rtf_writer/rtf_writer.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/style_collection.h"
#include "engine/model/text_header.h"

namespace ov {

namespace {

// The row state of a hidden row.
constexpr int kHiddenRow = 9;

// A cell is a paragraph marked as cell whose parent is a row.
bool IsRowCell(const TParagraph& par)
{
    return par.IsCell() && par.Parent() != nullptr && par.Parent()->ParagraphType() == wpptRow;
}

bool HasPageBreak(const TParagraph& row)
{
    if (row.HasOwnState(wpps::PageBreak)) return true;
    for (const TParagraph* c = row.FirstChild(); c != nullptr; c = c->Next())
        if (c->HasOwnState(wpps::PageBreak)) return true;
    return false;
}

// Whether the row definition has anything to say of the cell. Cells at the end of a row that
// have nothing get no boundary, as in the file they were read from.
bool HasCellDefinition(const TParagraph& c)
{
    if (c.GetCellWidthTwips() > 0 || c.HasOwnState(wpps::MergedAbove) || c.HasOwnState(wpps::MergedLeft)) return true;
    for (const int32_t id : {WPAT::COLWIDTH, WPAT::COLWIDTH_PC, WPAT::CELLFlags, WPAT::BorderFlags, WPAT::BGColor,
                             WPAT::FGColor, WPAT::ShadingValue, WPAT::ShadingType, WPAT::PaddingLeft, WPAT::PaddingTop,
                             WPAT::PaddingRight, WPAT::PaddingBottom, WPAT::VertAlignment})
        if (c.HasOwnAttr(id)) return true;
    return false;
}

}  // namespace

bool TWPRTFWriter::BreaksSection(const TParagraph& par) const
{
    return par.HasOwnState(wpps::NewSection) && par.SectionID != sectionToWrite_ && !NoPageInfo &&
        !(SaveOptions & (kNoPageSetup | kNoSectionBreaks));
}

void TWPRTFWriter::CloseListGroup()
{
    currentList_ = nullptr;
    currentLevel_ = 0;
}

bool TWPRTFWriter::WriteTable(TParagraph& table, TWPTextStyle& /*style*/, bool start)
{
    // The base counts the level: one more than outside while the table is written.
    const int32_t level = TableLevel();
    if (start) {
        CloseListGroup();
        if (BreaksSection(table)) WriteSectionBreak(table, table.HasOwnState(wpps::PageBreak));
        std::string name;
        table.GetName(name);
        if (!name.empty()) {
            Raw("{\\*\\wptable{");
            TextUtf8(name);
            Raw("}}");
            delimiterPending_ = false;
        }
        // A nested table needs no start mark: its rows open at a level of their own, and the
        // reader would take the mark for the level of the text before it.
        if (!IgnoreTableSETags && table.HasChildren() && level <= 1) Control("\\tblstart", level);
    } else {
        // The next rows of the same width start a table of their own.
        if (!IgnoreTableSETags && table.HasChildren()) Control("\\tblend", level);
    }
    previous_ = TWPCharAttrRecord();
    needPard_ = true;
    resetPending_ = true;
    plainWritten_ = false;
    return true;
}

namespace {

// The cell gap a row's text keeps from its cells' edges ("trgaph"): its paddings when both are
// the same, else none.
int32_t RowGap(const TParagraph& row)
{
    int32_t gap = 0;
    return row.GetOwnAttr(WPAT::PaddingLeft, gap) && row.GetOwnAttrDef(WPAT::PaddingRight, gap + 1) == gap ? gap : 0;
}

// "trleft" and the cells' boundaries give where text starts: the table's left edge (its first
// cell's edge) plus the row's cell gap.
int32_t RowTextLeft(const TParagraph& row)
{
    const TParagraph* table = row.Parent();
    return (table != nullptr ? table->GetOwnAttrDef(WPAT::BoxMarginLeft, 0) : 0) + std::max(0, RowGap(row));
}

}  // namespace

void TWPRTFWriter::WriteRowStart(TParagraph& row)
{
    Control("\\trleft", RowTextLeft(row));
    const TParagraph* table = row.Parent();
    const int32_t align = table != nullptr ? table->GetOwnAttrDef(WPAT::Box_Align, 0) : 0;
    if (align & 0x10)
        Word("\\trqr");
    else if (align & 0x08)
        Word("\\trqc");
    int32_t height = 0;
    if (row.GetOwnAttr(WPAT::BoxMaxHeight, height))
        Control("\\trrh", -height);
    else if (row.GetOwnAttr(WPAT::BoxMinHeight, height))
        Control("\\trrh", height);
    if (row.HasOwnState(wpps::Header)) Word("\\trhdr");
    if (row.HasOwnState(wpps::Footer)) Word("\\trfooter");
    if (row.GetOwnAttrDef(WPAT::ParKeep, 0) != 0) Word("\\trkeep");
    if (row.GetOwnAttrDef(WPAT::ParKeepN, 0) != 0) Word("\\trkeepfollow");
    if (row.HasOwnState(wpps::RightToLeft)) Word("\\rtlrow");
    if (row.HasOwnState(kHiddenRow)) Word("\\trhidden");
    // A row fitted to its cells' content keeps that: without the word it would read back with
    // the fixed width of its definition.
    if (row.HasOwnState(wpps::ReadFromHTML)) Control("\\trautofit", 1);
}

bool TWPRTFWriter::WriteRow(TParagraph& row, TWPTextStyle& /*style*/, bool start, bool partial)
{
    const bool nested = TableLevel() > 1;
    if (start) {
        CloseListGroup();
        // The row's group ends with the row: what is set inside goes with it.
        rowNothingSet_.push_back(nothingSet_);
        if (nested) {
            // The definition of a nested row follows its cells.
            Raw("{");
            delimiterPending_ = false;
        } else {
            if (BreaksSection(row))
                WriteSectionBreak(row, HasPageBreak(row));
            else if (HasPageBreak(row))
                Word("\\wppage");
            Raw("{\\trowd");
            WriteRowStart(row);
            int32_t gap = 0;
            if (row.GetOwnAttr(WPAT::PaddingLeft, gap) && row.GetOwnAttrDef(WPAT::PaddingRight, gap + 1) == gap)
                Control("\\trgaph", gap);
            WriteRowProps(row, partial);
        }
    } else if (!nested) {
        Raw("\\row}\r\n");
        delimiterPending_ = false;
    } else {
        Raw("{\\*\\nesttableprops\\trowd");
        WriteRowStart(row);
        WriteRowProps(row, partial);
        Raw("\\nestrow}}\r\n");
        delimiterPending_ = false;
    }
    if (!start && !rowNothingSet_.empty()) {
        nothingSet_ = rowNothingSet_.back() != 0;
        rowNothingSet_.pop_back();
    }
    previous_ = TWPCharAttrRecord();
    needPard_ = true;
    resetPending_ = true;
    plainWritten_ = false;
    return true;
}

void TWPRTFWriter::WriteRowProps(TParagraph& row, bool selectedOnly)
{
    TParagraph* table = row.Parent();
    // 1. Padding, in twips (unit 3); a padding given for all sides stands for each one missing.
    const int32_t all = row.GetOwnAttrDef(WPAT::PaddingAll, 0);
    struct Pad {
        const char* word;
        int32_t id;
    };
    static constexpr Pad kPads[] = {{"\\trpaddfl3\\trpaddl", WPAT::PaddingLeft},
                                    {"\\trpaddft3\\trpaddt", WPAT::PaddingTop},
                                    {"\\trpaddfr3\\trpaddr", WPAT::PaddingRight},
                                    {"\\trpaddfb3\\trpaddb", WPAT::PaddingBottom}};
    int32_t value = 0;
    for (const Pad& p : kPads) {
        if (row.GetOwnAttr(p.id, value))
            Control(p.word, value);
        else if (all != 0)
            Control(p.word, all);
    }
    // 2. Spacing between cells.
    static constexpr Pad kSpaces[] = {{"\\trspdfl3\\trspdl", WPAT::CellSpaceL},
                                      {"\\trspdft3\\trspdt", WPAT::CellSpaceT},
                                      {"\\trspdfr3\\trspdr", WPAT::CellSpaceR},
                                      {"\\trspdfb3\\trspdb", WPAT::CellSpaceB}};
    for (const Pad& p : kSpaces)
        if (row.GetOwnAttr(p.id, value)) Control(p.word, value);
    // 3. Row borders.
    const int32_t rowFlags = row.GetOwnAttrDef(WPAT::BorderFlags, 0);
    if (rowFlags != 0) {
        WriteBorderSide(row, "\\trbrdrl", true, false, 0, WPAT::BorderTypeL, WPAT::BorderWidthL, WPAT::BorderColorL, 1,
                        rowFlags);
        WriteBorderSide(row, "\\trbrdrr", true, false, 0, WPAT::BorderTypeR, WPAT::BorderWidthR, WPAT::BorderColorR, 4,
                        rowFlags);
        WriteBorderSide(row, "\\trbrdrt", true, false, 0, WPAT::BorderTypeT, WPAT::BorderWidthT, WPAT::BorderColorT, 2,
                        rowFlags);
        WriteBorderSide(row, "\\trbrdrb", true, false, 0, WPAT::BorderTypeB, WPAT::BorderWidthB, WPAT::BorderColorB, 8,
                        rowFlags);
        WriteBorderSide(row, "\\trbrdrv", true, false, 0, WPAT::BorderTypeV, WPAT::BorderWidthV, WPAT::BorderColorV,
                        128, rowFlags);
        WriteBorderSide(row, "\\trbrdrh", true, false, 0, WPAT::BorderTypeH, WPAT::BorderWidthH, WPAT::BorderColorH,
                        256, rowFlags);
    }
    // 4. Row width.
    if (CellMaxWidth) {
        Raw("\\trftsWidth2\\trwWidth5000");
        delimiterPending_ = true;
    } else {
        int32_t width = 0;
        if (!row.GetOwnAttr(WPAT::BoxWidth, width) && table != nullptr) table->GetOwnAttr(WPAT::BoxWidth, width);
        int32_t percent = table != nullptr ? table->GetOwnAttrDef(WPAT::BoxWidth_PC, 0) : 0;
        if (percent < 21) percent = row.GetOwnAttrDef(WPAT::BoxWidth_PC, 0);
        if (width > 20) {
            Control("\\trftsWidth", 3);
            Control("\\trwWidth", width);
        } else if (percent > 0) {
            Control("\\trftsWidth", 2);
            Control("\\trwWidth", percent / 2);
        }
        // A table without any width gets none: a width written would read back as its own.
    }
    // 5. Cells. The source of the width of a cell merged with the cells above is the cell that
    // starts the merge, unless the cell keeps a width of its own.
    const int32_t left = RowTextLeft(row);
    int32_t x = left;
    TParagraph* end = row.LastChild();
    while (end != nullptr && !(IsRowCell(*end) && HasCellDefinition(*end))) end = end->Prev();
    TParagraph* stop = end != nullptr ? end->Next() : row.FirstChild();
    for (TParagraph* c = row.FirstChild(); c != stop; c = c->Next()) {
        if (!IsRowCell(*c)) continue;
        if (selectedOnly && !c->HasOwnState(wpps::SelectedMark)) continue;
        const bool mergedAbove = c->HasOwnState(wpps::MergedAbove);
        const bool mergedLeft = c->HasOwnState(wpps::MergedLeft);
        const TParagraph* owner = mergedAbove ? c->MergeOwnerCell() : nullptr;
        const TParagraph* s = c;
        if (owner != nullptr && !c->HasOwnAttr(WPAT::COLWIDTH) && !c->HasOwnAttr(WPAT::COLWIDTH_PC)) s = owner;
        // 2. Width.
        int32_t w = 0;
        const TParagraph* next = c->Next();
        if (s->GetOwnAttr(WPAT::COLWIDTH, w)) {
            if (!mergedLeft && !(next != nullptr && next->HasOwnState(wpps::MergedLeft)))
                w = std::max(w, c->GetCellWidthTwips());
        } else if (!mergedLeft) {
            w = s->GetCellWidthTwips() > 0 ? c->GetCellWidthTwips() : 720;
        }
        // 3. The last cell reaching the right margin.
        int32_t m = -1;
        if (CellMaxWidth && s->Next() == nullptr) {
            bool last = true;
            for (TParagraph* outer = row.OuterCell(); outer != nullptr && last; outer = outer->Parent()->OuterCell())
                last = outer->Next() == nullptr;
            if (last) {
                const TTextHeader& h = DataCollection()->Header();
                m = h.PageWidth() - h.LeftMargin() - h.RightMargin() - x;
                if (m > 0) w = m;
            }
        }
        x += w;
        // 5. Borders.
        const int32_t flags = c->GetOwnAttrDef(WPAT::BorderFlags, 0);
        if (flags != 0) {
            WriteBorderSide(*c, "\\clbrdrb", true, false, 0, WPAT::BorderTypeB, WPAT::BorderWidthB, WPAT::BorderColorB,
                            8, flags);
            WriteBorderSide(*c, "\\clbrdrr", true, false, 0, WPAT::BorderTypeR, WPAT::BorderWidthR, WPAT::BorderColorR,
                            4, flags);
            WriteBorderSide(*c, "\\clbrdrt", true, false, 0, WPAT::BorderTypeT, WPAT::BorderWidthT, WPAT::BorderColorT,
                            2, flags);
            WriteBorderSide(*c, "\\clbrdrl", true, false, 0, WPAT::BorderTypeL, WPAT::BorderWidthL, WPAT::BorderColorL,
                            1, flags);
        }
        // 6. Shading and padding.
        WriteShading(*c, false, false, true);
        static constexpr const char* kCellPads[] = {"\\clpadfl3\\clpadl", "\\clpadft3\\clpadt", "\\clpadfr3\\clpadr",
                                                    "\\clpadfb3\\clpadb"};
        static constexpr int32_t kPadIds[] = {WPAT::PaddingLeft, WPAT::PaddingTop, WPAT::PaddingRight,
                                              WPAT::PaddingBottom};
        for (size_t i = 0; i < 4; ++i)
            if (c->GetOwnAttr(kPadIds[i], value)) Control(kCellPads[i], value);
        // 7. Width type.
        int32_t percent = 0;
        if (m >= 1) {
            if (s->GetOwnAttr(WPAT::COLWIDTH_PC, percent) && percent != 0) {
                Control("\\clftsWidth", 2);
                Control("\\clwWidth", percent / 2);
            } else {
                Control("\\clftsWidth", 3);
                Control("\\clwWidth", w);
            }
        } else if (s->HasOwnAttr(WPAT::COLWIDTH)) {
            Control("\\clftsWidth", 3);
            Control("\\clwWidth", w);
        } else if (s->GetOwnAttr(WPAT::COLWIDTH_PC, percent) && percent != 0) {
            Control("\\clftsWidth", 2);
            Control("\\clwWidth", percent / 2);
        } else if (s->GetCellWidthTwips() >= 1) {
            Control("\\clftsWidth", 3);
            Control("\\clwWidth", s->GetCellWidthTwips());
        } else {
            Control("\\clftsWidth", 1);
        }
        // 8. Merges.
        if (mergedAbove)
            Word("\\clvmrg");
        else if (c->HasOwnState(wpps::MergeStart) && c->Next() != nullptr && c->CellBelow() != nullptr &&
                 c->CellBelow()->HasOwnState(wpps::MergedAbove))
            Word("\\clvmgf");
        if (mergedLeft)
            Word("\\clmrg");
        else if (next != nullptr && next->HasOwnState(wpps::MergedLeft))
            Word("\\clmgf");
        // 9. Vertical alignment, only when the cell has one: the reader keeps every word as the
        // cell's own value, so a merged cell showing its first cell's would gain one.
        int32_t align = -1;
        c->GetAttr(WPAT::VertAlignment, align);
        switch (align) {
        case -1:
            break;
        case 1:
            Word("\\clvertalc");
            break;
        case 2:
            Word("\\clvertalb");
            break;
        case 3:
            Word("\\clvertalj");
            break;
        default:
            Word("\\clvertalt");
            break;
        }
        Control("\\cellx", x);
    }
}

bool TWPRTFWriter::WriteCell(TParagraph& cell, TWPTextStyle& /*style*/, bool start)
{
    if (start) {
        // The cell's paragraphs write their own "\pard\intbl"; a cell holding its text itself
        // (its first line, when paragraphs follow it) starts that line here as any paragraph.
        CloseListGroup();
        EnterFieldScope();
        needPard_ = true;
        resetPending_ = true;
        plainWritten_ = false;
        if (CellHasOwnLine(cell)) {
            nothingSet_ = false;
            StartParagraph(cell, cell.ParagraphType());
            previous_ = TWPCharAttrRecord();
            if (cell.CharCount() == 0 && cell.MarkAttr != 0) {
                markOf_ = &cell;
                CharAttrChange(cell.MarkAttr);
                markOf_ = nullptr;
            }
        }
        return true;
    }
    LeaveFieldScope();
    // After a nested table the level of the cell is named again.
    TParagraph* last = cell.LastChild();
    if (TableLevel() > 1 && last != nullptr && last->ParagraphType() == wpptTable) Control("\\itap", TableLevel());
    Word(TableLevel() > 1 ? "\\nestcell" : "\\cell");
    previous_ = TWPCharAttrRecord();
    needPard_ = true;
    resetPending_ = true;
    plainWritten_ = false;
    currentList_ = nullptr;
    return true;
}

}  // namespace ov
