// TWPVirtPage: one laid-out page of a text block - size and margins, the line records that
// place every laid-out line, the header and footer placements and the floating images with
// the way text flows round them. Positions are pixels at the page's layout resolution.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"

namespace ov {

class TCanvas;
class TParagraph;
class TWPRTFEngineBasis;
class TWPRTFDataBlock;
class TWPTextObj;
class TWPVirtPage;

// Line record flags.
namespace wpvl {
inline constexpr uint32_t FrameOuter = 0x1;
inline constexpr uint32_t Frame = 0x2;
inline constexpr uint32_t Box = 0x10;
inline constexpr uint32_t EmptyPar = 0x200;
inline constexpr uint32_t InMergeField = 0x400;
inline constexpr uint32_t InHyperlink = 0x800;
inline constexpr uint32_t InBookmark = 0x1000;
inline constexpr uint32_t InProtected = 0x2000;
inline constexpr uint32_t Strip = 0x4000;
inline constexpr uint32_t FirstOnPage = 0x8000;
inline constexpr uint32_t ContinuedBox = 0x10000;
inline constexpr uint32_t GroupStrip = 0x20000;
inline constexpr uint32_t Repeated = 0x40000;
inline constexpr uint32_t Hyphen = 0x80000;
}  // namespace wpvl

// All fields 32 bits wide: nothing wraps on a tall page or in a long paragraph.
struct TWPVirtPageLine {
    TParagraph* Paragraph = nullptr;
    uint32_t Flags = 0;
    int32_t Y = 0;
    int32_t TextX = 0;
    int32_t LineNr = 0;
    int32_t X = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Extra = 0;
    int32_t SpaceAbove = 0;  // finished: distance from Y to the baseline
    int32_t Reserved = 0;
};

struct TWPVirtPageBlockPlacement {
    TWPRTFDataBlock* Block = nullptr;
    int32_t X = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Y = 0;
    int32_t Layer = 0;
};

struct TWPVirtPageColumn {
    int32_t X = 0, Y = 0, Width = 0, Reserved = 0, Height = 0, FullHeight = 0;
};

// Wrap flags of a floating image.
namespace wpwrap {
inline constexpr uint8_t TextBox = 1, TextLeft = 2, TextRight = 4, NoText = 16, Moved = 32;
}

class TWPVirtPageImage {
public:
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    TWPVirtPage* Page = nullptr;
    int32_t Anchor = 0;
    int32_t YOffset = 0;
    TWPTextObj* TextObj = nullptr;
    uint8_t WrapFlags = 0;
};

// Handed to the custom line-paint events; one parameter follows a run of lines, normally the
// lines of one paragraph.
class TWPVirtPagePaintParam {
public:
    TWPVirtPageLine Line;
    TCanvas* Canvas = nullptr;
    TParagraph* Paragraph = nullptr;
    TParagraph* FirstParagraph = nullptr;
    TParagraph* EndParagraph = nullptr;  // set by the handler: finished after this paragraph's line
    TParagraph* EndBeforeParagraph = nullptr;  // set by the handler: finished before its line
    bool Finished = false;
    int32_t LineNr = 0;
    TWPVirtPage* Page = nullptr;
    int32_t PageIndex = 0;
    TRect LineRect;
    TRect FirstRect;
    bool InPaintDesktop = false;
    int32_t Tag = 0;
    bool WantEndCall = false;  // set by the handler: one more call after the page's lines
};
using TWPVirtPagePaintEvent =
    std::function<void(void* sender, TWPRTFEngineBasis* engine, TWPVirtPagePaintParam& param, bool endOfPageRun)>;

// Codes of HitTestTableBorder.
namespace wphit {
inline constexpr int32_t RowEnd = 0x2, RowBottom = 0x8, Corner = 0x10, LastRow = 0x800, LeftEdge = 0x801,
                         RightEdge = 0x802, TableTop = 0x804;
}

class TWPVirtPage {
public:
    explicit TWPVirtPage(TWPRTFDataBlock* block);
    TWPVirtPage(const TWPVirtPage&) = delete;
    TWPVirtPage& operator=(const TWPVirtPage&) = delete;

    // Sizes in twips; the document's page measuring may change them first (pageNo >= 1).
    void Initialize(int32_t pageNo, int32_t resX, int32_t resY, int32_t width, int32_t height, int32_t left,
                    int32_t top, int32_t right, int32_t bottom);

    int32_t AddLine(const TWPVirtPageLine& line);
    void SetLineCount(int32_t n);
    bool CutLinesAt(int32_t y);
    int32_t AddBlockPlacement(const TWPVirtPageBlockPlacement& placement);
    bool GetBlockPlacement(int32_t index, TWPVirtPageBlockPlacement& placement) const;
    void DeleteBlockPlacement(int32_t index);
    void ClearPlacements() { Placements.clear(), PlacementCount = 0; }

    void ClearImages() { Images.clear(); }
    void SetImageCount(int32_t n);
    int32_t ImageCount() const { return int32_t(Images.size()); }
    TWPVirtPageImage* GetImage(int32_t i) const;
    int32_t AddImageRect(TWPTextObj* textObj, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t wrapFlags);
    // The image of a paragraph's object at its place; with a cell (the room of the text of the
    // table cell its paragraph stands in, of which the bottom is not used) inside its sides and
    // below its top, no wider than it (made smaller as a picture in a line is).
    int32_t AddObjectImage(TWPTextObj* textObj, int32_t anchor, int32_t yOffset, const TRect* cell = nullptr);
    // The images from index on, taken off the page, and one put (back) on it: a table row
    // spread over pages moves the images of its cells with their lines.
    std::vector<std::unique_ptr<TWPVirtPageImage>> TakeImages(int32_t index);
    void PutImage(std::unique_ptr<TWPVirtPageImage> image);
    void MoveObjectImage(TWPTextObj* textObj, int32_t x, int32_t y);
    TWPVirtPageImage* FindObjectImage(const TWPTextObj* textObj) const;
    // The wrap flags of an image at this rectangle for the object's wrap value.
    uint8_t ClassifyImageWrap(const TWPTextObj& textObj, int32_t x, int32_t width) const;
    // The side the automatic wrap gives text beside an image from x to x + width in a frame from
    // left to right: the wider one, none when both are narrower than a twelfth of the frame.
    static uint8_t AutomaticWrap(int32_t x, int32_t width, int32_t left, int32_t right);

    bool GetLine(int32_t i, TWPVirtPageLine& line);
    int32_t FindLineOfParagraph(const TParagraph* par, int32_t lineNr) const;
    int32_t FindLineAt(int32_t x, int32_t y, bool anyX);
    int32_t FirstTextLineIndex() const;
    int32_t LastTextLineIndex() const;
    bool GetFirstTextLine(TParagraph*& par, int32_t& lineNr) const;
    TParagraph* GetFirstParagraph(int32_t& pos, bool skipSpecial) const;
    TParagraph* GetLastParagraph(int32_t yLimit, int32_t& y, bool skipSpecial) const;
    TWPVirtPageImage* FindImageAt(int32_t x, int32_t y) const;
    TWPRTFDataBlock* FindBlockAt(int32_t& x, int32_t& y) const;
    bool GetBlockPosition(const TWPRTFDataBlock* block, int32_t& x, int32_t& y) const;
    TWPRTFDataBlock* FindBlockOfKind(uint8_t kind, int32_t& x, int32_t& y) const;
    // Image avoidance for the line breaker: 0 no image, 1 images beside, 2 blocked, 3 moved.
    int32_t FindFreeLeft(int32_t leftLimit, int32_t& x, int32_t rightLimit, int32_t bandTop, int32_t need,
                         int32_t bandHeight) const;
    // right comes in as the start of the line piece and goes out as its end when an image
    // stands in the way (result 3).
    int32_t FindFreeRight(int32_t& right, int32_t limit, int32_t bandTop, int32_t bandHeight) const;
    // The cell frame record whose border is at the point, with the kind of border in code;
    // options: bit 0 table resizing, bit 2 column resizing, bit 3 row resizing. -1: none.
    int32_t HitTestTableBorder(int32_t x, int32_t y, int32_t& code, bool mode, uint32_t options) const;
    // Calls the event for the lines of the page whose box flag equals boxPass, grouping them
    // into runs as the handler asks (see TWPVirtPagePaintParam).
    void FireLinePaintEvent(void* sender, TWPRTFEngineBasis* engine, const TWPVirtPagePaintEvent& event, bool inDesk,
                            int32_t pageIndex, TCanvas* canvas, int32_t dx, int32_t dy, bool boxPass);

    bool ForcedBreak = false;
    TWPRTFDataBlock* Block;
    // No other page of the process has it: a run makes new pages for those it lays out, so
    // the page table keeps the record of a page whose serial it has seen before.
    const uint64_t Serial;
    int32_t PageHeight = 0, PageWidth = 0;
    int32_t LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    int32_t ColumnCount = 0;
    std::vector<std::unique_ptr<TWPVirtPageImage>> Images;
    int32_t PageNumber = -1;
    int32_t SectionID = 0;
    TParagraph* FirstParagraph = nullptr;
    int32_t NumberingRestart = 0;
    std::vector<TWPVirtPageLine> Lines;
    int32_t LineCount = 0;
    std::vector<TWPVirtPageBlockPlacement> Placements;
    int32_t PlacementCount = 0;
    int32_t WidthPx = 0, HeightPx = 0;
    int32_t ImageBottom = 0, ImageRight = 0;
    int32_t LeftPx = 0, RightPx = 0, TopPx = 0, BottomPx = 0;
    int32_t ResX = 0, ResY = 0;
    std::vector<TWPVirtPageColumn> Columns;
    bool BelowAllLines = false;
    int32_t ContinuedFrom = INT_MAX;
    // Set by the page breaking: the footer rows and repeated header rows are placed.
    bool HeaderPlaced = false;
    bool FooterPlaced = false;
    int32_t HeaderBottom = 0;
};

}  // namespace ov
