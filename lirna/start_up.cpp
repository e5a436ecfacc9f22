#include "lirna/start_up.h"

#include <QApplication>

#include <filesystem>
#include <memory>

#include "engine/editor/editor_environment.h"
#include "lirna/main_form.h"
#include "platform/sys/special_folders.h"
#include "suite/about_box.h"
#include "suite/one_instance.h"
#include "suite/paths.h"
#include "suite/store.h"

namespace ov::lirna {

void SetLirnaSettingsFile()
{
    SettingsFileName = GetSettingsPath(CSIDL_APPDATA, "lirna.ini");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(SettingsFileName).parent_path(), error);
}

void StartWordEngine() { WPEditorStartup(); }

std::vector<std::string> AbsoluteArguments(int argc, char* argv[])
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.push_back(AbsoluteFileName(argv[i]));
    return files;
}

int RunLirna(int argc, char* argv[])
{
    // Relative names are taken against the folder the program was started in, before anything
    // could change it.
    const std::vector<std::string> files = AbsoluteArguments(argc, argv);
    SetLirnaSettingsFile();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lirna");
    QApplication::setApplicationDisplayName(kAppTitle);

    TOneInstance instance("lirna");
    std::unique_ptr<TWPMainForm> mainForm;
    std::vector<std::string> waiting;
    instance.OnParamLine = [&mainForm, &waiting](const std::string& line) {
        if (mainForm)
            mainForm->QueueParamLine(line);
        else
            waiting.push_back(line);
    };
    std::vector<std::string> args{argv[0]};
    args.insert(args.end(), files.begin(), files.end());
    if (instance.Start(args) == irHandedOver) return 0;

    StartWordEngine();
    ShowAboutBox(false);
    try {
        mainForm = std::make_unique<TWPMainForm>();
    } catch (...) {
        CloseSplash();
        throw;
    }
    CloseSplash();
    mainForm->SetStartFiles(files);
    for (const std::string& line : waiting) mainForm->QueueParamLine(line);
    mainForm->show();
    const int code = QApplication::exec();
    mainForm.reset();
    return code;
}

}  // namespace ov::lirna
