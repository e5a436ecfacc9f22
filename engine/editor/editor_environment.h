// TVOZadezEnviroment: the global environment once editors exist - the registries of the
// basic environment plus the screen reference that documents measure on, the printer half
// (none until printing comes) and the hooks through which an application joins dialogs and
// spell checking. WPEditorStartup installs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/formats/environment.h"

class QObject;

namespace ov {

class TWPCustomRtfEdit;
class TQtImageCanvas;
class IWPLocalizationInterface;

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
    // No printer is installed yet: the screen reference.
    TCanvas* GetPrinterReference() const override { return GetScreenReference(); }
    int32_t GetScreenResX() const override;
    int32_t GetScreenResY() const override;
    int32_t GetPrinterResX() const override { return GetScreenResX(); }
    int32_t GetPrinterResY() const override { return GetScreenResY(); }
    // Documents measure on the screen reference at its resolution; the screen stays the screen.
    TCanvas* ReferenceCanvas() const override { return GetScreenReference(); }
    int32_t ScreenResolution() const override { return screenDpi_; }

    // A flag that starts True is handed to BeforeExecuteDialog; the dialog shows when it stays True.
    bool ExecuteDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form);
    void ShowDialogHook(TWPCustomRtfEdit* editor, QObject* dialogCtrl, QObject* form);

    // Logical units per inch of the screen reference: 600 after creation, 0 device pixels.
    int32_t ReferenceResolution = 600;
    // No printer can be used (always, until printing is built).
    bool NoPrinter = true;
    // A language store an application may leave here for its own use (borrowed); the
    // environment itself never reads it.
    IWPLocalizationInterface* VOZadezCustomLanguage = nullptr;

    TSimpleEvent AfterCreate, OnLoaded, OnClear, OnSetFocus;
    TDialogEvent BeforeExecuteDialog;
    TOpenDialogEvent OnOpenDialog;
    std::function<void(TWPCustomRtfEdit& editor, int32_t mode)> OnStartSpellCheck;
    TShowDialogEvent BeforeShowDialog;

private:
    int32_t screenDpi_;
    mutable std::unique_ptr<TQtImageCanvas> screenCanvas_;
    mutable int32_t screenResX_ = 0, screenResY_ = 0;
};

// The global environment as the editor environment; nil before WPEditorStartup.
TVOZadezEnviroment* EditorEnvironment();

// Starts the engine, the formats (plain and Unicode text, HTML, the native format, RTF reading
// with the installed-font test and RTF writing) and installs the editor environment globally.
// Needs a QGuiApplication for the screen's resolution. A second call does nothing.
void WPEditorStartup();

}  // namespace ov
