/*
 * Turns the grid's print run into calls on a borrowed printer service. Begin sets the paper and
 * may ask the user, NewPage supplies a canvas for each page, and End closes the document. Whether
 * a document is open is known only to the service, through Printing(), so a run left unfinished is
 * aborted by the next Begin or by the destructor.
 */
#include "grid/widget/grid_printer.h"

#include <algorithm>
#include <cmath>

#include "grid/core/grid_painter.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"

namespace ov::grid {

TGridPrinter::TGridPrinter(const TGridWorkbook& book, ov::TPrinterService& printer, QWidget* parent)
    : book_(book), printer_(printer), parent_(parent)
{
}

TGridPrinter::~TGridPrinter()
{
    if (printer_.Printing()) printer_.Abort();
}

bool TGridPrinter::Begin(bool showDialog, const std::optional<ov::TPrinterSettings>& settings)
{
    if (printer_.Printing()) printer_.Abort();
    int32_t width = 0, height = 0;
    PaperTwips(settings, book_.GetPrintLandscape(), width, height);
    // The paper in portrait (tenths of a millimetre), turned by the orientation: the device is the paper.
    auto tenths = [](int32_t twips) { return int16_t(std::lround(twips * 254.0 / 1440.0)); };
    ov::TPrinterSettings paper;
    paper.Fields = ov::DM_PAPERSIZE | ov::DM_PAPERWIDTH | ov::DM_PAPERLENGTH | ov::DM_ORIENTATION;
    paper.PaperSize = ov::kCustomPaper;
    // 16838 by 11906 twips give a width of 2100, a length of 2970 and orientation 2.
    paper.PaperWidth = tenths(std::min(width, height));
    paper.PaperLength = tenths(std::max(width, height));
    paper.Orientation = width > height ? 2 : 1;
    if (settings && settings->Copies > 1) {
        paper.Fields |= ov::DM_COPIES;
        paper.Copies = settings->Copies;
    }
    printer_.SetDeviceMode(paper);
    if (showDialog) {
        ov::TPrintQuestion question;
        question.MaxPage = 9999;  // the pages are counted only while printing
        question.Copies = std::max<int32_t>(1, paper.Copies);
        if (!ov::Dialogs().Print(parent_, printer_, question)) return false;
    }
    return true;
}

ov::TCanvas& TGridPrinter::NewPage()
{
    // The document opens with its first page, so a cancelled dialog leaves nothing to abort.
    if (!printer_.Printing())
        printer_.BeginDoc("Rubrikant");
    else
        printer_.NewPage();
    return printer_.Canvas();
}

void TGridPrinter::End()
{
    if (printer_.Printing()) printer_.EndDoc();
}

}  // namespace ov::grid
