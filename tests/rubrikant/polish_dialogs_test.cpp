// Every dialog and message of Rubrikant's commands, opened through the commands with the real
// common dialogs and Qt's Polish texts, shows no English word; pictures in OV_TEST_OUTPUT.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QMenuBar>

#include <map>

#include "grid/widget/grid_control.h"
#include "grid/widget/grid_dialogs.h"
#include "grid/widget/grid_widget.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_translation.h"
#include "rubrikant/file_types.h"
#include "rubrikant/ocx_translator.h"
#include "suite/paths.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/dialog_sweep.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant::dialog_test {
namespace {

// Texts Rubrikant shows in English because the program's own descriptions quote them so, and
// no Polish text replaces them; each with where it comes from.
const ov::test::TEnglishExceptions kQuotedEnglish = {
};

// Commands that open a dialog or ask without "..." in their captions.
const char* const kMoreCommands[] = {"PrintQuick"};

// Commands whose "..." opens nothing here, and why.
const std::map<QString, std::string> kNoWindow = {
    {"editClearDlg", "clears the selection with the Delete key, as its description says"},
    {"aobjName", "names the selected drawing object: there is none"},
    {"aobjProp", "shows the selected drawing object's properties: there is none"},
};

using PolishDialogsTest = DialogWindowTest;

TEST_F(PolishDialogsTest, EveryDialogOfTheCommandsIsPolish)
{
    ASSERT_TRUE(InstallQtTranslation());
    // The grid's own dialogs are translated by the dictionary, as the program's start-up does.
    TOcxTranslator translator(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat")));
    ASSERT_FALSE(translator.Dict().Titles().empty());
    TQtCommonDialogs qt;
    TDialogsOverride real(qt);
    Book().SetCellText(1, 1, u"Łódź");
    Book().SetCellText(2, 1, u"12,5");
    child_->RefreshGrid();
    std::vector<QAction*> more;
    for (const char* name : kMoreCommands) {
        ASSERT_NE(form_->Action(name), nullptr) << name;
        more.push_back(form_->Action(name));
    }
    const std::vector<QAction*> commands = ov::test::DialogCommands(form_->menuBar(), more);
    ASSERT_GT(commands.size(), 15u);
    std::vector<std::string> report =
        ov::test::SweepCommands(commands, "rubrikant_polish_", kQuotedEnglish, kNoWindow, form_.get());
    // The question a modified workbook asks before it closes.
    child_->SetModifiedMark(true);
    QAction close;
    QObject::connect(&close, &QAction::triggered, form_.get(), [this] {
        if (auto* area = form_->findChild<QMdiArea*>()) area->closeActiveSubWindow();
    });
    const ov::test::TSweepResult asked = ov::test::RunAndSweep(&close, "rubrikant_polish_close", kQuotedEnglish, form_.get());
    EXPECT_EQ(asked.Windows, 1);
    for (const std::string& english : asked.English) report.push_back("close: " + english);
    EXPECT_TRUE(report.empty()) << ov::test::ReportLines(report);
}

// What the dialogs say about a value they refuse, and what they show once open, is Polish too:
// a wrong colour, a number format that cannot be read, a wrong formula in the picker.
TEST_F(PolishDialogsTest, TheMessagesOfRefusedValuesArePolish)
{
    TOcxTranslator translator(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat")));
    struct Case {
        const char* Command;
        const char* Field;
        const char* Typed;
        const char* OkButton;  // empty: the dialog's button box
        const char* Message;   // what the message box says
    };
    const Case cases[] = {
        {"formatFont", "color", "czerwony", "", "Kolor nie ma postaci #RRGGBB: czerwony"},
        {"formatBorderDlg", "color", "czerwony", "", "Kolor nie ma postaci #RRGGBB: czerwony"},
        {"formatPatternDlg", "foreColor", "czerwony", "", "Kolor nie ma postaci #RRGGBB: czerwony"},
        {"formatCellNumberDlg", "format", "0.0\"", "", "Nieprawidłowy format liczbowy"},
        {"insertFormula", "e", "=SUM(A1", "BInsert", "Błąd w formule: Brak nawiasu zamykającego w funkcji"},
        {"insertFormula", "e", "=SUMA(A1)", "BInsert", "Błąd w formule: Nieznana nazwa funkcji SUMA"},
    };
    for (const Case& c : cases) {
        dialogs_.AnswerMessage(TMsgResult::Ok);
        QString preview;
        RunCommand(c.Command, [&](QWidget* dialog) {
            auto* field = Named<QLineEdit>(dialog, c.Field);
            ASSERT_NE(field, nullptr);
            field->setText(QString::fromUtf8(c.Typed));
            if (auto* shown = dialog->findChild<QLabel*>("preview")) preview = shown->text();
            if (*c.OkButton)
                Named<QAbstractButton>(dialog, c.OkButton)->click();
            else
                Named<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
            // The dialog stays open with what was typed; Cancel leaves it.
            ASSERT_TRUE(dialog->isVisible()) << c.Command;
            static_cast<QDialog*>(dialog)->reject();
        });
        ASSERT_FALSE(dialogs_.Questions().empty()) << c.Command;
        EXPECT_EQ(dialogs_.Questions().back().Kind, "MessageBox") << c.Command;
        EXPECT_EQ(dialogs_.Questions().back().Text, c.Message) << c.Command;
        if (std::string(c.Command) == "formatCellNumberDlg") {
            EXPECT_EQ(preview, QString::fromUtf8("(nieprawidłowy kod)"));
        }
    }
    // The question before a save as text, which loses a workbook's controls, reads as Polish is
    // written.
    ov::test::TempFolder folder("rubrikant_objects_question");
    Book().CreateObject(grid::goCheckBox, 2, 2, 4, 3);
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_FALSE(child_->SaveAs(folder / "zeszyt.txt", ftText));
    const std::string question = dialogs_.Questions().back().Text;
    EXPECT_NE(question.find("dokument. Jeśli będziesz kontynuował zapis dokumentu w obecnym formacie, niektóre"),
              std::string::npos)
        << question;
    EXPECT_TRUE(question.ends_with("Czy kontynuować operację?")) << question;
}

// Format -> Właściwości obiektu... and Nazwa obiektu... act on the object selected, whatever the
// sheet's first object is: a picture inserted before a button, the button clicked. They speak
// Polish: an empty name is refused as "Nazwa nie może być pusta", and without a selected object
// the dialogs say "Nie zaznaczono żadnego obiektu".
TEST_F(PolishDialogsTest, TheObjectDialogsActOnTheSelectedObjectInPolish)
{
    TOcxTranslator translator(TOcxDict::LoadFile(GetSettingsPath(0, "OcxDict.dat")));
    ov::test::TempFolder folder("rubrikant_object_dialogs");
    const std::string png = (folder.Path() / "obraz.png").string();
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    grid::TGridWidget* grid = child_->Control().Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 2).center());
    dialogs_.AnswerFiles({png});
    form_->Action("insertMetafile")->trigger();
    const int32_t picture = Book().GetFirstObject();
    ASSERT_NE(picture, 0);
    ASSERT_EQ(Book().GetObjectType(picture), grid::goPicture);
    const int32_t button = Book().CreateObject(grid::goButton, 6, 8, 8, 10);
    child_->RefreshGrid();
    // The picture clicked, then the button: the button alone is selected.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ObjectRect(*Book().FindObject(picture)).center());
    ASSERT_EQ(Book().SelectedObjects(), std::vector<int32_t> {picture});
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ObjectRect(*Book().FindObject(button)).center());
    ASSERT_EQ(Book().SelectedObjects(), std::vector<int32_t> {button});
    const std::u16string pictureName = Book().GetObjectName(picture);

    RunCommand("aobjProp", [&](QWidget* dialog) {
        Named<QLineEdit>(dialog, "text")->setText("Przelicz");
        Named<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(Book().GetObjectOptions(button).Text, u"Przelicz");
    dialogs_.AnswerMessage(TMsgResult::Ok);
    RunCommand("aobjName", [&](QWidget* dialog) {
        auto* name = Named<QLineEdit>(dialog, "objectName");
        auto* ok = Named<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok);
        // Empty, the name is refused and the dialog stays.
        name->setText("  ");
        ok->click();
        ASSERT_TRUE(dialog->isVisible());
        name->setText("Przeliczanie");
        ok->click();
    });
    ASSERT_FALSE(dialogs_.Questions().empty());
    EXPECT_EQ(dialogs_.Questions().back().Kind, "MessageBox");
    EXPECT_EQ(dialogs_.Questions().back().Text, "Nazwa nie może być pusta");
    EXPECT_EQ(Book().GetObjectName(button), u"Przeliczanie");
    EXPECT_EQ(Book().GetObjectName(picture), pictureName);

    // A cell clicked lets the objects go: no dialog opens, and the grid says why in Polish.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(12, 1).center());
    ASSERT_EQ(Book().GetSelectedObjectCount(), 0);
    for (grid::EGridDialog d : {grid::EGridDialog::ObjectName, grid::EGridDialog::ObjectOptions}) {
        try {
            grid::MakeGridDialog(d, Book(), nullptr);
            ADD_FAILURE() << "a dialog without a selected object";
        } catch (const grid::EGridError& e) {
            EXPECT_STREQ(e.what(), "Nie zaznaczono żadnego obiektu");
        }
    }
}

// Open starts in the folder of the workbook in front; an untitled one has none.
TEST_F(PolishDialogsTest, OpenStartsInTheFolderOfTheWorkbookInFront)
{
    ov::test::TempFolder folder("rubrikant_open_folder");
    dialogs_.AnswerCancel();
    form_->Action("FileOpen")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().InitialDir, "");
    child_->FileName = folder / "zeszyt.xls";
    dialogs_.AnswerCancel();
    form_->Action("FileOpen")->trigger();
    EXPECT_EQ(dialogs_.Questions().back().Kind, "OpenFiles");
    EXPECT_EQ(dialogs_.Questions().back().InitialDir, folder.Path().string());
}

}  // namespace
}  // namespace ov::rubrikant::dialog_test
