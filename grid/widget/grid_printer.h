// TGridPrinter: prints the grid's pages through the printer service (a printer or a PDF file),
// with the common print dialog when the program asks for it.
#pragma once

#include "grid/core/grid_workbook.h"

class QWidget;

namespace ov {
class TPrinterService;
}

namespace ov::grid {

class TGridPrinter : public TGridPrintTarget {
public:
    // The printer service is borrowed; dialogs open over parent.
    TGridPrinter(const TGridWorkbook& book, ov::TPrinterService& printer, QWidget* parent = nullptr);
    ~TGridPrinter() override;

    // Sets the paper of the workbook's printer settings (A4 without them) in the active sheet's
    // orientation, the whole paper being the page as the grid lays it out; shows the print
    // dialog when asked and answers false when it is cancelled.
    bool Begin(bool showDialog, const std::optional<ov::TPrinterSettings>& settings) override;
    ov::TCanvas& NewPage() override;
    void End() override;

private:
    const TGridWorkbook& book_;
    ov::TPrinterService& printer_;
    QWidget* parent_;
};

}  // namespace ov::grid
