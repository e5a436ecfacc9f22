// The caret moved by the keys: line start and end, pages, text start and end, characters,
// lines (into the headers and footers of other sections), words and merge fields.
#include <algorithm>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/cursor_engine.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"

namespace ov {

namespace {

// True only for a merge field object whose Mode carries the asked flag, which lets callers tell
// opening markers from closing ones. Other characters and objects give false.
bool IsFieldMarker(TParagraph* par, int32_t pos, uint32_t modeFlag)
{
    auto* obj = dynamic_cast<TWPTextObj*>(par->ObjectAt(pos));
    return obj && obj->ObjType == wpobjMergeField && (obj->Mode & modeFlag);
}

// The header or footer block of the nearest section below (up) or above (down) section s.
TWPRTFDataBlock* NeighbourSectionBlock(TWPRTFDataCollection& doc, int32_t s, bool up)
{
    // The strict comparisons keep the closest section and, among blocks with the same id, the
    // first one in Blocks(). With ids 1, 3 and 5, going up from 5 picks 3 and going down from 1
    // picks 3. Null means there is no such section on that side.
    TWPRTFDataBlock* best = nullptr;
    for (TWPRTFDataBlock* b : doc.Blocks()) {
        if (!IsHeaderFooterBlock(b)) continue;
        const int32_t id = b->UsedForSectionID;
        if (up ? id < s && (!best || id > best->UsedForSectionID) : id > s && (!best || id < best->UsedForSectionID))
            best = b;
    }
    return best;
}

}  // namespace

// Turns a window point into a paragraph and a character position by way of page, line and x
// offset. On failure par is null and pos is 0, so callers must test the result before using them.
bool TWPRTFEnginePaint::PositionAtWindowPoint(int32_t x, int32_t y, int32_t& pos, TParagraph*& par)
{
    pos = 0;
    par = nullptr;
    const int32_t i = ScreenToPage(x, y, true);
    TWPDisplayedPage r;
    TWPVirtPage* page = nullptr;
    if (i < 0 || !GetDisplayedPage(i, r, page) || r.PageNr <= 0) return false;
    // Twips become the units of the page's own layout: 1440 twips at a ResX of 600 give 600.
    x = MulDiv(x, page->ResX, 1440);
    y = MulDiv(y, page->ResY, 1440);
    const int32_t s = std::max(1, ScreenResolution);
    // With hidden margins the window shows the page from its text area on, so the margin is added
    // back before the line search. LeftPx is in screen pixels, hence the scaling by
    // ScreenResolution: 96 at 96 dpi becomes 600 at a ResX of 600.
    if (r.DisplayFlags & wpdisp::HideSideMargins) x += MulDiv(r.LeftPx, page->ResX, s);
    if ((r.DisplayFlags & wpdisp::HideTopBottomMargins) && IsBodyLikeBlock(ActiveText()))
        y += MulDiv(r.TopPx, page->ResY, s);
    const int32_t li = page->FindLineAt(x, y, true);
    if (li < 0) return false;
    const TWPVirtPageLine& L = page->Lines[size_t(li)];
    if (!L.Paragraph) return false;
    par = L.Paragraph;
    bool onChar = false;
    pos = par->PosFromX(L.LineNr, x - L.X - L.TextX, onChar);
    return true;
}

// Performs the caret motion that code selects and hands back what the cursor reports. False does
// not mean that nothing happened: a plain page scroll, or a hop into another section's header,
// also returns false.
bool TWPRTFEnginePaint::MoveCursor(uint8_t code, bool selecting)
{
    if (!HasData()) return false;
    TWPRTFDataCursor& c = Cur();
    TWPRTFDataBlock* block = c.GetActiveBlock();
    if (!block) return false;
    bool result = false;
    // Codes 13 and 12 put the caret at the start or end of the selection. They return before
    // SetSelecting is called, so the ends are read from the selection as it stands.
    if (code == 12 || code == 13) {
        int32_t p = 0;
        TParagraph* par = code == 13 ? c.GetSelStartPar(p) : c.GetSelEndPar(p);
        if (par) result = c.MoveToParagraph(par, p, false, true);
        return result;
    }
    c.SetSelecting(selecting);
    if (code > 15) return false;
    TParagraph* par = c.CaretPar();
    // PageScrollDelta sums the distance page keys have scrolled without finding text, so another
    // motion must clear it or the next page key would aim from a stale place.
    if (code != 2 && code != 3) PageScrollDelta = 0;
    switch (code) {
    case 0: {
        if (!par) return false;
        int32_t s = par->LineStart(c.CursorLineIndex());
        // At a wrap one position is both the end of a line and the start of the next, and
        // AtLineEnd tells which is meant. With lines starting at 0 and 10 and the caret at 10 with
        // the flag set, position 9 is looked up and the caret goes to 0.
        if (c.AtLineEnd && s >= 1 && s == c.CaretPos()) s = par->LineStart(par->LineOfPos(s - 1, false));
        c.AtLineEnd = false;
        result = c.MoveToParagraph(par, s, false, true);
        ShowCursor();
        break;
    }
    case 1: {
        if (!par) return false;
        const int32_t line =
            c.AtLineEnd && c.CaretPos() > 0 ? par->LineOfPos(c.CaretPos() - 1, false) : c.CursorLineIndex();
        const int32_t e = std::min(par->CharCount(), 1 + par->LineEnd(line));
        result = c.MoveToParagraph(par, e, false, true);
        const int32_t p = c.CaretPos();
        // A single space at a wrap is left behind the caret. If "one two" breaks after the space,
        // the line end is 4 and the caret steps back to 3, just after "one". With two spaces it
        // stays put.
        if (p < par->CharCount() - 1 && p > 0 && par->IsSpaceAt(p - 1) && !par->IsSpaceAt(p) &&
            !(p >= 2 && par->IsSpaceAt(p - 2)))
            c.MoveToParagraph(par, p - 1, false, true);
        c.AtLineEnd = true;
        ShowCursor();
        break;
    }
    case 2:
    case 3: {
        // A page step is four fifths of the window, so a height of 1000 moves 800 and the last
        // fifth stays in view.
        const int32_t d = MulDiv(VisibleHeight, 4, 5);
        const bool up = code == 2;
        if (!(EditOptions & wpedit::wpMoveCPOnPageUpDown)) {
            SetTopOffset(TopOffset + (up ? -d : d));
            Invalidate();
            break;
        }
        int32_t pos = 0;
        TParagraph* found = nullptr;
        const int32_t tx = up ? 0 : CaretX, ty = CaretY + (up ? -d : d) + PageScrollDelta;
        if (PositionAtWindowPoint(tx, ty, pos, found)) {
            // If the point leads back to the present caret position, a single line move is made
            // instead, so that the key does not get stuck.
            if (found == par && pos == c.CaretPos())
                result = up ? c.MoveLineUp() : c.MoveLineDown();
            else
                result = c.MoveToParagraph(found, pos, false, true);
            if (up) {
                CaretY = CaretY - d + PageScrollDelta;
                PageScrollDelta = 0;
            } else {
                PageScrollDelta = 0;
                CaretY += d;
            }
            ShowCursor();
        } else {
            // No text was found at the target, so the view scrolls and the distance is remembered
            // for the next press. Once the scroll is clamped there is no further page to reach,
            // and the caret goes to the very start or end of the block.
            PageScrollDelta += up ? -d : d;
            SetTopOffset(TopOffset + (up ? -d : d));
            if (TopOffsetClamped) {
                if (up) {
                    c.PlaceCaret(block->GetFirstPar(), 0);
                } else {
                    TParagraph* last = block->GetLastPar();
                    // A table or a paragraph with children is not where the last text stands, so
                    // the caret goes to its last descendant.
                    if (last && (last->ParagraphType() == wpptTable || last->HasChildren()))
                        last = last->LastDescendant();
                    if (last) c.PlaceCaret(last, last->CharCount());
                }
                PageScrollDelta = 0;
            }
            Invalidate();
        }
        break;
    }
    case 4:
        c.AtLineEnd = false;
        result = c.MoveToParagraph(block->GetFirstPar(), 0, false, true);
        // The start of the text shows the top of its page, margin and header, as the document
        // opens: scrolled just far enough, the first line would sit at the window's top edge.
        if (IsBodyLikeBlock(block)) SetTopOffset(0);
        ShowCursor();
        break;
    case 5: {
        TParagraph* last = block->GetLastPar();
        c.AtLineEnd = true;
        if (last) result = c.MoveToParagraph(last, last->CharCount(), false, true);
        ShowCursor();
        break;
    }
    case 6:
        result = c.MoveLeft(1);
        break;
    case 7: {
        c.AtLineEnd = false;
        if ((ProtectedProp & ProtectBit(wpprotect::ppAllExceptForEditFields)) && par &&
            IsFieldMarker(par, c.CaretPos(), wpobjmode::ClosingTag)) {
            // Jump to the next edit field.
            TParagraph* p = par;
            int32_t at = c.CaretPos() + 1;
            // Walks character by character, then paragraph by paragraph in tree order. If no field
            // follows, the caret stays where it is and the result is false.
            while (p) {
                if (at < p->CharCount()) {
                    auto* obj = dynamic_cast<TWPTextObj*>(p->ObjectAt(at));
                    if (obj && obj->ObjType == wpobjMergeField && (obj->Mode & wpobjmode::OpeningTag) &&
                        (obj->Mode & 256)) {
                        result = c.MoveToParagraph(p, at, false, true);
                        break;
                    }
                    ++at;
                } else {
                    p = p->NextInTree();
                    at = 0;
                }
            }
        } else {
            result = c.MoveRight(1);
        }
        break;
    }
    case 8: {
        result = c.MoveLineUp();
        if (!result && IsHeaderFooterBlock(block) && block->UsedForSectionID != 0) {
            if (TWPRTFDataBlock* b = NeighbourSectionBlock(*RTFData(), block->UsedForSectionID, true)) {
                c.SetActiveBlock(b);
                // The caret moves only if the block really became active. Going up lands at the
                // end of the neighbour, going down at its start.
                if (c.GetActiveBlock() == b) {
                    TParagraph* last = b->GetLastPar()->LastDescendant();
                    c.MoveToParagraph(last, last->CharCount(), false, true);
                }
            }
        }
        break;
    }
    case 9: {
        result = c.MoveLineDown();
        if (!result) {
            if (IsHeaderFooterBlock(block) && block->UsedForSectionID != 0) {
                if (TWPRTFDataBlock* b = NeighbourSectionBlock(*RTFData(), block->UsedForSectionID, false)) {
                    c.SetActiveBlock(b);
                    if (c.GetActiveBlock() == b) c.MoveToParagraph(b->GetFirstPar(), 0, false, true);
                }
            } else if (LayoutMode < wplayPageGap && par && !par->NextInTree()) {
                // Below the last paragraph there is no line to go to, so in the modes before
                // wplayPageGap the view itself moves on and the cached painting is dropped.
                SetTopOffset(TopOffset + 100);
                PaintCacheValid = false;
                Invalidate();
            }
        }
        break;
    }
    case 10: {
        if (!par) return false;
        if (c.CaretPos() <= 0) {
            result = c.MoveLeft(1);
            break;
        }
        // Looks at the character before the caret. Punctuation is a stop of its own; otherwise
        // delimiters are skipped back, then the word. In "one two" the caret goes from 7 to 4,
        // then to 0.
        int32_t p = std::min(c.CaretPos(), par->CharCount()) - 1;
        if (par->IsPunctuationAt(p)) {
            c.MoveLeft(1);
            break;
        }
        while (p > 0 && par->IsDelimiterAt(p) && !par->IsPunctuationAt(p)) --p;
        if (p != 0 && !par->IsDelimiterAt(p)) {
            while (p > 0 && !par->IsDelimiterAt(p)) --p;
            if (p > 0 && par->IsDelimiterAt(p)) ++p;
        }
        result = c.MoveToParagraph(par, p, false, true);
        break;
    }
    case 11: {
        if (!par) return false;
        const int32_t n = par->CharCount();
        if (c.CaretPos() >= n) {
            result = c.MoveRight(1);
            break;
        }
        if (par->IsPunctuationAt(c.CaretPos())) {
            c.MoveRight(1);
            break;
        }
        int32_t p = c.CaretPos();
        if (par->IsDelimiterAt(p)) {
            while (p < n && par->IsDelimiterAt(p)) ++p;
        } else {
            ++p;
        }
        // Runs to the end of the word, then over the delimiters behind it unless punctuation comes
        // first. In "one two" the caret goes from 0 over the word to 3 and over the space to 4.
        if (!par->IsDelimiterAt(p)) {
            while (p < n && !par->IsDelimiterAt(p)) ++p;
            if (p < n && !par->IsPunctuationAt(p))
                while (p < n && par->IsDelimiterAt(p)) ++p;
        }
        result = c.MoveToParagraph(par, p, false, true);
        break;
    }
    // Codes 14 and 15 search for the markers around a field and stop inside them. With an opening
    // marker at 5 and a closing one at 12, a caret at 8 goes to 6, behind the opening marker, or
    // to 12, in front of the closing one.
    case 14: {
        TParagraph* p = par;
        int32_t at = c.CaretPos();
        while (p) {
            if (at >= 0 && at < p->CharCount() && IsFieldMarker(p, at, wpobjmode::OpeningTag)) {
                result = c.MoveToParagraph(p, at + 1, false, true);
                ShowCursor();
                break;
            }
            if (at > 0) {
                --at;
            } else {
                p = p->PrevInTree();
                at = p ? p->CharCount() : 0;
            }
        }
        break;
    }
    case 15: {
        TParagraph* p = par;
        int32_t at = c.CaretPos();
        while (p) {
            if (at < p->CharCount() && IsFieldMarker(p, at, wpobjmode::ClosingTag)) {
                result = c.MoveToParagraph(p, at, false, true);
                ShowCursor();
                break;
            }
            if (at < p->CharCount()) {
                ++at;
            } else {
                p = p->NextInTree();
                at = 0;
            }
        }
        break;
    }
    default:
        break;
    }
    return result;
}

}  // namespace ov
