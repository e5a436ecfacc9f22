// Tests of the formula picker and its list "Formulas.dat": the file is what the function table
// and the Polish texts make, lists every function a typed formula can hold, each example
// computes to the result it shows; damaged files load what they can; the dialog shows two- and
// five-field lines and "Wstaw" writes the formula into the active cell.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>

#include "grid/core/functions/function_table.h"
#include "platform/core/unicode.h"
#include "platform/sys/special_folders.h"
#include "rubrikant/formula_editor.h"
#include "rubrikant/formula_texts.h"
#include "rubrikant/formulas_file.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {
namespace {

using dialog_test::DialogWindowTest;

// Follows the formula list from its bytes to a cell. The shipped file is compared with what
// MakeFormulasDat produces, then parsed into TFormulaLine records that are checked against the
// function table and computed in a workbook. Hand-made byte strings go through ReadFormulasDat to
// fix how broken input is split into records. The last tests put such records in the dialog,
// through the insertFormula command or by building it directly, and read back its fields and the
// cell it writes.
std::string ShippedFile()
{
    return ProgramFolder() + "/" + kFormulasFile;
}

// Reads in binary mode, so line ends are compared as they are on disk. A file that cannot be
// opened gives an empty string, which the caller has to tell apart from a real one.
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FormulasDat, TheShippedFileIsWhatTheTableAndTheTextsMake)
{
    const std::string shipped = FileBytes(ShippedFile());
    // Stops here when the file is absent, so the message names the path instead of showing a
    // difference over the whole list.
    ASSERT_FALSE(shipped.empty()) << ShippedFile();
    // When this fails, run: ov_formulas_dat data/Formulas.dat
    EXPECT_EQ(shipped, MakeFormulasDat());
}

// Checks both directions: each listed name must be found in the function table, and each table
// entry must be listed. The set catches a name listed twice, because insert then reports false.
TEST(FormulasDat, EveryFunctionATypedFormulaCanHoldIsListedOnce)
{
    const std::vector<TFormulaLine> lines = LoadFormulasDat(ShippedFile());
    std::set<std::u16string> listed;
    for (const TFormulaLine& line : lines) {
        EXPECT_TRUE(listed.insert(line.Name).second) << Utf16ToUtf8(line.Name);
        EXPECT_NE(grid::functions::FindFunction(line.Name), nullptr) << Utf16ToUtf8(line.Name);
        EXPECT_FALSE(line.Meaning.empty() || line.Description.empty() || line.Example.empty() || line.Syntax.empty())
            << Utf16ToUtf8(line.Name);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test: the syntax of SUM must begin with "SUM(".
        EXPECT_EQ(line.Syntax.rfind(line.Name + u"(", 0), 0u) << Utf16ToUtf8(line.Syntax);
        // The Polish list separator, never the English one outside texts.
        EXPECT_EQ(line.Syntax.find(u','), std::u16string::npos) << Utf16ToUtf8(line.Syntax);
    }
    // Every function of the table can be typed, so every one is listed.
    for (const grid::functions::TFunctionEntry& entry : grid::functions::FunctionTable()) {
        const std::u16string name(entry.Name);
        EXPECT_EQ(listed.count(name), 1u) << Utf16ToUtf8(name) << " is not in Formulas.dat";
    }
}

TEST(FormulasDat, EveryExampleComputesToTheResultItShows)
{
    const std::vector<TFormulaLine> lines = LoadFormulasDat(ShippedFile());
    // An empty or badly shortened list would otherwise pass, as the loop would have little or
    // nothing to check.
    ASSERT_GT(lines.size(), 200u);
    grid::TGridWorkbook book;
    FillExampleSheet(book);
    for (const TFormulaLine& line : lines) {
        SCOPED_TRACE(Utf16ToUtf8(line.Example));
        // Splits the example at " daje ", six characters long. In "=SUM(1; 2; 3,5) daje 6,5" it is
        // found at 15, so the formula is the first 15 characters and the result "6,5" starts at
        // 21. Without the word, the whole example is the formula.
        const size_t gives = line.Example.find(u" daje ");
        const std::u16string formula = line.Example.substr(0, gives);
        ASSERT_EQ(formula.rfind(u"=", 0), 0u);
        EXPECT_NE(formula.find(line.Name + u"("), std::u16string::npos);
        // Every example is written to the same cell, J30, replacing the one before it.
        ASSERT_NO_THROW(book.SetCellFormula(30, 10, formula));
        const std::u16string result = book.GetCellText(30, 10);
        // An error value shows as a text starting with #, so this also covers examples that state
        // no result, which get no comparison below.
        EXPECT_FALSE(result.empty() || result[0] == u'#') << Utf16ToUtf8(result);
        if (gives != std::u16string::npos) {
            EXPECT_EQ(result, line.Example.substr(gives + 6));
        }
    }
}

TEST(FormulasDat, DamagedFilesLoadWhatTheyCan)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Names;  // the names read, in order
    };
    std::string overlong(2'000'000, 'x');
    // A line needs at least one tab to count, and its name is what stands before the first. In the
    // invalid UTF-8 case FF and the C3 without a following byte each become U+FFFD, and the M
    // after them is kept. The zero-byte case gives its lengths, 7 and 4, because a plain literal
    // would end at the zero.
    const std::vector<TCase> cases = {
        {"empty", "", {}},
        {"lines without tabs", "SUM\nAVERAGE\n\n", {}},
        {"two fields", "SUM\tSuma\n", {"SUM"}},
        {"crlf and no end", "SUM\tSuma\r\nMAX\tMaksimum", {"SUM", "MAX"}},
        {"byte-order mark", "\xEF\xBB\xBFSUM\tSuma\n", {"SUM"}},
        {"1000 tabs", "SUM" + std::string(1000, '\t') + "\nMAX\tM\n", {"SUM", "MAX"}},
        {"overlong line", "A\t" + overlong + "\nMAX\tM\n", {"A", "MAX"}},
        {"overlong without tab", overlong + "\nMAX\tM\n", {"MAX"}},
        {"invalid utf-8", "S\xFF\xC3M\tSuma\n", {"S\xEF\xBF\xBD\xEF\xBF\xBDM"}},
        {"zero bytes", std::string("SU\0M\tS\n", 7), {std::string("SU\0M", 4)}},
        {"no equals sign", "SUM\tSuma\tOpis\tSUM(1; 2)\tSUM(x)\n", {"SUM"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The limit is generous for two million characters, yet catches reading time that grows
        // with the square of the line length.
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TFormulaLine> lines = ReadFormulasDat(c.Bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        std::vector<std::string> names;
        for (const TFormulaLine& line : lines) names.push_back(Utf16ToUtf8(line.Name));
        EXPECT_EQ(names, c.Names);
    }
    // Fields past the fifth are dropped, missing ones empty.
    const auto lines = ReadFormulasDat("F\tZ\tO\tP\tS\textra\tmore\nG\tZ2\n");
    // Asserted before the indexing below, which needs both lines. The fields come in the order
    // name, meaning, description, example, syntax.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Syntax, u"S");
    EXPECT_EQ(lines[1].Meaning, u"Z2");
    EXPECT_EQ(lines[1].Description, u"");
    EXPECT_EQ(lines[1].Syntax, u"");
    // A file that is not there lists nothing.
    EXPECT_TRUE(LoadFormulasDat("/nonexistent/Formulas.dat").empty());
}

TEST_F(DialogWindowTest, PickerShowsTheChosenFunctionAndWstawWritesTheFormula)
{
    FillExampleSheet(Book());
    Book().SetActiveCell(7, 3);
    RunCommand("insertFormula", [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "TfFormulaEditor");
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Formuły"));
        auto* lv = Named<QTreeWidget>(dialog, "lv");
        ASSERT_GT(lv->topLevelItemCount(), 200);
        EXPECT_EQ(lv->headerItem()->text(0), QString::fromUtf8("Formuła"));
        EXPECT_EQ(lv->headerItem()->text(1), "Znaczenie");
        // The first function is chosen when the dialog shows.
        EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
        EXPECT_EQ(Named<QLineEdit>(dialog, "e")->text(), "ABS()");
        // The match has to be exact, since a looser one could also return longer names that
        // contain SUM.
        const QList<QTreeWidgetItem*> found = lv->findItems("SUM", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The item's rectangle is in viewport coordinates, so a row scrolled out of sight could
        // not be hit by the click.
        lv->scrollToItem(found[0]);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(found[0]).center());
        auto* e = Named<QLineEdit>(dialog, "e");
        EXPECT_EQ(e->text(), "SUM()");
        const QString memo = Named<QPlainTextEdit>(dialog, "M")->toPlainText();
        EXPECT_TRUE(memo.startsWith(QString::fromUtf8("Składnia:\nSUM(liczba1; [liczba2]; ...)\n\nOpis:\n")))
            << memo.toStdString();
        EXPECT_TRUE(memo.contains(QString::fromUtf8("\n\nPrzykład:\n=SUM(1; 2; 3,5) daje 6,5"))) << memo.toStdString();
        ov::test::KeepShot(dialog, "rubrikant_formula_picker.png");
        // Selects the proposed "SUM()" so that the typing replaces it. The text has no equals
        // sign, and the cell still ends up with "=SUM(C2:C5)".
        e->selectAll();
        ov::test::TypeText(e, "SUM(C2:C5)");
        QTest::mouseClick(Named<QPushButton>(dialog, "BInsert"), Qt::LeftButton);
    });
    EXPECT_EQ(Book().GetCellFormula(7, 3), u"=SUM(C2:C5)");
    EXPECT_EQ(Book().GetCellText(7, 3), u"605");
}

TEST_F(DialogWindowTest, PickerKeepsARefusedFormulaForMending)
{
    Book().SetActiveCell(2, 2);
    // The answer is queued before the command runs, because the message box opens inside the click
    // on BInsert and needs its reply at once.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    RunCommand("insertFormula", [](QWidget* dialog) {
        auto* e = Named<QLineEdit>(dialog, "e");
        // The argument list is left open, so the formula is refused. The dialog must stay with its
        // field editable, and the second click then inserts the mended formula, giving 1 + 2 = 3.
        e->setText("SUM(1;");
        QTest::mouseClick(Named<QPushButton>(dialog, "BInsert"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        e->setText("SUM(1; 2)");
        QTest::mouseClick(Named<QPushButton>(dialog, "BInsert"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs_.Questions().back().Kind, "MessageBox");
    EXPECT_EQ(Book().GetCellText(2, 2), u"3");
}

TEST_F(DialogWindowTest, PickerShowsTwoFieldAndFiveFieldLines)
{
    const std::vector<TFormulaLine> lines =
        ReadFormulasDat("KRÓTKA\tTylko znaczenie\nPEŁNA\tZnaczenie\tOpis funkcji\t=PEŁNA(1) daje 1\tPEŁNA(x)\n");
    // Built directly instead of through the command, so that it shows these two lines and not the
    // shipped list.
    TfFormulaEditor dialog(lines, Book(), form_.get());
    dialog.show();
    auto* lv = dialog.findChild<QTreeWidget*>("lv");
    auto* memo = dialog.findChild<QPlainTextEdit*>("M");
    ASSERT_EQ(lv->topLevelItemCount(), 2);
    EXPECT_EQ(lv->topLevelItem(0)->text(1), "Tylko znaczenie");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("e")->text(), QString::fromUtf8("KRÓTKA()"));
    // With just a name and a meaning the memo stays empty, without bare headings for the missing
    // fields.
    EXPECT_EQ(memo->toPlainText(), "");
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(1)).center());
    // The memo shows syntax, description and example in that order, while the file line holds the
    // syntax last.
    EXPECT_EQ(memo->toPlainText(),
              QString::fromUtf8("Składnia:\nPEŁNA(x)\n\nOpis:\nOpis funkcji\n\nPrzykład:\n"
                                "=PEŁNA(1) daje 1"));
    ov::test::KeepShot(&dialog, "rubrikant_formula_picker_lines.png");
    // A damaged list with an overlong line still shows.
    const std::vector<TFormulaLine> damaged =
        ReadFormulasDat("A\t" + std::string(200'000, 'y') + "\nB" + std::string(1000, '\t') + "\n");
    TfFormulaEditor other(damaged, Book(), form_.get());
    other.show();
    // Both lines count: one has a meaning of 200,000 characters, the other a name followed by
    // nothing but tabs.
    EXPECT_EQ(other.findChild<QTreeWidget*>("lv")->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace ov::rubrikant
