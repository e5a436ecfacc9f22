// The printer service: the system's printers (CUPS, through Qt) and a PDF-file printer, their
// papers and settings, and print jobs drawn on a canvas page by page.
#pragma once

#include <QPrinter>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/file_replacement.h"
#include "platform/core/printer_settings.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace ov {

// One paper a printer takes: its code (the paper number the settings carry, 256 for a size
// of its own), its size in portrait in tenths of a millimetre, and its name.
struct TPaperInfo {
    int16_t Code = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Name;
};

// The bits of TPrinterSettings::Fields.
enum : uint32_t {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_PRINTQUALITY = 0x400,
    DM_COLOR = 0x800,
    DM_DUPLEX = 0x1000,
    DM_YRESOLUTION = 0x2000,
    DM_COLLATE = 0x8000,
    DM_FORMNAME = 0x10000,
};
inline constexpr int16_t kCustomPaper = 256;

// The paper trays as the settings number them, and as Qt names them.
int16_t TrayCode(QPrinter::PaperSource source);
QPrinter::PaperSource TraySource(int16_t code);

// What every printing window prints through; the program has one, tests a fake.
class TPrinterService {
public:
    // The printer that writes PDF files; it always exists.
    static constexpr char kPdfPrinter[] = "Plik PDF";

    virtual ~TPrinterService() = default;

    // The printers by name, the PDF printer among them.
    virtual std::vector<std::string> Printers() const = 0;
    // Selects a printer by name; false, with nothing changed, when there is none by that name.
    virtual bool SetPrinter(const std::string& name) = 0;
    virtual std::string PrinterName() const = 0;
    // Where the PDF printer writes.
    virtual void SetOutputFile(const std::string& path) = 0;
    virtual std::string OutputFile() const = 0;

    virtual int32_t PixelsPerInch() const = 0;
    virtual std::vector<TPaperInfo> Papers() const = 0;
    // The printer's settings: device name, orientation, paper (code, and its size in tenths of
    // a millimetre), copies, tray, colour, duplex, collation and resolution.
    virtual TPrinterSettings DeviceMode() const = 0;
    // Takes the fields that Fields marks. While a job runs, the paper and orientation hold
    // from the next page on.
    virtual void SetDeviceMode(const TPrinterSettings& settings) = 0;
    // The whole sheet in twips (points × 20) in the current orientation.
    virtual TSize PhysicalPage() const = 0;
    // The part of the sheet the printer can print on, in twips, in the current orientation;
    // what is left of the sheet lies about evenly on both sides. The whole sheet for a
    // printer that prints to its edges.
    virtual TSize PrintableSize() const { return PhysicalPage(); }
    // Where the printable part begins, from the sheet's top-left corner, in twips in the current
    // orientation; half of what is left of the sheet unless the printer says more.
    virtual TPoint PrintableOffset() const
    {
        const TSize page = PhysicalPage(), printable = PrintableSize();
        return {std::max(0, page.cx - printable.cx) / 2, std::max(0, page.cy - printable.cy) / 2};
    }

    // A job: pages are drawn on the canvas, the whole sheet being the page. EndDoc throws when
    // the document could not be written whole (the PDF printer then keeps the old file).
    virtual void BeginDoc(const std::string& title) = 0;
    virtual TCanvas& Canvas() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    virtual int32_t PageNumber() const = 0;

    // The Qt printer the dialogs work on; null where there is none (the fake).
    virtual QPrinter* QtPrinter() = 0;
};

// The service on a QPrinter: CUPS printers as QPrinterInfo lists them, and the PDF printer.
class TQtPrinterService : public TPrinterService {
public:
    TQtPrinterService();
    ~TQtPrinterService() override;

    std::vector<std::string> Printers() const override;
    bool SetPrinter(const std::string& name) override;
    std::string PrinterName() const override;
    void SetOutputFile(const std::string& path) override;
    std::string OutputFile() const override;
    int32_t PixelsPerInch() const override;
    std::vector<TPaperInfo> Papers() const override;
    TPrinterSettings DeviceMode() const override;
    void SetDeviceMode(const TPrinterSettings& settings) override;
    TSize PhysicalPage() const override;
    TSize PrintableSize() const override;
    TPoint PrintableOffset() const override;
    void BeginDoc(const std::string& title) override;
    TCanvas& Canvas() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return canvas_ != nullptr; }
    int32_t PageNumber() const override { return page_; }
    QPrinter* QtPrinter() override { return &printer_; }

private:
    bool IsPdf() const;
    void ApplyPage(const TPrinterSettings& settings);
    // A PDF job writes a new file beside the one asked for and renames it over that file when
    // the job ends whole; a failed write leaves the old file as it was.
    void FinishPdf();
    void DropPdf();

    QPrinter printer_;
    std::string pdfFile_;
    std::unique_ptr<TFileReplacement> pdfReplacement_;  // while a PDF job runs: the file it writes
    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<TPrinterSettings> pending_;  // paper changes for the next page
    int32_t page_ = 0;
};

}  // namespace ov
