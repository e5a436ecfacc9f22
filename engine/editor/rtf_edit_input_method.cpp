// Input methods: the composed text shows at the caret while it is being composed and never
// enters the document; the committed text is typed as the keyboard types it.
#include <QInputMethodEvent>
#include <QLabel>

#include "engine/editor/rtf_edit.h"

namespace ov {

void TWPCustomRtfEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!memo_->HasData()) {
        e->ignore();
        return;
    }
    FlushPendingInput();
    const QString commit = e->commitString();
    if (!commit.isEmpty() && IsWritable() && !GetReadonly()) {
        RTFData()->StartNewUndoStep();
        InputText(commit.toStdU16String());
        DoChange();
        NotifySelection();
    }
    preedit_ = e->preeditString();
    if (preedit_.isEmpty()) {
        if (preeditLabel_) preeditLabel_->hide();
    } else {
        if (!preeditLabel_) {
            preeditLabel_ = new QLabel(viewport());
            preeditLabel_->setAutoFillBackground(true);
            preeditLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Underlined, as composed text is shown, at the caret and as tall as it.
        int32_t x = 0, y = 0, w = 0, h = 0;
        memo_->GetCaretRect(x, y, w, h);
        QFont font = preeditLabel_->font();
        font.setUnderline(true);
        if (h > 4) font.setPixelSize(std::max(8, h * 3 / 4));
        preeditLabel_->setFont(font);
        preeditLabel_->setText(preedit_);
        preeditLabel_->adjustSize();
        preeditLabel_->move(x, y);
        preeditLabel_->show();
    }
    e->accept();
}

QVariant TWPCustomRtfEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return memo_->HasData() && IsWritable();
    case Qt::ImCursorRectangle: {
        int32_t x = 0, y = 0, w = 0, h = 0;
        memo_->GetCaretRect(x, y, w, h);
        return QRect(x, y, std::max(1, w), std::max(1, h));
    }
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace ov
