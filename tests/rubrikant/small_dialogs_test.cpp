// Tests of the colour picker, insert-cells, cell alignment and sheet-order dialogs, each run
// through its command in the main window, worked through its named controls and checked on
// the workbook.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include "platform/core/unicode.h"
#include "platform/qt/clipboard_adapter.h"
#include "platform/qt/radio_group.h"
#include "rubrikant/color_palette_dialog.h"
#include "rubrikant/sheet_order_dialog.h"
#include "tests/rubrikant/dialog_test_support.h"

namespace ov::rubrikant {
namespace {

using dialog_test::DialogWindowTest;

// Finds the button by object name anywhere below the dialog and sends it a real left click, so a
// disabled button would not react as it would to a direct call. The ASSERT returns from this
// helper only: after a missing name the failure is recorded, but the calling test carries on with
// its next step.
void ClickButton(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the whole path of a colour edit: pick a swatch, change it through the colour dialog,
// confirm, then read both the palette entry and the fill of the selected cell back from the
// workbook.
TEST_F(DialogWindowTest, EditedSwatchChangesThePaletteAndFillsTheSelection)
{
    Book().SetActiveCell(2, 2);
    const int32_t before = Book().GetPaletteEntry(10);
    const int32_t edited = 0x123456;
    // If entry 10 already held this colour, the later palette check would pass with nothing
    // edited.
    ASSERT_NE(before, edited);
    TDialogAnswer colour;
    colour.Color = TColor(edited);
    // The answer has to be waiting before the command runs, because the colour dialog is asked for
    // inside the BEdit click, while the palette dialog is still open.
    dialogs_.Answer(colour);
    RunCommand("bgColor", [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "TfColorPaletteDlg");
        EXPECT_EQ(dialog->windowTitle(), "Wybierz kolor");
        for (int entry = 1; entry <= grid::kPaletteSize; ++entry) {
            auto* swatch = dialog->findChild<QFrame*>(QString("Swatch%1").arg(entry));
            ASSERT_NE(swatch, nullptr) << entry;
            EXPECT_EQ(swatch->size(), QSize(22, 22));
            EXPECT_EQ(swatch->cursor().shape(), Qt::PointingHandCursor);
        }
        // The click picks entry 10 as the one BEdit then changes; (5, 5) lies well inside the 22
        // by 22 swatch.
        QTest::mouseClick(dialog->findChild<QFrame*>("Swatch10"), Qt::LeftButton, {}, QPoint(5, 5));
        ClickButton(dialog, "BEdit");
        auto* selected = Named<QFrame>(dialog, "pSelected");
        // The low byte of the colour number is red: 0x123456 gives red 0x56, green 0x34 and blue
        // 0x12, hence the reversed order here.
        EXPECT_EQ(selected->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
        ov::test::KeepShot(dialog, "rubrikant_color_palette.png");
        ClickButton(dialog, "BOK");
    });
    EXPECT_EQ(dialogs_.Questions().back().Kind, "Color");
    EXPECT_EQ(Book().GetPaletteEntry(10), edited);
    // Starts at 0 so that the expected 1 can only come from the workbook.
    int16_t pattern = 0;
    int32_t fore = 0, back = 0;
    Book().GetPattern(pattern, fore, back);
    EXPECT_EQ(pattern, 1);
    EXPECT_EQ(fore, edited);
}

TEST_F(DialogWindowTest, CancelledColourPickerChangesNothing)
{
    TGridPalette palette;
    // Palette entries count from 1 and the array from 0, so entry i is kept at i - 1. The copy is
    // taken before the command, to compare every entry with afterwards.
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i) palette[size_t(i - 1)] = Book().GetPaletteEntry(i);
    dialogs_.AnswerCancel();
    RunCommand("bgColor", [](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QFrame*>("Swatch3"), Qt::LeftButton, {}, QPoint(5, 5));
        ClickButton(dialog, "BEdit");  // the colour dialog cancelled keeps the swatch
        ClickButton(dialog, "BCancel");
    });
    for (int32_t i = 1; i <= grid::kPaletteSize; ++i) EXPECT_EQ(Book().GetPaletteEntry(i), palette[size_t(i - 1)]);
    int16_t pattern = 0;
    int32_t fore = 0, back = 0;
    Book().GetPattern(pattern, fore, back);
    EXPECT_EQ(pattern, 0);
}

TEST_F(DialogWindowTest, InsertCellsShiftsAsChosen)
{
    // B2 "x" is the selection, B3 "y" below it, C2 "z" beside it; where they end up tells
    // the four shifts apart.
    struct TCase {
        int Item;
        const char16_t* X;  // the cells that hold x, y and z afterwards
        const char16_t* Y;
        const char16_t* Z;
    };
    // Items 0 and 3 both push x to C2 and z to D2; only y tells them apart, staying at B3 when
    // just the cell moves right and going to C3 when the whole column does. In the same way z
    // separates items 1 and 2: it stays at C2 when just the cell moves down and goes to C3 when
    // the whole row does.
    const TCase cases[] = {
        {0, u"C2", u"B3", u"D2"},
        {1, u"B3", u"B4", u"C2"},
        {2, u"B3", u"B4", u"C3"},
        {3, u"C2", u"C3", u"D2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        // Each case gets a new child window, so the shifts of one case do not add to those of the
        // next.
        TMDIChild* child = form_->CreateMDIChild("");
        grid::TGridWorkbook& book = child->Grid();
        book.SetCellText(2, 2, u"x");
        book.SetCellText(3, 2, u"y");
        book.SetCellText(2, 3, u"z");
        book.SetActiveCell(2, 2);
        RunCommand("editInsertCells", [&c](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Wstaw komórki"));
            auto* group = Named<TRadioGroup>(dialog, "RGshifttype");
            // Item 0 is already chosen when the dialog opens, so the first case clicks a button
            // that is on and expects it to stay on.
            EXPECT_EQ(group->ItemIndex(), 0);
            EXPECT_EQ(group->title(), "Wstaw");
            const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>();
            ASSERT_EQ(radios.size(), 4);
            for (QRadioButton* radio : radios)
                if (radio->text() == group->Items()[c.Item]) QTest::mouseClick(radio, Qt::LeftButton);
            EXPECT_EQ(group->ItemIndex(), c.Item);
            if (c.Item == 3) ov::test::KeepShot(dialog, "rubrikant_insert_cells.png");
            ClickButton(dialog, "BOK");
        });
        // Searches A1:E5, which covers every expected place, and gives "none" for a text that was
        // lost, so a failure shows where the text went instead of only that it is missing.
        auto find = [&book](const char16_t* text) {
            for (int32_t row = 1; row <= 5; ++row)
                for (int32_t col = 1; col <= 5; ++col)
                    if (book.GetCellText(row, col) == text) return book.FormatCellRef(row, col, false);
            return std::u16string(u"none");
        };
        EXPECT_EQ(find(u"x"), c.X);
        EXPECT_EQ(find(u"y"), c.Y);
        EXPECT_EQ(find(u"z"), c.Z);
        child->SetModifiedMark(false);
    }
}

TEST_F(DialogWindowTest, CellFormatShowsTheAlignmentAndWritesTheChoice)
{
    Book().SetActiveCell(3, 3);
    // The arguments are horizontal, wrap, vertical and a fourth value the test does not check.
    // Horizontal 4 has to show as "Prawa" and vertical 1 as "Górne" in the dialog.
    Book().SetAlignment(4, true, 1, 0);
    RunCommand("formatCellsDlg", [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "TFCellFormat");
        EXPECT_EQ(dialog->windowTitle(), "Formatuj komórki");
        auto* h = Named<QComboBox>(dialog, "CBHAlign");
        auto* v = Named<QComboBox>(dialog, "CBVAlign");
        auto* wrap = Named<QCheckBox>(dialog, "CBWordWrap");
        EXPECT_EQ(h->count(), 7);
        EXPECT_EQ(v->count(), 3);
        EXPECT_EQ(h->currentText(), "Prawa");
        EXPECT_EQ(v->currentText(), QString::fromUtf8("Górne"));
        EXPECT_TRUE(wrap->isChecked());
        h->setCurrentIndex(6);
        v->setCurrentIndex(1);
        wrap->setFocus();
        // Space toggles the focused box, which was just checked to be on, so this turns wrapping
        // off.
        QTest::keyClick(wrap, Qt::Key_Space);
        ov::test::KeepShot(dialog, "rubrikant_cell_format.png");
        ClickButton(dialog, "BOK");
    });
    int16_t h = 0, v = 0, x = 0;
    // Starts as true, so the false expected below must have been written by GetAlignment.
    bool wrap = true;
    Book().GetAlignment(h, wrap, v, x);
    // The stored codes are one more than the list positions: index 6 becomes 7 and index 1 becomes
    // 2.
    EXPECT_EQ(h, 7);
    EXPECT_FALSE(wrap);
    EXPECT_EQ(v, 2);
    // Shown again, the dialog reads back what it wrote.
    RunCommand("formatCellsDlg", [](QWidget* dialog) {
        EXPECT_EQ(Named<QComboBox>(dialog, "CBHAlign")->currentIndex(), 6);
        EXPECT_EQ(Named<QComboBox>(dialog, "CBVAlign")->currentIndex(), 1);
        EXPECT_FALSE(Named<QCheckBox>(dialog, "CBWordWrap")->isChecked());
        ClickButton(dialog, "BCancel");
    });
    Book().GetAlignment(h, wrap, v, x);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(v, 2);
}

// What a sheet holds beside its cells, to be found again after the sheets moved.
struct TSheetMarks {
    std::u16string Name;
    std::u16string A1;
    int16_t Width = 0;
    int16_t Height = 0;
    bool Hidden = false;
    double LeftMargin = 0;
    bool Landscape = false;
    std::u16string Header;
    int32_t Objects = 0;

    // Compares all the fields, the margin exactly. That holds here because the test's margins are
    // 0.5, 1.0 and 1.5, which a double stores without rounding.
    bool operator==(const TSheetMarks&) const = default;
};

// The getters without a sheet argument read the active sheet, so the sheet is made active for the
// reading and the former one is restored before returning; callers see no change of active sheet.
TSheetMarks MarksOf(grid::TGridBook& book, int32_t sheet)
{
    const int32_t was = book.GetSheet();
    book.SetSheet(sheet);
    // The values are matched to the fields by position, so a field added or moved in TSheetMarks
    // needs the same change here.
    TSheetMarks m {book.GetSheetName(sheet), book.GetCellText(1, 1), book.GetColWidth(2),
                   book.GetRowHeight(3),     book.GetRowHidden(4),   book.GetPrintLeftMargin(),
                   book.GetPrintLandscape(), book.GetPrintHeader(),  0};
    // Object ids form a chain that ends with 0; only their number is kept, not what they contain.
    for (int32_t id = book.GetFirstObject(); id != 0; id = book.GetNextObject(id)) ++m.Objects;
    book.SetSheet(was);
    return m;
}

std::vector<uint8_t> PngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

TEST_F(DialogWindowTest, SheetOrderMovesWholeSheetsAndLeavesTheClipboard)
{
    grid::TGridBook& book = Book();
    book.SetNumSheets(3);
    const char16_t* names[] = {u"Alfa", u"Beta", u"Gamma"};
    // Every sheet gets its own values, so a setting left behind by a move shows. Beta, for
    // example, has column width 2000, row height 500, margin 1.0, row 4 visible and two pictures.
    for (int32_t s = 1; s <= 3; ++s) {
        book.SetSheet(s);
        book.SetSheetName(s, names[s - 1]);
        book.SetCellText(1, 1, std::u16string(names[s - 1]) + u" A1");
        book.SetColWidth(2, int16_t(1000 * s));
        book.SetRowHeight(3, int16_t(300 + 100 * s));
        book.SetRowHidden(4, s != 2);
        book.SetPrintLeftMargin(0.5 * s);
        book.SetPrintLandscape(s == 3);
        book.SetPrintHeader(u"Nagłówek " + std::u16string(names[s - 1]));
        for (int32_t i = 0; i < s; ++i) {
            int32_t id = 0;
            book.CreatePictureObject(1.0f, 2.0f + float(i), 2.0f, 3.0f + float(i), id, PngBytes(), 8, 8, 8);
        }
    }
    const TSheetMarks alfa = MarksOf(book, 1), beta = MarksOf(book, 2), gamma = MarksOf(book, 3);
    // Without this, pictures that were never created would count 0 on all sheets and still compare
    // equal after the move.
    ASSERT_EQ(gamma.Objects, 3);
    // Something in both clipboards: the grid's own copy of a cell and a text on the system one.
    book.SetSheet(1);
    book.SetActiveCell(1, 1);
    book.CopyToClipboard();
    TClipboardOffer offer;
    offer.SetUnicodeText(u"schowek");
    // Set after the grid's copy, so the system clipboard ends up holding this text while the grid
    // keeps its own cell.
    SetClipboard(offer);
    book.SetSheet(1);  // Alfa is the active sheet

    RunCommand("editSheetOrder", [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "TFSheetorder");
        auto* lb = Named<QListWidget>(dialog, "lb");
        ASSERT_EQ(lb->count(), 3);
        // Gamma goes up twice, giving Gamma, Alfa, Beta; Alfa, now in row 1, then goes down once,
        // giving Gamma, Beta, Alfa. The selection follows the moved sheet, which is why BUp can be
        // pressed repeatedly.
        lb->setCurrentRow(2);
        ClickButton(dialog, "BUp");
        ClickButton(dialog, "BUp");
        ClickButton(dialog, "BUp");  // already first: stays
        EXPECT_EQ(lb->currentRow(), 0);
        lb->setCurrentRow(1);  // Alfa
        ClickButton(dialog, "BDown");
        ClickButton(dialog, "BDown");  // already last: stays
        EXPECT_EQ(lb->currentRow(), 2);
        EXPECT_EQ(lb->item(0)->text(), "Gamma");
        EXPECT_EQ(lb->item(1)->text(), "Beta");
        EXPECT_EQ(lb->item(2)->text(), "Alfa");
        ov::test::KeepShot(dialog, "rubrikant_sheet_order.png");
        ClickButton(dialog, "BOK");
    });
    ASSERT_EQ(book.GetNumSheets(), 3);
    EXPECT_EQ(MarksOf(book, 1), gamma);
    EXPECT_EQ(MarksOf(book, 2), beta);
    EXPECT_EQ(MarksOf(book, 3), alfa);
    EXPECT_EQ(book.GetSheet(), 3);  // Alfa stays the active sheet
    EXPECT_EQ(ClipboardData().text(), "schowek");
    book.SetActiveCell(5, 5);
    // Pasting comes after the marks are compared, as it changes a sheet. "Alfa A1" in E5 shows
    // that the grid's own copy outlived the reordering.
    book.PasteFromClipboard();
    EXPECT_EQ(book.GetCellText(5, 5), u"Alfa A1");
    ov::test::KeepShot(form_.get(), "rubrikant_sheet_order_done.png");
}

TEST_F(DialogWindowTest, OneSheetReorderedKeepsItsSheetAndSettings)
{
    grid::TGridBook& book = Book();
    book.SetCellText(2, 2, u"jedyny");
    book.SetPrintTopMargin(1.25);
    book.SetShowGridLines(false);
    ApplySheetOrder(book, {{1, true}});
    EXPECT_EQ(book.GetNumSheets(), 1);
    EXPECT_EQ(book.GetCellText(2, 2), u"jedyny");
    EXPECT_DOUBLE_EQ(book.GetPrintTopMargin(), 1.25);
    EXPECT_FALSE(book.GetShowGridLines());
    // An order that does not name every sheet once is not applied.
    book.SetNumSheets(2);
    const std::u16string first = book.GetSheetName(1), second = book.GetSheetName(2);
    // The book now has two sheets and the order names only sheet 2, so names and cells must stay
    // as they were.
    ApplySheetOrder(book, {{2, false}});
    EXPECT_EQ(book.GetSheetName(1), first);
    EXPECT_EQ(book.GetSheetName(2), second);
    EXPECT_EQ(book.GetCellText(2, 2), u"jedyny");
}

}  // namespace
}  // namespace ov::rubrikant
