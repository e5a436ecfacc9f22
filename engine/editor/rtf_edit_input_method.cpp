// Input methods: the composed text shows at the caret while it is being composed, pushing the
// rest of the line aside on the screen, and never enters the document; the committed text is
// typed as the keyboard types it.
#include <QInputMethodEvent>
#include <QPainter>
#include <QTextCharFormat>

#include <cmath>

#include "engine/editor/rtf_edit.h"
#include "engine/model/attr_interface.h"
#include "engine/model/data_collection.h"
#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/writing_mode_attr.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"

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
    preeditCursor_ = int32_t(preedit_.size());
    preeditFormats_.clear();
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(a.start, 0, int(preedit_.size()));
        else if (a.type == QInputMethodEvent::TextFormat)
            preeditFormats_.push_back(a);
    }
    viewport()->update();
    e->accept();
}

QFont TWPCustomRtfEdit::PreeditFont() const
{
    // The text is composed in the attributes it will be written with: their font, size and
    // style at the view's zoom; what they leave open comes from the document's defaults.
    std::string name;
    float points = 0;
    uint32_t styles = 0;
    TWPRTFDataCollection* doc = memo_->HasData() ? memo_->RTFData() : nullptr;
    if (doc) {
        TWPAbstractCharAttrInterface& writing = memo_->BoundCursor().WritingAttr();
        TWPAbstractCharAttrInterface& defaults = doc->DefaultAttr();
        if (!writing.GetFontName(name) || name.empty()) defaults.GetFontName(name);
        if (!writing.GetFontSize(points) || points <= 0) defaults.GetFontSize(points);
        if (!writing.GetCharStyles(styles)) defaults.GetCharStyles(styles);
    }
    QFont font(QString::fromStdString(name.empty() ? std::string("Arial") : name));
    if (!(points > 0)) points = 11;
    const double dpi = memo_->ScreenResolution > 0 ? memo_->ScreenResolution : 96;
    const double zoom = memo_->ZoomFactor > 0 ? memo_->ZoomFactor : 1.0;
    font.setPixelSize(std::max(1, int(std::lround(points * dpi * zoom / 72.0))));
    font.setBold(styles & (1u << afsBold));
    font.setItalic(styles & (1u << afsItalic));
    return font;
}

QRect TWPCustomRtfEdit::PreeditRect() const
{
    if (preedit_.isEmpty()) return {};
    int32_t x = 0, y = 0, w = 0, h = 0;
    memo_->GetCaretRect(x, y, w, h);
    const QFontMetrics metrics(PreeditFont());
    return QRect(x, y, metrics.horizontalAdvance(preedit_), std::max(1, h));
}

void TWPCustomRtfEdit::PaintWithPreedit(QPainter& painter)
{
    // The window as it is, painted aside first: the line's rest is then drawn further right.
    const QSize size = viewport()->size();
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    {
        QPainter p(&shown);
        const int32_t dpi = memo_->ScreenResolution;
        TQtCanvas canvas(p, dpi, dpi);
        PaintPass(canvas);
    }
    painter.drawImage(0, 0, shown);
    const QRect r = PreeditRect();
    if (r.isEmpty()) return;
    const int right = size.width();
    painter.drawImage(QPoint(r.right() + 1, r.top()), shown, QRect(r.left(), r.top(), right - r.left(), r.height()));
    painter.fillRect(r, ToQColor(memo_->PaperColor));
    const QFont font = PreeditFont();
    const QFontMetrics metrics(font);
    const int baseline = r.top() + (r.height() + metrics.ascent() - metrics.descent()) / 2;
    // Each part in the format the input method gives it, all of it underlined.
    int x = r.left();
    for (int i = 0; i < preedit_.size(); ++i) {
        QTextCharFormat format;
        for (const QInputMethodEvent::Attribute& a : preeditFormats_)
            if (i >= a.start && i < a.start + a.length) format.merge(a.value.value<QTextFormat>().toCharFormat());
        const QString ch = preedit_.mid(i, 1);
        const int advance = metrics.horizontalAdvance(ch);
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            painter.fillRect(QRect(x, r.top(), advance, r.height()), format.background());
        QFont f = font;
        f.setUnderline(true);
        if (format.hasProperty(QTextFormat::FontWeight)) f.setWeight(QFont::Weight(format.fontWeight()));
        painter.setFont(f);
        painter.setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(Qt::black));
        painter.drawText(x, baseline, ch);
        x += advance;
    }
    // The composition's own cursor.
    const int cx = r.left() + metrics.horizontalAdvance(preedit_.left(preeditCursor_));
    painter.fillRect(QRect(cx, r.top(), 1, r.height()), Qt::black);
}

QVariant TWPCustomRtfEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return memo_->HasData() && IsWritable();
    case Qt::ImCursorRectangle: {
        int32_t x = 0, y = 0, w = 0, h = 0;
        memo_->GetCaretRect(x, y, w, h);
        // While composing, the cursor stands inside the composed text.
        if (!preedit_.isEmpty()) x += QFontMetrics(PreeditFont()).horizontalAdvance(preedit_.left(preeditCursor_));
        return QRect(x, y, std::max(1, w), std::max(1, h));
    }
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace ov
