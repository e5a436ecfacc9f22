#include "lirna/start_up.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/editor/editor_environment.h"
#include "lirna/file_types.h"
#include "lirna/main_form.h"
#include "platform/qt/application_title.h"
#include "platform/qt/qt_translation.h"
#include "platform/sys/special_folders.h"
#include "suite/about_box.h"
#include "suite/guarded_application.h"
#include "suite/one_instance.h"
#include "suite/paths.h"
#include "suite/store.h"
#include "suite/text_converter_hooks.h"

namespace ov::lirna {

void SetLirnaSettingsFile()
{
    SettingsFileName = GetSettingsPath(CSIDL_APPDATA, "lirna.ini");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(SettingsFileName).parent_path(), error);
}

void StartWordEngine()
{
    WPEditorStartup();
    // Files the engine does not read or write itself go through the converters.
    InstallConverterHooks();
}

int RunInstallerMode(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "ASSOCIATE" && mode != "UNASSOCIATE") return -1;
    SetLirnaSettingsFile();
    TGuardedApplication app(argc, argv, kAppTitle);
    QApplication::setApplicationName("Lirna");
    SpeakPolish();
    if (mode == "ASSOCIATE")
        AssociateFileTypes(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "");
    else
        UnassociateFileTypes();
    return 0;
}

// The main window, declared after the guard, goes first, while the guard still stands.
TLirnaSession::~TLirnaSession() = default;

void SpeakPolish()
{
    // Message boxes carry the program's title; no display name, which the platform would add
    // to every window title after the program's own.
    SetApplicationTitle(kAppTitle);
    // Numbers in the program's edits and boxes are written as a Pole writes them ("0,00 cm"),
    // whatever language the session has.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Without the translation Qt's own buttons and dialogs stay English; the program still runs.
    if (!InstallQtTranslation())
        std::fprintf(stderr, "lirna: no Polish translation of Qt in %s\n", QtTranslationsFolder().c_str());
}

std::unique_ptr<TLirnaSession> StartLirna(const std::string& program, const std::vector<std::string>& files)
{
    SetLirnaSettingsFile();
    SpeakPolish();
    auto session = std::make_unique<TLirnaSession>();
    auto waiting = std::make_shared<std::vector<std::string>>();
    TLirnaSession* running = session.get();
    session->Instance.OnParamLine = [running, waiting](const std::string& line) {
        if (running->MainForm)
            running->MainForm->QueueParamLine(line);
        else
            waiting->push_back(line);
    };
    std::vector<std::string> args {program};
    args.insert(args.end(), files.begin(), files.end());
    if (session->Instance.Start(args) == irHandedOver) return nullptr;

    StartWordEngine();
    ShowAboutBox(false);
    try {
        session->MainForm = std::make_unique<TWPMainForm>();
    } catch (...) {
        CloseSplash();
        throw;
    }
    CloseSplash();
    // New documents and templates start in the templates folder; the names of the command line
    // are absolute already.
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::path(ProgramFolder()) / "Szablony", ignored);
    session->MainForm->SetStartFiles(files);
    for (const std::string& line : *waiting) session->MainForm->QueueParamLine(line);
    session->MainForm->showMaximized();
    return session;
}

int RunLirna(int argc, char* argv[])
{
    // The installer's modes come first: a running Lirna must not take them as files to open.
    const int installerCode = RunInstallerMode(argc, argv);
    if (installerCode >= 0) return installerCode;
    // Relative names are taken against the folder the program was started in, before anything
    // could change it.
    const std::vector<std::string> files = AbsoluteArguments(argc, argv);
    TGuardedApplication app(argc, argv, kAppTitle);
    QApplication::setApplicationName("Lirna");
    std::unique_ptr<TLirnaSession> session = StartLirna(argv[0], files);
    if (!session) return 0;
    const int code = QApplication::exec();
    session.reset();
    return code;
}

}  // namespace ov::lirna
