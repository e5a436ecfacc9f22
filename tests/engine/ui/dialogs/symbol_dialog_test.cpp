// The symbol dialog on a real editor holding the dialogs fixture, with the shipped Polish texts:
// the grid as typing decodes the bytes, a character clicked or double-clicked reaches the saved
// RTF in its font, Cancel takes back only the last one as one step, the detached use, the
// preview on the recording canvas, and the size kept for the next run.
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/editor/localization_interface.h"
#include "engine/model/attr_table.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/symbol_dialog.h"
#include "platform/core/input_language.h"
#include "platform/core/unicode.h"
#include "platform/gfx/recording_canvas.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// The grid cell's centre in its viewport.
QPoint CellAt(QTableWidget* grid, int column, int row)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void ClickCell(QTableWidget* grid, int column, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, column, row));
}

// A person's double click: a click, then the second press that the system reports as a double
// click.
void DoubleClickCell(QTableWidget* grid, int column, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, column, row));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, column, row));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellAt(grid, column, row));
}

// The mouse moved over the widget, no button down.
void MoveMouse(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The cell of a byte.
int ColumnOf(int code)
{
    return code % TWPSymbolDialog::kColumns;
}
int RowOf(int code)
{
    return code / TWPSymbolDialog::kColumns - 1;
}

// An installed family that is not the editor's text font, so its use is visible.
std::string OtherFont(const std::string& notThis)
{
    for (const std::string& name : TWPFontNameLists::Global().ScreenFonts())
        if (name != notThis && name.find("DejaVu") != std::string::npos) return name;
    for (const std::string& name : TWPFontNameLists::Global().ScreenFonts())
        if (name != notThis) return name;
    return {};
}

class SymbolDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetInputLanguageSource([] { return std::string("pl_PL.UTF-8"); });
        test::UsePolishTexts();
        ed_ = test::UndoableRichText(600, 400);
        ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
        test::Settle();
        ed_->SetModified(false);
        dlg_.SetEditBox(ed_.get());
        test::MoveTo(*ed_, "Wyjustowany", 11);
    }
    void TearDown() override { SetInputLanguageSource(nullptr); }

    bool Run(std::function<void(TWPSymbolDialog&)> act)
    {
        return test::RunModal<TWPSymbolDialog>([&] { return dlg_.Execute(); }, act);
    }

    // The characters after the paragraph's fixture text, and the font of each.
    static std::vector<std::pair<std::u16string, std::string>> Added(TWPCustomRtfEdit& ed)
    {
        std::vector<std::pair<std::u16string, std::string>> added;
        TParagraph* par = test::FindPar(dynamic_cast<TWPCustomRichText&>(ed), "Wyjustowany");
        EXPECT_NE(par, nullptr);
        if (!par) return added;
        const std::u16string fixture = u"Wyjustowany";
        for (int32_t i = int32_t(fixture.size()); i < int32_t(par->Text().size()); ++i) {
            TWPCharAttrRecord record;
            par->GetCharAttrRecordAt(i, record);
            const std::string font = record.Has(WPAT::CharFont)
                ? ed.RTFData()->Props()->GetFontName(record.Value(WPAT::CharFont))
                : std::string("(none)");
            added.emplace_back(std::u16string(1, par->Text()[size_t(i)]), font);
        }
        return added;
    }

    std::unique_ptr<TWPRichText> Reloaded()
    {
        auto copy = test::ShownRichText(500, 300);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        return copy;
    }

    std::unique_ptr<TWPRichText> ed_;
    TWPSymbolDlg dlg_;
};

TEST_F(SymbolDialog, TheGridShowsTheBytesAsTypingDecodesThem)
{
    Run([](TWPSymbolDialog& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Symbol"));
        EXPECT_EQ(f.btnCancel->text(), QStringLiteral("Anuluj"));
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("labFont"))->text(), QStringLiteral("&Czcionka:"));
        EXPECT_EQ(f.CodePage(), 1250u);
        EXPECT_FALSE(f.OKButton->isVisible());
        EXPECT_FALSE(f.PaintBox1->isVisible());
        ASSERT_EQ(f.CharacterGrid->columnCount(), 32);
        ASSERT_EQ(f.CharacterGrid->rowCount(), 7);
        // The corners, and letters of the Polish code page where the Western one has others.
        struct Cell {
            int column, row;
            QString text;
        } cells[] = {{0, 0, QStringLiteral(" ")},          {31, 6, QString(QChar(0x02D9))},
                     {ColumnOf(0xB9), RowOf(0xB9), QString::fromUtf8("ą")}, {ColumnOf(0x9C), RowOf(0x9C), QString::fromUtf8("ś")},
                     {ColumnOf('A'), RowOf('A'), QStringLiteral("A")},     {ColumnOf(0x81), RowOf(0x81), QString()},
                     {ColumnOf(0x7F), RowOf(0x7F), QString()}};
        for (const Cell& c : cells)
            EXPECT_EQ(f.CharacterGrid->item(c.row, c.column)->text(), c.text) << c.column << "," << c.row;
        EXPECT_EQ(TWPSymbolDialog::CellCode(0, 0), 32);
        EXPECT_EQ(TWPSymbolDialog::CellCode(31, 6), 255);
        // The installed families, sorted, and the editor's font selected.
        std::vector<std::string> want = TWPFontNameLists::Global().ScreenFonts();
        std::vector<std::string> shown;
        for (int i = 0; i < f.cbxFontList->count(); ++i) shown.push_back(f.cbxFontList->itemText(i).toStdString());
        EXPECT_EQ(shown.size(), want.size());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
            return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
        }));
        // The font of the text at the cursor.
        EXPECT_EQ(f.FontName(), "Liberation Serif");
        EXPECT_EQ(f.cbxFontList->currentText(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(f.CharacterGrid->font().family().toStdString(), f.FontName());
        test::Shot(f, "symbol_dialog");
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_TRUE(Added(*ed_).empty());
    EXPECT_FALSE(ed_->GetModified());  // nothing typed: the flag is as it was
}

TEST_F(SymbolDialog, OneClickTypesTheCharacterInTheChosenFontIntoTheSavedRtf)
{
    std::string font;
    EXPECT_TRUE(Run([&](TWPSymbolDialog& f) {
        font = OtherFont(f.FontName());
        ASSERT_FALSE(font.empty());
        // Alt+C goes to the font list; the font is picked there by its name's letters.
        QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(f.cbxFontList->hasFocus());
        f.cbxFontList->setCurrentIndex(f.cbxFontList->findText(QString::fromStdString(font)));
        EXPECT_EQ(f.CharacterGrid->font().family().toStdString(), font);
        ClickCell(f.CharacterGrid, ColumnOf(0xB9), RowOf(0xB9));  // "ą"
    }));
    const std::vector<std::pair<std::u16string, std::string>> want = {{u"ą", font}};
    EXPECT_EQ(Added(*ed_), want);
    EXPECT_TRUE(ed_->GetModified());
    const std::string rtf = ed_->SaveToString("RTF");
    EXPECT_NE(rtf.find(font), std::string::npos);
    auto copy = Reloaded();
    EXPECT_EQ(Added(*copy), want);
    // The typing afterwards has the attributes it had before.
    ed_->InputString("x");
    EXPECT_NE(Added(*ed_).back().second, font);
}

TEST_F(SymbolDialog, CancelAfterDoubleClicksTakesBackOnlyTheLastAsOneStep)
{
    dlg_.UseOKButton = true;
    std::string font;
    EXPECT_TRUE(Run([&](TWPSymbolDialog& f) {
        EXPECT_TRUE(f.OKButton->isVisible());
        font = OtherFont(f.FontName());
        f.cbxFontList->setCurrentIndex(f.cbxFontList->findText(QString::fromStdString(font)));
        // With an OK button one click only chooses.
        ClickCell(f.CharacterGrid, ColumnOf('Q'), RowOf('Q'));
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.PaintBox1->isVisible());
        EXPECT_EQ(f.CharCode->text(), QStringLiteral("81"));
        DoubleClickCell(f.CharacterGrid, ColumnOf('A'), RowOf('A'));
        DoubleClickCell(f.CharacterGrid, ColumnOf('B'), RowOf('B'));
        DoubleClickCell(f.CharacterGrid, ColumnOf(0xB3), RowOf(0xB3));  // "ł"
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    const std::vector<std::pair<std::u16string, std::string>> want = {{u"A", font}, {u"B", font}};
    EXPECT_EQ(Added(*ed_), want);
    EXPECT_TRUE(ed_->GetModified());
    // The next undo takes "B" with its font, whole.
    ASSERT_TRUE(ed_->Undo());
    const std::vector<std::pair<std::u16string, std::string>> first = {{u"A", font}};
    EXPECT_EQ(Added(*ed_), first);
}

TEST_F(SymbolDialog, OkAndEnterTypeTheChosenCharacter)
{
    dlg_.UseOKButton = true;
    EXPECT_TRUE(Run([&](TWPSymbolDialog& f) {
        ClickCell(f.CharacterGrid, ColumnOf('Z'), RowOf('Z'));
        // The arrow keys move the choice as the mouse does.
        QTest::keyClick(f.CharacterGrid, Qt::Key_Right);
        EXPECT_EQ(f.Character(), u"[");
        QTest::keyClick(f.CharacterGrid, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    }));
    ASSERT_EQ(Added(*ed_).size(), 1u);
    EXPECT_EQ(Added(*ed_)[0].first, u"[");
}

TEST_F(SymbolDialog, OkAfterADoubleClickDoesNotTypeTheCharacterTwice)
{
    dlg_.UseOKButton = true;
    EXPECT_TRUE(Run([&](TWPSymbolDialog& f) {
        DoubleClickCell(f.CharacterGrid, ColumnOf('A'), RowOf('A'));
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
    }));
    ASSERT_EQ(Added(*ed_).size(), 1u);
    EXPECT_EQ(Added(*ed_)[0].first, u"A");
    // A cell chosen after the double click is typed by OK.
    EXPECT_TRUE(Run([&](TWPSymbolDialog& f) {
        DoubleClickCell(f.CharacterGrid, ColumnOf('B'), RowOf('B'));
        ClickCell(f.CharacterGrid, ColumnOf('C'), RowOf('C'));
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
    }));
    ASSERT_EQ(Added(*ed_).size(), 3u);
    EXPECT_EQ(Added(*ed_)[2].first, u"C");
}

TEST_F(SymbolDialog, DetachedReturnsThePresetOrTheLastChosenCharacter)
{
    TWPSymbolDlg detached;
    detached.NotAttachedToEditBox = true;
    detached.FontName = "Wingdings";
    detached.Character = u"1";
    // Not installed here: the list has no selection, the grid still asks for it.
    EXPECT_TRUE(test::RunModal<TWPSymbolDialog>([&] { return detached.Execute(); }, [](TWPSymbolDialog& f) {
        EXPECT_TRUE(f.OKButton->isVisible());
        EXPECT_EQ(f.cbxFontList->currentIndex(), -1);
        EXPECT_EQ(f.CharacterGrid->font().family(), QStringLiteral("Wingdings"));
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
    }));
    EXPECT_EQ(detached.Character, u"1");
    EXPECT_EQ(detached.FontName, "Wingdings");

    const std::string font = OtherFont("");
    EXPECT_TRUE(test::RunModal<TWPSymbolDialog>([&] { return detached.Execute(); }, [&](TWPSymbolDialog& f) {
        f.cbxFontList->setCurrentIndex(f.cbxFontList->findText(QString::fromStdString(font)));
        ClickCell(f.CharacterGrid, ColumnOf('n'), RowOf('n'));
        ClickCell(f.CharacterGrid, ColumnOf(0xA7), RowOf(0xA7));  // "§"
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.OKButton, Qt::LeftButton);
    }));
    EXPECT_EQ(detached.Character, u"§");
    EXPECT_EQ(detached.FontName, font);
    EXPECT_TRUE(Added(*ed_).empty());  // nothing reaches an editor

    // Cancel keeps the values the caller had.
    EXPECT_FALSE(test::RunModal<TWPSymbolDialog>([&] { return detached.Execute(); }, [](TWPSymbolDialog& f) {
        ClickCell(f.CharacterGrid, ColumnOf('n'), RowOf('n'));
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    EXPECT_EQ(detached.Character, u"§");
}

TEST_F(SymbolDialog, ThePreviewFollowsTheMouseAndDrawsTheCharacterEnlarged)
{
    Run([](TWPSymbolDialog& f) {
        MoveMouse(f.CharacterGrid->viewport(), CellAt(f.CharacterGrid, ColumnOf(0xB9), RowOf(0xB9)));
        EXPECT_TRUE(f.PaintBox1->isVisible());
        EXPECT_EQ(f.CurrentColumn(), ColumnOf(0xB9));
        EXPECT_EQ(f.Character(), u"ą");
        TRecordingCanvas canvas;
        f.PaintPreview(canvas, 100);
        const std::string log = canvas.LogText();
        EXPECT_NE(log.find("Font \"" + f.FontName() + "\" 98 "), std::string::npos) << log;
        EXPECT_NE(log.find("TextOut 0,0 \"ą\""), std::string::npos) << log;
        EXPECT_EQ(f.CharCode->text(), QStringLiteral("185"));
        test::Shot(f, "symbol_dialog_preview");
        // Elsewhere over the form the preview goes.
        MoveMouse(&f, QPoint(f.width() - 5, f.height() - 5));
        EXPECT_FALSE(f.PaintBox1->isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_TRUE(Added(*ed_).empty());
}

TEST_F(SymbolDialog, ANewRunOpensWithTheSizeOfThePreviousWindow)
{
    Run([](TWPSymbolDialog& f) {
        f.resize(900, 320);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    Run([](TWPSymbolDialog& f) {
        EXPECT_EQ(f.size(), QSize(900, 320));
        // The cells share the grid's width and height.
        EXPECT_EQ(f.CharacterGrid->columnWidth(0), f.CharacterGrid->viewport()->width() / 33);
        EXPECT_EQ(f.CharacterGrid->rowHeight(0), f.CharacterGrid->viewport()->height() / 8);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(SymbolDialog, NoEditorOrAReadOnlyOneShowsNothing)
{
    ed_->SetReadonly(true);
    EXPECT_FALSE(dlg_.Execute());
    ed_.reset();
    ASSERT_EQ(TWPCustomRtfEdit::CurrentEditor(), nullptr);
    TWPSymbolDlg alone;
    EXPECT_FALSE(alone.Execute());
}

}  // namespace
}  // namespace ov
