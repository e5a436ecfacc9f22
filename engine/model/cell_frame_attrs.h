// The attributes of a table cell's frame, which belong to the cell and never to its lines.
#pragma once

#include <cstdint>

#include "engine/model/attr_table.h"
#include "engine/model/text_style.h"

namespace ov {

struct TWPAttrIdRange {
    uint8_t First;
    uint8_t Last;
};

// A cell's padding, vertical alignment, shading, borders and cell values. A cell holds its first
// line itself, so these stand beside that line's own attributes; a line typed in the cell or
// moved into it (a merged cell's text) carries none of them, or other programs would draw the
// cell's borders round each line.
inline constexpr TWPAttrIdRange kCellFrameAttrs[] = {
    {WPAT::PaddingLeft, WPAT::PaddingBottom},
    {WPAT::VertAlignment, WPAT::VertAlignment},
    {WPAT::BGColor, WPAT::BGBitMapMode},
    {WPAT::BorderTypeL, WPAT::PaddingAll},
    {WPAT::CellSpaceL, WPAT::CellRes2},
};

inline void DeleteCellFrameAttrs(TWPTextStyle& par)
{
    for (const TWPAttrIdRange& range : kCellFrameAttrs) par.DeleteAttrRange(range.First, range.Last);
}

// A cell's own border flags; a box that names no side of its own stands for all four sides.
inline int32_t OwnBorderFlags(const TWPTextStyle& cell)
{
    constexpr int32_t box = 512, fourSides = 15;
    int32_t flags = cell.GetOwnAttrDef(WPAT::BorderFlags, 0);
    if ((flags & box) && !(flags & fourSides)) flags |= fourSides;
    return flags;
}

// Gives the cell the side as the other cell has it (its type, width and colour), where it has
// one: a cell that comes to stand at the table's edge (a merge, a row or column deleted) takes
// that edge from the cell that stood there.
inline void TakeBorderSide(TWPTextStyle& cell, const TWPTextStyle& from, const TWPBorderSide& side)
{
    if (!(OwnBorderFlags(from) & side.flag)) return;
    cell.SetAttr(WPAT::BorderFlags, OwnBorderFlags(cell) | side.flag);
    const uint8_t groups[3][2] = {{side.typeId, WPAT::BorderType},
                                  {side.widthId, WPAT::BorderWidth},
                                  {side.colorId, WPAT::BorderColor}};
    for (const auto& ids : groups) {
        auto value = [&ids](const TWPTextStyle& p) {
            int32_t v = 0;
            return p.GetOwnAttr(ids[0], v) ? v : p.GetOwnAttrDef(ids[1], 0);
        };
        if (value(cell) != value(from)) cell.SetAttr(ids[0], value(from));
    }
}

// What a new line of a cell takes over from the cell: what a paragraph passes on to text split
// off it, less the cell's frame.
inline void CopyCellLineAttrs(TWPTextStyle& line, const TWPTextStyle& cell)
{
    line.CopyAttrRange(&cell, kFirstPassedOnAttr, kLastPassedOnAttr);
    DeleteCellFrameAttrs(line);
}

}  // namespace ov
