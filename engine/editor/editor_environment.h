// TVOZadezEnviroment: the global environment once editors exist - the registries of the
// basic environment plus the screen reference that documents measure on, the printer that
// editors print on with its measuring reference, and the hooks through which an application
// joins dialogs and spell checking. WPEditorStartup installs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/formats/environment.h"

class QObject;

namespace ov {

class TWPCustomRtfEdit;
class TQtImageCanvas;
class IWPLocalizationInterface;
class TPrinterService;

class TVOZadezEnviroment : public TVOZadezBasicEnviroment {
public:
    using TSimpleEvent = std::function<void(TVOZadezEnviroment& sender, TWPCustomRtfEdit* editor)>;
    using TDialogEvent = std::function<void(TVOZadezEnviroment& sender, TWPCustomRtfEdit* editor, QObject* dialogCtrl,
                                            QObject* form, bool& abort)>;
    using TShowDialogEvent =
        std::function<void(TVOZadezEnviroment& sender, TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form)>;
    using TOpenDialogEvent =
        std::function<void(TVOZadezEnviroment& sender, TWPCustomRtfEdit* editor, int32_t dialogType, bool& result)>;

    // screenResolution: the screen's dots per inch (0: asked of the primary screen, 96 without one).
    explicit TVOZadezEnviroment(int32_t screenResolution = 0);
    ~TVOZadezEnviroment() override;

    // The screen reference: an image canvas at ReferenceResolution dots per inch (0: the
    // screen's own), made on first use. Exception when LockedDC is set and none exists yet.
    TCanvas* GetScreenReference() const override;
    // A canvas at the printer's resolution, the printer reference opened first when it is
    // not open; the screen reference when no printer can be used.
    TCanvas* GetPrinterReference() const override;
    int32_t GetScreenResX() const override;
    int32_t GetScreenResY() const override;
    // The open printer's pixels per inch; the screen's until a printer is opened.
    int32_t GetPrinterResX() const override;
    int32_t GetPrinterResY() const override;
    // Documents measure on the screen reference at its resolution; the screen stays the screen.
    TCanvas* ReferenceCanvas() const override { return GetScreenReference(); }
    int32_t ScreenResolution() const override { return screenDpi_; }

    // A flag that starts True is handed to BeforeExecuteDialog; the dialog shows when it stays True.
    bool ExecuteDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form);
    void ShowDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form);

    // --- the printer ---
    // The service printing goes through: the one installed, else our own on the system's
    // printers and the PDF printer, made on first use.
    TPrinterService* PrinterService() const;
    // Installs a service (borrowed; nil: our own again), closes the printer reference and
    // checks again whether a printer is installed. Answers the service installed before (nil
    // when it was our own).
    TPrinterService* SetPrinterService(TPrinterService* service);
    // Sets NoPrinterInstalled: no service, or one that lists no printer. True when a printer is there.
    bool CheckPrinterInstalled();
    // Opens the measuring reference of the printer by that name ("" the current one, "none"
    // none at all). Printer problems never raise here: they leave the screen reference.
    void OpenPrinterReference(const std::string& printerName = "");
    void ClosePrinterReference();
    bool PrinterReferenceOpen() const { return printerOpen_; }
    // The device name of the open printer reference ("" when closed).
    const std::string& PrinterName() const { return printerName_; }

    // Logical units per inch of the screen reference: 600 after creation, 0 device pixels.
    int32_t ReferenceResolution = 600;
    // The printer reference cannot be used (set by OpenPrinterReference).
    bool NoPrinter = true;
    // A language store an application may leave here for its own use (borrowed); the
    // environment itself never reads it.
    IWPLocalizationInterface* VOZadezCustomLanguage = nullptr;
    // Process-wide: the system reports no installed printer. Printing and the paper lists do
    // nothing while it is set.
    static inline bool NoPrinterInstalled = false;

    TSimpleEvent AfterCreate, OnLoaded, OnClear, OnSetFocus;
    TDialogEvent BeforeExecuteDialog;
    TOpenDialogEvent OnOpenDialog;
    std::function<void(TWPCustomRtfEdit& editor, int32_t mode)> OnStartSpellCheck;
    TShowDialogEvent BeforeShowDialog;

private:
    int32_t screenDpi_;
    mutable std::unique_ptr<TQtImageCanvas> screenCanvas_;
    mutable int32_t screenResX_ = 0, screenResY_ = 0;
    TPrinterService* printerService_ = nullptr;
    mutable std::unique_ptr<TPrinterService> ownPrinterService_;
    std::unique_ptr<TQtImageCanvas> printerCanvas_;
    std::string printerName_;
    int32_t printerResX_ = 0, printerResY_ = 0;
    bool printerOpen_ = false;
};

// The global environment as the editor environment; nil before WPEditorStartup.
TVOZadezEnviroment* EditorEnvironment();

// Starts the engine, the formats (plain and Unicode text, HTML, the native format, RTF reading
// with the installed-font test and RTF writing) and installs the editor environment globally.
// Needs a QGuiApplication for the screen's resolution. A second call does nothing.
void WPEditorStartup();

}  // namespace ov
