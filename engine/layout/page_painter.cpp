// Painting pages: one page onto any canvas at any resolution (window, printer, images, PDF)
// with its mapping, paper, placed headers and footers, floating objects and lines; and the
// window: the desk, the displayed pages through an off-screen buffer, frames and numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/layout/block_pages.h"
#include "engine/layout/drawing_helpers.h"
#include "engine/layout/object_painter.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/line_painter.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/attr_cache.h"
#include "engine/model/engine_tables.h"
#include "engine/model/gdi_comments.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/section_blocks.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {

// Holds the paint lock and the engine's paint counters for one PaintPage.
class PagePaintScope {
public:
    // The lock is taken before the counters move. PaintPages lays out again only while PaintDepth
    // is 0, so a paint nested in this one cannot replace the pages being painted.
    PagePaintScope(TWPRTFEnginePaint& engine, uint32_t modes) : engine_(engine)
    {
        engine_.EnterPaintLock();
        ++engine_.PaintNesting;
        ++engine_.PaintDepth;
        engine_.CurrentPaintModes = modes;
    }
    // Undoes the constructor in reverse order and gives the lock back last. As a destructor it
    // also covers the early returns of PaintPage and exceptions.
    ~PagePaintScope()
    {
        engine_.CurrentPaintModes = 0;
        --engine_.PaintDepth;
        --engine_.PaintNesting;
        engine_.LeavePaintLock();
    }
    // A copy would lower the counters and leave the lock a second time.
    PagePaintScope(const PagePaintScope&) = delete;
    PagePaintScope& operator=(const PagePaintScope&) = delete;

private:
    TWPRTFEnginePaint& engine_;
};

bool IsHeaderOrFooter(const TWPRTFDataBlock* b)
{
    return b && (b->Kind() == wpIsHeader || b->Kind() == wpIsFooter);
}

// A body laid out before paragraphs left its tree: its pages may name freed paragraphs. (Only
// a body's runs record the tree they laid out.)
bool BodyPagesStale(TWPRTFDataCollection& doc)
{
    for (TWPRTFDataBlock* b : doc.Blocks()) {
        if (b->Kind() != wpIsBody) continue;
        // A body without pages is not stale, since there are no lines that could name a paragraph.
        // Pages laid out at generation 7 become stale as soon as the block reports 8.
        const auto* pages = static_cast<const TWPBlockPages*>(b->PeekPageStore());
        if (pages && !pages->Pages.empty() && pages->LaidOutGeneration != b->TreeChanges()) return true;
    }
    return false;
}

// Paints every line of a page (or of a placed block's page shifted by dx, dy): box records
// first so that their backgrounds lie under the text, then the text lines. An exception on
// one line is swallowed and counted; the page goes on with the next line.
void PaintLinesOf(TWPRTFEnginePaint& engine, TWPPagePaintState& state, TWPVirtPage& page, int32_t dx, int32_t dy)
{
    TWPLinePainter painter(engine, state);
    // The page is swapped for the time of this call because a header's page may be painted in the
    // middle of a body page. NumberPage is left alone, so fields in that header still show the
    // body page's number.
    TWPVirtPage* keep = state.Page;
    state.Page = &page;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < page.LineCount && size_t(i) < page.Lines.size(); ++i) {
            const TWPVirtPageLine& l = page.Lines[size_t(i)];
            if (!l.Paragraph) continue;
            const bool box = (l.Flags & wpvl::Box) != 0;
            // Pass 0 takes the box records and skips the rest, pass 1 does the opposite, so a
            // record is painted in one of the two.
            if (box != (pass == 0)) continue;
            // The shift is applied to a copy. The page's own record stays as laid out, which lets
            // the same header page be painted again under another body page with another shift.
            state.Line = l;
            state.Line.X = std::max(0, state.Line.X + dx);
            state.Line.Y += dy;
            const uint8_t type = l.Paragraph->ParagraphType();
            // Paragraph types from wpptGroup to wpptFooter are report bands and get a band frame
            // in place of a text line; this test relies on the order of the enum.
            const bool band = !box && type >= wpptGroup && type <= wpptFooter;
            try {
                if (band)
                    painter.PaintBandFrame();
                else
                    painter.PaintLine(dy);
            } catch (const std::exception&) {
                // A line that cannot be painted must not cost the rest of the page.
                ++state.LineExceptions;
            }
        }
    }
    // Cell borders over the text.
    for (int32_t i = 0; i < page.LineCount && size_t(i) < page.Lines.size(); ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        if (!l.Paragraph || !(l.Flags & wpvl::Box)) continue;
        state.Line = l;
        // The destination offset is added here for the borders, unlike in the passes above, where
        // the line goes to the painter with the placement's shift alone. X is first kept from
        // going below 0, then moved.
        state.Line.X = std::max(0, state.Line.X + dx) + std::max(0, state.OffsetX);
        state.Line.Y += dy + std::max(0, state.OffsetY);
        try {
            painter.PaintBoxBorders();
        } catch (const std::exception&) {
            ++state.LineExceptions;
        }
    }
    state.Page = keep;
}

// Called twice for a page, before and after its lines. The TextBox bit of the wrap flags is
// compared with behind, so an object is painted in one of the two calls and lies either under or
// over the text.
void PaintImages(TWPRTFEnginePaint& engine, TWPPagePaintState& state, TWPVirtPage& page, int32_t dx, int32_t dy,
                 bool behind)
{
    if (HasPaintMode(state.PaintModes, wppNoImages)) return;
    const bool pdf = HasPaintMode(state.PaintModes, wppInPaintForPDF);
    TCanvas& canvas = *state.Canvas;
    TWPTextObj* selected = GetSelectedObject(*engine.RTFData());
    const uint32_t objectModes = ObjectPaintModes(state.PaintModes, state.GrayText);
    // One screen pixel in the page's own pixels, at least 1: a page at 600 dpi on a 96 dpi screen
    // gives 6.
    const int32_t u = std::max(1, page.ResX / std::max(1, engine.ScreenResolution));
    for (int32_t i = 0; i < page.ImageCount(); ++i) {
        TWPVirtPageImage* image = page.GetImage(i);
        if (!image || !image->TextObj) continue;
        // An image with the Moved flag keeps its own position and does not follow the shift of the
        // placed block it belongs to.
        const bool own = image->WrapFlags & wpwrap::Moved;
        const int32_t ox = own ? 0 : dx, oy = own ? 0 : dy;
        // The clip band is in the page's layout pixels, and -1 in either value switches the test
        // off, as PDF output does. With ClipTop 1000 an image from 400 to 900 is skipped, while
        // one that ends exactly at 1000 is still painted.
        if (state.ClipTop != -1 && state.ClipHeight != -1 && !pdf &&
            !(state.ClipTop <= image->Y + image->Height + oy && image->Y + oy <= state.ClipTop + state.ClipHeight))
            continue;
        if (bool(image->WrapFlags & wpwrap::TextBox) != behind) continue;
        TWPTextObj& obj = *image->TextObj;
        const int32_t x = image->X + ox + std::max(0, state.OffsetX), y = image->Y + oy + std::max(0, state.OffsetY);
        const TRect r(x, y, x + image->Width, y + image->Height);
        // These bits are the proposal to the host. Its paint event may change them, so everything
        // below tests paint again instead of the conditions it was built from.
        uint32_t paint = wpobjpaint::Contents | wpobjpaint::Frame;
        if (&obj == selected) paint |= wpobjpaint::Selection;
        if (engine.OnTextObjectPaint)
            engine.OnTextObjectPaint(engine, obj, canvas, page.ResX, page.ResY, x, y, image->Width, image->Height,
                                     y + image->Height, &page, objectModes, paint);
        if (paint & wpobjpaint::Contents) {
            // The anchor is drawn before the object, so the object covers the part of the line
            // that runs under it. It appears for a selected object positioned relative to a
            // paragraph or page, and just where optional symbols are shown.
            if (&obj == selected && (obj.Mode & (wpobjmode::RelativeToPar | wpobjmode::RelativeToPage)) &&
                (engine.EditOptions & wpedit::wpObjectSelecting) &&
                HasPaintMode(state.PaintModes, wppShowSymbolsOptional) &&
                !(engine.ViewOptions() & wpview::DontDrawObjectAnchors))
                PaintObjectAnchor(obj, canvas, image->Anchor + ox + std::max(0, state.OffsetX),
                                  image->YOffset + oy + std::max(0, state.OffsetY), r, u);
            // The object's own handler takes the place of the built-in drawing.
            // PaintEmbeddedObject is told to leave the frame out, because the frame is drawn
            // further down for both ways.
            if (obj.OnPaintObject())
                obj.OnPaintObject()(obj, canvas, page.ResX, page.ResY, x, y, image->Width, image->Height,
                                    y + image->Height);
            else
                PaintEmbeddedObject(obj, canvas, r, objectModes, page.ResX, false);
        }
        if (paint & wpobjpaint::RedCross) PaintRedCross(canvas, r, u);
        // A frame value with none of its low four bits set draws nothing, even if higher bits are
        // set.
        if ((paint & wpobjpaint::Frame) && (obj.Frame() & 15))
            DrawObjectFrame(canvas, r.Left, r.Top, false, clBlack, page.ResX, obj.Frame(), r.Height(), r.Width());
        // Handles the host calls inactive are drawn but not offered to the hit test.
        if (paint & wpobjpaint::Selection)
            PaintObjectSelection(engine, obj, canvas, r, state.PaintModes, page.ResX,
                                 (paint & wpobjpaint::SizerRectsAreInactive) ? -1 : state.DisplayIndex);
    }
}

}  // namespace

// Works in two coordinate systems. Paper, page frame, margin lines, watermark and extern page are
// drawn first in destination pixels; then the canvas is mapped and grid, placements, objects and
// lines are drawn in the page's layout pixels. A zero width, height or resolution is worked out
// here. The page comes from the argument or, without one, from the table of displayed pages.
void TWPRTFEnginePaint::PaintPage(int32_t dispIndex, int32_t x, int32_t y, int32_t w, int32_t h, TCanvas& canvas,
                                  uint32_t modes, int32_t xRes, int32_t yRes, int32_t clipTop, int32_t clipHeight,
                                  uint16_t options, TWPVirtPage* page)
{
    PagePaintScope scope(*this, modes);
    // Cleared before the early returns, so that a paint that draws nothing does not leave the
    // count of an earlier one.
    LastPaintLineExceptions = 0;
    if (!HasData()) return;
    const bool desk = HasPaintMode(modes, wppInPaintDesktop);
    // The zoom belongs to the desk; printers, images and PDF are painted at 1.
    const double z = desk ? ZoomFactor : 1.0;
    // The engine's resolution comes first and the document's is the fallback. Both serve further
    // down for a page that carries no resolution of its own.
    const int32_t layoutX = GetResolutionX() > 0 ? GetResolutionX() : RTFData()->Props()->ResolutionX();
    const int32_t layoutY = GetResolutionY() > 0 ? GetResolutionY() : RTFData()->Props()->ResolutionY();

    // The record: from the table, or made from the page given.
    TWPDisplayedPage record;
    TWPVirtPage* tablePage = nullptr;
    // A page given is painted whatever the table holds (samples paint pages of their own).
    const bool inTable = dispIndex >= 0 && dispIndex < DisplayedPageCount();
    if (inTable && !page) {
        GetDisplayedPage(dispIndex, record, tablePage);
    } else if (page) {
        // Page sizes are in twips, 1440 to the inch, and the record wants screen pixels: a width
        // of 12240 twips at 96 dpi becomes 816. Fields not set here keep the defaults of the
        // record.
        const int32_t sr = ScreenResolution;
        record.PageNr = 0;
        record.WidthPx = MulDiv(page->PageWidth, sr, 1440);
        record.HeightPx = MulDiv(page->PageHeight, sr, 1440);
        record.LeftPx = MulDiv(page->LeftMargin, sr, 1440);
        record.TopPx = MulDiv(page->TopMargin, sr, 1440);
        record.RightPx = MulDiv(page->RightMargin, sr, 1440);
        record.BottomPx = MulDiv(page->BottomMargin, sr, 1440);
        record.Color = PaperColor;
    } else {
        return;
    }
    if (xRes == 0) xRes = canvas.PixelsPerInchX();
    if (yRes == 0) yRes = canvas.PixelsPerInchY();
    const int32_t sr = std::max(1, ScreenResolution);
    // The record counts in screen pixels, so the width is converted to the destination's
    // resolution: 816 pixels at 96 dpi become 2550 at 300 dpi. The zoom is not part of this, which
    // is why PaintPages passes its own zoomed sizes.
    if (w == 0) {
        const int32_t pw = desk && (options & wpdisp::HideSideMargins) ? record.WidthPx - record.LeftPx - record.RightPx
                                                                       : record.WidthPx;
        w = MulDiv(pw, xRes, sr);
    }
    if (h == 0) {
        int32_t ph = record.HeightPx;
        // The used height wins over hidden top and bottom margins when both are asked for. A
        // negative ContentBottom means that no used height is known, and the next choice applies.
        if ((options & wpdisp::UsedHeightOnly) && record.ContentBottom >= 0)
            ph = record.ContentBottom - record.TopPx;
        else if (desk && (options & wpdisp::HideTopBottomMargins))
            ph = record.HeightPx - record.TopPx - record.BottomPx;
        h = MulDiv(ph, yRes, sr);
    }
    // The part of the page hidden at its left and top, in destination pixels. It moves the content
    // but not the paper rectangle, and the vertical part counts only while a body is the active
    // text.
    int32_t cx = 0, cy = 0;
    if (desk) {
        cx = MulDiv(record.ClipX, xRes, sr);
        if (ActiveText() && (ActiveText()->Kind() == wpIsBody || ActiveText()->Kind() == wpIsLoadedBody))
            cy = MulDiv(record.ClipY, yRes, sr);
    }
    const TRect pageRect {x, y, x + w, y + h};
    if (!HasPaintMode(modes, wppNoPageBackground)) {
        // White paper is left out where the destination is to stay transparent or is a PDF. Paper
        // of another colour is filled there as well.
        const bool skipWhite = HasPaintMode(modes, wppWhiteIsTransparent) || HasPaintMode(modes, wppInPaintForPDF);
        if (!(skipWhite && (record.Color == clWhite || record.Color == clWindow))) {
            // The canvas belongs to the caller and its state is not saved yet at this point, so
            // the brush is put back by hand.
            const TBrush keep = canvas.Brush();
            canvas.Brush() = TBrush {record.Color, bsSolid};
            canvas.FillRect(pageRect);
            canvas.Brush() = keep;
        }
    }
    // The frame lies one pixel outside the page: x 10 with width 100 gives a frame from 9 that is
    // 102 wide. Desk pages get theirs from PaintPages.
    if (!desk && HasPaintMode(modes, wppPrintPageFrame)) FrameRectangle(canvas, x - 1, y - 1, clBlack, 1, h + 2, w + 2);
    // Up to the assignment further down, a null page means that the page comes from the table.
    // Margin lines, watermark and extern page depend on that, so the assignment must stay below
    // them.
    if (!page && HasPaintMode(modes, wppShowMargins)) PaintMarginLines(canvas, record, pageRect, desk, options);
    if (!page && OnPaintWatermark && !HasPaintMode(modes, wppNoWatermarks))
        PaintWatermark(canvas, record, pageRect, dispIndex, modes, desk || (options & 16), xRes, yRes, z);
    // Comes before the test for a page to paint, so a table entry that has an extern page but no
    // laid-out page still shows it.
    if (!page && record.ExternPageRef && OnPaintExternPage)
        OnPaintExternPage(*this, canvas, pageRect.Left, pageRect.Top, pageRect, dispIndex, record.ExternPageRef, xRes,
                          yRes);
    // From here on page is the one to paint, whichever way it came. If the table has none, the
    // paper and what was drawn on it remain.
    if (!page) page = tablePage;
    if (!page) return;
    // Lines that may name freed paragraphs are never read: the page stays empty until the body
    // is laid out again.
    if (BodyPagesStale(*RTFData())) return;

    // The mapping from the page's layout pixels to the destination.
    const int32_t saved = canvas.SaveDC();
    // Stays 1 except in the last mapping below, which works out its own scale.
    PrintZoom = 1;
    const int32_t pageResX = page->ResX > 0 ? page->ResX : layoutX;
    const int32_t pageResY = page->ResY > 0 ? page->ResY : layoutY;
    // These stay 0 wherever the canvas mapping moves the page. They are set just in the unscaled
    // case, where the drawing code has to add them to its coordinates itself.
    int32_t offsetX = 0, offsetY = 0;
    if (options & 1024) {
        // The resolutions serve as extents, so one inch of the page becomes one inch of the
        // destination, without the zoom: 600 page pixels cover 96 pixels on a 96 dpi canvas.
        canvas.SetMapMode(mmAnisotropic);
        canvas.SetWindowExt(pageResX, pageResY);
        canvas.SetViewportExt(xRes, yRes);
        canvas.SetViewportOrg(x + cx, y + cy);
    } else if (options & 256) {
        // The same scale as a world transform, with the zoom included: 96 dpi at zoom 1.5 for a
        // 600 dpi page gives 0.24.
        double sx = xRes * z / pageResX, sy = yRes * z / pageResY;
        // Bit 16 fits the page into w by h. The smaller of the two ratios is used in both
        // directions, so the page keeps its proportions and does not stick out.
        if ((options & 16) && page->WidthPx > 0 && page->HeightPx > 0)
            sx = sy = std::min(double(w) / page->WidthPx, double(h) / page->HeightPx);
        TXForm xf;
        xf.eM11 = sx, xf.eM22 = sy, xf.eDx = x + cx, xf.eDy = y + cy;
        // Bit 512 turns the page by 180 degrees: both axes run backwards and the origin moves to
        // the far corner, so the page's bottom right pixel lands where the top left one was.
        if (options & 512) {
            xf.eDx += page->WidthPx * sx, xf.eDy += page->HeightPx * sy;
            xf.eM11 = -sx, xf.eM22 = -sy;
        }
        canvas.SetWorldTransform(xf);
    } else if ((options & 64) || ((options & 16) && page->WidthPx == w && page->HeightPx == h)) {
        // The scale stays; the destination offset moves the lines.
        offsetX = x + cx, offsetY = y + cy;
    } else {
        // The page's size is mapped to its size on the destination. A page 5100 pixels wide at 600
        // dpi gets a viewport of 816 pixels on a 96 dpi screen at zoom 1.
        int32_t vw = 0, vh = 0;
        if ((options & 16) && page->WidthPx > 0 && page->HeightPx > 0) {
            const double s = std::min(double(w) / page->WidthPx, double(h) / page->HeightPx);
            vw = int32_t(std::lround(page->WidthPx * s)), vh = int32_t(std::lround(page->HeightPx * s));
        } else {
            vw = int32_t(std::lround(double(page->WidthPx) * xRes * z / pageResX));
            vh = int32_t(std::lround(double(page->HeightPx) * yRes * z / pageResY));
        }
        // An extent of 0 would make the mapping and the division for PrintZoom meaningless; such a
        // page gets its origin and nothing else.
        if (page->WidthPx > 0 && page->HeightPx > 0 && vw > 0 && vh > 0) {
            canvas.SetMapMode(mmAnisotropic);
            canvas.SetWindowExt(page->WidthPx, page->HeightPx);
            canvas.SetViewportExt(vw, vh);
            // How much larger than on an unzoomed screen the page comes out. In the example above
            // 816 / 5100 * 600 / 96 is 1; a zoom of 2 doubles it, and a 300 dpi printer gives
            // 3.125.
            PrintZoom = double(vw) / page->WidthPx * pageResX / sr;
        }
        canvas.SetViewportOrg(x + cx, y + cy);
    }

    // One state serves the body page and the placed blocks alike, so whatever is changed for a
    // placement has to be set back before the next layer is painted.
    TWPPagePaintState state;
    state.Canvas = &canvas;
    state.PaintModes = modes;
    state.Page = page;
    state.NumberPage = page;
    state.OffsetX = offsetX;
    state.OffsetY = offsetY;
    state.ClipTop = clipTop;
    state.ClipHeight = clipHeight;
    state.BandMode = (options & 32) != 0;
    state.DestX = x;
    state.DestWidth = w;
    state.HideSideMargins = (options & wpdisp::HideSideMargins) != 0;
    // Outside the desk the index is -1, which keeps a print or a sample from recording sizing
    // handles for the hit test.
    state.DisplayIndex = desk ? dispIndex : -1;
    state.OnePixel = std::max(1, pageResY / sr);
    // Misspellings are marked on the desk only.
    state.ShowSpellMarks = desk && !(ViewOptions() & wpview::DisableMisspellMarkers);
    // The page break line and the grid need the mapping set above, as they draw in layout pixels,
    // and they come before the text so that it lies over them.
    PaintPageBreakLine(canvas, *page, dispIndex, desk, options);
    PaintGrid(canvas, *page, modes);
    try {
        // Placed headers and footers under and over the text, floating objects behind it. On
        // the desk the layers not being edited are greyed: the placed blocks while the body
        // is edited, the body while a header or footer is.
        TWPRTFDataBlock* cursorBlock = GetCursorBlock(*RTFData());
        // With a header or footer as the active text, or with no active text, no blocks are placed
        // around the page.
        const bool placements = ActiveText() && !IsHeaderOrFooter(ActiveText());
        const int32_t u = std::max(1, pageResY / sr);
        // A placed block that left the document is not painted; asked of the document's groups,
        // not of its whole list of blocks, as every page of many sections places blocks.
        std::shared_ptr<const TWPSectionBlocks> groups;
        // Runs once before and once after the body: the first run paints the placements of layer
        // 0, the second those of the other layers. The section groups are fetched at the first
        // placement that needs them and kept for both runs.
        auto paintPlacements = [&](bool firstPass) {
            if (!placements) return;
            for (int32_t i = 0; i < page->PlacementCount && size_t(i) < page->Placements.size(); ++i) {
                const TWPVirtPageBlockPlacement pl = page->Placements[size_t(i)];
                if ((pl.Layer == 0) != firstPass) continue;
                if (!pl.Block) continue;
                if (!groups) groups = SectionBlocksOf(*RTFData());
                // Must stand before anything reads the block. Until now pl.Block has been no more
                // than a pointer to compare, and it may name a block that is gone.
                if (!groups->Holds(pl.Block)) continue;
                const bool headerFooter = IsHeaderOrFooter(pl.Block);
                // Headers and footers have a page of their own to paint. For another kind of block
                // placed stays null, and at most the edit frame is drawn.
                TWPVirtPage* placed = headerFooter ? PlacedPageOf(*pl.Block) : nullptr;
                state.InPlacement = true;
                // A placed header is grey while the cursor is in the body or in another header or
                // footer, and normal while the cursor is in it. A placed block of another kind
                // turns grey when a header or footer is edited.
                state.GrayText = desk && HasPaintMode(modes, wppGrayHeaderFooter) && cursorBlock &&
                    cursorBlock != pl.Block && (headerFooter || IsHeaderOrFooter(cursorBlock));
                // A placed block is laid out from the top of its own page, at the page's side
                // margins: the placement moves it down to its place and by the page's shift.
                const int32_t dx = placed ? pl.X : 0, dy = placed ? pl.Y : 0;
                if (placed && !HasPaintMode(modes, wppNoHeaderFooter)) {
                    PaintImages(*this, state, *placed, dx, dy, true);
                    PaintLinesOf(*this, state, *placed, dx, dy);
                }
                // The frame of the placement: blue around the block being edited in a page
                // view, grey around headers and footers when their areas are shown.
                const TRect frame(pl.X + std::max(0, offsetX), pl.Y + std::max(0, offsetY),
                                  pl.X + pl.Width + std::max(0, offsetX),
                                  std::min(pl.Y + pl.Height, page->HeightPx) + std::max(0, offsetY));
                // The edit frame goes before the area frame, so a header being edited shows the
                // blue one and not both.
                const bool editFrame = HasPaintMode(modes, wppPrintPageFrame) &&
                    HasPaintMode(modes, wppShowFocusOptional) && pl.Block == cursorBlock;
                const bool areaFrame = !editFrame && HasPaintMode(modes, wppShowSpecialTextAreas) && headerFooter;
                if (editFrame || areaFrame) {
                    const TPen keepPen = canvas.Pen();
                    const TBrush keepBrush = canvas.Brush();
                    canvas.Pen() = TPen {TColor(editFrame ? 0xFF0000 : 0x808080), 0, psDot, pmCopy};
                    // Rectangle also fills its inside; a clear brush leaves the text already
                    // painted there visible.
                    canvas.Brush().Style = bsClear;
                    if (editFrame)
                        canvas.Rectangle(frame);
                    else
                        canvas.Rectangle(frame.Left + u, frame.Top, frame.Right - u, frame.Bottom);
                    canvas.Pen() = keepPen;
                    canvas.Brush() = keepBrush;
                }
                if (placed && !HasPaintMode(modes, wppNoHeaderFooter))
                    PaintImages(*this, state, *placed, dx, dy, false);
                // Set back for each placement, since the body's objects and lines are painted with
                // the same state afterwards.
                state.InPlacement = false;
                state.GrayText = false;
            }
        };
        paintPlacements(true);
        // The body turns grey when the cursor stands in a block other than the active text, but
        // only on a desk that shows the focus.
        state.GrayText = HasPaintMode(modes, wppGrayHeaderFooter) && HasPaintMode(modes, wppShowFocusOptional) &&
            desk && cursorBlock && cursorBlock != ActiveText();
        PaintImages(*this, state, *page, 0, 0, true);
        // The host's line events enclose the body's lines: the first comes after the objects
        // behind the text, the second before the objects in front of it.
        if (OnCustomLinePaintBefore)
            page->FireLinePaintEvent(nullptr, this, OnCustomLinePaintBefore, desk, dispIndex, &canvas, 0, 0, false);
        PaintLinesOf(*this, state, *page, 0, 0);
        if (OnCustomLinePaintAfter)
            page->FireLinePaintEvent(nullptr, this, OnCustomLinePaintAfter, desk, dispIndex, &canvas, 0, 0, false);
        PaintImages(*this, state, *page, 0, 0, false);
        state.GrayText = false;
        paintPlacements(false);
        // Written as the last thing on a PDF page, and just when the painted lines left the
        // letter-spacing state on.
        if (HasPaintMode(modes, wppInPaintForPDF) && state.LetterSpacing) AddGdiCommentText(canvas, 605, TRect {}, "");
    } catch (...) {
        // Lines swallow std::exception themselves; whatever still arrives here, from a host event
        // for instance, ends the page. The canvas is restored and the count published before the
        // exception goes on to the caller.
        canvas.RestoreDC(saved);
        LastPaintLineExceptions = state.LineExceptions;
        throw;
    }
    canvas.RestoreDC(saved);
    LastPaintLineExceptions = state.LineExceptions;
}

// Hands the page to the host's watermark event. When mapped, the host draws in screen pixels of
// the unzoomed page; otherwise it gets the destination rectangle and the destination's resolution.
void TWPRTFEnginePaint::PaintWatermark(TCanvas& canvas, const TWPDisplayedPage& record, const TRect& pageRect,
                                       int32_t dispIndex, uint32_t modes, bool mapped, int32_t xRes, int32_t yRes,
                                       double zoom)
{
    const int32_t saved = canvas.SaveDC();
    // The host may change the canvas as it likes or throw. The destructor brings the saved state
    // back in both cases, before the page's own mapping is set.
    struct Restore {
        TCanvas& c;
        int32_t level;
        ~Restore() { c.RestoreDC(level); }
    } restore {canvas, saved};
    canvas.SetTextAlign(0);
    canvas.Font() = TFont {};
    TRect r = pageRect;
    int32_t rx = xRes, ry = yRes;
    if (mapped && record.WidthPx > 0 && record.HeightPx > 0) {
        // The page's screen pixels fill the page rectangle, whatever the zoom.
        canvas.IntersectClipRect(pageRect);
        // The clip comes before the mapping because pageRect is in destination pixels; under the
        // new mapping the same numbers would mean another area.
        canvas.SetMapMode(mmAnisotropic);
        canvas.SetWindowExt(record.WidthPx, record.HeightPx);
        canvas.SetViewportExt(pageRect.Width(), pageRect.Height());
        canvas.SetViewportOrg(pageRect.Left, pageRect.Top);
        r = TRect(0, 0, record.WidthPx, record.HeightPx);
        // The coordinates are screen pixels now, so the host is told the screen's resolution and
        // not that of the destination.
        rx = ry = ScreenResolution;
    }
    OnPaintWatermark(*this, canvas, r, dispIndex, record.PageNr, record.WatermarkRef, rx, ry, zoom, modes);
}

void TWPRTFEnginePaint::PaintMarginLines(TCanvas& canvas, const TWPDisplayedPage& record, const TRect& pageRect,
                                         bool desk, uint16_t options)
{
    // The page's size is the divisor for all four lines.
    if (record.WidthPx <= 0 || record.HeightPx <= 0) return;
    // The margins in destination pixels, in proportion to the page rectangle.
    const int32_t w = pageRect.Right - pageRect.Left, h = pageRect.Bottom - pageRect.Top;
    // On a desk that hides the side margins the page rectangle starts at the text, so a margin
    // line would cut through it. The same holds for top and bottom.
    const bool sides = !(desk && (options & wpdisp::HideSideMargins));
    const bool topBottom = !(desk && (options & wpdisp::HideTopBottomMargins));
    const TPen keep = canvas.Pen();
    canvas.Pen() = TPen {clBtnShadow, 0, psDot, pmCopy};
    auto vertical = [&](int32_t px) {
        canvas.MoveTo(px, pageRect.Top);
        canvas.LineTo(px, pageRect.Bottom);
    };
    auto horizontal = [&](int32_t py) {
        canvas.MoveTo(pageRect.Left, py);
        canvas.LineTo(pageRect.Right, py);
    };
    // In proportion to the rectangle: a left margin of 96 in a page of 816 lies at 48 when the
    // rectangle is 408 wide. Right and bottom margins are measured from the far edge, and a margin
    // of 0 draws nothing, as it would lie on the edge.
    if (sides && record.LeftPx > 0) vertical(pageRect.Left + MulDiv(record.LeftPx, w, record.WidthPx));
    if (sides && record.RightPx > 0) vertical(pageRect.Right - MulDiv(record.RightPx, w, record.WidthPx));
    if (topBottom && record.TopPx > 0) horizontal(pageRect.Top + MulDiv(record.TopPx, h, record.HeightPx));
    if (topBottom && record.BottomPx > 0) horizontal(pageRect.Bottom - MulDiv(record.BottomPx, h, record.HeightPx));
    canvas.Pen() = keep;
}

// Runs under the page's mapping, so the line is placed in layout pixels, across the page at its
// top margin. The first page has no break above it and gets no line.
void TWPRTFEnginePaint::PaintPageBreakLine(TCanvas& canvas, const TWPVirtPage& page, int32_t dispIndex, bool desk,
                                           uint16_t options)
{
    // Where a page begins in the view that shows page breaks as lines: dashed where the text
    // asked for the break, dotted where the page was full.
    if (LayoutMode != wplayShowManualPageBreaks || !desk || dispIndex < 1 || !(options & 8)) return;
    // With the text width limited, a page that was merely full gets no line, while a break the
    // text asked for is still shown.
    if (!page.ForcedBreak && (EditBoxModes & wpembox::wpemLimitTextWidth)) return;
    const TPen keep = canvas.Pen();
    canvas.Pen() = TPen {TColor(0xFF0000), 1, page.ForcedBreak ? psDash : psDot, pmCopy};
    canvas.MoveTo(0, page.TopPx);
    canvas.LineTo(page.WidthPx, page.TopPx);
    canvas.Pen() = keep;
    if (ViewOptions() & wpview::ShowPageNRinGap) {
        // Indexes start at 0, so without a host text the number is that of the page ending above
        // the line: the second page, index 1, shows "1".
        const std::string text = OnGetPageGapText ? OnGetPageGapText(*this, dispIndex) : std::to_string(dispIndex);
        const TFont font = canvas.Font();
        const uint32_t align = canvas.GetTextAlign();
        canvas.Font().Name = "Tahoma";
        canvas.Font().Height = -10;
        canvas.Font().Color = TColor(0xFF0000);
        // Aligned so that the text ends at the page's right edge and stands on the line instead of
        // below it.
        canvas.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        canvas.TextOut(page.WidthPx, page.TopPx, Utf8ToUtf16(text));
        canvas.SetTextAlign(align);
        canvas.Font() = font;
    }
}

void TWPRTFEnginePaint::PaintGrid(TCanvas& canvas, const TWPVirtPage& page, uint32_t modes)
{
    if (HasPaintMode(modes, wppTextAsBlocks)) return;
    const bool rows = HasPaintMode(modes, wppPaintHGrid), columns = HasPaintMode(modes, wppPaintVGrid);
    if (!rows && !columns) return;
    const TPen keepPen = canvas.Pen();
    const TFont keepFont = canvas.Font();
    canvas.Font().Name = "Tahoma";
    // Four points in the page's pixels, 33 at 600 dpi. The negative sign asks for the height of
    // the characters without the leading.
    canvas.Font().Height = -MulDiv(4, page.ResY, 72);
    canvas.Pen() = TPen {clBtnShadow, 0, psSolid, pmCopy};
    // A spacing too small to draw (or not a number) draws no grid rather than a solid page.
    auto step = [](double cm, int32_t res) { return cm / 2.54 * res; };
    const double dy = step(GridSpacingY, page.ResY), dx = step(GridSpacingX, page.ResX);
    if (rows && dy >= 1.0) {
        for (int32_t i = 0;; ++i) {
            const int32_t y = int32_t(std::lround(i * dy));
            if (y > page.HeightPx) break;
            canvas.MoveTo(0, y);
            canvas.LineTo(page.WidthPx, y);
            canvas.TextOut(0, y, Utf8ToUtf16(std::to_string(i)));
        }
    }
    if (columns && dx >= 1.0) {
        for (int32_t i = 0;; ++i) {
            const int32_t x = int32_t(std::lround(i * dx));
            if (x > page.WidthPx) break;
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, page.HeightPx);
            // Column 0 gets its line but no number; the rows write their own 0 into that corner.
            if (i > 0) canvas.TextOut(x, 1, Utf8ToUtf16(std::to_string(i)));
        }
    }
    canvas.Pen() = keepPen;
    canvas.Font() = keepFont;
}

// Paints the visible part of the document, normally into a buffer that is then copied to the
// canvas and serves later paints as long as the view stays inside it. Bit 1 of flags drops the
// buffered picture, 2 paints straight to the canvas, 4 leaves the background unpainted, and 8 says
// that the window has the focus.
void TWPRTFEnginePaint::PaintPages(TCanvas& canvas, int32_t width, int32_t height, uint8_t flags)
{
    if (ViewLocked || !HasData()) return;
    // A paint that comes before the host's answer to typed text would meet the edited
    // paragraph without valid lines, and ask for the whole document to be laid out again.
    if (TypedReformatPending && PaintDepth == 0) ReformatTypedPages();
    // A host that lays out once its events are done may be asked to paint first, after an edit
    // removed or joined paragraphs: the body is laid out before its pages are painted.
    if (PaintDepth == 0 && BodyPagesStale(*RTFData())) ReformatAll(false, false);
    // Remembered without bit 1, the request for a fresh picture, which belongs to this one paint.
    LastPaintFlags = uint8_t(flags & ~1u);
    // Views without separate pages show paper everywhere, so the background itself takes the paper
    // colour.
    const TColor background = LayoutMode <= wplayShowManualPageBreaks ? PaperColor : DeskColor;
    auto fillBackground = [&](TCanvas& target, const TRect& r) {
        const TBrush keep = target.Brush();
        target.Brush() = TBrush {background, bsSolid};
        target.FillRect(r);
        target.Brush() = keep;
    };
    // Zoom and screen resolution are divisors further down. This return comes before the buffer
    // and the hooks, so the host sees no begin or end event for such a paint.
    if (VisibleWidth < 1 || VisibleHeight < 1 || ZoomFactor <= 0 || ScreenResolution < 1) {
        fillBackground(canvas, {0, 0, width, height});
        return;
    }
    const bool direct = flags & 2;
    if (!InUpdate && !direct) {
        const TSize size = PaintBitmap ? PaintBitmap->DeviceSize() : TSize {0, 0};
        // The buffer is made 32 pixels larger each way, so small enlargements of the window reuse
        // it: one made for a width of 800 still serves 832. A new buffer holds no picture yet,
        // hence the invalid cache.
        if (!PaintBitmap || size.cx < width || size.cy < height) {
            PaintBitmap = canvas.CreateBuffer({width + 32, height + 32});
            PaintCacheValid = false;
        }
    }
    // The hooks see one begin and one end however deeply paints nest, and the end on every path.
    struct BufferPaint {
        TWPRTFEnginePaint& e;
        ~BufferPaint() { e.EndBufferPaint(); }
    } bufferPaint {*this};
    // The guard stands before this call on purpose: the depth is raised before the host's begin
    // event runs, so it must be lowered again even if that event throws.
    BeginBufferPaint(direct ? nullptr : PaintBitmap.get());
    LastPaintWidth = width, LastPaintHeight = height, LastPaintCanvas = &canvas;
    if (flags & 1) PaintCacheValid = false;
    const int32_t L = std::max(0, LeftOffset);
    int32_t T = std::max(0, TopOffset);
    // The endless area repeats the document: with a height of 1000, an offset of 2500 shows the
    // part at 500.
    if ((ViewOptions() & wpview::InfiniteTextArea) && DocumentHeight > 0 && T > DocumentHeight) T %= DocumentHeight;
    const TSize bufferSize = PaintBitmap ? PaintBitmap->DeviceSize() : TSize {width, height};
    // The size that is painted. For the buffer it includes the spare border, which is what lets a
    // small scroll be served from the cache; direct painting covers the visible part.
    const int32_t BW = direct ? VisibleWidth : bufferSize.cx, BH = direct ? VisibleHeight : bufferSize.cy;
    // During an update the last picture is shown again instead of painting pages.
    if (InUpdate && PaintBitmap) {
        canvas.CopyRect({0, 0, width, height}, *PaintBitmap, {0, 0, width, height});
        return;
    }
    // The visible part must lie wholly in the buffered part. With CacheTop 100, a buffer of 632
    // and a visible height of 600, an offset of 120 ends at 720 and fits within 732; an offset of
    // 140 ends at 740 and needs a new paint.
    const bool inside =
        L >= CacheLeft && T >= CacheTop && L + VisibleWidth <= CacheLeft + BW && T + VisibleHeight <= CacheTop + BH;
    if (!direct && PaintCacheValid && inside) {
        canvas.CopyRect({0, 0, width, height}, *PaintBitmap,
                        {L - CacheLeft, T - CacheTop, L - CacheLeft + width, T - CacheTop + height});
        return;
    }
    TCanvas& target = direct ? canvas : *PaintBitmap;
    // Set before the pages are painted, so that an invalidation made by a host event during the
    // paint is kept and not overwritten at the end.
    if (!direct) PaintCacheValid = true;
    CacheLeft = L, CacheTop = T;
    if (!(flags & 4)) fillBackground(target, {0, 0, BW, BH});
    uint32_t modes = 0;
    const uint32_t view = ViewOptions();
    auto add = [&](TWPPaintMode m) { modes |= PaintMode(m); };
    if (!(view & wpview::DontGrayHeaderFooterInLayout)) add(wppGrayHeaderFooter);
    if (!(view & wpview::HideSelection)) add(wppShowSelection);
    // Must follow the line that adds the selection, because it takes it away again for a window
    // without focus.
    if ((view & wpview::HideSelectionNonFocussed) && !(flags & 8)) modes &= ~PaintMode(wppShowSelection);
    if (view & wpview::DrawHeaderFooterLines) add(wppShowSpecialTextAreas);
    if (view & wpview::ShowGridlines) add(wppShowGridlines);
    if (RTFData()->Layout.Has(wpTableRowIndicator)) add(wppShowTableRowIndicator);
    if (!(view & wpview::DisableHotStyles)) add(wppShowHotStyles);
    // The comparisons rely on the order of the layout modes. Continuous views have neither headers
    // nor paper of their own, the gap views have paper but no headers, and the page views have a
    // frame as well.
    if (LayoutMode <= wplayShowManualPageBreaks)
        add(wppNoHeaderFooter), add(wppNoPageBackground);
    else if (LayoutMode <= wplayExtendedPageGap)
        add(wppNoHeaderFooter);
    else
        add(wppPrintPageFrame);
    // Stands after the choice by layout mode, since it removes the frame that choice may have
    // added.
    if (view & wpview::DontPaintPageFrame) modes &= ~PaintMode(wppPrintPageFrame);
    if (flags & 8) add(wppShowFocusOptional);
    if (view & wpview::DrawPageMarginLines) add(wppShowMargins);
    if (LayoutMode == wplayLayout) add(wppNoHeaderFooter);
    OpaqueSelectionPainted = false;
    SizerPageIndex = -1;  // the handles are recorded again as the pages are painted
    const bool gapModes = LayoutMode == wplayPageGap || LayoutMode == wplayExtendedPageGap;
    // The arrangement places pages in rows that only move down, and no page reaches into the
    // next row: the pages to look at start a row before the row that reaches the buffer's top,
    // and end below its bottom. Looking at every page would make each paint of a long
    // document cost more.
    int32_t first = int32_t(std::upper_bound(DisplayedPages.begin(), DisplayedPages.end(), CacheTop,
                                             [](int32_t y, const TWPDisplayedPage& r) { return y < r.Top; }) -
                            DisplayedPages.begin());
    // The first round goes to the start of the row reaching the buffer's top, the second to the
    // row before it. With tops 0, 0, 1100, 1100 and CacheTop 1200 the search gives 4, and the
    // rounds lead to 2 and then 0.
    for (int rows = 0; rows < 2 && first > 0; ++rows) {
        const int32_t rowTop = DisplayedPages[size_t(first - 1)].Top;
        while (first > 0 && DisplayedPages[size_t(first - 1)].Top == rowTop) --first;
    }
    for (int32_t i = first; i < DisplayedPageCount(); ++i) {
        // A copy, because PaintPage runs host events and a reference into the table would not
        // survive a change of it.
        const TWPDisplayedPage r = DisplayedPages[size_t(i)];
        TRect t {r.Left - CacheLeft, r.Top - CacheTop, r.Right - CacheLeft, r.Bottom - CacheTop};
        // Rows only move down, so the first page below the buffer ends the loop. A page outside at
        // the left, right or top is merely skipped, as others may follow.
        if (t.Top > BH) break;
        if (t.Right < 0 || t.Bottom < 0 || t.Left > BW) continue;
        if (gapModes) {
            const TBrush keep = target.Brush();
            target.Brush() = TBrush {PaperColor, bsSolid};
            // Fills the desk at both sides of the page with the paper colour, so that the page
            // looks as wide as the window.
            target.FillRect({0, t.Top, t.Left, t.Bottom});
            target.FillRect({t.Right, t.Top, VisibleWidth + 32, t.Bottom});
            target.Brush() = keep;
        }
        const int32_t ry = GetResolutionY();
        const double z = ZoomFactor;
        // The height hidden at the page's top, converted from zoomed screen pixels to layout
        // pixels.
        const int32_t c = int32_t(ry * double(r.ClipY) / z / ScreenResolution);
        // The first layout pixel worth painting, with half an inch to spare for content that
        // reaches beyond its line. A page starting 200 pixels above the buffer, at zoom 1, 96 dpi
        // and a layout of 600, gives 1250 - 300 = 950 when nothing is hidden.
        const int32_t clipTop = (t.Top < 0 ? int32_t(ry * double(-t.Top) / z / ScreenResolution) : 0) - c - ry / 2;
        const int32_t b = std::min(t.Bottom, BH);
        // Measured from the page's top and not from clipTop, plus an inch, so the band ends well
        // below the visible part. The last page pixel in the buffer is used when the page goes on
        // below it.
        const int32_t clipHeight = int32_t(std::lround(ry * double(b - t.Top) / z / ScreenResolution)) + ry - c + 1;
        // The sizes of the table already contain the zoom and the hidden margins, so they are
        // passed on and PaintPage does not work them out.
        PaintPage(i, t.Left, t.Top, t.Width(), t.Height(), target,
                  modes | PaintMode(wppShowSymbolsOptional) | PaintMode(wppInPaintDesktop), ScreenResolution,
                  ScreenResolution, clipTop, clipHeight, r.DisplayFlags, nullptr);
        // The page's decoration on the desk.
        if (LayoutMode >= wplayShrunkenLayout) {
            const TPen keepPen = target.Pen();
            const TBrush keepBrush = target.Brush();
            target.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
            target.Brush().Style = bsClear;
            // The outline lies one pixel outside the paper and thus does not cover the page's
            // content.
            target.Rectangle(t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1);
            // A page too narrow for it gets no shadow. Otherwise two lines at the right and bottom
            // form it, and t grows by 2 so that what follows keeps clear of it.
            if (t.Width() > 5) {
                target.Pen().Color = TColor(0x151515);
                target.MoveTo(t.Right + 1, t.Top + 2);
                target.LineTo(t.Right + 1, t.Bottom + 1);
                target.LineTo(t.Left + 1, t.Bottom + 1);
                target.Pen().Color = TColor(0x505050);
                target.MoveTo(t.Right + 2, t.Top + 2);
                target.LineTo(t.Right + 2, t.Bottom + 2);
                target.LineTo(t.Left + 1, t.Bottom + 2);
                t.Right += 2, t.Bottom += 2;
            }
            t = {t.Left - 1, t.Top - 1, t.Right + 1, t.Bottom + 1};
            target.Pen() = keepPen;
            target.Brush() = keepBrush;
        }
        if (gapModes) {
            const TPen keepPen = target.Pen();
            target.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
            target.MoveTo(0, t.Top - 1), target.LineTo(VisibleWidth + 32, t.Top - 1);
            target.MoveTo(0, t.Bottom), target.LineTo(VisibleWidth + 32, t.Bottom);
            target.Pen() = keepPen;
        }
        // Uses the rectangle grown by outline and shadow, so the selection frame encloses them
        // too.
        if (i == SelectedPage) {
            const TPen keepPen = target.Pen();
            target.Pen() = TPen {clBlue, 2, psSolid, pmCopy};
            const TPoint pts[5] = {{t.Left - 2, t.Top - 2},
                                   {t.Right + 3, t.Top - 2},
                                   {t.Right + 3, t.Bottom + 3},
                                   {t.Left - 2, t.Bottom + 3},
                                   {t.Left - 2, t.Top - 2}};
            target.Polyline(pts);
            target.Pen() = keepPen;
        }
        if ((view & wpview::ShowPageNRinGap) && LayoutMode >= wplayShowManualPageBreaks) {
            // In single page mode the table index does not tell the position in the document, so
            // the current page's index is added: 4 + 0 with a first number of 1 shows 5.
            const int32_t n = (SinglePageMode ? CurrentPageIndex : 0) + i + RTFData()->Layout.FirstPageNumber;
            const TFont keepFont = target.Font();
            const uint32_t keepAlign = target.GetTextAlign();
            target.Font().Name = "Tahoma";
            target.Font().Height = -12;
            target.Font().Color = clBlack;
            target.SetTextAlign(TA_LEFT | TA_TOP);
            std::string text = OnGetPageGapText ? OnGetPageGapText(*this, n) : std::string();
            if (gapModes) {
                target.Font().Style = fsBold;
                if (!OnGetPageGapText) text = "--- " + std::to_string(n);
                const std::u16string u(text.begin(), text.end());
                const int32_t keepBk = target.GetBkMode();
                target.SetBkMode(TRANSPARENT);
                // Ends 7 pixels before the visible right edge. The width has to be measured after
                // the bold style is set, or the text would be placed too far to the right.
                target.TextOut(VisibleWidth - 7 - target.TextWidth(u), t.Bottom + 3, u);
                target.SetBkMode(keepBk);
            } else {
                target.Font().Style = 0;
                if (!OnGetPageGapText) text = std::to_string(n);
                const std::u16string u(text.begin(), text.end());
                const int32_t left = (t.Left + t.Right) / 2;
                const TPen keepPen = target.Pen();
                const TBrush keepBrush = target.Brush();
                target.Pen() = TPen {clBlack, 1, psSolid, pmCopy};
                target.Brush() = TBrush {clWhite, bsSolid};
                // The box begins at the middle of the page, just below it, and is 10 pixels wider
                // than the text, which is set in by 5 at the left.
                target.Rectangle(left, t.Bottom + 3, left + target.TextWidth(u) + 10, t.Bottom + 20);
                target.TextOut(left + 5, t.Bottom + 4, u);
                target.Pen() = keepPen;
                target.Brush() = keepBrush;
            }
            target.Font() = keepFont;
            target.SetTextAlign(keepAlign);
        }
    }
    if (!direct) {
        // The last chance for the host to draw into the finished buffer. Copies served from the
        // cache do not come here; they already contain what was drawn.
        if (OnBeforeBufferCopy) OnBeforeBufferCopy(*this);
        canvas.CopyRect({0, 0, width, height}, *PaintBitmap, {0, 0, width, height});
    }
}

// Raises the depth in any case but calls the host at the outermost level alone. A null buffer
// tells it that the paint goes straight to the canvas.
void TWPRTFEnginePaint::BeginBufferPaint(TCanvas* buffer)
{
    if (BufferPaintDepth++ == 0 && OnBeginPaint) OnBeginPaint(*this, buffer);
}

// A call without a matching begin is ignored, so the depth cannot become negative and suppress
// later events.
void TWPRTFEnginePaint::EndBufferPaint()
{
    if (BufferPaintDepth <= 0) return;
    if (--BufferPaintDepth == 0 && OnEndPaint) OnEndPaint(*this);
}

}  // namespace ov

namespace ov {

// Paints a paragraph as a one-line sample: a copy of it is put on a page made up for the rectangle
// and goes through PaintPage like a page of the document. The result is the height the sample
// takes, in destination pixels.
int32_t TWPRTFEnginePaint::PaintParagraphInRect(TParagraph* par, TCanvas& canvas, const TRect& rect, int32_t xRes,
                                                int32_t yRes, const std::u16string& text)
{
    if (!par || !HasData()) return 0;
    // Font sizes are in hundredths of a point, so 7200 make an inch: the default of 1100 is 11
    // points, 15 pixels at 96 dpi.
    const int32_t size = par->GetAttrDef(WPAT::CharFontSize, 1100);
    const bool borders = par->GetAttrDef(WPAT::BorderFlags, 0) != 0;
    // An empty rectangle asks for the height alone. With the default size at 96 dpi that is 17, or
    // 29 with borders.
    if (rect.Width() <= 0 || rect.Height() <= 0) return MulDiv(size, yRes, 7200) + 2 + (borders ? yRes / 8 : 0);
    TWPRTFDataCollection* doc = RTFData();
    TWPRTFDataBlock* block = doc->Count() > 0 ? doc->GetItem(0) : nullptr;
    bool ownBlock = false;
    // The sample paragraph and its page need a block to belong to. An empty document gets a body
    // for the time of this call.
    if (!block) {
        block = doc->AddBlock(wpIsBody, wpraOnAllPages, "");
        ownBlock = true;
    }
    // Declared before the page and the sample, and therefore destroyed after them: a temporary
    // block is deleted once nothing refers to it any more.
    struct Restore {
        TWPRTFEnginePaint& e;
        int32_t rx, ry;
        TWPRTFDataCollection* doc;
        TWPRTFDataBlock* block;
        bool own;
        ~Restore()
        {
            e.FixedResolution = false;
            e.ResolutionX = rx, e.ResolutionY = ry;
            if (own) doc->DeleteBlock(*block);
        }
    } restore {*this, ResolutionX, ResolutionY, doc, block, ownBlock};

    TWPVirtPage page(block);
    // The page takes the destination's resolution and the rectangle's size, without margins. A
    // width of 200 pixels at 96 dpi is 3000 twips, which is 200 pixels again, so the sample needs
    // no scaling.
    page.Initialize(0, xRes, yRes, MulDiv(rect.Width(), 1440, xRes), MulDiv(rect.Height(), 1440, yRes), 0, 0, 0, 0);
    // Works on a copy, so the layout and the text of the given paragraph stay as they are.
    auto sample = std::make_unique<TParagraph>(block, doc->Props());
    sample->Assign(par);
    // The sample's characters carry the appearance of the paragraph's first character.
    TWPCharAttrRecord look;
    if (par->CharCount() > 0) par->GetCharAttrRecordAt(0, look);
    TWPVirtPageLine line;
    line.Paragraph = sample.get();
    line.X = 1;
    line.Y = 1;
    std::u16string number;
    TWPTextStyle* numbering = nullptr;
    par->GetNumberText(numbering, false, number);
    // Leaves a quarter of an inch for the number before the text. Borders move the text by a
    // further sixteenth, to the right and down.
    if (!number.empty()) line.TextX = xRes / 4;
    if (borders) line.TextX += xRes / 16, line.Y += yRes / 16;
    int32_t h = line.Y + MulDiv(size, yRes, 7200);
    // Text too high for the rectangle is made smaller. With 11 points at 96 dpi h is 16, and in a
    // rectangle of 18 the 17 needed exceed 14, so the size becomes 1050 and the height 14.
    if (h + line.Y > rect.Height() - 4) {
        const int32_t smaller = std::max(1, MulDiv(rect.Height() - 4, 7200, yRes));
        sample->SetAttr(WPAT::CharFontSize, smaller);
        // The characters are added with this look, so the smaller size must stand here as well as
        // in the paragraph. The value is capped because it is stored in 16 bits.
        look.Set(WPAT::CharFontSize, uint16_t(std::min(smaller, 65535)));
        h = rect.Height() - 4;
    }
    // An empty text shows the paragraph's own. Without a look to carry over, the characters are
    // added with attribute 0 and no record is made.
    sample->AppendText(text.empty() ? par->Text() : text,
                       look.Mask ? uint32_t(doc->Props()->AttrCache().AddRecord(look)) : 0);
    line.Height = h;
    line.Width = rect.Width() - 2;
    page.AddLine(line);
    // The engine's resolution is set before InitializePar, so that the characters are measured in
    // destination pixels. The guard above puts the old values back.
    ResolutionX = xRes;
    ResolutionY = yRes;
    FixedResolution = true;
    InitializePar(*block, *sample, 0, sample->CharCount() - 1);
    // One line of all the characters, however wide.
    sample->SetLineCount(1);
    sample->MutableLines()[0].Start = 0;
    sample->MutableLines()[0].Length = sample->CharCount();
    sample->MutableLines()[0].AvailWidth = 0;
    sample->MutableLines()[0].Height = h;
    // Marks the hand-made line as valid; otherwise the paragraph would still count as not laid
    // out.
    sample->ExcludeState(wpps::LinesInvalid);
    // The characters stand one after another from the line's start.
    for (int32_t i = 0; i < sample->CharCount() && size_t(i) < sample->CharLayout().size(); ++i)
        sample->MutableCharLayout()[size_t(i)].Distance = i == 0 ? 0 : sample->MutableCharLayout()[size_t(i - 1)].Width;
    // The page is passed along, so index 0 does not refer to the table. Clip values of -1 paint
    // all of it, and option 16 fits it into the rectangle.
    PaintPage(0, rect.Left, rect.Top, rect.Width(), rect.Height(), canvas, PaintMode(wppNoPageBackground), xRes, yRes,
              -1, -1, 16, &page);
    // The bottom of the line plus the space above it, counted twice to leave room below for the
    // borders too.
    return h + 2 * line.Y;
}

}  // namespace ov
