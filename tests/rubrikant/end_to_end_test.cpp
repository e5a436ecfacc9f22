// Rubrikant from start to end on book.xls, by keys and mouse as a person works: the start-up
// opens the workbook, a block is summed, the names sorted, a word replaced inside texts, rows
// filtered, the sheets reordered, a title merged and centred, and the workbook saved; the .xls
// reader then finds each of these in the saved file and every other cell and setting as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "rubrikant/grid_commands.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/main_form.h"
#include "rubrikant/search_dialogs.h"
#include "rubrikant/start_up.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/adapter/format_records.h"
#include "workbook/reader/sheet.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
// Named, so that the helpers stay apart when test files compile in one batch.
namespace end_to_end_test {

void KeepShot(QWidget& window, const char* name) { ov::test::KeepShot(&window, name); }

struct TReadBack {
    explicit TReadBack(const std::string& path)
    {
        reader.Filename = Utf8ToUtf16(path);
        reader.Read();
    }
    xls::TXLSWorkbook reader;
};

// The names sheet of book.xls: rows 2-13 hold a name, a first name, an amount and a place.
constexpr int32_t kNamesSheet = 3;
constexpr int32_t kFirstRow = 2, kLastRow = 13;
// Polish order: digits before letters, "ą", "ł", "ż" after their base letters.
const char* const kSortedNames[] = {"10", "9", "Abel", "Ąbel", "Kowalski", "Los", "Łoś", "Nowak", "Was", "Wąs",
                                    "Zak", "Żak"};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog_test::PrivateHome();
        if (QCoreApplication::instance() == nullptr) test::EnsureApplication();
        SetRubrikantSettingsFile();
        StartWordEngine();
    }
    void TearDown() override
    {
        if (form_)
            for (TMDIChild* child : form_->Children()) child->SetModifiedMark(false);
        form_.reset();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }
    grid::TGridWidget* Grid() { return child_->Control().Grid(); }
    grid::TGridWorkbook& Book() { return child_->Grid(); }
    void Click(int32_t row, int32_t col, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, Grid()->CellRect(row, col).center());
    }
    void Run(const char* action) { form_->Action(action)->trigger(); }
    // Runs a command whose modal dialog answer works and closes.
    void RunDialog(const char* action, std::function<void(QWidget*)> answer)
    {
        bool answered = false;
        ov::test::WhenModal([&answered, answer = std::move(answer)](QWidget* dialog) {
            answered = true;
            answer(dialog);
        });
        Run(action);
        EXPECT_TRUE(answered) << action;
    }

    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_{dialogs_};
    TFakePrinterService printer_;
    std::unique_ptr<TMainForm> form_;
    TMDIChild* child_ = nullptr;
};

TEST_F(EndToEndTest, BookIsSummedSortedReplacedMergedSavedAndReadBack)
{
    const test::TempFolder folder("rubrikant-e2e-book");
    const std::string original = std::string(OV_TEST_DATA) + "/rubrikant/book.xls";
    const std::string path = folder / "book.xls";
    std::filesystem::copy_file(original, path);

    // The start-up opens the file named on the command line on the first activation.
    form_ = std::make_unique<TMainForm>(printer_);
    // The opening names the merged cells the grid does not keep.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    form_->SetStartFiles({path});
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->HasActiveChild() && !form_->ActiveChild()->Opening; }, 20000));
    child_ = form_->ActiveChild();
    ASSERT_EQ(Book().GetNumSheets(), 4);

    // The names sheet, by its tab.
    QTabBar* tabs = child_->Control().SheetTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kNamesSheet - 1).center());
    ASSERT_EQ(Book().GetSheet(), kNamesSheet);

    // Names with their first names, amounts and places sorted by name.
    Click(kFirstRow, 1);
    Click(kLastRow, 4, Qt::ShiftModifier);
    Run("SortAZ");
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(Utf16ToUtf8(Book().GetCellText(kFirstRow + i, 1)), kSortedNames[i]) << i;

    // The amounts summed under them: C2:C14, the sum in C14.
    Click(kFirstRow, 3);
    Click(kLastRow + 1, 3, Qt::ShiftModifier);
    Run("Autosum");
    EXPECT_EQ(Book().GetCellFormula(kLastRow + 1, 3), u"=SUM(C2:C13)");

    // "Warszawa" replaced inside the places by the replace dialog.
    Click(1, 1);
    QTest::keySequence(Grid(), QKeySequence(Qt::CTRL | Qt::Key_H));
    TSearchDialog& replace = form_->Search().ReplaceDialog();
    ASSERT_TRUE(replace.isVisible());
    QLineEdit* findText = replace.findChild<QLineEdit*>("FindText");
    findText->selectAll();
    ov::test::TypeText(findText, "warszawa");
    ov::test::TypeText(replace.findChild<QLineEdit*>("ReplaceText"), "Stolica");
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(replace.findChild<QPushButton*>("ReplaceAll"), Qt::LeftButton);
    EXPECT_FALSE(replace.isVisible());

    // The rows of one place hidden by the filter over D2:D13.
    Click(kFirstRow, 4);
    Click(kLastRow, 4, Qt::ShiftModifier);
    RunDialog("dataFilter", [](QWidget* dialog) {
        dialog->findChild<QRadioButton*>("rbRows")->setChecked(true);
        dialog->findChild<QComboBox*>("cbFunction")->setCurrentIndex(1);  // "not equal"
        QComboBox* value = dialog->findChild<QComboBox*>("cbData");
        value->setCurrentIndex(value->findText(QString::fromUtf8("Oddział Gdańsk")));
        QTest::mouseClick(dialog->findChild<QPushButton*>("BOK"), Qt::LeftButton);
    });
    const int32_t hiddenRows[] = {9, 11};  // Nowak and Wąs, after the sort
    for (int32_t row = kFirstRow; row <= kLastRow; ++row)
        EXPECT_EQ(Book().GetRowHidden(row), row == 9 || row == 11) << row;

    // The names sheet goes first: two steps up in the sheet-order dialog.
    RunDialog("editSheetOrder", [](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lb");
        list->setCurrentRow(kNamesSheet - 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BUp"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BUp"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BOK"), Qt::LeftButton);
    });
    ASSERT_EQ(Book().GetSheetName(1), u"Nazwiska");
    EXPECT_EQ(Book().GetSheet(), 1);

    // A title over the four columns below the table, merged and centred.
    Click(kLastRow + 3, 1);
    ov::test::TypeText(Grid(), QString::fromUtf8("Zestawienie oddziałów"));
    QTest::keyClick(Grid(), Qt::Key_Return);
    Click(kLastRow + 3, 1);
    Click(kLastRow + 3, 4, Qt::ShiftModifier);
    Run("alignAcross");
    Click(kLastRow + 5, 1);
    KeepShot(*form_, "rubrikant_e2e_edited.png");

    // Saved under its own name (the window active again after the dialogs).
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    dialogs_.AnswerMessage(TMsgResult::Yes);
    QTest::keySequence(Grid(), QKeySequence::Save);
    // Nothing asked but the search's end, which counts the four places replaced, and the merged
    // cells named at the opening and asked about before the first save.
    ASSERT_EQ(dialogs_.Questions().size(), 3u);
    EXPECT_EQ(dialogs_.Questions()[0].Caption, kDroppedObjectsCaption);
    EXPECT_EQ(dialogs_.Questions()[1].Text, SearchEndMessage(true, 4));
    EXPECT_EQ(dialogs_.Questions()[2].Caption, kDroppedObjectsCaption);
    EXPECT_FALSE(child_->ModifiedMark());

    // Read back: the formula, the order, the texts, the hidden rows, the sheet order, the
    // alignment. The names sheet was third and is first; the two before it moved one on.
    TReadBack before(original), after(path);
    const int32_t s0 = 0, oldS0 = kNamesSheet - 1;
    const int32_t newPlace[] = {1, 2, 0, 3};
    xls::TSheet& saved = after.reader.GetSheet(s0);
    EXPECT_EQ(Utf16ToUtf8(saved.GetFormulaText(2, kLastRow)), "SUM(C2:C13)");
    test::TDumpOptions options;
    options.MergesCentredAcross = true;
    options.PaperSize = false;
    options.LocaleDateFormat = xlsrec::BuiltInFormat;
    const test::TWorkbookDump original_dump = test::DumpWorkbook(before.reader, options);
    const test::TWorkbookDump saved_dump = test::DumpWorkbook(after.reader, options);

    // What the original becomes: each sheet in its new place, the names' rows in the sorted
    // order, "Warszawa" replaced.
    test::TWorkbookDump expected;
    for (const auto& [key, line] : original_dump) {
        const size_t bang = key.find('!');
        if (bang == std::string::npos) {
            expected[key] = line;
            continue;
        }
        expected[std::to_string(newPlace[std::stoi(key.substr(0, bang))]) + key.substr(bang)] = line;
    }
    const test::TWorkbookDump moved = expected;
    xls::TSheet& old = before.reader.GetSheet(oldS0);
    for (int32_t row = kFirstRow; row <= kLastRow; ++row) {
        const std::string name = Utf16ToUtf8(old.GetCellText(0, row - 1));
        const auto at = std::find(std::begin(kSortedNames), std::end(kSortedNames), name);
        ASSERT_NE(at, std::end(kSortedNames)) << name;
        const int32_t newRow = kFirstRow + int32_t(at - std::begin(kSortedNames));
        for (int32_t col = 0; col < 4; ++col) {
            const std::string from = test::CellKey(s0, col, row - 1), to = test::CellKey(s0, col, newRow - 1);
            // (Both keys name the names sheet in its new place.)
            auto line = moved.find(from);
            if (line == moved.end())
                expected.erase(to);
            else
                expected[to] = line->second;
        }
    }
    int32_t replaced = 0;
    for (auto& [key, line] : expected) {
        if (key.rfind(std::to_string(s0) + "!", 0) != 0 || line.find("Warszawa") == std::string::npos) continue;
        line = ReplaceAll(line, "Warszawa", "Stolica");
        ++replaced;
    }
    EXPECT_EQ(replaced, 4);
    const std::vector<std::string> changed = {test::CellKey(s0, 2, kLastRow), test::CellKey(s0, 0, kLastRow + 2),
                                              test::CellKey(s0, 1, kLastRow + 2), test::CellKey(s0, 2, kLastRow + 2),
                                              test::CellKey(s0, 3, kLastRow + 2)};
    // The rows the sum and the title went into are written with the height they are shown at.
    std::vector<std::string> skipped = changed;
    for (int32_t row = kLastRow + 1; row <= kLastRow + 3; ++row)
        skipped.push_back(std::to_string(s0) + "!row " + std::to_string(row));
    for (int32_t row : hiddenRows) skipped.push_back(std::to_string(s0) + "!row " + std::to_string(row));
    std::string report;
    for (const std::string& line : test::DumpDifferences(expected, saved_dump, skipped)) report += line + "\n";
    EXPECT_TRUE(report.empty()) << report;
    for (const std::string& key : changed) ASSERT_TRUE(saved_dump.count(key)) << key;
    for (int32_t row : hiddenRows) {
        const std::string key = std::to_string(s0) + "!row " + std::to_string(row);
        ASSERT_TRUE(saved_dump.count(key)) << key;
        EXPECT_NE(saved_dump.at(key).find("hidden"), std::string::npos) << saved_dump.at(key);
    }
    EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(0).Name()), "Nazwiska");
    EXPECT_EQ(Utf16ToUtf8(after.reader.GetSheet(1).Name()), "Wyniki łączne");
    EXPECT_NE(saved_dump.at(changed[0]).find("SUM(C2:C13)"), std::string::npos) << saved_dump.at(changed[0]);
    EXPECT_NE(saved_dump.at(changed[1]).find("Zestawienie oddziałów"), std::string::npos) << saved_dump.at(changed[1]);
    for (size_t i = 1; i < changed.size(); ++i)
        EXPECT_NE(saved_dump.at(changed[i]).find("align=6,"), std::string::npos) << saved_dump.at(changed[i]);
}

}  // namespace end_to_end_test
}  // namespace ov::rubrikant
