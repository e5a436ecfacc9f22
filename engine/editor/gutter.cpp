/*
 * Pairs the visible paragraphs of the editor with rows of small pictures and optional line
 * numbers, and turns clicks on those pictures into changes of the paragraphs. Walk is the centre:
 * it rebuilds items_ from the editor's top visible paragraph downwards, and with a canvas it also
 * paints. Mouse moves look up items_ to keep the lit cell, which the next paint draws from the
 * bright strip. A click walks again without a canvas before it uses a paragraph pointer, because
 * the pointers in items_ hold only as long as the document stays unchanged.
 */
#include "engine/editor/gutter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rich_text.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "platform/qt/qt_canvas.h"

namespace ov {

namespace {

// Paragraph types from this one on (tables, rows, containers) carry no line numbers.
constexpr uint8_t kFirstContainerType = 6;
// Paragraphs the editor cannot place (not laid out yet) are passed by, but not without end.
constexpr int32_t kMaxUnplaced = 256;

// Tests the paragraph itself and then each ancestor, so text nested deep inside a cell counts as
// well as the table and row paragraphs.
bool InTable(const TParagraph& par)
{
    for (const TParagraph* p = &par; p; p = p->Parent())
        if (p->IsCell() || p->ParagraphType() == wpptRow || p->ParagraphType() == wpptTable) return true;
    return false;
}

// The first cell of the row the paragraph lies in, else the paragraph.
TParagraph* CursorMark(TParagraph* par)
{
    // The climb meets the innermost row first, so with a table inside a cell the mark goes to the
    // inner row. A null caret paragraph falls through and is returned as null, which matches no
    // paragraph in GetImageIndex.
    for (TParagraph* p = par; p; p = p->Parent())
        if (p->IsCell() && p->Parent() && p->Parent()->ParagraphType() == wpptRow) return p->Parent()->FirstChild();
    return par;
}

bool Collapsed(const TParagraph& par)
{
    return par.HidesChildren();
}

}  // namespace

TWPGutter::TWPGutter(QWidget* parent) : TWPCustomGutter(parent)
{
    Font.Name = QApplication::font().family().toStdString();
    Font.Height = -13;
    Font.Color = clMaroon;
    // Without tracking, Qt sends move events only while a button is held, and nothing would light
    // up under a hovering mouse.
    setMouseTracking(true);
    setAutoFillBackground(false);
    resize(16, 100);
}

// The cursor picture wins over every other candidate. After it the candidates are tried in enum
// order and the first whose condition holds is returned, so a collapsed paragraph that is also an
// outline one shows the plus box, not the dot, when both are in the set.
int32_t TWPGutter::GetImageIndex(TParagraph* par, TWPGutterImages candidates) const
{
    if (!par) return -1;
    if (HasGutterImage(candidates, wpgiCursor) && par == cursorMarkPar_) return wpgiCursor;
    int32_t level = 0;
    if (!par->GetOwnAttr(WPAT::NumberLevel, level) || level < 0) level = 0;
    // Levels above 9 show the digit 9; level 0 is shown only for a paragraph with a list of its own.
    level = std::min(level, 9);
    const bool ownList = par->HasOwnAttr(WPAT::NumberStyle);
    for (int32_t i = 0; i < kGutterImageCount; ++i) {
        if (!HasGutterImage(candidates, i)) continue;
        switch (i) {
        case wpgiHasClosedChildren:
        case wgpiArrowDown:
            if (Collapsed(*par)) return i;
            break;
        case wpgiHasOpenChildren:
        case wgpiArrowLeft:
            if (par->HasChildren() && !Collapsed(*par)) return i;
            break;
        case wgpiIndexParagraph:
            if (par->GetOwnAttrDef(WPAT::ParIsOutline, 0) != 0) return i;
            break;
        case wgpiStdParagraph:
            if (par->GetOwnAttrDef(WPAT::ParIsOutline, 0) == 0) return i;
            break;
        case wgpiProtected:
            if (par->GetOwnAttrDef(WPAT::ParProtected, 0) != 0) return i;
            break;
        case wgpiNotProtected:
            if (par->GetOwnAttrDef(WPAT::ParProtected, 0) == 0) return i;
            break;
        case wgpiHasStyle:
            if (par->StyleNumber() != 0) return i;
            break;
        case wpgiBookmark:
            if (par->HasObjects(uint16_t(1u << wpobjBookmark))) return i;
            break;
        case wpgiCursor:
        case wpgiComment:
            break;
        default:
            // Only the level pictures get here. Level 3 matches wgpiLevel3, the third after
            // wgpiLevel0; level 12 was cut to 9 above and matches wgpiLevel9.
            if (UseNumLevel && i - wgpiLevel0 == level && (level != 0 || ownList)) return i;
            break;
        }
    }
    return -1;
}

// The columns end at x = 10, 20 and 30, and the numbers start two pixels further on. Columns have
// fixed places, so a third column alone still gives 32 even when the first two are unused.
int32_t TWPGutter::NumberX() const
{
    if (PaintImagesThird) return 32;
    if (PaintImagesSecond) return 22;
    if (PaintImages) return 12;
    return 1;
}

void TWPGutter::PaintOn(TCanvas& canvas)
{
    Walk(&canvas);
}

void TWPGutter::Walk(TCanvas* canvas)
{
    // Slots are blanked, not removed, so if the walk stops early for lack of an editor or data,
    // ItemAt finds nothing and no old paragraph pointer remains.
    for (TWPGutterItem& item : items_) item = TWPGutterItem();
    TWPCustomRichText* ed = Editor();
    if (!ed || !ed->Memo().HasData()) return;
    cursorMarkPar_ = CursorMark(ed->TextCursor().CaretPar());
    // The editor's window coordinates seen from the gutter (they stand side by side in one window).
    int32_t shift = 0;
    // With the editor's viewport at window y 60 and the gutter at 40, shift is 20, and a paragraph
    // at editor y 5 is painted at gutter y 25. In separate windows shift stays 0.
    if (ed->viewport()->window() == window())
        shift = ed->viewport()->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
    int32_t lineHeight = 0;
    if (canvas) {
        canvas->Font() = Font;
        // Numbers shrink along with the text below 100 percent but do not grow above it. A zoom of
        // 0 is left out, as it would give a font height of 0.
        if (ShowLineNumbers && ed->Zooming() < 100 && ed->Zooming() > 0)
            canvas->Font().Height = Font.Height * ed->Zooming() / 100;
        canvas->Brush().Style = bsClear;
        lineHeight = canvas->GetTextExtentPoint(u"1").cy;
    }
    const TWPGutterImages columns[3] = {PaintImages, PaintImagesSecond, PaintImagesThird};
    const TRasterImage& normal = GutterImageStrip(false);
    const TRasterImage& lit = GutterImageStrip(true);
    const int32_t bottom = ed->viewport()->height();
    // Low enough that the first number is never taken for an overlap, yet far enough from the
    // smallest integer that adding the line height cannot overflow.
    int32_t lastNumberY = INT32_MIN / 2;
    int32_t index = 0, unplaced = 0;
    // index counts each paragraph visited, with or without a picture, so a slot in items_ is the
    // paragraph's position in the walk. Slots of paragraphs without a picture keep kNotPainted.
    for (TParagraph* par = ed->TopVisibleParagraph(); par; ++index) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        const bool placed = ed->GetCharRect(par, 0, x, y, w, h, false);
        y += shift;
        // Counts paragraphs without a place in a row; one that is placed starts the count again.
        // The 257th in succession ends the walk.
        unplaced = placed ? 0 : unplaced + 1;
        if (placed) {
            for (int32_t column = 0; column < 3; ++column) {
                const int32_t image = GetImageIndex(par, columns[column]);
                if (image < 0) continue;
                if (index >= int32_t(items_.size())) items_.resize(size_t(index) + 1);
                TWPGutterItem& item = items_[size_t(index)];
                item.Top = y;
                item.Paragraph = par;
                item.Images[size_t(column)] = image;
                if (!canvas) continue;
                const bool bright = index == litItem_ && column == litColumn_ && HasGutterImage(ActiveImages, image);
                // The source square is picked by the picture's ordinal, the target by the column:
                // picture 12 in column 1 is copied from x 120 to 130 of the strip to x 10 to 20 of
                // the gutter.
                canvas->StretchDrawImage({column * kColumnWidth, y, (column + 1) * kColumnWidth, y + kGutterImageSize},
                                         bright ? lit : normal,
                                         {image * kGutterImageSize, 0, (image + 1) * kGutterImageSize, kGutterImageSize});
            }
            if (canvas && ShowLineNumbers && par->ParagraphType() < kFirstContainerType && !InTable(*par))
                PaintLineNumbers(*canvas, *par, lineHeight, shift, bottom + shift, lastNumberY);
        }
        // Children of a collapsed paragraph are passed by.
        TParagraph* next = Collapsed(*par) ? par->LastDescendant()->NextInTreeSkipCells() : par->NextInTreeSkipCells();
        // Tested after the recording, so the first paragraph that starts below the editor's bottom
        // still has its item. The break skips the loop's own increment, hence the one here: index
        // must be the number of paragraphs visited when the tail of items_ is cut off.
        if ((placed && y > bottom + shift) || unplaced > kMaxUnplaced) {
            ++index;
            break;
        }
        par = next;
    }
    if (int32_t(items_.size()) > index) items_.resize(size_t(index));
}

void TWPGutter::PaintLineNumbers(TCanvas& canvas, TParagraph& par, int32_t lineHeight, int32_t shift,
                                 int32_t bottom, int32_t& lastNumberY)
{
    TWPCustomRichText* ed = Editor();
    const int32_t numberX = NumberX();
    // Each laid-out line counts, wrapped ones too: with a text offset of 4 the lines are numbered
    // 5, 6, 7. Lines skipped by a continue below still use up their number.
    int32_t number = par.GetTextOffset() + 1;
    for (int32_t line = 0; line < par.LineCount(); ++line, ++number) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        if (!ed->GetCharRect(&par, par.Lines()[size_t(line)].Start, x, y, w, h, false)) continue;
        y += shift;
        if (y > bottom) break;
        // A line that would overlap the number above it gets none; the count goes on.
        if (y < lastNumberY + lineHeight - 2) continue;
        std::u16string text;
        for (char c : std::to_string(number)) text += char16_t(c);
        // The handler sees only lines that are about to be drawn, not those dropped for overlap or
        // for lying below the bottom.
        if (OnCalcLineNumber) OnCalcLineNumber(*this, par, par.Lines()[size_t(line)].Start, line, text);
        canvas.TextOut(numberX, y, text);
        lastNumberY = y;
    }
}

// An item is hit over the picture's height alone: with Top 40 it covers y 40 to 49. The rest of a
// tall paragraph belongs to no item.
int32_t TWPGutter::ItemAt(int32_t y) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Top != TWPGutterItem::kNotPainted && items_[i].Top <= y && y < items_[i].Top + kGutterImageSize)
            return int32_t(i);
    return -1;
}

// The stored lit item may lie past the end after a walk has shortened items_, so it is checked
// here. The column is not checked upwards: callers must pass at most 2.
bool TWPGutter::IsActiveCell(int32_t item, int32_t column) const
{
    if (item < 0 || column < 0 || item >= int32_t(items_.size())) return false;
    return HasGutterImage(ActiveImages, items_[size_t(item)].Images[size_t(column)]);
}

// Only active pictures have a lit look, so other cells need no repaint when the mouse enters or
// leaves them.
void TWPGutter::UpdateCell(int32_t item, int32_t column)
{
    if (!IsActiveCell(item, column)) return;
    update(column * kColumnWidth, items_[size_t(item)].Top, kColumnWidth, kGutterImageSize);
}

void TWPGutter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The automatic background is switched off in the constructor and the strips are transparent
    // around the pictures, so the ground has to be filled first.
    painter.fillRect(rect(), Qt::white);
    TQtCanvas canvas(painter);
    PaintOn(canvas);
}

void TWPGutter::enterEvent(QEnterEvent*)
{
    if (!isEnabled()) return;
    mouseInside_ = true;
    litItem_ = litColumn_ = -1;
}

void TWPGutter::leaveEvent(QEvent*)
{
    // Must come before the reset, since it needs the old lit cell to know what to repaint. The
    // paint itself runs later and then finds nothing lit.
    UpdateCell(litItem_, litColumn_);
    mouseInside_ = false;
    litItem_ = litColumn_ = -1;
}

void TWPGutter::mouseMoveEvent(QMouseEvent* event)
{
    if (!isEnabled()) return;
    // A move over the gutter is as good as an enter (no enter comes when the gutter appeared
    // under a resting mouse).
    mouseInside_ = true;
    const QPoint at = event->position().toPoint();
    const int32_t column = at.x() / kColumnWidth;
    // The sign is tested on x itself, because integer division turns -5 into column 0.
    const int32_t newColumn = at.x() >= 0 && column <= 2 ? column : -1;
    const int32_t newItem = ItemAt(at.y());
    if (newItem == litItem_ && newColumn == litColumn_) return;
    // Called on both sides of the change, so the old cell loses its light and the new one gains
    // it.
    UpdateCell(litItem_, litColumn_);
    litItem_ = newItem;
    litColumn_ = newColumn;
    UpdateCell(litItem_, litColumn_);
}

void TWPGutter::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the gutter cancels the click. It also means that x is not negative when
    // ClickCell divides it.
    if (event->button() != Qt::LeftButton || !mouseInside_ || !rect().contains(event->position().toPoint())) return;
    ClickCell(event->position().toPoint().x(), event->position().toPoint().y());
}

void TWPGutter::ClickCell(int32_t x, int32_t y)
{
    TWPCustomRichText* ed = Editor();
    if (!ed || litItem_ < 0 || litColumn_ < 0) return;
    // The items are found again: the document may have changed since the last paint, and an
    // item must never name a paragraph that is gone.
    Walk(nullptr);
    const int32_t item = ItemAt(y);
    const int32_t column = x / kColumnWidth;
    if (item < 0 || column > 2) return;
    const int32_t image = items_[size_t(item)].Images[size_t(column)];
    TParagraph* par = items_[size_t(item)].Paragraph;
    if (image < 0 || !par || !HasGutterImage(ActiveImages, image)) return;
    bool done = false;
    if (OnItemClick) OnItemClick(*this, par->IndexInBlock(), TWPGutterImage(image), done);
    if (done) return;
    // The handler may have changed the document: the paragraph is looked up once more.
    Walk(nullptr);
    // The old pointer is only compared here, not followed. If the handler removed the paragraph or
    // moved it to another slot, for instance by scrolling, the built-in action is dropped.
    if (item >= int32_t(items_.size()) || items_[size_t(item)].Paragraph != par) return;
    ActOnParagraph(*par, TWPGutterImage(image));
}

// A picture shows the present state and a click on it switches to the opposite one. The editor is
// not tested: without one, the second walk in ClickCell leaves blank items and this method is not
// reached.
void TWPGutter::ActOnParagraph(TParagraph& par, TWPGutterImage image)
{
    TWPCustomRichText* ed = Editor();
    switch (image) {
    case wpgiHasClosedChildren:
    case wgpiArrowDown:
    case wpgiHasOpenChildren:
    case wgpiArrowLeft:
        // Opening or closing a branch changes the view, not the text: read-only editors allow it.
        par.SetOwnState(wpps::Collapsed, image == wpgiHasOpenChildren || image == wgpiArrowLeft);
        ed->ReformatAll(false, false);
        break;
    case wgpiIndexParagraph:
    case wgpiStdParagraph:
    case wgpiProtected:
    case wgpiNotProtected: {
        if (!ed->IsWritable()) return;
        auto* block = dynamic_cast<TWPRTFDataBlock*>(par.Owner());
        {
            TOperationUndoScope undo(*ed->RTFData(), block, ed->Memo().EditOptions & OptionBit(wpActivateUndo));
            // Recorded before the attributes are touched, so that undo has the old values. The
            // inner braces end the undo scope before the editor is told of the change.
            undo.Record(&par, wpundoact::Attributes);
            if (image == wgpiIndexParagraph)
                par.DeleteAttr(WPAT::ParIsOutline);
            else if (image == wgpiStdParagraph)
                par.SetAttr(WPAT::ParIsOutline, 1);
            else
                par.SetAttr(WPAT::ParProtected, image == wgpiNotProtected ? 1 : 0);
        }
        ed->DoChange();
        ed->DelayedReformat();
        break;
    }
    // Level, style, cursor, note and bookmark pictures have no built-in action; a click on them
    // only reaches OnItemClick.
    default:
        return;
    }
    update();
}

}  // namespace ov
