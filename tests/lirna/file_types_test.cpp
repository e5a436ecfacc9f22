// Tests of the installer modes under a private home: the desktop's default program for each
// extension's MIME type, as xdg-mime itself reports it, after ASSOCIATE and UNASSOCIATE.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "lirna/associate_dialog.h"
#include "lirna/file_types.h"
#include "lirna/start_up.h"
#include "platform/sys/os_error.h"
#include "platform/sys/process.h"
#include "suite/one_instance.h"
#include "suite/store.h"
#include "tests/lirna/lirna_test_support.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna {
namespace {

// Makes the other program's desktop entry (the desktop passes over defaults without one) and
// sets it as the default of Mime.
void SetDefaultWithXdg(const std::string& mime, const std::string& desktopFile)
{
    std::ofstream(std::string(std::getenv("XDG_DATA_HOME")) + "/applications/" + desktopFile)
        << "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n";
    const TProcessResult result = RunProcess({"xdg-mime", "default", desktopFile, mime}, 10000);
    ASSERT_TRUE(result.Finished && result.ExitCode == 0);
}

// Answers the next "Typy plików" dialog: unticks the rows named, then presses "Dalej".
void AnswerDialog(std::vector<std::string> untick)
{
    QTimer::singleShot(0, [untick] {
        auto* dialog = dynamic_cast<TFAssociate*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Typy plików");
        auto* list = dialog->findChild<QTreeWidget*>("LVTypes");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 14);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            EXPECT_EQ(row->checkState(0), Qt::Checked);
            for (const std::string& ext : untick)
                if (row->text(0).toStdString() == ext) row->setCheckState(0, Qt::Unchecked);
        }
        ov::test::KeepShot(dialog, "lirna-associate-dialog.png");
        auto* next = dialog->findChild<QPushButton*>("BNext");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->text().toStdString(), "Dalej");
        QTest::mouseClick(next, Qt::LeftButton);
    });
}

class FileTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::PrivateHome();
        ov::test::EnsureApplication();
        // Each test starts from a desktop without any choice of the user's.
        std::filesystem::remove(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list");
        SetLirnaSettingsFile();
        std::filesystem::remove(SettingsFileName);
        std::filesystem::create_directories(std::string(std::getenv("XDG_DATA_HOME")) + "/applications");
    }
};

TEST_F(FileTypesTest, AssociateTakesTickedExtensionsKeepsTheFirstBackupAndUnassociateGivesThemBack)
{
    SetDefaultWithXdg("application/rtf", "other-editor.desktop");
    SetDefaultWithXdg("application/msword", "other-editor.desktop");
    // No choice of the user's: the system's default, if any.
    const std::string excelBefore = QueryDefault("application/vnd.ms-excel");

    AnswerDialog({"TXT"});
    AssociateFileTypes(OV_LIRNA_PROGRAM, "/bin/true");
    EXPECT_EQ(QueryDefault("application/rtf"), "orvella_lirna.desktop");
    EXPECT_EQ(QueryDefault("application/vnd.ms-excel"), "orvella_rubrikant.desktop");
    EXPECT_EQ(QueryDefault("application/x-orvella-vts"), "orvella_rubrikant.desktop");
    EXPECT_NE(QueryDefault("text/plain"), "orvella_lirna.desktop");  // unticked
    EXPECT_EQ(StoreReadString(kBackTypeIdent, ".rtf", "?"), "other-editor.desktop");

    // A second run finds the extensions ours already and keeps the first backup.
    AnswerDialog({"TXT"});
    AssociateFileTypes(OV_LIRNA_PROGRAM, "/bin/true");
    EXPECT_EQ(StoreReadString(kBackTypeIdent, ".rtf", "?"), "other-editor.desktop");

    // Another program takes .doc over: removal leaves it alone.
    SetDefaultWithXdg("application/msword", "taker.desktop");
    UnassociateFileTypes();
    EXPECT_EQ(QueryDefault("application/rtf"), "other-editor.desktop");
    EXPECT_EQ(QueryDefault("application/msword"), "taker.desktop");
    // An extension the user had chosen nothing for is back to what the system chooses.
    EXPECT_EQ(QueryDefault("application/vnd.ms-excel"), excelBefore);
    EXPECT_EQ(StoreReadString(kBackTypeIdent, ".xls", "?"), excelBefore);
    // The spreadsheet's own format stays registered.
    EXPECT_EQ(QueryDefault("application/x-orvella-vts"), "orvella_rubrikant.desktop");
}

TEST_F(FileTypesTest, UnassociateOfTheRealProgramWorksWhileLirnaRunsAndIsNotHandedToIt)
{
    RegisterFileType(kTextTypeKey, OV_LIRNA_PROGRAM, "Dokument Orvella");
    SetDefaultWithXdg("application/rtf", "other-editor.desktop");
    SetExtensionType(true, ".rtf", kTextTypeKey);
    ASSERT_EQ(QueryDefault("application/rtf"), "orvella_lirna.desktop");

    TOneInstance running("lirna");
    ASSERT_EQ(running.Start({"lirna"}), irFirst);
    std::vector<std::string> received;
    running.OnParamLine = [&received](const std::string& line) { received.push_back(line); };
    QProcess installer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    installer.setProcessEnvironment(env);
    installer.start(OV_LIRNA_PROGRAM, {"UNASSOCIATE"});
    ASSERT_TRUE(installer.waitForStarted(10000));
    for (int i = 0; i < 1200 && installer.state() != QProcess::NotRunning; ++i) QTest::qWait(50);
    EXPECT_EQ(installer.exitCode(), 0) << installer.readAllStandardError().toStdString();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(QueryDefault("application/rtf"), "other-editor.desktop");
}

TEST_F(FileTypesTest, DesktopEntryQuotesTheCommandAndNamesTheType)
{
    RegisterFileType(kTextTypeKey, "/opt/my \"office\"/lirna", "Dokument Orvella");
    std::ifstream in(DesktopEntryPath(kTextTypeKey));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Name=Dokument Orvella\n"), std::string::npos) << text.str();
    RegisterFileType(kWorkbookTypeKey, "/opt/orvella/rubrikant", "Arkusz Orvella");
    std::ifstream plain(DesktopEntryPath(kWorkbookTypeKey));
    std::stringstream plainText;
    plainText << plain.rdbuf();
    EXPECT_NE(plainText.str().find("Exec=/opt/orvella/rubrikant %f\n"), std::string::npos) << plainText.str();
    EXPECT_NE(text.str().find("Exec=\"/opt/my \\\\\"office\\\\\"/lirna\" %f\n"), std::string::npos) << text.str();
}

TEST_F(FileTypesTest, CancelledDialogTakesNoExtension)
{
    // The system's own default, if it has one: a cancelled dialog leaves it as it was.
    const std::string rtfBefore = QueryDefault("application/rtf");
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    AssociateFileTypes(OV_LIRNA_PROGRAM, "/bin/true");
    EXPECT_NE(rtfBefore, "orvella_lirna.desktop");
    EXPECT_EQ(QueryDefault("application/rtf"), rtfBefore);
    EXPECT_TRUE(std::filesystem::exists(DesktopEntryPath(kWorkbookTypeKey)));
}

}  // namespace
}  // namespace ov::lirna

namespace ov::lirna {
namespace {

std::string MimeAppsText()
{
    std::ifstream in(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ino_t MimeAppsInode()
{
    struct stat info {};
    return ::stat((std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list").c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(FileTypesTest, TheUsersMimeappsListIsWrittenBesideAndRenamed)
{
    RegisterFileType(kTextTypeKey, OV_LIRNA_PROGRAM, "Dokument Orvella");
    SetExtensionType(true, ".rtf", kTextTypeKey);
    ASSERT_EQ(QueryDefault("application/rtf"), "orvella_lirna.desktop");
    // The user had chosen nothing for it: giving it back removes its line from the user's file.
    StoreWriteString("", kBackTypeIdent, ".rtf");
    // A choice of the user's for another type, made by another program, stays.
    SetDefaultWithXdg("image/png", "other-viewer.desktop");
    // And a long line of the user's own, so that the file outgrows what the full disk takes.
    std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list", std::ios::app)
        << "[Added Associations]\ntext/x-notes=" << std::string(300, 'n') << ".desktop;\n";
    const std::string before = MimeAppsText();
    ASSERT_NE(before.find("application/rtf=orvella_lirna.desktop"), std::string::npos) << before;

    // On a disk that fills, giving the type back fails and the user's file is as it was.
    {
        rlimit previous {};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Room for what xdg-mime says of a type, not for the user's whole file.
        limit.rlim_cur = 200;
        auto* previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        bool refused = false;
        try {
            SetExtensionType(false, ".rtf", kTextTypeKey);
        } catch (const EOSError&) {
            refused = true;
        }
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        EXPECT_TRUE(refused);
    }
    EXPECT_EQ(MimeAppsText(), before);
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("XDG_CONFIG_HOME")))
        EXPECT_EQ(entry.path().filename().string().find(".mimeapps.list"), std::string::npos)
            << "left beside it: " << entry.path();

    // With room, a new file takes the old one's place, the other type's choice in it.
    const ino_t inode = MimeAppsInode();
    SetExtensionType(false, ".rtf", kTextTypeKey);
    EXPECT_NE(MimeAppsInode(), inode);
    const std::string after = MimeAppsText();
    EXPECT_EQ(after.find("application/rtf=orvella_lirna.desktop"), std::string::npos) << after;
    EXPECT_NE(after.find("image/png=other-viewer.desktop"), std::string::npos) << after;
    EXPECT_NE(after.find("text/x-notes="), std::string::npos) << after;
}

}  // namespace
}  // namespace ov::lirna
