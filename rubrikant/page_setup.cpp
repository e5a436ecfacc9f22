/*
 * Lets the user edit the active sheet's print settings in four tabs and writes them back after OK.
 * Load fills the controls, the dialog runs, and Store reads them back; RunPageSetup is that
 * sequence. Margins are shown in centimetres but exchanged with the grid in inches, so Load
 * remembers both forms and MarginInches picks between them. Margin and orientation changes go
 * through MarginsChanged, which limits the boxes and redraws the sketch, with adjusting_ holding
 * back the signals its own edits raise. accept closes the dialog only when Refusal finds nothing.
 */
#include "rubrikant/page_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "grid/core/grid_book.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_convert.h"

namespace ov::rubrikant {

namespace {

constexpr double kCmPerInch = 2.54;
// The sheet of paper the margins are measured against (A4).
constexpr double kPaperShortCm = 21.0, kPaperLongCm = 29.7;
constexpr int kSketchSize = 140;

template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QSpinBox* SpinBox(const char* name, int min, int max, int step)
{
    auto* box = Named(new QSpinBox, name);
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

}  // namespace

// Builds the tabs, sets the starting choices, and only then connects the signals. Connected
// earlier, a starting choice would already call MarginsChanged; this way it runs once, at the end,
// when the sketch and all boxes exist.
TFPageSetup::TFPageSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPageSetup");
    setWindowTitle("Ustawienia strony");
    auto* layout = new QVBoxLayout(this);
    tabs_ = Named(new QTabWidget, "PageControl");
    layout->addWidget(tabs_);

    // Strona: orientation and scaling.
    auto* page = Named(new QWidget, "TSPage");
    auto* pageLayout = new QVBoxLayout(page);
    // Radio buttons with the same parent exclude each other, so each pair sits in a group box of
    // its own; orientation and scaling would otherwise share one choice.
    auto* orientation = new QGroupBox("Orientacja");
    auto* orientationLayout = new QVBoxLayout(orientation);
    portrait_ = Named(new QRadioButton("Pionowa"), "RBOrientation_Portrait");
    landscape_ = Named(new QRadioButton("Pozioma"), "RBOrientation_Landscape");
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    pageLayout->addWidget(orientation);
    auto* scaling = new QGroupBox("Skalowanie");
    auto* scalingLayout = new QGridLayout(scaling);
    fitScale_ = Named(new QRadioButton("Dopasuj do:"), "RBFit_Scale");
    fitToPage_ = Named(new QRadioButton("Wpasuj w strony:"), "RBFit_ToPage");
    // The ranges also bound what Store writes: 400 and 999 both fit the int16_t it casts to.
    scale_ = SpinBox("SEFit_Scale", 10, 400, 10);
    scale_->setSuffix(" %");
    pagesWide_ = SpinBox("SEFit_ToHPage", 1, 999, 1);
    pagesTall_ = SpinBox("SEFit_ToVPage", 1, 999, 1);
    scalingLayout->addWidget(fitScale_, 0, 0);
    scalingLayout->addWidget(scale_, 0, 1);
    scalingLayout->addWidget(fitToPage_, 1, 0);
    scalingLayout->addWidget(new QLabel("w poziomie:"), 1, 1);
    scalingLayout->addWidget(pagesWide_, 1, 2);
    scalingLayout->addWidget(new QLabel("w pionie:"), 2, 1);
    scalingLayout->addWidget(pagesTall_, 2, 2);
    pageLayout->addWidget(scaling);
    pageLayout->addStretch();
    tabs_->addTab(page, "Strona");

    // Marginesy: the four margins beside their sketch, and centring.
    auto* marginsPage = Named(new QWidget, "TSMargins");
    auto* marginsLayout = new QGridLayout(marginsPage);
    // Same order as the Left, Top, Right, Bottom enum, since i indexes margins_ here and the enum
    // does elsewhere.
    const char* names[] = {"SEMargin_Left", "SEMargin_Top", "SEMargin_Right", "SEMargin_Bottom"};
    const char* captions[] = {"Lewy (cm):", "Górny (cm):", "Prawy (cm):", "Dolny (cm):"};
    for (int i = 0; i < 4; ++i) {
        auto* box = Named(new QDoubleSpinBox, names[i]);
        box->setDecimals(2);
        box->setRange(0, 100);
        box->setSingleStep(0.25);
        margins_[size_t(i)] = box;
        marginsLayout->addWidget(new QLabel(QString::fromUtf8(captions[i])), i, 0);
        marginsLayout->addWidget(box, i, 1);
    }
    sketch_ = Named(new QLabel, "IMargins");
    sketch_->setFixedSize(kSketchSize, kSketchSize);
    marginsLayout->addWidget(sketch_, 0, 2, 5, 1);
    defaults_ = Named(new QPushButton("Domyślne"), "BMarginsDef");
    marginsLayout->addWidget(defaults_, 4, 0, 1, 2);
    auto* centring = new QGroupBox("Wyśrodkuj na stronie");
    auto* centringLayout = new QHBoxLayout(centring);
    centerH_ = Named(new QCheckBox("W poziomie"), "CBCenter_H");
    centerV_ = Named(new QCheckBox("W pionie"), "CBCenter_V");
    centringLayout->addWidget(centerH_);
    centringLayout->addWidget(centerV_);
    marginsLayout->addWidget(centring, 5, 0, 1, 3);
    marginsLayout->setRowStretch(6, 1);
    tabs_->addTab(marginsPage, "Marginesy");

    // Nagłówek i stopka.
    auto* headers = Named(new QWidget, "TSHeaders");
    auto* headersLayout = new QFormLayout(headers);
    header_ = Named(new QPlainTextEdit, "MHeader");
    footer_ = Named(new QPlainTextEdit, "MFooter");
    headersLayout->addRow("Nagłówek:", header_);
    headersLayout->addRow("Stopka:", footer_);
    tabs_->addTab(headers, QString::fromUtf8("Nagłówek i stopka"));

    // Arkusz: what prints beside the cells, and the order of the pages.
    auto* sheet = Named(new QWidget, "TSSheet");
    auto* sheetLayout = new QVBoxLayout(sheet);
    auto* print = new QGroupBox("Drukuj");
    auto* printLayout = new QVBoxLayout(print);
    gridLines_ = Named(new QCheckBox("Linie siatki"), "CBGridLines");
    noColor_ = Named(new QCheckBox(QString::fromUtf8("Tryb czarno-biały")), "CBNoColor");
    colHeading_ = Named(new QCheckBox(QString::fromUtf8("Nagłówki kolumn")), "CBColHeading");
    rowHeading_ = Named(new QCheckBox(QString::fromUtf8("Nagłówki wierszy")), "CBRowHeading");
    for (QCheckBox* box : {gridLines_, noColor_, colHeading_, rowHeading_}) printLayout->addWidget(box);
    sheetLayout->addWidget(print);
    auto* order = new QGroupBox(QString::fromUtf8("Kolejność stron"));
    auto* orderLayout = new QVBoxLayout(order);
    topToBottom_ = Named(new QRadioButton("Najpierw pionowo, potem poziomo"), "RBTopToBottom");
    leftToRight_ = Named(new QRadioButton("Najpierw poziomo, potem pionowo"), "RBLeftToRight");
    orderLayout->addWidget(topToBottom_);
    orderLayout->addWidget(leftToRight_);
    sheetLayout->addWidget(order);
    sheetLayout->addStretch();
    tabs_->addTab(sheet, "Arkusz");

    auto* buttons = Named(new QDialogButtonBox, "Buttons");
    Named(buttons->addButton("OK", QDialogButtonBox::AcceptRole), "BOK")->setDefault(true);
    Named(buttons->addButton("Anuluj", QDialogButtonBox::RejectRole), "BCancel");
    // accept is virtual, so OK runs the override below with its check, although the base class is
    // named here.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // All four tabs in sight.
    setMinimumWidth(tabs_->tabBar()->sizeHint().width() + 40);

    portrait_->setChecked(true);
    fitScale_->setChecked(true);
    topToBottom_->setChecked(true);
    for (QDoubleSpinBox* box : margins_)
        QObject::connect(box, &QDoubleSpinBox::valueChanged, this, [this] { MarginsChanged(); });
    // Choosing one button unchecks the other and both report it, so MarginsChanged runs twice per
    // change; the second run finds the margins already within the page.
    for (QRadioButton* b : {portrait_, landscape_})
        QObject::connect(b, &QRadioButton::toggled, this, [this] { MarginsChanged(); });
    for (QCheckBox* b : {centerH_, centerV_}) QObject::connect(b, &QCheckBox::toggled, this, [this] { DrawSketch(); });
    QObject::connect(defaults_, &QPushButton::clicked, this, [this] {
        // Keeps MarginsChanged from running after each setValue, when old and new margins are
        // mixed. With Left at 20 in portrait, Right can hold at most 1 cm, so its default of 2.5
        // would be cut if the limits were not lifted first.
        adjusting_ = true;
        // The limits of the page hold the defaults: the four go in before any is checked.
        for (QDoubleSpinBox* box : margins_) box->setMaximum(100);
        margins_[Left]->setValue(kDefaultMarginLeft);
        margins_[Top]->setValue(kDefaultMarginTop);
        margins_[Right]->setValue(kDefaultMarginRight);
        margins_[Bottom]->setValue(kDefaultMarginBottom);
        adjusting_ = false;
        MarginsChanged();
    });
    MarginsChanged();
}

double TFPageSetup::PageWidthCm() const
{
    return landscape_->isChecked() ? kPaperLongCm : kPaperShortCm;
}

double TFPageSetup::PageHeightCm() const
{
    return landscape_->isChecked() ? kPaperShortCm : kPaperLongCm;
}

// Settles the two pairs of opposite margins against the page. When a pair does not fit, Left gives
// way to Right and Top to Bottom: turning a page with Left 15 and Right 10 to portrait (21 cm
// wide) makes Left 11. The maxima set afterwards keep each pair from overlapping as the user
// types.
void TFPageSetup::MarginsChanged()
{
    // setValue and setMaximum can emit valueChanged, which leads back here; the flag stops that
    // recursion. It also lets Load and the defaults button fill all four boxes before one check.
    if (adjusting_) return;
    adjusting_ = true;
    const double w = PageWidthCm(), h = PageHeightCm();
    for (QDoubleSpinBox* box : margins_) box->setMaximum(100);
    if (margins_[Left]->value() >= w - margins_[Right]->value())
        margins_[Left]->setValue(std::max(0.0, w - margins_[Right]->value()));
    if (margins_[Top]->value() >= h - margins_[Bottom]->value())
        margins_[Top]->setValue(std::max(0.0, h - margins_[Bottom]->value()));
    // Each margin at most what the page leaves beside its opposite one.
    margins_[Left]->setMaximum(std::max(0.0, w - margins_[Right]->value()));
    // Left has already given way, so this lowers Right only when Right alone is wider than the
    // page: Right 25 in portrait leaves Left 0 and becomes 21.
    margins_[Right]->setMaximum(std::max(0.0, w - margins_[Left]->value()));
    margins_[Top]->setMaximum(std::max(0.0, h - margins_[Bottom]->value()));
    margins_[Bottom]->setMaximum(std::max(0.0, h - margins_[Top]->value()));
    adjusting_ = false;
    DrawSketch();
}

void TFPageSetup::DrawSketch()
{
    QImage image(kSketchSize, kSketchSize, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    const double w = PageWidthCm(), h = PageHeightCm();
    // The tighter side sets the scale and 4 pixels are kept free. In portrait that is 136 / 29.7,
    // about 4.58 pixels per cm, so the page becomes 96 by 136 pixels at (22, 2).
    const double pxPerCm = std::min((kSketchSize - 4) / w, (kSketchSize - 4) / h);
    const int pageW = int(std::lround(w * pxPerCm)), pageH = int(std::lround(h * pxPerCm));
    const QRect pageRect((kSketchSize - pageW) / 2, (kSketchSize - pageH) / 2, pageW, pageH);
    QPainter p(&image);
    p.fillRect(pageRect, Qt::white);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle each way, so it is
    // drawn smaller to keep the outline on the page.
    p.drawRect(pageRect.adjusted(0, 0, -1, -1));
    auto px = [pxPerCm](double cm) { return int(std::lround(cm * pxPerCm)); };
    const int left = pageRect.left() + px(margins_[Left]->value());
    // right() is the last pixel inside the rectangle, so a margin of 0 puts the line on the page's
    // edge. With the default margins in portrait the lines fall at x 33 and 106, y 11 and 128.
    const int right = pageRect.right() - px(margins_[Right]->value());
    const int top = pageRect.top() + px(margins_[Top]->value());
    const int bottom = pageRect.bottom() - px(margins_[Bottom]->value());
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    p.drawLine(left, pageRect.top(), left, pageRect.bottom());
    p.drawLine(right, pageRect.top(), right, pageRect.bottom());
    p.drawLine(pageRect.left(), top, pageRect.right(), top);
    p.drawLine(pageRect.left(), bottom, pageRect.right(), bottom);
    // A block of lines standing for the text, in the corner of the printable area or in its
    // middle where the page is centred.
    const int blockW = std::min(60, std::max(0, right - left - 1));
    const int blockH = std::min(72, std::max(0, bottom - top - 1));
    // Margins that meet leave a width or height of 0, and the block is then left out.
    if (blockW > 0 && blockH > 0) {
        const int x = centerH_->isChecked() ? left + (right - left - blockW) / 2 : left + 1;
        const int y = centerV_->isChecked() ? top + (bottom - top - blockH) / 2 : top + 1;
        p.setPen(QColor(220, 220, 220));
        for (int i = 0; i < 19 && i * 4 <= blockH; ++i) p.drawLine(x, y + i * 4, x + blockW, y + i * 4);
        for (int i = 0; i < 7 && i * 10 <= blockW; ++i) p.drawLine(x + i * 10, y, x + i * 10, y + blockH);
    }
    p.end();
    sketch_->setPixmap(QPixmap::fromImage(image));
}

// Orientation goes first because the margin limits follow from it. The margins are then filled as
// a set, checked once, and their shown values kept for MarginInches to compare with.
void TFPageSetup::Load(const grid::TGridBook& book)
{
    (book.GetPrintLandscape() ? landscape_ : portrait_)->setChecked(true);
    int16_t scale = 100;
    bool fit = false;
    int32_t wide = 1, tall = 1;
    book.GetPrintScale(scale, fit, wide, tall);
    scale_->setValue(scale);
    pagesWide_->setValue(wide);
    pagesTall_->setValue(tall);
    (fit ? fitToPage_ : fitScale_)->setChecked(true);
    loadedInches_ = {book.GetPrintLeftMargin(), book.GetPrintTopMargin(), book.GetPrintRightMargin(),
                     book.GetPrintBottomMargin()};
    // As with the defaults button, signals are held back and limits lifted; otherwise a margin
    // could be cut by limits that belong to the values being replaced.
    adjusting_ = true;
    for (QDoubleSpinBox* box : margins_) box->setMaximum(100);
    for (size_t i = 0; i < 4; ++i) margins_[i]->setValue(loadedInches_[i] * kCmPerInch);
    adjusting_ = false;
    MarginsChanged();
    // As shown, after rounding to the box's decimals and the page's limits.
    for (size_t i = 0; i < 4; ++i) loadedCm_[i] = margins_[i]->value();
    centerH_->setChecked(book.GetPrintHCenter());
    centerV_->setChecked(book.GetPrintVCenter());
    header_->setPlainText(ToQString(book.GetPrintHeader()));
    footer_->setPlainText(ToQString(book.GetPrintFooter()));
    gridLines_->setChecked(book.GetPrintGridLines());
    noColor_->setChecked(book.GetPrintNoColor());
    colHeading_->setChecked(book.GetPrintColHeading());
    rowHeading_->setChecked(book.GetPrintRowHeading());
    (book.GetPrintLeftToRight() ? leftToRight_ : topToBottom_)->setChecked(true);
    DrawSketch();
}

// The exact comparison works because an untouched box returns the same double that Load kept. A
// grid margin of 0.7 inch shows as 1.78 and comes back as 0.7, not as 1.78 / 2.54 = 0.7008. A box
// changed and set back to 1.78 counts as untouched too.
double TFPageSetup::MarginInches(size_t i) const
{
    const double cm = margins_[i]->value();
    return cm == loadedCm_[i] ? loadedInches_[i] : cm / kCmPerInch;
}

// Reports only the first thing refused, margins before texts. Margins are tested in inches through
// MarginInches, the values Store would write, and only the message is in centimetres.
std::string TFPageSetup::Refusal() const
{
    auto cm = [](double value) { return QLocale(QLocale::Polish).toString(value, 'f', 2).toStdString() + " cm"; };
    const char* names[] = {"Lewy margines", "Górny margines", "Prawy margines", "Dolny margines"};
    for (size_t i = 0; i < 4; ++i)
        if (MarginInches(i) > grid::kMaxPrintMargin)
            return std::string(names[i]) + " (" + cm(margins_[i]->value()) + ") może mieć najwyżej " +
                cm(grid::kMaxPrintMargin * kCmPerInch) + ".";
    const std::pair<const char*, QPlainTextEdit*> texts[] = {{"Nagłówek", header_}, {"Stopka", footer_}};
    for (const auto& [name, box] : texts) {
        // Measured after the same conversion Store uses, so the length tested is the length
        // written.
        const size_t length = FromQString(box->toPlainText()).size();
        if (length > grid::kMaxPrintHeader)
            return std::string(name) + " może mieć najwyżej " + std::to_string(grid::kMaxPrintHeader) + " znaków (ma " +
                std::to_string(length) + ").";
    }
    return "";
}

// The base accept is what closes the dialog as Accepted, so skipping it on a refusal also keeps
// RunPageSetup from calling Store. Calling accept without the class name would enter this function
// again.
void TFPageSetup::accept()
{
    const std::string refusal = Refusal();
    if (refusal.empty()) {
        QDialog::accept();
        return;
    }
    ov::Dialogs().MessageBox(this, refusal, windowTitle().toStdString(), ov::TMsgIcon::Warning, ov::TMsgButtons::Ok);
}

// Writes all the settings, changed or not, so Load must have run before; otherwise the dialog's
// starting values would replace the sheet's own. The percentage and the page counts both go in,
// and the flag between them tells which scaling was chosen.
void TFPageSetup::Store(grid::TGridBook& book) const
{
    book.SetPrintLandscape(landscape_->isChecked());
    book.SetPrintScale(int16_t(scale_->value()), fitToPage_->isChecked(), int16_t(pagesWide_->value()),
                       int16_t(pagesTall_->value()));
    book.SetPrintLeftMargin(MarginInches(Left));
    book.SetPrintTopMargin(MarginInches(Top));
    book.SetPrintRightMargin(MarginInches(Right));
    book.SetPrintBottomMargin(MarginInches(Bottom));
    book.SetPrintHCenter(centerH_->isChecked());
    book.SetPrintVCenter(centerV_->isChecked());
    book.SetPrintHeader(FromQString(header_->toPlainText()));
    book.SetPrintFooter(FromQString(footer_->toPlainText()));
    book.SetPrintGridLines(gridLines_->isChecked());
    book.SetPrintNoColor(noColor_->isChecked());
    book.SetPrintColHeading(colHeading_->isChecked());
    book.SetPrintRowHeading(rowHeading_->isChecked());
    book.SetPrintLeftToRight(leftToRight_->isChecked());
}

// The dialog lives only for this call. Cancel or closing the window returns without Store, so the
// book keeps its settings.
void RunPageSetup(grid::TGridBook& book, QWidget* parent)
{
    TFPageSetup dialog(parent);
    dialog.Load(book);
    if (dialog.exec() == QDialog::Accepted) dialog.Store(book);
}

}  // namespace ov::rubrikant
