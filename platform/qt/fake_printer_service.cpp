/*
 * Stands in for a real printer by giving each page a recording canvas and keeping a text log.
 * settings_ describes the page being drawn and pending_ the next one; outside a job the two are
 * equal. BeginDoc opens a job with its first page, NewPage takes over pending_ before adding
 * another, and EndDoc or Abort closes the job but leaves its pages readable until the next
 * BeginDoc.
 */
#include "platform/qt/fake_printer_service.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace ov {

TFakePrinterService::TFakePrinterService(std::vector<std::string> printers)
    : printers_(std::move(printers)), printer_(kPdfPrinter)
{
    printers_.push_back(kPdfPrinter);
    settings_.DeviceName = printer_;
    settings_.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_FORMNAME;
    settings_.Orientation = 1;
    settings_.PaperSize = 9;
    settings_.PaperWidth = 2100;
    settings_.PaperLength = 2970;
    settings_.Copies = 1;
    settings_.FormName = "A4";
    pending_ = settings_;
}

std::vector<std::string> TFakePrinterService::Printers() const
{
    return printers_;
}

bool TFakePrinterService::SetPrinter(const std::string& name)
{
    if (std::find(printers_.begin(), printers_.end(), name) == printers_.end()) return false;
    printer_ = name;
    settings_.DeviceName = pending_.DeviceName = name;
    log_.push_back("SetPrinter " + name);
    return true;
}

void TFakePrinterService::SetOutputFile(const std::string& path)
{
    file_ = path;
    log_.push_back("SetOutputFile " + path);
}

std::vector<TPaperInfo> TFakePrinterService::Papers() const
{
    return {{9, 2100, 2970, "A4"}, {1, 2159, 2794, "Letter"}};
}

void TFakePrinterService::SetDeviceMode(const TPrinterSettings& settings)
{
    TPrinterSettings& target = printing_ ? pending_ : settings_;
    // A copy, because target is overwritten whole on the next line: the printer is changed through
    // SetPrinter, not through the settings.
    const std::string name = target.DeviceName;
    target = settings;
    target.DeviceName = name;
    // For the two known papers the listed size and name win over the caller's; a settings object
    // with PaperSize 9 and a width of 1000 still gives 2100 x 2970 "A4".
    if (settings.PaperSize == 9 || settings.PaperSize == 1) {
        const TPaperInfo paper = Papers()[settings.PaperSize == 9 ? 0 : 1];
        target.PaperWidth = int16_t(paper.Width);
        target.PaperLength = int16_t(paper.Height);
        target.FormName = paper.Name;
    }
    // Keeps both equal outside a job; otherwise the first NewPage would bring back the older
    // pending_.
    if (!printing_) pending_ = settings_;
    log_.push_back("SetDeviceMode " + target.FormName + (target.Orientation == 2 ? " landscape" : " portrait"));
}

TSize TFakePrinterService::PhysicalPage() const
{
    // Tenths of a millimetre to twips: × 1440 / 254.
    const int32_t w = settings_.PaperWidth * 1440 / 254, h = settings_.PaperLength * 1440 / 254;
    return settings_.Orientation == 2 ? TSize{h, w} : TSize{w, h};
}

TSize TFakePrinterService::PrintableSize() const
{
    const TSize page = PhysicalPage();
    return {std::max(0, page.cx - 2 * edge_), std::max(0, page.cy - 2 * edge_)};
}

void TFakePrinterService::StartPage()
{
    const TSize page = PhysicalPage();
    // Twips to pixels with truncation: A4 is 11905 x 16837 twips, which gives 4960 x 7015 pixels.
    pages_.push_back(std::make_unique<TRecordingCanvas>(600, 600, TSize{page.cx * 600 / 1440, page.cy * 600 / 1440}));
    log_.push_back("NewPage " + std::to_string(pages_.size()) + " " + settings_.FormName +
                   (settings_.Orientation == 2 ? " landscape" : " portrait"));
}

void TFakePrinterService::BeginDoc(const std::string& title)
{
    if (printing_) throw Exception("Drukowanie już trwa");
    printing_ = true;
    pages_.clear();
    log_.push_back("BeginDoc " + title);
    StartPage();
}

TCanvas& TFakePrinterService::Canvas()
{
    if (!printing_) throw Exception("Drukowanie nie zostało rozpoczęte");
    return *pages_.back();
}

void TFakePrinterService::NewPage()
{
    if (!printing_) throw Exception("Drukowanie nie zostało rozpoczęte");
    settings_ = pending_;
    StartPage();
}

void TFakePrinterService::EndDoc()
{
    printing_ = false;
    // Settings given during the job that no NewPage took up are dropped here.
    pending_ = settings_;
    log_.push_back("EndDoc");
}

void TFakePrinterService::Abort()
{
    printing_ = false;
    pending_ = settings_;
    log_.push_back("Abort");
}

}  // namespace ov
