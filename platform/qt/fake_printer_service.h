// TFakePrinterService: a printer service for tests that prints onto recording canvases and
// records every call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/recording_canvas.h"
#include "platform/qt/printer_service.h"

namespace ov {

// Knows the printers it is given (and the PDF printer), A4 and Letter, and 600 pixels per
// inch. Each page is a recording canvas of the page's size; the log holds one line per call
// that changes something, e.g. "SetPrinter Laser", "BeginDoc Arkusz", "NewPage 2 A4 portrait",
// "EndDoc".
class TFakePrinterService : public TPrinterService {
public:
    explicit TFakePrinterService(std::vector<std::string> printers = {});

    std::vector<std::string> Printers() const override;
    bool SetPrinter(const std::string& name) override;
    std::string PrinterName() const override { return printer_; }
    void SetOutputFile(const std::string& path) override;
    std::string OutputFile() const override { return file_; }
    int32_t PixelsPerInch() const override { return 600; }
    std::vector<TPaperInfo> Papers() const override;
    TPrinterSettings DeviceMode() const override { return settings_; }
    void SetDeviceMode(const TPrinterSettings& settings) override;
    TSize PhysicalPage() const override;
    // The sheet less the unprintable edge on each side.
    TSize PrintableSize() const override;
    // The edge the printer cannot print on, in twips on each side; 0 at first.
    void SetUnprintableEdge(int32_t twips) { edge_ = twips; }
    void BeginDoc(const std::string& title) override;
    TCanvas& Canvas() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return printing_; }
    int32_t PageNumber() const override { return int32_t(pages_.size()); }
    QPrinter* QtPrinter() override { return nullptr; }

    const std::vector<std::string>& Log() const { return log_; }
    // The pages of the last job.
    const std::vector<std::unique_ptr<TRecordingCanvas>>& Pages() const { return pages_; }

private:
    void StartPage();

    std::vector<std::string> printers_;
    std::string printer_;
    std::string file_;
    TPrinterSettings settings_;
    TPrinterSettings pending_;
    int32_t edge_ = 0;
    bool printing_ = false;
    std::vector<std::unique_ptr<TRecordingCanvas>> pages_;
    std::vector<std::string> log_;
};

}  // namespace ov
