// Tests of Lirna's main and document windows driven by keys and mouse as a person would:
// captions, the save question on close, and a second start of the real program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <memory>

#include "engine/editor/rich_text.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "lirna/zoom_box.h"
#include "suite/store.h"
#include "platform/qt/fake_common_dialogs.h"
#include "suite/one_instance.h"
#include "tests/lirna/lirna_test_support.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov::lirna {
namespace {

const std::string kLetter = std::string(OV_TEST_DATA) + "/rtf/corpus/formatting.rtf";

class LirnaWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private home comes before the settings file is chosen, so what the tests and the
        // window store never lands in the user's own settings.
        test::PrivateHome();
        ov::test::EnsureApplication();
        SetLirnaSettingsFile();
        StartWordEngine();
        form_ = std::make_unique<TWPMainForm>();
        form_->show();
        form_->activateWindow();
        // Typed keys and shortcuts need an active window. A failure here ends SetUp and skips the
        // test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void TearDown() override
    {
        // Documents left modified by a test are marked unmodified, so the window ends with no
        // changes to ask about. The pointer is checked because a restart leaves form_ empty for a
        // while.
        if (form_)
            for (TWPMDIChild* child : form_->Children()) child->WPRichText1().SetModified(false);
        form_.reset();
        // An answer still queued means an expected question was never asked. It is checked after
        // the window has ended, so questions raised while it ends count too.
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }

    TFakeCommonDialogs dialogs_;
    // Declared after dialogs_, which it refers to, and before form_. Members are destroyed in
    // reverse, so even a window left to the destructor ends while the scripted dialogs are in
    // place.
    TDialogsOverride override_{dialogs_};
    std::unique_ptr<TWPMainForm> form_;
};

TEST_F(LirnaWindowTest, NewDocumentsAreNumberedAndAFileShowsItsName)
{
    // Untitled documents count from 1 whatever other windows are open.
    TWPMDIChild* opened = form_->CreateMDIChild(kLetter);
    // An empty name makes an untitled document; a path loads that file.
    TWPMDIChild* first = form_->CreateMDIChild("");
    TWPMDIChild* second = form_->CreateMDIChild("");
    ASSERT_TRUE(first && second && opened);
    EXPECT_EQ(first->windowTitle().toStdString(), "Bez nazwy 1");
    EXPECT_EQ(second->windowTitle().toStdString(), "Bez nazwy 2");
    EXPECT_EQ(opened->windowTitle().toStdString(), "formatting.rtf");
    EXPECT_EQ(opened->FileName(), kLetter);
    // Loading must not count as a change, or closing an untouched file would ask to save it.
    EXPECT_FALSE(opened->WPRichText1().GetModified());
    EXPECT_EQ(form_->Children().size(), 3u);
    QTest::qWait(50);
    ov::test::KeepShot(form_.get(), "lirna-main-window.png");
    // A closed window's number is not given again.
    first->parentWidget()->close();
    QTest::qWait(20);
    ASSERT_EQ(form_->Children().size(), 2u);
    TWPMDIChild* third = form_->CreateMDIChild("");
    ASSERT_NE(third, nullptr);
    // Numbers 1 and 2 were given and window 1 is closed. Counting the open untitled windows would
    // give 2 again, the caption of a window still open; the number goes on to 3 instead.
    EXPECT_EQ(third->windowTitle().toStdString(), "Bez nazwy 3");
}

// Three closes of the same document, one for each answer: Cancel and a Yes without a file name
// keep it, No discards it.
TEST_F(LirnaWindowTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt)
{
    TWPMDIChild* child = form_->CreateMDIChild("");
    ASSERT_NE(child, nullptr);
    child->WPRichText1().setFocus();
    QTest::keyClicks(&child->WPRichText1(), "Zielona");
    // A key that is not a character puts the waiting characters in.
    QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
    QTest::qWait(20);
    ov::test::KeepShot(form_.get(), "lirna-typed.png");
    ASSERT_TRUE(child->WPRichText1().GetModified());

    // Answers are queued before the close, because the question takes its answer while the close
    // is being handled.
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(20);
    ASSERT_EQ(form_->Children().size(), 1u);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Czy zapisać zmiany w dokumencie \"Bez nazwy 1\" ?");
    EXPECT_EQ(dialogs_.Questions()[0].Caption, "Orvella LIRNA");
    EXPECT_EQ(dialogs_.Questions()[0].Buttons, TMsgButtons::YesNoCancel);

    // Yes asks for a name; cancelling that keeps the window and its text.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    // Answers are used in order: Yes goes to the save question, this cancel to the file dialog
    // that follows it.
    dialogs_.AnswerCancel();
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(20);
    ASSERT_EQ(form_->Children().size(), 1u);
    // Questions() keeps the earlier ones too, so the file dialog is looked for at the end of the
    // list and not at index 0.
    EXPECT_EQ(dialogs_.Questions().back().Kind, "SaveFile");

    dialogs_.AnswerMessage(TMsgResult::No);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(20);
    EXPECT_TRUE(form_->Children().empty());
}

TEST_F(LirnaWindowTest, AnUnmodifiedDocumentClosesWithoutAQuestion)
{
    ASSERT_NE(form_->CreateMDIChild(kLetter), nullptr);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(20);
    EXPECT_TRUE(form_->Children().empty());
    EXPECT_TRUE(dialogs_.Questions().empty());
}

TEST_F(LirnaWindowTest, MenusArePolishWithTheirShortcutsAndLaterItemsDisabled)
{
    QStringList menus;
    // The texts keep their ampersands, so the comparison below covers the order of the menus and
    // their access keys as well as the words.
    for (QAction* menu : form_->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus.join("|").toStdString(), "&Plik|&Edycja|&Widok|W&staw|&Format|&Tabela|&Opcje|&Korespondencja seryjna|O&kno|Pomo&c");
    struct TCase {
        const char* Name;
        const char* Keys;
        bool Enabled;
    };
    // No document is open yet, which is why both save commands are expected to be disabled while
    // new, open and exit work.
    for (const TCase& c : {TCase{"MNew", "Ctrl+N", true}, TCase{"MOpen", "Ctrl+O", true}, TCase{"MExit", "Alt+X", true},
                           TCase{"MSave", "Ctrl+S", false}, TCase{"MSaveAs", "Ctrl+Shift+S", false},
                           TCase{"MFileFinder", "Alt+F7", true}}) {
        QAction* action = form_->Action(c.Name);
        ASSERT_NE(action, nullptr) << c.Name;
        EXPECT_EQ(action->shortcut(), QKeySequence(c.Keys)) << c.Name;
        EXPECT_EQ(action->isEnabled(), c.Enabled) << c.Name;
    }
    // Ctrl+N makes a document; Alt+X ends the program once nothing is left unsaved.
    QTest::keyClick(form_.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->windowTitle().toStdString(), "Bez nazwy 1");
    QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier);
    QTest::qWait(20);
    // The new document was never typed in, so no question is asked and no answer is queued. The
    // window is only hidden here; form_ still owns it until TearDown.
    EXPECT_FALSE(form_->isVisible());
}

TEST(LirnaZoomBox, EntriesAndTypedTexts)
{
    EXPECT_EQ(ZoomOfEntry(0), 500);
    EXPECT_EQ(ZoomOfEntry(3), 100);
    EXPECT_EQ(ZoomOfEntry(8), kZoomPageWidth);
    EXPECT_EQ(ZoomOfEntry(9), kZoomWholePage);
    // Entry 9 is the last one; an index past it gives -1 instead of a zoom.
    EXPECT_EQ(ZoomOfEntry(10), -1);
    EXPECT_EQ(ZoomOfText("250"), 250);
    EXPECT_EQ(ZoomOfText("250%"), 250);
    // Texts that give no usable zoom fall back to 100: zero, a number too large, an empty text and
    // plain letters.
    EXPECT_EQ(ZoomOfText("0"), 100);
    EXPECT_EQ(ZoomOfText("1000"), 100);
    EXPECT_EQ(ZoomOfText(""), 100);
    EXPECT_EQ(ZoomOfText("abc"), 100);
}

TEST_F(LirnaWindowTest, ZoomBoxTakesTypedValuesAndEntries)
{
    TWPMDIChild* child = form_->CreateMDIChild(kLetter);
    ASSERT_NE(child, nullptr);
    QTest::qWait(20);
    QLineEdit* edit = form_->CBScale()->lineEdit();
    struct TCase {
        const char* Typed;
        int Zoom;
    };
    // In "7a5" the letter drops out and the digits join to 75, while 0 becomes 100. The box then
    // shows the zoom really applied, with a percent sign.
    for (const TCase& c : {TCase{"250", 250}, TCase{"0", 100}, TCase{"7a5", 75}}) {
        // The box still holds the last result, such as "250%", so it is emptied before the next
        // value is typed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.Typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(child->WPRichText1().Zooming(), c.Zoom) << c.Typed;
        EXPECT_EQ(form_->CBScale()->currentText().toStdString(), std::to_string(c.Zoom) + "%") << c.Typed;
    }
    // "Cała strona" shows the whole page.
    form_->CBScale()->setCurrentIndex(9);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand.
    emit form_->CBScale()->activated(9);
    QTest::qWait(20);
    EXPECT_EQ(child->WPRichText1().AutoZoom(), wpAutoZoomFullPage);
    EXPECT_EQ(child->WPRichText1().LayoutMode(), 7);
    ov::test::KeepShot(form_.get(), "lirna-whole-page.png");
}

TEST_F(LirnaWindowTest, ToolBarVisibilityLastsAcrossRestarts)
{
    QToolBar* table = form_->ToolBar("TBTable");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    form_->Action("MTBTable")->trigger();
    EXPECT_FALSE(table->isVisible());
    // The old window must end before the next one is made. Assigning a new window straight to
    // form_ would construct it, and let it read the store, before the old one is destroyed.
    form_.reset();
    // The default given is true, so false can only come from a stored value.
    EXPECT_FALSE(StoreReadBool("VTBTable", "Lirna", true));

    form_ = std::make_unique<TWPMainForm>();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    EXPECT_FALSE(form_->ToolBar("TBTable")->isVisible());
    EXPECT_FALSE(form_->Action("MTBTable")->isChecked());
    EXPECT_TRUE(form_->ToolBar("TBStandard")->isVisible());
    ov::test::KeepShot(form_.get(), "lirna-tool-bars.png");
    // "Ustawienia domyślne" shows every tool bar again.
    form_->Action("MDefaultBars")->trigger();
    EXPECT_TRUE(form_->ToolBar("TBTable")->isVisible());
    EXPECT_TRUE(form_->Action("MTBTable")->isChecked());
}

// Reads in binary, so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LirnaWindowTest, AutosaveWritesACompleteBackupKeepsItOnFailureAndClosingRemovesIt)
{
    TWPMDIChild* child = form_->CreateMDIChild("");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->AutoSave());  // unmodified: nothing written
    EXPECT_TRUE(child->BackupFileName().empty());

    child->WPRichText1().setFocus();
    QTest::keyClicks(&child->WPRichText1(), "Pierwsza");
    QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
    ASSERT_TRUE(child->AutoSave());
    // Copied, because the path is still needed after the close has ended the document window.
    const std::string backup = child->BackupFileName();
    const std::string name = std::filesystem::path(backup).filename().string();
    // The name is the caption, a dot, digit groups of 4, 2, 2, 2, 2, 2 and 3 joined by hyphens,
    // then ".bak".
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Bez nazwy 1\.\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d-\d{3}\.bak)"))) << name;
    // A backup is not a save: the document stays modified, so closing it still asks.
    EXPECT_TRUE(child->WPRichText1().GetModified());
    EXPECT_FALSE(std::filesystem::exists(backup + ".part"));
    const std::string good = ReadAll(backup);
    // The native document, straight from the writer, for its owner's eyes only.
    EXPECT_EQ(good, child->WPRichText1().SaveToString("WPT"));
    EXPECT_EQ(std::filesystem::status(backup).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        TWPRichText reader;
        // A separate editor reads the backup, which shows that it can be loaded without the window
        // that wrote it.
        ASSERT_TRUE(reader.LoadFromFile(backup));
        EXPECT_NE(reader.GetAsString().find("Pierwsza"), std::string::npos);
    }

    // A write that cannot finish keeps the last good copy and says so once.
    std::filesystem::create_directory(backup + ".part");
    QTest::keyClicks(&child->WPRichText1(), " druga");
    QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
    // A directory now stands where the ".part" file would be written, so autosave fails. One
    // answer is queued for the single error message.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(child->AutoSave());
    EXPECT_EQ(ReadAll(backup), good);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Icon, TMsgIcon::Error);
    std::filesystem::remove(backup + ".part");

    dialogs_.AnswerMessage(TMsgResult::No);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(20);
    EXPECT_TRUE(form_->Children().empty());
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(LirnaWindowTest, NewOnStartOpensANewDocumentOnlyWhenNoFileIsGiven)
{
    // Stored before the next window is constructed; the one from SetUp started without the option.
    StoreWriteBool(true, "NewOnStart", "main");
    // The other tests start without it, whatever happens here.
    struct TReset {
        // A failed ASSERT returns from the test body, and the destructor runs then as well.
        ~TReset() { StoreWriteBool(false, "NewOnStart", "main"); }
    } reset;
    form_ = std::make_unique<TWPMainForm>();
    form_->show();
    QTest::qWait(50);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->windowTitle().toStdString(), "Bez nazwy 1");
    EXPECT_EQ(form_->PagePanel()->text().toStdString(), "Strona: 1/1");

    // Of two names, the first opens, as with a second start and dropped files.
    form_ = std::make_unique<TWPMainForm>();
    // The names are given between construction and show, so the choice of what to open must come
    // later. NewOnStart is still true, yet no untitled window appears beside the file.
    form_->SetStartFiles({kLetter, kLetter});
    form_->show();
    QTest::qWait(50);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->windowTitle().toStdString(), "formatting.rtf");
}

TEST_F(LirnaWindowTest, TwoDroppedFilesOpenTheFirst)
{
    // Two copies under different names, so the caption tells which of them was opened.
    const ov::test::TempFolder folder("lirna_drop");
    std::filesystem::copy_file(kLetter, folder / "a.rtf");
    std::filesystem::copy_file(kLetter, folder / "b.rtf");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder / "a.rtf")),
                  QUrl::fromLocalFile(QString::fromStdString(folder / "b.rtf"))});
    const QPointF at(form_->width() / 2.0, form_->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    QTest::qWait(50);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->windowTitle().toStdString(), "a.rtf");
}

TEST_F(LirnaWindowTest, SecondStartWithARelativeNameOpensInTheFirst)
{
    const ov::test::TempFolder folder("lirna_second");
    std::filesystem::copy_file(kLetter, folder / "druga.rtf");
    std::filesystem::copy_file(kLetter, folder / "trzecia.rtf");
    // Local to the test body, so it ends before TearDown destroys the window that its handler
    // uses.
    TOneInstance instance("lirna");
    // The handler is taken when the instance starts serving, as the program sets it.
    instance.OnParamLine = [this](const std::string& line) { form_->QueueParamLine(line); };
    ASSERT_EQ(instance.Start({"lirna"}), irFirst);
    QProcess second;
    // The relative names exist only in this folder, so the first instance can find the file only
    // if the second start's working directory is taken into account.
    second.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(OV_LIRNA_PROGRAM, {"druga.rtf", "trzecia.rtf"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Waits up to 30 seconds (600 times 50 ms). waitForFinished would block this thread, while
    // qWait keeps handling the events of the first instance and its window.
    for (int i = 0; i < 600 && second.state() != QProcess::NotRunning; ++i) QTest::qWait(50);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    for (int i = 0; i < 100 && form_->Children().empty(); ++i) QTest::qWait(20);
    // A little longer than needed for the first document, so that a second one opened by mistake
    // would show in the count.
    QTest::qWait(100);
    // Only the first name of the line opens.
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(form_->Children()[0]->FileName(), folder / "druga.rtf");
    EXPECT_EQ(form_->Children()[0]->windowTitle().toStdString(), "druga.rtf");
}

}  // namespace
}  // namespace ov::lirna
