/*
 * Supplies the canvases and resolutions that documents are measured with, for the screen and for a
 * printer, and installs the environment that holds them. Both canvases are made on first use and
 * then kept. The printer side falls back to the screen reference whenever no printer reference can
 * be opened, so callers of GetPrinterReference need no case of their own for that. WPEditorStartup
 * starts the engine and the formats first and puts the environment in place last.
 */
#include "engine/editor/editor_environment.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <exception>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "platform/core/exception.h"
#include "platform/core/unicode.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {

namespace {

int32_t PrimaryScreenDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Adding 0.5 before the cut rounds to the nearest whole number: 95.6 becomes 96 and 120.2
    // becomes 120.
    const int32_t dpi = screen ? int32_t(screen->logicalDotsPerInchY() + 0.5) : 96;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

TVOZadezEnviroment::TVOZadezEnviroment(int32_t screenResolution)
    : TVOZadezBasicEnviroment(screenResolution > 0 ? screenResolution : PrimaryScreenDpi()),
      screenDpi_(screenResolution > 0 ? screenResolution : PrimaryScreenDpi())
{
}

TVOZadezEnviroment::~TVOZadezEnviroment()
{
    ClosePrinterReference();
}

TCanvas* TVOZadezEnviroment::GetScreenReference() const
{
    // LockedDC only forbids making the canvas; one that exists is still returned. For the same
    // reason a later change of ReferenceResolution has no effect on it.
    if (!screenCanvas_) {
        if (LockedDC) throw Exception("failed GetScreenReference() - the global environment has been locked!");
        const int32_t res = ReferenceResolution > 0 ? ReferenceResolution : screenDpi_;
        screenCanvas_ = std::make_unique<TQtImageCanvas>(TSize {16, 16}, res, res);
        screenResX_ = screenResY_ = res;
    }
    return screenCanvas_.get();
}

int32_t TVOZadezEnviroment::GetScreenResX() const
{
    // Called for its side effect: the resolution is 0 until the canvas has been made. It can
    // therefore throw, as GetScreenReference does.
    GetScreenReference();
    return screenResX_;
}

int32_t TVOZadezEnviroment::GetScreenResY() const
{
    GetScreenReference();
    return screenResY_;
}

TPrinterService* TVOZadezEnviroment::PrinterService() const
{
    // An installed service wins over our own, which is kept once made and used again after the
    // installed one is taken away.
    if (printerService_) return printerService_;
    if (!ownPrinterService_) ownPrinterService_ = std::make_unique<TQtPrinterService>();
    return ownPrinterService_.get();
}

TPrinterService* TVOZadezEnviroment::SetPrinterService(TPrinterService* service)
{
    TPrinterService* before = printerService_;
    // The open reference measures for the old service's printer, so it has to go before the
    // services change.
    ClosePrinterReference();
    printerService_ = service;
    CheckPrinterInstalled();
    return before;
}

bool TVOZadezEnviroment::CheckPrinterInstalled()
{
    bool installed = true;
    if (printerService_) {
        try {
            installed = !printerService_->Printers().empty();
        } catch (const std::exception&) {
            installed = false;  // a service that cannot list its printers has none to print on
        }
    }
    // Our own service always has its PDF printer: it need not be made to know that.
    NoPrinterInstalled = !installed;
    return installed;
}

void TVOZadezEnviroment::OpenPrinterReference(const std::string& printerName)
{
    // The screen's values go in first, so that each early return below leaves usable resolutions.
    printerResX_ = GetScreenResX();
    printerResY_ = GetScreenResY();
    NoPrinter = NoPrinterInstalled;
    if (NoPrinter) return;
    try {
        TPrinterService* printer = PrinterService();
        const std::vector<std::string> printers = printer->Printers();
        NoPrinter = printers.empty();
        if (NoPrinter) return;
        ClosePrinterReference();
        if (!printerName.empty()) {
            if (SameTextUtf8(printerName, "none")) return;
            // An unknown name, or a job in progress, leaves the service's current printer
            // selected, and the reference is then opened for that one.
            if (std::find(printers.begin(), printers.end(), printerName) != printers.end() && !printer->Printing())
                printer->SetPrinter(printerName);
        }
        // Asked back from the service, since the printer in use may not be the one requested.
        const std::string device = printer->PrinterName();
        if (device.empty()) {
            NoPrinter = true;
            return;
        }
        const int32_t ppi = printer->PixelsPerInch();
        if (ppi <= 0) return;  // no context to measure on
        printerResX_ = printerResY_ = ppi;
        printerCanvas_ = std::make_unique<TQtImageCanvas>(TSize {16, 16}, ppi, ppi);
        printerName_ = device;
        // Set last, when the canvas and the name are in place. If a step before this throws, the
        // flag still tells whether an older reference is open, and the handler closes that one.
        printerOpen_ = true;
    } catch (const std::exception&) {
        // A printer that fails here leaves the screen reference and its resolutions.
        ClosePrinterReference();
        // The printer's resolution may already be stored when making its canvas throws, so the
        // screen's values are put back.
        printerResX_ = GetScreenResX();
        printerResY_ = GetScreenResY();
    }
}

void TVOZadezEnviroment::ClosePrinterReference()
{
    if (!printerOpen_) return;
    printerCanvas_.reset();
    printerOpen_ = false;
    printerName_.clear();
}

TCanvas* TVOZadezEnviroment::GetPrinterReference() const
{
    // Opening the reference on first use is how the reference is meant to be read.
    auto* self = const_cast<TVOZadezEnviroment*>(this);
    if (!printerOpen_) self->OpenPrinterReference();
    // Both tests are needed: opening can fail with NoPrinter still false, for instance when the
    // printer reports no resolution.
    if (NoPrinter || !printerOpen_) return GetScreenReference();
    return printerCanvas_.get();
}

int32_t TVOZadezEnviroment::GetPrinterResX() const
{
    return printerResX_ > 0 ? printerResX_ : GetScreenResX();
}

int32_t TVOZadezEnviroment::GetPrinterResY() const
{
    return printerResY_ > 0 ? printerResY_ : GetScreenResY();
}

bool TVOZadezEnviroment::ExecuteDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form)
{
    bool show = true;
    if (BeforeExecuteDialog) BeforeExecuteDialog(*this, editor, dialogCtrl, form, show);
    return show;
}

void TVOZadezEnviroment::ShowDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form)
{
    if (BeforeShowDialog) BeforeShowDialog(*this, editor, dialogCtrl, form);
}

TVOZadezEnviroment* EditorEnvironment()
{
    // Null as well when the global environment is only the basic one, so WPEditorStartup then goes
    // on and replaces it.
    return dynamic_cast<TVOZadezEnviroment*>(GlobalEnvironment());
}

void WPEditorStartup()
{
    if (EditorEnvironment()) return;
    const int32_t dpi = PrimaryScreenDpi();
    WPEngineStartup(dpi);
    WPTextFormatsStartup();
    WPRTFReaderStartup([](const std::string& name) { return IsFontInstalled(name); });
    WPRTFWriterStartup();
    auto environment = std::make_unique<TVOZadezEnviroment>(dpi);
    environment->CheckPrinterInstalled();
    // Installing comes last because EditorEnvironment is the test for a finished startup: if an
    // earlier step throws, the next call runs all of them again.
    ReplaceGlobalEnvironment(std::move(environment));
}

}  // namespace ov
