// TFPrintPreview: "Podgląd wydruku", the pages of the active sheet as the grid prints them: the
// same pages with the same cells, header, footer and headings, each drawn by the grid into an
// image as onto the paper. A print that fails is told on the preview, which stays open.
#pragma once

#include <QDialog>
#include <QImage>

#include <algorithm>
#include <memory>

#include "grid/core/grid_book.h"
#include "platform/core/printer_settings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ov {
class TPrinterService;
class TQtImageCanvas;
}  // namespace ov

namespace ov::rubrikant {

// The zoom choices of CBScale.
inline constexpr const char* kZoomFitHeight = "Dopasuj wysokość";

class TFPrintPreview : public QDialog {
public:
    // The pages of the active sheet of the grid; the settings name the printer and its paper.
    TFPrintPreview(grid::TGridBook& book, ov::TPrinterService& printer, const ov::TPrinterSettings& settings,
                   QWidget* parent = nullptr);
    ~TFPrintPreview() override;

    // The paper of the settings in tenths of a millimetre: its own size when the settings give
    // one, else the size of its paper number (A4 for a number without one); turned when the
    // settings or the sheet print across.
    static void PaperSize(const ov::TPrinterSettings& settings, bool sheetLandscape, int32_t& width,
                          int32_t& length);

    int32_t PaperWidth() const { return paperWidth_; }
    int32_t PaperLength() const { return paperLength_; }
    // The pages as the grid prints them.
    const grid::TPagination& Pages() const { return pages_; }
    int32_t PageCount() const { return int32_t(pages_.Pages.size()); }
    // The page shown, from 1.
    int32_t PageNumber() const { return int32_t(index_) + 1; }
    bool HasNext() const { return index_ + 1 < pages_.Pages.size(); }
    bool HasPrev() const { return index_ > 0; }
    // The page at 100 % in screen pixels, and its margins.
    int32_t PageW() const { return std::max(1, ScreenPixels(pages_.PaperWidth)); }
    int32_t PageH() const { return std::max(1, ScreenPixels(pages_.PaperHeight)); }
    int32_t MarginLeft() const { return ScreenPixels(pages_.Left); }
    int32_t MarginTop() const { return ScreenPixels(pages_.Top); }
    int32_t MarginRight() const { return ScreenPixels(pages_.Right); }
    int32_t MarginBottom() const { return ScreenPixels(pages_.Bottom); }
    double Zoom() const { return zoom_; }
    // The page as last painted, and the pixels per inch it was painted at.
    const QImage& Image() const;
    int32_t ImagePpi() const { return imagePpi_; }

    void Next();
    void Prev();
    // Paints the current page at the zoom.
    void PaintPage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int32_t ScreenPixels(int32_t twips) const;
    // The zoom box's choice applied: the image's size and place, then the page painted.
    void ApplyZoom();

    grid::TGridBook& book_;
    ov::TPrinterService& printer_;
    ov::TPrinterSettings settings_;
    grid::TPagination pages_;
    size_t index_ = 0;
    int32_t paperWidth_ = 0, paperLength_ = 0;
    int32_t screenPpi_ = 96;
    double zoom_ = 1.0;
    // The image's resolution: the one at which the paper fills the image at the zoom.
    int32_t imagePpi_ = 96;
    std::unique_ptr<ov::TQtImageCanvas> pageCanvas_;
    QSize imageSize_;

    QLabel* paper_ = nullptr;
    QLabel* pageNo_ = nullptr;
    QPushButton *prev_ = nullptr, *next_ = nullptr, *print_ = nullptr, *close_ = nullptr;
    QComboBox* scale_ = nullptr;
    QScrollArea* box_ = nullptr;
    QWidget* sheet_ = nullptr;
    QLabel* image_ = nullptr;
};

// The print-preview command: without printer settings the grid's print set-up runs first and
// is confirmed by itself; still without them there is no preview.
void RunPrintPreview(grid::TGridBook& book, ov::TPrinterService& printer, QWidget* parent);

}  // namespace ov::rubrikant
