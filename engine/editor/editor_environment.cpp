#include "engine/editor/editor_environment.h"

#include <QGuiApplication>
#include <QScreen>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/rtf_writer/rtf_writer.h"
#include "platform/core/exception.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {

namespace {

int32_t PrimaryScreenDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int32_t dpi = screen ? int32_t(screen->logicalDotsPerInchY() + 0.5) : 96;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

TVOZadezEnviroment::TVOZadezEnviroment(int32_t screenResolution)
    : TVOZadezBasicEnviroment(screenResolution > 0 ? screenResolution : PrimaryScreenDpi()),
      screenDpi_(screenResolution > 0 ? screenResolution : PrimaryScreenDpi())
{
}

TVOZadezEnviroment::~TVOZadezEnviroment() = default;

TCanvas* TVOZadezEnviroment::GetScreenReference() const
{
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
    GetScreenReference();
    return screenResX_;
}

int32_t TVOZadezEnviroment::GetScreenResY() const
{
    GetScreenReference();
    return screenResY_;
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
    ReplaceGlobalEnvironment(std::make_unique<TVOZadezEnviroment>(dpi));
}

}  // namespace ov
