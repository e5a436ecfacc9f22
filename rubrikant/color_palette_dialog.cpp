/*
 * A modal picker shows the palette as a grid of clickable swatches beside a panel with the chosen
 * colour. The dialog edits its own copies of the palette and the colour; ColorPaletteExecute hands
 * both back after OK, so Cancel also drops swatch edits. A click records both the entry and its
 * colour, which lets a later edit recolour that entry. Each change of the colour ends in
 * ShowSelected, which keeps the panel in step.
 */
#include "rubrikant/color_palette_dialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

#include "platform/qt/common_dialogs.h"

namespace ov::rubrikant {

namespace {

constexpr int kSwatch = 22;
constexpr int kColumns = 8;
constexpr int kRows = 7;

// Red is in the lowest byte, then green, then blue; the top byte is ignored. For example, 0xFF8000
// gives red 0, green 128, blue 255.
QColor ToQColor(int32_t color)
{
    const auto c = uint32_t(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Only the Window role changes, so the colour shows just on panels with autoFillBackground
// switched on, as both kinds of panel here have.
void Paint(QFrame* panel, int32_t color)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(p);
}

// A colour panel that reports a click of the left button.
class TSwatch : public QFrame {
public:
    TSwatch(QWidget* parent, std::function<void()> onClick) : QFrame(parent), onClick_(std::move(onClick))
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) onClick_();
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

TfColorPaletteDlg::TfColorPaletteDlg(const TGridPalette& palette, int32_t color, QWidget* parent)
    : QDialog(parent), palette_(palette), color_(color)
{
    setObjectName("TfColorPaletteDlg");
    setWindowTitle("Wybierz kolor");
    auto* group = new QGroupBox("Paleta", this);
    group->setObjectName("GBPalette");
    // The two extra columns and rows leave a margin one swatch wide around the 8 by 7 grid.
    group->setGeometry(8, 8, kSwatch * (kColumns + 2), kSwatch * (kRows + 2));
    // Entry n sits in row (n / 8) + 1, column (n % 8) + 1, both counted from 1.
    for (int entry = 0; entry < grid::kPaletteSize; ++entry) {
        auto* swatch = new TSwatch(group, [this, entry] { ClickSwatch(entry); });
        swatch->setObjectName(QString("Swatch%1").arg(entry + 1));
        // Entry 10 has remainder 2 and quotient 1, so it is placed at x = 66, y = 44 within the
        // group.
        swatch->setGeometry(kSwatch * (entry % kColumns + 1), kSwatch * (entry / kColumns + 1), kSwatch, kSwatch);
        Paint(swatch, palette_[size_t(entry)]);
        swatches_[size_t(entry)] = swatch;
    }
    const int right = group->geometry().right() + 12;
    pSelected_ = new QFrame(this);
    pSelected_->setObjectName("pSelected");
    pSelected_->setFrameShape(QFrame::Panel);
    pSelected_->setFrameShadow(QFrame::Sunken);
    pSelected_->setAutoFillBackground(true);
    pSelected_->setGeometry(right, 16, 90, 40);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BOK");
    ok->setDefault(true);
    ok->setGeometry(right, 70, 90, 26);
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("BCancel");
    cancel->setGeometry(right, 102, 90, 26);
    auto* edit = new QPushButton("Edytuj...", this);
    edit->setObjectName("BEdit");
    edit->setGeometry(right, 146, 90, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, [this] { EditColor(); });
    setFixedSize(right + 90 + 10, group->geometry().bottom() + 10);
    ShowSelected();
}

void TfColorPaletteDlg::ClickSwatch(int entry)
{
    // The entry is kept as well as the colour because two entries may hold the same colour, and an
    // edit must change the one clicked.
    clicked_ = entry;
    color_ = palette_[size_t(entry)];
    ShowSelected();
}

void TfColorPaletteDlg::EditColor()
{
    const std::optional<TColor> chosen = Dialogs().Color(this, TColor(color_) & 0xFFFFFF);
    if (!chosen) return;
    color_ = int32_t(*chosen & 0xFFFFFF);
    // Until a swatch is clicked, clicked_ is -1: the edit then changes the chosen colour alone and
    // leaves the palette as it is.
    if (clicked_ >= 0) {
        palette_[size_t(clicked_)] = color_;
        Paint(swatches_[size_t(clicked_)], color_);
    }
    ShowSelected();
}

void TfColorPaletteDlg::ShowSelected()
{
    Paint(pSelected_, color_);
}

bool ColorPaletteExecute(QWidget* parent, TGridPalette& palette, int32_t& color)
{
    TfColorPaletteDlg dialog(palette, color, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    palette = dialog.Palette();
    color = dialog.Color();
    return true;
}

}  // namespace ov::rubrikant
