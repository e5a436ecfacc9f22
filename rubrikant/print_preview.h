// TFPrintPreview: "Podgląd wydruku", the active sheet cut into pages by the program itself from
// the paper of the workbook's printer settings and the sheet's margins; the grid draws each page
// into an image. Pages are walked in the sheet's page order. A print that fails is told on the
// preview, which stays open.
#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <vector>

#include "platform/core/printer_settings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ov {
class TPrinterService;
class TQtImageCanvas;
}  // namespace ov

namespace ov::grid {
class TGridBook;
}

namespace ov::rubrikant {

// The zoom choices of CBScale.
inline constexpr const char* kZoomFitHeight = "Dopasuj wysokość";

class TFPrintPreview : public QDialog {
public:
    // One page: its first column and row, and how many columns and rows fitted on it.
    struct TPage {
        int32_t FirstCol = 1;
        int32_t FirstRow = 1;
        int32_t Cols = 0;
        int32_t Rows = 0;
    };

    // Pages the active sheet of the grid with these printer settings; the printer service
    // gives the unprintable edges of the printer they name.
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
    // In screen pixels.
    int32_t PageW() const { return pageW_; }
    int32_t PageH() const { return pageH_; }
    int32_t OffsetX() const { return offsetX_; }
    int32_t OffsetY() const { return offsetY_; }
    int32_t MarginLeft() const { return left_; }
    int32_t MarginTop() const { return top_; }
    int32_t MarginRight() const { return right_; }
    int32_t MarginBottom() const { return bottom_; }
    int32_t MaxRow() const { return maxRow_; }
    int32_t MaxCol() const { return maxCol_; }
    const TPage& Page() const { return page_; }
    int32_t PageNumber() const { return int32_t(stack_.size()) + 1; }
    bool HasNext() const;
    bool HasPrev() const { return page_.FirstCol > 1 || page_.FirstRow > 1; }
    double Zoom() const { return zoom_; }
    // The page as last painted.
    const QImage& Image() const;

    void Next();
    void Prev();
    // Fits the current page and paints it at the zoom.
    void FitPage();
    void PaintPage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The zoom box's choice applied: the image's size and place, then the page painted.
    void ApplyZoom();

    grid::TGridBook& book_;
    ov::TPrinterService& printer_;
    ov::TPrinterSettings settings_;
    int32_t paperWidth_ = 0, paperLength_ = 0;
    int32_t pageW_ = 1, pageH_ = 1;
    int32_t offsetX_ = 0, offsetY_ = 0;
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int32_t maxRow_ = 1, maxCol_ = 1;
    int32_t screenPpi_ = 96;
    TPage page_;
    std::vector<TPage> stack_;
    double zoom_ = 1.0;
    std::unique_ptr<ov::TQtImageCanvas> fitCanvas_;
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
