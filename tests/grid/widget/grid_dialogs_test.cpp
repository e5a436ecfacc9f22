// Tests of the grid control's dialogs: each, accepted with new values in its named controls,
// changes the workbook; cancelled or refused, it changes nothing.
#include "grid/widget/grid_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/widget/grid_widget.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/grid/widget/widget_test_support.h"

namespace ov::grid {
namespace {

// Finds a dialog's control by its object name and its type, so a control renamed or changed to
// another widget class comes back as null. The expectation is the non-fatal kind, because a fatal
// one can only stand in a function returning void; it prints the name looked for, and the null
// still goes back to the caller.
template <typename W> W* Control(QDialog& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// One row of the table below. The test runs fill twice, on a dialog it then rejects and on a fresh
// one it accepts, so fill must depend on nothing but the dialog it gets; check sees the workbook
// only after the accepted run.
struct Case {
    EGridDialog dialog;
    std::function<void(QDialog&)> fill;
    std::function<void(TGridWorkbook&)> check;
};

TEST(GridDialogsTest, AcceptedDialogsChangeTheWorkbook)
{
    test::EnsureApplication();
    // Each row starts from a new workbook with B2:C4 selected and B2 active, so the expected
    // numbers below speak of rows 2 to 4 and columns 2 and 3.
    const Case cases[] = {
        {EGridDialog::Recalc, [](QDialog& d) { Control<QCheckBox>(d, "autoRecalc")->setChecked(false); },
         [](TGridWorkbook& b) { EXPECT_FALSE(b.GetAutoRecalc()); }},
        {EGridDialog::Palette,
         [](QDialog& d) {
             Control<QSpinBox>(d, "entry")->setValue(3);
             // The control takes a colour as #RRGGBB while the workbook keeps red in the lowest
             // byte: red 10, green 20, blue 30 (hexadecimal) come back as 0x302010.
             Control<QLineEdit>(d, "color")->setText("#102030");
         },
         [](TGridWorkbook& b) { EXPECT_EQ(b.GetPaletteEntry(3), 0x302010); }},
        {EGridDialog::ColWidth, [](QDialog& d) { Control<QDoubleSpinBox>(d, "width")->setValue(12.5); },
         [](TGridWorkbook& b) {
             // Widths are kept in 256ths of a character: 12.5 * 256 = 3200. Both selected columns
             // take it, and column 4, just outside the selection, keeps the default 2340.
             EXPECT_EQ(b.GetColWidth(2), 3200);
             EXPECT_EQ(b.GetColWidth(3), 3200);
             EXPECT_EQ(b.GetColWidth(4), 2340);
         }},
        {EGridDialog::RowHeight, [](QDialog& d) { Control<QDoubleSpinBox>(d, "height")->setValue(30); },
         [](TGridWorkbook& b) {
             // The dialog's 30 points are 30 * 20 = 600 twips. Rows 2 and 4 are the ends of the
             // selection; row 5 is the first one past it and keeps the default 255.
             EXPECT_EQ(b.GetRowHeight(2), 600);
             EXPECT_EQ(b.GetRowHeight(4), 600);
             EXPECT_EQ(b.GetRowHeight(5), 255);
         }},
        {EGridDialog::DefineName, [](QDialog& d) { Control<QLineEdit>(d, "name")->setText("Koszty"); },
         [](TGridWorkbook& b) {
             ASSERT_EQ(b.Names().size(), 1u);
             EXPECT_EQ(b.Names()[0].Name, u"Koszty");
             // Only the name was filled in, so the reference is the one the dialog proposes from
             // the selection, written with absolute rows and columns. With the scope left alone,
             // Sheet is 0.
             EXPECT_EQ(b.Names()[0].RefersTo, u"=Arkusz1!$B$2:$C$4");
             EXPECT_EQ(b.Names()[0].Sheet, 0);
         }},
        {EGridDialog::DefineName,
         [](QDialog& d) {
             Control<QLineEdit>(d, "name")->setText("Lokalna");
             // The second entry of the scope list ties the name to sheet 1, where the case above,
             // with the scope untouched, gave 0.
             Control<QComboBox>(d, "scope")->setCurrentIndex(1);
         },
         [](TGridWorkbook& b) {
             ASSERT_EQ(b.Names().size(), 1u);
             EXPECT_EQ(b.Names()[0].Name, u"Lokalna");
             EXPECT_EQ(b.Names()[0].Sheet, 1);
         }},
        {EGridDialog::PrintSetup,
         [](QDialog& d) {
             Control<QLineEdit>(d, "header")->setText("&CStrona &P");
             Control<QDoubleSpinBox>(d, "leftMargin")->setValue(3.81);  // centimetres
             Control<QCheckBox>(d, "landscape")->setChecked(true);
             Control<QCheckBox>(d, "gridLines")->setChecked(true);
             Control<QSpinBox>(d, "scale")->setValue(80);
         },
         [](TGridWorkbook& b) {
             EXPECT_EQ(b.GetPrintHeader(), u"&CStrona &P");
             // The box works in centimetres and the workbook in inches: 3.81 / 2.54 = 1.5. The
             // division need not come out exact in floating point, hence the tolerance.
             EXPECT_NEAR(b.GetPrintLeftMargin(), 1.5, 1e-9);
             EXPECT_TRUE(b.GetPrintLandscape());
             EXPECT_TRUE(b.GetPrintGridLines());
             int16_t scale = 0;
             bool fit = true;
             int32_t wide = 0, tall = 0;
             b.GetPrintScale(scale, fit, wide, tall);
             EXPECT_EQ(scale, 80);
         }},
        {EGridDialog::Border,
         [](QDialog& d) {
             auto* outline = Control<QComboBox>(d, "outline");
             // The entry is found by the value stored with it, not by its position, so the list
             // may be reordered. That same value, 2, is what the cells' borders are expected to
             // hold.
             outline->setCurrentIndex(outline->findData(2));
         },
         [](TGridWorkbook& b) {
             // The outline goes round the selection B2:C4: left and top of B2, right and
             // bottom of C4, nothing inside.
             auto border = [&b](int32_t row, int32_t col, int side) {
                 // Cells are stored sparsely, so a missing row or cell gives -1, which cannot be
                 // mistaken for 0, a stored cell without a border on that side. The sides are
                 // numbered left 0, right 1, top 2, bottom 3.
                 const auto& rows = b.ActiveSheet().Rows;
                 const auto r = rows.find(row);
                 if (r == rows.end() || !r->second.count(col)) return int16_t(-1);
                 return b.CellFormat(r->second.at(col).Format).Border[side];
             };
             EXPECT_EQ(border(2, 2, 0), 2);
             EXPECT_EQ(border(2, 2, 2), 2);
             EXPECT_EQ(border(4, 3, 1), 2);
             EXPECT_EQ(border(4, 3, 3), 2);
             // The right edge of B2 lies inside the selection, so an outline must leave it without
             // a line.
             EXPECT_EQ(border(2, 2, 1), 0);
         }},
        {EGridDialog::Font,
         [](QDialog& d) {
             Control<QLineEdit>(d, "fontName")->setText("Liberation Serif");
             Control<QSpinBox>(d, "size")->setValue(14);
             Control<QCheckBox>(d, "bold")->setChecked(true);
         },
         [](TGridWorkbook& b) {
             std::u16string name;
             int16_t size = 0;
             bool bold = false, italic = false, underline = false, strike = false, outline = false, shadow = false;
             int32_t colour = 0;
             b.GetFont(name, size, bold, italic, underline, strike, colour, outline, shadow);
             EXPECT_EQ(name, u"Liberation Serif");
             // Font sizes are kept in twentieths of a point: 14 * 20 = 280.
             EXPECT_EQ(size, 280);
             EXPECT_TRUE(bold);
         }},
        // The code in its own convention; the locale's form is what the cell shows.
        {EGridDialog::NumberFormat, [](QDialog& d) { Control<QLineEdit>(d, "format")->setText("0.00"); },
         [](TGridWorkbook& b) {
             EXPECT_EQ(b.GetNumberFormatCode(), u"0.00");
             EXPECT_EQ(b.GetNumberFormat(), u"0,00");
         }},
        {EGridDialog::Pattern,
         [](QDialog& d) {
             Control<QSpinBox>(d, "pattern")->setValue(1);
             Control<QLineEdit>(d, "foreColor")->setText("#FF0000");
         },
         [](TGridWorkbook& b) {
             int16_t pattern = 0;
             int32_t fore = 0, back = 0;
             b.GetPattern(pattern, fore, back);
             EXPECT_EQ(pattern, 1);
             // Red in the lowest byte again, as with the palette: #FF0000 is kept as 0x0000FF.
             EXPECT_EQ(fore, 0x0000FF);
         }},
    };
    for (const Case& c : cases) {
        // A new workbook for each case, so that no case sees the names, formats or sizes an
        // earlier one left.
        TGridWorkbook book;
        // The active cell comes first because it sets where the selection begins; moving the far
        // corner afterwards stretches it to B2:C4.
        book.SetActiveCell(2, 2);
        book.SetSelEndRow(4), book.SetSelEndCol(3);
        // Clears whatever the setup did to the flag, so that after the cancelled dialog it can
        // only tell of the dialog itself.
        book.SetModified(false);
        // Cancelled, nothing changes.
        {
            // The block ends this dialog's life before the accepted one is made, which therefore
            // reads its starting values from the workbook anew.
            std::unique_ptr<TGridDialog> dialog = MakeGridDialog(c.dialog, book, nullptr);
            ASSERT_NE(dialog, nullptr) << int(c.dialog);
            c.fill(*dialog);
            dialog->reject();
            EXPECT_FALSE(book.GetModified()) << int(c.dialog);
        }
        std::unique_ptr<TGridDialog> dialog = MakeGridDialog(c.dialog, book, nullptr);
        c.fill(*dialog);
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << int(c.dialog);
        c.check(book);
    }
}

TEST(GridDialogsTest, ObjectDialogsNameAndSetUpTheSelectedObject)
{
    test::EnsureApplication();
    TGridWorkbook book;
    // With no object selected there is nothing to name or set up, and the refusal comes when the
    // dialog is made, not when it is accepted.
    EXPECT_THROW(MakeGridDialog(EGridDialog::ObjectName, book, nullptr), EGridError);
    EXPECT_THROW(MakeGridDialog(EGridDialog::ObjectOptions, book, nullptr), EGridError);
    // A newly created object is the selected one, which is why the dialogs below find it without a
    // call to select it.
    const int32_t box = book.CreateObject(goCheckBox, 2, 2, 4, 3);
    book.SetModified(false);
    {
        auto dialog = MakeGridDialog(EGridDialog::ObjectName, book, nullptr);
        Control<QLineEdit>(*dialog, "objectName")->setText("Zgoda");
        dialog->reject();
        EXPECT_FALSE(book.GetModified());
    }
    auto name = MakeGridDialog(EGridDialog::ObjectName, book, nullptr);
    Control<QLineEdit>(*name, "objectName")->setText("Zgoda");
    name->accept();
    EXPECT_EQ(name->result(), QDialog::Accepted);
    EXPECT_EQ(book.GetObjectName(box), u"Zgoda");

    auto options = MakeGridDialog(EGridDialog::ObjectOptions, book, nullptr);
    Control<QLineEdit>(*options, "text")->setText("Wyrażam zgodę");
    Control<QLineEdit>(*options, "lineColour")->setText("#FF0000");
    Control<QCheckBox>(*options, "fill")->setChecked(true);
    Control<QLineEdit>(*options, "fillColour")->setText("#00FF00");
    Control<QLineEdit>(*options, "linkedCell")->setText("D4");
    // A check box has neither a source range nor a chart type, so those controls are there but
    // disabled.
    EXPECT_FALSE(Control<QLineEdit>(*options, "sourceRange")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(*options, "chartType")->isEnabled());
    options->accept();
    EXPECT_EQ(options->result(), QDialog::Accepted);
    const TGridWorkbook::TObjectOptions o = book.GetObjectOptions(box);
    EXPECT_EQ(o.Text, u"Wyrażam zgodę");
    EXPECT_EQ(o.LineColor, 0x0000FF);
    // Green is the middle byte in both orders, so unlike the line colour it reads the same as it
    // was typed.
    EXPECT_EQ(o.FillColor, 0x00FF00);
    EXPECT_EQ(o.LinkedCell, u"D4");

    // A reference the workbook cannot read keeps the dialog open and the object as it was.
    auto wrong = MakeGridDialog(EGridDialog::ObjectOptions, book, nullptr);
    // A column without a row is no cell reference. The text is changed along with it to show that
    // a refusal applies none of the fields, not even those that were good.
    Control<QLineEdit>(*wrong, "linkedCell")->setText("D");
    Control<QLineEdit>(*wrong, "text")->setText("inny");
    // Queued before accept(), which does not return while the refusal's message is open; the timer
    // fires in the message's own event loop. The dialog under test was never shown, so the
    // visibility check passes it by and only the message is closed.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QDialog*>(w); b != nullptr && b->isVisible()) b->close();
    });
    wrong->accept();
    EXPECT_NE(wrong->result(), QDialog::Accepted);
    EXPECT_EQ(book.GetObjectOptions(box).Text, u"Wyrażam zgodę");

    // A chart takes its kind from the dialog.
    const int32_t chart = book.CreateObject(goChart, 5, 5, 8, 10);
    auto kind = MakeGridDialog(EGridDialog::ObjectOptions, book, nullptr);
    ASSERT_TRUE(Control<QComboBox>(*kind, "chartType")->isEnabled());
    // The chart kind's constant serves as the list index, so the entries must stand in the order
    // of those constants.
    Control<QComboBox>(*kind, "chartType")->setCurrentIndex(gcPie);
    kind->accept();
    EXPECT_EQ(book.GetObjectOptions(chart).ChartType, gcPie);
}

// The page setup shows centimetres; confirmed as it came (as the print preview confirms it
// unseen), it changes nothing: margins of 2 and 1 cm stay exactly what they were, however the
// box rounds them, and a header of two lines keeps its line break.
TEST(GridDialogsTest, ThePageSetupConfirmedUnchangedChangesNothing)
{
    test::EnsureApplication();
    TGridWorkbook book;
    // The workbook keeps margins in inches: 2 cm is about 0.7874, which the box can only show
    // rounded, while 10 inches are exactly 25.4 cm.
    const double margins[] = {2 / 2.54, 1 / 2.54, 2.5 / 2.54, 10.0};
    book.SetPrintLeftMargin(margins[0]);
    book.SetPrintRightMargin(margins[1]);
    book.SetPrintTopMargin(margins[2]);
    book.SetPrintBottomMargin(margins[3]);
    book.SetPrintHeader(u"Linia pierwsza\nLinia druga");
    book.SetModified(false);
    // Several visits, because a small rounding error written back each time would add up.
    for (int visit = 0; visit < 3; ++visit) {
        std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::PrintSetup, book, nullptr);
        EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>(*dialog, "leftMargin")->value(), 2.0);
        EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>(*dialog, "rightMargin")->value(), 1.0);
        EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>(*dialog, "topMargin")->value(), 2.5);
        EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>(*dialog, "bottomMargin")->value(), 25.4);
        std::vector<std::string> labels;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains("margin")) labels.push_back(label->text().toStdString());
        EXPECT_EQ(labels,
                  (std::vector<std::string> {"Left margin (cm)", "Right margin (cm)", "Top margin (cm)",
                                             "Bottom margin (cm)"}));
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    // Compared exactly, not within a tolerance: a margin converted to centimetres, rounded and
    // converted back would differ in its last digits.
    EXPECT_EQ(book.GetPrintLeftMargin(), margins[0]);
    EXPECT_EQ(book.GetPrintRightMargin(), margins[1]);
    EXPECT_EQ(book.GetPrintTopMargin(), margins[2]);
    EXPECT_EQ(book.GetPrintBottomMargin(), margins[3]);
    EXPECT_EQ(book.GetPrintHeader(), u"Linia pierwsza\nLinia druga");
    EXPECT_FALSE(book.GetModified());
    // The largest margin the box takes is the largest the workbook keeps.
    std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::PrintSetup, book, nullptr);
    // A spin box cuts a value beyond its range to its maximum, here 25.4 cm, which is stored as 10
    // inches.
    Control<QDoubleSpinBox>(*dialog, "leftMargin")->setValue(99);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(book.GetPrintLeftMargin(), 10.0);
}

TEST(GridDialogsTest, ARefusedValueKeepsTheDialogOpenAndTheWorkbookAsItWas)
{
    test::EnsureApplication();
    TGridWorkbook book;
    book.SetModified(false);
    const std::u16string before = book.GetNumberFormat();
    std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::NumberFormat, book, nullptr);
    // The quote opens a literal that is never closed, so the code cannot be read.
    Control<QLineEdit>(*dialog, "format")->setText("0,00\"");
    // The refusal's message box is closed as soon as it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(w); box != nullptr && box->isVisible()) box->close();
    });
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(book.GetNumberFormat(), before);
    EXPECT_FALSE(book.GetModified());
}

TEST(GridDialogsTest, TheRefusalIsAskedThroughTheCommonDialogs)
{
    test::EnsureApplication();
    TGridWorkbook book;
    TFakeCommonDialogs dialogs;
    TDialogsOverride installed(dialogs);
    // The answer has to be waiting before accept() raises the question, since no one is there to
    // give it.
    dialogs.AnswerMessage(TMsgResult::Ok);
    std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::NumberFormat, book, nullptr);
    // A title set by the test itself shows that the message takes its caption from the dialog's
    // window title.
    dialog->setWindowTitle("Format liczb");
    Control<QLineEdit>(*dialog, "format")->setText("0,00\"");
    dialog->accept();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Kind, "MessageBox");
    EXPECT_EQ(dialogs.Questions()[0].Caption, "Format liczb");
    EXPECT_FALSE(dialogs.Questions()[0].Text.empty());
}

TEST(GridDialogsTest, TheWidgetRunsTheDialogsTheProgramAsksFor)
{
    test::EnsureApplication();
    TGridWorkbook book;
    TGridWidget widget(book);
    // Constructing the widget is enough to give the workbook its dialog handler; the test installs
    // none.
    ASSERT_TRUE(bool(book.DialogHandler));
    // Must be queued before the call below, which returns only once the dialog is closed.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) {
                d->findChild<QDoubleSpinBox*>("width")->setValue(20);
                d->accept();
            }
    });
    book.ShowColWidthDialog();
    // 20 characters * 256 = 5120, in column 1, where the active cell of a new workbook stands.
    EXPECT_EQ(book.GetColWidth(1), 5120);
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

// The number format dialog lists the workbook's codes and the usual ones, takes a code in the
// format's own convention whatever the locale (as the file stores it) and shows the active cell
// through the code being typed.
TEST(GridDialogsTest, TheNumberFormatDialogStoresTheCodeInItsOwnConventionAndShowsTheCell)
{
    test::EnsureApplication();
    TGridWorkbook book;
    book.SetActiveCell(2, 1);
    // Gives A2 a code of its own so that the workbook has one to list; the active cell then goes
    // back to A1, whose number the preview shows.
    book.SetNumberFormatCode(u"0.000");
    book.SetActiveCell(1, 1);
    book.SetCellNumber(1, 1, 10.5);
    std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::NumberFormat, book, nullptr);
    auto* list = Control<QListWidget>(*dialog, "formats");
    QStringList listed;
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    EXPECT_EQ(listed.front(), "0.000");  // the workbook's own first
    for (const char* usual : {"General", "0.00", "#,##0.00 \"zł\"", "0%", "dd.mm.yyyy", "hh:mm"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(usual))) << usual;
    auto* preview = Control<QLabel>(*dialog, "preview");
    EXPECT_EQ(preview->text(), "10,5");

    // Typed as other programs read it: 10,5 shows as "10,50 zł" here, and the file keeps the code.
    auto* format = Control<QLineEdit>(*dialog, "format");
    format->setText(QString::fromUtf8("#,##0.00 \"zł\""));
    // The preview follows the typing: nothing has been accepted yet.
    EXPECT_EQ(preview->text().toStdString(), "10,50 zł");
    format->setText("0.0%");
    // The percent sign multiplies by a hundred: 10.5 becomes 1050, with the one decimal the code
    // asks for and the locale's comma.
    EXPECT_EQ(preview->text(), "1050,0%");
    const QString bad = QString::fromUtf8("0.00\"");
    format->setText(bad);
    // For a code that cannot be read the preview holds a remark in parentheses instead of the
    // cell; only the opening one is checked, not the wording.
    EXPECT_TRUE(preview->text().startsWith("("));
    // A choice of the list is the code.
    list->setCurrentItem(list->findItems("dd.mm.yyyy", Qt::MatchExactly).front());
    EXPECT_EQ(format->text(), "dd.mm.yyyy");
    // Typed after the choice from the list: what is accepted is the code in the line, wherever it
    // came from.
    format->setText(QString::fromUtf8("#,##0.00 \"zł\""));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(book.GetNumberFormatCode(), u"#,##0.00 \"zł\"");
    EXPECT_EQ(book.DisplayText(book.ActiveSheet(), 1, 1), u"10,50 zł");
}

// The preview shows a text through the code's text section, in its colour, beside conditions in
// the other sections too; a code without a colour shows it in the dialog's.
TEST(GridDialogsTest, TheNumberFormatPreviewShowsATextInItsSectionsColour)
{
    test::EnsureApplication();
    TGridWorkbook book;
    book.SetCellText(1, 1, u"def");
    std::unique_ptr<TGridDialog> dialog = MakeGridDialog(EGridDialog::NumberFormat, book, nullptr);
    auto* preview = Control<QLabel>(*dialog, "preview");
    auto* format = Control<QLineEdit>(*dialog, "format");
    // The dialog's own text colour, read before any code has set another, to compare with at the
    // end.
    const QColor plain = preview->palette().color(QPalette::WindowText);
    // The conditions of the first two sections concern numbers; a text goes to the fourth section,
    // so yellow is expected even though that section says General and not @.
    format->setText("[Red][<-25]General;[Blue][>25]General;[Green]General;[Yellow]General");
    EXPECT_EQ(preview->text(), "def");
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    format->setText("0;-0;0;[Red]@");
    EXPECT_EQ(preview->text(), "def");
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A code with a single number section leaves a text as it is, and the red of the code before
    // must not linger in the label.
    format->setText("0.00");
    EXPECT_EQ(preview->text(), "def");
    EXPECT_EQ(preview->palette().color(QPalette::WindowText), plain);
}

}  // namespace
}  // namespace ov::grid
