// TWPLayoutState: the running position of the layout, copied whole to take snapshots.
#pragma once

#include <cstdint>

namespace ov {

class TParagraph;

struct TWPLayoutState {
    TParagraph* Paragraph = nullptr;
    int32_t PageIndex = 0;
    int32_t ColumnIndex = 0;
    int32_t X = 0;  // left edge of the frame, from the column's left edge
    int32_t Width = 0;  // width of the frame
    int32_t StartWidth = 0;  // the width the frame started with
    int32_t Y = 0;  // from the column's top
    int32_t BottomReserve = 0;  // below -99000: no page limit
    int32_t PaddingLeft = 0, PaddingTop = 0, PaddingRight = 0, PaddingBottom = 0;
    int32_t LineCounter = 0;
    int32_t LastLineIndex = -1;  // -1 until the frame placed a line
    int32_t PendingSpace = 0;  // space after the previous paragraph, added to the next line
    // The top of the table cell the frame is (from the column's top), -1 outside a cell: a
    // picture beside a paragraph of the cell stays inside it.
    int32_t CellTop = -1;
    bool FreshPage = false;
    bool StopAtPageEnd = false;
};

}  // namespace ov
