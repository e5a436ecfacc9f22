// TWPDisplayedPage: one page as the window shows it - its place in document coordinates and
// its size and margins in unzoomed screen pixels - and the layout modes that arrange them.
#pragma once

#include <cstdint>

#include "platform/gfx/color.h"

namespace ov {

// Layout modes, in order.
inline constexpr int32_t wplayNormal = 0, wpWordWrapView = 1, wplayShowManualPageBreaks = 2, wplayPageGap = 3,
                         wplayExtendedPageGap = 4, wplayShrunkenLayout = 5, wplayLayout = 6, wpDualPageView = 8,
                         wpThumbNailView = 9;

// Display flags of a page record.
namespace wpdisp {
inline constexpr uint16_t HideSideMargins = 2, HideTopBottomMargins = 4, UsedHeightOnly = 8;
}

struct TWPDisplayedPage {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t ClipX = 0, ClipY = 0;
    int32_t PageNr = 0;  // 1-based page of the active text
    uint16_t DisplayFlags = 0;
    TColor Color = clWhite;
    // The host's objects for this page (not owned): what the watermark event paints, and a
    // page of the host's own that it paints in place of the page's content.
    void* WatermarkRef = nullptr;
    void* ExternPageRef = nullptr;
    int32_t WidthPx = 0, HeightPx = 0;
    int32_t WidthTw = 0, HeightTw = 0;
    int32_t LeftPx = 0, TopPx = 0, RightPx = 0, BottomPx = 0;
    int32_t ContentBottom = 0;
    int32_t ContentHeight = 0;
    uint64_t PageSerial = 0;  // of the laid-out page the record was made from
};

}  // namespace ov
