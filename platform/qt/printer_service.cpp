/*
 * Drives a QPrinter, either a system printer or PDF output, and translates between Qt's page
 * layout and numeric printer settings. A job runs from BeginDoc, which creates the canvas, through
 * NewPage to EndDoc or Abort, which let the canvas go. Settings given during a job wait in
 * pending_ until the next page. A PDF job writes to a temporary file that takes the target's place
 * only after the finished document has been checked, so a failed job leaves the former file alone.
 */
#include "platform/qt/printer_service.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/exception.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/system_error_text.h"

namespace ov {

namespace {

// The tray numbers of printer settings beside Qt's paper sources.
constexpr std::array<std::pair<int16_t, QPrinter::PaperSource>, 14> kTrays{{
    {1, QPrinter::OnlyOne},  // the upper tray, or the only one
    {2, QPrinter::Lower},
    {3, QPrinter::Middle},
    {4, QPrinter::Manual},
    {5, QPrinter::Envelope},
    {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},
    {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},
    {11, QPrinter::LargeCapacity},
    {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
    {256, QPrinter::CustomSource},
}};

// Whether the file is a PDF written to its end: its last cross-reference offset, followed by
// the end mark, points inside the file at the cross-reference. A write cut short by a full
// disk loses the end, however far it got.
bool PdfComplete(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string tail(1024, '\0');
    long size = 0;
    bool read = std::fseek(file, 0, SEEK_END) == 0 && (size = std::ftell(file)) > 0;
    if (read) {
        // Reads only the last 1024 bytes, or the whole file if it is shorter: a file of 5000 bytes
        // is read from 3976, one of 300 from 0.
        const long start = std::max(0L, size - long(tail.size()));
        tail.resize(size_t(size - start));
        read = std::fseek(file, start, SEEK_SET) == 0 && std::fread(tail.data(), 1, tail.size(), file) == tail.size();
    }
    bool complete = false;
    // The last occurrence counts, since a PDF that was updated by appending holds several.
    const size_t at = read ? tail.rfind("startxref") : std::string::npos;
    if (at != std::string::npos) {
        // Steps over the nine letters of "startxref" to reach the offset.
        size_t pos = at + 9;
        while (pos < tail.size() && (tail[pos] == '\r' || tail[pos] == '\n' || tail[pos] == ' ')) ++pos;
        long offset = 0;
        size_t digits = 0;
        // A number longer than 15 digits leaves pos on a digit, so the comparison with the end
        // mark below fails and the file counts as incomplete.
        for (; pos < tail.size() && tail[pos] >= '0' && tail[pos] <= '9' && digits < 15; ++pos, ++digits)
            offset = offset * 10 + (tail[pos] - '0');
        while (pos < tail.size() && (tail[pos] == '\r' || tail[pos] == '\n' || tail[pos] == ' ')) ++pos;
        char mark[5] = {};
        // The offset must lead either to a classic table, which starts with "xref", or to a
        // cross-reference stream, whose object starts with its number, as in "12 0 obj".
        complete = digits > 0 && offset < size && tail.compare(pos, 5, "%%EOF") == 0 &&
                   std::fseek(file, offset, SEEK_SET) == 0 && std::fread(mark, 1, 4, file) == 4 &&
                   (std::memcmp(mark, "xref", 4) == 0 || (mark[0] >= '0' && mark[0] <= '9'));
    }
    std::fclose(file);
    return complete;
}

int32_t TenthsOfMm(double millimetres)
{
    return int32_t(std::lround(millimetres * 10));
}

TPaperInfo PaperOf(const QPageSize& size)
{
    // A size defined in millimetres is taken from its definition, others are converted; A4 gives
    // 2100 x 2970 tenths and Letter 2159 x 2794.
    const QSizeF mm = size.definitionUnits() == QPageSize::Millimeter ? size.definitionSize()
                                                                          : size.size(QPageSize::Millimeter);
    const int id = size.windowsId();
    return {int16_t(id > 0 ? id : kCustomPaper), TenthsOfMm(mm.width()), TenthsOfMm(mm.height()),
            size.name().toStdString()};
}

// The paper that settings describe: a standard paper by its code, or a size of its own.
QPageSize PageSizeOf(const TPrinterSettings& settings, const QPageSize& current)
{
    const bool hasSize = (settings.Fields & DM_PAPERLENGTH) && (settings.Fields & DM_PAPERWIDTH) &&
        settings.PaperLength > 0 && settings.PaperWidth > 0;
    // A paper number Qt knows wins over the width and length. One it does not know falls through
    // to them, and without a usable size the current paper stays.
    if ((settings.Fields & DM_PAPERSIZE) && settings.PaperSize != kCustomPaper && settings.PaperSize > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(settings.PaperSize);
        if (id != QPageSize::Custom) return QPageSize(id);
    }
    if (hasSize)
        return QPageSize(QSizeF(settings.PaperWidth / 10.0, settings.PaperLength / 10.0), QPageSize::Millimeter,
                         QString::fromStdString(settings.FormName), QPageSize::ExactMatch);
    return current;
}

}  // namespace

int16_t TrayCode(QPrinter::PaperSource source)
{
    for (const auto& [code, tray] : kTrays)
        if (tray == source) return code;
    return 7;  // automatic
}

QPrinter::PaperSource TraySource(int16_t code)
{
    for (const auto& [number, tray] : kTrays)
        if (number == code) return tray;
    // An unknown number means automatic choice, just as TrayCode gives 7 for a source that is not
    // in the table.
    return QPrinter::Auto;
}

TQtPrinterService::TQtPrinterService() : printer_(QPrinter::HighResolution)
{
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull())
        SetPrinter(kPdfPrinter);
    else
        SetPrinter(system.printerName().toStdString());
    printer_.setFullPage(true);
}

TQtPrinterService::~TQtPrinterService()
{
    // Ends an open job while printer_ still exists, because the canvas paints on it, and discards
    // the unfinished PDF.
    if (Printing()) Abort();
}

std::vector<std::string> TQtPrinterService::Printers() const
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    names.push_back(kPdfPrinter);
    return names;
}

bool TQtPrinterService::SetPrinter(const std::string& name)
{
    // The canvas of a running job is tied to the printer it was opened on.
    if (Printing()) throw Exception("Drukarki nie można zmienić w trakcie drukowania");
    if (name == kPdfPrinter) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString(pdfFile_));
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    // Checked before printer_ is touched, so that an unknown name leaves the former choice in
    // force.
    if (info.isNull() || name.empty()) return false;
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(info.printerName());
    return true;
}

bool TQtPrinterService::IsPdf() const
{
    return printer_.outputFormat() == QPrinter::PdfFormat;
}

std::string TQtPrinterService::PrinterName() const
{
    return IsPdf() ? std::string(kPdfPrinter) : printer_.printerName().toStdString();
}

void TQtPrinterService::SetOutputFile(const std::string& path)
{
    // Kept even while a system printer is chosen, for a later switch to the PDF printer.
    pdfFile_ = path;
    if (IsPdf()) printer_.setOutputFileName(QString::fromStdString(path));
}

std::string TQtPrinterService::OutputFile() const
{
    // The print dialog may have chosen another file.
    return IsPdf() ? printer_.outputFileName().toStdString() : pdfFile_;
}

int32_t TQtPrinterService::PixelsPerInch() const
{
    return printer_.resolution();
}

std::vector<TPaperInfo> TQtPrinterService::Papers() const
{
    // A paper of the size of one listed before is the same sheet under another name ("A4 Small"
    // is A4 with wider printer margins): the size is listed once, under the name it came first
    // with, so that a page of that size is shown as the standard paper.
    std::vector<TPaperInfo> papers;
    auto add = [&papers](const QPageSize& size) {
        const TPaperInfo paper = PaperOf(size);
        for (const TPaperInfo& listed : papers)
            if (listed.Width == paper.Width && listed.Height == paper.Height) return;
        papers.push_back(paper);
    };
    if (!IsPdf()) {
        for (const QPageSize& size : QPrinterInfo(printer_).supportedPageSizes()) add(size);
        // A printer that reports no papers gets the standard list below, like a PDF.
        if (!papers.empty()) return papers;
    }
    // A PDF file takes any paper: the standard ones that have a paper number.
    for (int id = 0; id < int(QPageSize::LastPageSize); ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (size.windowsId() > 0 && size.windowsId() != kCustomPaper) add(size);
    }
    return papers;
}

TPrinterSettings TQtPrinterService::DeviceMode() const
{
    TPrinterSettings s;
    s.DeviceName = PrinterName();
    const QPageLayout layout = printer_.pageLayout();
    // The page size is that of the upright sheet: A4 landscape is still 2100 wide and 2970 long,
    // with Orientation 2.
    const TPaperInfo paper = PaperOf(layout.pageSize());
    s.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    s.PaperSize = paper.Code;
    s.PaperWidth = int16_t(paper.Width);
    s.PaperLength = int16_t(paper.Height);
    s.FormName = paper.Name;
    s.Copies = int16_t(printer_.copyCount());
    s.Collate = printer_.collateCopies() ? 1 : 0;
    s.DefaultSource = TrayCode(printer_.paperSource());
    s.Color = printer_.colorMode() == QPrinter::Color ? 2 : 1;
    switch (printer_.duplex()) {
    case QPrinter::DuplexLongSide:
    // The settings have no value for automatic duplex, so it is reported as long side, and setting
    // the result back makes it so.
    case QPrinter::DuplexAuto: s.Duplex = 2; break;
    case QPrinter::DuplexShortSide: s.Duplex = 3; break;
    default: s.Duplex = 1; break;
    }
    s.PrintQuality = s.YResolution = int16_t(printer_.resolution());
    // Marks each value filled in above as valid, since SetDeviceMode looks at the flags before it
    // uses them.
    s.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
        DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
    return s;
}

void TQtPrinterService::ApplyPage(const TPrinterSettings& settings)
{
    QPageLayout layout = printer_.pageLayout();
    // The minimum margins are set to zero along with the paper because in its standard mode
    // QPageLayout refuses margins below its minimum, and the zero margins set further down would
    // then be lost.
    layout.setPageSize(PageSizeOf(settings, layout.pageSize()), QMarginsF(0, 0, 0, 0));
    if (settings.Fields & DM_ORIENTATION)
        layout.setOrientation(settings.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    printer_.setPageLayout(layout);
}

void TQtPrinterService::SetDeviceMode(const TPrinterSettings& settings)
{
    if (Printing()) {
        // The page being drawn keeps its paper.
        pending_ = std::make_unique<TPrinterSettings>(settings);
        return;
    }
    // From here on a value counts only if its flag is set, so a caller can change one setting and
    // keep the others. DeviceName is not looked at; SetPrinter chooses the printer.
    ApplyPage(settings);
    if ((settings.Fields & DM_COPIES) && settings.Copies > 0) printer_.setCopyCount(settings.Copies);
    if (settings.Fields & DM_COLLATE) printer_.setCollateCopies(settings.Collate != 0);
    if (settings.Fields & DM_DEFAULTSOURCE) printer_.setPaperSource(TraySource(settings.DefaultSource));
    if (settings.Fields & DM_COLOR) printer_.setColorMode(settings.Color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    if (settings.Fields & DM_DUPLEX)
        printer_.setDuplex(settings.Duplex == 2   ? QPrinter::DuplexLongSide
                               : settings.Duplex == 3 ? QPrinter::DuplexShortSide
                                                      : QPrinter::DuplexNone);
    // The vertical resolution goes before the print quality, even when it is 0. A result of zero
    // or less leaves the printer's resolution alone.
    const int16_t resolution = (settings.Fields & DM_YRESOLUTION) ? settings.YResolution
        : (settings.Fields & DM_PRINTQUALITY)                       ? settings.PrintQuality
                                                                    : 0;
    if (resolution > 0) printer_.setResolution(resolution);
}

TSize TQtPrinterService::PhysicalPage() const
{
    // From millimetres: Qt rounds the page to whole points.
    const QRectF full = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
    // A4 gives 11906 x 16838 twips, whereas its 595 x 842 whole points would give 11900 x 16840.
    // The rectangle follows the orientation, so landscape swaps the two.
    return {int32_t(std::lround(full.width() * 1440 / 25.4)), int32_t(std::lround(full.height() * 1440 / 25.4))};
}

TSize TQtPrinterService::PrintableSize() const
{
    // The printer's own unprintable edges, whatever margins a job has set.
    QPageLayout layout = printer_.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QRectF full = layout.fullRect();
    const QMarginsF edges = layout.minimumMargins();
    // With edges of 5 mm all round, A4 leaves 200 x 287 mm, or 11339 x 16271 twips. Edges wider
    // than the sheet give 0, not a negative size.
    const double w = std::max(0.0, full.width() - edges.left() - edges.right());
    const double h = std::max(0.0, full.height() - edges.top() - edges.bottom());
    return {int32_t(std::lround(w * 1440 / 25.4)), int32_t(std::lround(h * 1440 / 25.4))};
}

TPoint TQtPrinterService::PrintableOffset() const
{
    // The printer's own unprintable edges on the left and at the top.
    QPageLayout layout = printer_.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF edges = layout.minimumMargins();
    // An edge of 5 mm is 283 twips.
    return {int32_t(std::lround(edges.left() * 1440 / 25.4)), int32_t(std::lround(edges.top() * 1440 / 25.4))};
}

void TQtPrinterService::BeginDoc(const std::string& title)
{
    if (Printing()) throw Exception("Drukowanie już trwa");
    // Refused before any state changes, so the caller can set a file and try again.
    if (IsPdf() && printer_.outputFileName().isEmpty()) throw Exception("Nie podano pliku PDF, do którego ma drukować drukarka");
    printer_.setDocName(QString::fromStdString(title));
    printer_.setFullPage(true);
    // Qt must be given the temporary name before the canvas is created, as painting opens the
    // output file. The target name is taken from printer_ because a dialog may have set it there.
    if (IsPdf()) {
        const std::string target = printer_.outputFileName().toStdString();
        try {
            pdfReplacement_ = std::make_unique<TFileReplacement>(target);
        } catch (const Exception& error) {
            throw Exception("Nie można utworzyć pliku PDF \"" + target + "\": " + UserFailureReason(error.Message()));
        }
        printer_.setOutputFileName(QString::fromStdString(pdfReplacement_->TempFileName()));
    }
    try {
        canvas_ = std::make_unique<TQtCanvas>(printer_);
    } catch (const Exception&) {
        // Gives printer_ its target name back and discards the temporary file; for a system
        // printer it does nothing.
        DropPdf();
        throw Exception("Nie można rozpocząć drukowania na drukarce " + PrinterName());
    }
    page_ = 1;
}

TCanvas& TQtPrinterService::Canvas()
{
    if (!canvas_) throw Exception("Drukowanie nie zostało rozpoczęte");
    return *canvas_;
}

void TQtPrinterService::NewPage()
{
    if (!canvas_) throw Exception("Drukowanie nie zostało rozpoczęte");
    // Must come before the canvas starts the page, since Qt applies a changed layout from the next
    // page on.
    if (pending_) {
        ApplyPage(*pending_);
        pending_.reset();
    }
    // The cast relies on BeginDoc, which stores a TQtCanvas in canvas_.
    static_cast<TQtCanvas&>(*canvas_).NewPage();
    ++page_;
}

void TQtPrinterService::EndDoc()
{
    // The canvas ends the painting, which finishes the document.
    canvas_.reset();
    pending_.reset();
    page_ = 0;
    // Comes last because the file is complete only once the canvas is gone, and because FinishPdf
    // may throw: by then the job's other state is already cleared.
    if (pdfReplacement_) FinishPdf();
}

void TQtPrinterService::FinishPdf()
{
    // A copy, since the error messages need the name after DropPdf has destroyed pdfReplacement_.
    const std::string target = pdfReplacement_->FileName();
    // The written file itself is examined before it may replace the former one.
    if (!PdfComplete(pdfReplacement_->TempFileName())) {
        DropPdf();
        throw Exception("Nie można zapisać pliku PDF \"" + target +
                        "\": nie udało się zapisać go w całości (może brakuje miejsca na dysku). "
                        "Poprzedni plik pozostał bez zmian.");
    }
    try {
        // The printer wrote the file by its name: its bytes reach the disk before the old file goes.
        pdfReplacement_->SyncWritten();
        pdfReplacement_->Commit();
    } catch (const Exception& error) {
        DropPdf();
        throw Exception("Nie można zapisać pliku PDF \"" + target + "\": " + UserFailureReason(error.Message()));
    }
    // After a successful commit this only restores the file name and lets the replacement object
    // go.
    DropPdf();
}

void TQtPrinterService::DropPdf()
{
    if (!pdfReplacement_) return;
    // The printer names the file asked for again, as the dialogs and OutputFile show it.
    printer_.setOutputFileName(QString::fromStdString(pdfReplacement_->FileName()));
    pdfReplacement_.reset();  // an uncommitted file goes with it
}

void TQtPrinterService::Abort()
{
    // Must come before the canvas is released, because ending the painting normally would finish
    // the document instead of cancelling it.
    if (canvas_) printer_.abort();
    canvas_.reset();
    pending_.reset();
    page_ = 0;
    DropPdf();
}

}  // namespace ov
