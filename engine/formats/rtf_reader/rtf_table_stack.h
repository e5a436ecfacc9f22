// TWPRTFTableStack: what the RTF reader keeps of one nesting level of tables - the table, row
// and cell paragraphs being filled and the row definition that the row's end applies.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/text_style.h"

namespace ov {

class TParagraph;

struct TWPRTFTableStack {
    // A row definition describes at most this many cells; further "cellx" are ignored.
    static constexpr int32_t kMaxCells = 301;
    // Nesting levels beyond this are read as the deepest one.
    static constexpr int32_t kMaxLevels = 64;
    // Levels that one paragraph may open beyond the open ones.
    static constexpr int32_t kMaxLevelJump = 3;
    // Cell flags.
    static constexpr uint16_t kMergedAbove = 1, kMergedLeft = 2, kKeepSpaceL = 16, kKeepSpaceT = 32, kKeepSpaceR = 64,
                              kKeepSpaceB = 128, kWidthPercent = 256, kWidthTwips = 512, kWidthAuto = 1024;
    // Row flags.
    static constexpr uint32_t kHeaderRow = 1, kFooterRow = 2, kKeep = 4, kKeepNext = 8, kAutoFit = 16,
                              kRightToLeft = 32, kPadUnitL = 64, kPadUnitT = 128, kPadUnitR = 256, kPadUnitB = 512,
                              kLastRow = 1024, kHidden = 2048;

    explicit TWPRTFTableStack(TWPRTFProps* props) : RowAttrs(props), props_(props) { }

    // The definition of cell index i, created when first asked for (i below kMaxCells).
    TWPTextStyle& CellDef(int32_t i)
    {
        if (int32_t(CellDefs.size()) <= i) CellDefs.resize(size_t(i) + 1);
        if (!CellDefs[size_t(i)]) CellDefs[size_t(i)] = std::make_unique<TWPTextStyle>(props_);
        return *CellDefs[size_t(i)];
    }
    // Clears the row definition for the row that follows.
    void ResetDefinition()
    {
        const size_t used = size_t(std::min(CellCount + 1, kMaxCells));
        std::fill_n(Width.begin(), used, 0);
        std::fill_n(BorderFlags.begin(), used, 0);
        std::fill_n(PrefWidth.begin(), used, 0);
        std::fill_n(CellFlags.begin(), used, 0);
        CellCount = Boundary = Left = Spanned = PrefTwips = PrefPercent = Gap = Height = Align = 0;
        RowFlags = 0;
        HasGap = false;
        WidthUnit = 0;
        Redefine = false;
        RowAttrs.Clear();
        CellDefs.clear();
    }

    // The paragraphs being filled: the table, its last row, the row's last cell and the last
    // paragraph of that cell (the one text goes to; a nested table when one ended the cell).
    TParagraph* Table = nullptr;
    TParagraph* Row = nullptr;
    TParagraph* LastRow = nullptr;
    TParagraph* Cell = nullptr;
    TParagraph* Text = nullptr;
    std::vector<TParagraph*> RowCells;  // the cells of the open row, in order
    bool TableOpen = false, RowOpen = false, CellOpen = false, TableEndPending = false;
    bool RowEnded = true;  // the next "trowd" starts a new definition
    // A "trowd" came again before the row ended: a full definition that follows replaces the
    // first (programs repeat it before "row"), a bare one keeps it.
    bool Redefine = false;

    // Row definition.
    TWPTextStyle RowAttrs;
    std::vector<std::unique_ptr<TWPTextStyle>> CellDefs;
    std::array<int32_t, kMaxCells> Width {};
    std::array<int32_t, kMaxCells> BorderFlags {};
    std::array<int32_t, kMaxCells> PrefWidth {};
    std::array<uint16_t, kMaxCells> CellFlags {};
    int32_t CellCount = 0;  // the "cellx" read
    int32_t Boundary = 0;  // running right boundary
    int32_t Left = 0;  // "trleft"
    int32_t Spanned = 0;  // last boundary minus the left position
    int32_t PrefTwips = 0, PrefPercent = 0;  // preferred row width (percent in fiftieths)
    int32_t Gap = 0;
    bool HasGap = false;
    int32_t Align = 0;  // "trqc" 1, "trqr" 2, else 0
    // Where the table's first cell starts: "trleft" is where its text starts, the cell's edge
    // the cell gap before it, as other programs place tables.
    int32_t TableLeft() const { return Left - (HasGap ? std::clamp(Gap, 0, INT32_MAX / 4) : 0); }
    int32_t Height = 0;
    uint32_t RowFlags = 0;
    int32_t WidthUnit = 0;  // of the next "trwwidth"

private:
    TWPRTFProps* props_;
};

}  // namespace ov
