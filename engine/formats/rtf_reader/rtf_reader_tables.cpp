// TWPRTFReader: tables - row definitions, the opening of tables, rows and cells at each nesting
// level, cell and row ends, and the attributes a row definition gives its row and cells.
#include <algorithm>
#include <cstdlib>

#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Table property handler numbers.
namespace tw {
// Several runs of numbers must stay consecutive in left, top, right, bottom order, because the
// handlers subtract the first number of a run to get a side index from 0 to 3: TrPaddB - TrPaddL
// is 228 - 225 = 3, the bottom entry of kPadding.
constexpr int32_t TblStart = 198, TblEnd = 199, Row = 200, Cell = 201, InTbl = 202, NestRow = 203, NestCell = 204,
                  Itap = 205, Trowd = 206, LastRow = 210, TrLeft = 211, CellX = 212, ClMrg = 214, ClVMrg = 216,
                  TrFtsWidth = 217, TrWWidth = 218, TrGaph = 219, TrAutoFit = 221, RowFlag = 222, RowAlign = 223,
                  TrRh = 224, TrPaddL = 225, TrPaddB = 228, TrPaddFL = 229, TrPaddFB = 232, TrSpdL = 233, TrSpdB = 236,
                  TrSpdFL = 237, TrSpdFB = 240, ClPadL = 241, ClPadB = 244, ClPadFL = 245, ClPadFB = 248,
                  ClWWidth = 250, ClFtsWidth = 251;
}  // namespace tw

// Cell format handler numbers (among the paragraph words).
namespace cw {
// The four Raw numbers lie exactly four above their plain counterparts, and HandleCellFormatWord
// relies on that distance when it maps one to the other.
constexpr int32_t VertAlign = 31, ClShading = 50, ClPatternBack = 51, ClPatternFore = 52, ClShadingType = 53,
                  ClShadingRaw = 54, ClPatternBackRaw = 55, ClPatternForeRaw = 56, ClShadingTypeRaw = 57, RowSide = 60,
                  CellSide = 61, TableStyleSide = 62, BorderKind = 63, BorderWidth = 64, BorderColor = 65;
}  // namespace cw

// The hidden-paragraph state, which hides a row as well.
constexpr int kHiddenState = wpps::Hidden;

// The order left, top, right, bottom matches the side words and the flag bits shifted by side, so
// neither this array nor the next can be reordered on its own.
constexpr uint8_t kPadding[] = {WPAT::PaddingLeft, WPAT::PaddingTop, WPAT::PaddingRight, WPAT::PaddingBottom};
constexpr uint8_t kCellSpace[] = {WPAT::CellSpaceL, WPAT::CellSpaceT, WPAT::CellSpaceR, WPAT::CellSpaceB};

// Border sides by the side words' numbers: flag bit and type, width and colour attributes.
struct TableBorderSide {
    uint16_t flag;
    uint8_t type, width, color;
};
// borderSide_ indexes this table directly, which is why it is clamped to 0..7. The flag bits do
// not follow the index: entry 4 has bit 128 and entry 6 has bit 16.
constexpr TableBorderSide kTableBorderSides[] = {
    {1, WPAT::BorderTypeL, WPAT::BorderWidthL, WPAT::BorderColorL},
    {2, WPAT::BorderTypeT, WPAT::BorderWidthT, WPAT::BorderColorT},
    {4, WPAT::BorderTypeR, WPAT::BorderWidthR, WPAT::BorderColorR},
    {8, WPAT::BorderTypeB, WPAT::BorderWidthB, WPAT::BorderColorB},
    {128, WPAT::BorderTypeV, WPAT::BorderWidthV, WPAT::BorderColorV},
    {256, WPAT::BorderTypeH, WPAT::BorderWidthH, WPAT::BorderColorH},
    {16, WPAT::BorderTypeDiaTLBR, WPAT::BorderWidthDiaTLBR, WPAT::BorderColorDiaTLBR},
    {32, WPAT::BorderTypeDiaTRBL, WPAT::BorderWidthDiaTRBL, WPAT::BorderColorDiaTRBL},
};

// Tells whether a paragraph can be turned into a table without losing anything: a plain one that
// is not a cell and has neither characters nor children. Null gives false.
bool IsEmptyOrdinary(TParagraph* par)
{
    return par != nullptr && par->ParagraphType() == wpptDiv && !par->IsCell() && par->CharCount() == 0 &&
        !par->HasChildren();
}

// Climbs to the top-level ancestor, so that a paragraph added after it stands outside every table.
// Null stays null.
TParagraph* Outermost(TParagraph* par)
{
    while (par != nullptr && par->Parent() != nullptr) par = par->Parent();
    return par;
}

}  // namespace

// Gives the state of one nesting level, creating it and the levels before it on demand.
// Out-of-range levels are clamped, so the result always exists. Each stack is held by its own
// pointer, so a reference a caller holds stays valid when tables_ grows.
TWPRTFTableStack& TWPRTFReader::TableStack(int32_t level)
{
    level = std::clamp(level, 0, TWPRTFTableStack::kMaxLevels - 1);
    while (int32_t(tables_.size()) <= level) tables_.push_back(std::make_unique<TWPRTFTableStack>(RTFProps()));
    return *tables_[size_t(level)];
}

// Gives the attributes of the cell being defined, the one the next "cellx" closes, and points
// borderFlags at its border bits. A pending redefinition is carried out first. At the cell limit
// the result is null and borderFlags is left untouched, so callers must test the result before
// using either.
TWPTextStyle* TWPRTFReader::CurrentCellDef(int32_t*& borderFlags)
{
    TWPRTFTableStack& ts = TableStack(level_);
    if (ts.Redefine) ts.ResetDefinition();
    if (ts.CellCount >= TWPRTFTableStack::kMaxCells) return nullptr;
    borderFlags = &ts.BorderFlags[size_t(ts.CellCount)];
    return &ts.CellDef(ts.CellCount);
}

// Returns true when the word has been dealt with here, even if it had no effect, and false when
// the caller has to treat it as a paragraph word.
bool TWPRTFReader::HandleCellFormatWord(int32_t id, int32_t value)
{
    switch (id) {
    case cw::RowSide:
    case cw::CellSide:
    case cw::TableStyleSide:
        // A side word only remembers side and target; the border kind, width and colour words that
        // follow act on this pair until another side word changes it.
        borderSide_ = std::clamp(value, 0, 7);
        borderTarget_ = id == cw::RowSide ? kBorderRow : id == cw::CellSide ? kBorderCell : kBorderTableStyle;
        return true;
    case cw::BorderKind:
    case cw::BorderWidth:
    case cw::BorderColor: {
        if (borderTarget_ == kBorderPar || borderSide_ < 0 || borderSide_ > 7) return false;
        if (borderTarget_ == kBorderTableStyle) return true;  // table styles are not read
        const TableBorderSide& side = kTableBorderSides[borderSide_];
        int32_t* flags = nullptr;
        TWPTextStyle* target = nullptr;
        if (borderTarget_ == kBorderRow) {
            TWPRTFTableStack& ts = TableStack(level_);
            target = &ts.RowAttrs;
        } else {
            // For a cell, flags now points at its own border bits, while for a row it stays null.
            // That difference decides below where the side's bit is recorded.
            target = CurrentCellDef(flags);
            if (target == nullptr) return true;
        }
        if (id == cw::BorderKind) {
            if (value == 1) return true;  // no border
            // Cell bits collect in BorderFlags and reach the cell in EndRow; row bits go straight
            // into the row's attributes. Left and bottom together give 1 | 8 = 9.
            if (flags != nullptr)
                *flags |= side.flag;
            else
                target->SetAttrBits(WPAT::BorderFlags, side.flag);
            // A kind of 0 still marks the side as having a border but sets no type for it.
            if (value != 0) {
                target->SetAttr(side.type, value);
                if (borderTarget_ == kBorderRow) target->SetAttr(WPAT::BorderType, value);
            }
        } else if (id == cw::BorderWidth) {
            if (value > 0) target->SetAttr(side.width, std::min(value, 75));
        } else if (value != 0) {
            target->SetAttr(side.color, ColorIndex(value));
        }
        return true;
    }
    case cw::ClShadingRaw:
    case cw::ClPatternBackRaw:
    case cw::ClPatternForeRaw:
    case cw::ClShadingTypeRaw:
        // The raw words count only if the last border side word addressed a cell. ClShadingRaw,
        // 54, then becomes ClShading, 50.
        if (borderTarget_ != kBorderCell) return true;
        return HandleCellFormatWord(id - 4, value);
    case cw::ClShading:
    case cw::ClPatternBack:
    case cw::ClPatternFore:
    case cw::ClShadingType: {
        int32_t* flags = nullptr;
        TWPTextStyle* def = CurrentCellDef(flags);
        if (def == nullptr) return true;
        if (id == cw::ClShading) {
            // The value counts hundredths of a percent: 2500 gives 25, and anything from 10000 up
            // gives 100. Widening to 64 bits before abs keeps the lowest 32-bit value from
            // overflowing.
            def->SetAttr(WPAT::ShadingValue, std::min<int32_t>(int32_t(std::abs(int64_t(value)) / 100), 100));
        } else if (id == cw::ClShadingType) {
            def->SetAttr(WPAT::ShadingType, value < 0 ? 2 : value);
        } else if (value >= 0) {
            // A negative colour leaves the attribute unset, and zero takes the fixed index 15
            // without going through ColorIndex.
            const int32_t index = value == 0 ? 15 : ColorIndex(value);
            def->SetAttr(id == cw::ClPatternBack ? WPAT::BGColor : WPAT::FGColor, index);
        }
        return true;
    }
    case cw::VertAlign: {
        // Inside a row definition the vertical alignment belongs to the cell being defined.
        if (!Group().InTable || tables_.empty() || TableStack(level_).RowEnded) return false;
        int32_t* flags = nullptr;
        if (TWPTextStyle* def = CurrentCellDef(flags)) def->SetAttr(WPAT::VertAlignment, value);
        return true;
    }
    default:
        return false;
    }
}

// Handles the words that move between levels or end cells and rows first; what is left after that
// switch describes the row definition of the current level. Definition words only fill the level's
// stack, and EndRow later applies them to the paragraphs.
void TWPRTFReader::HandleTableWord(int32_t id, int32_t value)
{
    TWPRTFReaderGroup& g = Group();
    checkTable_ = true;
    switch (id) {
    case tw::InTbl:
        g.InTable = true;
        intblRead_ = true;
        return;
    case tw::Itap: {
        // "itap" counts levels from 1 while level_ counts from 0. A value of 2 makes level_ 1 and
        // marks the cells at index 2 and deeper as no longer open; 0 marks them all and leaves the
        // table. Only CellOpen is cleared here, so tables and rows stay open.
        const int32_t n = std::clamp(value, 0, TWPRTFTableStack::kMaxLevels);
        if (n == 1 && !intblRead_) intblRead_ = true;
        for (int32_t l = n; l < int32_t(tables_.size()); ++l) tables_[size_t(l)]->CellOpen = false;
        level_ = std::max(n - 1, 0);
        g.InTable = n > 0;
        if (n > 1) afterPage_ = false;
        return;
    }
    case tw::Cell:
        EndCell(false);
        return;
    case tw::NestCell:
        EndCell(true);
        return;
    case tw::Row:
        EndRow(0);
        return;
    case tw::NestRow:
        EndRow(level_);
        return;
    case tw::TblStart:
        if (IgnoreTableSetTags) return;
        {
            TWPRTFTableStack& ts = TableStack(level_);
            ts.TableOpen = ts.RowOpen = ts.CellOpen = false;
            ts.ResetDefinition();
            ts.RowEnded = false;
        }
        g.InTable = true;
        return;
    case tw::TblEnd:
        // The end is only noted. OpenTableLevel acts on it when the next cell opens at this level,
        // so a row still being finished keeps its table.
        if (!IgnoreTableSetTags) TableStack(level_).TableEndPending = true;
        return;
    default:
        break;
    }
    TWPRTFTableStack& ts = TableStack(level_);
    if (id == tw::Trowd) {
        g.InTable = true;
        g.StyleNumber = 0;
        // After an ended row the old definition is dropped at once. If cells are already defined
        // for a row that has not ended, the reset waits for the next definition word, so a bare
        // repeated "trowd" does not lose the definition EndRow needs.
        if (ts.RowEnded) {
            ts.ResetDefinition();
            ts.RowEnded = false;
        } else if (ts.CellCount > 0) {
            ts.Redefine = true;
        }
        return;
    }
    // This is the point where a postponed reset happens: the first real definition word after the
    // repeated "trowd" starts from an empty definition.
    if (ts.Redefine) ts.ResetDefinition();
    if (id >= tw::ClPadL && id <= tw::ClWWidth + 1) {
        // Cell words: the cell the next "cellx" ends.
        if (ts.CellCount >= TWPRTFTableStack::kMaxCells) return;
        const size_t i = size_t(ts.CellCount);
        if (id <= tw::ClPadB) {
            ts.CellDef(ts.CellCount).SetOrDeleteAttr(kPadding[id - tw::ClPadL], value);
        } else if (id <= tw::ClPadFB) {
            if (value == 3) ts.CellFlags[i] |= uint16_t(TWPRTFTableStack::kKeepSpaceL << (id - tw::ClPadFL));
        } else if (id == tw::ClWWidth) {
            ts.PrefWidth[i] = value;
        } else if (id == tw::ClFtsWidth) {
            // The three unit bits exclude each other, so the old one is cleared before the new one
            // is set; a repeated unit word replaces the earlier choice.
            ts.CellFlags[i] &= uint16_t(
                ~(TWPRTFTableStack::kWidthAuto | TWPRTFTableStack::kWidthPercent | TWPRTFTableStack::kWidthTwips));
            if (value == 1) ts.CellFlags[i] |= TWPRTFTableStack::kWidthAuto;
            if (value == 2) ts.CellFlags[i] |= TWPRTFTableStack::kWidthPercent;
            if (value == 3) ts.CellFlags[i] |= TWPRTFTableStack::kWidthTwips;
        }
        return;
    }
    if (id >= tw::TrPaddL && id <= tw::TrSpdFB) {
        if (id <= tw::TrPaddB) {
            ts.RowAttrs.SetOrDeleteAttr(kPadding[id - tw::TrPaddL], value);
        } else if (id <= tw::TrPaddFB) {
            // Only unit 3 is recorded, as one bit per side. EndRow removes the padding of each
            // side whose bit is missing.
            if (value == 3) ts.RowFlags |= TWPRTFTableStack::kPadUnitL << (id - tw::TrPaddFL);
        } else if (id <= tw::TrSpdB) {
            ts.RowAttrs.SetOrDeleteAttr(kCellSpace[id - tw::TrSpdL], value);
        } else if (value == 3) {
            ts.RowFlags |= TWPRTFTableStack::kPadUnitL << (id - tw::TrSpdFL);
        }
        return;
    }
    switch (id) {
    case tw::CellX: {
        // Cells beyond the last index keep their text and the group's attributes.
        if (ts.CellCount >= TWPRTFTableStack::kMaxCells) return;
        int64_t n = value;
        // Boundaries must not run backwards. After "trleft" -100, "cellx" 2000 gives width 2100
        // and Spanned 2100; a following "cellx" 1500 lies before 2000, so it becomes 2030 and that
        // cell is 30 wide.
        if (n < ts.Boundary) n = int64_t(ts.Boundary) + 30;
        // This cap, together with the quarter-range limit on Left, keeps the width subtraction
        // below within 32 bits.
        n = std::min<int64_t>(n, INT32_MAX / 2);
        ts.Width[size_t(ts.CellCount)] = int32_t(n - ts.Boundary);
        ts.Spanned = int32_t(std::clamp<int64_t>(n - ts.Left, INT32_MIN / 2, INT32_MAX / 2));
        ts.Boundary = int32_t(n);
        ++ts.CellCount;
        return;
    }
    case tw::TrLeft:
        // The left edge is also the first cell's starting boundary, so this word has to come
        // before the row's "cellx" words.
        ts.Left = ts.Boundary = std::clamp(value, -INT32_MAX / 4, INT32_MAX / 4);
        return;
    case tw::RowAlign:
        // The row's alignment: its table stands centred or at the right of the text.
        ts.Align = value;
        return;
    case tw::TrGaph:
        ts.Gap = value;
        ts.HasGap = true;
        return;
    case tw::TrRh:
        ts.Height = value;
        return;
    case tw::RowFlag:
        // 1000 is the one value that clears a flag. Other values are or-ed in as they are, so the
        // numbers delivered with these words must match the flag constants of TWPRTFTableStack.
        if (value == 1000)
            ts.RowFlags &= ~TWPRTFTableStack::kRightToLeft;
        else
            ts.RowFlags |= uint32_t(value);
        return;
    case tw::TrAutoFit:
        if (value == 1) ts.RowFlags |= TWPRTFTableStack::kAutoFit;
        return;
    case tw::LastRow:
        ts.RowFlags |= TWPRTFTableStack::kLastRow;
        return;
    case tw::TrFtsWidth:
        ts.WidthUnit = value;
        return;
    case tw::TrWWidth:
        // The unit must come before the width. It is used up here, so a second width without a
        // unit of its own changes nothing.
        if (ts.WidthUnit == 3) ts.PrefTwips = value;
        if (ts.WidthUnit == 2) ts.PrefPercent = value;
        ts.WidthUnit = 0;
        return;
    case tw::ClMrg:
        if (ts.CellCount < TWPRTFTableStack::kMaxCells)
            ts.CellFlags[size_t(ts.CellCount)] |= TWPRTFTableStack::kMergedLeft;
        return;
    case tw::ClVMrg:
        if (!IgnoreRowMerge && ts.CellCount < TWPRTFTableStack::kMaxCells)
            ts.CellFlags[size_t(ts.CellCount)] |= TWPRTFTableStack::kMergedAbove;
        return;
    default:
        // "irow", "irowband", the table look words, "clmgf" and "clvmgf" give nothing.
        return;
    }
}

// True only if text can go straight into the paragraph the current level last opened.
// OpenTableStructure uses it to skip its work for further text in the same cell.
bool TWPRTFReader::InCurrentCell() const
{
    if (level_ >= int32_t(tables_.size())) return false;
    const TWPRTFTableStack& ts = *tables_[size_t(level_)];
    return ts.CellOpen && par_ != nullptr && par_ == ts.Text && par_->ParagraphType() != wpptTable;
}

// Counts the unbroken run of open cells from the outermost level. With none open, open stays -1,
// so a jump limit of 3 allows level_ to be 2 at most.
void TWPRTFReader::ClampToOpenLevel()
{
    // Text opens at most three levels beyond the open cells (a cell whose first content is a
    // table in a table): a jump in "itap" to a deeper level stops there, so that deep nesting
    // costs the input words of its own and no short text builds tables far deeper than it.
    int32_t open = -1;
    while (open + 1 < level_ && open + 1 < int32_t(tables_.size()) && tables_[size_t(open + 1)]->CellOpen) ++open;
    level_ = std::min(level_, open + TWPRTFTableStack::kMaxLevelJump);
}

// Makes sure that a cell is open at the current level and that par_ is its text paragraph. Levels
// are opened from the outside in, since a nested table needs the text paragraph of the cell around
// it; levels whose cell is already open are left as they are.
void TWPRTFReader::OpenTableStructure()
{
    if (InCurrentCell()) return;
    ClampToOpenLevel();
    for (int32_t level = 0; level <= level_; ++level) OpenTableLevel(level);
    // The cell's last paragraph takes the text; after a nested table a new one follows it.
    TWPRTFTableStack& ts = TableStack(level_);
    // Text that follows a nested table cannot go into the table paragraph, so the deeper levels
    // are closed and a new paragraph is added after the table in the same cell.
    if (ts.Text != nullptr && ts.Text->ParagraphType() == wpptTable) {
        CloseTableLevels(level_ + 1);
        SetCurrentParagraph(ts.Text);
        ts.Text = NewParagraph(100);
        if (ts.Text != nullptr) TakeGroupAttrs(*ts.Text);
    }
    if (ts.Text != nullptr && ts.Text != par_) {
        SetCurrentParagraph(ts.Text);
        par_ = ts.Text;
    }
}

// Provides the paragraph that becomes a table, at the top level or inside the cell one level up.
// An empty ordinary paragraph is reused, so no blank line is left before the table. Returns null
// if no paragraph can be had, or if the outer level has no text paragraph.
TParagraph* TWPRTFReader::NewTableParagraph(int32_t level)
{
    TParagraph* table = nullptr;
    if (level == 0) {
        FlushChars();
        // The empty paragraph a page break made keeps the break: the table follows it.
        if (IsEmptyOrdinary(par_) && par_->Parent() == nullptr && !afterPage_) {
            table = par_;
        } else {
            if (TParagraph* outer = Outermost(par_)) SetCurrentParagraph(outer);
            table = NewParagraph(100);
        }
    } else {
        TWPRTFTableStack& outer = TableStack(level - 1);
        TParagraph* last = outer.Text;
        if (last == nullptr) return nullptr;
        FlushChars();
        if (IsEmptyOrdinary(last)) {
            table = last;
        } else {
            SetCurrentParagraph(last);
            table = NewParagraph(100);
        }
        // The outer cell's last paragraph is now the table, which is how OpenTableStructure later
        // notices that new text needs a paragraph of its own.
        outer.Text = table;
    }
    if (table == nullptr) return nullptr;
    table->SetParagraphType(wpptTable);
    table->TWPTextStyle::Clear();
    table->SetStyleID(0);
    TakeTableName(*table);
    afterPage_ = false;
    return table;
}

// Gives a remembered name to the table and then clears it, so that only one table receives it.
void TWPRTFReader::TakeTableName(TParagraph& table)
{
    if (tableName_.empty()) return;
    table.SetName(Utf16ToUtf8(tableName_));
    tableName_.clear();
}

// Replaces only the two placement bits and keeps the rest: 0x11 with Align 1 becomes 0x01 | 0x08 =
// 0x09. If no bit remains, the attribute is deleted instead of being stored as zero.
void TWPRTFReader::SetTableAlign(TWPRTFTableStack& ts)
{
    // Bits 0x08 and 0x10 of the table's alignment: centred, at the right.
    const int32_t others = ts.Table->GetOwnAttrDef(WPAT::Box_Align, 0) & ~0x18;
    const int32_t bits = ts.Align == 1 ? 0x08 : ts.Align == 2 ? 0x10 : 0;
    if (others | bits)
        ts.Table->SetAttr(WPAT::Box_Align, others | bits);
    else
        ts.Table->DeleteAttr(WPAT::Box_Align);
}

// Decides whether a new row fits the table above it, allowing differences of up to 20 in width and
// left margin. For a table 9000 wide, a row of 9020 continues it and one of 9021 does not.
// OpenTableLevel calls this only when the table already has a row.
bool TWPRTFReader::RowContinuesTable(const TWPRTFTableStack& ts) const
{
    const TParagraph* table = ts.Table;
    const int32_t rowWidth = ts.PrefTwips != 0 ? ts.PrefTwips : ts.Spanned;
    if (std::abs(int64_t(table->GetOwnAttrDef(WPAT::BoxWidth, 0)) - rowWidth) >= 21) return false;
    // The preferred percentage is doubled to match the unit of BoxWidth_PC, where 10000 is the
    // full width: 2500 is compared as 5000. A table without the attribute counts as full width.
    if (ts.PrefPercent != 0 &&
        std::abs(int64_t(ts.PrefPercent) * 2 - table->GetOwnAttrDef(WPAT::BoxWidth_PC, 10000)) > 20)
        return false;
    return std::abs(int64_t(table->GetOwnAttrDef(WPAT::BoxMarginLeft, 0)) - ts.TableLeft()) < 21;
}

void TWPRTFReader::SetTableWidth(TWPRTFTableStack& ts, bool atRowEnd)
{
    TParagraph* table = ts.Table;
    if (table == nullptr || ts.Spanned <= 0) return;
    if (atRowEnd && ts.LastRow != nullptr && ts.LastRow != ts.Row &&
        table->GetOwnAttrDef(WPAT::BoxWidth, 0) >= ts.Spanned)
        return;
    // Rows that fit their content set no table width. Otherwise a preferred width in twips wins
    // over a percentage, and the summed cell widths are used last and only ever enlarge the table.
    if (ts.RowFlags & TWPRTFTableStack::kAutoFit) return;
    if (ts.PrefTwips > 0)
        table->SetAttr(WPAT::BoxWidth, ts.PrefTwips);
    else if (ts.PrefPercent > 0)
        table->SetAttr(WPAT::BoxWidth_PC, ts.PrefPercent * 2);
    else if (!IgnoreTableWidth && ts.Spanned > table->GetOwnAttrDef(WPAT::BoxWidth, 0))
        table->SetAttr(WPAT::BoxWidth, ts.Spanned);
}

// Forgets the open row, cell and text from the given level inwards, without touching the
// paragraphs themselves. Table and LastRow keep their old values, which does no harm because
// OpenTableLevel replaces both whenever TableOpen is false.
void TWPRTFReader::CloseTableLevels(int32_t from)
{
    for (int32_t l = std::max(from, 0); l < int32_t(tables_.size()); ++l) {
        TWPRTFTableStack& ts = *tables_[size_t(l)];
        if (!ts.TableOpen && !ts.RowOpen && !ts.CellOpen) continue;
        ts.TableOpen = ts.RowOpen = ts.CellOpen = false;
        ts.Row = ts.Cell = ts.Text = nullptr;
        ts.RowCells.clear();
    }
}

// Opens what is missing at one level, in the order table, row, cell and text paragraph. If a
// paragraph cannot be created it returns early with CellOpen still false, so callers have to check
// the state afterwards.
void TWPRTFReader::OpenTableLevel(int32_t level)
{
    TWPRTFTableStack& ts = TableStack(level);
    if (ts.CellOpen) return;
    CloseTableLevels(level + 1);
    if (ts.TableEndPending) {
        ts.TableEndPending = false;
        if (ts.TableOpen) CloseTableLevels(level);
    }
    if (!ts.TableOpen) {
        ts.Table = NewTableParagraph(level);
        if (ts.Table == nullptr) return;
        ts.TableOpen = true;
        ts.RowOpen = false;
        ts.LastRow = nullptr;
        ts.Row = nullptr;
    }
    if (!ts.RowOpen) {
        // The comparison uses the row definition read so far. A mismatch adds a second table
        // paragraph after the first, and LastRow is cleared so that the new row becomes that
        // table's child.
        if (ts.LastRow != nullptr && !RowContinuesTable(ts)) {
            // A row of another width or place starts a table of its own after this one.
            SetCurrentParagraph(ts.Table);
            TParagraph* table = NewParagraph(100);
            if (table == nullptr) return;
            table->SetParagraphType(wpptTable);
            table->TWPTextStyle::Clear();
            table->SetStyleID(0);
            TakeTableName(*table);
            // The outer level must point at the newer table, or later text there would be placed
            // after the first one.
            if (level > 0) TableStack(level - 1).Text = table;
            ts.Table = table;
            ts.LastRow = nullptr;
        }
        SetCurrentParagraph(ts.LastRow != nullptr ? ts.LastRow : ts.Table);
        // The first row is a child of the table; later rows follow the previous row as its
        // siblings. Cells are attached to their row in the same way further down.
        TParagraph* row = ts.LastRow != nullptr ? NewParagraph(100) : NewChildParagraph(100);
        if (row == nullptr) return;
        row->SetParagraphType(wpptRow);
        row->TWPTextStyle::Clear();
        row->SetStyleID(0);
        // A page break cannot sit inside a table, so the pending one moves to the row, and only at
        // the outermost level.
        if (pageBreakPending_ && level == 0) {
            row->SetOwnState(wpps::PageBreak, true);
            pageBreakPending_ = false;
        }
        ts.Row = ts.LastRow = row;
        ts.RowOpen = true;
        ts.RowCells.clear();
        ts.Cell = nullptr;
        if (ts.TableLeft() != 0) ts.Table->SetAttr(WPAT::BoxMarginLeft, ts.TableLeft());
        SetTableAlign(ts);
        if (!IgnoreTableWidth) SetTableWidth(ts, false);
    }
    SetCurrentParagraph(ts.Cell != nullptr ? ts.Cell : ts.Row);
    TParagraph* cell = ts.Cell != nullptr ? NewParagraph(100) : NewChildParagraph(100);
    if (cell == nullptr) return;
    cell->TWPTextStyle::Clear();
    cell->SetStyleID(0);
    cell->SetOwnState(wpps::IsCell, true);
    ts.Cell = cell;
    // The position in this list links a cell to its definition: EndRow gives cell i the widths,
    // flags and attributes stored at index i.
    ts.RowCells.push_back(cell);
    // The cell holds its paragraphs as children; the first takes the group's attributes.
    TParagraph* text = NewChildParagraph(100);
    if (text == nullptr) return;
    par_ = text;
    TakeGroupAttrs(*text);
    pendingPar_ = false;
    ts.Text = text;
    ts.CellOpen = true;
}

// Continues with ordinary text after the outermost table. The new paragraph is added beside the
// top-level ancestor, which takes it out of every nesting level at once.
void TWPRTFReader::LeaveTable()
{
    TParagraph* outer = Outermost(par_);
    CloseTableLevels(0);
    SetCurrentParagraph(outer);
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    par_ = NewParagraph(100);
    if (par_ != nullptr) TakeGroupAttrs(*par_);
    pendingPar_ = false;
}

// Ends the current cell. A plain "cell" always means the outermost level, whatever "itap" said;
// "nestcell" ends the one at level_. The row stays open for the next cell.
void TWPRTFReader::EndCell(bool nested)
{
    if (!nested) level_ = 0;
    ClampToOpenLevel();
    TWPRTFTableStack& ts = TableStack(level_);
    // A cell end without any text before it still has to yield a cell, or the following cells
    // would shift onto the wrong definitions.
    if (!ts.CellOpen) {
        for (int32_t level = 0; level <= level_; ++level) OpenTableLevel(level);
        if (!ts.CellOpen) return;
    }
    FlushChars();
    // An empty paragraph has no character to carry the current attributes, so its mark keeps them.
    if (ts.Text != nullptr && ts.Text->CharCount() == 0 && ts.Text->ParagraphType() != wpptTable)
        ts.Text->MarkAttr = chars_.GetCharAttrIndex() & kCharIndexMask;
    ts.CellOpen = false;
    ts.TableOpen = ts.RowOpen = true;
    CloseTableLevels(level_ + 1);
    // The row becomes the current paragraph, so InCurrentCell fails and the next text opens a new
    // cell.
    SetCurrentParagraph(ts.Row);
    par_ = ts.Row;
    pendingPar_ = false;
}

// A row may hold more cells than its definition has boundaries (a writer that gives one
// boundary for the whole row). Those cells have no width of their own, and the defined cells
// already fill the row, so the layout would cut them off and their text would never be seen.
// The last defined cell's width is shared evenly between it and the cells that follow it,
// which keeps the row as wide as its definition says.
void TWPRTFReader::ShareLastCellWidth(TWPRTFTableStack& ts, int32_t defined)
{
    if (defined <= 0 || size_t(defined) >= ts.RowCells.size()) return;
    const size_t last = size_t(defined - 1);
    const uint16_t widthFlags =
        TWPRTFTableStack::kWidthAuto | TWPRTFTableStack::kWidthPercent | TWPRTFTableStack::kWidthTwips;
    if ((ts.CellFlags[last] & widthFlags) != 0 || ts.Width[last] <= 0) return;
    const int64_t parts = int64_t(ts.RowCells.size()) - defined + 1;
    const int32_t share = int32_t(std::max<int64_t>(1, ts.Width[last] / parts));
    // The defined cell keeps what the even split leaves over, so the widths still add up.
    ts.RowCells[last]->SetAttr(WPAT::COLWIDTH, int32_t(std::max<int64_t>(1, ts.Width[last] - share * (parts - 1))));
    for (size_t i = size_t(defined); i < ts.RowCells.size(); ++i) ts.RowCells[i]->SetAttr(WPAT::COLWIDTH, share);
}

// Applies the collected definition to the row and its cells, then closes the row. This happens at
// the end because definition words may still arrive after the cell text. The definition itself is
// kept, so a following row without its own "trowd" uses it again.
void TWPRTFReader::EndRow(int32_t level)
{
    TWPRTFTableStack& ts = TableStack(level);
    if (ts.Row == nullptr) {
        if (ts.CellCount == 0) return;
        // A row defined without any cell text still gets its (empty) first cell.
        level_ = level;
        ClampToOpenLevel();
        // If the clamp lowered the level, the row lies too deep for the cells that are open and is
        // dropped.
        if (level_ != level) return;
        for (int32_t l = 0; l <= level; ++l) OpenTableLevel(l);
        if (ts.Row == nullptr) return;
    }
    TParagraph* row = ts.Row;
    FlushChars();
    row->MergeAttrs(&ts.RowAttrs, true);
    // The merge above brought in every padding value, so those without a usable unit are taken out
    // again here.
    for (int32_t side = 0; side < 4; ++side)
        if (!(ts.RowFlags & (TWPRTFTableStack::kPadUnitL << side))) DeleteOwnAttr(*row, kPadding[side]);
    if (!(ts.RowFlags & TWPRTFTableStack::kPadUnitL)) DeleteOwnAttr(*row, WPAT::CellSpaceL);
    for (uint8_t id : {WPAT::CellSpaceT, WPAT::CellSpaceR, WPAT::CellSpaceB}) DeleteOwnAttr(*row, id);
    // The gap has to come after the removal above, since it sets left and right padding whether or
    // not a unit was given.
    if (ts.HasGap) {
        row->SetAttr(WPAT::PaddingLeft, ts.Gap);
        row->SetAttr(WPAT::PaddingRight, ts.Gap);
    }
    if (ts.RowFlags & TWPRTFTableStack::kHeaderRow) row->SetOwnState(wpps::Header, true);
    if (ts.RowFlags & TWPRTFTableStack::kFooterRow) row->SetOwnState(wpps::Footer, true);
    if (ts.RowFlags & TWPRTFTableStack::kKeep) row->SetAttr(WPAT::ParKeep, 1);
    if (ts.RowFlags & TWPRTFTableStack::kKeepNext) row->SetAttr(WPAT::ParKeepN, 1);
    if (ts.RowFlags & TWPRTFTableStack::kRightToLeft) row->SetOwnState(wpps::RightToLeft, true);
    if (ts.RowFlags & TWPRTFTableStack::kHidden) row->SetOwnState(kHiddenState, true);
    // A row that fits its cells to their content, as rows read from HTML do.
    if (ts.RowFlags & TWPRTFTableStack::kAutoFit) row->SetOwnState(wpps::ReadFromHTML, true);
    if (!IgnoreRowHeight) {
        // A negative height is exact and a positive one is a minimum: -300 sets both limits to
        // 300, while 300 sets only the lower one. The lowest 32-bit value has no positive
        // counterpart and becomes the highest.
        if (ts.Height < 0) {
            const int32_t h = ts.Height == INT32_MIN ? INT32_MAX : -ts.Height;
            row->SetAttr(WPAT::BoxMinHeight, h);
            row->SetAttr(WPAT::BoxMaxHeight, h);
        } else if (ts.Height > 0) {
            row->SetAttr(WPAT::BoxMinHeight, ts.Height);
        }
    }
    // Takes the smaller count, so boundaries without a cell are ignored and cells without a
    // boundary get nothing in this loop; ShareLastCellWidth gives those a width.
    const int32_t cells = std::min<int32_t>(int32_t(ts.RowCells.size()), ts.CellCount);
    for (int32_t i = 0; i < cells; ++i) {
        TParagraph* cell = ts.RowCells[size_t(i)];
        const uint16_t flags = ts.CellFlags[size_t(i)];
        if (size_t(i) < ts.CellDefs.size() && ts.CellDefs[size_t(i)])
            cell->MergeAttrs(ts.CellDefs[size_t(i)].get(), true);
        if (ts.BorderFlags[size_t(i)] != 0) cell->SetAttr(WPAT::BorderFlags, ts.BorderFlags[size_t(i)]);
        // An explicit unit goes before the width from the boundaries. Percentages are doubled as
        // for tables, so a preferred 2500 is stored as 5000, or half.
        if (flags & TWPRTFTableStack::kWidthAuto)
            cell->SetAttr(WPAT::CELLFlags, 2);
        else if (flags & TWPRTFTableStack::kWidthPercent)
            cell->SetAttr(WPAT::COLWIDTH_PC, ts.PrefWidth[size_t(i)] * 2);
        else if ((flags & TWPRTFTableStack::kWidthTwips) && ts.PrefWidth[size_t(i)] > 0)
            cell->SetAttr(WPAT::COLWIDTH, ts.PrefWidth[size_t(i)]);
        else
            cell->SetAttr(WPAT::COLWIDTH, ts.Width[size_t(i)]);
        // When the table's first row has a single defined cell, that cell's width becomes the
        // table's width; SetTableWidth may still change it below.
        if (ts.CellCount == 1 && ts.LastRow == row && row->Prev() == nullptr && ts.Width[0] > 0)
            ts.Table->SetAttr(WPAT::BoxWidth, ts.Width[0]);
        if (flags & TWPRTFTableStack::kMergedAbove) cell->SetOwnState(wpps::MergedAbove, true);
        if (flags & TWPRTFTableStack::kMergedLeft) cell->SetOwnState(wpps::MergedLeft, true);
        for (int32_t side = 0; side < 4; ++side)
            if (!(flags & (TWPRTFTableStack::kKeepSpaceL << side))) DeleteOwnAttr(*cell, kCellSpace[side]);
    }
    ShareLastCellWidth(ts, cells);
    // Margin, alignment and width were set when the row opened, but the definition may have
    // changed since, so they are set again.
    if (ts.TableLeft() != 0) ts.Table->SetAttr(WPAT::BoxMarginLeft, ts.TableLeft());
    SetTableAlign(ts);
    SetTableWidth(ts, true);
    ts.RowEnded = true;
    ts.Redefine = false;
    ts.Boundary = 0;
    ts.Row = ts.Cell = nullptr;
    ts.RowCells.clear();
    ts.RowOpen = ts.CellOpen = false;
    CloseTableLevels(level + 1);
    // The table is left as the current paragraph. ParAfterTable recognises from this that a row
    // has just ended, and the outer level records the table as its last content.
    SetCurrentParagraph(ts.Table);
    par_ = ts.Table;
    if (level > 0) TableStack(level - 1).Text = ts.Table;
    pendingPar_ = false;
}

// Starts the paragraph after a finished table and returns true if it did so. It acts only while
// par_ is still the table and no "intbl" was read, since that word means the text belongs to a
// further cell.
bool TWPRTFReader::ParAfterTable()
{
    if (par_ == nullptr || par_->ParagraphType() != wpptTable || intblRead_) return false;
    // The paragraph after a table: the table and the level below it are closed.
    int32_t depth = 0;
    for (TParagraph* p = par_; p != nullptr; p = p->Parent())
        if (p->ParagraphType() == wpptTable) ++depth;
    // A nested level has to match the table's real depth: for a table inside one other table depth
    // is 2, so level_ must be 1, or 0 for text back at the outermost level.
    if (level_ != 0 && level_ != depth - 1) return false;
    CloseTableLevels(level_);
    SetCurrentParagraph(par_);
    CurrentAttrIndex = chars_.GetCharAttrIndex();
    par_ = NewParagraph(100);
    if (par_ != nullptr) TakeGroupAttrs(*par_);
    pendingPar_ = false;
    // The new paragraph lies in the outer cell, so that cell's text pointer moves on from the
    // table to it.
    if (level_ > 0) TableStack(level_ - 1).Text = par_;
    return true;
}

}  // namespace ov
