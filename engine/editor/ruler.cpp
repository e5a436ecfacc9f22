/*
 * Shows the page, margins, indents, tabs and table cells of a document on a horizontal scale and
 * writes back what the mouse drags. UpdateFromData rebuilds marks_ from the caret or the
 * selection, and PaintTo draws the marks and records where each can be hit, so painting has to
 * come before the mouse can find one. Hover then picks selected_ or marginMode_, a press starts
 * the drag, moves change only the ruler, and the release writes to the document. Mark positions
 * are twips from the left edge of the text. A Refresh empties marks_, so no index or reference
 * into it may be kept across one.
 */
#include "engine/editor/ruler.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rtf_edit.h"
#include "engine/editor/ruler_mark_pictures.h"
#include "engine/editor/ruler_scale.h"
#include "engine/layout/drawing_helpers.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/section_props.h"
#include "engine/model/selected_text_attr.h"
#include "platform/gfx/canvas.h"
#include "platform/qt/cursor_table.h"
#include "platform/qt/key_translation.h"

namespace ov {

namespace {

// The height of the part of a mark that answers to the mouse, apart from the height of its
// picture.
constexpr int32_t kMarkHeight = 9;

// Mark kind of each tab kind: left, right, centre, decimal, bar.
constexpr uint8_t kTabMarkKind[5] = {7, 5, 4, 6, 8};

// Kinds 0 to 3 are indents and 4 to 8 tabs. Kind 9 stands between table cells and 10 at the
// table's edges; these belong to neither group.
bool IsTabMark(int32_t kind)
{
    return kind >= 4 && kind <= 8;
}

bool IsIndentMark(int32_t kind)
{
    return kind < 4;
}

// Where a mark's picture lies relative to the mark's point.
TPoint MarkOffset(const TWPRulerMark& m)
{
    // Offsets are in pixels and belong to the shapes in the picture strip. The two table edges are
    // told apart by Extra: the left one is drawn 11 pixels before its point and the right one a
    // pixel after it.
    switch (m.Kind) {
    case 0:
    case 1:
        return {-5, 0};
    case 2:
    case 3:
        return {-5, -10};
    case 5:
        return {-10, 2};
    case 7:
        return {-4, 2};
    case 9:
        return {-5, -5};
    case 10:
        return {m.Extra == 0 ? -11 : 1, -4};
    default:
        return {-5, 2};
    }
}

// A change the ruler writes into the paragraphs is one undo step of its own, after the typing
// before it, while the editor showing the document keeps undo.
class TRulerChange {
public:
    // Lives as long as the change: the undo scope closes with this object. Callers keep it in a
    // block of its own, so that the step is complete before the ruler refreshes and handlers are
    // told.
    TRulerChange(TWPRTFDataCollection& data, QWidget* editor)
    {
        auto* edit = dynamic_cast<TWPCustomRtfEdit*>(editor);
        // Typing still waiting is put into the document first; otherwise it would fall into the
        // ruler's undo step.
        if (edit) edit->FlushPendingInput();
        const IWPCursorEngine* engine = data.Cursor().GetEngine();
        undo_.emplace(data, data.Cursor().GetActiveBlock(), engine && engine->HasEditOption(wpActivateUndo));
    }

private:
    // Optional because the scope must start after the flush in the constructor's body, while a
    // plain member would be built before it.
    std::optional<TOperationUndoScope> undo_;
};

}  // namespace

TWPRuler::TWPRuler(QWidget* parent) : TWPCustomRuler(parent)
{
    Origin = 30;
    resize(100, kHeight);
    setFixedHeight(kHeight);
    // Without tracking, moves arrive only with a button down and Hover could not pick a mark in
    // advance.
    setMouseTracking(true);
}

// The distance from Origin to the text. With bit 1 the left margin is part of the scale, so a mark
// at 720 with a margin of 1440 is drawn 2160 twips from Origin; without the bit it is drawn at
// 720.
int32_t TWPRuler::LeftOffset() const
{
    return (MarginFlags & 1) ? LeftMargin : 0;
}

// What the scale leaves out of the page width. Without bit 1 both margins go: a page of 12240 with
// margins of 1440 shows 9360 twips.
int32_t TWPRuler::RightOffset() const
{
    return (MarginFlags & 1) ? 0 : LeftMargin + RightMargin;
}

// --- marks ---

int32_t TWPRuler::FindMark(int32_t kind) const
{
    // Finds the first mark of a kind, which is enough for indents; tabs may occur many times.
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].Kind == kind) return int32_t(i);
    return -1;
}

int32_t TWPRuler::GetMarkPos(int32_t kind) const
{
    const int32_t i = FindMark(kind);
    if (i >= 0) return marks_[size_t(i)].Position;
    // A missing first line mark stands where the left indent is, and a missing right mark at the
    // end of the text. Kind 0 itself falls through to 0, so the call cannot repeat endlessly.
    if (kind == 1 || kind == 2) return GetMarkPos(0);
    if (kind == 3) return TextWidth();
    return 0;
}

// Moves the mark of this kind or creates it, free to go from one edge of the paper to the other.
void TWPRuler::SetMarkPos(int32_t kind, int32_t pos)
{
    const int32_t i = FindMark(kind);
    if (i >= 0)
        marks_[size_t(i)].Position = pos;
    else
        AddMark(uint8_t(kind), pos, true, 0, -LeftMargin, PageWidth - LeftMargin);
}

// What Extra holds depends on the kind: a tab's position in the document, the number of a cell, or
// the side of a table edge. The returned index holds until a mark is deleted or the list is
// rebuilt.
int32_t TWPRuler::AddMark(uint8_t kind, int32_t pos, bool enabled, int32_t extra, int32_t minPos, int32_t maxPos)
{
    TWPRulerMark m;
    m.Kind = kind;
    m.Position = pos;
    m.Flags = enabled ? 0 : wpmarkInactive;
    m.Extra = extra;
    m.MinPos = minPos;
    m.MaxPos = maxPos;
    marks_.push_back(m);
    return int32_t(marks_.size()) - 1;
}

void TWPRuler::DeleteMark(int32_t index)
{
    if (index < 0 || index >= int32_t(marks_.size())) return;
    marks_.erase(marks_.begin() + index);
    // The selection follows its mark: with mark 4 selected, deleting mark 2 makes it 3.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
}

// The first match in list order wins. UpdateFromData adds indents before tabs, so an indent hides
// a tab beneath it; skipIndents makes that tab reachable.
int32_t TWPRuler::HitTest(int32_t x, int32_t y, bool skipIndents) const
{
    for (size_t i = 0; i < marks_.size(); ++i) {
        const TWPRulerMark& m = marks_[i];
        if ((m.Flags & wpmarkNotSelectable) || (skipIndents && IsIndentMark(m.Kind))) continue;
        if (m.Hit.Contains({x, y})) return int32_t(i);
    }
    return -1;
}

// --- building the marks ---

TWPAbstractCharAttrInterface& TWPRuler::Attributes()
{
    return Data()->Cursor().GetAttrInterface();
}

void TWPRuler::UpdateFromData(TWPRTFDataCollection* data, QWidget* editor, TParagraph* par)
{
    TWPCustomRuler::UpdateFromData(data, editor, par);
    // The editor refreshes its rulers while the text changes; a drag keeps its own marks.
    if (mouseDown_) {
        update();
        return;
    }
    // Marks are built anew each time, and the old selection would be an index into a list that is
    // gone.
    marks_.clear();
    selected_ = -1;
    if (!data) {
        update();
        return;
    }
    TWPRTFDataCursor& cursor = data->Cursor();
    TParagraph* current = par ? par : cursor.CaretPar();
    TWPAbstractCharAttrInterface& attr = cursor.GetAttrInterface();
    auto* collected = dynamic_cast<TWPSelectedTextAttrInterface*>(&attr);
    // Without a selection the values are the caret paragraph's: always defined.
    const bool selection = cursor.HasSelection(false);

    // Margins are read afresh from the section each time, so the table's share added below does
    // not pile up. Without section properties the last values stay.
    if (TWPRTFSectionProps* props = PageProps()) {
        LeftMargin = props->LeftMargin();
        RightMargin = props->RightMargin();
        PageWidth = props->PageWidth();
    }
    inTable_ = false;
    // While a release is being handled the cell's edges are kept, since the release still
    // subtracts CellLeft from the mark's position.
    if (!busy_) CellLeft = CellRight = 0;
    // Outside a table an indent may reach into the left margin as far as the paper's edge.
    int32_t minPos = -LeftMargin;
    int32_t maxPos = TextWidth();

    TParagraph* row = current ? current->Row() : nullptr;
    if (row) {
        if (TParagraph* table = row->Table()) {
            int32_t value = 0;
            if (table->GetOwnAttr(WPAT::BoxMarginLeft, value)) LeftMargin += value;
            // A table width decides the right margin alone: on a page of 12240 with a left margin
            // of 1440, a width of 6000 leaves 4800. Only without a width does the table's own
            // right margin count.
            if (table->GetOwnAttr(WPAT::BoxWidth, value) && value > 0)
                RightMargin = PageWidth - LeftMargin - value;
            else if (table->GetOwnAttr(WPAT::BoxMarginRight, value))
                RightMargin += value;
            // A table wider than the page would otherwise give a negative margin.
            RightMargin = std::max(0, RightMargin);
        }
        inTable_ = true;
        AddMark(10, 0, true, 0, 0, 0);
        AddMark(10, PageWidth - RightMargin, true, 1, 0, 0);
        TParagraph* own = current->Cell();
        int32_t sum = 0, count = 0;
        // Adds up the cell widths. Widths of 2000, 3000 and 2500 give marks at 2000 and 5000, each
        // allowed to move between the far edges of its two cells; the last cell has no mark. With
        // the caret in the second cell, indents and tabs are confined to 2000 to 5000.
        for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) {
            const int32_t width = cell->GetCellWidthTwips();
            if (cell == own) {
                if (!busy_) {
                    CellLeft = sum;
                    CellRight = sum + width;
                }
                minPos = CellLeft;
                maxPos = CellRight;
            }
            sum += width;
            ++count;
            if (TParagraph* next = cell->Next())
                AddMark(9, sum, true, count, sum - width, sum + next->GetCellWidthTwips());
        }
    }

    // Returns whether the value may be shown as certain. An attribute missing without a selection
    // counts as a known 0; with a selection, a value not reported gives an inactive mark.
    auto read = [&](int32_t id, int32_t& value) {
        value = 0;
        const bool known = collected ? collected->GetParAttrInherited(id, value) : attr.GetParAttr(id, value);
        return known || !selection;
    };
    if (Options & wrShowIndents) {
        int32_t left = 0, first = 0, right = 0;
        const bool leftKnown = read(WPAT::IndentLeft, left);
        const bool firstKnown = read(WPAT::IndentFirst, first);
        const bool rightKnown = read(WPAT::IndentRight, right);
        AddMark(0, left + CellLeft, leftKnown, 0, minPos, maxPos);
        // The first line indent is relative to the left one: 720 and -360 put the marks at 720 and
        // 360. If only one of the two is known, the mark still counts as active.
        AddMark(2, left + first + CellLeft, leftKnown || firstKnown, 0, minPos, maxPos);
        // The right indent is measured back from the end of the cell or text: 500 in a text of
        // 9360 stands at 8860. The mark may be dragged on into the right margin.
        AddMark(3, maxPos - right, rightKnown, 0, minPos, maxPos + RightMargin);
    }
    if (Options & wrShowTabStops) {
        int32_t position = 0, colour = 0, fill = 0;
        TTabKind kind = tkLeft;
        const int32_t count = attr.TabCount();
        for (int32_t i = 0; i < count; ++i) {
            attr.GetTab(i, position, colour, fill, kind);
            // Extra keeps the stop's place in the document, by which ReleaseTab finds it after the
            // mark itself has moved. The limit of 4 keeps the index inside the table of five
            // kinds.
            AddMark(kTabMarkKind[std::min<int32_t>(kind, 4)], position + CellLeft, true, position, minPos, maxPos);
        }
        // Stops collected from the selection are shown as inactive marks. Without a collecting
        // interface the count is 0, so the null pointer is not used.
        const int32_t odd = collected ? collected->CollectedTabCount() : 0;
        for (int32_t i = 0; i < odd; ++i) {
            collected->GetCollectedTab(i, position, colour, fill, kind);
            AddMark(kTabMarkKind[std::min<int32_t>(kind, 4)], position + CellLeft, false, position, minPos, maxPos);
        }
    }
    update();
}

// --- painting ---

void TWPRuler::PaintTo(TCanvas& canvas)
{
    const int32_t w = width(), h = height();
    if (w < 1 || h < 1) return;
    const bool shaded = DrawOptions & wrShadedBackground;
    auto fill = [&canvas](TColor colour, const TRect& r) {
        canvas.Brush() = TBrush {colour, bsSolid};
        canvas.FillRect(r);
    };
    fill(ColorBorder, {0, h - 2, w, h});
    if (!(Options & wpNoVertRulerAttached)) fill(shaded ? kRulerShadeGrey : ColorBack, {0, h - 2, 24, h});
    if (shaded)
        GradientFillRect(canvas, {0, 0, w, h - 2}, kRulerShadeGrey, true, kRulerShadeLight);
    else
        fill(ColorBack, {0, 0, w, h - 2});

    const int32_t paperEnd = Origin + TwipsToPixels(PageWidth - RightOffset());
    fill(ColorPaper, {Origin, 4, paperEnd, h - 7});
    // In a table only the caret's cell keeps the paper colour; the parts on both sides are shaded
    // like margins.
    if (CellLeft != 0 || CellRight != 0) {
        fill(ColorMargin,
             {Origin + TwipsToPixels(LeftOffset()), 4, Origin + TwipsToPixels(LeftOffset() + CellLeft), h - 7});
        fill(ColorMargin, {Origin + TwipsToPixels(LeftOffset() + CellRight), 4, paperEnd, h - 7});
    }
    if (MarginFlags & 1) {
        const int32_t right = Origin + TwipsToPixels(LeftMargin);
        fill(ColorMargin, {Origin, 4, right, h - 7});
        fill(ColorBorder, {right - 2, 4, right, h - 7});
        // Hover looks for the margin here, at the middle of the line just drawn.
        leftHandle_ = right - 1;
    }
    if (MarginFlags & 2) {
        const int32_t left = Origin + TwipsToPixels(PageWidth - RightMargin);
        fill(ColorMargin, {left, 4, Origin + TwipsToPixels(PageWidth), h - 7});
        fill(ColorBorder, {left, 4, left + 2, h - 7});
        rightHandle_ = left + 1;
    }
    if (OnPaint) OnPaint(*this, canvas, TRect {0, 0, w, h});

    SelectScaleFont(canvas);
    DrawRulerScale(canvas, *this, false, Origin + TwipsToPixels(LeftOffset()), h / 2 - 3, PageWidth - LeftOffset(),
                   (MarginFlags & 1) ? LeftMargin : 0);
    if (Options & wrShowTabSelector) DrawTabSelector(canvas);

    // Later marks cover earlier ones, so the order is table edges, cell borders, the lines, tabs
    // and indents on top. The first two are made unselectable here, which keeps HitTest from
    // returning them.
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].Kind == 10) {
            marks_[i].Position = marks_[i].Extra == 0 ? 0 : TextWidth();
            marks_[i].Flags |= wpmarkNotSelectable;
            DrawMark(canvas, int32_t(i));
        }
    for (size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].Kind == 9) {
            marks_[i].Flags |= wpmarkNotSelectable;
            DrawMark(canvas, int32_t(i));
        }
    if (DrawOptions & wrShow3DLines) {
        const std::pair<int32_t, TColor> lines[] = {{0, clWhite},     {1, clBtnFace},     {2, clBtnShadow},
                                                    {h - 5, clWhite}, {h - 4, clBtnFace}, {h - 3, clBtnShadow}};
        for (const auto& [y, colour] : lines) fill(colour, {0, y, w, y + 1});
    }
    for (size_t i = 0; i < marks_.size(); ++i)
        if (IsTabMark(marks_[i].Kind)) DrawMark(canvas, int32_t(i));
    for (size_t i = 0; i < marks_.size(); ++i)
        if (IsIndentMark(marks_[i].Kind)) DrawMark(canvas, int32_t(i));
}

void TWPRuler::DrawMark(TCanvas& canvas, int32_t index)
{
    TWPRulerMark& m = marks_[size_t(index)];
    // A tab pulled off the ruler disappears while the drag goes on, although its mark still exists
    // until the release.
    if (m.Flags & wpmarkToRemove) return;
    const int32_t low = -LeftOffset();
    const int32_t high = PageWidth - LeftOffset() - RightOffset();
    int32_t pos = m.Position;
    // Tested before the position is limited, so an indent beyond the scale is drawn at its edge
    // but in the inactive look. Its stored position does not change.
    const bool outside = pos < low || pos > high;
    if (IsIndentMark(m.Kind)) pos = std::clamp(pos, low, high);
    const TPoint offset = MarkOffset(m);
    const int32_t x = Origin + TwipsToPixels(LeftOffset() + pos) + offset.X;
    const int32_t y = height() / 2 - 3 + offset.Y;
    int32_t row = 2;
    // The simple design has one look for all states; in the others, being outside or inactive
    // outweighs the design's colour.
    if (Design == wpRulerSimple)
        row = 0;
    else if (outside || (m.Flags & wpmarkInactive))
        row = 1;
    else if (Design == wpRulerBlue)
        row = 3;
    if (m.Kind == 9) {
        canvas.Brush() = TBrush {ColorTableMarker, bsSolid};
        canvas.FillRect({x - 1, 0, x + 12, height() - 2});
    }
    // The strip holds one column for each kind and one row for each look: kind 3 in row 1 starts
    // three widths across and one row down.
    const int32_t sx = m.Kind * kRulerMarkWidth, sy = row * kRulerMarkRowHeight;
    canvas.StretchDrawImage({x, y, x + kRulerMarkWidth, y + kRulerMarkRowHeight}, RulerMarkPictures(),
                            {sx, sy, sx + kRulerMarkWidth, sy + kRulerMarkRowHeight});
    m.Hit = {x, y, x + kRulerMarkWidth, y + kMarkHeight};
}

void TWPRuler::DrawTabSelector(TCanvas& canvas)
{
    const int32_t top = (height() - 17) / 2 - 1;
    // Kept for mouseReleaseEvent, which tests clicks against this box.
    tabSelector_ = {2, top, 19, top + 17};
    const TRect& r = tabSelector_;
    canvas.Brush() = TBrush {clBtnFace, bsSolid};
    canvas.FillRect(r);
    canvas.Brush() = TBrush {clBtnShadow, bsSolid};
    canvas.FrameRect(r);
    canvas.Pen() = TPen {clWhite, 1, psSolid, pmCopy};
    canvas.MoveTo(r.Left + 1, r.Bottom - 2);
    canvas.LineTo(r.Left + 1, r.Top + 1);
    canvas.LineTo(r.Right - 1, r.Top + 1);
    canvas.Pen() = TPen {clBtnShadow, 1, psSolid, pmCopy};
    canvas.MoveTo(r.Left + 1, r.Bottom - 2);
    canvas.LineTo(r.Right - 2, r.Bottom - 2);
    canvas.LineTo(r.Right - 2, r.Top);
    // The glyph of the kind a click adds, in the middle of the box.
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    canvas.Pen() = TPen {clBlack, 2, psSolid, pmCopy};
    auto line = [&canvas](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    switch (TabKind) {
    case tkLeft:
        line(cx - 2, cy - 4, cx - 2, cy + 3);
        line(cx - 2, cy + 3, cx + 4, cy + 3);
        break;
    case tkRight:
        line(cx + 2, cy - 4, cx + 2, cy + 3);
        line(cx + 2, cy + 3, cx - 4, cy + 3);
        break;
    case tkCenter:
    case tkDecimal:
        line(cx, cy - 4, cx, cy + 3);
        line(cx - 4, cy + 3, cx + 4, cy + 3);
        if (TabKind == tkDecimal) line(cx + 3, cy - 1, cx + 4, cy - 1);
        break;
    case tkBarTab:
        line(cx, cy - 5, cx, cy + 4);
        break;
    }
}

// --- the mouse ---

void TWPRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const auto now = Clock::now();
    // Presses are ignored for a short time after a double click.
    if (now < suppressMouseDownUntil_) return;
    // A press on a mark or margin is meant for dragging; the next half second therefore adds no
    // tab.
    if (selected_ >= 0 || marginMode_ != 0) suppressClickUntil_ = now + std::chrono::milliseconds(500);
    lastPos_ = event->position().toPoint();
    mouseDown_ = true;
    clickArmed_ = true;
    // Shift held at the press moves the left indent without the first line. DragMark may still set
    // this later in the same drag.
    decouple_ = CurrentShiftState() & ssShift;
}

void TWPRuler::mouseMoveEvent(QMouseEvent* event)
{
    lastPos_ = event->position().toPoint();
    // Nothing is ever hovered on a read-only ruler, so nothing can be dragged either.
    if (Options & wpRulerReadOnly) return;
    const int32_t x = lastPos_.x(), y = lastPos_.y();
    // A press on the bare scale leaves all three branches idle: moving on with the button down
    // does not pick up a mark on the way.
    if (mouseDown_ && marginMode_ != 0)
        DragMargin(x);
    else if (mouseDown_ && selected_ >= 0)
        DragMark(x, y);
    else if (!mouseDown_)
        Hover(x, y);
}

void TWPRuler::Hover(int32_t x, int32_t y)
{
    const int32_t hit = HitTest(x, y, CurrentShiftState() & ssCtrl);
    if (hit >= 0) {
        selected_ = hit;
        marginMode_ = 0;
        setCursor(CursorShape(IsTabMark(marks_[size_t(hit)].Kind) ? crDrag : crSizeWE));
        return;
    }
    // In a table the margins include the table's own share, so they cannot be dragged there.
    if (!(Options & wpPageMarginsReadOnly) && !inTable_) {
        int32_t mode = 0;
        // The handle is three pixels wide and lies on the margin's side: with the handle at 100,
        // the left margin answers from 98 to 100.
        if ((MarginFlags & 1) && x >= leftHandle_ - 2 && x <= leftHandle_)
            mode = 1;
        else if ((MarginFlags & 2) && x >= rightHandle_ && x <= rightHandle_ + 2)
            mode = 2;
        if (mode != 0) {
            selected_ = -1;
            marginMode_ = mode;
            setCursor(CursorShape(crSizeWE));
            return;
        }
    }
    EndHover();
}

void TWPRuler::EndHover()
{
    if (selected_ >= 0 || marginMode_ != 0) unsetCursor();
    selected_ = -1;
    marginMode_ = 0;
}

void TWPRuler::leaveEvent(QEvent*)
{
    // A drag goes on outside the ruler; only plain hovering ends here.
    if (!mouseDown_) EndHover();
}

void TWPRuler::DragMargin(int32_t x)
{
    const int32_t t = std::max(0, PixelsToTwips(x - Origin));
    if (marginMode_ == 1) {
        // The margins stay more than 720 twips, half an inch, apart. With a page of 12240 and a
        // right margin of 1440 the left one moves only below 10080, and beyond that it keeps its
        // last value.
        if (t < PageWidth - RightMargin - 720) LeftMargin = t;
    } else {
        if (t > LeftMargin + 720) RightMargin = PageWidth - t;
        RightMargin = std::max(0, RightMargin);
    }
    ShowGuideAt(Origin + TwipsToPixels(t));
    update();
}

void TWPRuler::DragMark(int32_t x, int32_t y)
{
    TWPRulerMark& m = marks_[size_t(selected_)];
    int32_t t = PixelsToTwips(x - Origin) - LeftOffset();
    if ((Options & wpUseIntervalls) && !(CurrentShiftState() & ssAlt)) {
        // Whole quarters of a centimetre or eighths of an inch, towards zero.
        if (Units == wrInch) {
            // The integer division drops the remainder: 1000 twips are 694 thousandths of an inch,
            // cut to 625, which gives 900 twips.
            const int32_t i = int32_t(t / 1440.0 * 1000) / 125 * 125;
            t = int32_t(std::lround(i / 1000.0 * 1440));
        } else {
            // The same in hundredths of a centimetre: 1000 twips are 176, cut to 175, which gives
            // 992 twips.
            const int32_t c = int32_t(t / 1440.0 * 2.54 * 100) / 25 * 25;
            t = int32_t(std::lround(c / 100.0 * 1440 / 2.54));
        }
    }
    // The limits apply after the rounding, so a mark can stop at a limit that lies between two
    // steps.
    t = std::max(m.MinPos, std::min(m.MaxPos, t));
    t = std::max(-LeftOffset(), std::min(PageWidth - LeftOffset() - RightOffset(), t));
    if (IsTabMark(m.Kind)) {
        // More than three pixels below the ruler the tab is marked for removal, and moving back up
        // clears that. This comes before the test for an unchanged position, because a move
        // straight down leaves it the same.
        if (y > height() + 3)
            m.Flags |= wpmarkToRemove;
        else
            m.Flags &= uint8_t(~wpmarkToRemove);
        setCursor(CursorShape(crDrag));
        update();
    }
    if (t == m.Position) return;
    ShowGuideAt(Origin + TwipsToPixels(LeftOffset() + t));
    if (m.Kind == 0 || m.Kind == 1) {
        // The left indent cannot pass the right one.
        t = std::min(t, GetMarkPos(3));
        // Above this height the left indent moves alone, and it stays decoupled until the next
        // press.
        if (y < height() / 2 + 3) decouple_ = true;
        // Otherwise the first line goes along by the same amount: moving left from 720 to 1080
        // takes a first line at 360 to 720. The old position is needed for that, so it is
        // overwritten only afterwards.
        if (!decouple_)
            if (const int32_t first = FindMark(2); first >= 0) marks_[size_t(first)].Position += t - m.Position;
    } else if (m.Kind == 3) {
        t = std::max(t, GetMarkPos(0) + 140);
    }
    m.Position = t;
    update();
}

void TWPRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    lastPos_ = event->position().toPoint();
    // The click comes first, as the window system reports it before the release.
    if (clickArmed_ && rect().contains(lastPos_)) Click();
    clickArmed_ = false;
    // Set until the handler returns by whichever way, so that UpdateFromData leaves the cell's
    // edges alone meanwhile.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy {busy_};
    if (selected_ >= 0 || marginMode_ != 0) suppressClickUntil_ = Clock::now() + std::chrono::milliseconds(500);
    const bool wasDown = mouseDown_;
    // Cleared before anything is written, because UpdateFromData does not rebuild the marks while
    // the button counts as down.
    mouseDown_ = false;
    HideGuide();
    // A press that was ignored after a double click has no drag to finish.
    if (!wasDown) return;
    if (marginMode_ != 0) {
        ReleaseMargin();
        return;
    }
    if (selected_ >= 0) {
        if (IsTabMark(marks_[size_t(selected_)].Kind))
            ReleaseTab(lastPos_.y());
        else
            ReleaseIndent();
        return;
    }
    if (lastPos_.x() >= tabSelector_.Left && lastPos_.x() < tabSelector_.Right && lastPos_.y() > tabSelector_.Top &&
        lastPos_.y() < tabSelector_.Bottom && (Options & wrShowTabSelector)) {
        // A click on the selector goes from left to right, centre, decimal and back to left; the
        // bar kind stays as it is.
        switch (TabKind) {
        case tkLeft:
            TabKind = tkRight;
            break;
        case tkRight:
            TabKind = tkCenter;
            break;
        case tkCenter:
            TabKind = tkDecimal;
            break;
        case tkDecimal:
            TabKind = tkLeft;
            break;
        case tkBarTab:
            break;
        }
        update();
    }
}

void TWPRuler::ReleaseMargin()
{
    unsetCursor();
    if (Data() && !inTable_ && CanWrite()) {
        if (marginMode_ == 1 && DoChanging(wprulerMarginLeft)) {
            WriteMargin(wprulerMarginLeft, LeftMargin);
            DoChanged(wprulerMarginLeft);
        } else if (marginMode_ == 2 && DoChanging(wprulerMarginRight)) {
            WriteMargin(wprulerMarginRight, RightMargin);
            DoChanged(wprulerMarginRight);
        }
    }
    // Refresh reads the margins from the document again, which also undoes a drag that was
    // refused.
    marginMode_ = 0;
    Refresh();
}

void TWPRuler::ReleaseTab(int32_t y)
{
    // A copy, since Refresh below empties the list the mark is in.
    TWPRulerMark m = marks_[size_t(selected_)];
    const int32_t index = selected_;
    bool written = false;
    if (DoChanging(wprulerTab)) {
        const bool drop = y > height() + 3;
        if (Data() && CanWrite()) {
            TWPAbstractCharAttrInterface& attr = Attributes();
            {
                const TRulerChange change(*Data(), LinkedEditor());
                if (drop) {
                    // The stop is named by its old place in the document, as the mark may have
                    // been moved since.
                    attr.DeleteTab(m.Extra);
                    if (Data()->Cursor().HasSelection(false)) attr.Clear();
                } else {
                    // Tabs are stored relative to the cell: a mark at 2500 in a cell that starts
                    // at 2000 writes 500.
                    attr.MoveTab(m.Extra, m.Position - CellLeft);
                }
            }
            selected_ = -1;
            Refresh();
            written = true;
            DoChanged(wprulerTab);
        } else if (!Data()) {
            // Without a document the marks themselves are the data, so the mark is deleted here or
            // has its removal flag cleared.
            if (drop) {
                DeleteMark(index);
                DoChanged(wprulerTab);
            } else {
                marks_[size_t(index)].Flags &= uint8_t(~wpmarkToRemove);
            }
        }
    }
    unsetCursor();
    selected_ = -1;
    // A refused or unwritable change shows the document's stops again.
    if (Data() && !written) Refresh();
    update();
}

void TWPRuler::ReleaseIndent()
{
    const TWPRulerMark m = marks_[size_t(selected_)];
    if (Data() && CanWrite()) {
        TWPAbstractCharAttrInterface& attr = Attributes();
        // Asks the handler first, then makes all attribute changes of one drag in a single update
        // and undo step, and reports the change once both are closed.
        auto write = [&](int32_t element, auto&& body) {
            if (!DoChanging(element)) return;
            {
                const TRulerChange change(*Data(), LinkedEditor());
                attr.BeginUpdate();
                body();
                attr.EndUpdate();
            }
            DoChanged(element);
        };
        if (m.Kind == 0 || m.Kind == 1) {
            write(wprulerLeftIndent, [&] {
                // IndentFirst is relative to the left indent. If the left mark alone went from 720
                // to 1080 with the first line at 360, it must become -720 for the first line to
                // stay. When both moved together the difference is unchanged.
                if (decouple_) attr.SetParAttr(WPAT::IndentFirst, GetMarkPos(2) - m.Position);
                attr.SetParAttr(WPAT::IndentLeft, m.Position - CellLeft);
            });
        } else if (m.Kind == 2) {
            // Both marks include CellLeft, so it cancels out in the difference.
            write(wprulerFirstIndent, [&] { attr.SetParAttr(WPAT::IndentFirst, m.Position - GetMarkPos(0)); });
        } else if (m.Kind == 3) {
            write(wprulerRightIndent,
                  [&] { attr.SetParAttr(WPAT::IndentRight, (CellRight != 0 ? CellRight : TextWidth()) - m.Position); });
        }
    }
    unsetCursor();
    selected_ = -1;
    // Also puts back a mark whose change was refused.
    Refresh();
}

void TWPRuler::Click()
{
    // A click on the free scale adds a stop of the selected kind. The position is taken from the
    // start of the caret's cell and must be positive.
    if (!Data()) return;
    const int32_t t = PixelsToTwips(lastPos_.x() - Origin) - LeftOffset() - CellLeft;
    if (t <= 0 || t >= PageWidth - RightMargin || selected_ >= 0 || marginMode_ != 0) return;
    if (Clock::now() < suppressClickUntil_ || lastPos_.y() <= 4 || lastPos_.y() > height() - 4) return;
    // The handler is asked last, so it hears only of a stop that would really be added.
    if ((Options & wpRulerReadOnly) || !CanWrite() || !DoChanging(wprulerTab)) return;
    {
        const TRulerChange change(*Data(), LinkedEditor());
        Attributes().AddTab(t, TabKind, 0, 0);
    }
    Refresh();
    DoChanged(wprulerTab);
    update();
}

// Qt sends this in place of the second press, so a drag in progress is dropped, and presses are
// ignored for the next 300 milliseconds.
void TWPRuler::mouseDoubleClickEvent(QMouseEvent*)
{
    unsetCursor();
    selected_ = -1;
    marginMode_ = 0;
    mouseDown_ = false;
    clickArmed_ = false;
    suppressMouseDownUntil_ = Clock::now() + std::chrono::milliseconds(300);
}

void TWPRuler::Refresh()
{
    UpdateFromData(Data(), LinkedEditor(), nullptr);
}

// --- the guide line ---

void TWPRuler::ShowGuideAt(int32_t rulerX)
{
    auto* editor = dynamic_cast<TWPCustomRtfEdit*>(LinkedEditor());
    if (!editor) return;
    QWidget* view = editor->viewport();
    // The ruler and the text view may start at different places on the screen. If the view begins
    // 24 pixels further right, ruler position 130 is 106 in the view.
    const int32_t shift = view->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    const int32_t x = rulerX - shift;
    DrawGuideLine(x, 2, true, view->height() - 2, x);
}

void TWPRuler::HideGuide()
{
    DrawGuideLine(0, 0, false, 0, 0);
}

}  // namespace ov
