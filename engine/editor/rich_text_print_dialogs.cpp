// The full editor's print dialog and printer set-up, on the environment's printer.
#include <algorithm>

#include "engine/editor/editor_environment.h"
#include "engine/editor/print_view.h"
#include "engine/editor/rich_text.h"
#include "engine/model/text_header.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"

namespace ov {

namespace {

// The printer to print on; nil while no printer is installed.
TPrinterService* InstalledPrinter()
{
    TVOZadezEnviroment* env = EditorEnvironment();
    if (!env || TVOZadezEnviroment::NoPrinterInstalled) return nullptr;
    return env->PrinterService();
}

}  // namespace

bool TWPCustomRichText::PrintDialog()
{
    TPrinterService* printer = InstalledPrinter();
    if (!printer) return false;
    // The dialog offers the pages as they print: in page layout, markers hidden when asked.
    TPrintView view(*this);
    TPrintQuestion question;
    question.MinPage = 1;
    question.MaxPage = std::max(1, PageCount());
    // All pages; a range, when chosen, runs from 1 to the last page at first.
    question.FromPage = 0;
    question.ToPage = 0;
    question.Copies = 1;
    question.Collate = true;
    question.Selection = HasSelection() && !(PrintParameter().PrintOptions & OptionBit(wpDontAllowSelectionPrinting));
    SetupPrinterForPage(*printer, std::max(0, PageNumber()), 0, 0);
    if (RTFData()->NeedReformat) ReformatAll(false, false);
    if (!Dialogs().Print(IsWindowless() ? nullptr : this, *printer, question)) return false;
    const bool printed = PrintAnswer(question);
    // The page may have taken the printer's paper.
    if (!IsWindowless()) viewport()->update();
    return printed;
}

bool TWPCustomRichText::PrinterSetupDialog()
{
    TPrinterService* printer = InstalledPrinter();
    if (!printer) return false;
    // The dialog opens on the paper the document asks for.
    SetupPrinterForPage(*printer, 0, Header().PageWidth(), Header().PageHeight());
    if (!Dialogs().PrinterSetup(IsWindowless() ? nullptr : this, *printer)) return false;
    ApplyPrinterPageSize();
    return true;
}

void TWPCustomRichText::ApplyPrinterPageSize()
{
    TPrinterService* printer = InstalledPrinter();
    if (!printer) return;
    // The sheet as the printer holds it: wider than high when it prints across.
    const TSize sheet = printer->PhysicalPage();
    TTextHeader& header = Header();
    header.BeginUpdate();
    header.SetLandscape(printer->DeviceMode().Orientation == 2);
    header.SetPageWidth(sheet.cx);
    header.SetPageHeight(sheet.cy);
    header.EndUpdate();
    if (isVisible()) {
        viewport()->update();
        ActivateEditor(true);
    }
}

}  // namespace ov
