/*
 * Keeps the laid-out content of one page in device pixels, as line records, floating images and
 * placed blocks, and answers the layout, hit-test and paint queries about it. Initialize sets the
 * geometry and empties lines and images before the add methods fill the page. LineCount and
 * PlacementCount mark the valid part of their vectors, which may hold spare entries behind it, so
 * loops must run to the counts and not to the vector sizes. The wrap flags given to an image when
 * it is added later steer FindFreeLeft and FindFreeRight, which fit text around it.
 */
#include "engine/layout/virt_page.h"

#include <algorithm>
#include <iterator>

#include "engine/layout/engine_paint.h"
#include "engine/model/block_layout.h"
#include "engine/model/data_collection.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// Decides which records count as text for the first and last line queries. Repeated records,
// tables and rows are out, and a frame record passes only if it is also a box. A record that
// passes has a paragraph, so callers use the pointer without a test.
bool IsTextRecord(const TWPVirtPageLine& l)
{
    if (l.Flags & wpvl::Repeated) return false;
    if (!l.Paragraph) return false;
    const uint8_t t = l.Paragraph->ParagraphType();
    if (t == wpptTable || t == wpptRow) return false;
    return !(l.Flags & wpvl::Frame) || (l.Flags & wpvl::Box);
}

bool IsSpecial(const TParagraph* p)
{
    const uint8_t t = p->ParagraphType();
    // The range test relies on the order of the paragraph type constants: a type inserted between
    // wpptGroup and wpptFooter becomes special as well.
    return t >= wpptGroup && t <= wpptFooter;
}

// Gives null for a null block and also for a block whose document is not a TWPRTFDataCollection,
// so each caller has to test the result.
TWPRTFDataCollection* DocumentOf(TWPRTFDataBlock* block)
{
    return block ? dynamic_cast<TWPRTFDataCollection*>(block->Document()) : nullptr;
}

}  // namespace

namespace {

uint64_t NextPageSerial()
{
    static uint64_t last = 0;  // pages are made on the window thread only
    return ++last;
}

}  // namespace

TWPVirtPage::TWPVirtPage(TWPRTFDataBlock* block) : Block(block), Serial(NextPageSerial())
{
    Columns.resize(10);
}

void TWPVirtPage::Initialize(int32_t pageNo, int32_t resX, int32_t resY, int32_t width, int32_t height, int32_t left,
                             int32_t top, int32_t right, int32_t bottom)
{
    // Listeners may replace the page size and margins, but their values are taken over only if one
    // sets UseValues. This must precede the pixel conversion below, which works from the final
    // values. Page numbers below 1 are not announced.
    if (TWPRTFDataCollection* doc = DocumentOf(Block); doc && pageNo >= 1) {
        TWPMeasurePageParam param {pageNo, width, height, left, top, right, bottom, false, false};
        doc->NotifyEngines(wpnMeasurePage, TWPNotifyParam(&param));
        if (param.UseValues) {
            width = param.PageWidth, height = param.PageHeight;
            left = param.LeftMargin, top = param.TopMargin, right = param.RightMargin, bottom = param.BottomMargin;
        }
    }
    Images.clear();
    ContinuedFrom = INT_MAX;
    ImageBottom = ImageRight = 0;
    ResX = resX, ResY = resY;
    PageWidth = width, PageHeight = height;
    LeftMargin = left, TopMargin = top, RightMargin = right, BottomMargin = bottom;
    // Sizes arrive in 1/1440 inch and are scaled by the resolution of their own axis: a margin of
    // 720 at 96 dots per inch becomes 48 pixels.
    WidthPx = MulDiv(width, resX, 1440);
    HeightPx = MulDiv(height, resY, 1440);
    LeftPx = MulDiv(left, resX, 1440);
    RightPx = MulDiv(right, resX, 1440);
    TopPx = MulDiv(top, resY, 1440);
    BottomPx = MulDiv(bottom, resY, 1440);
    Columns.assign(1, TWPVirtPageColumn());
    TWPVirtPageColumn& c = Columns[0];
    c.X = LeftPx;
    c.Y = TopPx;
    c.Width = WidthPx - LeftPx - RightPx;
    c.Height = c.FullHeight = HeightPx - TopPx - BottomPx;
    ColumnCount = 1;
    // Only the count is reset. The records stay allocated, so AddLine can fill them again without
    // growing the vector.
    LineCount = 0;
    HeaderPlaced = FooterPlaced = false;
    HeaderBottom = 0;
}

int32_t TWPVirtPage::AddLine(const TWPVirtPageLine& line)
{
    // Small steps at first: a page of a short section, or a header's page, holds a line or
    // two, and a document of many sections has thousands of both.
    if (LineCount >= int32_t(Lines.size()))
        Lines.resize(Lines.size() < 100 ? std::min<size_t>(100, std::max<size_t>(4, Lines.size() * 2))
                                        : Lines.size() + 100);
    Lines[size_t(LineCount)] = line;
    return LineCount++;
}

// Besides cutting the list back, this can raise the count again up to the allocated records, which
// then show what was last stored in them. A number outside that range is ignored.
void TWPVirtPage::SetLineCount(int32_t n)
{
    if (n >= 0 && n <= int32_t(Lines.size())) LineCount = n;
}

// Shortens each line that reaches y so that it ends there: a line at 90 with height 20 cut at 100
// keeps 10. A line that starts below y gets height 0 but stays in the list, so line indexes remain
// valid.
bool TWPVirtPage::CutLinesAt(int32_t y)
{
    bool changed = false;
    for (int32_t i = 0; i < LineCount; ++i) {
        TWPVirtPageLine& l = Lines[size_t(i)];
        if (l.Y + l.Height >= y && l.Height > 0) {
            l.Height = std::max(0, y - l.Y);
            changed = true;
        }
    }
    return changed;
}

int32_t TWPVirtPage::AddBlockPlacement(const TWPVirtPageBlockPlacement& placement)
{
    if (PlacementCount >= int32_t(Placements.size())) Placements.resize(Placements.size() + 10);
    Placements[size_t(PlacementCount)] = placement;
    return PlacementCount++;
}

bool TWPVirtPage::GetBlockPlacement(int32_t index, TWPVirtPageBlockPlacement& placement) const
{
    if (index < 0 || index >= PlacementCount) return false;
    placement = Placements[size_t(index)];
    return true;
}

// Later placements move down by one, so an index held for one of them is stale after this call.
void TWPVirtPage::DeleteBlockPlacement(int32_t index)
{
    if (index < 0 || index >= PlacementCount) return;
    Placements.erase(Placements.begin() + index);
    --PlacementCount;
}

void TWPVirtPage::SetImageCount(int32_t n)
{
    // Can only shorten the list, and the images cut off are destroyed with it. TakeImages is the
    // way to remove images and keep them.
    if (n >= 0 && n < ImageCount()) Images.resize(size_t(n));
}

TWPVirtPageImage* TWPVirtPage::GetImage(int32_t i) const
{
    return i >= 0 && i < ImageCount() ? Images[size_t(i)].get() : nullptr;
}

// Takes the rectangle and the wrap flags as given, without the fitting to page or cell that
// AddObjectImage does.
int32_t TWPVirtPage::AddImageRect(TWPTextObj* textObj, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t wrapFlags)
{
    auto image = std::make_unique<TWPVirtPageImage>();
    image->X = x, image->Y = y, image->Width = w, image->Height = h;
    image->TextObj = textObj;
    image->WrapFlags = wrapFlags;
    if (textObj) textObj->PlacedPage = PageNumber;
    Images.push_back(std::move(image));
    return ImageCount() - 1;
}

uint8_t TWPVirtPage::ClassifyImageWrap(const TWPTextObj& obj, int32_t x, int32_t width) const
{
    uint8_t flags = 0;
    // Wrap modes apply only to objects positioned relative to a paragraph or the page. Other
    // objects, and wrap values without a case below, get no wrap flag, though a text box is still
    // marked as one.
    if ((obj.Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage)) && obj.Wrap() < 7) {
        switch (obj.Wrap()) {
        case 0:
            flags = AutomaticWrap(x, width, LeftPx, WidthPx - RightPx);
            break;
        case 1:
            flags = wpwrap::TextLeft;
            break;
        case 2:
            flags = wpwrap::TextRight;
            break;
        case 4:
            flags = wpwrap::TextLeft | wpwrap::TextRight;
            break;
        case 6:
            flags = wpwrap::NoText;
            break;
        default:
            break;
        }
    }
    if (obj.Mode & wpobjmode::TextBox) flags |= wpwrap::TextBox;
    return flags;
}

// Text goes to the side with more room, and to the right on a tie. If both sides are narrower than
// a twelfth of the area, no text runs beside the image. For an area from 0 to 600 the limit is 50:
// an image at 40 with width 520 leaves 40 on each side and gets NoText, while one at 100 with
// width 200 leaves 100 and 300 and gets TextRight.
uint8_t TWPVirtPage::AutomaticWrap(int32_t x, int32_t width, int32_t left, int32_t right)
{
    const int32_t l = x - left;
    const int32_t r = right - (x + width);
    const int32_t q = ((right - left) / 6) / 2;
    return (l < q && r < q) ? wpwrap::NoText : (r >= l ? wpwrap::TextRight : wpwrap::TextLeft);
}

int32_t TWPVirtPage::AddObjectImage(TWPTextObj* textObj, int32_t anchor, int32_t yOffset, const TRect* cell)
{
    auto image = std::make_unique<TWPVirtPageImage>();
    image->X = MulDiv(textObj->RelX(), ResX, 1440);
    image->Y = MulDiv(textObj->RelY(), ResY, 1440) + yOffset;
    image->Width = MulDiv(textObj->Width(), ResX, 1440);
    image->Height = MulDiv(textObj->Height(), ResY, 1440);
    TWPRTFDataCollection* doc = DocumentOf(Block);
    if (!(doc && doc->Layout.Has(wpDontAdjustFloatingImagePosition))) {
        if (image->X + image->Width > WidthPx) image->X = WidthPx - image->Width;
        // Comes after the shift to the left, so an image wider than the page starts at 0 and runs
        // over the right edge.
        image->X = std::max(image->X, 0);
        if (image->Y + image->Height > HeightPx) image->Y = HeightPx - image->Height;
    }
    if (cell != nullptr) {
        // Paddings wider than a narrow cell leave it a pixel.
        const int32_t right = std::max(cell->Right, cell->Left + 1);
        const int32_t width = right - cell->Left;
        if (image->Width > width) {
            // The height is scaled before the width is overwritten, since the ratio needs the old
            // width: 200 by 100 in a cell 50 wide becomes 50 by 25. The product is 64 bits wide
            // against overflow, and the height stays at least 1.
            image->Height = std::max(1, int32_t(int64_t(image->Height) * width / image->Width));
            image->Width = width;
        }
        // The width was limited to the cell above, so the upper bound of the clamp can't fall
        // below the lower one, which std::clamp requires.
        image->X = std::clamp(image->X, cell->Left, right - image->Width);
        image->Y = std::max(image->Y, cell->Top);
    }
    ImageBottom = std::max(ImageBottom, image->Y + image->Height);
    ImageRight = std::max(ImageRight, image->X + image->Width);
    // Classified only now, because the automatic wrap depends on the final position and width.
    image->WrapFlags = ClassifyImageWrap(*textObj, image->X, image->Width);
    image->Page = this;
    image->Anchor = anchor;
    image->YOffset = yOffset;
    image->TextObj = textObj;
    textObj->PlacedPage = PageNumber;
    Images.push_back(std::move(image));
    return ImageCount() - 1;
}

// Hands over the images from index to the end, and their ownership with them. Their Page still
// points here until PutImage adopts them on a page. A bad index yields an empty list and changes
// nothing.
std::vector<std::unique_ptr<TWPVirtPageImage>> TWPVirtPage::TakeImages(int32_t index)
{
    std::vector<std::unique_ptr<TWPVirtPageImage>> taken;
    if (index < 0 || index >= ImageCount()) return taken;
    taken.assign(std::make_move_iterator(Images.begin() + index), std::make_move_iterator(Images.end()));
    // Drops the emptied pointers left by the move. The extents are then rebuilt from the images
    // that remain, as a maximum can't be lowered by subtraction.
    Images.resize(size_t(index));
    ImageBottom = ImageRight = 0;
    for (const auto& image : Images) {
        ImageBottom = std::max(ImageBottom, image->Y + image->Height);
        ImageRight = std::max(ImageRight, image->X + image->Width);
    }
    return taken;
}

void TWPVirtPage::PutImage(std::unique_ptr<TWPVirtPageImage> image)
{
    if (!image) return;
    image->Page = this;
    if (image->TextObj) image->TextObj->PlacedPage = PageNumber;
    ImageBottom = std::max(ImageBottom, image->Y + image->Height);
    ImageRight = std::max(ImageRight, image->X + image->Width);
    Images.push_back(std::move(image));
}

void TWPVirtPage::MoveObjectImage(TWPTextObj* textObj, int32_t x, int32_t y)
{
    if (TWPVirtPageImage* image = FindObjectImage(textObj)) {
        image->X = x, image->Y = y;
        image->WrapFlags |= wpwrap::Moved;
    }
}

TWPVirtPageImage* TWPVirtPage::FindObjectImage(const TWPTextObj* textObj) const
{
    for (const auto& image : Images)
        if (image->TextObj == textObj) return image.get();
    return nullptr;
}

bool TWPVirtPage::GetLine(int32_t i, TWPVirtPageLine& line)
{
    if (i < 0 || i >= LineCount) return false;
    line = Lines[size_t(i)];
    return true;
}

// An ordinary record with the wanted line number wins at once. Failing that, the last box record
// of the paragraph is returned, whatever its line number, or -1 if there is none.
int32_t TWPVirtPage::FindLineOfParagraph(const TParagraph* par, int32_t lineNr) const
{
    int32_t box = -1;
    for (int32_t i = 0; i < LineCount; ++i) {
        const TWPVirtPageLine& l = Lines[size_t(i)];
        if (l.Paragraph != par) continue;
        if (!(l.Flags & wpvl::Frame) && l.LineNr == lineNr) return i;
        if (l.Flags & wpvl::Box) box = i;
    }
    return box;
}

// Searches from the last record to the first, so of overlapping records the later one wins. With
// anyX the x position is ignored and only a text line can be hit, or else one within the tolerance
// t, which is 3 pixels at 96 dots per inch. Without anyX a text line goes before a box, and near
// misses don't count.
int32_t TWPVirtPage::FindLineAt(int32_t x, int32_t y, bool anyX)
{
    const int32_t t = ResY / 25;
    BelowAllLines = true;
    int32_t boxHit = -1, near = -1;
    for (int32_t i = LineCount - 1; i >= 0; --i) {
        const TWPVirtPageLine& l = Lines[size_t(i)];
        // Tested before the filters, so hidden, repeated and frame records also clear the flag. An
        // early return leaves it based on the records visited so far.
        if (l.Y > y) BelowAllLines = false;
        if ((l.Flags & wpvl::Repeated) || (l.Paragraph && l.Paragraph->HasOwnState(wpps::Hidden))) continue;
        if ((l.Flags & wpvl::Frame) && !(l.Flags & wpvl::Box)) continue;
        if (!anyX && !(l.X <= x && x <= l.X + l.Width)) continue;
        if (l.Y <= y && y <= l.Y + l.Height) {
            if (anyX) {
                if (l.Paragraph && !(l.Flags & wpvl::Frame)) return i;
            } else if (!(l.Flags & wpvl::Box)) {
                return i;
            } else if (boxHit < 0) {
                boxHit = i;
            }
        } else if (!(l.Flags & wpvl::Frame) && l.Y - t <= y && y <= l.Y + l.Height + t) {
            near = i;
        }
    }
    if (anyX && boxHit < 0) return near;
    return boxHit;
}

int32_t TWPVirtPage::FirstTextLineIndex() const
{
    for (int32_t i = 0; i < LineCount; ++i)
        if (IsTextRecord(Lines[size_t(i)])) return i;
    return -1;
}

// Goes by the largest Y and not by the last record, so the order of the records doesn't matter.
// Among lines at the same height the first record is kept.
int32_t TWPVirtPage::LastTextLineIndex() const
{
    int32_t best = -1;
    for (int32_t i = 0; i < LineCount; ++i)
        if (IsTextRecord(Lines[size_t(i)]) && (best < 0 || Lines[size_t(i)].Y > Lines[size_t(best)].Y)) best = i;
    return best;
}

bool TWPVirtPage::GetFirstTextLine(TParagraph*& par, int32_t& lineNr) const
{
    const int32_t i = FirstTextLineIndex();
    if (i < 0) {
        par = nullptr;
        lineNr = 0;
        return false;
    }
    par = Lines[size_t(i)].Paragraph;
    lineNr = Lines[size_t(i)].LineNr;
    return true;
}

TParagraph* TWPVirtPage::GetFirstParagraph(int32_t& pos, bool skipSpecial) const
{
    pos = 0;
    for (int32_t i = 0; i < LineCount; ++i) {
        const TWPVirtPageLine& l = Lines[size_t(i)];
        if (!IsTextRecord(l) || (skipSpecial && IsSpecial(l.Paragraph))) continue;
        // The first line on the page may lie in the middle of its paragraph, so the position is
        // that of the line and not simply 0.
        pos = l.Paragraph->LineStart(l.LineNr);
        return l.Paragraph;
    }
    return nullptr;
}

// Looks only at records with line number 0, so a paragraph continued from an earlier page isn't
// found by its later lines. The lowest such line at or above yLimit wins; if there is none, the
// result is null and y is -1.
TParagraph* TWPVirtPage::GetLastParagraph(int32_t yLimit, int32_t& y, bool skipSpecial) const
{
    TParagraph* result = nullptr;
    y = -1;
    for (int32_t i = 0; i < LineCount; ++i) {
        const TWPVirtPageLine& l = Lines[size_t(i)];
        if (!IsTextRecord(l) || l.LineNr != 0 || l.Y > yLimit || (skipSpecial && IsSpecial(l.Paragraph))) continue;
        if (l.Y > y) {
            y = l.Y;
            result = l.Paragraph;
        }
    }
    return result;
}

TWPVirtPageImage* TWPVirtPage::FindImageAt(int32_t x, int32_t y) const
{
    // Runs backwards so that the image added last wins where several overlap. Each rectangle is
    // widened by 2 pixels on all sides.
    for (int32_t i = ImageCount() - 1; i >= 0; --i) {
        const TWPVirtPageImage& im = *Images[size_t(i)];
        if (x >= im.X - 2 && x <= im.X + im.Width + 2 && y >= im.Y - 2 && y <= im.Y + im.Height + 2)
            return Images[size_t(i)].get();
    }
    return nullptr;
}

// On a hit x and y are changed from page to block coordinates: 120 in a placement that starts at
// 100 becomes 20. On a miss they stay as they were.
TWPRTFDataBlock* TWPVirtPage::FindBlockAt(int32_t& x, int32_t& y) const
{
    for (int32_t i = PlacementCount - 1; i >= 0; --i) {
        const TWPVirtPageBlockPlacement& p = Placements[size_t(i)];
        if (p.X <= x && x <= p.X + p.Width && p.Y <= y && y <= p.Y + p.Height) {
            x -= p.X;
            y -= p.Y;
            return p.Block;
        }
    }
    return nullptr;
}

bool TWPVirtPage::GetBlockPosition(const TWPRTFDataBlock* block, int32_t& x, int32_t& y) const
{
    for (int32_t i = 0; i < PlacementCount; ++i)
        if (Placements[size_t(i)].Block == block) {
            x = Placements[size_t(i)].X;
            y = Placements[size_t(i)].Y;
            return true;
        }
    // A miss clears the position here, whereas FindBlockOfKind leaves the caller's values alone.
    x = y = 0;
    return false;
}

TWPRTFDataBlock* TWPVirtPage::FindBlockOfKind(uint8_t kind, int32_t& x, int32_t& y) const
{
    for (int32_t i = 0; i < PlacementCount; ++i) {
        const TWPVirtPageBlockPlacement& p = Placements[size_t(i)];
        if (p.Block && p.Block->Kind() == kind) {
            x = p.X;
            y = p.Y;
            return p.Block;
        }
    }
    return nullptr;
}

// Tells whether text of width need can start at x in the band. 0 means that no wrapping image
// touches the band, 1 that one does but x can stay, 2 that there is no room, and 3 that an image
// limits the text or pushes x to the right. On 2 x is unchanged.
int32_t TWPVirtPage::FindFreeLeft(int32_t leftLimit, int32_t& x, int32_t rightLimit, int32_t bandTop, int32_t need,
                                  int32_t bandHeight) const
{
    const int32_t t = ResX / 25;
    int32_t result = 0, m = 0;
    for (const auto& ip : Images) {
        const TWPVirtPageImage& im = *ip;
        const bool overlaps = bandTop + bandHeight >= im.Y && bandTop < im.Y + im.Height;
        if ((im.WrapFlags & wpwrap::NoText) && overlaps) return 2;
        if (!(im.WrapFlags & (wpwrap::TextLeft | wpwrap::TextRight))) continue;
        if (!overlaps) continue;
        result = std::max(result, 1);
        const bool leftOnly = (im.WrapFlags & wpwrap::TextLeft) && !(im.WrapFlags & wpwrap::TextRight);
        if (x + need > im.X && leftOnly && im.X > leftLimit) return 2;
        if (im.X + im.Width + t > x && im.X < rightLimit) {
            if (((im.WrapFlags & wpwrap::TextLeft) || !(im.WrapFlags & wpwrap::TextRight)) && x + need <= im.X) {
                if (im.WrapFlags & wpwrap::TextLeft) result = 3;
            } else {
                // Text has to start behind the image plus the gap t. With x 100, need 50, a right
                // limit of 600 and a TextRight image at 90 of width 100, t is 3 at 96 dots per
                // inch, so x becomes 193 and the result is 3.
                const int32_t v = im.X + im.Width + t;
                if (v >= rightLimit - need) return 2;
                m = std::max(m, v);
                result = 3;
            }
        }
    }
    if (result == 3 && x < m) x = m;
    return result;
}

// The counterpart of FindFreeLeft for the end of the text. On entry right is the position an image
// must reach beyond to matter; on result 3 it becomes the left edge of the limiting image less the
// gap. With 100 on entry and an image from 300 to 400, it comes back as 297 at 96 dots per inch.
// On 0 and 1 it is unchanged.
int32_t TWPVirtPage::FindFreeRight(int32_t& right, int32_t limit, int32_t bandTop, int32_t bandHeight) const
{
    const int32_t t = ResX / 25;
    int32_t result = 0, m = INT_MAX;
    for (const auto& ip : Images) {
        const TWPVirtPageImage& im = *ip;
        if (!(im.WrapFlags & (wpwrap::TextLeft | wpwrap::TextRight))) continue;
        if (!(bandTop + bandHeight >= im.Y && bandTop < im.Y + im.Height)) continue;
        result = std::max(result, 1);
        const bool leftOnly = (im.WrapFlags & wpwrap::TextLeft) && !(im.WrapFlags & wpwrap::TextRight);
        if (im.X < limit && im.X + im.Width > right && (leftOnly || right < im.X)) {
            if (im.X < m) m = im.X - t;
            result = 3;
        }
    }
    if (result == 3) right = m;
    return result;
}

// Looks for a cell border near the pointer and returns the index of the cell's record, or -1 with
// code 0. Bit 1 of options allows the outer left and right edges, 4 the borders between cells and
// 8 the row bottom and table top. A side border hit without its bit ends the tests for that cell,
// and the search goes on with the next.
int32_t TWPVirtPage::HitTestTableBorder(int32_t x, int32_t y, int32_t& code, bool /*mode*/, uint32_t options) const
{
    const int32_t t = std::max(2, ResX / 20), h = t / 2;
    // A fixed pixel allowance of the engine below the pointer.
    constexpr int32_t kBelow = 17;
    code = 0;
    TWPRTFDataCollection* doc = DocumentOf(Block);
    const bool rowsFixed =
        doc && doc->Layout.Has(wpfIgnoreMinimumRowheight) && doc->Layout.Has(wpfIgnoreMaximumRowheight);
    for (int32_t i = LineCount - 1; i >= 0; --i) {
        const TWPVirtPageLine& rec = Lines[size_t(i)];
        if ((rec.Flags & wpvl::Repeated) || !(rec.Flags & wpvl::Frame) || !rec.Paragraph || !rec.Paragraph->IsCell())
            continue;
        const TParagraph* cell = rec.Paragraph;
        const TParagraph* row = cell->Parent();
        const int32_t l = rec.X, r = rec.X + rec.Width, top = rec.Y, b = rec.Y + rec.Height;
        if (top <= y && y <= b && l - t < x && x <= l && !cell->Prev()) {
            if (!(options & 1)) continue;
            code = wphit::LeftEdge;
            return i;
        }
        if (top <= y && y <= b && r - h <= x && x <= r + h) {
            if (!cell->Next()) {
                if (!(options & 1)) continue;
                code = wphit::RightEdge;
                return i;
            }
            if (!(options & 4)) continue;
            code = wphit::RowEnd;
            return i;
        }
        // Must stay ahead of the row bottom test, whose strip it overlaps at the left end of the
        // cell. It depends on no option bit.
        if (b - t < y + kBelow && y + kBelow <= b + h && l < x && x < l + 2 * t) {
            code = wphit::Corner;
            return i;
        }
        if ((options & 8) && !rowsFixed) {
            // For a cell bottom at 200 and 96 dots per inch, h is 2, so a pointer from 181 to 185
            // hits the border.
            if (b - h <= y + kBelow && y + kBelow <= b + h && l < x && x < r) {
                code = wphit::RowBottom | ((row && !row->Next()) ? wphit::LastRow : 0);
                return i;
            }
            if (top - t <= y && y <= top + t && l < x && x < r && row && !row->Prev()) {
                code = wphit::TableTop;
                return i;
            }
        }
    }
    return -1;
}

// Calls the event for each line of one kind, boxes or the others according to boxPass, so a full
// paint takes two calls. Lines are grouped into runs that share one parameter object, in which the
// handler can set how far its run extends.
void TWPVirtPage::FireLinePaintEvent(void* sender, TWPRTFEngineBasis* engine, const TWPVirtPagePaintEvent& event,
                                     bool inDesk, int32_t pageIndex, TCanvas* canvas, int32_t dx, int32_t dy,
                                     bool boxPass)
{
    if (!event || LineCount == 0) return;
    std::vector<std::unique_ptr<TWPVirtPagePaintParam>> runs;
    auto rect = [&](const TWPVirtPageLine& l) {
        return TRect {l.X + dx, l.Y + dy, l.X + dx + l.Width, l.Y + dy + l.Height};
    };
    for (int32_t i = 0; i < LineCount; ++i) {
        const TWPVirtPageLine& line = Lines[size_t(i)];
        if (!line.Paragraph || ((line.Flags & wpvl::Box) != 0) != boxPass) continue;
        TWPVirtPagePaintParam* taken = nullptr;
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            TWPVirtPagePaintParam& p = **it;
            // The end-before mark closes the run before the line can join it. The EndParagraph
            // mark is checked only after the event, so that paragraph still belongs to the run,
            // and its further lines join through the test for the same paragraph.
            if (p.EndBeforeParagraph == line.Paragraph) p.Finished = true;
            if ((!p.Finished && (p.EndParagraph || p.EndBeforeParagraph)) || p.Paragraph == line.Paragraph) {
                taken = &p;
                break;
            }
        }
        if (!taken) {
            runs.push_back(std::make_unique<TWPVirtPagePaintParam>());
            taken = runs.back().get();
            taken->InPaintDesktop = inDesk;
            taken->Canvas = canvas;
            taken->Page = this;
            taken->PageIndex = pageIndex;
            taken->FirstParagraph = line.Paragraph;
            taken->FirstRect = rect(line);
        }
        taken->Line = line;
        taken->LineRect = rect(line);
        taken->LineNr = line.LineNr;
        taken->Paragraph = line.Paragraph;
        event(sender, engine, *taken, false);
        if (taken->EndParagraph == line.Paragraph) taken->Finished = true;
    }
    // End calls come after all lines, the newest run first, and only for runs that asked for one.
    // The parameter still holds the last line of its run.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if ((*it)->WantEndCall) event(sender, engine, **it, true);
}

}  // namespace ov
