// Printing: print jobs that nest, page ranges and page lists, the printer set up page by page
// for paper, orientation, duplex and tray, and the print dialog's answer carried out.
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/editor/editor_environment.h"
#include "engine/editor/page_list.h"
#include "engine/editor/print_view.h"
#include "engine/editor/rtf_edit.h"
#include "engine/layout/page_paint_state.h"
#include "engine/layout/virt_page.h"
#include "engine/model/engine_tables.h"
#include "engine/model/section_props.h"
#include "engine/model/text_header.h"
#include "platform/core/exception.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"

namespace ov {

namespace {

// The printer to print on; nil while no printer is installed.
TPrinterService* ThePrinter()
{
    TVOZadezEnviroment* env = EditorEnvironment();
    if (!env || TVOZadezEnviroment::NoPrinterInstalled) return nullptr;
    return env->PrinterService();
}

bool Has(uint16_t options, TWPPrintOption option)
{
    return options & OptionBit(option);
}

// "Printing " and the date and time as the system's locale writes them.
std::string DefaultTitle()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return "Printing " +
        (locale.toString(now.date(), QLocale::ShortFormat) + " " + locale.toString(now.time(), QLocale::LongFormat))
            .toStdString();
}

// Twips to tenths of a millimetre, as a device mode holds them.
int16_t TwipsToTenths(int32_t twips)
{
    // One centimetre is 100 tenths of a millimetre: 1440 twips are 2.54 cm and give 254.
    const double tenths = TwipsToCm(twips) * 100;
    // The device mode field has 16 bits, so a larger size is held at 32767 instead of wrapping,
    // and the smallest is 1.
    return int16_t(std::clamp<long>(std::lround(tenths), 1, INT16_MAX));
}

// While it lives, the engine answers the print page number and count of the job to PAGE,
// NUMPAGES and their kin; the view's numbers come back after.
class TPrintPageNumbers {
public:
    // saved_ is filled in the initializer list, before the body overwrites PrintPage; the
    // destructor depends on that order.
    TPrintPageNumbers(TWPRTFEnginePaint& engine, bool use, int32_t number, int32_t count)
        : engine_(engine), saved_(engine.PrintPage)
    {
        engine.PrintPage = {use, number, count};
    }
    ~TPrintPageNumbers() { engine_.PrintPage = saved_; }
    // A copy would put the saved numbers back a second time, at the wrong moment.
    TPrintPageNumbers(const TPrintPageNumbers&) = delete;
    TPrintPageNumbers& operator=(const TPrintPageNumbers&) = delete;

private:
    TWPRTFEnginePaint& engine_;
    TWPPrintPageInfo saved_;
};

// Runs body inside a job of the editor's own, closed on every path; an error while closing
// does not hide the error that ended the body.
template <typename Body>
auto InJob(TWPCustomRtfEdit& editor, Body body)
{
    // Stands outside the try: a BeginPrint that throws has already taken back its own counts, so
    // no EndPrint may follow it.
    editor.BeginPrint();
    try {
        auto result = body();
        // Should closing the document throw here, the handler calls EndPrint once more; Level then
        // drops to -1 and is set back to 0.
        editor.EndPrint();
        return result;
    } catch (...) {
        try {
            editor.EndPrint();
        } catch (const std::exception&) {
        }
        throw;
    }
}

}  // namespace

bool TWPCustomRtfEdit::BeginPrint(const std::string& title, int32_t pageIndex)
{
    return BeginPrintJob(title, pageIndex, false);
}

// Opens a job or joins the one already open. True comes back just for the outermost call; a nested
// call gets false but has still raised both counters and needs its own EndPrint. No document is
// started here, so a job without pages sends nothing to the printer.
bool TWPCustomRtfEdit::BeginPrintJob(const std::string& title, int32_t pageIndex, bool fromPrintPages)
{
    TPrinterService* printer = ThePrinter();
    if (!printer) return false;
    TWPPrintJob& job = printJob_;
    const std::string jobTitle = title.empty() ? DefaultTitle() : title;
    ++job.Nesting;
    ++job.Level;
    if (job.Level != 1) return false;
    try {
        // The options are copied once per job. PrintPages reads this copy while a job is open, so
        // later changes to the print parameters don't reach the running job.
        job.Options = PrintParameter().PrintOptions;
        // Pages that PrintPages prints in a job of its own are numbered as the document numbers them.
        if (fromPrintPages) job.Options &= uint16_t(~OptionBit(wpUsePrintPageNumber));
        // Layout is completed before the printer is set up, since the setup reads the size of a
        // laid-out page.
        if (RTFData()->NeedReformat) ReformatAll(false, false);
        memo_->FinishLayout();
        job.Title = jobTitle;
        // PrintPages sets up the printer for its own first page before it calls here, so this is
        // left to jobs begun from outside.
        if (!fromPrintPages && (OnSetupPrinterEvent || !Has(job.Options, wpDoNotChangePrinterDefaults)))
            SetupPrinterForPage(*printer, pageIndex, 0, 0);
    } catch (...) {
        // The caller sees the exception and won't call EndPrint, so both counters are taken back
        // here.
        --job.Level;
        --job.Nesting;
        throw;
    }
    job.DocumentStarted = false;
    job.DocPagePending = true;
    job.PageOpen = false;
    // Reset when a job opens and not when it closes, so the count can still be read after
    // EndPrint.
    job.PagesPrinted = 0;
    return true;
}

// Leaves one level of the job, and closes the printer's document when the outermost level ends.
// False means that an outer job is still open, or that there is no printer.
bool TWPCustomRtfEdit::EndPrint()
{
    TPrinterService* printer = ThePrinter();
    if (!printer) return false;
    TWPPrintJob& job = printJob_;
    job.Nesting = std::max(0, job.Nesting - 1);
    --job.Level;
    // An EndPrint without a matching begin is put right here, so that the next job again starts at
    // level 1.
    if (job.Level < 0) {
        job.Level = 0;
        return true;
    }
    if (job.Level > 0) return false;
    // The state is cleared before EndDoc is called, so an error thrown there leaves the job
    // closed.
    const bool started = job.DocumentStarted;
    job.DocumentStarted = false;
    job.DocPagePending = true;
    job.PageOpen = false;
    if (started) printer->EndDoc();
    return true;
}

// Prints a range of pages counted from 1, backwards when fromPage is the larger. It joins an open
// job or makes one of its own. The result is false when a page failed or the range, after its ends
// are adjusted, still reaches outside the document.
bool TWPCustomRtfEdit::PrintPages(int32_t fromPage, int32_t toPage)
{
    TPrinterService* printer = ThePrinter();
    if (!printer) return false;
    TWPPrintJob& job = printJob_;
    // Thrown before the try, so the handler below doesn't clear the flag that belongs to the outer
    // call.
    if (job.InPrintPages) throw Exception("Illegal Recursion in PrintPages()!");
    job.InPrintPages = true;
    bool joined = false;
    try {
        if (RTFData()->NeedReformat || memo_->DisplayedPageCount() == 0) ReformatAll(false, false);
        const int32_t count = PageCount();
        const uint16_t options = job.Level > 0 ? job.Options : PrintParameter().PrintOptions;
        const bool perPage = OnSetupPrinterEvent || !Has(options, wpDoNotChangePrinterDefaults);

        // In a document of 5 pages, 9 to 3 becomes 5 to 3 and prints 5, 4, 3.
        if (fromPage > toPage) {
            fromPage = std::min(fromPage, count);
            if (toPage == 0) toPage = 1;
        } else {
            // Lets a caller ask for everything with a huge end: 1 to INT32_MAX becomes 1 to 5 in a
            // document of 5 pages, and the result stays true.
            toPage = std::min(toPage, count);
            if (fromPage == 0) fromPage = 1;
        }
        const int32_t step = fromPage > toPage ? -1 : 1;
        // Pages outside the document get no sheet, and the result tells that they were asked for.
        const int32_t low = std::min(fromPage, toPage), high = std::max(fromPage, toPage);
        bool result = low >= 1 && high <= count;
        const int32_t first = step > 0 ? std::max(low, 1) : std::min(high, count);
        const int32_t last = step > 0 ? std::min(high, count) : std::max(low, 1);

        if (job.PageOpen) job.PageOpen = false;
        // The first page's paper has to be set before BeginDoc opens its sheet. The loop skips
        // this page's setup for that reason; if the range was cut so that first differs from
        // fromPage, the loop does it instead.
        if (perPage && first == fromPage) SetupPrinterForPage(*printer, fromPage - 1, 0, 0);
        BeginPrintJob("", 0, true);
        // Set after the begin has succeeded, so the handler ends just a job level that was really
        // entered.
        joined = true;
        // Fails for a document without pages, where first or last falls to 0; the job is then
        // opened and closed without a sheet.
        if (first >= 1 && last >= 1 && first <= count && last <= count) {
            for (int32_t page = first;; page += step) {
                // Counted before painting, because PrintPage hands this number to the engine as
                // the print page number: the first sheet of a job is 1.
                ++job.PagesPrinted;
                // Comes before NewPage, so that the new settings hold for the sheet about to
                // begin.
                if (perPage && page != fromPage) SetupPrinterForPage(*printer, page - 1, 0, 0);
                if (!job.DocumentStarted) {
                    // The job's first sheet comes with its document.
                    printer->BeginDoc(job.Title);
                    // Stays set for as long as an outer job is open, so the next PrintPages call
                    // goes on with NewPage in the same document.
                    job.DocumentStarted = true;
                } else {
                    printer->NewPage();
                }
                job.PageOpen = true;
                job.DocPagePending = false;
                // A page that fails makes the result false but doesn't stop the pages after it.
                if (!PrintPage(page, 0, 0, job.Options)) result = false;
                if (page == last) break;
            }
        }
        // Cleared first, so that an error from EndPrint doesn't make the handler end the job
        // twice.
        joined = false;
        EndPrint();
        job.InPrintPages = false;
        return result;
    } catch (...) {
        job.InPrintPages = false;
        if (joined) {
            try {
                EndPrint();
            } catch (const std::exception&) {
                // The error that stopped the printing is the one to report.
            }
        }
        throw;
    }
}

// Paints one page, counted from 1, on the printer's current sheet. It starts neither a document
// nor a sheet; PrintPages has done both before it calls here.
bool TWPCustomRtfEdit::PrintPage(int32_t pageNo, int32_t x, int32_t y, uint16_t options)
{
    TPrinterService* printer = ThePrinter();
    if (!printer || pageNo < 1) return false;
    memo_->EnsurePageLaidOut(pageNo - 1);
    if (pageNo > memo_->DisplayedPageCount()) return false;
    // From here the print options, which are the user's choices, are turned into the paint modes
    // that PaintPageOnCanvas understands.
    uint32_t modes = PaintMode(wppWhiteIsTransparent) | PaintMode(wppOutputToPrinter);
    if (Has(options, wpIgnoreBorders)) modes |= PaintMode(wppNoParLines);
    if (Has(options, wpDontPrintWatermark)) modes |= PaintMode(wppNoWatermarks);
    if (Has(options, wpIgnoreShading)) modes |= PaintMode(wppNoParShading);
    if (Has(options, wpIgnoreGraphics)) modes |= PaintMode(wppNoImages);
    if (Has(options, wpIgnoreText)) modes |= PaintMode(wppNoTextAtAll);
    const bool printNumbers = Has(options, wpUsePrintPageNumber);
    if (printNumbers) modes |= PaintMode(wppUsePrintPageNumberFromEnviroment);
    const TVOZadezEnviroment* env = EditorEnvironment();
    // Lives until the return expression has been evaluated, so the whole page is painted with the
    // job's numbers and the view's return afterwards.
    TPrintPageNumbers numbers(*memo_, printNumbers, printJob_.PagesPrinted, env ? env->CombinedPrintPageCount : 0);
    // The printer's canvas has its origin at the corner of the sheet: no offset to take off.
    return PaintPageOnCanvas(pageNo - 1, x, y, 0, 0, &printer->Canvas(), modes, 0, 0, -1, -1, 0);
}

// Works in three steps: it compares the page with the printer and collects the differences in
// change, lets OnSetupPrinterEvent see them, then writes them to a copy of the device mode. The
// copy goes to the printer just when a value differs. A width or height of 0 means the page's own
// size.
void TWPCustomRtfEdit::SetupPrinterForPage(TPrinterService& printer, int32_t pageIndex, int32_t width,
                                           int32_t height)
{
    TWPDisplayedPage record;
    TWPVirtPage* page = nullptr;
    memo_->EnsurePageLaidOut(pageIndex);
    if (!memo_->GetDisplayedPage(pageIndex, record, page)) return;
    TWPPrintJob& job = printJob_;
    const bool printing = printer.Printing();

    // The printer's papers, read again when the printer changed.
    const std::string printerName = printer.PrinterName();
    // The list is keyed by printer name and service object, and is not read anew in the middle of
    // a document.
    if (!printing && (printerName != job.PaperListPrinter || &printer != job.PaperListService)) {
        job.PaperListPrinter = printerName;
        job.PaperListService = &printer;
        job.PaperCodes.clear();
        job.PaperSizes.clear();
        for (const TPaperInfo& paper : printer.Papers()) {
            // Papers without a size are left out. Codes and sizes are pushed together, so one
            // index serves both lists.
            if (paper.Width <= 0 || paper.Height <= 0) continue;
            job.PaperCodes.push_back(paper.Code);
            job.PaperSizes.push_back({PaperTenthsToTwips(paper.Width), PaperTenthsToTwips(paper.Height)});
        }
    }

    const TWPPrintParameter& params = PrintParameter();
    uint32_t change = 0;
    auto add = [&change](uint32_t field) { change |= field; };
    auto in = [&change](uint32_t field) { return (change & field) != 0; };
    if (params.FirstPagePaperSource != 0 || params.AllPagePaperSource != 0) add(wpPaperTay);

    if (width <= 0 || height <= 0) {
        const int32_t sr = std::max(1, memo_->ScreenResolution);
        // Sizes in twips are preferred; otherwise pixels are converted: 816 pixels at 96 dpi are
        // 12240 twips.
        width = record.WidthTw != 0 ? record.WidthTw : MulDiv(record.WidthPx, 1440, sr);
        height = record.HeightTw != 0 ? record.HeightTw : MulDiv(record.HeightPx, 1440, sr);
    }
    const bool landscape = width > height;
    const TSize physical = printer.PhysicalPage();
    TPrinterSettings devMode = printer.DeviceMode();
    const bool printerLandscape = devMode.Orientation == 2;
    // Differences of up to 10 twips count as equal. The subtraction is done in 64 bits so that it
    // can't overflow.
    auto differs = [](int32_t a, int32_t b) { return std::abs(int64_t(a) - b) > 10; };
    if (printerLandscape != landscape) {
        add(wpOrientation);
        // The physical page is measured in the printer's present orientation, so it is compared
        // crosswise. An upright 12240 x 15840 sheet and a 15840 x 12240 page need the orientation
        // changed but not the paper.
        if (differs(physical.cx, height) || differs(physical.cy, width)) add(wpPageSize);
    } else if (differs(physical.cx, width) || differs(physical.cy, height)) {
        add(wpPageSize);
    }
    // The device mode speaks of the paper upright.
    if (landscape) std::swap(width, height);
    // Asked for only where the device mode reports a duplex field.
    if (params.DuplexMode != wpdDontChangeDuplex && (devMode.Fields & DM_DUPLEX)) add(wpDuplexMode);

    // Runs before anything is written to the printer, and gets the paragraph and position where
    // the page starts.
    if (OnSetupPrinterEvent) {
        int32_t startPos = 0;
        TParagraph* startPar = page ? page->GetFirstParagraph(startPos, true) : nullptr;
        if (!startPar) startPos = 0;
        OnSetupPrinterEvent(*this, PrintParameter(), printer, !printing, devMode, pageIndex, startPar, startPos, record,
                            page, change);
    }

    bool changed = false;
    // A paper within 1 twip is looked for first, from the front of the list; failing that, one
    // within 89 twips, from the back. A page of 11900 x 16840 misses a paper of 11906 x 16838 in
    // the first pass and finds it in the second.
    if (in(wpPageSize)) {
        int32_t found = -1;
        const int32_t n = int32_t(job.PaperSizes.size());
        for (int32_t i = 0; i < n && found < 0; ++i)
            if (std::abs(job.PaperSizes[size_t(i)].cx - width) < 2 && std::abs(job.PaperSizes[size_t(i)].cy - height) < 2)
                found = i;
        for (int32_t i = n - 1; i >= 0 && found < 0; --i)
            if (std::abs(job.PaperSizes[size_t(i)].cx - width) < 90 && std::abs(job.PaperSizes[size_t(i)].cy - height) < 90)
                found = i;
        if (found >= 0) {
            // A paper that is already selected is not set again.
            if (job.PaperCodes[size_t(found)] != devMode.PaperSize) {
                devMode.PaperSize = job.PaperCodes[size_t(found)];
                devMode.Fields |= DM_PAPERSIZE;
                changed = true;
            }
        } else {
            // No listed paper fits, so the size itself is given, in tenths of a millimetre and for
            // the upright sheet.
            devMode.PaperSize = kCustomPaper;
            devMode.PaperWidth = TwipsToTenths(width);
            devMode.PaperLength = TwipsToTenths(height);
            devMode.Fields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
            changed = true;
        }
    }
    if (in(wpOrientation)) {
        const int16_t orientation = landscape ? 2 : 1;
        if (devMode.Orientation != orientation) {
            devMode.Orientation = orientation;
            devMode.Fields |= DM_ORIENTATION;
            changed = true;
        }
    }
    if (in(wpDuplexMode)) {
        // The device mode's values: 1 is one-sided, 2 vertical and 3 horizontal duplex.
        const int16_t duplex = params.DuplexMode == wpdHorizontal ? 3 : params.DuplexMode == wpdVertical ? 2 : 1;
        if (devMode.Duplex != duplex) {
            devMode.Duplex = duplex;
            devMode.Fields |= DM_DUPLEX;
            changed = true;
        }
    }
    if (in(wpPaperTay)) {
        // With duplex, pages 0 and 1 share the first sheet and so its tray. This reads
        // devMode.Duplex after the block above may have changed it, so the order of the two
        // matters.
        const bool firstSheet = pageIndex == 0 || (pageIndex == 1 && (devMode.Duplex == 2 || devMode.Duplex == 3));
        int32_t bin = params.AllPagePaperSource;
        if (firstSheet && params.FirstPagePaperSource != 0) bin = params.FirstPagePaperSource;
        // No tray asked for (0) leaves the printer's.
        if (bin != 0 && devMode.DefaultSource != bin) {
            devMode.DefaultSource = int16_t(bin);
            devMode.Fields |= DM_DEFAULTSOURCE;
            changed = true;
        }
    }
    // While printing, the service takes the change from the next sheet on.
    if (changed) printer.SetDeviceMode(devMode);
}

// A page list takes precedence; without one, PageSides chooses all, odd or even pages. With a list
// the result tells whether any range was read and sent to PrintPages, not whether each page
// succeeded.
bool TWPCustomRtfEdit::Print(const std::string& pageList)
{
    if (!ThePrinter()) return false;
    TPrintView view(*this);
    if (!pageList.empty()) {
        TWPPageListReader reader(pageList);
        bool opened = false, printed = false;
        try {
            int32_t from = 0, to = 0;
            while (reader.Next(from, to)) {
                // The job opens with the first range, so a list that yields none starts no job,
                // and all ranges share one document.
                if (!opened) {
                    BeginPrint();
                    opened = true;
                }
                PrintPages(from, to);
                printed = true;
            }
        } catch (...) {
            // An error while closing is dropped in favour of the one that stopped the printing.
            if (opened) {
                try {
                    EndPrint();
                } catch (const std::exception&) {
                }
            }
            throw;
        }
        if (opened) EndPrint();
        return printed;
    }
    switch (PrintParameter().PageSides) {
    case wpsAll:
        return PrintPages(1, INT32_MAX);
    case wpsOdd:
    case wpsEven: {
        const bool even = PrintParameter().PageSides == wpsEven;
        const int32_t count = PageCount();
        // A document of one page has no even page, so no job is opened for it.
        if (even && count <= 1) return false;
        return InJob(*this, [&] {
            // Each page is a range of its own within the shared job: 5 pages give 1, 3, 5 for odd
            // and 2, 4 for even.
            for (int32_t page = even ? 2 : 1; page <= count; page += 2) PrintPages(page, page);
            return true;
        });
    }
    }
    return false;
}

bool TWPCustomRtfEdit::AdoptPrinterPaper()
{
    TPrinterService* printer = ThePrinter();
    if (!printer) return false;
    const TSize paper = printer->PhysicalPage();
    const bool landscape = printer->DeviceMode().Orientation == 2;
    TTextHeader& header = Header();
    const bool near = std::abs(header.PageWidth() - paper.cx) < 2 || std::abs(header.PageHeight() - paper.cy) < 2;
    if (!near && header.Landscape() == landscape) return false;
    // The three settings are made inside one update, and a single reformat follows them.
    header.BeginUpdate();
    header.SetLandscape(landscape);
    header.SetPageWidth(paper.cx);
    header.SetPageHeight(paper.cy);
    header.EndUpdate();
    ReformatAll(false, false);
    return true;
}

// Carries out the dialog's answer and tells whether any page was printed. A selection is printed
// from a temporary editor; from there on everything goes through target, so layout, page count and
// job belong to the editor that prints.
bool TWPCustomRtfEdit::PrintAnswer(const TPrintQuestion& answer)
{
    TPrinterService* printer = ThePrinter();
    if (!printer) return false;
    // The markers and the page layout as printing wants them, back afterwards.
    TPrintView view(*this);
    std::unique_ptr<TWPCustomRtfEdit> selection;
    TWPCustomRtfEdit* target = this;
    if (answer.Selection && HasSelection() && !Has(PrintParameter().PrintOptions, wpDontAllowSelectionPrinting)) {
        // The selection travels as WPT text into an editor without a window, which then takes over
        // this document's header and print parameters. The unique_ptr keeps it alive until the job
        // has ended.
        selection = CreateWindowless();
        selection->LoadFromString(SaveToString("WPT", true), "WPT");
        selection->Header().Assign(Header());
        selection->PrintParameter() = PrintParameter();
        TPrintView::ShowAsPrinted(*selection, *this);
        target = selection.get();
    }
    target->AdoptPrinterPaper();
    // A FromPage of 0 or less means the whole document. An end before the start is raised to it: 5
    // to 3 prints page 5 alone.
    const int32_t from = answer.FromPage > 0 ? answer.FromPage : 1;
    const int32_t to = answer.FromPage > 0 ? std::max(answer.FromPage, answer.ToPage) : target->PageCount();
    const int32_t copies = std::clamp(answer.Copies, 1, int32_t(INT16_MAX));
    // Every copy is printed here, collated or not, in the order asked: a PDF file makes no
    // copies of its own, and a printer told to make them as well would multiply them.
    TPrinterSettings settings = printer->DeviceMode();
    settings.Fields |= DM_COPIES;
    settings.Copies = 1;
    printer->SetDeviceMode(settings);
    // For last page first the larger number goes in front, which makes PrintPages run backwards.
    const int32_t first = answer.LastPageFirst ? to : from, last = answer.LastPageFirst ? from : to;
    // The copies go out as one job.
    return InJob(*target, [&] {
        if (answer.Collate) {
            // Two collated copies of pages 1 to 3 come out as 1 2 3 1 2 3; the branch below gives
            // 1 1 2 2 3 3.
            for (int32_t i = 0; i < copies; ++i) target->PrintPages(first, last);
        } else {
            // Each page as many times as there are copies before the next page.
            const int32_t low = std::max(1, from), high = std::min(to, target->PageCount());
            // k is the distance from whichever end comes first. If the range lies past the
            // document, high is below low and nothing is printed.
            for (int32_t k = 0; k <= high - low; ++k)
                for (int32_t i = 0; i < copies; ++i)
                    target->PrintPages(answer.LastPageFirst ? high - k : low + k, answer.LastPageFirst ? high - k : low + k);
        }
        return target->PrintJob().PagesPrinted > 0;
    });
}

}  // namespace ov
