/*
 * Lets the user point out the size of a new table on a grid of square cells and inserts that table
 * into an editor. The grid widget only passes paint and mouse events to the form, which keeps the
 * counts, grows at the edge during a drag and repaints. Counts follow the pointer even with no
 * button held, so a click confirms what the last move or press stored. After the modal loop
 * accepts, ShowTableSelect reads the counts and the border button from the form on its stack.
 */
#include "engine/editor/table_select.h"

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

#include "engine/editor/rtf_edit.h"

namespace ov {
namespace {

// The grid: its paint and mouse events go to the form's handlers.
class TGridBox : public QWidget {
public:
    TGridBox(TWPTableSelect& form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        // Moves without a button held are needed too: hovering alone changes the counts.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override { form_.PaintGrid(*this); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        const QPoint p = e->position().toPoint();
        pressed_ = true;
        form_.PaintBox1MouseDown(p.x(), p.y());
    }
    // Moves outside the grid arrive here too while the button is held.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        form_.PaintBox1MouseMove(p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        // Only a press and a release that both fall on the grid make a click. The second press of
        // a double click arrives as mouseDoubleClickEvent and leaves pressed_ false, so the
        // release after it does not click again.
        const bool click = pressed_ && rect().contains(e->position().toPoint());
        pressed_ = false;
        // The click may close the form; the release is handled first.
        form_.PaintBox1MouseUp();
        if (click) form_.PaintBox1Click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) form_.PaintBox1DblClick();
    }

private:
    TWPTableSelect& form_;
    bool pressed_ = false;
};

// The glyph of ShowBord: a small grid.
QIcon GridGlyph()
{
    QPixmap pixmap(15, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 0));
    for (int i = 0; i <= 14; i += 7) {
        p.drawLine(i, 0, i, 14);
        p.drawLine(0, i, 14, i);
    }
    return QIcon(pixmap);
}

}  // namespace

TWPTableSelect::TWPTableSelect(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WPTableSelect"));
    setWindowTitle(QStringLiteral("New Table"));
    setModal(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(14);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setLineWidth(1);
    Panel2->setAutoFillBackground(true);
    Panel2->setBackgroundRole(QPalette::Base);
    PaintBox1 = new TGridBox(*this, Panel2);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setAlignment(Qt::AlignCenter);

    ShowBord = new QToolButton(Status);
    ShowBord->setObjectName(QStringLiteral("ShowBord"));
    ShowBord->setAutoRaise(true);
    ShowBord->setCheckable(true);
    ShowBord->setChecked(true);
    ShowBord->setIcon(GridGlyph());
    ShowBord->setToolTip(QStringLiteral("Toggles Grid Lines On/Off"));
    ShowBord->setFocusPolicy(Qt::NoFocus);

    Button1 = new QToolButton(Status);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("X"));
    QFont bold = font;
    bold.setBold(true);
    Button1->setFont(bold);
    QPalette red = Button1->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    Button1->setPalette(red);
    Button1->setToolTip(QStringLiteral("Forget It"));
    Button1->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QToolButton::clicked, this, &QDialog::reject);

    resize(kWidth, kHeight);
    // A hidden widget gets its resize event only when it is shown, so the children are placed here
    // to have their sizes before that.
    LayoutPanel();
}

int32_t TWPTableSelect::CellSize() const
{
    // At least 1, because CountCells divides by it and PaintGrid's loops advance by it.
    return std::max(1, QFontMetrics(PaintBox1->font()).height());
}

bool TWPTableSelect::CountCells(int32_t x, int32_t y)
{
    const int32_t h = CellSize();
    // Adding half a cell rounds to the nearest grid line. With h = 17, x = 8 gives 16 / 17 = 0, x
    // = 9 gives 1 and x = 26 gives 2. Points far enough left of or above the grid give negative
    // counts, which ShownCols and ShownRows raise to 1 and CloseFromClick takes as a cancel.
    const int32_t cols = (x + h / 2) / h, rows = (y + h / 2) / h;
    if (cols == Cols && rows == Rows) return false;
    Cols = cols;
    Rows = rows;
    return true;
}

bool TWPTableSelect::GrowToCounts()
{
    const int32_t h = CellSize();
    int32_t w = width(), ht = height();
    // At the opening width of 210 the grid is 204 wide. With h = 17, 12 columns need 204, so the
    // form widens by 19. One call adds at most one cell in each direction; the 64-bit product
    // cannot overflow.
    if (int64_t(Cols) * h >= PaintBox1->width()) w += h + 2;
    if (int64_t(Rows) * h >= PaintBox1->height()) ht += h + 2;
    if (w == width() && ht == height()) return false;
    resize(w, ht);
    return true;
}

void TWPTableSelect::PaintBox1MouseDown(int32_t x, int32_t y)
{
    // Growth from the press itself leaves dragged_ unset, so the click that follows still chooses
    // the size.
    if (CountCells(x, y)) {
        GrowToCounts();
        PaintBox1->update();
    }
    mouseDown_ = true;
}

void TWPTableSelect::PaintBox1MouseMove(int32_t x, int32_t y)
{
    // Nothing happens until a count changes, so a pointer resting at the edge does not keep the
    // form growing.
    if (!CountCells(x, y)) return;
    // Only a drag grows the form; the click that ends it then inserts nothing.
    if (mouseDown_ && GrowToCounts()) dragged_ = true;
    PaintBox1->update();
}

void TWPTableSelect::PaintBox1MouseUp()
{
    mouseDown_ = false;
}

void TWPTableSelect::CloseFromClick()
{
    if (Cols < 1 || Rows < 1)
        reject();
    else
        accept();
}

void TWPTableSelect::PaintBox1Click()
{
    if (dragged_) {
        dragged_ = false;
        return;
    }
    CloseFromClick();
}

void TWPTableSelect::PaintBox1DblClick()
{
    CloseFromClick();
}

void TWPTableSelect::PaintGrid(QWidget& target)
{
    const int32_t h = CellSize();
    const int32_t cols = ShownCols(), rows = ShownRows();
    const QString status = QString::number(cols) + QStringLiteral(" X") + QString::number(rows);
    // The status line is brought up to date while painting, so whoever changes the counts must
    // call update() on the grid. Three columns by two rows read "3 X2".
    if (Status->text() != status) Status->setText(status);
    QPainter p(&target);
    const QPalette& pal = palette();
    p.fillRect(target.rect(), pal.color(QPalette::Base));
    p.fillRect(QRect(0, 0, int(std::min<int64_t>(int64_t(cols) * h, target.width())),
                     int(std::min<int64_t>(int64_t(rows) * h, target.height()))),
               pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::Dark));
    for (int32_t x = h; x < target.width(); x += h) p.drawLine(x, 0, x, target.height());
    for (int32_t y = h; y < target.height(); y += h) p.drawLine(0, y, target.width(), y);
}

void TWPTableSelect::LayoutPanel()
{
    // The 2 pixel margin keeps the border drawn by paintEvent uncovered. The buttons are children
    // of Status, so their positions are relative to it: 5 + 21 + 5 fills its 31 pixels.
    Panel2->setGeometry(2, 2, width() - 4, height() - 4 - kStatusHeight);
    PaintBox1->setGeometry(Panel2->contentsRect());
    Status->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
    ShowBord->setGeometry(7, 5, kButtonSide, kButtonSide);
    Button1->setGeometry(width() - 7 - kButtonSide, 5, kButtonSide, kButtonSide);
}

void TWPTableSelect::paintEvent(QPaintEvent*)
{
    // No caption bar, but a thin border.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TWPTableSelect::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    LayoutPanel();
}

void TWPTableSelect::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    LayoutPanel();
}

void TWPTableSelect::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter accepts whatever the counts are: with nothing pointed at yet, the 1 x 1 shown is
        // inserted, where a click would cancel.
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TWPTableSelect::mouseMoveEvent(QMouseEvent* e)
{
    if (mouseDown_) {
        const QPoint p = PaintBox1->mapFrom(this, e->position().toPoint());
        PaintBox1MouseMove(p.x(), p.y());
    }
    QDialog::mouseMoveEvent(e);
}

void TWPTableSelect::PlaceAt(QWidget* anchorControl)
{
    QPoint at = anchorControl ? anchorControl->mapToGlobal(QPoint(0, anchorControl->height())) : QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desk = screen->availableVirtualGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On a desktop 1920 wide starting at 0,
        // a form 210 wide placed at 1800 moves to 1710. The left and top limits come last, so a
        // form larger than the desktop keeps its top left corner visible.
        if (at.x() + width() > desk.right() + 1) at.setX(desk.right() + 1 - width());
        if (at.y() + height() > desk.bottom() + 1) at.setY(desk.bottom() + 1 - height());
        at.setX(std::max(at.x(), desk.left()));
        at.setY(std::max(at.y(), desk.top()));
    }
    move(at);
}

void ShowTableSelect(QWidget* owner, QWidget* anchorControl, TWPCustomRtfEdit* editor, bool allowNested)
{
    if (!editor) return;
    TWPTableSelect form(owner);
    form.PlaceAt(anchorControl);
    if (form.exec() != QDialog::Accepted) return;
    const bool borders = form.ShowBord->isChecked();
    if (allowNested) {
        uint8_t options = TWPCustomRtfEdit::kTableAlwaysNew | TWPCustomRtfEdit::kTableCursorToLast;
        if (borders) options |= TWPCustomRtfEdit::kTableBorders;
        // The shown counts go in, not Cols and Rows, so neither is below 1.
        editor->InsertTable(form.ShownCols(), form.ShownRows(), nullptr, nullptr, options);
    } else {
        editor->InsertTableAtCursor(form.ShownCols(), form.ShownRows(), borders);
    }
}

}  // namespace ov
