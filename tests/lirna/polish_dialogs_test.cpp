// Every dialog and message of Lirna's commands, opened through the commands with the real
// common dialogs and Qt's Polish texts, shows no English word; pictures in OV_TEST_OUTPUT.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

#include <fstream>

#include "engine/editor/value_edit.h"
#include "lirna/start_up.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_translation.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/dialog_sweep.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna::test {
namespace {

// Texts Lirna shows in English because the program's own descriptions quote them so, and no
// Polish text of the localization data replaces them; each with where it comes from.
const ov::test::TEnglishExceptions kQuotedEnglish = {
    {"Rich Text Format (*.rtf)", "the save dialog's list of types"},
};

// Commands that open a dialog or ask without "..." in their captions.
const char* const kMoreCommands[] = {
    "APageSize", "AInsertTable", "ABulletDialog", "ACurrentStyle", "ADocProperties", "AStats", "AInsertBookmark",
};

// Commands whose "..." opens nothing, and why.
const std::map<QString, std::string> kNoWindow = {
    {"AInsertHyperlink", "the hyperlink command does nothing, as its description says"},
};

using PolishDialogsTest = LirnaChromeTest;

TEST_F(PolishDialogsTest, EveryDialogOfTheCommandsIsPolish)
{
    ASSERT_TRUE(InstallQtTranslation());
    TQtCommonDialogs qt;
    TDialogsOverride real(qt);
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    child->WPRichText1().InputString("Zażółć gęślą jaźń. Drugie zdanie.");
    const std::vector<QAction*> all = ov::test::MenuActions(form_->menuBar());
    std::vector<QAction*> more;
    for (const char* name : kMoreCommands) {
        const auto found = std::find_if(all.begin(), all.end(), [&](QAction* a) { return a->objectName() == name; });
        ASSERT_NE(found, all.end()) << name;
        more.push_back(*found);
    }
    const std::vector<QAction*> commands = ov::test::DialogCommands(form_->menuBar(), more);
    ASSERT_GT(commands.size(), 15u);
    std::vector<std::string> report = ov::test::SweepCommands(commands, "lirna_polish_", kQuotedEnglish, kNoWindow,
                                                              form_.get(), [child] { child->WPRichText1().setFocus(); });
    // The question a modified document asks before it closes.
    child->WPRichText1().SetModified(true);
    QAction close;
    QObject::connect(&close, &QAction::triggered, form_.get(), [this] { form_->MDIArea()->closeActiveSubWindow(); });
    const ov::test::TSweepResult asked = ov::test::RunAndSweep(&close, "lirna_polish_close", kQuotedEnglish, form_.get());
    EXPECT_EQ(asked.Windows, 1);
    for (const std::string& english : asked.English) report.push_back("close: " + english);
    EXPECT_TRUE(report.empty()) << ov::test::ReportLines(report);
}

// Runs the command and hands the modal window it shows to the check, then closes it.
void LookAtDialog(QMenuBar* menus, const char* command, const std::function<void(QWidget&)>& check)
{
    const std::vector<QAction*> all = ov::test::MenuActions(menus);
    const auto found = std::find_if(all.begin(), all.end(), [&](QAction* a) { return a->objectName() == command; });
    ASSERT_NE(found, all.end()) << command;
    bool seen = false;
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen = true;
        check(*dialog);
        ov::test::KeepShot(dialog, QString("lirna_%1.png").arg(command));
        dialog->reject();
    });
    (*found)->trigger();
    EXPECT_TRUE(seen) << command;
}

TEST_F(PolishDialogsTest, LengthsShowAPolishCommaAndTheStyleDialogOpensOnScreen)
{
    SpeakPolish();
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    child->WPRichText1().InputString("Akapit");
    LookAtDialog(form_->menuBar(), "AIndentAndSpacingDialog", [](QWidget& dialog) {
        const QList<TWPValueEdit*> edits = dialog.findChildren<TWPValueEdit*>();
        ASSERT_FALSE(edits.isEmpty());
        int lengths = 0;
        for (TWPValueEdit* edit : edits) {
            const QString text = edit->text();
            EXPECT_FALSE(text.contains(u'.')) << text.toStdString();
            if (text.endsWith(QStringLiteral(" cm"))) {
                ++lengths;
                EXPECT_TRUE(text.contains(u',')) << text.toStdString();
            }
        }
        EXPECT_GT(lengths, 0);
    });
    LookAtDialog(form_->menuBar(), "ACurrentStyle", [](QWidget& dialog) {
        const QRect area = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
        if (frame.height() <= area.height()) { EXPECT_LE(frame.bottom(), area.bottom()) << frame.height(); }
        if (frame.width() <= area.width()) { EXPECT_LE(frame.right(), area.right()) << frame.width(); }
    });
}

// Open starts in the folder of the document in front; without one the dialogs choose (the last
// folder used, else the documents folder).
TEST_F(PolishDialogsTest, OpenStartsInTheFolderOfTheDocumentInFront)
{
    ov::test::TempFolder folder("lirna_open_folder");
    const std::string file = folder / "list.rtf";
    {
        std::ofstream out(file);
        out << "{\\rtf1 List\\par}";
    }
    form_->CreateMDIChild("");
    dialogs_.AnswerCancel();
    form_->Action("MOpen")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().InitialDir, "");
    ASSERT_NE(form_->CreateMDIChild(file), nullptr);
    dialogs_.AnswerCancel();
    form_->Action("MOpen")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().Kind, "OpenFiles");
    EXPECT_EQ(dialogs_.Questions().back().InitialDir, folder.Path().string());
}

}  // namespace
}  // namespace ov::lirna::test
