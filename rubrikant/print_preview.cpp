/*
 * Shows the pages the grid would print, one at a time, and prints the workbook from there.
 * RunPrintPreview first makes sure the book has printer settings, then runs the dialog on them.
 * The constructor asks the grid for its page layout once; ApplyZoom turns the chosen zoom into a
 * resolution and an image size, and PaintPage draws the current page with them. Next and Prev only
 * move the page index and repaint, so ApplyZoom must have run before them, which the constructor
 * sees to.
 */
#include "rubrikant/print_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

#include "grid/core/grid_book.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/qt_image_canvas.h"
#include "platform/qt/system_error_text.h"
#include "rubrikant/ocx_translator.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

// Paper numbers 1-40 and their sizes in inches (width × length).
struct TPaperSize {
    int16_t Number;
    double Width, Length;
};
constexpr TPaperSize kPapers[] = {
    {1, 8.5, 11},      {2, 8.5, 11},      {3, 11, 17},        {4, 17, 11},       {5, 8.5, 14},
    {6, 5.5, 8.5},     {7, 7.5, 10},      {8, 11.88, 16.8},   {9, 8.4, 11.88},   {10, 8.4, 11.88},
    {11, 5.92, 8.4},   {12, 10, 14.16},   {13, 7.28, 10.28},  {14, 8.5, 13},     {15, 8.6, 11},
    {16, 10, 14},      {17, 11, 15},      {18, 8.5, 11},      {19, 3.875, 8.875}, {20, 4.875, 9.5},
    {21, 4.5, 10.375}, {22, 4, 11},       {23, 5, 11.5},      {24, 17, 22},      {25, 22, 34},
    {26, 34, 44},      {27, 4.4, 8.8},    {28, 6.48, 9.16},   {29, 12.96, 18.32}, {30, 9.16, 12.96},
    {31, 4.56, 6.48},  {32, 4.56, 9.16},  {33, 10, 14.12},    {34, 7.04, 10},    {35, 7.04, 5},
    {36, 3.875, 7.5},  {37, 3.625, 6.5},  {38, 14.875, 11},   {39, 8.5, 12},     {40, 8.5, 13},
};
// The table's inches are counted as 250 tenths of a millimetre each.
constexpr double kTenthsPerTableInch = 250;
constexpr int32_t kA4Width = 2100, kA4Length = 2970;
// In the order of the first three entries of the zoom list; the fourth, fit to height, lies past
// the end and is worked out in ApplyZoom.
constexpr double kZooms[] = {1.0, 0.75, 0.5};

}  // namespace

// Gives the paper in tenths of a millimetre. A size of its own wins over a paper number, and a
// number not in the table stays A4. Paper 1 gives 8.5 × 250 = 2125 by 2750, and 2750 by 2125 on a
// landscape sheet.
void TFPrintPreview::PaperSize(const ov::TPrinterSettings& s, bool sheetLandscape, int32_t& width, int32_t& length)
{
    const bool ownSize = (s.Fields & ov::DM_PAPERLENGTH) && (s.Fields & ov::DM_PAPERWIDTH);
    if (ownSize && s.PaperLength > 0 && s.PaperWidth > 0) {
        width = s.PaperWidth, length = s.PaperLength;
    } else if (s.Fields & ov::DM_PAPERSIZE) {
        width = kA4Width, length = kA4Length;
        for (const TPaperSize& p : kPapers)
            if (p.Number == s.PaperSize)
                width = int32_t(std::lround(p.Width * kTenthsPerTableInch)),
                length = int32_t(std::lround(p.Length * kTenthsPerTableInch));
    } else {
        width = s.PaperWidth, length = s.PaperLength;
    }
    // A paper of no size would make a page of no pixels.
    if (width <= 0 || length <= 0) width = kA4Width, length = kA4Length;
    // Either sign of landscape is enough, and both together still swap the sides only once.
    const bool across = ((s.Fields & ov::DM_ORIENTATION) && s.Orientation == 2) || sheetLandscape;
    if (across) std::swap(width, length);
}

// Keeps references to the book and the printer, so both must outlive the dialog.
TFPrintPreview::TFPrintPreview(grid::TGridBook& book, ov::TPrinterService& printer,
                               const ov::TPrinterSettings& settings, QWidget* parent)
    : QDialog(parent), book_(book), printer_(printer), settings_(settings)
{
    setObjectName("FPrintPreview");
    setWindowTitle(QString::fromUtf8("Podgląd wydruku"));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    prev_ = new QPushButton("< Poprzednia");
    prev_->setObjectName("BPrev");
    next_ = new QPushButton(QString::fromUtf8("Następna >"));
    next_->setObjectName("BNext");
    scale_ = new QComboBox;
    scale_->setObjectName("CBScale");
    scale_->addItems({"100 %", "75 %", "50 %", QString::fromUtf8(kZoomFitHeight)});
    print_ = new QPushButton("Drukuj...");
    print_->setObjectName("BPrint");
    close_ = new QPushButton("Zamknij");
    close_->setObjectName("BClose");
    pageNo_ = new QLabel;
    pageNo_->setObjectName("STPageNo");
    paper_ = new QLabel;
    paper_->setObjectName("STPaper");
    for (QWidget* w : std::initializer_list<QWidget*> {prev_, next_, scale_, print_, close_, pageNo_, paper_})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);
    box_ = new QScrollArea;
    box_->setObjectName("SBPage");
    box_->setBackgroundRole(QPalette::Dark);
    sheet_ = new QWidget;
    image_ = new QLabel(sheet_);
    image_->setObjectName("IPage");
    box_->setWidget(sheet_);
    layout->addWidget(box_, 1);

    // The label names the printer's paper; the pages are the grid's, on the paper it prints on.
    PaperSize(settings_, book_.GetPrintLandscape(), paperWidth_, paperLength_);
    paper_->setText(QString::fromStdString(settings_.DeviceName) + " " + QString::number(paperWidth_ / 10) + " X " +
                    QString::number(paperLength_ / 10));
    const QScreen* screen = QGuiApplication::primaryScreen();
    screenPpi_ = screen != nullptr ? std::max(1, int32_t(std::lround(screen->logicalDotsPerInch()))) : 96;
    pages_ = book_.GetPrintPages();

    QObject::connect(prev_, &QPushButton::clicked, this, [this] { Prev(); });
    QObject::connect(next_, &QPushButton::clicked, this, [this] { Next(); });
    QObject::connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(print_, &QPushButton::clicked, this, [this] {
        try {
            book_.PrintWorkbook(true);
        } catch (const std::exception& error) {
            // A job cut short leaves nothing half written beside the file; the preview stays
            // for another try.
            if (printer_.Printing()) printer_.Abort();
            ov::Dialogs().MessageBox(this, ov::UserFailureReason(error.what()), kAppTitle, ov::TMsgIcon::Error,
                                     ov::TMsgButtons::Ok);
            return;
        }
        accept();
    });
    // Set before the signal is connected, so the choice itself does not start ApplyZoom; the
    // direct call below does, once the dialog has its size.
    scale_->setCurrentIndex(3);
    QObject::connect(scale_, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });
    resize(900, 700);
    ApplyZoom();
}

TFPrintPreview::~TFPrintPreview() = default;

int32_t TFPrintPreview::ScreenPixels(int32_t twips) const
{
    return int32_t(std::lround(twips * double(screenPpi_) / 1440));
}

// The constructor has painted a page by now, so the canvas exists. The reference holds only until
// the next PaintPage, which replaces the canvas.
const QImage& TFPrintPreview::Image() const
{
    return pageCanvas_->Image();
}

// Needs imagePpi_ and imageSize_ from ApplyZoom. Each painting gets a new canvas; the margin lines
// go over the page, and then the buttons and the page number are brought into line with index_.
void TFPrintPreview::PaintPage()
{
    pageCanvas_.reset();
    pageCanvas_ =
        std::make_unique<ov::TQtImageCanvas>(ov::TSize {imageSize_.width(), imageSize_.height()}, imagePpi_, imagePpi_);
    // The grid draws the page as onto the paper; an empty sheet has no page to draw.
    if (index_ < pages_.Pages.size()) book_.DrawPrintPage(*pageCanvas_, pages_, index_);
    ov::TCanvas& c = *pageCanvas_;
    // There are 1440 twips to an inch, so 720 twips at 72 pixels per inch is 36 pixels.
    auto at = [this](int32_t twips) { return int32_t(std::lround(twips * double(imagePpi_) / 1440)); };
    const int32_t width = imageSize_.width(), height = imageSize_.height();
    c.Pen().Color = ov::RGB(192, 192, 192);
    c.Pen().Width = 1;
    const int32_t xs[] = {at(pages_.Left), at(pages_.PaperWidth - pages_.Right)},
                  ys[] = {at(pages_.Top), at(pages_.PaperHeight - pages_.Bottom)};
    for (int32_t x : xs) c.MoveTo(x, 0), c.LineTo(x, height);
    for (int32_t y : ys) c.MoveTo(0, y), c.LineTo(width, y);
    // The painter ends with the canvas's drawing for the pixels to be complete.
    QImage shown = pageCanvas_->Image().copy();
    image_->setPixmap(QPixmap::fromImage(shown));
    next_->setEnabled(HasNext());
    prev_->setEnabled(HasPrev());
    pageNo_->setText(QString("Strona: %1").arg(PageNumber()));
}

void TFPrintPreview::Next()
{
    if (!HasNext()) return;
    ++index_;
    PaintPage();
}

void TFPrintPreview::Prev()
{
    if (!HasPrev()) return;
    --index_;
    PaintPage();
}

void TFPrintPreview::ApplyZoom()
{
    const int index = scale_->currentIndex();
    if (index >= 0 && index < int(std::size(kZooms))) {
        zoom_ = kZooms[index];
    } else {
        const QScreen* screen = this->screen();
        const int workArea = screen != nullptr ? screen->availableGeometry().height() : 700;
        const int boxTop = box_->mapTo(this, QPoint(0, 0)).y();
        // Fits the height of the screen's free area, not of the dialog, less what lies above the
        // box and 40 more. The lower bound of 0.05 keeps the zoom above zero when little height is
        // left.
        zoom_ = std::max(0.05, double(workArea - boxTop - 40) / PageH());
    }
    // The page is painted at the screen's resolution times the zoom, in whole pixels per inch,
    // less when the page would be wider than the room of the scroll box (less its vertical bar
    // when the page is taller than the box).
    double ppi = screenPpi_ * zoom_;
    // The viewport's size as if no scroll bars were shown, so bars left from the previous zoom do
    // not affect the result.
    const QSize room = box_->maximumViewportSize();
    const int viewH = room.height();
    const int viewW = room.width() - (PageH() * zoom_ > viewH ? box_->verticalScrollBar()->sizeHint().width() : 0);
    const double paperW = std::max(1, pages_.PaperWidth) / 1440.0;
    // Paper 12240 twips wide is 8.5 inches; in a room of 680 pixels the resolution is held to 80,
    // even at 100 % on a 96 ppi screen.
    if (viewW > 0) ppi = std::min(ppi, viewW / paperW);
    // Rounded down so that the page does not outgrow the room; the tiny addition keeps
    // 71.9999999999 from falling to 71.
    imagePpi_ = std::max(1, int32_t(std::floor(ppi + 1e-9)));
    imageSize_ = QSize(std::max(1, int(std::lround(pages_.PaperWidth * double(imagePpi_) / 1440))),
                       std::max(1, int(std::lround(pages_.PaperHeight * double(imagePpi_) / 1440))));
    // The sheet is at least as large as the room, so a small page can be centred in it, while a
    // larger one makes the box scroll.
    sheet_->resize(std::max(viewW, imageSize_.width()), std::max(viewH, imageSize_.height()));
    image_->setGeometry(std::max(0, (sheet_->width() - imageSize_.width()) / 2),
                        std::max(0, (sheet_->height() - imageSize_.height()) / 2), imageSize_.width(),
                        imageSize_.height());
    PaintPage();
}

void TFPrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (scale_ != nullptr && scale_->currentIndex() == 3) ApplyZoom();
}

// The constructor's pass ran before the dialog was laid out for showing; the box's position and
// size, which the fit depends on, may have changed since.
void TFPrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyZoom();
}

// A book without printer settings is first given some by running the grid's set-up dialog with
// AutoConfirm on. If there are still none, no preview opens.
void RunPrintPreview(grid::TGridBook& book, ov::TPrinterService& printer, QWidget* parent)
{
    if (!book.GetPrintDevMode()) {
        QCoreApplication::processEvents();
        TOcxTranslator* translator = TOcxTranslator::Current();
        // Undoes both switches on leaving the block, also when the set-up dialog throws. confirmed
        // has to be read before that, since the destructor clears AutoConfirm itself.
        struct TRepaintOff {
            grid::TGridBook& Book;
            TOcxTranslator* Translator;
            ~TRepaintOff()
            {
                Book.SetRepaint(true);
                if (Translator != nullptr) Translator->AutoConfirm = false;
            }
        } repaintOff {book, translator};
        book.SetRepaint(false);
        // The flag falls once a dialog has been accepted, so a flag still set after the set-up
        // means that nothing was accepted.
        if (translator != nullptr) translator->AutoConfirm = true;
        book.ShowPrintSetupDialog();
        // The set-up confirmed gives the workbook the printer's settings, as a printer set-up
        // does; a set-up nobody confirmed leaves it without.
        const bool confirmed = translator != nullptr && !translator->AutoConfirm;
        if (confirmed && !book.GetPrintDevMode()) book.SetPrintDevMode(printer.DeviceMode());
    }
    const std::optional<ov::TPrinterSettings> settings = book.GetPrintDevMode();
    if (!settings) return;
    TFPrintPreview preview(book, printer, *settings, parent);
    preview.exec();
}

}  // namespace ov::rubrikant
