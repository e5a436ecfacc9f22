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

// What a new line of a cell takes over from the cell: what a paragraph passes on to text split
// off it, less the cell's frame.
inline void CopyCellLineAttrs(TWPTextStyle& line, const TWPTextStyle& cell)
{
    line.CopyAttrRange(&cell, kFirstPassedOnAttr, kLastPassedOnAttr);
    DeleteCellFrameAttrs(line);
}

}  // namespace ov
