// What a workbook holds that the grid does not carry (charts, comments, text boxes, drawn shapes,
// merged cells, hyperlinks, conditional formats, autofilters, pivot tables, data validations,
// protected sheets, frozen panes, groups of rows or columns): counted from files
// other programs wrote, named when the workbook opens, and asked about before the first save and
// before every save over the file that still holds it.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "grid/core/grid_workbook.h"
#include "grid/widget/grid_control.h"
#include "grid/widget/grid_widget.h"
#include "platform/core/unicode.h"
#include "platform/qt/fake_common_dialogs.h"
#include "rubrikant/dropped_objects.h"
#include "rubrikant/file_types.h"
#include "rubrikant/main_form.h"
#include "rubrikant/workbook_window.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
namespace {

std::string ObjectsData(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/" + name;
}

struct TObjectsCase {
    const char* File;
    const char* Named;
};

TEST(DroppedObjectsTest, CountsWhatTheGridDoesNotCarryInFilesOtherProgramsWrote)
{
    const std::vector<TObjectsCase> cases = {
        {"xls/charts_lo.xls", "5 wykresów"},
        // A line chart the grid shows, with numbers on its axes, gridlines and no markers
        // (remake-fixtures.sh line): the save writes its data, not its look, and gives its lines
        // markers.
        {"xls/line_chart_lo.xls", "wygląd 1 wykresu (opisy osi, linie siatki, linie bez znaczników)"},
        // Three comments, a text box, a rectangle, a line and a picture (the grid shows all but
        // the comments).
        {"xls/drawing_lo.xls", "3 komentarze"},
        {"xls/fixture_lo_biff8.xls", "1 obszar scalonych komórek"},
        {"xls/merge_cells.xls", "5 obszarów scalonych komórek"},
        // Two data validations on Dane (the hidden sheet Ukryty is saved hidden); Gnumeric's copy
        // freezes the panes of a sheet too.
        {"xls/fixture_book_lo_biff8.xls",
         "1 obszar scalonych komórek, 3 hiperłącza, 1 formatowanie warunkowe, 2 reguły poprawności danych"},
        {"xls/fixture_book_gnumeric_biff8.xls",
         "1 obszar scalonych komórek, 3 hiperłącza, 1 formatowanie warunkowe, 2 reguły poprawności danych, 1 arkusz "
         "z zablokowanymi okienkami"},
        // One of each kind LibreOffice writes (remake-kept-kinds.sh); the autofilter's buttons
        // are no controls of their own.
        {"xls/kinds_lo.xls",
         "2 obszary scalonych komórek, 2 hiperłącza, 1 formatowanie warunkowe, 1 autofiltr, 1 tabela przestawna"},
        // A validation, a protected sheet and grouped rows (remake-sheet-settings.sh).
        {"xls/settings_lo.xls", "1 reguła poprawności danych, 1 arkusz chroniony, 1 arkusz z grupami wierszy lub kolumn"},
        // A hidden sheet and a red sheet tab (remake-sheet-tabs.sh), both saved as they are.
        {"xls/sheet_tabs_lo.xls", ""},
        {"xls/calc_lo.xls", ""},
        // Its cells call the functions of its VBA project, which the grid does not save.
        {"xls/number_format.xls", "makra VBA"},
    };
    for (const TObjectsCase& c : cases) {
        SCOPED_TRACE(c.File);
        xls::TXLSWorkbook reader;
        reader.Filename = Utf8ToUtf16(ObjectsData(c.File));
        reader.Read();
        const TDroppedObjects counts = CountDroppedObjects(reader);
        EXPECT_EQ(counts.Text(), c.Named);
        EXPECT_EQ(counts.Empty(), std::string(c.Named).empty());
    }
}

// Buttons, list boxes and combo boxes are counted with the other controls where the grid does not
// show them: the reader's control takes their OBJ record, and they went uncounted. The workbook
// the grid writes holds one object of each kind it draws, and the grid shows every one of them.
TEST(DroppedObjectsTest, CountsEveryControl)
{
    const ov::test::TempFolder folder("rubrikant_controls");
    grid::TGridWorkbook book;
    for (int32_t r = 1; r <= 4; ++r) book.SetCellNumber(r, 1, r);
    struct TObject {
        int16_t Type;
        const char16_t* Source;
    };
    for (const TObject& o : {TObject {grid::goChart, u"A1:A4"}, TObject {grid::goButton, nullptr},
                             TObject {grid::goCheckBox, nullptr}, TObject {grid::goComboBox, u"A1:A4"},
                             TObject {grid::goRectangle, nullptr}, TObject {grid::goEllipse, nullptr},
                             TObject {grid::goLine, nullptr}}) {
        const float x = 3 + 2 * float(o.Type);
        const int32_t id = book.CreateObject(o.Type, x, 2, x + 1.5f, 5);
        if (!o.Source) continue;
        auto options = book.GetObjectOptions(id);
        options.SourceRange = o.Source;
        book.SetObjectOptions(id, options);
    }
    int32_t picture = 0;
    const std::string png = ov::test::ReadWholeFile(ObjectsData("xls/picture.png"));
    book.CreatePictureObject(2, 8, 4, 12, picture, std::vector<uint8_t>(png.begin(), png.end()), 0, 0, 0);
    const std::string path = folder / "obiekty.xls";
    book.SaveFile(path, grid::kFileExcel5);

    const std::vector<TObjectsCase> cases = {
        {path.c_str(), ""},
        // A list box, a combo box, a button and a chart whose series has a name of its own: the
        // grid shows the combo box and the button.
        {"controls_gnumeric.xls", "1 wykres, 1 formant"},
    };
    for (const TObjectsCase& c : cases) {
        SCOPED_TRACE(c.File);
        xls::TXLSWorkbook reader;
        reader.Filename = Utf8ToUtf16(c.File[0] == '/' ? c.File : ObjectsData(std::string("xls/") + c.File));
        reader.Read();
        EXPECT_EQ(CountDroppedObjects(reader).Text(), c.Named);
    }
}

TEST(DroppedObjectsTest, NamesEachKindInThePolishFormOfItsCount)
{
    struct TCount {
        int64_t N;
        const char* Form;
    };
    for (const TCount& c : std::vector<TCount> {{1, "wykres"}, {2, "wykresy"}, {4, "wykresy"}, {5, "wykresów"},
                                                 {11, "wykresów"}, {12, "wykresów"}, {14, "wykresów"}, {21, "wykresów"},
                                                 {22, "wykresy"}, {112, "wykresów"}, {124, "wykresy"}, {0, "wykresów"}})
        EXPECT_STREQ(PolishPlural(c.N, "wykres", "wykresy", "wykresów"), c.Form) << c.N;
    TDroppedObjects all;
    all.Charts = 1;
    all.Comments = 5;
    all.TextBoxes = 2;
    all.Shapes = 22;
    all.Controls = 13;
    EXPECT_EQ(all.Text(), "1 wykres, 5 komentarzy, 2 pola tekstowe, 22 kształty, 13 formantów");
    // The look of charts names what of it is lost, and only that.
    TDroppedObjects looks;
    looks.ChartLooks = 3;
    looks.ChartLooksLost = TDroppedObjects::kTitles;
    EXPECT_EQ(looks.Text(), "wygląd 3 wykresów (tytuły i etykiety)");
    TDroppedObjects other;
    other.ChartLooks = 2;
    other.ChartLooksLost = TDroppedObjects::kAxisLabels | TDroppedObjects::kLinesWithoutMarkers;
    looks.TakeLarger(other);
    EXPECT_EQ(looks.Text(), "wygląd 3 wykresów (opisy osi, tytuły i etykiety, linie bez znaczników)");
    TDroppedObjects cells;
    cells.MergedAreas = 3;
    cells.Hyperlinks = 1;
    cells.ConditionalFormats = 5;
    cells.AutoFilters = 2;
    cells.PivotTables = 12;
    cells.Validations = 3;
    cells.ProtectedSheets = 1;
    cells.FrozenSheets = 2;
    cells.OutlinedSheets = 5;
    cells.Macros = true;
    EXPECT_FALSE(cells.Empty());
    EXPECT_EQ(cells.Text(), "3 obszary scalonych komórek, 1 hiperłącze, 5 formatowań warunkowych, 2 autofiltry, "
                            "12 tabel przestawnych, 3 reguły poprawności danych, 1 arkusz chroniony, 2 arkusze z "
                            "zablokowanymi okienkami, 5 arkuszy z grupami wierszy lub kolumn, makra VBA");
    for (int32_t TDroppedObjects::*kind : {&TDroppedObjects::MergedAreas, &TDroppedObjects::Hyperlinks,
                                           &TDroppedObjects::ConditionalFormats, &TDroppedObjects::AutoFilters,
                                           &TDroppedObjects::PivotTables, &TDroppedObjects::Validations,
                                           &TDroppedObjects::ProtectedSheets, &TDroppedObjects::FrozenSheets,
                                           &TDroppedObjects::OutlinedSheets}) {
        TDroppedObjects one;
        one.*kind = 1;
        EXPECT_FALSE(one.Empty()) << one.Text();
    }
}

// A copy of drawing_lo.xls opened in the program's window with its questions answered from a
// script.
class DroppedObjectsWindowTest : public dialog_test::TMainFormTest {
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        std::filesystem::copy_file(ObjectsData("xls/drawing_lo.xls"), file_);
        original_ = ov::test::ReadWholeFile(file_);
        dialogs_.AnswerMessage(TMsgResult::Ok);
        child_ = form_->CreateMDIChild(file_);
        ASSERT_NE(child_, nullptr);
        ASSERT_EQ(dialogs_.Questions().size(), 1u);
        const TDialogQuestion& told = dialogs_.Questions()[0];
        EXPECT_EQ(told.Kind, "MessageBox");
        EXPECT_EQ(told.Caption, "Obiekty, których Rubrikant nie zachowa");
        EXPECT_EQ(told.Text, "Skoroszyt zawiera elementy, których Rubrikant nie zapisuje: 3 komentarze. Zapisanie "
                             "skoroszytu usunie je z pliku.");
        EXPECT_EQ(told.Icon, TMsgIcon::Warning);
    }
    void TearDown() override
    {
        TMainFormTest::TearDown();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }
    void EnterInG1(const char* text)
    {
        grid::TGridWidget* grid = child_->Control().Grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 7).center());
        ov::test::TypeText(grid, QString::fromUtf8(text));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(child_->ModifiedMark());
    }
    void PressSave() { QTest::keySequence(child_->Control().Grid(), QKeySequence::Save); }

    const ov::test::TempFolder folder_ {"rubrikant_dropped_objects"};
    const std::string file_ = folder_ / "rysunki.xls";
    std::string original_;
    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_ {dialogs_};
    TMDIChild* child_ = nullptr;
};

TEST_F(DroppedObjectsWindowTest, TheFirstSaveAsksAndNoKeepsTheFile)
{
    EnterInG1("7");
    dialogs_.AnswerMessage(TMsgResult::No);
    PressSave();
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    const TDialogQuestion& asked = dialogs_.Questions()[1];
    EXPECT_EQ(asked.Caption, "Obiekty, których Rubrikant nie zachowa");
    EXPECT_EQ(asked.Text, "Plik, z którego otwarto skoroszyt, zawierał obiekty, których Rubrikant nie zapisuje: "
                          "3 komentarze. Zapisany plik nie będzie ich zawierał. Czy zapisać mimo to?");
    EXPECT_EQ(asked.Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ov::test::ReadWholeFile(file_), original_);
    EXPECT_TRUE(child_->ModifiedMark());

    // Yes writes it; the file holds no such object any more, so the next save asks nothing.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    PressSave();
    EXPECT_EQ(dialogs_.Questions().size(), 3u);
    EXPECT_FALSE(child_->ModifiedMark());
    EXPECT_NE(ov::test::ReadWholeFile(file_), original_);
    EnterInG1("8");
    PressSave();
    EXPECT_EQ(dialogs_.Questions().size(), 3u);
    EXPECT_FALSE(child_->ModifiedMark());
}

// Save As to another name leaves the original holding its objects: a later save over it asks
// again, each time until one has written over it; other names ask no more once one has.
TEST_F(DroppedObjectsWindowTest, ASaveOverTheOriginalAsksAfterASaveAsElsewhere)
{
    EnterInG1("7");
    const std::string other = folder_ / "inny.xls";
    dialogs_.AnswerMessage(TMsgResult::Yes);
    ASSERT_TRUE(child_->SaveAs(other, ftExcel5));
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].Caption, kDroppedObjectsCaption);
    EXPECT_EQ(child_->FileName, other);

    struct TStep {
        std::string Target;
        std::optional<TMsgResult> Answer;  // none: no question
        bool Written;
    };
    const std::vector<TStep> steps = {
        {folder_ / "trzeci.xls", std::nullopt, true},
        {file_, TMsgResult::No, false},
        // Another spelling of the same path is the same file.
        {(folder_.Path() / "." / "rysunki.xls").string(), TMsgResult::No, false},
        {file_, TMsgResult::Yes, true},
        // Nothing is left to lose anywhere.
        {file_, std::nullopt, true},
        {other, std::nullopt, true},
    };
    int32_t typed = 10;
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Target);
        EnterInG1(std::to_string(++typed).c_str());
        const size_t asked = dialogs_.Questions().size();
        if (step.Answer) dialogs_.AnswerMessage(*step.Answer);
        EXPECT_EQ(child_->SaveAs(step.Target, ftExcel5), step.Written);
        ASSERT_EQ(dialogs_.Questions().size(), asked + (step.Answer ? 1 : 0));
        if (step.Answer) { EXPECT_EQ(dialogs_.Questions()[asked].Caption, kDroppedObjectsCaption); }
        if (step.Target == file_ && !step.Written) { EXPECT_EQ(ov::test::ReadWholeFile(file_), original_); }
        EXPECT_EQ(child_->ModifiedMark(), !step.Written);
    }
    EXPECT_NE(ov::test::ReadWholeFile(file_), original_);
}

}  // namespace
}  // namespace ov::rubrikant
