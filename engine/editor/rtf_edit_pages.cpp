// TWPCustomRtfEdit: where the insertion point lies on the pages (line numbers, twips), going
// to a page, and fitting an edit box to its text.
#include "engine/editor/rtf_edit.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/displayed_page.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/engine_tables.h"

namespace ov {

namespace {

// Laid-out lines before line `line` of par, counted back through its block in tree order.
int32_t TextLineNumber(TParagraph& par, int32_t line)
{
    int32_t n = line;
    for (TParagraph* p = par.PrevInTree(); p; p = p->PrevInTree()) n += p->LineCount();
    return n;
}

}  // namespace

int32_t TWPCustomRtfEdit::GetCPOffset()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return 0;
    // A negative answer from LineOfPos counts as the paragraph's first line.
    return TextLineNumber(*par, std::max(0, par->LineOfPos(TextCursor().CaretPos(), false)));
}

int32_t TWPCustomRtfEdit::GetCPOffsetInPage()
{
    const int32_t offset = GetCPOffset();
    TWPDisplayedPage record;
    TWPVirtPage* page = nullptr;
    TParagraph* first = nullptr;
    int32_t line = 0;
    if (!memo_->GetDisplayedPage(CPPageIndex(), record, page) || !page || !page->GetFirstTextLine(first, line) ||
        !first)
        return offset;
    return offset - TextLineNumber(*first, line);
}

void TWPCustomRtfEdit::GotoPage(int32_t index)
{
    // The index counts from zero. Layout is asked for before the range check, because the page
    // count may still grow while pages are being laid out.
    memo_->EnsurePageLaidOut(index);
    if (index < 0 || index >= memo_->DisplayedPageCount()) return;
    memo_->SetTopOffset(memo_->GetDisplayedPageTop(index));
    TParagraph* par = nullptr;
    int32_t pos = 0;
    // A page without a start position is still scrolled to; the caret then stays where it was.
    if (memo_->GetPageStartPosition(index, par, pos) && par) {
        TWPRTFDataCursor& cursor = TextCursor();
        cursor.SetSelecting(false);
        cursor.HideSelection();
        cursor.MoveToParagraph(par, pos);
        NotifySelection();
    }
    UpdateScrollBar(false);
    viewport()->update();
}

// Returns -1 when there is no caret or no page for it, since 0 is a valid position.
// GetPositionInPage takes y before x, and its flag is false here but true in CPYPosition.
int32_t TWPCustomRtfEdit::CPXPosition()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return -1;
    int32_t x = 0, y = 0, page = -1;
    if (!memo_->GetPositionInPage(TextCursor().GetActiveBlock(), par, false, y, x, page, TextCursor().CaretPos()) ||
        page < 0)
        return -1;
    return x;
}

int32_t TWPCustomRtfEdit::CPYPosition()
{
    TParagraph* par = memo_->HasData() ? TextCursor().CaretPar() : nullptr;
    if (!par) return -1;
    int32_t x = 0, y = 0, page = -1;
    if (!memo_->GetPositionInPage(TextCursor().GetActiveBlock(), par, true, y, x, page, TextCursor().CaretPos()) ||
        page < 0)
        return -1;
    return y;
}

void TWPCustomRtfEdit::AutoSizeEditBox()
{
    TWPRTFEnginePaint& e = *memo_;
    const bool autoWidth = e.EditBoxModes & wpembox::wpemAutoSizeWidth;
    const bool autoHeight = e.EditBoxModes & wpembox::wpemAutoSizeHeight;
    // inAutoSize_ turns away a nested call, which the handlers or the resize below could bring
    // about.
    if ((e.LayoutMode != wplayNormal && e.LayoutMode != wplayShowManualPageBreaks) || !(autoWidth || autoHeight) ||
        inAutoSize_ || !e.HasData())
        return;
    inAutoSize_ = true;
    // Clears the flag on every way out, also when a handler throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {inAutoSize_};
    // The laid-out text in window pixels: the widest page and the pages' used height.
    auto content = [&e](int32_t& w, int32_t& h) {
        w = h = 0;
        if (e.DisplayedPages.empty()) return;
        for (const TWPDisplayedPage& r : e.DisplayedPages) w = std::max(w, r.Right - r.Left);
        h = e.DisplayedPages.back().Bottom - e.DisplayedPages.front().Top;
    };
    int32_t newWidth = width(), newHeight = height(), cw = 0, ch = 0;
    bool change = false;
    if (autoWidth) {
        // AutoSizing holds for this measuring pass alone; it is off again before the content is
        // measured and before any second layout.
        e.AutoSizing = true;
        {
            struct Off {
                bool& flag;
                ~Off() { flag = false; }
            } off {e.AutoSizing};
            e.ReformatAll(true, false);
            e.BuildPageTable();
            e.ArrangePages();
        }
        content(cw, ch);
        // Dividing by 720 instead of 1440 doubles the offset, which leaves room on both sides: 300
        // at 96 dpi gives 40 pixels.
        const int32_t side = MulDiv(e.XOffset, e.ScreenResolution, 720);
        newWidth = std::max(cw + side, side + 20);
        newHeight = ch;
        change = std::abs(newWidth - e.WrapWidth) > 2;
        if (OnEditBoxChangeWidth) {
            OnEditBoxChangeWidth(*this, newWidth, newHeight, change);
            newWidth = std::max(newWidth, 10), newHeight = std::max(newHeight, 10);
            if (change || WordWrap()) {
                // The text is laid out again at the settled width, less the side room that
                // newWidth includes.
                e.WrapWidth = newWidth - side;
                e.WrapHeight = newHeight;
                e.ReformatAll(true, false);
                e.BuildPageTable();
                e.ArrangePages();
            }
        }
    }
    if (autoHeight) {
        // Measured afresh, because the second layout may have broken the lines differently.
        content(cw, ch);
        newHeight = ch;
        // Adds what the widget needs around its viewport: a height of 300 with a viewport of 283
        // adds 17.
        if (ScrollBars == ssHorizontal || ScrollBars == ssBoth) newHeight += height() - viewport()->height();
        change = change || std::abs(newHeight - height()) > 2;
        if (OnEditBoxChangeHeight) OnEditBoxChangeHeight(*this, newWidth, newHeight, change);
        newWidth = std::max(newWidth, 10), newHeight = std::max(newHeight, 10);
    }
    if (change) resize(newWidth, newHeight);
}

}  // namespace ov
