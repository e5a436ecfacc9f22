// The font of the selection from Rubrikant's tool bar, by keys and mouse: names and sizes
// chosen in the boxes or typed, the style buttons, the font colour through the palette picker,
// and the boxes and buttons following the selection of a real workbook; saved and read back.
#include <QAbstractItemView>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>

#include <filesystem>

#include "engine/ui/combo_box.h"
#include "grid/widget/grid_control.h"
#include "platform/core/unicode.h"
#include "tests/rubrikant/dialog_test_support.h"
#include "tests/rubrikant/workbook_dump.h"
#include "workbook/reader/xls_workbook.h"

namespace ov::rubrikant {
// Named, so that the helpers stay apart when test files compile in one batch.
namespace font_boxes_test {

// fixture_lo_biff8.xls, sheet 1: A1 Times New Roman 14 pt bold red, A2 Courier New 12 pt
// italic blue, A8 Arial 8 pt bold italic green; D1:D6 numbers in the default Arial 10 pt.
const std::string kFixture = std::string(OV_TEST_DATA) + "/xls/fixture_lo_biff8.xls";

class FontBoxesTest : public dialog_test::DialogWindowTest {
protected:
    // The format bar has a line of its own, so all of it shows in the window.
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        QTest::qWait(50);
        ASSERT_GT(form_->ToolBar("TBFormat")->y(), form_->ToolBar("TBStandard")->y());
        ASSERT_TRUE(form_->FontSizeBox()->isVisible());
        ASSERT_TRUE(form_->ToolBar("TBFormat")->widgetForAction(form_->Action("fontColor"))->isVisible());
    }
    grid::TGridWidget* GridOf(TMDIChild* child) { return child->Control().Grid(); }
    void Click(int32_t row, int32_t col, Qt::KeyboardModifiers modifiers = {})
    {
        grid::TGridWidget* grid = GridOf(child_);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->CellRect(row, col).center());
    }
    void Enter(int32_t row, int32_t col, const char* text)
    {
        Click(row, col);
        ov::test::TypeText(GridOf(child_), QString::fromUtf8(text));
        QTest::keyClick(GridOf(child_), Qt::Key_Return);
    }
    // A copy of the fixture, open in its own window that becomes the active one.
    void OpenFixture(const std::filesystem::path& folder)
    {
        const std::string path = folder / "fonts.xls";
        std::filesystem::copy_file(kFixture, path);
        // The opening names the merged cells the grid does not keep.
        dialogs_.AnswerMessage(TMsgResult::Ok);
        child_ = form_->CreateMDIChild(path);
        ASSERT_NE(child_, nullptr);
        ASSERT_FALSE(child_->DroppedObjects.empty());
        ASSERT_EQ(form_->ActiveChild(), child_);
    }
    // Opens the box's list with Alt+Down, as the keyboard does.
    QAbstractItemView& OpenList(ov::TWPComboBox& box)
    {
        QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView& view = *box.view();
        EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isVisible(); }, 2000));
        // The list takes no click in its first moments (a double click's second half).
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        return view;
    }
    // Chooses the item with the mouse in the open list.
    void Choose(ov::TWPComboBox& box, const QString& text)
    {
        const int row = box.findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        QAbstractItemView& view = OpenList(box);
        const QModelIndex index = view.model()->index(row, 0);
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
        // The choice is reported after the list has closed.
        QTest::qWait(50);
        EXPECT_FALSE(view.isVisible());
    }
    // Clicks into the box's line, selects its text and types over it, then Enter, all
    // through the box, which has the focus and hands keys to its line.
    void Type(ov::TWPComboBox& box, const char* text)
    {
        QLineEdit* edit = box.lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        // The line passes the focus on to its box.
        ASSERT_EQ(QApplication::focusWidget(), &box);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_Delete);
        ov::test::TypeText(&box, QString::fromUtf8(text));
        QTest::keyClick(&box, Qt::Key_Return);
    }
    void ClickButton(const char* action)
    {
        QWidget* button = form_->ToolBar("TBFormat")->widgetForAction(form_->Action(action));
        ASSERT_NE(button, nullptr) << action;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    struct TFontState {
        std::string Name;
        int16_t Size = 0;
        bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
        int32_t Color = 0;
    };
    TFontState FontOf(int32_t row, int32_t col)
    {
        grid::TGridWorkbook& book = child_->Grid();
        // The probe moves the active cell behind the window's back: the tool bar stays as it is.
        auto reported = std::move(book.OnSelChange);
        book.OnSelChange = nullptr;
        int32_t r = 0, c = 0;
        book.GetActiveCell(r, c);
        const int32_t r1 = book.GetSelStartRow(), c1 = book.GetSelStartCol();
        const int32_t r2 = book.GetSelEndRow(), c2 = book.GetSelEndCol();
        book.SetActiveCell(row, col);
        TFontState f;
        std::u16string name;
        bool outline = false, shadow = false;
        book.GetFont(name, f.Size, f.Bold, f.Italic, f.Underline, f.StrikeOut, f.Color, outline, shadow);
        f.Name = Utf16ToUtf8(name);
        // The selection as it was, without the boxes following the probe.
        book.SetActiveCell(r, c);
        book.SetSelStartRow(r1), book.SetSelStartCol(c1), book.SetSelEndRow(r2), book.SetSelEndCol(c2);
        book.OnSelChange = std::move(reported);
        return f;
    }
    bool Checked(const char* action) { return form_->Action(action)->isChecked(); }
    ov::TWPComboBox& NameBox() { return *form_->FontNameBox(); }
    ov::TWPComboBox& SizeBox() { return *form_->FontSizeBox(); }
};

// The font line of a cell in the dump of a saved workbook: "Name,Size20,sStyle,uUnderline,#RGB".
std::string SavedFont(const std::string& path, int32_t sheet, int32_t col, int32_t row)
{
    xls::TXLSWorkbook reader;
    reader.Filename = Utf8ToUtf16(path);
    reader.Read();
    const ov::test::TWorkbookDump dump = ov::test::DumpWorkbook(reader);
    const auto it = dump.find(ov::test::CellKey(sheet, col, row));
    if (it == dump.end()) return "none";
    const size_t at = it->second.find(" font=");
    if (at == std::string::npos) return "none";
    const size_t end = it->second.find(' ', it->second.find(',', at));
    return it->second.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

TEST_F(FontBoxesTest, TheBoxesListSortedFontsAndTheSizesAndStandOnTheFormatBar)
{
    QToolBar* bar = form_->ToolBar("TBFormat");
    EXPECT_EQ(NameBox().parentWidget(), bar);
    EXPECT_EQ(SizeBox().parentWidget(), bar);
    EXPECT_EQ(NameBox().objectName(), "CBFontName");
    EXPECT_EQ(SizeBox().objectName(), "CBFontSize");
    EXPECT_EQ(NameBox().ComboBoxStyle(), ov::cbsPrinterFonts);
    EXPECT_EQ(SizeBox().ComboBoxStyle(), ov::cbsFontSize);
    EXPECT_EQ(NameBox().Editor(), nullptr);
    ASSERT_GT(NameBox().count(), 3);
    for (int i = 1; i < NameBox().count(); ++i)
        EXPECT_LT(NameBox().itemText(i - 1).compare(NameBox().itemText(i), Qt::CaseInsensitive), 0)
            << NameBox().itemText(i - 1).toStdString() << " / " << NameBox().itemText(i).toStdString();
    for (const char* ce : {"Arial CE", "Courier New CE", "Times New Roman CE"}) EXPECT_GE(NameBox().findText(ce), 0) << ce;
    ASSERT_EQ(SizeBox().count(), 67);
    EXPECT_EQ(SizeBox().itemText(0), " 6");
    EXPECT_EQ(SizeBox().itemText(66), " 72");
    // The new workbook's cell shows the default font.
    EXPECT_EQ(NameBox().currentText(), "Arial");
    EXPECT_EQ(SizeBox().currentText(), " 10");
    for (const char* name : {"fontBold", "fontItalic", "fontUnderline", "fontStrikeout", "fontColor"})
        EXPECT_NE(bar->widgetForAction(form_->Action(name)), nullptr) << name;

    // The tool bar with the font list open, the list drawn where it shows over the window.
    QAbstractItemView& view = OpenList(NameBox());
    QWidget* popup = view.window();
    QImage shot(form_->size(), QImage::Format_ARGB32);
    shot.fill(Qt::gray);
    {
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, form_->grab());
        painter.drawPixmap(form_->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    ov::test::KeepImage(shot, "rubrikant_font_list_open.png");
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(NameBox().currentText(), "Arial");
}

TEST_F(FontBoxesTest, NameAndSizeChosenInTheBoxesSetTheSelectionAndAreSaved)
{
    const ov::test::TempFolder folder("rubrikant-font-boxes");
    OpenFixture(folder.Path());
    const QString serif = NameBox().findText("Liberation Serif") >= 0 ? "Liberation Serif" : NameBox().itemText(0);
    const std::string serifName = serif.toStdString();
    // D2:D4 chosen by mouse, then a name and a size from the lists.
    Click(2, 4);
    Click(4, 4, Qt::ShiftModifier);
    const int32_t before = child_->History().Count();
    Choose(NameBox(), serif);
    Choose(SizeBox(), " 16");
    EXPECT_EQ(child_->History().Count(), before + 2);
    for (int32_t row : {2, 3, 4}) {
        const TFontState f = FontOf(row, 4);
        EXPECT_EQ(f.Name, serifName) << row;
        EXPECT_EQ(f.Size, 16 * 20) << row;
        EXPECT_FALSE(f.Bold || f.Italic || f.Underline || f.StrikeOut) << row;
    }
    // Cells outside the selection keep their fonts.
    EXPECT_EQ(FontOf(1, 4).Name, "Arial");
    EXPECT_EQ(FontOf(5, 4).Size, 200);
    EXPECT_EQ(FontOf(1, 1).Name, "Times New Roman");
    EXPECT_EQ(NameBox().currentText(), serif);
    EXPECT_EQ(SizeBox().currentText(), " 16");
    EXPECT_TRUE(child_->ModifiedMark());
    ov::test::KeepShot(form_.get(), "rubrikant_font_boxes_chosen.png");

    // Undo takes the size back, and the box shows it.
    form_->Action("Undo")->trigger();
    EXPECT_EQ(FontOf(3, 4).Size, 200);
    EXPECT_EQ(FontOf(3, 4).Name, serifName);
    EXPECT_EQ(SizeBox().currentText(), " 10");
    form_->Action("Redo")->trigger();
    EXPECT_EQ(FontOf(3, 4).Size, 320);

    // Saved by keys and read back by the .xls reader.
    dialogs_.AnswerMessage(TMsgResult::Yes);  // the first save asks before it drops the merged cells
    QTest::keySequence(GridOf(child_), QKeySequence::Save);
    EXPECT_FALSE(child_->ModifiedMark());
    const std::string saved = folder / "fonts.xls";
    for (int32_t row : {1, 2, 3}) EXPECT_EQ(SavedFont(saved, 0, 3, row), serifName + ",320,s0,u0,#000000") << row;
    EXPECT_EQ(SavedFont(saved, 0, 3, 0), "Arial,200,s0,u0,#000000");
    EXPECT_EQ(SavedFont(saved, 0, 0, 0), "Times New Roman,280,s1,u0,#FF0000");
}

TEST_F(FontBoxesTest, TypedSizesAndNamesApplyWithEnterAndAWordGivesTen)
{
    Enter(1, 1, "tekst");
    Click(1, 1);
    struct TCase {
        const char* Typed;
        int16_t Size;  // twentieths of a point
        const char* Shown;
    };
    const TCase cases[] = {
        {"18", 360, " 18"},   {"abc", 200, " 10"}, {"80", 1600, " 80"}, {"", 200, " 10"},
        {"12,4", 240, " 12"}, {"9.6", 200, " 10"}, {" 7", 140, " 7"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Type(SizeBox(), c.Typed);
        EXPECT_EQ(FontOf(1, 1).Size, c.Size);
        EXPECT_EQ(SizeBox().currentText(), c.Shown);
    }
    // A size the grid refuses is reported, and the box shows the cell's size again.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    Type(SizeBox(), "0");
    EXPECT_EQ(FontOf(1, 1).Size, 140);
    EXPECT_EQ(SizeBox().currentText(), " 7");
    EXPECT_EQ(dialogs_.Questions().back().Kind, "MessageBox");
    // A name not in the list is taken as typed, and the list gains it in its place.
    Type(NameBox(), "Moja Czcionka");
    EXPECT_EQ(FontOf(1, 1).Name, "Moja Czcionka");
    const int at = NameBox().findText("Moja Czcionka");
    ASSERT_GT(at, 0);
    EXPECT_LT(NameBox().itemText(at - 1).compare("Moja Czcionka", Qt::CaseInsensitive), 0);
    // Typed in another letter case, a listed name is shown as the list has it.
    Type(NameBox(), "arial");
    EXPECT_EQ(FontOf(1, 1).Name, "Arial");
    EXPECT_EQ(NameBox().currentText(), "Arial");
    EXPECT_EQ(FontOf(1, 1).Size, 140);
}

TEST_F(FontBoxesTest, TheBoxesAndStyleButtonsFollowTheSelection)
{
    const ov::test::TempFolder folder("rubrikant-font-follow");
    OpenFixture(folder.Path());
    struct TCase {
        int32_t Row;
        const char* Name;
        const char* Size;
        bool Bold, Italic;
        int32_t Color;  // RGB, red in the low byte
    };
    const TCase cases[] = {
        {1, "Times New Roman", " 14", true, false, 0x0000FF},
        {2, "Courier New", " 12", false, true, 0xFF0000},
        {8, "Arial", " 8", true, true, 0x008000},
        {5, "Arial", " 10", false, false, 0x000000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        Click(c.Row, 1);
        EXPECT_EQ(NameBox().currentText().toStdString(), c.Name);
        EXPECT_EQ(SizeBox().currentText().toStdString(), c.Size);
        EXPECT_EQ(Checked("fontBold"), c.Bold);
        EXPECT_EQ(Checked("fontItalic"), c.Italic);
        EXPECT_FALSE(Checked("fontUnderline"));
        EXPECT_FALSE(Checked("fontStrikeout"));
        EXPECT_EQ(form_->CurrentFontColor, c.Color);
    }
    // By keys: up from A5 to A1 through A2's italic.
    for (int i = 0; i < 3; ++i) QTest::keyClick(GridOf(child_), Qt::Key_Up);
    EXPECT_EQ(NameBox().currentText(), "Courier New");
    EXPECT_TRUE(Checked("fontItalic"));
    QTest::keyClick(GridOf(child_), Qt::Key_Up);
    EXPECT_EQ(NameBox().currentText(), "Times New Roman");
    EXPECT_EQ(SizeBox().currentText(), " 14");
    EXPECT_TRUE(Checked("fontBold"));
    EXPECT_FALSE(Checked("fontItalic"));
    ov::test::KeepShot(form_.get(), "rubrikant_font_follows_selection.png");
    // Looking changes nothing.
    EXPECT_FALSE(child_->ModifiedMark());
    // Another window shows its own selection's font when it comes forward.
    TMDIChild* fresh = form_->CreateMDIChild("");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(NameBox().currentText(), "Arial");
    EXPECT_FALSE(Checked("fontBold"));
    fresh->SetModifiedMark(false);
}

TEST_F(FontBoxesTest, StyleButtonsToggleTheirOwnFlagAndKeepTheRest)
{
    const ov::test::TempFolder folder("rubrikant-font-styles");
    OpenFixture(folder.Path());
    // A1: Times New Roman 14 bold red; each button turns its flag over twice.
    struct TCase {
        const char* Action;
        bool TFontState::*Flag;
    };
    const TCase cases[] = {
        {"fontBold", &TFontState::Bold},
        {"fontItalic", &TFontState::Italic},
        {"fontUnderline", &TFontState::Underline},
        {"fontStrikeout", &TFontState::StrikeOut},
    };
    Click(1, 1);
    const TFontState original = FontOf(1, 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action);
        for (int turn = 1; turn <= 2; ++turn) {
            ClickButton(c.Action);
            const TFontState f = FontOf(1, 1);
            const bool expected = turn == 1 ? !(original.*c.Flag) : original.*c.Flag;
            EXPECT_EQ(f.*c.Flag, expected) << turn;
            EXPECT_EQ(Checked(c.Action), expected) << turn;
            EXPECT_EQ(f.Name, "Times New Roman");
            EXPECT_EQ(f.Size, 280);
            EXPECT_EQ(f.Color, 0x0000FF);
            for (const TCase& other : cases) {
                if (other.Action != c.Action) {
                    EXPECT_EQ(f.*other.Flag, original.*other.Flag) << other.Action;
                }
            }
        }
    }
    // The shortcut over the grid: Ctrl+I makes A1 italic, on B1 too when both are chosen.
    Click(1, 2, Qt::ShiftModifier);
    QTest::keySequence(GridOf(child_), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_TRUE(FontOf(1, 1).Italic);
    EXPECT_TRUE(FontOf(1, 2).Italic);
    // B1 takes A1's whole font: the boxes show the active cell's.
    EXPECT_EQ(FontOf(1, 2).Name, "Times New Roman");
    Click(3, 3);
    ClickButton("fontUnderline");
    ClickButton("fontStrikeout");
    dialogs_.AnswerMessage(TMsgResult::Yes);  // the first save asks before it drops the merged cells
    QTest::keySequence(GridOf(child_), QKeySequence::Save);
    EXPECT_FALSE(child_->ModifiedMark());
    const std::string saved = folder / "fonts.xls";
    EXPECT_EQ(SavedFont(saved, 0, 0, 0), "Times New Roman,280,s3,u0,#FF0000");
    EXPECT_EQ(SavedFont(saved, 0, 2, 2), "Arial,200,s4,u1,#000000");
}

TEST_F(FontBoxesTest, FontColourFromThePickerWritesTheColourAndTheEditedPalette)
{
    const ov::test::TempFolder folder("rubrikant-font-colour");
    OpenFixture(folder.Path());
    Click(2, 4);
    Click(3, 4, Qt::ShiftModifier);
    const int32_t edited = 0x123456;
    ASSERT_NE(child_->Grid().GetPaletteEntry(20), edited);
    TDialogAnswer colour;
    colour.Color = TColor(edited);
    dialogs_.Answer(colour);
    RunCommand("fontColor", [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "TfColorPaletteDlg");
        QTest::mouseClick(Named<QFrame>(dialog, "Swatch20"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(Named<QPushButton>(dialog, "BEdit"), Qt::LeftButton);
        QTest::mouseClick(Named<QPushButton>(dialog, "BOK"), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs_.Questions().back().Kind, "Color");
    EXPECT_EQ(child_->Grid().GetPaletteEntry(20), edited);
    EXPECT_EQ(form_->CurrentFontColor, edited);
    EXPECT_EQ(FontOf(2, 4).Color, edited);
    EXPECT_EQ(FontOf(3, 4).Color, edited);
    EXPECT_EQ(FontOf(4, 4).Color, 0);
    // The colour goes with the next change from the tool bar, and the picker starts from it.
    ClickButton("fontBold");
    for (int32_t row : {2, 3}) {
        EXPECT_EQ(FontOf(row, 4).Color, edited) << row;
        EXPECT_TRUE(FontOf(row, 4).Bold) << row;
    }
    RunCommand("fontColor", [](QWidget* dialog) {
        auto* selected = Named<QFrame>(dialog, "pSelected");
        EXPECT_EQ(selected->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
        QTest::mouseClick(Named<QPushButton>(dialog, "BCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(FontOf(2, 4).Color, edited);

    // Saved by keys once the window is active again after the dialogs.
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    dialogs_.AnswerMessage(TMsgResult::Yes);  // the first save asks before it drops the merged cells
    QTest::keySequence(GridOf(child_), QKeySequence::Save);
    EXPECT_FALSE(child_->ModifiedMark());
    const std::string saved = folder / "fonts.xls";
    EXPECT_EQ(SavedFont(saved, 0, 3, 1), "Arial,200,s1,u0,#563412");
    EXPECT_EQ(SavedFont(saved, 0, 3, 2), "Arial,200,s1,u0,#563412");
    EXPECT_EQ(SavedFont(saved, 0, 3, 3), "Arial,200,s0,u0,#000000");
}

}  // namespace font_boxes_test
}  // namespace ov::rubrikant
