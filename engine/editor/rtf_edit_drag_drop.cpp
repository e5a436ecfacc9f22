// Drag and drop: selected text is dragged within an editor (moved) or to another editor
// (copied, or moved when the source always deletes), and files dropped from outside are
// inserted. The source editor of a drop is the drop event's source.
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include "engine/editor/edit_undo_scope.h"
#include "engine/editor/operation_undo_scope.h"
#include "engine/editor/rtf_edit.h"
#include "engine/layout/interaction_support.h"
#include "engine/model/data_cursor.h"
#include "engine/model/engine_tables.h"
#include "engine/model/format_filters.h"
#include "engine/model/object_env.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "engine/model/undo_snapshot.h"
#include "engine/model/wp_object.h"
#include "platform/core/exception.h"
#include "platform/qt/clipboard_adapter.h"

namespace ov {

namespace {

TWPCustomRtfEdit* SourceEditor(const QDropEvent& e)
{
    return dynamic_cast<TWPCustomRtfEdit*>(e.source());
}

// The first local file of a drop; empty when there is none.
QString DroppedFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

bool TWPCustomRtfEdit::StartTextDrag()
{
    if (!memo_->HasData() || !TextCursor().HasSelection(true) ||
        (ClipboardOptions & OptionBit(wpcoNoInternalDragAndDrop)))
        return false;
    TClipboardOffer offer;
    offer.Set(TClipFormat::Vozadez, SaveToString("VOZADEZ", true));
    offer.Set(TClipFormat::Rtf, SaveToString("RTF", true));
    offer.SetUnicodeText(SelText());
    if (offer.IsEmpty()) return false;
    auto* drag = new QDrag(this);
    drag->setMimeData(offer.MakeMimeData().release());
    const bool canMove = IsWritable() && !GetReadonly();
    drag->exec(canMove ? Qt::MoveAction | Qt::CopyAction : Qt::CopyAction, canMove ? Qt::MoveAction : Qt::CopyAction);
    return true;
}

bool TWPCustomRtfEdit::DragOver(TWPCustomRtfEdit* source, const QMimeData& data, int32_t x, int32_t y)
{
    if (!memo_->HasData() || GetReadonly() || !IsWritable()) return false;
    bool accept = false;
    if (source) {
        accept = !(ClipboardOptions & OptionBit(wpcoNoInternalDragAndDrop)) &&
            !(source != this && (ClipboardOptions & OptionBit(wpcoNoDragAndDropFromOutside)));
    } else if (AcceptFiles && !DroppedFile(data).isEmpty()) {
        return true;
    } else if (!(ClipboardOptions & OptionBit(wpcoNoDragAndDropFromOutside))) {
        const TClipboardContent content(&data);
        accept = content.Has(TClipFormat::Vozadez) || content.Has(TClipFormat::Rtf) ||
            content.Has(TClipFormat::Html) || data.hasFormat(QString::fromLatin1(kTextMime));
    }
    if (accept && source && DragScroll(x, y)) return true;
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (accept && source) {
        // Text from an editor goes into the text being edited (or, when allowed, into another
        // writable text block of this editor), and never onto protected text.
        accept =
            DropPointAt(x, y, par, pos) && TakesDropInto(BlockOfPar(par)) && memo_->GetProtection(par, pos, true) == 0;
        if (accept && !(ClipboardOptions & OptionBit(wpcoDontMoveCursorDuringDrag))) {
            dropPar_ = par;
            dropPos_ = pos;
            UpdateCaret();
        }
    }
    if (!accept && OnDragOver) OnDragOver(*this, data, x, y, accept);
    return accept;
}

bool TWPCustomRtfEdit::DropPointAt(int32_t x, int32_t y, TParagraph*& par, int32_t& pos)
{
    // With drops between blocks allowed, the text block under the point: a header or footer as
    // well as the body.
    const bool anyBlock = memo_->EditOptionsEx & OptionBit(wpAllowDrawDropBetweenTextBlocks);
    return TextPositionAt(x, y, par, pos, anyBlock ? 2 : 0);
}

bool TWPCustomRtfEdit::TakesDropInto(TWPRTFDataBlock* block)
{
    if (!block) return false;
    if (block == FindActiveText()) return true;
    return (memo_->EditOptionsEx & OptionBit(wpAllowDrawDropBetweenTextBlocks)) && !block->Readonly &&
        RTFData()->HasBlock(block);
}

bool TWPCustomRtfEdit::DragScroll(int32_t x, int32_t y)
{
    // Dragged text held at the window's edge scrolls the view, on a timer while it rests there.
    const int32_t w = viewport()->width(), h = viewport()->height();
    int32_t kind = 0;
    if (!(memo_->EditOptions & OptionBit(wpNoAutoScroll))) {
        kind = x < 2 ? kAutoScrollLeft : x > w - 2 ? kAutoScrollRight : y < 2 ? kAutoScrollUp : y > h - 4 ? kAutoScrollDown : 0;
    }
    dragScrollKind_ = kind;
    if (kind == 0) {
        if (!mouseSelecting_) autoScrollTimer_.stop();
        return false;
    }
    AutoScrollStep(kind);
    if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(AutoScrollInterval);
    return true;
}

void TWPCustomRtfEdit::StopDragScroll()
{
    if (dragScrollKind_ == 0) return;
    dragScrollKind_ = 0;
    if (!mouseSelecting_) autoScrollTimer_.stop();
}

void TWPCustomRtfEdit::dragLeaveEvent(QDragLeaveEvent* e)
{
    StopDragScroll();
    e->accept();
}

void TWPCustomRtfEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (DragOver(SourceEditor(*e), *e->mimeData(), int32_t(e->position().x()), int32_t(e->position().y())))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TWPCustomRtfEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (DragOver(SourceEditor(*e), *e->mimeData(), int32_t(e->position().x()), int32_t(e->position().y())))
        e->acceptProposedAction();
    else
        e->ignore();
}

bool TWPCustomRtfEdit::DropFile(const QString& file, int32_t x, int32_t y)
{
    if (GetReadonly() || !IsWritable()) return false;
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (TextPositionAt(x, y, par, pos)) TextCursor().MoveToParagraph(par, pos);
    bool proceed = true;
    const std::string name = file.toStdString();
    if (OnDropFile) OnDropFile(*this, name, proceed);
    if (!proceed) return false;
    const QString ext = QFileInfo(file).suffix().toLower();
    bool ok = false;
    if (ext == u"rtf" || ext == u"htm" || ext == u"html" || ext == u"txt") {
        ok = LoadFromFile(name, false, "");
    } else {
        // Any other file is a picture at its own size, when it is one: in the line, or placed
        // where it was dropped.
        const uint32_t placed = OptionBit(wpDropCreatesMovableParObject) | OptionBit(wpDropCreatesMovablePageObject);
        if (AcceptFilesOptions & placed) {
            ok = DropPositionedPicture(name, x, y);
        } else {
            QImageReader reader(file);
            const QImage image = reader.read();
            ok = !image.isNull() && PastePicture(image, false);
        }
    }
    DelayedReformat();
    viewport()->update();
    if (ok) DoChange();
    return ok;
}

bool TWPCustomRtfEdit::DropPositionedPicture(const std::string& fileName, int32_t x, int32_t y)
{
    std::shared_ptr<TWPObject> picture;
    try {
        picture = CreateImageObjectFromFile(fileName, AcceptFilesOptions & OptionBit(wpDropCreatesLinkedImage));
    } catch (const ov::Exception&) {
        return false;  // an unreadable file inserts nothing
    }
    if (!picture || picture->WidthTW() <= 0 || picture->HeightTW() <= 0) return false;
    // A damaged file may still tell its size: a picture that does not decode goes nowhere.
    if (QImageReader reader(QString::fromStdString(fileName)); reader.canRead() && reader.read().isNull())
        return false;
    // The drop point in twips from the page's corner, and the paragraph under it.
    int32_t px = x, py = y;
    const int32_t page = memo_->ScreenToPage(px, py, false);
    TParagraph* par = nullptr;
    int32_t pos = 0;
    const bool onPage = page >= 0 && TextPositionAt(x, y, par, pos);
    TWPRTFDataCursor& c = TextCursor();
    TWPTextObj* object = nullptr;
    {
        TOperationUndoScope undo(*RTFData(), FindActiveText(), memo_->EditOptions & OptionBit(wpActivateUndo));
        c.HideSelection();
        // The object is anchored at the start of the paragraph it was dropped on.
        if (onPage) c.MoveToParagraph(par, 0);
        undo.Record(c.CaretPar(), wpundoact::ParText);
        object = RTFData()->GetObjectEnv().InsertPositionedObject(picture);
        if (!object) return false;
        object->SetWrap((AcceptFilesOptions & OptionBit(wpDropCreatesNoWrapImage)) ? 3 : 4);
        if (onPage) {
            object->SetRelX(std::max(0, px));
            if (AcceptFilesOptions & OptionBit(wpDropCreatesMovableParObject)) {
                // Below the top of its paragraph on that page.
                const int32_t screen = std::max(1, memo_->ScreenResolution);
                IWPObjectLayout* layout = RTFData()->ObjectLayout();
                const int32_t top = layout ? MulDiv(layout->ParagraphTopOnPage(*par, memo_->DisplayedPages[size_t(page)].PageNr - 1),
                                                    1440, screen)
                                           : 0;
                object->SetRelY(py > top ? py - top : std::max(0, py));
            } else {
                object->SetPositionMode(2);
                object->SetRelY(std::max(0, py));
            }
        }
    }
    memo_->ReformatAll(false, false);
    return true;
}

void TWPCustomRtfEdit::dropEvent(QDropEvent* e)
{
    const bool copy = e->dropAction() == Qt::CopyAction && (e->modifiers() & Qt::ControlModifier);
    if (!DragDrop(SourceEditor(*e), *e->mimeData(), int32_t(e->position().x()), int32_t(e->position().y()), copy)) {
        e->ignore();
        return;
    }
    // A move deletes the dragged text here, not in the drag's own handling.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

namespace {

bool IsSpace(const TParagraph& par, int32_t pos)
{
    return pos >= 0 && pos < par.CharCount() && par.Text()[size_t(pos)] == u' ';
}

// The dragged words leave one space behind them and take one along to their new place: a
// selection standing between spaces grows by its trailing space when it lands at the start
// of a word, by its leading space when it lands at the end of one.
void AdjustDraggedSpaces(TWPRTFDataCursor& source, const TParagraph& at, int32_t pos)
{
    int32_t sp = 0, ep = 0;
    TParagraph* s = source.GetSelStartPar(sp);
    TParagraph* e = source.GetSelEndPar(ep);
    if (!s || s != e || ep <= sp) return;
    if (!IsSpace(*s, sp - 1) || !IsSpace(*s, ep) || IsSpace(*s, sp) || IsSpace(*s, ep - 1)) return;
    // The paragraph's start counts as a space before the drop point, its end as one after it.
    const bool spaceHere = IsSpace(at, pos) || pos == at.CharCount(), spaceBefore = IsSpace(at, pos - 1) || pos == 0;
    if (!spaceHere && spaceBefore)
        source.MoveSelEnd(1);
    else if (spaceHere && !spaceBefore)
        source.MoveSelStart(-1);
}

TParagraph* FirstLeaf(TParagraph* p)
{
    while (p->FirstChild()) p = p->FirstChild();
    return p;
}

TParagraph* LastLeaf(TParagraph* p)
{
    while (p->LastChild()) p = p->LastChild();
    return p;
}

// The table whose every cell, or whose text from first to last character, is selected; nil
// when the selection is anything else.
TParagraph* WholeTableSelected(const TWPRTFDataCursor& c)
{
    int32_t sp = 0, ep = 0;
    TParagraph* s = c.GetSelStartPar(sp);
    TParagraph* e = c.GetSelEndPar(ep);
    TParagraph* table = s && s->Cell() ? s->Cell()->Table() : nullptr;
    if (!table || !table->FirstChild()) return nullptr;
    if (c.CellSelCount() > 0) return (c.GetTableSelectionFlags() & 8) ? table : nullptr;
    const bool whole = s == FirstLeaf(table) && sp == 0 && e == LastLeaf(table) && ep == e->CharCount();
    return whole ? table : nullptr;
}

}  // namespace

bool TWPCustomRtfEdit::DragDrop(TWPCustomRtfEdit* source, const QMimeData& data, int32_t x, int32_t y, bool copy)
{
    StopDragScroll();
    if (!DragOver(source, data, x, y)) return false;
    FlushPendingInput();
    if (!source && AcceptFiles) {
        const QString file = DroppedFile(data);
        if (!file.isEmpty()) return DropFile(file, x, y);
    }
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!source) {
        if (!TextPositionAt(x, y, par, pos) || memo_->GetProtection(par, pos, true) != 0) return false;
        return DropForeignText(data, par, pos);
    }
    if (!DropPointAt(x, y, par, pos) || memo_->GetProtection(par, pos, true) != 0) return false;
    TWPRTFDataBlock* target = BlockOfPar(par);
    if (!TakesDropInto(target)) return false;
    // Into a header or footer from the body, or back: the text changes blocks. The document
    // may keep the cursor out of the other block: asked before anything changes.
    const bool blockMove = target != FindActiveText();
    if (blockMove && RTFData()->OnChangeActiveBlock) {
        bool allowed = true;
        RTFData()->OnChangeActiveBlock(FindActiveText(), target, allowed);
        if (!allowed) return false;
    }
    bool abort = false;
    if (BeforeDropText) BeforeDropText(*this, x, y, par, pos, source, abort);
    if (abort) return false;
    TWPRTFDataCursor& sc = source->TextCursor();
    if (!sc.HasSelection(true)) return false;
    // Dropped onto its own selection: nothing changes.
    if (source == this && sc.IsInSelection(par, pos)) {
        sc.LockSelection(false);
        return false;
    }
    if (!(ClipboardOptions & OptionBit(wpcoNoAutoSelSpaceExtension)) && sc.CellSelCount() == 0 && !blockMove)
        AdjustDraggedSpaces(sc, *par, pos);
    const bool move = source == this ? !copy : (source->ClipboardOptions & OptionBit(wpcoAlwaysDeleteInDragSource));
    const bool sourceWritable = source->IsWritable() && !source->GetReadonly();
    // A whole table travels as a text selection over it, and leaves as selected cells.
    TParagraph* table = WholeTableSelected(sc);
    if (table) sc.SetSelection(FirstLeaf(table), 0, LastLeaf(table)->CharCount(), LastLeaf(table));
    const std::string bytes = source->SaveToString("VOZADEZ", true);
    if (bytes.empty()) return false;
    TWPRTFDataCursor& c = TextCursor();
    RTFData()->StartNewUndoStep();
    const bool undoOn = memo_->EditOptions & OptionBit(wpActivateUndo);
    bool inserted = false, switched = true, deleted = false;
    {
        // Both blocks record into the one step: a move between them is undone as one.
        EditUndoScope undo(*RTFData(), c.GetActiveBlock(), undoOn);
        EditUndoScope undoTarget(*RTFData(), blockMove ? target : nullptr, undoOn);
        if (blockMove && undoOn) RTFData()->RecordUndo(nullptr, wpundoact::Caret, 0, 0, false);
        // Within a block the drop point is kept as a marker while the dragged text leaves: it
        // moves with the text. Another block's text does not move.
        const int32_t marker = blockMove ? -1 : c.AddMarkerAt(par, pos);
        if (move && source == this) {
            if (!DeleteDraggedText(*this)) {
                if (!blockMove) c.DropMarkers(1);
                return false;
            }
            deleted = true;
        } else {
            c.HideSelection();
        }
        if (blockMove) {
            c.SetActiveBlock(target);
            switched = c.GetActiveBlock() == target;
            if (switched) {
                c.MoveToParagraph(par, pos);
                c.RefreshWritingAttr();
            }
        } else {
            c.GotoMarker(true, marker);
        }
        if (switched) {
            const int32_t start = CPPosition();
            inserted = InsertDropped(bytes, "VOZADEZ-clipboardoperation,");
            if (inserted && source == this) c.SelectRange(start, CPPosition() - start);
        }
    }
    // The other block refused the cursor after all: the dragged text comes back where it left.
    if (!switched) {
        if (deleted && undoOn)
            Undo();
        else if (deleted)
            InsertDropped(bytes, "VOZADEZ-clipboardoperation,");
        memo_->ReformatAll(false, false);
        viewport()->update();
        return false;
    }
    if (inserted && move && source != this && sourceWritable) {
        source->FlushPendingInput();
        source->RTFData()->StartNewUndoStep();
        EditUndoScope undo(*source->RTFData(), sc.GetActiveBlock(),
                           source->Memo().EditOptions & OptionBit(wpActivateUndo));
        DeleteDraggedText(*source);
        source->DelayedReformat();
        source->viewport()->update();
        source->DoChange();
    }
    memo_->ReformatAll(false, false);
    DelayedReformat();
    UpdateCaret();
    viewport()->update();
    if (!inserted) return false;
    // The document changed only now that the text is in.
    DoChange();
    NotifySelection();
    return true;
}

bool TWPCustomRtfEdit::DeleteDraggedText(TWPCustomRtfEdit& editor)
{
    // The selection was locked while it was dragged; a whole table selected goes entirely.
    TWPRTFDataCursor& c = editor.TextCursor();
    c.LockSelection(false);
    if (TParagraph* table = WholeTableSelected(c)) {
        c.HideSelection();
        for (TParagraph* row = table->FirstChild(); row; row = row->Next())
            for (TParagraph* cell = row->FirstChild(); cell; cell = cell->Next()) editor.SelectCell(cell, true);
    }
    return editor.DeleteSelection(false);
}

bool TWPCustomRtfEdit::InsertDropped(const std::string& bytes, const std::string& format)
{
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.Seek(0, soBeginning);
    return LoadAtCursor(stream, true, format);
}

bool TWPCustomRtfEdit::DropForeignText(const QMimeData& data, TParagraph* par, int32_t pos)
{
    const TClipboardContent content(&data);
    std::string bytes, format;
    if (content.Has(TClipFormat::Vozadez)) {
        bytes = content.Get(TClipFormat::Vozadez);
        format = "VOZADEZ";
    } else if (content.Has(TClipFormat::Rtf)) {
        bytes = content.Get(TClipFormat::Rtf);
        format = "RTF";
    } else if (content.Has(TClipFormat::Html)) {
        bytes = content.Get(TClipFormat::Html);
        format = "HTML";
    } else if (content.Has(TClipFormat::UnicodeText)) {
        bytes = "\xFF\xFE" + content.Get(TClipFormat::UnicodeText);
        format = "UNICODE";
    }
    if (bytes.empty()) return false;
    TWPRTFDataCursor& c = TextCursor();
    RTFData()->StartNewUndoStep();
    bool inserted = false;
    {
        EditUndoScope undo(*RTFData(), c.GetActiveBlock(), memo_->EditOptions & OptionBit(wpActivateUndo));
        c.HideSelection();
        c.MoveToParagraph(par, pos);
        inserted = PasteText(bytes, format + "-clipboardoperation,");
    }
    memo_->ReformatAll(false, false);
    DelayedReformat();
    viewport()->update();
    if (inserted) DoChange();
    return inserted;
}

}  // namespace ov
