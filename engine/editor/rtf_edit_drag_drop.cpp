// Drag and drop: selected text is dragged within an editor (moved) or to another editor
// (copied, or moved when the source always deletes), and files dropped from outside are
// inserted. The source editor of a drop is the drop event's source.
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include "engine/editor/rtf_edit.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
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

bool TWPCustomRtfEdit::AcceptsDrop(const QDropEvent& e)
{
    if (!memo_->HasData() || GetReadonly() || !IsWritable()) return false;
    const QMimeData* data = e.mimeData();
    if (!data) return false;
    TWPCustomRtfEdit* source = SourceEditor(e);
    if (source) return !(ClipboardOptions & OptionBit(wpcoNoInternalDragAndDrop));
    if (AcceptFiles && !DroppedFile(*data).isEmpty()) return true;
    if (ClipboardOptions & OptionBit(wpcoNoDragAndDropFromOutside)) return false;
    const TClipboardContent content(data);
    bool accept = content.Has(TClipFormat::Vozadez) || content.Has(TClipFormat::Rtf) ||
        content.Has(TClipFormat::Html) || data->hasFormat(QString::fromLatin1(kTextMime));
    if (OnDragOver) OnDragOver(*this, e, accept);
    return accept;
}

void TWPCustomRtfEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (AcceptsDrop(*e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TWPCustomRtfEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!AcceptsDrop(*e)) {
        e->ignore();
        return;
    }
    // The caret shows where the text will go.
    if (!(ClipboardOptions & OptionBit(wpcoDontMoveCursorDuringDrag))) {
        TParagraph* par = nullptr;
        int32_t pos = 0;
        if (TextPositionAt(int32_t(e->position().x()), int32_t(e->position().y()), par, pos)) {
            dropPar_ = par;
            dropPos_ = pos;
            UpdateCaret();
        }
    }
    e->acceptProposedAction();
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
        // Any other file is a picture at its own size, when it is one.
        QImageReader reader(file);
        const QImage image = reader.read();
        ok = !image.isNull() && PastePicture(image, false);
    }
    DelayedReformat();
    viewport()->update();
    if (ok) DoChange();
    return ok;
}

void TWPCustomRtfEdit::dropEvent(QDropEvent* e)
{
    if (!AcceptsDrop(*e)) {
        e->ignore();
        return;
    }
    FlushPendingInput();
    const int32_t x = int32_t(e->position().x()), y = int32_t(e->position().y());
    const QMimeData& data = *e->mimeData();
    TWPCustomRtfEdit* source = SourceEditor(*e);
    if (!source && AcceptFiles) {
        const QString file = DroppedFile(data);
        if (!file.isEmpty()) {
            if (DropFile(file, x, y)) e->acceptProposedAction();
            return;
        }
    }
    TParagraph* par = nullptr;
    int32_t pos = 0;
    if (!TextPositionAt(x, y, par, pos)) {
        e->ignore();
        return;
    }
    TWPRTFDataCursor& c = TextCursor();
    const bool move = source && (source == this ? e->dropAction() != Qt::CopyAction
                                                : (source->ClipboardOptions & OptionBit(wpcoAlwaysDeleteInDragSource)));
    if (source == this && c.IsInSelection(par, pos)) {
        // Dropped onto itself: nothing changes.
        e->ignore();
        return;
    }
    // Protected text takes no drop.
    if (memo_->GetProtection(par, pos, true) != 0) {
        e->ignore();
        return;
    }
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
    if (bytes.empty()) {
        e->ignore();
        return;
    }
    RTFData()->StartNewUndoStep();
    if (move && source == this) {
        // The drop point is kept as a marker while the selection goes: it moves with the text.
        const int32_t marker = c.AddMarkerAt(par, pos);
        if (!DeleteSelection(false)) {
            c.DropMarkers(1);
            e->ignore();
            return;
        }
        c.GotoMarker(true, marker);
    } else {
        c.HideSelection();
        c.MoveToParagraph(par, pos);
    }
    const bool inserted = PasteText(bytes, format + "-clipboardoperation,");
    if (inserted && move && source != this && source->IsWritable() && !source->GetReadonly()) {
        source->DeleteSelection(false);
        source->DelayedReformat();
        source->DoChange();
    }
    DelayedReformat();
    viewport()->update();
    if (!inserted) {
        e->ignore();
        return;
    }
    // The document changed only now that the text is in.
    DoChange();
    if (source == this && move) {
        e->setDropAction(Qt::CopyAction);  // the source deleted its text itself
        e->accept();
    } else {
        e->acceptProposedAction();
    }
}

}  // namespace ov
