// A password-protected workbook opened in Rubrikant's window as a person opens it: the password
// typed into the program's own password dialog, a wrong one answered by a message and asked
// again, Esc closing the window without a word; the opened workbook saved and read back holds
// what the reader reads from the encrypted file. A save of a workbook opened with its password,
// which writes no encryption, asks first: Save, Save As and the save of the close and quit
// questions; No leaves the file as it was and the window changed.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/main_form.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_opening.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/adapter/format_records.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

std::string PasswordData(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/" + name;
}

// The reader's canonical dump of a file, read with a password when it is encrypted.
ov::test::TWorkbookDump ReaderDump(const std::string& path, const std::u16string& password = {})
{
    xls::TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(path);
    if (!password.empty()) book.OnPassword = [&](std::u16string& given) { given = password; };
    book.Read();
    ov::test::TDumpOptions options;
    // The grid has no merged cells and keeps no paper size; it shows built-in dates in the
    // locale's form.
    options.MergesCentredAcross = true;
    options.PaperSize = false;
    options.LocaleDateFormat = xlsrec::BuiltInFormat;
    ov::test::TWorkbookDump dump = ov::test::DumpWorkbook(book, options);
    // Row heights: the grid saves a row sized to its text at the height its own fonts give it,
    // a point off another program's for some fonts, encrypted file or not.
    std::erase_if(dump, [](const auto& line) { return line.first.find("!row ") != std::string::npos; });
    return dump;
}

// What the user does in one modal window: the dialog it must be, the text typed (into the
// password line) and the key that ends it.
struct TPasswordStep {
    enum { PasswordDialog, WrongPasswordMessage, DroppedObjectsMessage } Window;
    const char* Typed;
    Qt::Key Key;
};

struct TPasswordCase {
    const char* Name;
    const char* File;  // in the test data
    const char16_t* Password;  // the right one
    // The same workbook unencrypted, written by the same program from the same source.
    const char* Plain;
    std::vector<TPasswordStep> Steps;
    bool Opens;
};

using RubrikantWindow = dialog_test::TMainFormTest;

class PasswordWindowTest : public RubrikantWindow, public ::testing::WithParamInterface<TPasswordCase> {
protected:
    // Answers the modal windows of the opening one after another, as the steps say, each checked
    // to be the window expected and kept as a picture.
    void Answer(const std::vector<TPasswordStep>& steps, size_t at = 0)
    {
        if (at >= steps.size()) return;
        ov::test::WhenModal([this, &steps, at](QWidget* modal) {
            const TPasswordStep& step = steps[at];
            const std::string shot = std::string(GetParam().Name) + "_" + std::to_string(at + 1) + ".png";
            ++answered_;
            if (step.Window == TPasswordStep::PasswordDialog) {
                auto* dialog = qobject_cast<QInputDialog*>(modal);
                EXPECT_NE(dialog, nullptr) << at;
                auto* line = modal->findChild<QLineEdit*>();
                EXPECT_NE(line, nullptr) << at;
                if (dialog && line) {
                    EXPECT_EQ(dialog->windowTitle().toStdString(), kPasswordCaption);
                    EXPECT_EQ(dialog->labelText().toStdString(),
                              "Plik \"" + FileName() + "\" jest chroniony hasłem. Podaj hasło:");
                    // The characters typed are not shown.
                    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
                    ov::test::TypeText(line, QString::fromUtf8(step.Typed));
                    EXPECT_EQ(line->displayText().contains(QString::fromUtf8(step.Typed)),
                              std::string(step.Typed).empty());
                }
            } else if (step.Window == TPasswordStep::DroppedObjectsMessage) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                EXPECT_NE(box, nullptr) << at;
                if (box) { EXPECT_EQ(box->windowTitle().toStdString(), kDroppedObjectsCaption); }
            } else {
                auto* box = qobject_cast<QMessageBox*>(modal);
                EXPECT_NE(box, nullptr) << at;
                if (box) {
                    EXPECT_EQ(box->windowTitle().toStdString(), kWrongPasswordCaption);
                    EXPECT_EQ(box->text().toStdString(), "Podane hasło do pliku \"" + FileName() +
                                                             "\" jest nieprawidłowe. Sprawdź wielkość liter i "
                                                             "spróbuj ponownie.");
                }
            }
            ov::test::KeepShot(modal, QString::fromStdString(shot));
            Answer(steps, at + 1);
            QTest::keyClick(modal, step.Key);
        });
    }

    static std::string FileName() { return std::filesystem::path(GetParam().File).filename().string(); }

    size_t answered_ = 0;
};

TEST_P(PasswordWindowTest, OpensWithTheRightPasswordAndGoesQuietlyWhenCancelled)
{
    const TPasswordCase& c = GetParam();
    const std::string file = PasswordData(c.File);
    Answer(c.Steps);
    TMDIChild* child = form_->CreateMDIChild(file);
    EXPECT_EQ(answered_, c.Steps.size());
    // Nothing else was asked or said.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ov::test::KeepShot(form_.get(), QString::fromStdString(std::string(c.Name) + "_window.png"));
    if (!c.Opens) {
        EXPECT_EQ(child, nullptr);
        EXPECT_TRUE(form_->Children().empty());
        return;
    }
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(form_->Children().size(), 1u);
    EXPECT_EQ(child->FileName, file);
    EXPECT_EQ(child->windowTitle().toStdString(), FileName());

    // Saved and read back, the workbook holds what the reader reads from the encrypted file,
    // and from the same workbook unencrypted.
    const ov::test::TempFolder folder("rubrikant_password");
    const std::string saved = folder / "odszyfrowany.xls";
    child->Grid().SaveFile(saved, grid::kFileExcel5);
    const ov::test::TWorkbookDump got = ReaderDump(saved);
    for (const ov::test::TWorkbookDump& expected : {ReaderDump(file, c.Password), ReaderDump(PasswordData(c.Plain))}) {
        EXPECT_GT(expected.size(), 20u);
        std::string differences;
        for (const std::string& line : ov::test::DumpDifferences(expected, got)) differences += line + "\n";
        EXPECT_TRUE(differences.empty()) << differences;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PasswordWindowTest,
    ::testing::Values(
        TPasswordCase {"password_right",
                       "xls/fixture_lo_biff8_password.xls",
                       u"password",
                       "xls/fixture_lo_biff8.xls",
                       // Its merged cells are named once it is open.
                       {{TPasswordStep::PasswordDialog, "password", Qt::Key_Return},
                        {TPasswordStep::DroppedObjectsMessage, "", Qt::Key_Return}},
                       true},
        // Formulas, names, dates and an array; a password of Polish letters, and a wrong one
        // that differs from it in their case alone.
        TPasswordCase {"password_wrong_then_right",
                       "rubrikant/kept_lo_password.xls",
                       u"tajne hasło",
                       "rubrikant/kept_lo.xls",
                       {{TPasswordStep::PasswordDialog, "Tajne Hasło", Qt::Key_Return},
                        {TPasswordStep::WrongPasswordMessage, "", Qt::Key_Return},
                        {TPasswordStep::PasswordDialog, "", Qt::Key_Return},
                        {TPasswordStep::WrongPasswordMessage, "", Qt::Key_Return},
                        {TPasswordStep::PasswordDialog, "tajne hasło", Qt::Key_Return}},
                       true},
        TPasswordCase {"password_cancelled",
                       "rubrikant/kept_lo_password.xls",
                       u"tajne hasło",
                       "rubrikant/kept_lo.xls",
                       {{TPasswordStep::PasswordDialog, "zle", Qt::Key_Return},
                        {TPasswordStep::WrongPasswordMessage, "", Qt::Key_Return},
                        {TPasswordStep::PasswordDialog, "", Qt::Key_Escape}},
                       false}),
    [](const ::testing::TestParamInfo<TPasswordCase>& info) { return std::string(info.param.Name); });

// A workbook opened with the password the user typed, in a window whose questions are answered
// from a script: every save of it writes no encryption, and asks first.
class UnencryptedSaveTest : public RubrikantWindow {
protected:
    void SetUp() override
    {
        RubrikantWindow::SetUp();
        std::filesystem::copy_file(PasswordData("rubrikant/kept_lo_password.xls"), file_);
        original_ = ov::test::ReadWholeFile(file_);
        dialogs_.AnswerText("tajne hasło");
        child_ = form_->CreateMDIChild(file_);
        ASSERT_NE(child_, nullptr);
        ASSERT_EQ(dialogs_.Questions().size(), 1u);
        EXPECT_EQ(dialogs_.Questions()[0].Kind, "Password");
    }
    void TearDown() override
    {
        RubrikantWindow::TearDown();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }

    grid::TGridWidget* Grid() { return child_->Control().Grid(); }
    // Types text into G1 of the first sheet, a cell the file leaves free.
    void EnterInG1(const char* text)
    {
        grid::TGridWidget* grid = Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 7).center());
        ov::test::TypeText(grid, QString::fromUtf8(text));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(child_->ModifiedMark());
    }
    void PressSave() { QTest::keySequence(Grid(), QKeySequence::Save); }
    // The questions asked from the index-th on (from 0), each as its caption.
    std::vector<std::string> CaptionsFrom(size_t index) const
    {
        std::vector<std::string> captions;
        for (size_t i = index; i < dialogs_.Questions().size(); ++i) captions.push_back(dialogs_.Questions()[i].Caption);
        return captions;
    }
    // Nothing was written and the window holds the change, still marked.
    void KeptAsItWas()
    {
        EXPECT_EQ(ov::test::ReadWholeFile(file_), original_);
        ASSERT_EQ(form_->Children().size(), 1u);
        EXPECT_TRUE(form_->isVisible());
        EXPECT_TRUE(child_->ModifiedMark());
        EXPECT_EQ(child_->FileName, file_);
        EXPECT_EQ(child_->Grid().GetCellText(1, 7), u"7");
    }
    // The value of G1 in the saved file, opened in a second window: no password is asked.
    // (The window holding the file would only come forward: a second grid opens it as a window
    // does.)
    std::u16string SavedG1()
    {
        const size_t asked = dialogs_.Questions().size();
        grid::TGridWorkbook reopened;
        TOpeningWindow window;
        const TOpeningResult result = TWorkbookOpening(reopened, window).Open(file_, 2);
        EXPECT_EQ(dialogs_.Questions().size(), asked);
        if (result.Close) return u"(not opened)";
        return reopened.GetCellText(1, 7);
    }

    const ov::test::TempFolder folder_ {"rubrikant_unencrypted_save"};
    const std::string file_ = folder_ / "tajne.xls";
    std::string original_;
    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_ {dialogs_};
    TMDIChild* child_ = nullptr;
};

TEST_F(UnencryptedSaveTest, NoToTheQuestionOfAnySaveLeavesTheFileAndTheWindowAsTheyWere)
{
    EnterInG1("7");
    // Ctrl+S.
    dialogs_.AnswerMessage(TMsgResult::No);
    PressSave();
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    const TDialogQuestion& question = dialogs_.Questions()[1];
    EXPECT_EQ(question.Kind, "MessageBox");
    EXPECT_EQ(question.Caption, "Zapis bez hasła");
    EXPECT_EQ(question.Text, "Skoroszyt „tajne.xls” był chroniony hasłem. Rubrikant zapisuje skoroszyty bez "
                             "szyfrowania: zapisany plik będzie można otworzyć bez hasła. Czy zapisać mimo to?");
    EXPECT_EQ(question.Icon, TMsgIcon::Warning);
    EXPECT_EQ(question.Buttons, TMsgButtons::YesNoDefaultNo);
    KeptAsItWas();

    // Save As under another name, in another type: nothing is written there either.
    for (const char* name : {"kopia.xls", "kopia.vts", "kopia.txt"}) {
        SCOPED_TRACE(name);
        const size_t asked = dialogs_.Questions().size();
        dialogs_.AnswerFiles({folder_ / name});
        dialogs_.AnswerMessage(TMsgResult::No);
        form_->Action("FileSaveAs")->trigger();
        EXPECT_EQ(CaptionsFrom(asked), (std::vector<std::string> {"Zapisz jako", "Zapis bez hasła"}));
        EXPECT_FALSE(std::filesystem::exists(folder_ / name));
        KeptAsItWas();
    }

    // Closing the window: Yes to saving the changes, No to saving without the password; the
    // save did not happen, so the window asks again, and Cancel keeps it.
    size_t asked = dialogs_.Questions().size();
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(child_->parentWidget()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CaptionsFrom(asked), (std::vector<std::string> {kAppTitle, "Zapis bez hasła", kAppTitle}));
    KeptAsItWas();

    // Quitting: the same answers cancel the quit.
    asked = dialogs_.Questions().size();
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(form_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CaptionsFrom(asked), (std::vector<std::string> {kAppTitle, "Zapis bez hasła"}));
    KeptAsItWas();
}

TEST_F(UnencryptedSaveTest, YesSavesWithoutThePasswordAndIsNotAskedAgain)
{
    EnterInG1("7");
    dialogs_.AnswerMessage(TMsgResult::Yes);
    PressSave();
    EXPECT_EQ(CaptionsFrom(1), (std::vector<std::string> {"Zapis bez hasła"}));
    EXPECT_FALSE(child_->ModifiedMark());
    EXPECT_EQ(SavedG1(), u"7");

    // The window now holds an ordinary workbook: the next saves ask nothing.
    const size_t asked = dialogs_.Questions().size();
    EnterInG1("8");
    PressSave();
    EXPECT_FALSE(child_->ModifiedMark());
    EXPECT_EQ(SavedG1(), u"8");
    dialogs_.AnswerFiles({folder_ / "kopia.xls"});
    form_->Action("FileSaveAs")->trigger();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "kopia.xls"));
    EXPECT_EQ(CaptionsFrom(asked), (std::vector<std::string> {"Zapisz jako"}));
}

TEST_F(UnencryptedSaveTest, TheQuitQuestionsYesSavesAfterTheSecondYes)
{
    EnterInG1("7");
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerMessage(TMsgResult::Yes);
    EXPECT_TRUE(form_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CaptionsFrom(1), (std::vector<std::string> {kAppTitle, "Zapis bez hasła"}));
    EXPECT_TRUE(form_->Children().empty());
    xls::TXLSWorkbook book;
    book.Filename = Utf8ToUtf16(file_);
    // Without a password.
    ASSERT_NO_THROW(book.Read());
    ov::test::TDumpOptions options;
    const ov::test::TWorkbookDump dump = ov::test::DumpWorkbook(book, options);
    EXPECT_EQ(dump.count("0!G1"), 1u);
}

// The question as the program shows it: Enter answers No.
TEST_F(UnencryptedSaveTest, EnterAtTheQuestionKeepsTheFile)
{
    EnterInG1("7");
    TQtCommonDialogs real;
    const TDialogsOverride useReal(real);
    bool shown = false;
    ov::test::WhenModal([&](QWidget* modal) {
        shown = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->windowTitle().toStdString(), "Zapis bez hasła");
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        }
        ov::test::KeepShot(modal, "unencrypted_save_question.png");
        QTest::keyClick(modal, Qt::Key_Return);
    });
    PressSave();
    EXPECT_TRUE(shown);
    KeptAsItWas();
}

}  // namespace
}  // namespace ov::rubrikant
