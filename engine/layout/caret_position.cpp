// Where positions are shown and what lies under a point: the mapping between window pixels,
// the displayed pages and the layout pixels of a virtual page, the caret rectangle, the hit
// test, mouse positioning and the scrolling that keeps the caret visible.
#include <algorithm>
#include <cmath>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/attr_table.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

// Twips or window pixels of a length in layout pixels on page p.
int32_t Scaled(int32_t v, double s, double z, int32_t res)
{
    // Example: 600 layout pixels at 600 per inch, on a 96 dpi screen at zoom 1.5, give 600 * 96 *
    // 1.5 / 600 = 144 window pixels. The product is rounded once, at the end, and a page without a
    // resolution gives 0 instead of a division by zero.
    return res > 0 ? int32_t(std::lround(double(v) * s * z / res)) : 0;
}

}  // namespace

bool IsHeaderFooterBlock(const TWPRTFDataBlock* b)
{
    return b && (b->Kind() == wpIsHeader || b->Kind() == wpIsFooter);
}

bool IsBodyLikeBlock(const TWPRTFDataBlock* b)
{
    return b && (b->Kind() == wpIsBody || b->Kind() == wpIsLoadedBody);
}

// Null comes back both for a null paragraph and for one whose owner is not a text block, so
// callers need only test the result.
TWPRTFDataBlock* BlockOfPar(const TParagraph* par)
{
    return par ? dynamic_cast<TWPRTFDataBlock*>(par->Owner()) : nullptr;
}

// The link is made on first use and attached only while the cursor has no engine at all. An engine
// that is already attached stays, even when it is not this one's link.
TWPRTFDataCursor& TWPRTFEnginePaint::Cur()
{
    TWPRTFDataCursor& cursor = RTFData()->Cursor();
    if (!cursor.GetEngine()) {
        if (!cursorLink_) cursorLink_ = MakeCursorLink(*this);
        cursor.SetEngine(cursorLink_.get());
    }
    return cursor;
}

// Detaches only the link that Cur() attached from this engine; a cursor linked to another engine
// is left alone. The cursor was handed a raw pointer, so this has to run while cursorLink_ still
// exists.
void TWPRTFEnginePaint::ReleaseCursorLink(TWPRTFDataCollection& doc)
{
    if (cursorLink_ && doc.Cursor().GetEngine() == cursorLink_.get()) doc.Cursor().SetEngine(nullptr);
}

// Adds the scaled offset to the corner of the displayed page and takes off the scroll position.
// Example: x = 600 at 600 per inch, 96 dpi, zoom 1, Left 20, ClipX 0 and LeftOffset 50 gives 96 +
// 20 - 50 = 66.
int32_t TWPRTFEnginePaint::PageToWindowX(const TWPDisplayedPage& r, const TWPVirtPage& p, int32_t x) const
{
    return Scaled(x, ScreenResolution, ZoomFactor, p.ResX) + r.Left + r.ClipX - LeftOffset;
}

int32_t TWPRTFEnginePaint::PageToWindowY(const TWPDisplayedPage& r, const TWPVirtPage& p, int32_t y) const
{
    return Scaled(y, ScreenResolution, ZoomFactor, p.ResY) + r.Top + r.ClipY - TopOffset;
}

// Returns an index into DisplayedPages, not a page number, or -1 when no displayed page shows the
// position. BlockOffsetX and BlockOffsetY are reset first and get values only for a block placed
// on the page, such as a header, so for body text they stay 0.
int32_t TWPRTFEnginePaint::FindPageOfPosition(TParagraph* par, int32_t pos)
{
    BlockOffsetX = BlockOffsetY = 0;
    TWPRTFDataBlock* active = ActiveText();
    if (!par || !active) return -1;
    TWPRTFDataBlock* block = BlockOfPar(par);
    // An unfinished body is laid out as far as this position before the paragraph's lines are
    // looked at; a paragraph still without lines would end in -1 below.
    if (block == active && LayoutUnfinished()) EnsurePositionLaidOut(par, pos);
    if (block == active) {
        // A cell clipped off by the table layout shows on the page of the cell before it; with
        // none left the position is on no page.
        while (par->LineCount() == 0 && par->HasOwnState(kStateClippedCell)) {
            par = par->Prev();
            if (!par) return -1;
        }
        if (par->LineCount() == 0) return -1;
        // The page index counts from 0 while PageNr counts from 1, hence the + 1 in the
        // comparisons: a line on page index 4 belongs to the record with PageNr 5. A negative
        // position is taken as 0.
        const int32_t page = par->GetPageIndexOfLine(par->LineOfPos(std::max(0, pos), false));
        // The records usually list every page in order: try the page's own index first.
        if (page >= 0 && page < DisplayedPageCount() && DisplayedPages[size_t(page)].PageNr == page + 1) return page;
        for (int32_t i = 0; i < DisplayedPageCount(); ++i)
            if (DisplayedPages[size_t(i)].PageNr == page + 1) return i;
        return -1;
    }
    if (!block) return -1;
    const int32_t n = DisplayedPageCount();
    if (n == 0) return -1;
    // One header or footer can show on many pages, so the search starts at the page the mouse last
    // used and wraps around. With 5 records and MousePageIndex 3 the order is 3, 4, 0, 1, 2, and
    // the first page that holds the block wins.
    const int32_t first = std::clamp(MousePageIndex, 0, n - 1);
    const auto& pages = PagesOf(*active).Pages;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = (first + k) % n;
        const int32_t nr = DisplayedPages[size_t(i)].PageNr;
        // A record may carry a number for which the body has no laid-out page; it is skipped
        // before the number is used as an index.
        if (nr < 1 || nr > int32_t(pages.size())) continue;
        int32_t bx = 0, by = 0;
        if (pages[size_t(nr - 1)]->GetBlockPosition(block, bx, by)) {
            BlockOffsetX = bx;
            BlockOffsetY = by;
            return i;
        }
    }
    return -1;
}

// Results are window pixels with the scroll position taken off. With caretMode the rectangle is
// that of the character at pos, without it that of the whole line. A pageIndex of -1 looks the
// page up, and a lineIndex below 0 finds the line from pos. CaretPageIndex is set along the way,
// and GetCaretRect reads it afterwards.
bool TWPRTFEnginePaint::GetPositionRect(TParagraph* par, int32_t pos, bool atLineEnd, int32_t pageIndex,
                                        int32_t lineIndex, bool caretMode, int32_t& height, int32_t& width, int32_t& y,
                                        int32_t& x)
{
    height = width = y = x = 0;
    CaretPageIndex = -1;
    pos = std::max(0, pos);
    if (!par) return false;
    if (pageIndex == -1) {
        pageIndex = FindPageOfPosition(par, pos);
        if (pageIndex < 0) return false;
    }
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return false;
    // Until the line is found the rectangle is the page's corner, 1 wide and 16 high. The function
    // returns true with these values when the paragraph's line has no record on the page.
    x = r.Left + r.ClipX - LeftOffset;
    y = r.Top + r.ClipY - TopOffset;
    width = 1;
    height = 16;
    // This is the index of the layout page, counted from 0, and not the index of the displayed
    // record that pageIndex holds.
    CaretPageIndex = r.PageNr - 1;

    // A header or footer paragraph is laid out on its own page, placed on this one.
    TWPVirtPage* linePage = page;
    int32_t dx = 0, dy = 0;
    TWPRTFDataBlock* block = BlockOfPar(par);
    if (block != ActiveText()) {
        int32_t bx = 0, by = 0;
        // The placement gives the shift from the block's own page to this one. A block that is not
        // placed on this page, or not laid out, has no position here.
        if (!block || !page->GetBlockPosition(block, bx, by)) return false;
        linePage = PlacedPageOf(*block);
        if (!linePage) return false;
        dx = bx, dy = by;
    }
    const int32_t n = par->CharCount();
    // atLineEnd matters only for a position inside the text. At or past the end the last line is
    // taken whatever the flag says.
    if (lineIndex < 0) lineIndex = pos >= n ? par->LastLineIndex() : par->LineOfPos(pos, atLineEnd);
    const int32_t rec = linePage->FindLineOfParagraph(par, lineIndex);
    if (rec < 0 || lineIndex >= par->LineCount()) return true;
    const TWPVirtPageLine& L = linePage->Lines[size_t(rec)];
    const TWPLineRecord& lr = par->Lines()[size_t(lineIndex)];
    const double s = ScreenResolution, z = ZoomFactor;
    const int32_t resX = page->ResX, resY = page->ResY;
    int32_t top = L.Y + dy;
    int32_t xp = 0;
    if (!caretMode) {
        // A negative TextX means that the text begins left of the line's own edge, so the
        // rectangle starts there; a positive one does not move it. The width is the room available
        // to the line, not the length of its text.
        xp = L.X + std::min(0, L.TextX);
        width = Scaled(lr.AvailWidth, s, z, resX);
        height = Scaled(L.Height, s, z, resY);
    } else {
        int32_t align = par->GetAttrDef(WPAT::Alignment, 0);
        int32_t charWidth = 0, charHeight = 0, ascent = 0;
        const auto& layout = par->CharLayout();
        // An empty paragraph has no characters to measure from, so the alignment alone places the
        // caret: with an available width of 4000 it stands at 2000 for alignment 1 and at 4000 for
        // alignment 2.
        if (lr.Length == 0 && (align == 1 || align == 2) && n == 0) {
            xp = L.X + (align == 1 ? lr.AvailWidth / 2 : lr.AvailWidth);
        } else if (pos < n) {
            xp = L.X + L.TextX + par->XFromPos(lineIndex, pos - lr.Start);
            // A character without width leaves charHeight at 0, which leads below to a caret one
            // pixel wide and as high as the line.
            if (size_t(pos) < layout.size() && layout[size_t(pos)].Width > 0) {
                charWidth = layout[size_t(pos)].Width;
                charHeight = layout[size_t(pos)].Height;
                ascent = layout[size_t(pos)].Ascent;
            }
        } else {
            xp = L.X + L.TextX + par->XFromPos(lineIndex, n - lr.Start);
            // XFromPos leaves out the advance of a paragraph's only character.
            if (n == 1 && !layout.empty()) xp += layout[0].Width;
            // Behind the last character the caret borrows its size from the nearest earlier
            // character that has a width, so trailing characters of zero width do not change its
            // height.
            for (int32_t i = std::min<int32_t>(n, int32_t(layout.size())) - 1; i >= 0; --i)
                if (layout[size_t(i)].Width > 0) {
                    charWidth = layout[size_t(i)].Width;
                    charHeight = layout[size_t(i)].Height;
                    ascent = layout[size_t(i)].Ascent;
                    break;
                }
            // Nothing in the paragraph has a width, as in an empty one: its default extent and
            // ascent give the caret its height.
            if (!charHeight && par->DefaultExtent()) {
                charHeight = par->DefaultExtent();
                ascent = par->DefaultAscent();
            }
        }
        if (charHeight > 0) {
            width = std::max(1, Scaled(charWidth, s, z, resX));
            height = Scaled(charHeight, s, z, resY);
            // The character box stands on the line's baseline.
            if (L.SpaceAbove > ascent) top += L.SpaceAbove - ascent;
        } else {
            width = 1;
            height = Scaled(L.Height, s, z, resY);
        }
    }
    // The placement's dy is already part of top, while dx is added only here; adding either again
    // would shift header and footer carets twice.
    y = PageToWindowY(r, *page, top);
    x = PageToWindowX(r, *page, xp + dx);
    return true;
}

// Takes window pixels in x and y and replaces them with twips from the corner of the page found.
// When it returns -1 both keep their window values, which lets a caller try again with them. With
// nearest set, -1 comes back only when no page is displayed.
int32_t TWPRTFEnginePaint::ScreenToPage(int32_t& x, int32_t& y, bool nearest)
{
    const int32_t dx = x + LeftOffset, dy = y + TopOffset;
    const int32_t n = DisplayedPageCount();
    if (n == 0) return -1;
    const bool aboveFirst = dy < DisplayedPages[0].Bottom && dy < DisplayedPages[0].Top;
    // The table is arranged in rows from the top: pages of one row share their top, and a row
    // ends above the next one. The row at the point is the last one starting at or above it.
    const auto begin = DisplayedPages.begin();
    // The binary search relies on the records being sorted by Top. Example: with tops 0, 0, 500,
    // 500 and dy = 300, below is 2 and rowStart goes back to 0, so records 0 and 1 form the row.
    // With below at 0 the loop does not start, so no index before the first record is read.
    const int32_t below = int32_t(std::upper_bound(begin, DisplayedPages.end(), dy,
                                                   [](int32_t v, const TWPDisplayedPage& r) { return v < r.Top; }) -
                                  begin);
    int32_t rowStart = below;
    while (rowStart > 0 && DisplayedPages[size_t(rowStart - 1)].Top == DisplayedPages[size_t(below - 1)].Top)
        --rowStart;
    int32_t found = -1, lastSpan = -1;
    const int32_t firstBelow = below < n ? below : -1;
    for (int32_t i = rowStart; i < below; ++i) {
        const TWPDisplayedPage& r = DisplayedPages[size_t(i)];
        if (dy < r.Bottom) {
            // Remembered even when the point lies beside the page, so that the nearest search can
            // fall back on a page at the same height. In the modes before wplayPageGap the
            // horizontal place is not tested at all.
            lastSpan = i;
            if (LayoutMode < wplayPageGap || (r.Left <= dx && dx < r.Right)) {
                found = i;
                break;
            }
        }
    }
    if (found < 0) {
        if (!nearest) return -1;
        // Order of preference: the first page for a point above it, then the last page of the row
        // at the point's height, then the first page that starts below, and at last the final
        // page.
        found = aboveFirst ? 0 : lastSpan >= 0 ? lastSpan : firstBelow >= 0 ? firstBelow : n - 1;
    }
    const TWPDisplayedPage& r = DisplayedPages[size_t(found)];
    // Twips for one window pixel: at zoom 1.5 on a 96 dpi screen this is 1440 / 144 = 10.
    const double f = 1440.0 / (ZoomFactor * ScreenResolution);
    x = int32_t(std::lround((dx - r.Left) * f));
    y = int32_t(std::lround((dy - r.Top) * f));
    return found;
}

// Turns x and y into twips as ScreenToPage does and names the zone of the page in area; the return
// value is the displayed index or -1. Area stays 0 when there is no page under the point or its
// layout page cannot be had.
int32_t TWPRTFEnginePaint::GetPageAreaAt(int32_t& x, int32_t& y, int32_t& area)
{
    area = 0;
    TWPRTFDataBlock* active = ActiveText();
    if (!active || !RTFData()->HasBlock(active)) return -1;
    const int32_t i = ScreenToPage(x, y, false);
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (i < 0 || !GetDisplayedPage(i, r, page)) return i;
    // Twips from the page corner, hidden margins included again.
    const int32_t s = std::max(1, ScreenResolution);
    // LeftPx and TopPx count in screen pixels without zoom: 96 of them at 96 dpi add 1440 twips.
    // Only the local copies are corrected; the caller's x and y stay relative to what is
    // displayed.
    const int32_t tx = x + ((r.DisplayFlags & wpdisp::HideSideMargins) ? MulDiv(r.LeftPx, 1440, s) : 0);
    const int32_t ty =
        y + ((r.DisplayFlags & wpdisp::HideTopBottomMargins) && IsBodyLikeBlock(active) ? MulDiv(r.TopPx, 1440, s) : 0);
    const int32_t resX = std::max(1, page->ResX), resY = std::max(1, page->ResY);
    auto tw = [&](int32_t px, int32_t res) { return MulDiv(px, 1440, res); };
    // 6 is the text area and stands when no test below applies. Top (1) and bottom (2) are tested
    // before left (3) and right (4), so a corner counts as top or bottom. 5 lies inside the
    // margins but below the page's content.
    area = 6;
    if (ty < tw(page->TopPx, resY))
        area = 1;
    else if (ty > tw(page->HeightPx - page->BottomPx, resY))
        area = 2;
    else if (tx < tw(page->LeftPx, resX))
        area = 3;
    else if (tx > tw(page->WidthPx - page->RightPx, resX))
        area = 4;
    else if (r.PageNr >= 1 && ty > MulDiv(r.ContentBottom, 1440, s))
        area = 5;
    return i;
}

// Looks for a target in a fixed order: handles of the selected object, floating images, table
// borders, then text lines. An image does not end the search, so object can come back together
// with a text position. Bit 1 of flags says that x and y already include hidden margins; bit 2
// takes the placed block under the point instead of going by the cursor. A false result can still
// carry an object or a sizerCode.
bool TWPRTFEnginePaint::GetPositionAtXY(int32_t pageIndex, int32_t x, uint8_t flags, bool inTwips, int32_t& sizerCode,
                                        TWPTextObj*& object, uint16_t& area, int32_t& pos, TParagraph*& par,
                                        TWPRTFDataBlock*& block, int32_t y)
{
    sizerCode = 0;
    object = nullptr;
    area = 0;
    pos = 0;
    par = nullptr;
    block = nullptr;
    HitBeyondLine = HitBelowAllLines = false;
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return false;
    TWPRTFDataCursor& cursor = Cur();
    TWPRTFDataBlock* cursorBlock = cursor.GetActiveBlock();
    // From here on null stands for a cursor in the main text; otherwise this is the header, footer
    // or other block being edited.
    if (cursorBlock == ActiveText()) cursorBlock = nullptr;
    if (inTwips) {
        x = MulDiv(x, page->ResX, 1440);
        y = MulDiv(y, page->ResY, 1440);
    }
    // Hidden margins first: placements and lines are at page coordinates.
    const int32_t s = std::max(1, ScreenResolution);
    if (!(flags & 1)) {
        if (r.DisplayFlags & wpdisp::HideSideMargins) x += MulDiv(r.LeftPx, page->ResX, s);
        if ((r.DisplayFlags & wpdisp::HideTopBottomMargins) && IsBodyLikeBlock(ActiveText()))
            y += MulDiv(r.TopPx, page->ResY, s);
    }

    // A header or footer: its own page, shifted by its placement.
    TWPRTFDataBlock* chosen = nullptr;
    TWPVirtPage* own = nullptr;
    int32_t ox = 0, oy = 0;
    // A placed block's own page is searched only while the cursor is in such a block or when the
    // caller asks with bit 2. With the cursor in the main text a point over a header is tested
    // against the main page alone.
    if (cursorBlock || (flags & 2)) {
        TWPRTFDataBlock* under = nullptr;
        if (InMousePositioning || (flags & 2)) {
            // Copies are passed because FindBlockAt turns the point into the block's own
            // coordinates, and x and y are still needed in those of the page.
            int32_t bx = x, by = y;
            under = page->FindBlockAt(bx, by);
        }
        // Without bit 2 the cursor's block is kept, except that during mouse positioning a point
        // over another header or footer moves from one to the other.
        if (flags & 2)
            chosen = under;
        else
            chosen = under && IsHeaderFooterBlock(under) && IsHeaderFooterBlock(cursorBlock) ? under : cursorBlock;
        int32_t bx = 0, by = 0;
        // The block counts only when it is placed on this very page and has been laid out;
        // otherwise the search goes on as if no block had been chosen.
        if (chosen && page->GetBlockPosition(chosen, bx, by) && (own = PlacedPageOf(*chosen)) != nullptr) {
            ox = bx, oy = by;
        } else {
            chosen = nullptr;
            own = nullptr;
        }
    }

    // The handles of a selected object.
    if (SizerPageIndex == pageIndex && cursor.SelectedObject) {
        static const uint16_t codes[8] = {1, 256, 2, 128, 10, 256, 9, 128};
        for (int32_t i = 0; i < 8; ++i) {
            const TRect& h = SizerRects[i];
            // Left and top edges belong to the handle, right and bottom edges do not. sizerCode is
            // the handle's number from 1 to 8; par is still null and the result false, so a caller
            // must look at sizerCode to notice the hit.
            if (h.Left <= x && x < h.Right && h.Top <= y && y < h.Bottom) {
                object = cursor.SelectedObject;
                sizerCode = i + 1;
                area = codes[i];
                return false;
            }
        }
    }

    // A floating image under the point, first in the header or footer; an image of the main
    // page that belongs to that header or footer was already found there.
    if (own) {
        // Images on the block's own page are kept in that page's coordinates, so the placement is
        // taken off the point first.
        if (TWPVirtPageImage* img = own->FindImageAt(x - ox, y - oy)) object = img->TextObj;
    }
    if (!object) {
        TWPVirtPageImage* img = page->FindImageAt(x, y);
        if (img && img->TextObj && !(chosen && BlockOfPar(img->TextObj->ParentPar) == chosen)) object = img->TextObj;
    }

    // A table border: the cell (for a row's bottom its last child) at its start or end.
    auto borderHit = [&](TWPVirtPage& on, int32_t bx, int32_t by) {
        int32_t code = 0;
        const int32_t frame = on.HitTestTableBorder(bx, by, code, false, EditOptions);
        if (frame < 0 || code == 0) return false;
        TParagraph* cell = on.Lines[size_t(frame)].Paragraph;
        if (!cell) return false;
        if (code == wphit::RowBottom && cell->HasChildren()) cell = cell->LastChild();
        par = cell;
        pos = code == wphit::RowBottom ? cell->CharCount() : 0;
        block = BlockOfPar(cell);
        area = uint16_t(code);
        LastFrameHit = frame;
        LastFrameHitPage = pageIndex;
        return true;
    };
    TWPVirtPage* linePage = own ? own : page;
    // lx and ly are always in the coordinates of linePage. Wherever linePage changes below, both
    // have to change with it.
    int32_t lx = x - (own ? ox : 0), ly = y - (own ? oy : 0);
    if (borderHit(*linePage, lx, ly)) return true;

    // The text line.
    int32_t li = linePage->FindLineAt(lx, ly, false);
    // Read after the exact search and not updated by the wider searches that follow.
    // SetCursorByMouse uses it to choose between the end and the start of the page.
    HitBelowAllLines = linePage->BelowAllLines;
    // A point outside the lines of the header or footer tries the main page before the nearest
    // line of the block itself, so that a click in the body can leave the header. Such a hit
    // counts as beyond the line until a character is found.
    if (li < 0 && own) {
        li = page->FindLineAt(x, y, true);
        if (li >= 0) {
            linePage = page, lx = x, ly = y;
            HitBeyondLine = true;
        }
    }
    if (li < 0) {
        li = linePage->FindLineAt(lx, ly, true);
        HitBeyondLine = li >= 0;
    }
    if (li < 0) {
        // The cursor's own header or footer where it is placed under the point.
        int32_t bx = x, by = y;
        TWPRTFDataBlock* under = page->FindBlockAt(bx, by);
        TWPVirtPage* underPage = under && under == cursorBlock ? PlacedPageOf(*under) : nullptr;
        if (!underPage) return false;
        lx = bx, ly = by;
        if (!object) {
            if (TWPVirtPageImage* img = underPage->FindImageAt(lx, ly)) object = img->TextObj;
        }
        if (borderHit(*underPage, lx, ly)) return true;
        linePage = underPage;
        li = linePage->FindLineAt(lx, ly, false);
        if (li < 0) {
            li = linePage->FindLineAt(lx, ly, true);
            HitBeyondLine = li >= 0;
        }
        // In this last attempt only a text line counts; a frame or box record ends the search
        // without a position.
        if (li < 0 || (linePage->Lines[size_t(li)].Flags & (wpvl::Frame | wpvl::Box))) return false;
    }
    const TWPVirtPageLine L = linePage->Lines[size_t(li)];
    // A hit up to 9 layout pixels right of the line's left edge counts as on the line, so a point
    // just at its start is not treated as one past its end.
    if (lx >= L.X && lx - L.X < 10 && lx <= L.X + L.Width) HitBeyondLine = false;
    par = L.Paragraph;
    if (!par) return false;
    block = BlockOfPar(par);
    const int32_t n = par->CharCount();
    if (L.Flags & (wpvl::Frame | wpvl::Box)) {
        pos = n;
    } else {
        // The line's start is the answer for an empty line or one that begins with a line feed; in
        // all other cases the horizontal place decides. Bit 0x1000 in area reports that a
        // character was really hit.
        pos = par->LineStart(L.LineNr);
        if (par->LineLength(L.LineNr) > 0 && pos < n && par->Text()[size_t(pos)] != u'\n') {
            bool onChar = false;
            pos = par->PosFromX(L.LineNr, lx - L.X - L.TextX, onChar);
            if (onChar) {
                area |= 0x1000;
                HitBeyondLine = false;
            } else {
                HitBeyondLine = true;
            }
        }
    }
    if (HitBeyondLine) {
        if (lx <= L.X) {
            area |= 0x200;
        } else {
            area |= 0x400;
            const bool onLineFeed = pos < n && par->Text()[size_t(pos)] == u'\n';
            // Only a single space counts. Example: in "ab cd" wrapped before the c, position 3
            // follows the space at 2 and steps back to 2. With two spaces before the c the
            // position would stay.
            const bool afterSpace =
                pos > 0 && par->IsSpaceAt(pos - 1) && !par->IsSpaceAt(pos) && !(pos >= 2 && par->IsSpaceAt(pos - 2));
            const bool endAfterLineFeed = pos == n && n > 0 && par->Text()[size_t(n - 1)] == u'\n';
            if (onLineFeed || afterSpace || endAfterLineFeed) {
                // A position on a line feed is already before it. After a space or a final line
                // feed it moves back by one, so the caret stays on the line that was clicked.
                if (!onLineFeed) --pos;
                // The hit test writes to the cursor here, and it only sets the flag. A caller that
                // needs to know the outcome has to clear it first, as SetCursorByMouse does.
                cursor.AtLineEnd = true;
            }
        }
    }
    // An image found earlier takes precedence over an object standing in the text at this
    // position.
    if (!object) object = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
    return true;
}

// Gives the displayed page's rectangle in window pixels and returns its layout page; all four
// edges stay 0 when null is returned.
TWPVirtPage* TWPRTFEnginePaint::GetPositionPageRect(TParagraph* par, int32_t pos, int32_t pageIndex, int32_t& bottom,
                                                    int32_t& right, int32_t& top, int32_t& left)
{
    bottom = right = top = left = 0;
    if (pageIndex == -1) pageIndex = FindPageOfPosition(par, std::max(0, pos));
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return nullptr;
    left = r.Left - LeftOffset, right = r.Right - LeftOffset;
    top = r.Top - TopOffset, bottom = r.Bottom - TopOffset;
    return page;
}

bool TWPRTFEnginePaint::GetPositionInPage(TWPRTFDataBlock* /*block*/, TParagraph* par, bool pageRelative, int32_t& y,
                                          int32_t& x, int32_t& pageIndex, int32_t pos)
{
    x = y = 0;
    int32_t h = 0, w = 0, wx = 0, wy = 0;
    // The page is looked up once and passed on, so that both calls below speak of the same
    // displayed page.
    pageIndex = FindPageOfPosition(par, pos);
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page) || !GetPositionRect(par, pos, false, pageIndex, -1, true, h, w, wy, wx))
        return false;
    // Back from window pixels to twips from the page's corner.
    const double f = 1440.0 / (ZoomFactor * std::max(1, ScreenResolution));
    // The result has gone through whole window pixels, so it is only as fine as one of them: at 96
    // dpi and zoom 1 the steps are 15 twips.
    x = int32_t(std::lround((wx + LeftOffset - r.Left - r.ClipX) * f));
    y = int32_t(std::lround((wy + TopOffset - r.Top - r.ClipY) * f));
    if (!pageRelative) {
        // Without pageRelative the origin is the corner inside the left and top margins, so a
        // position in a margin comes out negative.
        x -= MulDiv(page->LeftPx, 1440, std::max(1, page->ResX));
        y -= MulDiv(page->TopPx, 1440, std::max(1, page->ResY));
    }
    return true;
}

// Takes window pixels in x and y and gives back layout pixels of the page, hidden margins
// included. Work is done on the copies tx and ty, so x and y are unchanged when no page is found.
TWPVirtPage* TWPRTFEnginePaint::GetPageAtPoint(int32_t& x, int32_t& y, bool includeGap, int32_t& pageNumber,
                                               int32_t& pageIndex)
{
    pageNumber = 0;
    int32_t tx = x, ty = y;
    pageIndex = ScreenToPage(tx, ty, false);
    if (pageIndex < 0 && includeGap) {
        // The gap above a page belongs to it.
        const int32_t gap = MulDiv(YBetween, ScreenResolution, 1440);
        const int32_t dy = y + TopOffset, dx = x + LeftOffset;
        for (int32_t i = 0; i < DisplayedPageCount(); ++i) {
            const TWPDisplayedPage& r = DisplayedPages[size_t(i)];
            if (r.Top - gap <= dy && dy < r.Top && (LayoutMode < wplayPageGap || (r.Left <= dx && dx < r.Right))) {
                // The point is moved down to the page's top edge and looked up again, so the gap
                // yields the first row of the page and never a negative height.
                tx = x, ty = r.Top - TopOffset;
                pageIndex = ScreenToPage(tx, ty, false);
                break;
            }
        }
    }
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (pageIndex < 0 || !GetDisplayedPage(pageIndex, r, page)) return nullptr;
    const int32_t s = std::max(1, ScreenResolution);
    x = MulDiv(tx, page->ResX, 1440);
    y = MulDiv(ty, page->ResY, 1440);
    if (r.DisplayFlags & wpdisp::HideSideMargins) x += MulDiv(r.LeftPx, page->ResX, s);
    if ((r.DisplayFlags & wpdisp::HideTopBottomMargins) && IsBodyLikeBlock(ActiveText()))
        y += MulDiv(r.TopPx, page->ResY, s);
    pageNumber = r.PageNr;
    return page;
}

TWPRTFDataBlock* TWPRTFEnginePaint::GetPageBlock(uint8_t kind, int32_t pageIndex)
{
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return nullptr;
    // Kind 0 is the block the page belongs to, 1 the header, and every other value the footer.
    // Null also means that the page shows no such block.
    if (kind == 0) return page->Block;
    int32_t x = 0, y = 0;
    return page->FindBlockOfKind(kind == 1 ? wpIsHeader : wpIsFooter, x, y);
}

bool TWPRTFEnginePaint::BlockPlacementPosition(int32_t pageIndex, TWPRTFDataBlock* block, int32_t& x, int32_t& y)
{
    x = y = 0;
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    return GetDisplayedPage(pageIndex, r, page) && page->GetBlockPosition(block, x, y);
}

// The caller's pageIndex is honoured only for an object in the placed block that holds the cursor,
// since that block can show on several pages. In all other cases the page is found anew. All four
// results stay 0 when there is no image of the object on the page.
bool TWPRTFEnginePaint::GetObjectRect(TWPTextObj* textObject, int32_t pageIndex, int32_t& height, int32_t& width,
                                      int32_t& y, int32_t& x)
{
    height = width = y = x = 0;
    TParagraph* par = textObject ? textObject->ParentPar : nullptr;
    TWPRTFDataBlock* block = BlockOfPar(par);
    if (!block || !ActiveText()) return false;
    const bool placedBlock = block != ActiveText();
    if (!(placedBlock && block == Cur().GetActiveBlock() && pageIndex >= 0)) {
        pageIndex = -1;
        // A header's or footer's own page number says nothing about the pages that show it.
        if (!placedBlock && textObject->PlacedPage >= 0) {
            for (int32_t i = 0; i < DisplayedPageCount() && pageIndex < 0; ++i)
                if (DisplayedPages[size_t(i)].PageNr == textObject->PlacedPage + 1) pageIndex = i;
        }
        // Reached when the object has no recorded page or that page is not displayed: the place of
        // its character in the text decides instead.
        if (pageIndex < 0) pageIndex = FindPageOfPosition(par, std::max(0, textObject->GetCharPos()));
    }
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return false;
    TWPVirtPage* imagePage = page;
    int32_t dx = 0, dy = 0;
    if (placedBlock) {
        int32_t bx = 0, by = 0;
        imagePage = PlacedPageOf(*block);
        if (!imagePage || !page->GetBlockPosition(block, bx, by)) return false;
        dx = bx, dy = by;
    }
    const TWPVirtPageImage* image = imagePage->FindObjectImage(textObject);
    if (!image) return false;
    // An image placed at its own position on the page is drawn without the placement's offset.
    if (image->WrapFlags & wpwrap::Moved) dx = dy = 0;
    const double s = ScreenResolution, z = ZoomFactor;
    x = PageToWindowX(r, *page, image->X + dx);
    y = PageToWindowY(r, *page, image->Y + dy);
    width = Scaled(image->Width, s, z, page->ResX);
    height = Scaled(image->Height, s, z, page->ResY);
    return true;
}

// Works on the body's layout pages and not on the displayed ones, so it can answer while a run is
// still laying pages out. Results are twips from the page's corner; parTop is the top of the
// object's paragraph on that page. Objects outside the body give false.
bool TWPRTFEnginePaint::GetObjectPlaceOnPage(const TWPTextObj& object, int32_t& x, int32_t& y, int32_t& parTop)
{
    x = y = parTop = 0;
    TParagraph* par = object.ParentPar;
    const int32_t pos = object.GetCharPos();
    if (!par || pos < 0 || pos >= par->CharCount() || !HasData() || BlockOfPar(par) != BodyText()) return false;
    // Only looks at the store: asking for an object's place must not create one for a body that
    // has none.
    const TWPBlockPages* pages = PeekPagesOf(*BodyText());
    if (!pages) return false;
    const bool floating = object.GetPositionMode() != 0;
    const int32_t lineIndex = par->LineOfPos(pos, false);
    if (!floating && (lineIndex < 0 || lineIndex >= par->LineCount())) return false;
    // During an in-place run the vector still holds old pages behind the run's own. RunPageCount
    // stops before them, so that no outdated place is returned.
    for (int32_t k = 0; k < pages->RunPageCount(); ++k) {
        const TWPVirtPage& page = *pages->Pages[size_t(k)];
        if (page.ResX <= 0 || page.ResY <= 0) continue;
        int32_t px = 0, py = 0, top = 0;
        if (floating) {
            const TWPVirtPageImage* image = page.FindObjectImage(&object);
            if (!image) continue;
            px = image->X, py = image->Y, top = image->YOffset;
        } else {
            const int32_t rec = page.FindLineOfParagraph(par, lineIndex);
            if (rec < 0) continue;
            const TWPVirtPageLine& line = page.Lines[size_t(rec)];
            const TWPLineRecord& lr = par->Lines()[size_t(lineIndex)];
            const auto& layout = par->CharLayout();
            const int32_t ascent = size_t(pos) < layout.size() ? layout[size_t(pos)].Ascent : 0;
            px = line.X + line.TextX + par->XFromPos(lineIndex, pos - lr.Start);
            // The object stands on the baseline: with line.Y 1000, 90 above the baseline and an
            // ascent of 70 its top is at 1020.
            py = line.Y + line.SpaceAbove - ascent;
            // The highest line of the paragraph on this page is wanted. If the paragraph began on
            // an earlier page, this is the top of the part continued here.
            top = INT32_MAX;
            for (int32_t i = 0; i < page.LineCount; ++i)
                if (page.Lines[size_t(i)].Paragraph == par) top = std::min(top, page.Lines[size_t(i)].Y);
        }
        x = MulDiv(px, 1440, page.ResX);
        y = MulDiv(py, 1440, page.ResY);
        parTop = MulDiv(top, 1440, page.ResY);
        return true;
    }
    return false;
}

bool TWPRTFEnginePaint::GetPageStartPosition(int32_t pageIndex, TParagraph*& par, int32_t& pos)
{
    par = nullptr;
    pos = 0;
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return false;
    const int32_t i = page->FirstTextLineIndex();
    if (i < 0 || !page->Lines[size_t(i)].Paragraph) return false;
    par = page->Lines[size_t(i)].Paragraph;
    pos = par->LineStart(page->Lines[size_t(i)].LineNr);
    return true;
}

bool TWPRTFEnginePaint::GetPageEndPosition(int32_t pageIndex, TParagraph*& par, int32_t& pos)
{
    par = nullptr;
    pos = 0;
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (!GetDisplayedPage(pageIndex, r, page)) return false;
    const int32_t i = page->LastTextLineIndex();
    if (i < 0 || !page->Lines[size_t(i)].Paragraph) return false;
    par = page->Lines[size_t(i)].Paragraph;
    const int32_t line = page->Lines[size_t(i)].LineNr;
    // The position is the one after the line's last character, held to the paragraph's length: a
    // line that starts at 40 with length 12 in a paragraph of 50 characters gives 50.
    pos = std::min(par->CharCount(), par->LineStart(line) + par->LineLength(line));
    return true;
}

bool TWPRTFEnginePaint::GetPositionInPageWindow(TWPRTFDataBlock* /*block*/, TParagraph* par, uint8_t flags, int32_t& y,
                                                int32_t& x, int32_t& pageIndex, int32_t pos)
{
    int32_t h = 0, w = 0;
    pageIndex = FindPageOfPosition(par, pos);
    if (pageIndex < 0) return false;
    if (!GetPositionRect(par, pos, false, pageIndex, -1, true, h, w, y, x)) return false;
    // Without bit 2 the scroll position is added back, so the result counts from the start of the
    // whole displayed document. ScrollToPosition needs it so, to compare with TopOffset and
    // LeftOffset.
    if (!(flags & 2)) {
        x += LeftOffset;
        y += TopOffset;
    }
    return true;
}

// Places the caret for a click; x and y are twips from the page's corner, as ScreenToPage returns
// them. When no text is hit a fallback on the same page is sought, then a change of block is
// checked, and only then does the cursor move.
bool TWPRTFEnginePaint::SetCursorByMouse(int32_t pageIndex, int32_t x, bool extend, int32_t y, bool altDown)
{
    // A handler called from below that comes back into this function gets false. The flag also
    // tells the hit test that a click may go from one header or footer to another.
    if (InMousePositioning) return false;
    InMousePositioning = true;
    // Set before anything looks for a page: FindPageOfPosition starts its search for a header or
    // footer here and so stays on the page that was clicked.
    MousePageIndex = pageIndex;
    // Clears the flag on each of the many ways out; left set, it would make every later click
    // fail.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard {InMousePositioning};
    TWPRTFDataCursor& cursor = Cur();
    int32_t sizer = 0, pos = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TParagraph* par = nullptr;
    TWPRTFDataBlock* block = nullptr;
    const bool atLineEnd = cursor.AtLineEnd;
    cursor.AtLineEnd = false;  // the hit test sets it where the caret stays at a line's end
    // The return value is not used: par alone tells whether there is a position, and null leads to
    // the fallback below.
    GetPositionAtXY(pageIndex, x, 0, true, sizer, object, area, pos, par, block, y);
    const bool hitAtLineEnd = cursor.AtLineEnd;
    cursor.AtLineEnd = atLineEnd;
    bool endOfPage = false;
    if (!par) {
        TWPDisplayedPage r;
        TWPVirtPage* page = nullptr;
        if (!GetDisplayedPage(pageIndex, r, page)) return false;
        const int32_t topTw = MulDiv(page->TopPx, 1440, std::max(1, page->ResY));
        const int32_t bottomTw = MulDiv(page->HeightPx - page->BottomPx, 1440, std::max(1, page->ResY));
        // Between the top and bottom margins a click below all lines goes to the end of the page's
        // text, any other to its start. Outside them the footer or header is taken, at its first
        // paragraph.
        if (y >= topTw && y <= bottomTw) {
            if (HitBelowAllLines && GetPageEndPosition(pageIndex, par, pos))
                endOfPage = true;
            else
                GetPageStartPosition(pageIndex, par, pos);
        } else {
            int32_t bx = 0, by = 0;
            TWPRTFDataBlock* hf = page->FindBlockOfKind(y > bottomTw ? wpIsFooter : wpIsHeader, bx, by);
            if (hf) par = hf->GetFirstPar(), pos = 0;
        }
        block = BlockOfPar(par);
    }
    if (!par) return false;
    TWPRTFDataBlock* current = cursor.GetActiveBlock();
    const bool change = block && block != current;
    if (change) {
        bool allowed = true;
        // The tests after the handler only clear the flag, so a handler cannot force a change into
        // a read-only header or while changes are locked. A selection cannot be extended from one
        // block into another.
        if (OnChangeBlock) OnChangeBlock(*this, current, allowed, block);
        if (extend && current) allowed = false;
        if (block->Readonly && IsHeaderFooterBlock(block)) allowed = false;
        if (LockBlockChange) allowed = false;
        if (!allowed) return false;
        // The undo record is made before the active block changes. The switch is then checked, as
        // the cursor must not move into a block that did not become active.
        if (EditOptions & wpedit::wpActivateUndo) RTFData()->RecordUndo(nullptr, 1, 0, 0, false);
        cursor.SetActiveBlock(block);
        if (cursor.GetActiveBlock() != block) return false;
    }
    if (area == 2) HitBeyondLine = false;
    // Beyond a line's end the caret stays on that line; beside its start (0x200) it does not
    // belong to the line before.
    cursor.AtLineEnd = (HitBeyondLine || hitAtLineEnd) && !(area & 0x200);
    // The flag is kept and set again after the move, so that the caret stays at the line's end
    // whatever the move does to it.
    const bool keepAtEnd = cursor.AtLineEnd;
    if (extend && !altDown && !change)
        cursor.ExtendSelectionToCursor(par, pos, false);
    else
        cursor.MoveToParagraph(par, pos, false, true);
    cursor.AtLineEnd = keepAtEnd;
    // Set only when the click fell back on the end of the page and that is also the end of the
    // paragraph; any other click clears it.
    cursor.PageEndPar = endOfPage && pos >= par->CharCount() ? par : nullptr;
    cursor.RefreshWritingAttr();
    if (change) {
        PaintCacheValid = false;
        Invalidate();
    }
    return true;
}

// Unlike SetCursorByMouse this needs a real text position: there is no fallback to the page's
// start or end, and the active block is not switched here. x and y are window pixels.
bool TWPRTFEnginePaint::MoveCursorToPoint(int32_t x, int32_t y, bool select)
{
    const int32_t i = ScreenToPage(x, y, false);
    if (i < 0) return false;
    int32_t sizer = 0, pos = 0;
    TWPTextObj* object = nullptr;
    uint16_t area = 0;
    TParagraph* par = nullptr;
    TWPRTFDataBlock* block = nullptr;
    if (!GetPositionAtXY(i, x, 0, true, sizer, object, area, pos, par, block, y) || !par) return false;
    if (block && block->Readonly && IsHeaderFooterBlock(block)) return false;
    TWPRTFDataCursor& cursor = Cur();
    if (select)
        cursor.ExtendSelectionToCursor(par, pos, false);
    else
        cursor.MoveToParagraph(par, pos, false, true);
    return true;
}

// A nested call gets zeros and leaves CaretX and CaretY alone. The outer call stores the
// rectangle's corner there and also updates the cursor's page index.
void TWPRTFEnginePaint::GetCaretRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    x = y = width = height = 0;
    if (InCaretRect) return;
    InCaretRect = true;
    TWPRTFDataCursor& cursor = Cur();
    TParagraph* par = cursor.CaretPar();
    if (par && GetPositionRect(par, cursor.CaretPos(), cursor.AtLineEnd, -1, -1, true, height, width, y, x)) {
        if (CaretPageIndex >= 0) cursor.PageIndex = CaretPageIndex;
        if (par->ParagraphType() == wpptRow) {
            width = height;
        } else {
            const int32_t advance = width;
            // The width from GetPositionRect is the character's own. It is used only in overwrite
            // mode before a character; otherwise the caret is a bar of 2 pixels, or of 1 when it
            // is less than 8 high.
            width = height < 8 ? 1 : 2;
            if (!cursor.InsertMode && cursor.CaretPos() < par->CharCount()) width = std::max(1, advance);
        }
    } else if (HasData() && !DisplayedPages.empty()) {
        // With no position to show, the caret stands where the margins of the first displayed page
        // meet, 1 by 16 pixels. The margins are twips, scaled by f.
        const TTextHeader& h = RTFData()->Header();
        const TWPDisplayedPage& r = DisplayedPages[0];
        const double f = ScreenResolution * ZoomFactor / 1440.0;
        x = r.Left + r.ClipX - LeftOffset + int32_t(std::lround(h.LeftMargin() * f));
        y = r.Top + r.ClipY - TopOffset + int32_t(std::lround(h.TopMargin() * f));
        width = 1;
        height = 16;
    }
    CaretX = x;
    CaretY = y;
    InCaretRect = false;
}

void TWPRTFEnginePaint::ShowCursor()
{
    TWPRTFDataCursor& cursor = Cur();
    // When the caret is below the visible part it is brought to two thirds of the height: with 900
    // visible pixels the margin is 600, which leaves 300 below the caret's top.
    ScrollToPosition(cursor.CaretPar(), cursor.CaretPos(), false, VisibleHeight * 2 / 3, cursor.SelectedObject);
}

// True means that the view has moved. False covers both a position that cannot be shown and one
// that was already visible.
bool TWPRTFEnginePaint::ScrollToPosition(TParagraph* par, int32_t pos, bool forceTop, int32_t margin,
                                         TWPTextObj* object)
{
    if (!par || BlockOfPar(par) != Cur().GetActiveBlock()) return false;
    int32_t x = 0, y = 0, pageIndex = -1, h = 0, w = 0;
    if (!GetPositionInPageWindow(nullptr, par, 0, y, x, pageIndex, pos)) return false;
    // The caret's height decides whether its bottom is visible.
    int32_t wx = 0, wy = 0;
    // The call above discards the height, so the rectangle is fetched again on the page already
    // found. Only h is used.
    GetPositionRect(par, pos, false, pageIndex, -1, true, h, w, wy, wx);
    // A selected picture placed on a page is shown from its corner.
    int32_t ox = 0, oy = 0, ow = 0, oh = 0;
    if (object && object->GetPositionMode() != 0 && BlockOfPar(object->ParentPar) == ActiveText() &&
        GetObjectRect(object, -1, oh, ow, oy, ox)) {
        x = ox + LeftOffset;
        y = oy + TopOffset;
    }
    int32_t spaceBefore = 0;
    if (par->GetOwnAttr(WPAT::SpaceBefore, spaceBefore) && spaceBefore > 0)
        y += int32_t(std::lround(spaceBefore * ScreenResolution * ZoomFactor / 1440.0));
    const int32_t keepLeft = LeftOffset, keepTop = TopOffset;
    const double z = ZoomFactor;
    // A strip at the bottom that counts as not visible, so that a caret starting within it scrolls
    // the view.
    const int32_t lead = int32_t(std::lround(z * (LayoutMode < wplayPageGap ? 32 : 16)));
    if (forceTop) {
        SetTopOffset(y - margin);
    } else if (y < TopOffset) {
        SetTopOffset(y - 10);
    } else if (EditOptionsEx & (1u << 25)) {
        // Line-wise: just enough to show the line.
        const int32_t extent = std::max(16, h + 2);
        // Example: a caret 18 high needs 20. With 600 visible pixels, TopOffset 0 and y = 590 it
        // is past 580, and the offset becomes 590 - 600 + 20 = 10.
        if (y > TopOffset + VisibleHeight - extent) SetTopOffset(y - VisibleHeight + extent);
    } else if (y > TopOffset + VisibleHeight - lead) {
        SetTopOffset(y - margin);
    }
    if (x < LeftOffset)
        SetLeftOffset(x - 10);
    else if (x > LeftOffset + VisibleWidth - 32)
        SetLeftOffset(x - VisibleWidth * 2 / 3);
    // Compared after the setters have run, so an offset that they left as it was causes no
    // repaint.
    if (LeftOffset == keepLeft && TopOffset == keepTop) return false;
    PaintCacheValid = false;
    Invalidate();
    return true;
}

// A null first clears the stored range, and clearing when none is stored returns false. A null
// last means from startPos to the end of first, whatever endPos was passed. Setting the same range
// again returns true without new marks, handler call or repaint.
bool TWPRTFEnginePaint::SetHotStyleRange(TParagraph* first, TParagraph* last, int32_t flag, int32_t endPos,
                                         int32_t startPos)
{
    TWPRTFDataCursor& cursor = Cur();
    TWPRTFDataCursor::THotStyleRange& range = cursor.HotRange;
    const bool stored = range.First != nullptr;
    if (first && !last) {
        last = first;
        endPos = first->CharCount();
    }
    if (!first) {
        if (!stored) return false;
        range = {};
        if (OnDeactivateHotStyle) OnDeactivateHotStyle(*this);
    } else if (range.First == first && range.Last == last && range.StartPos == startPos && range.EndPos == endPos &&
               range.Flag == flag) {
        return true;
    } else {
        const int32_t mark = cursor.NextChangeNumber();
        // Every paragraph from first to last gets the same fresh number. The walk also ends with
        // the tree, so a last that does not follow first marks everything up to the end.
        for (TParagraph* p = first; p; p = p->NextInTree()) {
            p->SetHotMark(mark);
            if (p == last) break;
        }
        // Stored before the handler is called, so the handler already finds the new range in the
        // cursor. Replacing one range by another calls only this handler, not
        // OnDeactivateHotStyle.
        range = {first, last, startPos, endPos, flag};
        if (OnActivatingHotStyle) OnActivatingHotStyle(*this, first, startPos);
    }
    // Only marks the cached picture as outdated; asking for the repaint is left to the caller.
    PaintCacheValid = false;
    return true;
}

void TWPRTFEnginePaint::Invalidate()
{
    if (OnInvalidate) OnInvalidate();
}

}  // namespace ov
