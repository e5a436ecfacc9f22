#include "grid/widget/grid_printer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "grid/core/grid_painter.h"
#include "platform/qt/qt_canvas.h"

namespace ov::grid {

TGridPrinter::TGridPrinter(const TGridWorkbook& book, QPrinter& printer, QWidget* parent)
    : book_(book), printer_(printer), parent_(parent)
{
}

TGridPrinter::~TGridPrinter() = default;

bool TGridPrinter::Begin(bool showDialog, const std::optional<ov::TPrinterSettings>& settings)
{
    canvas_.reset();
    int32_t width = 0, height = 0;
    PaperTwips(settings, book_.GetPrintLandscape(), width, height);
    // The paper in portrait, turned by the layout's orientation: the device is the paper.
    const bool landscape = width > height;
    const QSizeF portrait(std::min(width, height) / 20.0, std::max(width, height) / 20.0);
    const QPageSize size(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch);
    printer_.setFullPage(true);
    printer_.setPageLayout(
        QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (settings && settings->Copies > 1) printer_.setCopyCount(settings->Copies);
    if (showDialog) {
        QPrintDialog dialog(&printer_, parent_);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    return true;
}

ov::TCanvas& TGridPrinter::NewPage()
{
    if (!canvas_)
        canvas_ = std::make_unique<TQtCanvas>(printer_);
    else
        canvas_->NewPage();
    return *canvas_;
}

void TGridPrinter::End()
{
    // The canvas ends the painting, which finishes the document.
    canvas_.reset();
}

}  // namespace ov::grid
