// The mouse on objects and table borders: a selected picture is resized at its handles or
// moved to another place in the text through a dotted frame that follows the mouse, and table
// column borders and row bottoms are dragged to new widths and heights.
#include <algorithm>
#include <cmath>

#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/layout/interaction_support.h"
#include "engine/layout/virt_page.h"

namespace ov {

namespace {

// No cell is dragged narrower than this (twips), and a row dragged lower than this loses its
// fixed height.
constexpr int32_t kMinCellWidth = 180;
constexpr int32_t kMinRowHeight = 11;

int32_t CellWidth(const TParagraph& cell)
{
    int32_t w = 0;
    return cell.GetOwnAttr(WPAT::COLWIDTH, w) ? w : cell.GetCellWidthTwips();
}

}  // namespace

TCursor TWPCustomRtfEdit::SizingCursor(int32_t handle)
{
    switch (handle) {
    case 1:
    case 5:
        return crSizeNWSE;
    case 2:
    case 6:
        return crSizeNS;
    case 3:
    case 7:
        return crSizeNESW;
    case 4:
    case 8:
        return crSizeWE;
    default:
        return crMultiDrag;
    }
}

bool TWPCustomRtfEdit::ObjectFrameRect(TWPTextObj* object, int32_t& ox, int32_t& oy, int32_t& w, int32_t& h)
{
    h = w = oy = ox = 0;
    bool known = memo_->GetObjectRect(object, -1, h, w, oy, ox);
    if (!known && object->ParentPar) {
        // An inline picture: where its handles were painted, else its placeholder's cell.
        int32_t bottom = 0, right = 0, top = 0, left = 0;
        TWPVirtPage* page = object == TextCursor().SelectedObject && memo_->SizerPageIndex >= 0
            ? memo_->GetPositionPageRect(object->ParentPar, object->GetCharPos(), memo_->SizerPageIndex, bottom, right,
                                         top, left)
            : nullptr;
        const TRect& first = memo_->SizerRects[0];
        const TRect& last = memo_->SizerRects[4];
        if (page && page->WidthPx > 0 && page->HeightPx > 0 && last.Right > first.Left && last.Bottom > first.Top) {
            const double sx = double(right - left) / page->WidthPx, sy = double(bottom - top) / page->HeightPx;
            ox = left + int32_t(std::lround(first.Left * sx));
            oy = top + int32_t(std::lround(first.Top * sy));
            w = int32_t(std::lround((last.Right - first.Left) * sx));
            h = int32_t(std::lround((last.Bottom - first.Top) * sy));
            known = true;
        } else {
            known = memo_->GetPositionRect(object->ParentPar, object->GetCharPos(), false, -1, -1, true, h, w, oy, ox);
        }
    }
    return known && w > 0 && h > 0;
}

bool TWPCustomRtfEdit::StartFrame(TWPTextObj* object, int32_t handle, int32_t x, int32_t y)
{
    EndHoverFrame();
    int32_t h = 0, w = 0, oy = 0, ox = 0;
    if (!ObjectFrameRect(object, ox, oy, w, h)) return false;
    frameObject_ = object;
    frameHandle_ = handle;
    frameDX_ = x - ox, frameDY_ = y - oy;
    frameStartX_ = ox, frameStartY_ = oy, frameStartW_ = w, frameStartH_ = h;
    pressX_ = x, pressY_ = y;
    frame_.Start(nullptr, 0, ox, oy, w, h);
    viewport()->setCursor(CursorShape(SizingCursor(handle)));
    viewport()->update();
    return true;
}

void TWPCustomRtfEdit::UpdateHoverFrame(const THit& hit)
{
    // A field resting under the mouse while an object is selected outlines the selected object
    // (it can be dragged). The outline only shows: it never changes the document, and it goes
    // when the mouse leaves the field, on Escape and on the next press.
    TWPTextObj* selected = TextCursor().SelectedObject;
    TWPTextObj* at = hit.object;
    if (!at && hit.par && hit.pos >= 0 && hit.pos < hit.par->CharCount())
        at = dynamic_cast<TWPTextObj*>(hit.par->ObjectAt(hit.pos));
    const bool wanted = !mouseBlocked_ && !frameObject_ && selected && at && at->ObjType == wpobjTextObject &&
        (hit.flags & 0x1000) && (memo_->EditOptionsEx & OptionBit(wpTextObjectMoving)) &&
        !RTFData()->SpecialAttr(wpsca::FieldObject).Hidden();
    if (!wanted) {
        EndHoverFrame();
        return;
    }
    if (hoverFrameObject_ == selected) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (!ObjectFrameRect(selected, x, y, w, h)) {
        EndHoverFrame();
        return;
    }
    hoverFrameObject_ = selected;
    frame_.Start(nullptr, 0, x, y, w, h);
    viewport()->update();
}

bool TWPCustomRtfEdit::EndHoverFrame()
{
    if (!hoverFrameObject_) return false;
    hoverFrameObject_ = nullptr;
    frame_.SetActive(false);
    frame_.Drawn = false;
    viewport()->update();
    return true;
}

QRect TWPCustomRtfEdit::HoverFrameRect() const
{
    return hoverFrameObject_ ? QRect(frame_.X, frame_.Y, frame_.Width, frame_.Height) : QRect();
}

void TWPCustomRtfEdit::FinishFrame()
{
    TWPTextObj* object = frameObject_;
    frameObject_ = nullptr;
    const bool resizing = frameHandle_ != 0;
    frame_.SetActive(false);
    frame_.Drawn = false;
    viewport()->unsetCursor();
    if (!object || GetReadonly() || !IsWritable()) {
        viewport()->update();
        return;
    }
    TWPRTFDataCursor& c = TextCursor();
    RTFData()->StartNewUndoStep();
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    if (undo) RTFData()->BeginUndoGroup();
    bool changed = false;
    TParagraph* const fromPar = object->ParentPar;
    const int32_t fromPos = object->GetCharPos();
    TParagraph* const caretPar = c.CaretPar();
    int32_t caretPos = c.CaretPos();
    if (object->GetPositionMode() != 0) {
        changed = PlacePositionedObject(*object, resizing, undo);
    } else if (resizing) {
        // Window pixels back to twips at the view's zoom.
        const double perTwip = memo_->ScreenResolution * memo_->ZoomFactor / 1440.0;
        const int32_t width = int32_t(std::lround(frame_.Width / perTwip));
        int32_t height = int32_t(std::lround(frame_.Height / perTwip));
        if (frameHandle_ % 2 == 1 && object->Width() > 0)
            height = int32_t(std::lround(double(width) * object->Height() / object->Width()));
        if (width > 0 && height > 0 && (width != object->Width() || height != object->Height())) {
            if (undo && object->ParentPar)
                RTFData()->RecordUndo(object->ParentPar, wpundoact::ParText, 0, object->GetCharPos(), false);
            RTFData()->GetObjectEnv().ResizeTextObject(*object, width, height);
            if (object->ParentPar) object->ParentPar->IncludeState(wpps::NeedsReformat);
            changed = true;
        }
    } else if (frame_.X != frameStartX_ || frame_.Y != frameStartY_) {
        // A moved inline picture goes to the text position under the frame's corner.
        TParagraph* par = nullptr;
        int32_t pos = 0;
        if (TextPositionAt(frame_.X + frameDX_, frame_.Y + frameDY_, par, pos) && par && object->ParentPar &&
            memo_->GetProtection(par, pos, true) == 0) {
            if (undo) {
                RTFData()->RecordUndo(object->ParentPar, wpundoact::ParText, 0, object->GetCharPos(), false);
                if (par != object->ParentPar) RTFData()->RecordUndo(par, wpundoact::ParText, 0, pos, false);
            }
            changed = RTFData()->GetObjectEnv().MoveTextObject(*object, par, pos);
        }
    }
    if (undo) RTFData()->EndUndoGroup();
    if (changed) {
        if (OnTextObjectMove) OnTextObjectMove(*this, object);
        MarkModified();
        memo_->ReformatAll(false, false);
        c.HideSelection();
        // The caret stays at its text while the object's character leaves one place and takes
        // another: left at its number, it could stand past the end of the paragraph the object
        // left.
        TParagraph* const toPar = object->ParentPar;
        const int32_t toPos = object->GetCharPos();
        if (caretPar && toPar && (toPar != fromPar || toPos != fromPos)) {
            if (caretPar == fromPar && caretPos > fromPos) --caretPos;
            if (caretPar == toPar && caretPos > toPos) ++caretPos;
            c.SelectTextObject(nullptr);
            c.MoveToParagraph(caretPar, caretPos, false, true);
        }
        c.SelectTextObject(object);
        DelayedReformat();
        DoChange();
    }
    UpdateCaret();
    viewport()->update();
}

bool TWPCustomRtfEdit::PlacePositionedObject(TWPTextObj& object, bool resizing, bool undo)
{
    // Objects of headers and footers stand at their block's offset; only the laid-out text's
    // own objects are placed here.
    if (!object.ParentPar || BlockOfPar(object.ParentPar) != memo_->ActiveText()) return false;
    IWPObjectLayout* layout = RTFData()->ObjectLayout();
    int32_t x = frame_.X, y = frame_.Y;
    const int32_t page = memo_->ScreenToPage(x, y, true);
    if (!layout || page < 0) return false;
    x = std::max(0, x);
    y = std::max(0, y);
    int32_t width = object.Width(), height = object.Height();
    if (resizing) {
        const double perTwip = memo_->ScreenResolution * memo_->ZoomFactor / 1440.0;
        width = int32_t(std::lround(frame_.Width / perTwip));
        height = int32_t(std::lround(frame_.Height / perTwip));
        if (frameHandle_ % 2 == 1 && object.Width() > 0)
            height = int32_t(std::lround(double(width) * object.Height() / object.Width()));
        if (width <= 0 || height <= 0) return false;
    }
    // The object is anchored to the paragraph that starts at or above its new top.
    const int32_t screen = std::max(1, memo_->ScreenResolution);
    const int32_t pageNr = memo_->DisplayedPages[size_t(page)].PageNr - 1;
    int32_t parTop = 0;
    TParagraph* par = layout->ParagraphAtPageY(pageNr, MulDiv(y, screen, 1440), parTop);
    if (!par || BlockOfPar(par) != BlockOfPar(object.ParentPar) || memo_->GetProtection(par, 0, true) != 0)
        return false;
    if (undo) {
        RTFData()->RecordUndo(object.ParentPar, wpundoact::ParText, 0, object.GetCharPos(), false);
        if (par != object.ParentPar) RTFData()->RecordUndo(par, wpundoact::ParText, 0, 0, false);
    }
    if (par != object.ParentPar && !RTFData()->GetObjectEnv().MoveTextObject(object, par, 0)) return false;
    if (resizing) RTFData()->GetObjectEnv().ResizeTextObject(object, width, height);
    // A page object keeps its place on the page, a paragraph's object its distance below the
    // paragraph's top.
    object.Mode &= ~(wpobjmode::ShapePos3 | wpobjmode::ShapePos2);
    object.SetRelX(x);
    const int32_t top = MulDiv(parTop, 1440, screen);
    object.SetRelY(object.GetPositionMode() == 2 || y < top ? y : y - top);
    object.ParentPar->IncludeState(wpps::NeedsReformat);
    return true;
}

bool TWPCustomRtfEdit::WrapTextAroundPicture(TWPTextObj& picture, bool around)
{
    if (picture.ObjType != wpobjImage || (picture.Mode & wpobjmode::Inline) || !picture.ParentPar ||
        GetReadonly() || !IsWritable())
        return false;
    // Text beside a picture that floats already only needs the picture's wrapping.
    constexpr uint8_t kTextBothSides = 4;
    const bool floating = picture.GetPositionMode() != 0;
    if (around == floating && (!around || picture.Wrap() == kTextBothSides)) return false;
    // Where the picture stands now is where it stays.
    int32_t x = 0, y = 0, parTop = 0;
    if (around && !floating && !memo_->GetObjectPlaceOnPage(picture, x, y, parTop)) return false;
    FlushPendingInput();
    {
        TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
        undo.Record(picture.ParentPar, wpundoact::ParText);
        if (around) {
            picture.SetWrap(kTextBothSides);
            if (!floating) {
                picture.Mode &= ~(wpobjmode::ShapePos1 | wpobjmode::ShapePos2 | wpobjmode::ShapePos3);
                picture.SetRelX(x);
                picture.SetRelY(std::max(0, y - parTop));
                picture.SetPositionMode(1);
            }
        } else {
            picture.SetPositionMode(0);
            picture.SetRelX(0);
            picture.SetRelY(0);
        }
    }
    picture.ParentPar->IncludeState(wpps::NeedsReformat);
    SetModified(true);
    ReformatAll(true, true);
    return true;
}

void TWPCustomRtfEdit::StartBorderDrag(int32_t x)
{
    borderDragging_ = true;
    borderOrigin_ = x;
    borderMin_ = 0;
    borderMax_ = INT32_MAX;
    // An inner column border leaves both cells beside it at least the smallest width.
    if ((borderMode_ & 3) && !(borderMode_ & 0x800) && borderCell_ && borderCell_->Cell()) {
        TParagraph* cell = borderCell_->Cell();
        const double perTwip = memo_->ScreenResolution * memo_->ZoomFactor / 1440.0;
        borderMin_ = x - int32_t(std::lround((CellWidth(*cell) - kMinCellWidth) * perTwip));
        if (TParagraph* next = cell->Next())
            borderMax_ = x + int32_t(std::lround((CellWidth(*next) - kMinCellWidth) * perTwip));
    }
}

void TWPCustomRtfEdit::DropBorder(int32_t x, int32_t y, bool ctrl)
{
    borderDragging_ = false;
    memo_->SetHoverState(1, nullptr);
    TParagraph* cell = borderCell_ ? borderCell_->Cell() : nullptr;
    const int32_t mode = borderMode_;
    borderCell_ = nullptr;
    borderMode_ = 0;
    if (!cell || GetReadonly() || !IsWritable()) return;
    x = std::clamp(x, borderMin_, borderMax_);
    const double perTwip = memo_->ScreenResolution * memo_->ZoomFactor / 1440.0;
    const int32_t distance = int32_t(std::lround((x - borderOrigin_) / perTwip));
    TParagraph* row = cell->Parent();
    TParagraph* table = cell->Table();
    if (!row || !table) return;
    const bool undo = memo_->EditOptions & OptionBit(wpActivateUndo);
    RTFData()->StartNewUndoStep();
    if (undo) RTFData()->RecordUndo(table, wpundoact::ParWithChildren, 0, 0, false);
    MarkModified();
    const uint32_t format = FormatOptions();
    if (mode & 8) {
        // A row's bottom: its height from the top of its first cell.
        TParagraph* first = row->FirstChild();
        while (first && first->FirstChild()) first = first->FirstChild();
        int32_t h = 0, w = 0, top = 0, left = 0;
        if (!first || !memo_->GetPositionRect(first, 0, false, -1, -1, false, h, w, top, left)) return;
        const int32_t height = int32_t(std::lround((y - top) / perTwip));
        const bool ignoreMin = format & OptionBit(wpfIgnoreMinimumRowheight);
        const bool ignoreMax = format & OptionBit(wpfIgnoreMaximumRowheight);
        if (height < kMinRowHeight) {
            row->DeleteAttr(WPAT::BoxMinHeight);
            row->DeleteAttr(WPAT::BoxMaxHeight);
        } else if (ignoreMin && !ignoreMax) {
            row->DeleteAttr(WPAT::BoxMinHeight);
            row->SetAttr(WPAT::BoxMaxHeight, height);
        } else if (ignoreMax && !ignoreMin) {
            row->SetAttr(WPAT::BoxMinHeight, height);
            row->DeleteAttr(WPAT::BoxMaxHeight);
        } else {
            row->SetAttr(WPAT::BoxMinHeight, height);
            if (ctrl)
                row->SetAttr(WPAT::BoxMaxHeight, height);
            else
                row->DeleteAttr(WPAT::BoxMaxHeight);
        }
        row->IncludeState(wpps::NeedsReformat);
        // The rows below move to other pages: the page hint shows where they went a while.
        StartPageHintTimer();
    } else if (distance != 0 && (mode & 0x800)) {
        // The table's outer left border moves the table (Ctrl: its right edge stays, so the
        // columns become narrower or wider); the outer right one makes the table wider or
        // narrower, every column in its share.
        const bool left = (mode & 3) == 1;
        if (left) {
            const int32_t indent = table->GetOwnAttrDef(WPAT::BoxMarginLeft, 0) + distance;
            if (indent != 0)
                table->SetAttr(WPAT::BoxMarginLeft, indent);
            else
                table->DeleteAttr(WPAT::BoxMarginLeft);
        }
        if (!left || ctrl) {
            int32_t cells = 1, width = 0;
            for (TParagraph* c = row->FirstChild(); c; c = c->Next()) width += CellWidth(*c);
            for (TParagraph* r = table->FirstChild(); r; r = r->Next()) cells = std::max(cells, r->ChildCount());
            const int32_t wanted = std::max(width + (left ? -distance : distance), cells * kMinCellWidth);
            int32_t box = 0;
            if (table->GetOwnAttr(WPAT::BoxWidth, box)) table->SetAttr(WPAT::BoxWidth, wanted);
            table->AdjustTableColumnWidths(true, wanted, false);
            if (memo_->EditOptionsEx & OptionBit(wpAlwaysColWidthPC)) table->AdjustTableColumnWidths(false, 0, true);
        }
        table->IncludeState(wpps::NeedsReformat);
        for (TParagraph* r = table->FirstChild(); r; r = r->Next()) r->IncludeState(wpps::NeedsReformat);
    } else if (distance != 0) {
        TParagraph* next = cell->Next();
        const int32_t wide = CellWidth(*cell) + distance;
        const int32_t narrow = next ? CellWidth(*next) - distance : 1;
        if (wide <= 0 || narrow <= 0) return;
        // Without Ctrl the whole column changes, with it only this cell.
        const bool column = !ctrl && !(memo_->EditOptions & OptionBit(wpTableOneCellResizing));
        int32_t index = 0;
        for (TParagraph* c = row->FirstChild(); c && c != cell; c = c->Next()) ++index;
        auto apply = [&](TParagraph* r) {
            TParagraph* c = r->FirstChild();
            for (int32_t i = 0; c && i < index; ++i) c = c->Next();
            if (!c) return;
            c->DeleteAttr(WPAT::COLWIDTH_PC);
            c->SetAttr(WPAT::COLWIDTH, wide);
            if (TParagraph* n = next ? c->Next() : nullptr) {
                n->DeleteAttr(WPAT::COLWIDTH_PC);
                n->SetAttr(WPAT::COLWIDTH, narrow);
            }
            r->IncludeState(wpps::NeedsReformat);
        };
        if (column) {
            for (TParagraph* r = table->FirstChild(); r; r = r->Next()) apply(r);
        } else {
            apply(row);
        }
        // Tables that follow the text's width keep their columns in percent.
        if (memo_->EditOptionsEx & OptionBit(wpAlwaysColWidthPC)) table->AdjustTableColumnWidths(false, 0, true);
        table->IncludeState(wpps::NeedsReformat);
    }
    memo_->ReformatAll(true, false);
    DelayedReformat();
    viewport()->update();
    DoChange();
}

}  // namespace ov
