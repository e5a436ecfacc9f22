// Save As through the real file dialog: each of the four types chosen there by keys, the name
// typed as a person types it, the one-sheet warning answered; the file is read back by the
// project's reader of its format and its first bytes are those of the format.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/qt_translation.h"
#include "rubrikant/file_types.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/support/file_size_limit.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant::dialog_test {
namespace {

std::string Head(const std::string& file, size_t count)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    return bytes.substr(0, count);
}

using SaveTypesTest = DialogWindowTest;

// Charts and controls are kept by the grid's own format and by .xls: only a save as text, which
// keeps no object, warns that they will be lost, and No writes nothing.
TEST_F(SaveTypesTest, OnlyATypeThatDropsObjectsWarnsOfThem)
{
    const ov::test::TempFolder folder("rubrikant_object_types");
    Book().SetCellText(1, 1, u"10");
    int32_t id = 0;
    Book().CreateControlObject(2, 2, 3.5F, 3, id, grid::goButton, u"Przycisk", u"", u"", 0);
    Book().CreateChartObject(4, 2, 8, 12, id, u"A1:A1", grid::gcColumn);
    struct Case {
        int32_t type;
        const char* name;
        bool warned;
    } cases[] = {
        {ftVts, "obiekty.vts", false},
        {ftExcel5, "obiekty.xls", false},
        {ftExcel4, "obiekty4.xls", false},
        {ftText, "obiekty.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder / c.name;
        const size_t asked = dialogs_.Questions().size();
        if (c.warned) dialogs_.AnswerMessage(TMsgResult::No);
        EXPECT_EQ(child_->SaveAs(file, c.type), !c.warned);
        ASSERT_EQ(dialogs_.Questions().size(), asked + (c.warned ? 1 : 0));
        if (c.warned) {
            EXPECT_EQ(dialogs_.Questions()[asked].Caption, "Ostrzeżenie - możliwa utrata danych");
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            EXPECT_TRUE(std::filesystem::exists(file));
        }
    }
}

TEST_F(SaveTypesTest, EveryTypeChosenInTheRealDialogIsWrittenAndReadsBack)
{
    ASSERT_TRUE(InstallQtTranslation());
    const ov::test::TempFolder folder("rubrikant_types");
    Book().SetCellText(1, 1, u"Łódź");
    Book().SetNumSheets(2);
    Book().SetSheet(2);
    Book().SetCellText(1, 1, u"drugi");
    Book().SetSheet(1);
    child_->RefreshGrid();
    child_->FileName = folder / "zeszyt.xls";
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    struct Case {
        int type;  // in the dialog's list, from 1
        const char* typed;
        const char* written;
        bool warned;  // one sheet only: the warning, answered with Enter (OK)
        std::string head;
        int32_t sheets;  // read back
    } cases[] = {
        {ftVts, "polski", "polski.vts", false, "OVTS", 2},
        {ftExcel4, "polski", "polski.xls", true, compound, 1},
        {ftText, "polski", "polski.txt", true, "Łódź", 1},
        {ftExcel5, "piąty", "piąty.xls", false, compound, 2},
        {ftVts, "tabela.txt", "tabela.txt", true, "Łódź", 1},  // the extension typed picks its type
        {ftText, "obcy.abc", "obcy.abc", true, "Łódź", 1},  // one of its own: the name as typed
        // Another program's extension: the file does not pretend to be of its format.
        {ftExcel5, "plan.xlsx", "plan.xlsx.xls", false, compound, 2},
        {ftText, "plan.ODS", "plan.ODS.txt", true, "Łódź", 1},
        // No binary workbook under a text name: values separated otherwise are no type of ours.
        {ftExcel5, "wyciag.csv", "wyciag.csv.xls", false, compound, 2},
    };
    TQtCommonDialogs qt;
    TDialogsOverride real(qt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        QString warning;
        ov::test::WhenModal([&](QWidget* w) {
            if (c.warned) {
                ov::test::WhenModal([&](QWidget* box) {
                    if (auto* message = qobject_cast<QMessageBox*>(box)) warning = message->text();
                    ov::test::KeepShot(box, "rubrikant_one_sheet_warning.png");
                    QTest::keyClick(box, Qt::Key_Return);
                });
            }
            ov::test::ChooseFileTypeAndName(w, c.type, QString::fromUtf8(c.typed),
                                            QStringLiteral("rubrikant_save_as_%1.png").arg(c.type));
        });
        ASSERT_TRUE(child_->SaveAsDialog());
        const std::string file = folder / c.written;
        EXPECT_EQ(child_->FileName, file);
        EXPECT_EQ(warning.startsWith(QStringLiteral("Wybrany format pliku nie obsługuje skoroszytów")), c.warned)
            << warning.toStdString();
        EXPECT_EQ(Head(file, c.head.size()), c.head);
        if (c.head == compound) {
            xls::TXLSWorkbook reader;
            reader.Filename = Utf8ToUtf16(file);
            reader.Read();
            ASSERT_EQ(reader.Sheets().Count(), c.sheets);
            EXPECT_EQ(reader.GetSheet(0).GetCellText(0, 0), u"Łódź");
        } else {
            grid::TGridWorkbook reread;
            int16_t type = 0;
            reread.LoadFile(file, type);
            EXPECT_EQ(type, c.head == "OVTS" ? grid::kFileVts : grid::kFileText);
            EXPECT_EQ(reread.GetNumSheets(), c.sheets);
            EXPECT_EQ(reread.GetCellText(1, 1), u"Łódź");
        }
    }
    // Nothing else was written: no name got a second extension.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(cases));
}

// In the real dialog, a name typed whose type's extension makes another name: the one question
// about replacing a file names the file written, for every type; the dialog asks nothing of the
// name typed. No shows the dialog again with the name typed; Yes replaces the file named.
TEST_F(SaveTypesTest, TheReplaceQuestionNamesTheFileWritten)
{
    ASSERT_TRUE(InstallQtTranslation());
    const ov::test::TempFolder folder("rubrikant_replace_real");
    Book().SetCellText(1, 1, u"Łódź");
    child_->RefreshGrid();
    child_->FileName = folder / "zeszyt.xls";
    struct Case {
        int type;
        const char* typed;
        const char* written;
        const char* proposed;  // when the dialog shows again
    } cases[] = {
        {ftExcel5, "wyciag.csv", "wyciag.csv.xls", "wyciag.csv"},
        {ftExcel4, "plan.xlsx", "plan.xlsx.xls", "plan.xlsx"},
        {ftText, "plan.ods", "plan.ods.txt", "plan.ods"},
        {ftVts, "nowy", "nowy.vts", "nowy"},
    };
    TQtCommonDialogs qt;
    TDialogsOverride real(qt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string typed = folder / c.typed;
        const std::string written = folder / c.written;
        ov::test::WriteWholeFile(typed, "wpisany");
        ov::test::WriteWholeFile(written, "zapisany");
        for (const bool yes : {false, true}) {
            QStringList asked;
            QString proposed;
            ov::test::WhenModal([&](QWidget* w) {
                ov::test::WhenModal([&](QWidget* box) {
                    auto* message = qobject_cast<QMessageBox*>(box);
                    ASSERT_NE(message, nullptr);
                    asked << message->text();
                    ov::test::KeepShot(box, "rubrikant_replace_question.png");
                    if (!yes) {
                        ov::test::WhenModal([&](QWidget* again) {
                            if (auto* edit = again->findChild<QLineEdit*>("fileNameEdit")) proposed = edit->text();
                            QTest::keyClick(again, Qt::Key_Escape);
                        });
                    }
                    message->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                });
                ov::test::ChooseFileTypeAndName(w, c.type, QString::fromUtf8(c.typed));
            });
            EXPECT_EQ(child_->SaveAsDialog(), yes);
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].toStdString(), written + " już istnieje.\r\nCzy chcesz go zastąpić?");
            EXPECT_EQ(ov::test::ReadWholeFile(typed), "wpisany");
            if (yes) {
                EXPECT_EQ(child_->FileName, written);
                EXPECT_NE(ov::test::ReadWholeFile(written), "zapisany");
            } else {
                EXPECT_EQ(proposed.toStdString(), c.proposed);
                EXPECT_EQ(ov::test::ReadWholeFile(written), "zapisany");
            }
        }
    }
}

// A formula text from another program's file that nothing here reads goes into an .xls file as its
// last value; the save names the cells, the workbook keeps the formulas. Many cells are named up to
// a count, the rest counted.
TEST_F(SaveTypesTest, FormulasSavedAsValuesAreNamed)
{
    const ov::test::TempFolder folder("rubrikant_types");
    for (int32_t row = 2; row <= 24; ++row) {
        Book().SetActiveCell(row, 3);
        Book().SetImportedFormula(u"=SUM((B1", {grid::ECellKind::Number, double(row), false, u""});
    }
    dialogs_.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(child_->SaveAs(folder / "wartosci.xls", ftExcel5));
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    const std::string& text = dialogs_.Questions()[0].Text;
    EXPECT_EQ(text.rfind("Formuł w tych komórkach nie można zapisać", 0), 0u) << text;
    EXPECT_NE(text.find(": Arkusz1!C2, Arkusz1!C3, "), std::string::npos) << text;
    EXPECT_NE(text.find("Arkusz1!C21 i 3 innych"), std::string::npos) << text;
    EXPECT_EQ(text.find("Arkusz1!C22"), std::string::npos) << text;
    EXPECT_EQ(dialogs_.Questions()[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(Book().GetCellFormula(2, 3), u"=SUM((B1");
    xls::TXLSWorkbook reader;
    reader.Filename = Utf8ToUtf16(folder / "wartosci.xls");
    reader.Read();
    EXPECT_EQ(reader.GetSheet(0).GetFloat(2, 1), 2);
    // The workbook's own format keeps the formulas: nothing to say.
    ASSERT_TRUE(child_->SaveAs(folder / "wartosci.vts", ftVts));
    EXPECT_EQ(dialogs_.Questions().size(), 1u);
}

// A text holds no formula: Ctrl+S of a text with a formula typed into it asks, naming the cells,
// before it writes their values; No writes nothing, Yes writes the values and the workbook keeps
// its formulas. A save in the grid's own format keeps them: nothing to ask.
TEST_F(SaveTypesTest, ASaveAsTextAsksBeforeItWritesFormulasAsValues)
{
    const ov::test::TempFolder folder("rubrikant_text_formulas");
    const std::string file = folder / "tab.txt";
    const std::string text = "Nazwa\tKwota\nChleb\t3,2\nMas\xC5\x82o\t4,5\n";
    ov::test::WriteWholeFile(file, text);
    TMDIChild* child = form_->CreateMDIChild(file);
    ASSERT_NE(child, nullptr);
    grid::TGridWidget* grid = child->Control().Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(4, 2).center());
    ov::test::TypeText(grid, QStringLiteral("=B2+B3"));
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(5, 2).center());
    ov::test::TypeText(grid, QStringLiteral("=B4*2"));
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(child->Grid().GetCellText(4, 2), u"7,7");

    dialogs_.AnswerMessage(TMsgResult::No);
    form_->Action("FileSave")->trigger();
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    const TDialogQuestion& asked = dialogs_.Questions()[0];
    EXPECT_EQ(asked.Text,
              "Plik tekstowy nie zawiera formuł: w pliku zostaną zapisane ostatnie wartości formuł z tych komórek, a "
              "w otwartym skoroszycie formuły pozostaną: B4, B5.\r\n\r\nCzy zapisać mimo to?");
    EXPECT_EQ(asked.Caption, "Ostrzeżenie - możliwa utrata danych");
    EXPECT_EQ(asked.Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ov::test::ReadWholeFile(file), text);
    EXPECT_TRUE(child->ModifiedMark());

    dialogs_.AnswerMessage(TMsgResult::Yes);
    form_->Action("FileSave")->trigger();
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(ov::test::ReadWholeFile(file), text + "\t7,7\n\t15,4\n");
    EXPECT_FALSE(child->ModifiedMark());
    EXPECT_EQ(child->Grid().GetCellFormula(4, 2), u"=B2+B3");

    ASSERT_TRUE(child->SaveAs(folder / "tab.vts", ftVts));
    EXPECT_EQ(dialogs_.Questions().size(), 2u);
}

// A save on a disk that fills (here no file may grow past 1 KiB: the system refuses the write as
// too large; on a full disk it says "Brak miejsca na dysku") says why in the user's words, as the
// opening's messages do, with the technical text only in the details; the file on disk stays as
// it was.
TEST_F(SaveTypesTest, AFailedSaveSaysWhyInPolish)
{
    const ov::test::TempFolder folder("rubrikant_full_disk");
    for (int32_t row = 1; row <= 300; ++row)
        Book().SetCellText(row, 1, u"Wiersz, który nie zmieści się na dysku " + Utf8ToUtf16(std::to_string(row)));
    for (const auto& [type, name] : std::vector<std::pair<int32_t, std::string>> {
             {ftExcel5, "pelny.xls"}, {ftVts, "pelny.vts"}, {ftText, "pelny.txt"}}) {
        SCOPED_TRACE(name);
        const std::string file = folder / name;
        {
            std::ofstream old(file, std::ios::binary);
            old << "stary plik";
        }
        const size_t asked = dialogs_.Questions().size();
        dialogs_.AnswerMessage(TMsgResult::Ok);
        {
            const ov::test::TFileSizeLimit limit(1024);
            EXPECT_FALSE(child_->SaveAs(file, type));
        }
        ASSERT_EQ(dialogs_.Questions().size(), asked + 1);
        const TDialogQuestion& told = dialogs_.Questions().back();
        EXPECT_EQ(told.Icon, TMsgIcon::Error);
        EXPECT_EQ(told.Text, "Nie można zapisać pliku \"" + file + "\".\nPlik jest zbyt duży.");
        EXPECT_EQ(told.Details, "Cannot write file \"" + file + "\": " + std::strerror(EFBIG));
        EXPECT_EQ(Head(file, 100), "stary plik");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace ov::rubrikant::dialog_test
