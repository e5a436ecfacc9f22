// Tests of Lirna's start-up: the settings file, names made absolute, the main window's caption.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMdiArea>

#include <filesystem>
#include <string>
#include <vector>

#include "lirna/main_form.h"
#include "lirna/start_up.h"
#include "platform/qt/application_title.h"
#include "suite/paths.h"
#include "suite/store.h"
#include "tests/lirna/lirna_test_support.h"
#include "tests/platform/qt/qt_test_support.h"

namespace ov::lirna {
namespace {

// Each test carries out the part of the program's start it examines, then reads the outcome from
// the global settings name, the returned argument list, the application title or the form. Order
// matters where a later step relies on an earlier one. The private home is taken before the
// settings file is chosen, and the form is built last, after the application, the settings and the
// word engine.
TEST(LirnaStartUp, SettingsFileIsLirnaIniInAPerUserFolderThatExists)
{
    const std::filesystem::path home = test::PrivateHome();
    SetLirnaSettingsFile();
    const std::filesystem::path settings(SettingsFileName);
    EXPECT_EQ(settings.filename(), "lirna.ini");
    EXPECT_TRUE(std::filesystem::is_directory(settings.parent_path()));
    // Searching backwards from position 0 can match only at index 0, so this checks that the
    // settings path begins with the private home.
    EXPECT_EQ(settings.string().rfind(home.string(), 0), 0u) << settings;
}

TEST(LirnaStartUp, ArgumentsBecomeAbsoluteAgainstTheStartFolder)
{
    const std::string start = std::filesystem::current_path().string();
    std::string program = "lirna", relative = "letter.rtf", absolute = "/tmp/x.rtf";
    char* argv[] = {program.data(), relative.data(), absolute.data()};
    const std::vector<std::string> files = AbsoluteArguments(3, argv);
    // The program's own name in argv[0] is dropped, so three arguments give two files.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], start + "/letter.rtf");
    EXPECT_EQ(files[1], "/tmp/x.rtf");
}

TEST(LirnaStartUp, MessageBoxesCarryTheProgramTitleWithoutADisplayNameForEveryWindow)
{
    ov::test::EnsureApplication();
    SpeakPolish();
    EXPECT_EQ(ApplicationTitle(), "Orvella LIRNA");
    // A display name would be added to each window's title after the program's own.
    EXPECT_NE(QGuiApplication::applicationDisplayName().toStdString(), "Orvella LIRNA");
}

TEST(LirnaStartUp, MainWindowIsAnMdiFrameWithTheProgramTitle)
{
    test::PrivateHome();
    ov::test::EnsureApplication();
    SetLirnaSettingsFile();
    StartWordEngine();
    TWPMainForm form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Orvella LIRNA");
    EXPECT_NE(form.MDIArea(), nullptr);
}

}  // namespace
}  // namespace ov::lirna
