#include "rubrikant/start_up.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/qt_translation.h"
#include "platform/sys/special_folders.h"
#include "rubrikant/main_form.h"
#include "rubrikant/ocx_translator.h"
#include "rubrikant/workbook_window.h"
#include "suite/about_box.h"
#include "suite/guarded_application.h"
#include "suite/one_instance.h"
#include "suite/paths.h"
#include "suite/store.h"

namespace ov::rubrikant {

void SetRubrikantSettingsFile()
{
    SettingsFileName = GetSettingsPath(CSIDL_APPDATA, "rubrikant.ini");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(SettingsFileName).parent_path(), error);
}

void StartWordEngine()
{
    static const bool started = [] {
        WPEngineStartup(96);
        WPTextFormatsStartup();
        WPRTFReaderStartup([](const std::string& font) { return IsFontInstalled(font); });
        return true;
    }();
    (void)started;
}

void SpeakPolish()
{
    // Without the translation Qt's own buttons and dialogs stay English; the program still runs.
    if (!InstallQtTranslation())
        std::fprintf(stderr, "rubrikant: no Polish translation of Qt in %s\n", QtTranslationsFolder().c_str());
}

int RunRubrikant(int argc, char* argv[])
{
    // Relative names are taken against the folder the program was started in, before anything
    // could change it.
    const std::vector<std::string> files = AbsoluteArguments(argc, argv);
    SetRubrikantSettingsFile();
    TGuardedApplication app(argc, argv, kAppTitle);
    QApplication::setApplicationName("Rubrikant");
    // No display name: the platform would add it to every window title, and the main window's
    // title names the program already.
    SpeakPolish();

    TOneInstance instance("rubrikant");
    // A second start may come while the splash shows: its file waits for the main window.
    std::unique_ptr<TMainForm> mainForm;
    std::vector<std::string> waiting;
    instance.OnParamLine = [&mainForm, &waiting](const std::string& line) {
        if (mainForm)
            mainForm->OnSecondInstance(line);
        else
            waiting.push_back(line);
    };
    std::vector<std::string> args{argv[0]};
    args.insert(args.end(), files.begin(), files.end());
    if (instance.Start(args) == irHandedOver) return 0;

    StartWordEngine();
    TQtPrinterService printer;
    TOcxTranslator translator(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat")));
    ShowAboutBox(false);
    try {
        mainForm = std::make_unique<TMainForm>(printer);
    } catch (...) {
        CloseSplash();
        throw;
    }
    CloseSplash();
    mainForm->SetStartFiles(files);
    for (const std::string& line : waiting) mainForm->OnSecondInstance(line);
    mainForm->showMaximized();
    const int code = QApplication::exec();
    mainForm.reset();
    return code;
}

}  // namespace ov::rubrikant
