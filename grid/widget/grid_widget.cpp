#include "grid/widget/grid_widget.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/core/grid_painter.h"
#include "grid/core/text_fields.h"
#include "grid/widget/grid_dialogs.h"
#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/cursor_table.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"
#include "platform/qt/qt_convert.h"

namespace ov::grid {

namespace {

// Cells are laid out at 96 pixels per inch times the zoom, as the painter draws them.
constexpr int32_t kScreenPpi = 96;
// Header sizes in twips at 100 %: a row number column and a row of column letters.
constexpr int32_t kRowHeaderTwips = 600;
constexpr int32_t kColHeaderTwips = 255;
// Our own clipboard types: the cells' data names the copy of this process that the workbook
// holds; the picture's is a picture object's bytes as the workbook keeps them (metafiles too),
// beside the image; the objects' names the selected objects (shapes, controls, pictures)
// copied in this process.
constexpr const char* kCellsMime = kGridCellsMime;
constexpr const char* kPictureMime = kGridPictureMime;
constexpr const char* kObjectsMime = kGridObjectsMime;
// Pasting text makes at most this many cells (a paste of a whole sheet of 256 columns).
constexpr int64_t kMaxPastedCells = int64_t(kMaxRows) * 16;

// How far beyond its cell the active cell's frame (a pen 2 pixels wide) reaches.
constexpr int32_t kFrameReach = 2;
// How near a column's right border the mouse must be to size the column.
constexpr int32_t kBorderGrip = 3;
// Half the side of an object's sizing handle, in pixels.
constexpr int32_t kHandle = 3;
// A click in a drawing mode draws an object of this many pixels at 100 %.
constexpr int32_t kDefaultObjectWidth = 128, kDefaultObjectHeight = 34;

// The token of the cells last copied in this process. The workbook's copy of them is one for the
// whole process, so a paste in any window of it pastes the cells themselves (formulas, values,
// formats) when the clipboard still holds that copy.
QByteArray& CopiedCellsToken()
{
    static QByteArray token;
    return token;
}

QString ColumnName(int32_t col)
{
    QString name;
    for (int32_t c = col; c > 0; c = (c - 1) / 26) name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

}  // namespace

TGridWidget::TGridWidget(TGridWorkbook& book, QWidget* parent) : QAbstractScrollArea(parent), book_(book)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    editor_ = new QLineEdit(viewport());
    editor_->setObjectName("cellEditor");
    editor_->setFrame(false);
    // The editor paints the whole of its cell: the cells beneath it are not painted again for it.
    editor_->setAutoFillBackground(true);
    // A cell holds no more than this; the editor takes no more either.
    editor_->setMaxLength(int(kMaxCellText));
    editor_->hide();
    editor_->installEventFilter(this);
    QObject::connect(editor_, &QLineEdit::textEdited, [this](const QString& text) {
        book_.SetEditText(FromQString(text));
        Notify();
    });
    textEditor_ = new QPlainTextEdit(viewport());
    textEditor_->setObjectName("textBoxEditor");
    textEditor_->hide();
    textEditor_->installEventFilter(this);
    verticalScrollBar()->setRange(1, kMaxRows);
    horizontalScrollBar()->setRange(1, kMaxCols);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    book_.GetActiveCell(anchorRow_, anchorCol_);
    // Rows grow to their wrapped text as measured in the fonts the cells are painted in.
    measure_ = std::make_unique<ov::TQtImageCanvas>(ov::TSize {1, 1}, kScreenPpi, kScreenPpi);
    book_.SetTextMeasure(measure_.get());
    // The control's own dialogs run over this widget, unless the program routes them itself.
    if (!book_.DialogHandler) {
        ownsDialogs_ = true;
        book_.DialogHandler = [this](EGridDialog dialog) {
            if (IsEditing() && !CommitEdit()) return;
            RunGridDialog(dialog, book_, this);
            viewport()->update();
            Notify();
        };
    }
    // An edit the workbook commits itself (a sheet change, saving) takes the text box's text
    // with it, and the cell's editor closes whoever ended the edit.
    book_.BeforeCommit = [this] {
        if (textObject_ && !CommitTextEdit()) throw EGridError("Tekstu pola tekstowego nie można zapisać");
    };
    // The view is the widget's: the workbook's ShowActiveCell (after a find) scrolls it here.
    book_.ShowCellHandler = [this](int32_t row, int32_t col) {
        if (ShowCell(row, col)) SyncFromBook();
    };
    book_.AfterEditEnds = [this] {
        if (!editor_->isVisible()) return;
        // The grid takes the focus before the editor goes, which would hand it to the next
        // widget of the window first (repainting it).
        if (editor_->hasFocus()) setFocus();
        editor_->hide();
        if (!committing_) viewport()->update();
    };
    SyncFromBook();
}

TGridWidget::~TGridWidget()
{
    // The workbook outlives its widget: what is being typed goes into it, and nothing of the
    // widget stays behind in it. A refused entry stays in progress in the workbook, so that
    // its text is not lost.
    book_.BeforeCommit = nullptr;
    book_.AfterEditEnds = nullptr;
    book_.ShowCellHandler = nullptr;
    if (book_.TextMeasure() == measure_.get()) book_.SetTextMeasure(nullptr);
    if (ownsDialogs_) book_.DialogHandler = nullptr;
    if (textObject_ && book_.FindObject(textObject_)) {
        try {
            TGridWorkbook::TObjectOptions options = book_.GetObjectOptions(textObject_);
            options.Text = FromQString(textEditor_->toPlainText());
            book_.SetObjectOptions(textObject_, options);
        } catch (const EGridError&) {
            // Refused (longer than a text box holds): the text box keeps its earlier text.
        }
    }
    if (book_.IsEditing()) {
        book_.SetEditText(FromQString(editor_->text()));
        try {
            book_.CommitEdit();
        } catch (const EGridError&) {
            // Refused: the entry stays in progress in the workbook with its text.
        }
    }
}

void TGridWidget::closeEvent(QCloseEvent* event)
{
    // A window holding an entry the workbook refuses stays open with it.
    if (IsEditing() && !CommitEdit()) {
        event->ignore();
        return;
    }
    QAbstractScrollArea::closeEvent(event);
}

// Qt repaints the whole of a widget whose focus changes, and with it the cells of the viewport and
// the scroll bars. Nothing of the grid shows the focus (the styles draw its frame alike with and
// without it), and the focus moves to the cell's editor and back at every entry typed: nothing is
// repainted for it.
void TGridWidget::focusInEvent(QFocusEvent*) {}

void TGridWidget::focusOutEvent(QFocusEvent*) {}

bool TGridWidget::viewportEvent(QEvent* event)
{
    // The viewport asks for a new layout whenever the cell's editor shows or hides; the scroll
    // area would lay out (and repaint) its scroll bars for it, though nothing of theirs changed.
    // The editors over the cells are placed by the grid itself.
    if (event->type() == QEvent::LayoutRequest) return false;
    return QAbstractScrollArea::viewportEvent(event);
}

double TGridWidget::PixelsPerTwip() const
{
    return book_.GetViewScale() / 100.0 * kScreenPpi / 1440.0;
}

int32_t TGridWidget::HeaderWidth() const
{
    return int32_t(std::lround(kRowHeaderTwips * PixelsPerTwip()));
}

int32_t TGridWidget::HeaderHeight() const
{
    return int32_t(std::lround(kColHeaderTwips * PixelsPerTwip()));
}

int32_t TGridWidget::ColumnX(int32_t col) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    const int32_t left = book_.GetLeftCol();
    if (col < left) return -1;
    // The running sum in twips from the first shown column, rounded once, as the painter does;
    // only the columns up to the window's edge are summed.
    int64_t sum = 0;
    const int32_t limit = viewport()->width();
    for (int32_t c = left; c < col; ++c) {
        sum += ColumnTwips(book_, sheet, c);
        if (HeaderWidth() + sum * PixelsPerTwip() > limit) return limit + 1;
    }
    return HeaderWidth() + int32_t(std::lround(double(sum) * PixelsPerTwip()));
}

int32_t TGridWidget::RowY(int32_t row) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    const int32_t top = book_.GetTopRow();
    if (row < top) return -1;
    int64_t sum = 0;
    const int32_t limit = viewport()->height();
    for (int32_t r = top; r < row; ++r) {
        sum += RowTwips(book_, sheet, r);
        if (HeaderHeight() + sum * PixelsPerTwip() > limit) return limit + 1;
    }
    return HeaderHeight() + int32_t(std::lround(double(sum) * PixelsPerTwip()));
}

QRect TGridWidget::CellRect(int32_t row, int32_t col) const
{
    const int32_t x = ColumnX(col), y = RowY(row);
    const int32_t right = col < kMaxCols ? ColumnX(col + 1) : x + 1;
    const int32_t bottom = row < kMaxRows ? RowY(row + 1) : y + 1;
    return QRect(QPoint(x, y), QPoint(right - 1, bottom - 1));
}

bool TGridWidget::CellAt(const QPoint& point, int32_t& row, int32_t& col) const
{
    if (point.x() < HeaderWidth() || point.y() < HeaderHeight()) return false;
    const TGridSheet& sheet = book_.ActiveSheet();
    const double f = PixelsPerTwip();
    col = 0;
    int64_t sum = 0;
    for (int32_t c = book_.GetLeftCol(); c <= kMaxCols; ++c) {
        sum += ColumnTwips(book_, sheet, c);
        if (HeaderWidth() + std::lround(double(sum) * f) > point.x()) {
            col = c;
            break;
        }
        if (HeaderWidth() + sum * f > viewport()->width()) break;
    }
    row = 0;
    sum = 0;
    for (int32_t r = book_.GetTopRow(); r <= kMaxRows; ++r) {
        sum += RowTwips(book_, sheet, r);
        if (HeaderHeight() + std::lround(double(sum) * f) > point.y()) {
            row = r;
            break;
        }
        if (HeaderHeight() + sum * f > viewport()->height()) break;
    }
    return row > 0 && col > 0;
}

QPointF TGridWidget::SheetToView(float x, float y) const
{
    // Twips from the first shown line to the position, walked over the lines between.
    const TGridSheet& sheet = book_.ActiveSheet();
    auto along = [&](float v, int32_t first, int32_t limit, bool across) {
        const int32_t line = std::clamp(int32_t(std::floor(v)), 1, limit);
        auto twips = [&](int32_t n) { return across ? ColumnTwips(book_, sheet, n) : RowTwips(book_, sheet, n); };
        double sum = 0;
        for (int32_t n = first; n < line; ++n) sum += twips(n);
        for (int32_t n = line; n < first; ++n) sum -= twips(n);
        return (sum + (double(v) - line) * twips(line)) * PixelsPerTwip();
    };
    return QPointF(HeaderWidth() + along(x, book_.GetLeftCol(), kMaxCols, true),
                   HeaderHeight() + along(y, book_.GetTopRow(), kMaxRows, false));
}

void TGridWidget::ViewToSheet(const QPointF& point, float& x, float& y) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    auto along = [&](double pixels, int32_t first, int32_t limit, bool across) {
        auto twips = [&](int32_t n) { return across ? ColumnTwips(book_, sheet, n) : RowTwips(book_, sheet, n); };
        double at = pixels / PixelsPerTwip();
        int32_t line = first;
        // Left of or above the window the walk goes back over the lines shown before.
        while (at < 0 && line > 1) at += twips(--line);
        if (at < 0) return 1.0f;
        while (line <= limit) {
            const int32_t size = twips(line);
            if (at < size) return float(line + at / size);
            at -= size;
            ++line;
        }
        return float(limit + 1);
    };
    x = along(point.x() - HeaderWidth(), book_.GetLeftCol(), kMaxCols, true);
    y = along(point.y() - HeaderHeight(), book_.GetTopRow(), kMaxRows, false);
}

QRect TGridWidget::ObjectRect(const TGridObject& object) const
{
    return QRectF(SheetToView(object.X1, object.Y1), SheetToView(object.X2, object.Y2)).toRect();
}

namespace {

// The centres of an object's eight handles, clockwise from the top-left corner.
std::array<QPoint, 8> Handles(const QRect& r)
{
    const int32_t cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    return {QPoint(r.left(), r.top()),     QPoint(cx, r.top()),    QPoint(r.right(), r.top()),   QPoint(r.right(), cy),
            QPoint(r.right(), r.bottom()), QPoint(cx, r.bottom()), QPoint(r.left(), r.bottom()), QPoint(r.left(), cy)};
}

}  // namespace

int32_t TGridWidget::HandleAt(const QPoint& point, int32_t& id) const
{
    for (int32_t selected : book_.SelectedObjects()) {
        const TGridObject* o = book_.FindObject(selected);
        if (!o) continue;
        const auto handles = Handles(ObjectRect(*o));
        for (size_t i = 0; i < handles.size(); ++i)
            if (std::abs(handles[i].x() - point.x()) <= kHandle + 1 &&
                std::abs(handles[i].y() - point.y()) <= kHandle + 1) {
                id = selected;
                return int32_t(i);
            }
    }
    return -1;
}

int32_t TGridWidget::ColumnBorderAt(int32_t x) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    int64_t sum = 0;
    for (int32_t c = book_.GetLeftCol(); c <= kMaxCols; ++c) {
        sum += ColumnTwips(book_, sheet, c);
        const int32_t edge = HeaderWidth() + int32_t(std::lround(double(sum) * PixelsPerTwip()));
        if (std::abs(edge - x) <= kBorderGrip) return c;
        if (edge > x + kBorderGrip) return 0;
    }
    return 0;
}

int32_t TGridWidget::RowBorderAt(int32_t y) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    int64_t sum = 0;
    for (int32_t r = book_.GetTopRow(); r <= kMaxRows; ++r) {
        sum += RowTwips(book_, sheet, r);
        const int32_t edge = HeaderHeight() + int32_t(std::lround(double(sum) * PixelsPerTwip()));
        if (std::abs(edge - y) <= kBorderGrip) return r;
        if (edge > y + kBorderGrip) return 0;
    }
    return 0;
}

void TGridWidget::paintEvent(QPaintEvent* event)
{
    // Qt clips the painting to what is to be repainted; the rows beyond it are not drawn at all.
    const QRect dirty = event->rect();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    const TGridSheet& sheet = book_.ActiveSheet();
    const int32_t hw = HeaderWidth(), hh = HeaderHeight();
    int32_t rows = 0, cols = 0;
    {
        // The cells go through the grid's one painter, as on paper.
        TQtCanvas canvas(painter, kScreenPpi, kScreenPpi);
        PaintCells(canvas, book_, sheet, ov::TRect {hw, hh, viewport()->width(), viewport()->height()},
                   book_.GetTopRow(), book_.GetLeftCol(), kMaxRows, kMaxCols, book_.GetViewScale() / 100.0,
                   book_.GetShowGridLines(), false, rows, cols, dirty.top(), dirty.bottom() + 1);
    }
    // The selection and the active cell.
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book_.GetSelectionRange(0, r1, c1, r2, c2);
    if (book_.GetShowSelections() != 0) {
        const int32_t top = std::max(r1, book_.GetTopRow()), left = std::max(c1, book_.GetLeftCol());
        if (top <= r2 && left <= c2) {
            const QRect from = CellRect(top, left), to = CellRect(r2, c2);
            painter.fillRect(from.united(to), QColor(0, 90, 200, 40));
        }
        int32_t row = 0, col = 0;
        book_.GetActiveCell(row, col);
        if (row >= book_.GetTopRow() && col >= book_.GetLeftCol())
            painter.setPen(QPen(Qt::black, 2)), painter.drawRect(CellRect(row, col));
    }
    // The selected objects' handles and the outline of an object being drawn.
    painter.save();
    painter.setClipRect(QRect(hw, hh, viewport()->width() - hw, viewport()->height() - hh));
    painter.setPen(QPen(Qt::black, 1));
    for (int32_t id : book_.SelectedObjects())
        if (const TGridObject* o = book_.FindObject(id))
            for (const QPoint& h : Handles(ObjectRect(*o)))
                painter.fillRect(QRect(h.x() - kHandle, h.y() - kHandle, 2 * kHandle + 1, 2 * kHandle + 1), Qt::black);
    if (!polygon_.empty()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        std::vector<QPoint> outline = polygon_;
        outline.push_back(drawTo_);
        painter.drawPolyline(outline.data(), int(outline.size()));
    }
    if (drawing_) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        if (book_.GetMode() == goLine)
            painter.drawLine(drawFrom_, drawTo_);
        else
            painter.drawRect(QRect(drawFrom_, drawTo_).normalized());
    }
    painter.restore();
    // Headers: column letters and row numbers, the selected ones shaded.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    QFont font = painter.font();
    font.setPixelSize(std::max(6, hh * 2 / 3));
    painter.setFont(font);
    painter.fillRect(QRect(0, 0, viewport()->width(), hh), QColor(0xEE, 0xEE, 0xEE));
    painter.fillRect(QRect(0, 0, hw, viewport()->height()), QColor(0xEE, 0xEE, 0xEE));
    for (int32_t c = book_.GetLeftCol(); c <= kMaxCols; ++c) {
        const int32_t x = ColumnX(c);
        if (x > viewport()->width()) break;
        const int32_t right = c < kMaxCols ? ColumnX(c + 1) : x;
        if (right == x) continue;  // hidden
        const QRect cell(x, 0, right - x, hh);
        if (c >= c1 && c <= c2) painter.fillRect(cell, QColor(0xD0, 0xD8, 0xE8));
        painter.drawRect(cell.adjusted(0, 0, 0, -1));
        painter.drawText(cell, Qt::AlignCenter, ColumnName(c));
    }
    for (int32_t r = book_.GetTopRow(); r <= kMaxRows; ++r) {
        const int32_t y = RowY(r);
        if (y > viewport()->height()) break;
        const int32_t bottom = r < kMaxRows ? RowY(r + 1) : y;
        if (bottom == y || bottom < dirty.top()) continue;
        if (y > dirty.bottom()) break;
        const QRect cell(0, y, hw, bottom - y);
        if (r >= r1 && r <= r2) painter.fillRect(cell, QColor(0xD0, 0xD8, 0xE8));
        painter.drawRect(cell.adjusted(0, 0, -1, 0));
        painter.drawText(cell, Qt::AlignCenter, QString::number(r));
    }
}

void TGridWidget::SelectTo(int32_t row, int32_t col)
{
    row = std::clamp(row, 1, kMaxRows);
    col = std::clamp(col, 1, kMaxCols);
    // The anchor stays the active cell; the selection spans from it to the cell reached.
    book_.SetSelStartRow(std::min(anchorRow_, row));
    book_.SetSelEndRow(std::max(anchorRow_, row));
    book_.SetSelStartCol(std::min(anchorCol_, col));
    book_.SetSelEndCol(std::max(anchorCol_, col));
    viewport()->update();
    Notify();
}

void TGridWidget::SelectHeader(int32_t row, int32_t col)
{
    if (row == 0) {
        book_.SetActiveCell(book_.GetTopRow(), col);
        anchorRow_ = 1, anchorCol_ = col;
        SelectTo(kMaxRows, col);
    } else {
        book_.SetActiveCell(row, book_.GetLeftCol());
        anchorRow_ = row, anchorCol_ = 1;
        SelectTo(row, kMaxCols);
    }
}

bool TGridWidget::focusNextPrevChild(bool)
{
    return false;
}

void TGridWidget::TabMove(bool back)
{
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    const bool inRun = tabRunStartCol_ != 0 && row == tabRunRow_ && col == tabRunCol_;
    const int32_t start = inRun ? tabRunStartCol_ : col;
    MoveActive(0, back ? -1 : 1, false);
    book_.GetActiveCell(tabRunRow_, tabRunCol_);
    tabRunStartCol_ = start;
}

void TGridWidget::EnterMove(bool back)
{
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    const bool inRun = !back && tabRunStartCol_ != 0 && row == tabRunRow_ && col == tabRunCol_;
    const int32_t toCol = inRun ? tabRunStartCol_ : col;
    tabRunStartCol_ = 0;
    MoveActive(back ? -1 : 1, toCol - col, false);
}

int32_t TGridWidget::ShownLine(int32_t from, int32_t to, bool rows) const
{
    const TGridSheet& sheet = book_.ActiveSheet();
    const int32_t limit = rows ? kMaxRows : kMaxCols;
    auto shown = [&](int32_t n) { return (rows ? RowTwips(book_, sheet, n) : ColumnTwips(book_, sheet, n)) > 0; };
    to = std::clamp(to, 1, limit);
    if (shown(to)) return to;
    // On in the move's direction, else back towards where it began.
    const int32_t step = to < from ? -1 : 1;
    for (int32_t n = to + step; n >= 1 && n <= limit; n += step)
        if (shown(n)) return n;
    for (int32_t n = to - step; n >= 1 && n <= limit; n -= step)
        if (shown(n)) return n;
    return to;
}

bool TGridWidget::ShowCell(int32_t row, int32_t col)
{
    const TGridSheet& sheet = book_.ActiveSheet();
    const double f = PixelsPerTwip();
    // The first line to show so that `line` ends within `room` pixels: the one shown first now when
    // it does already, else the nearest one that lets it (the line itself when it is larger
    // than the room), so that the view moves no further than it must.
    auto firstLine = [&](int32_t first, int32_t line, int32_t room, bool rows) {
        auto twips = [&](int32_t n) { return rows ? RowTwips(book_, sheet, n) : ColumnTwips(book_, sheet, n); };
        auto fits = [&](int64_t sum) { return std::lround(double(sum) * f) <= room; };
        if (line <= first) return line;
        int64_t sum = 0;
        for (int32_t n = first; n <= line && fits(sum); ++n) sum += twips(n);
        if (fits(sum)) return first;
        int32_t top = line;
        sum = twips(line);
        while (top > 1 && fits(sum + twips(top - 1))) sum += twips(--top);
        while (top < line && twips(top) == 0) ++top;
        return top;
    };
    const int32_t top = firstLine(book_.GetTopRow(), row, viewport()->height() - HeaderHeight(), true);
    const int32_t left = firstLine(book_.GetLeftCol(), col, viewport()->width() - HeaderWidth(), false);
    if (top == book_.GetTopRow() && left == book_.GetLeftCol()) return false;
    book_.SetTopRow(top);
    book_.SetLeftCol(left);
    return true;
}

void TGridWidget::MoveActive(int32_t dRow, int32_t dCol, bool extend)
{
    if (extend) {
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        book_.GetSelectionRange(0, r1, c1, r2, c2);
        // The moving corner is the one away from the anchor; it is kept in view.
        const int32_t fromRow = r1 == anchorRow_ ? r2 : r1, fromCol = c1 == anchorCol_ ? c2 : c1;
        const int32_t row = ShownLine(fromRow, fromRow + dRow, true);
        const int32_t col = ShownLine(fromCol, fromCol + dCol, false);
        SelectTo(row, col);
        if (ShowCell(row, col)) SyncFromBook();
        return;
    }
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    // Hidden rows and columns are stepped over: what is typed lands in a cell that shows.
    row = ShownLine(row, row + dRow, true);
    col = ShownLine(col, col + dCol, false);
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    book_.GetSelectionRange(0, r1, c1, r2, c2);
    book_.SetActiveCell(row, col);
    anchorRow_ = row, anchorCol_ = col;
    if (ShowCell(row, col)) {
        SyncFromBook();
        return;
    }
    // Nothing scrolled: the rows of the selection left and of the cell reached change, and the
    // shading of the column letters.
    PlaceEditor();
    UpdateRows(r1, r2);
    UpdateRows(row, row);
    viewport()->update(QRect(0, 0, viewport()->width(), HeaderHeight() + kFrameReach));
    Notify();
}

void TGridWidget::UpdateRows(int32_t row1, int32_t row2)
{
    row1 = std::max(row1, book_.GetTopRow());
    if (row2 < row1) return;
    const int32_t y1 = RowY(row1);
    if (y1 > viewport()->height()) return;
    const int32_t y2 = row2 < kMaxRows ? RowY(row2 + 1) : viewport()->height();
    viewport()->update(QRect(0, y1 - kFrameReach, viewport()->width(), y2 - y1 + 2 * kFrameReach));
}

std::vector<std::u16string> TGridWidget::ShownRows() const
{
    std::vector<std::u16string> shown;
    const TGridSheet& sheet = book_.ActiveSheet();
    // The rows down to the window's edge, summed as RowY sums them.
    int64_t sum = 0;
    for (int32_t r = book_.GetTopRow();
         r <= kMaxRows && HeaderHeight() + std::lround(double(sum) * PixelsPerTwip()) <= viewport()->height(); ++r) {
        const int32_t twips = RowTwips(book_, sheet, r);
        sum += twips;
        std::u16string& picture = shown.emplace_back(1, char16_t(twips));
        auto it = sheet.Rows.find(r);
        if (it == sheet.Rows.end()) continue;
        // Every cell of the row: a text from beyond the window may run into it.
        for (const auto& [c, cell] : it->second) {
            int32_t color = 0;
            picture += char16_t(c);
            picture += book_.DisplayText(sheet, r, c, &color);
            picture += char16_t(0);
            picture += char16_t(color);
        }
    }
    return shown;
}

void TGridWidget::SyncFromBook()
{
    // A change may have hidden the active cell's row or column (a filter, a height of 0).
    KeepActiveCellShown();
    syncing_ = true;
    verticalScrollBar()->setValue(book_.GetTopRow());
    horizontalScrollBar()->setValue(book_.GetLeftCol());
    syncing_ = false;
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
    Notify();
}

void TGridWidget::UpdateScrollBars()
{
    // A page is the rows and columns of default size that fit the window.
    const double f = PixelsPerTwip();
    const int32_t pageRows = std::max(1, int32_t((viewport()->height() - HeaderHeight()) / (255 * f)));
    const int32_t pageCols =
        std::max(1, int32_t((viewport()->width() - HeaderWidth()) / (2340 * CharTwips(book_) / 256 * f)));
    verticalScrollBar()->setPageStep(pageRows);
    horizontalScrollBar()->setPageStep(pageCols);
}

void TGridWidget::scrollContentsBy(int, int)
{
    if (syncing_) return;
    book_.SetTopRow(std::clamp(verticalScrollBar()->value(), 1, kMaxRows));
    book_.SetLeftCol(std::clamp(horizontalScrollBar()->value(), 1, kMaxCols));
    PlaceEditor();
    viewport()->update();
}

void TGridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    PlaceEditor();
}

bool TGridWidget::IsEditing() const
{
    return book_.IsEditing() || textObject_ != 0;
}

void TGridWidget::StartTextEdit(int32_t id)
{
    const TGridObject* o = book_.FindObject(id);
    if (!o || o->Type != goRectangle) return;
    if (IsEditing() && !CommitEdit()) return;
    textObject_ = id;
    textEditor_->setPlainText(ToQString(o->Text));
    textEditor_->setGeometry(ObjectRect(*o).adjusted(0, 0, 1, 1));
    textEditor_->show();
    textEditor_->setFocus();
    textEditor_->moveCursor(QTextCursor::End);
}

bool TGridWidget::CommitTextEdit()
{
    if (!textObject_) return true;
    const int32_t id = textObject_;
    try {
        if (book_.FindObject(id)) {
            TGridWorkbook::TObjectOptions options = book_.GetObjectOptions(id);
            options.Text = FromQString(textEditor_->toPlainText());
            book_.SetObjectOptions(id, options);
        }
    } catch (const EGridError& e) {
        // Refused (too long): the editor stays open with the text as typed.
        Report(e.what());
        return false;
    }
    textObject_ = 0;
    setFocus();
    textEditor_->hide();
    viewport()->update();
    return true;
}

void TGridWidget::CancelTextEdit()
{
    if (!textObject_) return;
    textObject_ = 0;
    setFocus();
    textEditor_->hide();
    viewport()->update();
}

void TGridWidget::KeepActiveCellShown()
{
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    book_.KeepActiveCellShown();
    int32_t shownRow = 0, shownCol = 0;
    book_.GetActiveCell(shownRow, shownCol);
    if (shownRow != row || shownCol != col) anchorRow_ = shownRow, anchorCol_ = shownCol;
}

void TGridWidget::StartEdit(const QString& replaceWith, bool replace)
{
    // What is typed lands in a cell that shows, whatever hid the one that was active.
    KeepActiveCellShown();
    int32_t shownRow = 0, shownCol = 0;
    book_.GetActiveCell(shownRow, shownCol);
    book_.StartEdit();
    if (replace) book_.SetEditText(FromQString(replaceWith));
    enterMode_ = replace;
    // What is typed shows in its cell: a cell scrolled away comes back into view.
    if (ShowCell(shownRow, shownCol)) SyncFromBook();
    editor_->setText(ToQString(book_.EditText()));
    PlaceEditor();
    editor_->show();
    editor_->setFocus();
    editor_->end(false);
    Notify();
}

bool TGridWidget::CommitEdit()
{
    if (!CommitTextEdit()) return false;
    if (!book_.IsEditing()) return true;
    book_.SetEditText(FromQString(editor_->text()));
    // What the rows showed before the entry, so that only the rows it changed are repainted: an
    // entry read by formulas changes theirs too, one that changes a row's height every row below.
    const std::vector<std::u16string> before = ShownRows();
    try {
        const QScopedValueRollback<bool> committing(committing_, true);
        book_.CommitEdit();
    } catch (const EGridError& e) {
        // The workbook refused the entry: the edit goes on with the text as typed.
        book_.StartEdit();
        book_.SetEditText(FromQString(editor_->text()));
        Report(e.what());
        return false;
    }
    setFocus();
    editor_->hide();
    const std::vector<std::u16string> after = ShownRows();
    if (after.size() != before.size() || !book_.ActiveSheet().Objects.empty()) {
        viewport()->update();
    } else {
        int32_t row = 0, col = 0;
        book_.GetActiveCell(row, col);
        UpdateRows(row, row);
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            if (after[i][0] != before[i][0]) {
                // A row of another height moves the rows below it.
                viewport()->update();
                break;
            }
            UpdateRows(book_.GetTopRow() + int32_t(i), book_.GetTopRow() + int32_t(i));
        }
    }
    Notify();
    return true;
}

void TGridWidget::CancelEdit()
{
    CancelTextEdit();
    book_.CancelEdit();
    setFocus();
    editor_->hide();
    viewport()->update();
    Notify();
}

void TGridWidget::PlaceEditor()
{
    if (textObject_)
        if (const TGridObject* o = book_.FindObject(textObject_))
            textEditor_->setGeometry(ObjectRect(*o).adjusted(0, 0, 1, 1));
    if (!book_.IsEditing()) {
        editor_->hide();
        return;
    }
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    const QRect cell = CellRect(row, col);
    editor_->setGeometry(cell.adjusted(1, 1, 0, 0));
    // A font set again, even the same, repaints and lays out the editor anew.
    const int pixels = std::max(6, cell.height() * 2 / 3);
    if (editor_->font().pixelSize() != pixels) {
        QFont font = editor_->font();
        font.setPixelSize(pixels);
        editor_->setFont(font);
    }
}

void TGridWidget::PublishSelection()
{
    // A number of this process and copy, so that a paste knows whether the workbook's own copy
    // is the one on the clipboard.
    static int64_t copies = 0;
    const QByteArray token =
        QByteArray::number(QCoreApplication::applicationPid()) + ":" + QByteArray::number(++copies);
    // The text holds what the copy holds: of a filtered list, the rows it shows.
    const TGridWorkbook::TFilteredSelection selection = book_.FilteredSelection();
    QString text;
    const TGridSheet& sheet = book_.ActiveSheet();
    const int32_t lastRow = std::max(book_.GetSelStartRow(), book_.GetMaxRow());
    const int32_t lastCol = std::max(book_.GetSelStartCol(), book_.GetMaxCol());
    for (int32_t r : selection.Rows) {
        if (r > lastRow) break;
        bool first = true;
        for (int32_t c : selection.Cols) {
            if (c > lastCol) break;
            if (!first) text += u'\t';
            first = false;
            text += ToQString(book_.DisplayText(sheet, r, c));
        }
        text += u'\n';
    }
    TClipboardOffer offer;
    offer.SetUnicodeText(FromQString(text));
    offer.SetData(kCellsMime, token);
    SetClipboard(offer);
    CopiedCellsToken() = token;
}

namespace {

// The objects last copied in this process, with the token that marks them on the clipboard.
struct TCopiedObjects {
    std::vector<TGridObject> Objects;
    QByteArray Token;
};

TCopiedObjects& CopiedObjects()
{
    static TCopiedObjects copied;
    return copied;
}

}  // namespace

bool TGridWidget::CopyPicture()
{
    const TGridObject* picture = nullptr;
    TCopiedObjects& copied = CopiedObjects();
    copied.Objects.clear();
    for (int32_t id : book_.SelectedObjects())
        if (const TGridObject* o = book_.FindObject(id)) {
            copied.Objects.push_back(*o);
            if (!picture && o->Type == goPicture) picture = o;
        }
    if (copied.Objects.empty()) return false;
    static int64_t copies = 0;
    copied.Token = QByteArray::number(QCoreApplication::applicationPid()) + ":objects:" + QByteArray::number(++copies);
    TClipboardOffer offer;
    offer.SetData(kObjectsMime, copied.Token);
    if (!picture) {
        SetClipboard(offer);
        CopiedCellsToken().clear();
        return true;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(picture->Picture.data()), qsizetype(picture->Picture.size()));
    // Other programs take the image; a paste here takes the bytes as they were.
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull()) offer.SetImage(image);
    offer.SetData(kPictureMime, bytes);
    SetClipboard(offer);
    CopiedCellsToken().clear();
    return true;
}

void TGridWidget::InsertPicture(const QByteArray& bytes, QSize pixels)
{
    if (pixels.isEmpty()) pixels = QSize(kDefaultObjectWidth, 96);
    // The picture's top-left corner at the active cell's, at its size in pixels at the zoom.
    int32_t row = 0, col = 0;
    book_.GetActiveCell(row, col);
    const QPointF from = SheetToView(float(col), float(row));
    const double zoom = book_.GetViewScale() / 100.0;
    float x2 = 0, y2 = 0;
    ViewToSheet(from + QPointF(pixels.width() * zoom, pixels.height() * zoom), x2, y2);
    int32_t id = 0;
    book_.CreatePictureObject(float(col), float(row), x2, y2, id, std::vector<uint8_t>(bytes.begin(), bytes.end()), 0,
                              0, 0);
    book_.DeselectObjects();
    book_.SelectObject(id);
}

void TGridWidget::Copy()
{
    if (IsEditing() && !CommitEdit()) return;
    if (!book_.SelectedObjects().empty()) {
        CopyPicture();
        return;
    }
    try {
        book_.CopyToClipboard();
    } catch (const EGridError& e) {
        Report(e.what());
        return;
    }
    PublishSelection();
}

void TGridWidget::Cut()
{
    if (IsEditing() && !CommitEdit()) return;
    if (!book_.SelectedObjects().empty()) {
        // Selected objects: a picture goes to the clipboard, and they are deleted.
        CopyPicture();
        book_.ClearSelection();
        viewport()->update();
        Notify();
        return;
    }
    try {
        // The text goes out before the cells are emptied.
        book_.CopyToClipboard();
        PublishSelection();
        book_.CutToClipboard();
    } catch (const EGridError& e) {
        Report(e.what());
        return;
    }
    viewport()->update();
    Notify();
}

void TGridWidget::Paste()
{
    if (IsEditing() && !CommitEdit()) return;
    const TClipboardContent data(&ClipboardData());
    try {
        if (data.HasData(kCellsMime) && data.Data(kCellsMime) == CopiedCellsToken()) {
            book_.PasteFromClipboard();
        } else if (data.HasData(kObjectsMime) && data.Data(kObjectsMime) == CopiedObjects().Token) {
            // The copied objects at the active cell, as they lay to each other.
            const auto& objects = CopiedObjects().Objects;
            float left = objects.front().X1, top = objects.front().Y1;
            for (const TGridObject& o : objects) left = std::min(left, o.X1), top = std::min(top, o.Y1);
            int32_t row = 0, col = 0;
            book_.GetActiveCell(row, col);
            book_.DeselectObjects();
            for (const TGridObject& o : objects)
                book_.SelectObject(book_.AddObjectCopy(o, float(col) + (o.X1 - left), float(row) + (o.Y1 - top)));
        } else if (data.HasData(kPictureMime)) {
            const QByteArray bytes = data.Data(kPictureMime);
            InsertPicture(bytes, QImage::fromData(bytes).size());
        } else if (data.Has(TClipFormat::UnicodeText)) {
            PasteText(data.UnicodeText());
        } else if (data.HasImage()) {
            // An image from another program is kept as PNG.
            const QImage image = data.Image();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (image.isNull() || !image.save(&buffer, "PNG")) throw EGridError("Obrazu ze schowka nie można odczytać");
            InsertPicture(png, image.size());
        }
    } catch (const EGridError& e) {
        Report(e.what());
    }
    viewport()->update();
    Notify();
}

void TGridWidget::PasteText(const std::u16string& text)
{
    int32_t row0 = 0, col0 = 0;
    book_.GetActiveCell(row0, col0);
    // Split as the opening of a tab-separated text splits it: a field wholly in quotes keeps its
    // tabs and line breaks. Checked whole before any cell is written: a paste that does not fit
    // changes nothing.
    std::vector<std::vector<std::u16string>> lines(1);
    int64_t cells = 0, widest = 0;
    TTextFields fields(text, u'\t');
    TTextField field;
    while (fields.Next(field)) {
        lines.back().push_back(std::move(field.Text));
        widest = std::max(widest, int64_t(lines.back().size()));
        if (++cells > kMaxPastedCells) break;
        if (field.EndsRecord) lines.emplace_back();
    }
    if (lines.back().empty()) lines.pop_back();
    if (row0 + int64_t(lines.size()) - 1 > kMaxRows || col0 + widest - 1 > kMaxCols || cells > kMaxPastedCells)
        throw EGridError("Obszar wklejania wykracza poza arkusz");
    // Each field is an entry of its cell, as if typed there. A field the workbook refuses (a
    // formula it cannot read) leaves its cell as it was; the others go in all the same, and the
    // message names the cells left out.
    std::vector<std::u16string> refused;
    std::string firstError;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t j = 0; j < lines[i].size(); ++j) {
            if (lines[i][j].empty()) continue;
            const int32_t row = row0 + int32_t(i), col = col0 + int32_t(j);
            book_.SetActiveCell(row, col);
            try {
                book_.SetEntry(lines[i][j]);
            } catch (const EGridError& e) {
                if (refused.empty()) firstError = e.what();
                refused.push_back(book_.FormatCellRef(row, col, false));
            }
        }
    }
    book_.SetActiveCell(row0, col0);
    anchorRow_ = row0, anchorCol_ = col0;
    if (refused.empty()) return;
    constexpr size_t kNamed = 5;
    std::string names;
    for (size_t k = 0; k < refused.size() && k < kNamed; ++k) names += (k ? ", " : "") + Utf16ToUtf8(refused[k]);
    if (refused.size() > kNamed) names += " i " + std::to_string(refused.size() - kNamed) + " innych";
    throw EGridError(std::string(refused.size() == 1 ? "Nie wklejono komórki " : "Nie wklejono komórek ") + names +
                     ": " + firstError);
}

void TGridWidget::Notify()
{
    if (AfterChange) AfterChange();
}

void TGridWidget::Report(const std::string& message)
{
    if (ErrorHandler)
        ErrorHandler(message);
    else
        Dialogs().MessageBox(this, message, std::string(), TMsgIcon::Warning, TMsgButtons::Ok);
}

bool TGridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textEditor_ && event->type() == QEvent::KeyPress &&
        TranslateKey(*static_cast<QKeyEvent*>(event)).Key == VK_ESCAPE) {
        CancelTextEdit();
        return true;
    }
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const TKeyPress press = TranslateKey(*key);
    const bool shift = press.Shift & ssShift;
    const bool arrow = press.Key == VK_UP || press.Key == VK_DOWN || press.Key == VK_LEFT || press.Key == VK_RIGHT;
    switch (press.Key) {
    case VK_RETURN:
        if (CommitEdit()) EnterMove(shift);
        return true;
    case VK_TAB:
        if (CommitEdit()) TabMove(shift);
        return true;
    case VK_ESCAPE:
        CancelEdit();
        return true;
    default:
        break;
    }
    if (arrow && enterMode_) {
        if (CommitEdit()) keyPressEvent(key);
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TGridWidget::keyPressEvent(QKeyEvent* event)
{
    if (book_.IsEditing()) {
        // Keys that reach the grid while a cell is edited belong to the edit. A key the editor
        // does not take (Shift on its own, a key without text) goes on to the editor's parents,
        // that is back here: it is not sent again, but left to the window around the grid.
        if (forwardingKey_) {
            event->ignore();
            return;
        }
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                       ushort(event->count()));
        {
            const QScopedValueRollback<bool> forwarding(forwardingKey_, true);
            QApplication::sendEvent(editor_, &copy);
        }
        event->setAccepted(copy.isAccepted());
        return;
    }
    const TKeyPress press = TranslateKey(*event);
    const bool shift = press.Shift & ssShift;
    const bool ctrl = press.Shift & ssCtrl;
    const int32_t pageRows = verticalScrollBar()->pageStep();
    switch (press.Key) {
    case VK_UP:
        MoveActive(-1, 0, shift);
        return;
    case VK_DOWN:
        MoveActive(1, 0, shift);
        return;
    case VK_LEFT:
        MoveActive(0, -1, shift);
        return;
    case VK_RIGHT:
        MoveActive(0, 1, shift);
        return;
    case VK_RETURN:
        EnterMove(shift);
        return;
    case VK_TAB:
        TabMove(shift);
        return;
    case VK_PRIOR:
        MoveActive(-pageRows, 0, shift);
        return;
    case VK_NEXT:
        MoveActive(pageRows, 0, shift);
        return;
    case VK_HOME: {
        int32_t row = 0, col = 0;
        book_.GetActiveCell(row, col);
        MoveActive(ctrl ? 1 - row : 0, 1 - col, shift);
        return;
    }
    case VK_END:
        if (ctrl) {
            int32_t row = 0, col = 0;
            book_.GetActiveCell(row, col);
            MoveActive(book_.GetMaxRow() - row, book_.GetMaxCol() - col, shift);
        }
        return;
    case VK_F1 + 1:  // F2
        EditSelection();
        return;
    case VK_F1 + 8:  // F9: the workbook calculated now, whether or not it calculates by itself
        try {
            book_.Recalc();
        } catch (const EGridError& e) {
            Report(e.what());
        }
        viewport()->update();
        return;
    case VK_ESCAPE:
        // Esc leaves a drawing mode and lets go of the selected objects.
        drawing_ = false;
        polygon_.clear();
        if (book_.GetMode() != 0) book_.SetMode(0);
        book_.DeselectObjects();
        viewport()->update();
        return;
    case 'C':
    case 'X':
    case 'V':
        if (!ctrl) break;
        if (press.Key == 'C')
            Copy();
        else if (press.Key == 'X')
            Cut();
        else
            Paste();
        return;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        return;
    case VK_DELETE:
        DeleteSelection();
        return;
    default:
        break;
    }
    // A typed character starts an entry in the active cell.
    if (!ctrl && !press.Chars.empty() && press.Chars[0] >= u' ') {
        StartEdit(ToQString(press.Chars), true);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TGridWidget::EditSelection()
{
    // On a selected text box its text, else the active cell's.
    if (book_.GetSelectedObjectCount() == 1 && book_.GetObjectType(book_.SelectedObjects().front()) == goRectangle)
        StartTextEdit(book_.SelectedObjects().front());
    else if (!book_.IsEditing())
        StartEdit();
}

void TGridWidget::DeleteSelection()
{
    if (IsEditing() && !CommitEdit()) return;
    try {
        book_.ClearSelection();
    } catch (const EGridError& e) {
        Report(e.what());
    }
    viewport()->update();
    Notify();
}

void TGridWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ContextMenu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    ContextMenu(event->globalPos());
}

void TGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu that follows acts on the cell clicked, unless it is part of the selection.
        if (IsEditing() && !CommitEdit()) return;
        setFocus();
        const QPoint p = event->position().toPoint();
        int32_t row = 0, col = 0, r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        book_.GetSelectionRange(0, r1, c1, r2, c2);
        // On a header, the row or column: a selection of whole rows or columns that holds it
        // stays, else it is selected as a left click selects it.
        const bool onColumns = p.y() < HeaderHeight() && p.x() >= HeaderWidth();
        const bool onRows = p.x() < HeaderWidth() && p.y() >= HeaderHeight();
        if (onColumns && CellAt(QPoint(p.x(), HeaderHeight()), row, col)) {
            if (r1 == 1 && r2 == kMaxRows && col >= c1 && col <= c2) return;
            SelectHeader(0, col);
            return;
        }
        if (onRows && CellAt(QPoint(HeaderWidth(), p.y()), row, col)) {
            if (c1 == 1 && c2 == kMaxCols && row >= r1 && row <= r2) return;
            SelectHeader(row, 0);
            return;
        }
        if (!CellAt(p, row, col)) return;
        if (row >= r1 && row <= r2 && col >= c1 && col <= c2) return;
        book_.SetActiveCell(row, col);
        anchorRow_ = row, anchorCol_ = col;
        viewport()->update();
        Notify();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressedRow_ = pressedCol_ = 0;
    if (IsEditing() && !CommitEdit()) return;
    setFocus();
    const QPoint p = event->position().toPoint();
    if (p.y() < HeaderHeight() && p.x() >= HeaderWidth()) {
        if (const int32_t col = ColumnBorderAt(p.x())) {
            resizingCol_ = col;
            resizeStartX_ = p.x();
            resizeStartWidth_ = book_.GetColWidth(col);
            return;
        }
    }
    if (p.x() < HeaderWidth() && p.y() >= HeaderHeight()) {
        if (const int32_t row = RowBorderAt(p.y())) {
            resizingRow_ = row;
            resizeStartY_ = p.y();
            resizeStartHeight_ = book_.GetRowHeight(row);
            return;
        }
    }
    if (p.x() >= HeaderWidth() && p.y() >= HeaderHeight() && ObjectPress(p, event->modifiers())) return;
    int32_t row = 0, col = 0;
    if (p.y() < HeaderHeight() && p.x() >= HeaderWidth()) {
        if (CellAt(QPoint(p.x(), HeaderHeight()), row, col)) SelectHeader(0, col);
        return;
    }
    if (p.x() < HeaderWidth() && p.y() >= HeaderHeight()) {
        if (CellAt(QPoint(HeaderWidth(), p.y()), row, col)) SelectHeader(row, 0);
        return;
    }
    if (!CellAt(p, row, col)) return;
    if (event->modifiers() & Qt::ShiftModifier) {
        SelectTo(row, col);
    } else {
        book_.SetActiveCell(row, col);
        anchorRow_ = row, anchorCol_ = col;
        pressedRow_ = row, pressedCol_ = col;
        // A cell clicked at the window's edge comes wholly into view.
        if (ShowCell(row, col)) SyncFromBook();
    }
    selecting_ = true;
    viewport()->update();
    Notify();
}

bool TGridWidget::ObjectPress(const QPoint& p, Qt::KeyboardModifiers modifiers)
{
    const int16_t mode = book_.GetMode();
    if (mode == goPolygon) {
        polygon_.push_back(p);
        drawTo_ = p;
        viewport()->update();
        return true;
    }
    if (mode != 0 && mode != goPicture) {
        // A drawing mode: the drag draws the object.
        drawing_ = true;
        drawFrom_ = drawTo_ = p;
        viewport()->update();
        return true;
    }
    int32_t id = 0;
    const int32_t handle = HandleAt(p, id);
    if (handle >= 0) {
        draggedObject_ = id;
        draggedHandle_ = handle;
        dragFrom_ = p;
        dragBox_ = ObjectRect(*book_.FindObject(id));
        return true;
    }
    float x = 0, y = 0;
    ViewToSheet(p, x, y);
    id = book_.ObjectAt(x, y);
    if (id == 0) {
        if (!book_.SelectedObjects().empty()) {
            book_.DeselectObjects();
            viewport()->update();
        }
        return false;
    }
    const int16_t type = book_.GetObjectType(id);
    const bool control = type == goCheckBox || type == goComboBox;
    if (control && !(modifiers & Qt::ControlModifier)) {
        // A control at work: the click is the user's answer, not an edit of the drawing.
        book_.DeselectObjects();
        try {
            if (type == goCheckBox)
                book_.ClickObject(id);
            else
                ShowComboList(id);
        } catch (const EGridError& e) {
            Report(e.what());
        }
        viewport()->update();
        Notify();
        return true;
    }
    if (!(modifiers & Qt::ShiftModifier)) book_.DeselectObjects();
    book_.SelectObject(id);
    draggedObject_ = id;
    draggedHandle_ = -1;
    dragFrom_ = p;
    dragBox_ = ObjectRect(*book_.FindObject(id));
    viewport()->update();
    Notify();
    return true;
}

void TGridWidget::ShowComboList(int32_t id)
{
    const TGridObject* o = book_.FindObject(id);
    auto* menu = new QMenu(this);
    menu->setObjectName("comboList");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto items = book_.ObjectItems(id);
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu->addAction(ToQString(items[i]));
        action->setCheckable(true);
        action->setChecked(o->Value == int32_t(i + 1));
        QObject::connect(action, &QAction::triggered, this, [this, id, i] {
            try {
                book_.ChooseObjectItem(id, int32_t(i + 1));
            } catch (const EGridError& e) {
                Report(e.what());
            }
            viewport()->update();
            Notify();
        });
    }
    const QRect box = ObjectRect(*o);
    menu->setMinimumWidth(box.width());
    menu->popup(viewport()->mapToGlobal(box.bottomLeft()));
}

void TGridWidget::FinishPolygon()
{
    std::vector<QPoint> corners;
    corners.swap(polygon_);
    // A double click may repeat the last corner.
    while (corners.size() > 1 && (corners.back() - corners[corners.size() - 2]).manhattanLength() < 3)
        corners.pop_back();
    if (corners.size() < 2) {
        viewport()->update();
        return;
    }
    int left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPoint& c : corners) {
        left = std::min(left, c.x()), right = std::max(right, c.x());
        top = std::min(top, c.y()), bottom = std::max(bottom, c.y());
    }
    right = std::max(right, left + 1), bottom = std::max(bottom, top + 1);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ViewToSheet(QPoint(left, top), x1, y1);
    ViewToSheet(QPoint(right, bottom), x2, y2);
    std::vector<TObjectPoint> points;
    for (const QPoint& c : corners)
        points.push_back({float(c.x() - left) / float(right - left), float(c.y() - top) / float(bottom - top)});
    try {
        const int32_t id = book_.CreateObject(goPolygon, x1, y1, x2, y2);
        book_.SetObjectPoints(id, points);
    } catch (const EGridError& e) {
        Report(e.what());
    }
    viewport()->update();
    Notify();
}

void TGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && book_.GetMode() == goPolygon) {
        // The double click's place is the last corner (its first click may have added it already).
        polygon_.push_back(event->position().toPoint());
        FinishPolygon();
        return;
    }
    // A double click on a text box edits its text in place; on another shape it opens its options.
    if (event->button() == Qt::LeftButton && book_.GetSelectedObjectCount() == 1 && book_.GetMode() == 0) {
        float x = 0, y = 0;
        ViewToSheet(event->position(), x, y);
        const int32_t id = book_.SelectedObjects().front();
        if (book_.ObjectAt(x, y) == id) {
            draggedObject_ = 0;
            if (const TGridObject* o = book_.FindObject(id); o && o->Type == goRectangle && !o->Text.empty()) {
                StartTextEdit(id);
                return;
            }
            try {
                book_.ShowObjectOptionsDialog();
            } catch (const EGridError& e) {
                Report(e.what());
            }
            return;
        }
    }
    // A double click on a cell edits the cell its first press chose: that press may have scrolled
    // a cell at the window's edge into view, and another cell lies under the pointer now.
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && book_.GetMode() == 0 && pressedRow_ > 0 && p.x() >= HeaderWidth() &&
        p.y() >= HeaderHeight()) {
        int32_t row = 0, col = 0;
        book_.GetActiveCell(row, col);
        if (row == pressedRow_ && col == pressedCol_ && book_.GetSelectedObjectCount() == 0) {
            if (!IsEditing()) StartEdit();
            return;
        }
    }
    mousePressEvent(event);
}

void TGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (drawing_ || !polygon_.empty()) {
        drawTo_ = p;
        viewport()->update();
        return;
    }
    if (draggedObject_ != 0) {
        QRect box = dragBox_;
        const QPoint d = p - dragFrom_;
        switch (draggedHandle_) {
        case -1:
            box.translate(d);
            break;
        case 0:
            box.setTopLeft(box.topLeft() + d);
            break;
        case 1:
            box.setTop(box.top() + d.y());
            break;
        case 2:
            box.setTopRight(box.topRight() + d);
            break;
        case 3:
            box.setRight(box.right() + d.x());
            break;
        case 4:
            box.setBottomRight(box.bottomRight() + d);
            break;
        case 5:
            box.setBottom(box.bottom() + d.y());
            break;
        case 6:
            box.setBottomLeft(box.bottomLeft() + d);
            break;
        default:
            box.setLeft(box.left() + d.x());
            break;
        }
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ViewToSheet(box.topLeft(), x1, y1);
        ViewToSheet(box.bottomRight() + QPoint(1, 1), x2, y2);  // the edge past the last pixel
        try {
            book_.SetObjectBox(draggedObject_, x1, y1, x2, y2);
        } catch (const EGridError&) {
            // Dragged off the sheet: the object stays where it last fitted.
        }
        viewport()->update();
        return;
    }
    if (resizingCol_ > 0) {
        // Pixels back to 1/256 of a character at the current zoom.
        const double perPixel = 256.0 / (CharTwips(book_) * PixelsPerTwip());
        const int32_t width =
            std::clamp(int32_t(resizeStartWidth_ + std::lround((p.x() - resizeStartX_) * perPixel)), 0, 255 * 256);
        book_.SetColWidth(resizingCol_, int16_t(width));
        viewport()->update();
        return;
    }
    if (resizingRow_ > 0) {
        // Pixels back to twips at the current zoom; a row is at most 8,192 twips high.
        const int32_t height =
            std::clamp(int32_t(resizeStartHeight_ + std::lround((p.y() - resizeStartY_) / PixelsPerTwip())), 0, 8192);
        book_.SetRowHeight(resizingRow_, int16_t(height));
        PlaceEditor();
        viewport()->update();
        return;
    }
    if (selecting_) {
        int32_t row = 0, col = 0;
        if (CellAt(p, row, col)) SelectTo(row, col);
        return;
    }
    const bool onBorder = p.y() < HeaderHeight() && p.x() >= HeaderWidth() && ColumnBorderAt(p.x()) > 0;
    const bool onRowBorder = p.x() < HeaderWidth() && p.y() >= HeaderHeight() && RowBorderAt(p.y()) > 0;
    const int16_t mode = book_.GetMode();
    viewport()->setCursor(CursorShape(onBorder      ? crHSplit
                                      : onRowBorder ? crVSplit
                                                    : (mode != 0 && mode != goPicture ? crCross : crArrow)));
}

void TGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    selecting_ = false;
    if (resizingCol_ != 0 || resizingRow_ != 0) {
        // A border dragged to nothing hid the line: the active cell leaves it.
        resizingCol_ = 0;
        resizingRow_ = 0;
        KeepActiveCellShown();
        viewport()->update();
        Notify();
    }
    draggedObject_ = 0;
    if (!drawing_) return;
    drawing_ = false;
    QPoint to = event->position().toPoint();
    // A click without a drag draws the object at a default size.
    if ((to - drawFrom_).manhattanLength() < 4) {
        const double zoom = book_.GetViewScale() / 100.0;
        to = drawFrom_ + QPoint(int(kDefaultObjectWidth * zoom), int(kDefaultObjectHeight * zoom));
    }
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ViewToSheet(drawFrom_, x1, y1);
    ViewToSheet(to, x2, y2);
    try {
        book_.CreateObject(book_.GetMode(), x1, y1, x2, y2);
    } catch (const EGridError& e) {
        Report(e.what());
    }
    viewport()->update();
    Notify();
}

}  // namespace ov::grid
