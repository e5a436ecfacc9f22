// TGridPrinter: prints the grid's pages through a QPrinter (a printer or a PDF file), with the
// printer dialog when the program asks for it.
#pragma once

#include <memory>

#include "grid/core/grid_workbook.h"

class QPrinter;
class QWidget;

namespace ov {
class TQtCanvas;
}

namespace ov::grid {

class TGridPrinter : public TGridPrintTarget {
public:
    // The printer is borrowed; dialogs open over parent.
    TGridPrinter(const TGridWorkbook& book, QPrinter& printer, QWidget* parent = nullptr);
    ~TGridPrinter() override;

    // Sets the paper of the workbook's printer settings (A4 without them) in the active sheet's
    // orientation, the whole paper being the page as the grid lays it out; shows the printer
    // dialog when asked and answers false when it is cancelled.
    bool Begin(bool showDialog, const std::optional<ov::TPrinterSettings>& settings) override;
    ov::TCanvas& NewPage() override;
    void End() override;

private:
    const TGridWorkbook& book_;
    QPrinter& printer_;
    QWidget* parent_;
    std::unique_ptr<ov::TQtCanvas> canvas_;
};

}  // namespace ov::grid
