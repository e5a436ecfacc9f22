// The bullets dialog and its style form on a real editor holding the bullets fixture (a bullet
// list and a "1.)" list LibreOffice wrote), with the shipped Polish texts: the tiles and where
// they sit, choosing by mouse and Space, what OK writes to the paragraphs (in the model and
// after an RTF round trip), new bullets through the symbol dialog, new numbers, editing a style,
// the size read as typed, and the modified flag after Cancel.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/editor/value_edit.h"
#include "engine/model/attr_table.h"
#include "engine/model/data_collection.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/symbol_font_text.h"
#include "engine/ui/bullet_dialog.h"
#include "engine/ui/bullet_style_dialog.h"
#include "engine/ui/font_name_lists.h"
#include "engine/ui/symbol_dialog.h"
#include "platform/core/input_language.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

std::string BulletsData(const char* file)
{
    return std::string(OV_TEST_DATA) + "/ui/bullets/" + file;
}

// Runs act on the modal form of class Form that opens while wait() holds the event loop; wait
// returns once act closed it.
template <class Form>
void WhenNestedModal(const std::function<void(Form&)>& act, int triesLeft = 200)
{
    // Polls in steps of 10 ms: each miss starts a new timer with one try fewer, so the default of
    // 200 gives the form about two seconds to appear before the test fails. Call it before the
    // action that opens the form, because opening it runs an event loop of its own and only a
    // timer already started gets to act inside it.
    QTimer::singleShot(10, [act, triesLeft] {
        // While the bullets dialog itself is the active modal widget the cast gives null, which
        // counts as a miss just like no modal widget at all, so polling goes on until the nested
        // form is on top.
        if (auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget()); form && form->isVisible()) {
            // Accelerators reach only the active window.
            QApplication::setActiveWindow(form);
            form->activateWindow();
            act(*form);
            // A form that act left open, for example because a failed ASSERT returned from it
            // early, is rejected here; otherwise its modal loop would go on and the test would
            // hang.
            if (form->isVisible()) form->reject();
            return;
        }
        if (triesLeft > 0) WhenNestedModal<Form>(act, triesLeft - 1);
        else ADD_FAILURE() << "the nested form was not shown";
    });
}

// Chooses the entry of a popup menu as the mouse does.
void ChooseFromMenu(QMenu* menu, QAction* item)
{
    // The menu has to be shown before its entry is clicked at its geometry. A failed ASSERT leaves
    // only this helper, not the calling test, so callers also wait for the result of the entry.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Gives each test a fresh editor with the bullets fixture and a dialog component bound to it. Run
// drives the modal dialog from a chosen paragraph, NumberText reads the result from the model, and
// Reloaded repeats the reading on a copy that went through RTF.
class BulletDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the input language, so that results do not hang on the machine's own; the symbol
        // test, for one, expects code 0xBF to come back as the Polish "ż". TearDown sets nullptr
        // again so that later tests do not inherit it.
        SetInputLanguageSource([] { return std::string("pl_PL.UTF-8"); });
        test::UsePolishTexts();
        // Undo has to work in this editor, because one test checks that an OK which changes
        // nothing records no step.
        ed_ = test::UndoableRichText(600, 400);
        ASSERT_TRUE(ed_->LoadFromFile(BulletsData("bullets.rtf")));
        test::Settle();
        // Cleared after loading, so that a later GetModified shows only what the test itself did.
        ed_->SetModified(false);
        dlg_.SetEditBox(ed_.get());
    }
    void TearDown() override { SetInputLanguageSource(nullptr); }

    // Puts the cursor in the paragraph that begins with start, opens the dialog and passes on the
    // result of Execute. That is true when OK changed the paragraph, and false after Cancel,
    // Escape or an OK that had nothing to change. act has to close the dialog, since Execute
    // returns only then.
    bool Run(const std::string& start, std::function<void(TWPBulletDialog&)> act)
    {
        test::MoveTo(*ed_, start);
        return test::RunModal<TWPBulletDialog>([&] { return dlg_.Execute(); }, act);
    }

    // This is the document's live collection: a style added here before Run gets its tile when the
    // dialog opens.
    TWPRTFNumberStyleCollection& Numbers() { return ed_->RTFData()->Props()->NumberStyles(); }
    TParagraph* Par(const std::string& start) { return test::FindPar(*ed_, start); }

    // The numbering text of the paragraph as the model gives it; "none" when the paragraph is
    // not numbered.
    static std::string NumberText(TWPCustomRichText& ed, const std::string& start)
    {
        TParagraph* par = test::FindPar(ed, start);
        // A separate answer for a paragraph that is not there, so that text lost in a round trip
        // cannot pass for a paragraph without numbering.
        if (!par) return "missing";
        TWPTextStyle* style = nullptr;
        std::u16string text;
        // style is filled in by the call and stays null for a paragraph without numbering. Testing
        // it, and not the text, keeps "none" apart from a style whose text is empty.
        par->GetNumberText(style, false, text);
        return style ? Utf16ToUtf8(text) : "none";
    }

    // Saves the document to an RTF string and loads it into a second editor, so that a check on
    // the copy proves the numbering was written to the file format and not only held in the model.
    // The caller owns the copy.
    std::unique_ptr<TWPRichText> Reloaded()
    {
        auto copy = test::ShownRichText(500, 300);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        // The numbers are counted when the text is laid out.
        copy->ReformatAll(true, false);
        test::Settle();
        return copy;
    }

    std::unique_ptr<TWPRichText> ed_;
    // Holds the plain pointer of ed_; being declared after it, the component is destroyed before
    // the editor.
    TWPBulletDlg dlg_;
};

TEST_F(BulletDialog, TheFixtureListsAreNumberedAsTheirProgramWroteThem)
{
    // Reads lines of the form key=value, with keys such as "Pierwszy.indent_left". The split is at
    // the first "=", so a value may contain another one; lines without "=" or with nothing before
    // it are dropped.
    const auto oracle = [] {
        std::multimap<std::string, std::string> values;
        QFile file(QString::fromStdString(BulletsData("bullets.oracle")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                values.emplace(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
        return values;
    }();
    for (const char* start : {"Zwykły akapit", "Koniec"}) EXPECT_EQ(NumberText(*ed_, start), "none") << start;
    // The oracle describes a bullet as the word "bullet", a space and the character, while the
    // model gives the character alone, so the word is put in front before comparing.
    EXPECT_EQ("bullet " + NumberText(*ed_, "Jabłka"), oracle.find("Jabłka.numbering")->second);
    EXPECT_EQ(NumberText(*ed_, "Pierwszy"), oracle.find("Pierwszy.numbering")->second);
    EXPECT_EQ(std::to_string(Par("Pierwszy")->GetAttrDef(WPAT::IndentLeft, 0)), oracle.find("Pierwszy.indent_left")->second);
}

TEST_F(BulletDialog, TilesSitInRowsOnTheirTabsUnderThePolishCaption)
{
    // A bullet without any text has nothing to show; a circle with one has.
    auto* empty = static_cast<TWPRTFNumberingStyle*>(Numbers().AddStyle("", kUsedByAll));
    empty->SetStyle(wp_bullet);
    auto* circle = static_cast<TWPRTFNumberingStyle*>(Numbers().AddStyle("", kUsedByAll));
    circle->SetStyle(wp_circle);
    circle->SetTextB(u"o");
    EXPECT_FALSE(Run("Zwykły akapit", [&](TWPBulletDialog& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Wypunktowanie"));
        EXPECT_EQ(f.PageControl->tabText(0), QString::fromUtf8("Punktory"));
        EXPECT_EQ(f.PageControl->tabText(1), QString::fromUtf8("Numeracja"));
        EXPECT_EQ(f.PageControl->tabText(2), QString::fromUtf8("Konspekt"));
        EXPECT_EQ(f.btnAdd->text(), QString::fromUtf8("&Dodaj"));
        EXPECT_EQ(f.NewBulletItem->text(), QString::fromUtf8("Nowy &punktor"));
        EXPECT_FALSE(f.NewOutlineItem->isVisible());
        EXPECT_TRUE(f.PageControl->isTabVisible(2));  // the document's outline group 1
        std::vector<TWPRTFNumberingStyle*> bullets;
        for (TWPBulletDialogBtn* tile : f.TilesOf(f.Bullets)) bullets.push_back(tile->Style());
        ASSERT_GE(bullets.size(), 3u);
        EXPECT_EQ(bullets.front(), nullptr);  // the no-numbering tile first
        // The style without text was added to the same collection as the circle, so its absence
        // here shows that the dialog left it out on purpose.
        EXPECT_EQ(std::count(bullets.begin(), bullets.end(), empty), 0);
        EXPECT_EQ(std::count(bullets.begin(), bullets.end(), circle), 1);
        for (TWPRTFNumberingStyle* s : bullets)
            if (s) {
                EXPECT_TRUE(s->Style() == wp_bullet || s->Style() == wp_circle || s->Style() == wp_unicode ||
                            s->Style() == wp_char);
            }
        for (TWPBulletDialogBtn* tile : f.TilesOf(f.Numbers))
            if (tile->Style()) {
                // Group 0 marks a style that stands alone; the levels of an outline group have
                // their own tab and must not turn up among the numbers.
                EXPECT_EQ(tile->Style()->Group, 0);
                EXPECT_TRUE(tile->Style()->Style() != wp_bullet);
            }
        std::vector<TWPBulletDialogBtn*> outline = f.TilesOf(f.Outline);
        ASSERT_EQ(outline.size(), 10u);  // no numbering and levels 1 to 9
        // Tile 0 is the no-numbering tile, so the index of a tile equals its level. The test for
        // outline level three relies on this when it takes tile 3.
        for (size_t i = 1; i < outline.size(); ++i) EXPECT_EQ(outline[i]->Style()->LevelInGroup, int32_t(i));
        // Rows from (2, 2), 62 apart; a row ends where the next tile would come within 30
        // pixels of the page's right edge.
        const int width = f.BulletBox->width();
        int x = 2, y = 2;
        for (TWPBulletDialogBtn* tile : f.TilesOf(f.Bullets)) {
            // With a page 300 wide the limit is 270: tiles at x = 2, 64, 126 and 188 fit (188 + 60
            // = 248), but 250 + 60 = 310 does not, so the fifth goes to (2, 86). The condition x >
            // 2 keeps the first tile of a row in place even on a page too narrow for one tile.
            if (x + 60 > width - 30 && x > 2) x = 2, y += 84;
            EXPECT_EQ(tile->pos(), QPoint(x, y));
            EXPECT_EQ(tile->size(), QSize(60, 80));
            x += 62;
        }
        EXPECT_GT(y, 2) << "the bullets fill more than one row";
        // A paragraph without numbering: the no-numbering tiles are selected, the others not.
        for (TWPBulletDialogBtn* tile : f.Tiles()) EXPECT_EQ(tile->Selected, tile->Style() == nullptr);
        test::Shot(f, "bullet_dialog");
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    // Styles added straight to the collection do not set the flag, and neither does leaving with
    // Escape. An addition made through the dialog does, as the test of new numbers shows.
    EXPECT_FALSE(ed_->GetModified());
}

TEST_F(BulletDialog, TilesPaintTheirNumbersOrACross)
{
    // The form is built and shown directly, without Execute, so no modal loop runs and the test
    // can call Paint on the tiles itself.
    TWPBulletDialog f(&dlg_, ed_.get());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    TWPBulletDialogBtn* none = f.TilesOf(f.Numbers).at(0);
    TWPBulletDialogBtn* arabic = nullptr;
    for (TWPBulletDialogBtn* tile : f.TilesOf(f.Numbers))
        if (tile->Style() && tile->Style()->Style() == wp_1 && tile->Style()->TextA() == u".") arabic = tile;
    ASSERT_NE(arabic, nullptr);
    // Set directly on the field, which is enough for Paint to draw the tile as chosen; no click is
    // needed.
    arabic->Selected = true;
    TRecordingCanvas canvas;
    arabic->Paint(canvas);
    const std::string log = canvas.LogText();
    // A navy frame of width 3, then three lines each with its number.
    EXPECT_NE(log.find("Pen clNavy 3 psSolid"), std::string::npos) << log;
    // The numbers stand 24 pixels apart, at y = 4, 28 and 52. The line beside the first one runs
    // at y = 16 from x = 20 to x = 54, inside the 60 pixels of the tile.
    for (const char* text : {"TextOut 5,4 \"1.\"", "TextOut 5,28 \"2.\"", "TextOut 5,52 \"3.\"", "MoveTo 20,16", "LineTo 54,16"})
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    TRecordingCanvas cross;
    none->Paint(cross);
    // The cross joins the corners of the 60 by 80 tile at a distance of 3 pixels: 60 - 3 = 57 and
    // 80 - 3 = 77.
    for (const char* line : {"MoveTo 3,3", "Pen clBtnShadow 1 psSolid", "LineTo 57,77", "MoveTo 57,3", "LineTo 3,77"})
        EXPECT_NE(cross.LogText().find(line), std::string::npos) << line << "\n" << cross.LogText();
    EXPECT_EQ(cross.LogText().find("TextOut"), std::string::npos);
    // Each bullet of a symbol font shows as the character the document gets, not its code
    // letter ("l p n v" of Wingdings) in another font.
    size_t symbols = 0;
    for (TWPBulletDialogBtn* tile : f.TilesOf(f.Bullets)) {
        // The no-numbering tile has no style to ask for a font, and bullets in ordinary fonts need
        // no translation, so both are passed over.
        if (!tile->Style() || SymbolFaceOf(tile->Style()->Font()) == TSymbolFace::None) continue;
        ++symbols;
        std::u16string code;
        tile->Style()->GetNumberString(1, code);
        const std::u16string shown = SymbolTextToUnicode(SymbolFaceOf(tile->Style()->Font()), code);
        // If the translation gave back the code itself, the two checks below would contradict each
        // other, one wanting the text in the log and the other forbidding it.
        ASSERT_NE(shown, code) << tile->Style()->Font();
        TRecordingCanvas bullet;
        tile->Paint(bullet);
        EXPECT_NE(bullet.LogText().find("TextOut 5,4 \"" + Utf16ToUtf8(shown) + "\""), std::string::npos)
            << bullet.LogText();
        EXPECT_EQ(bullet.LogText().find("TextOut 5,4 \"" + Utf16ToUtf8(code) + "\""), std::string::npos);
    }
    // Makes sure the loop really checked something: with no symbol bullets among the tiles it
    // would pass without a single comparison.
    EXPECT_GE(symbols, 3u);
}

TEST_F(BulletDialog, NoNumberingChosenWritesZerosOnAListOnlyAndOkWithoutAChoiceKeepsTheList)
{
    // A paragraph without a list opens with "no numbering" chosen: OK changes nothing and
    // records no step.
    EXPECT_FALSE(Run("Zwykły akapit", [](TWPBulletDialog& f) {
        for (TWPBulletDialogBtn* tile : f.Tiles()) EXPECT_EQ(tile->Selected, tile->Style() == nullptr);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(test::OwnAttr(Par("Zwykły akapit"), WPAT::NumberStyle), "none");
    EXPECT_EQ(test::OwnAttr(Par("Zwykły akapit"), WPAT::NumberLevel), "none");
    EXPECT_FALSE(ed_->GetModified());
    // An attribute written with its old value would still leave a step to undo, so the undo list
    // is checked beside the flag.
    EXPECT_FALSE(ed_->CanUndo());
    // The fixture's list has no tile: OK alone leaves it, and the document unchanged.
    EXPECT_FALSE(Run("Jabłka", [](TWPBulletDialog& f) {
        for (TWPBulletDialogBtn* tile : f.Tiles()) EXPECT_FALSE(tile->Selected);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(NumberText(*ed_, "Jabłka"), "•");
    EXPECT_FALSE(ed_->GetModified());
    EXPECT_TRUE(Run("Jabłka", [](TWPBulletDialog& f) {
        // Each tab has its own no-numbering tile. They stand for the same choice, so clicking the
        // one on the numbers tab selects them all.
        QTest::mouseClick(f.TilesOf(f.Numbers).at(0), Qt::LeftButton);
        for (TWPBulletDialogBtn* tile : f.Tiles()) EXPECT_EQ(tile->Selected, tile->Style() == nullptr);
        QTest::keyClick(f.TilesOf(f.Numbers).at(0), Qt::Key_Return);  // Enter presses OK
    }));
    // Leaving a list writes an explicit zero for style and level, whereas the plain paragraph
    // above kept "none", that is, no attribute at all.
    EXPECT_EQ(test::OwnAttr(Par("Jabłka"), WPAT::NumberStyle), "0");
    EXPECT_EQ(test::OwnAttr(Par("Jabłka"), WPAT::NumberLevel), "0");
    EXPECT_TRUE(ed_->GetModified());
    ASSERT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/bullets_none.rtf"));
    auto copy = Reloaded();
    EXPECT_EQ(NumberText(*copy, "Jabłka"), "none");
    // The next item of the same list keeps its bullet: the dialog changed only the paragraph with
    // the cursor.
    EXPECT_EQ(NumberText(*copy, "Gruszki"), "•");
}

TEST_F(BulletDialog, OutlineLevelThreeWithoutItsOwnIndentsIndentsByLevel)
{
    // Used after the dialog has closed. That works because the style belongs to the document's
    // collection; the tile that showed it is gone by then.
    TWPRTFNumberingStyle* level3 = nullptr;
    EXPECT_TRUE(Run("Zwykły akapit", [&](TWPBulletDialog& f) {
        f.PageControl->setCurrentWidget(f.Outline);
        TWPBulletDialogBtn* tile = f.TilesOf(f.Outline).at(3);
        level3 = tile->Style();
        // The precondition of this test: were the style to bring its own left indent, the value
        // found below could come from there and would say nothing about the level.
        ASSERT_FALSE(level3->TextStyle().HasOwnAttr(WPAT::IndentLeft));
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_TRUE(tile->Selected);
        for (TWPBulletDialogBtn* other : f.Tiles())
            if (other != tile) {
                EXPECT_FALSE(other->Selected);
            }
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    TParagraph* par = Par("Zwykły akapit");
    EXPECT_EQ(test::OwnAttr(par, WPAT::NumberStyle), std::to_string(level3->Number()));
    EXPECT_EQ(test::OwnAttr(par, WPAT::NumberLevel), "3");
    // The indent is worked out from the level: 3 × 360 = 1080. The first line hangs back by 360,
    // so the number starts at 1080 - 360 = 720.
    EXPECT_EQ(test::OwnAttr(par, WPAT::IndentLeft), "1080");
    EXPECT_EQ(test::OwnAttr(par, WPAT::IndentFirst), "-360");
    // The next run opens on the outline tab with that tile chosen.
    Run("Zwykły akapit", [&](TWPBulletDialog& f) {
        EXPECT_EQ(f.PageControl->currentWidget(), f.Outline);
        EXPECT_TRUE(f.TilesOf(f.Outline).at(3)->Selected);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(BulletDialog, SpaceOnAFocusedTileChoosesItAndTheBulletGetsAHangingIndent)
{
    TWPRTFNumberingStyle* chosen = nullptr;
    EXPECT_TRUE(Run("Koniec", [&](TWPBulletDialog& f) {
        f.PageControl->setCurrentWidget(f.Bullets);
        // Tile 0 is the no-numbering tile, so tile 1 is the first real bullet.
        TWPBulletDialogBtn* tile = f.TilesOf(f.Bullets).at(1);
        chosen = tile->Style();
        tile->setFocus();
        // Focused is the tile's own field; checking it first shows that the tile noticed the focus
        // before Space is sent to it.
        EXPECT_TRUE(tile->Focused);
        QTest::keyClick(tile, Qt::Key_Space);
        EXPECT_TRUE(tile->Selected);
        EXPECT_FALSE(f.TilesOf(f.Bullets).at(0)->Selected);
        QTest::keyClick(tile, Qt::Key_Return);
    }));
    TParagraph* par = Par("Koniec");
    EXPECT_EQ(test::OwnAttr(par, WPAT::NumberStyle), std::to_string(chosen->Number()));
    // The bullet belongs to no outline group, so only the style number is written and the level
    // stays unset, unlike the "3" of the outline test.
    EXPECT_EQ(test::OwnAttr(par, WPAT::NumberLevel), "none");
    // With 360 on the left and -360 for the first line the bullet stands at 0 and the text of the
    // paragraph at 360.
    EXPECT_EQ(test::OwnAttr(par, WPAT::IndentLeft), "360");
    EXPECT_EQ(test::OwnAttr(par, WPAT::IndentFirst), "-360");
    auto copy = Reloaded();
    std::u16string want;
    chosen->GetNumberString(1, want);
    EXPECT_EQ(NumberText(*copy, "Koniec"), Utf16ToUtf8(want));
}

TEST_F(BulletDialog, NewBulletComesFromTheDetachedSymbolDialog)
{
    EXPECT_TRUE(Run("Koniec", [&](TWPBulletDialog& f) {
        const size_t before = f.TilesOf(f.Bullets).size();
        // Starts from another tab on purpose: only then does the check after the addition show
        // that the dialog itself switched to the bullets.
        f.PageControl->setCurrentWidget(f.Numbers);
        WhenNestedModal<TWPSymbolDialog>([](TWPSymbolDialog& symbol) {
            EXPECT_TRUE(symbol.OKButton->isVisible());
            EXPECT_EQ(symbol.FontName(), "Wingdings");
            EXPECT_EQ(symbol.Character(), u"1");
            const int code = 0xBF;  // "ż" in the Polish code page
            QTableWidget* grid = symbol.CharacterGrid;
            // The grid starts at code 32 with 32 codes to a row. 0xBF is 191, and 191 / 32 = 5, so
            // the cell is in row 5 - 1 = 4, column 191 % 32 = 31.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(code / 32 - 1, code % 32)).center());
            QTest::mouseClick(symbol.OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        ChooseFromMenu(f.AddPopup, f.NewBulletItem);
        // The symbol dialog opens and closes while this wait runs the event loop, so the new tile
        // cannot be expected at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.TilesOf(f.Bullets).size() == before + 1; }, 5000));
        EXPECT_EQ(f.PageControl->currentWidget(), f.Bullets);
        TWPBulletDialogBtn* added = f.TilesOf(f.Bullets).back();
        TWPRTFNumberingStyle* style = added->Style();
        EXPECT_EQ(style->Style(), wp_bullet);
        // The style keeps the plain character of the code, with the font beside it; the symbol
        // appears only where the two are put together for display.
        EXPECT_EQ(style->TextB(), u"ż");
        EXPECT_EQ(style->Font(), "Wingdings");
        EXPECT_EQ(style->Indent(), 360);
        EXPECT_EQ(style->Group, 0);
        test::Shot(f, "bullet_dialog_new_bullet");
        QTest::mouseClick(added, Qt::LeftButton);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(NumberText(*ed_, "Koniec"), "ż");
    ASSERT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/bullets_new_bullet.rtf"));
    auto copy = Reloaded();
    EXPECT_EQ(NumberText(*copy, "Koniec"), "ż");
}

TEST_F(BulletDialog, NewNumberGivesTheClosingParenthesisAndCancelKeepsTheDocumentModified)
{
    EXPECT_FALSE(Run("Koniec", [&](TWPBulletDialog& f) {
        const size_t before = f.TilesOf(f.Numbers).size();
        WhenNestedModal<TWPBulletStyleDialog>([](TWPBulletStyleDialog& style) {
            EXPECT_EQ(style.windowTitle(), QString::fromUtf8("Edytuj konspekt numerowany"));
            EXPECT_EQ(style.TextA(), u".)");
            EXPECT_EQ(style.TextB(), u"");
            EXPECT_EQ(style.SelectType->currentText(), QStringLiteral("1 2 3"));
            EXPECT_EQ(style.FontName(), "");
            EXPECT_FALSE(style.CheckUsePrev->isEnabled());
            EXPECT_FALSE(style.CheckUsePrev->isChecked());
            EXPECT_EQ(style.Indent(), 360);
            test::Shot(style, "bullet_style_dialog");
            // Return in the edit field accepts the form as OK would, so the style is created with
            // the preset text ".)".
            QTest::keyClick(style.EditTextB, Qt::Key_Return);
        });
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        ChooseFromMenu(f.AddPopup, f.NewNumberItem);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.TilesOf(f.Numbers).size() == before + 1; }, 5000));
        EXPECT_EQ(f.PageControl->currentWidget(), f.Numbers);
        TWPRTFNumberingStyle* style = f.TilesOf(f.Numbers).back()->Style();
        std::u16string text;
        style->GetNumberString(1, text);
        EXPECT_EQ(text, u"1.)");
        // Execute returns false here although a style was added, so the modified flag is the only
        // sign of the change.
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    }));
    // The document has the new style: the flag says so.
    EXPECT_TRUE(ed_->GetModified());
    // An added style is only on offer: the paragraph stays without a number until its tile is
    // chosen and OK is pressed.
    EXPECT_EQ(NumberText(*ed_, "Koniec"), "none");

    // Without an addition Cancel leaves the flag as it was.
    ed_->SetModified(false);
    EXPECT_FALSE(Run("Koniec", [](TWPBulletDialog& f) { QTest::mouseClick(f.btnCancel, Qt::LeftButton); }));
    EXPECT_FALSE(ed_->GetModified());

    // The style stays in the document and numbers the paragraph once chosen.
    EXPECT_TRUE(Run("Koniec", [](TWPBulletDialog& f) {
        // The dialog builds its tiles anew from the document, and the style added in the first run
        // is again the last of the numbers.
        QTest::mouseClick(f.TilesOf(f.Numbers).back(), Qt::LeftButton);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(NumberText(*ed_, "Koniec"), "1.)");
    ASSERT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/bullets_new_number.rtf"));
    // The temporary copy lives to the end of the whole expression, long enough for NumberText to
    // return its string.
    EXPECT_EQ(NumberText(*Reloaded(), "Koniec"), "1.)");
}

TEST_F(BulletDialog, EditChangesTheListTextAndTheSizeIsReadAsTyped)
{
    TFakeCommonDialogs fake;
    // Declared after fake, so it is destroyed first, while the fake it refers to still exists.
    TDialogsOverride use(fake);
    TDialogAnswer colour;
    colour.Color = clRed;
    fake.Answer(colour);
    // Both answers have to be ready before the form opens, as nothing could give them once a
    // question is asked: the colour for the colour dialog, then Ok for the message that refuses
    // "duzy".
    fake.AnswerMessage(TMsgResult::Ok);
    TWPRTFNumberingStyle* edited = nullptr;
    EXPECT_FALSE(Run("Koniec", [&](TWPBulletDialog& f) {
        f.PageControl->setCurrentWidget(f.Numbers);
        TWPBulletDialogBtn* tile = nullptr;
        for (TWPBulletDialogBtn* t : f.TilesOf(f.Numbers))
            if (t->Style() && t->Style()->Style() == wp_1 && t->Style()->TextA() == u".") tile = t;
        ASSERT_NE(tile, nullptr);
        // Keeps the style, not the tile, because it is examined again after the dialog and its
        // tiles are gone.
        edited = tile->Style();
        WhenNestedModal<TWPBulletStyleDialog>([&](TWPBulletStyleDialog& style) {
            EXPECT_EQ(style.TextA(), u".");
            EXPECT_FALSE(style.CheckUsePrev->isEnabled());  // not in an outline group
            // Alt+O goes to "Tekst po".
            QTest::keyClick(&style, Qt::Key_O, Qt::AltModifier);
            EXPECT_TRUE(style.EditTextA->hasFocus());
            style.EditTextA->selectAll();
            QTest::keyClicks(style.EditTextA, QStringLiteral(":"));
            QTest::mouseClick(style.btnSelectFont, Qt::LeftButton);  // the colour
            EXPECT_EQ(style.Colour(), clRed);
            // No number: refused with a message, the form stays open with the text.
            style.cbxFontSize->setFocus();
            style.cbxFontSize->lineEdit()->selectAll();
            QTest::keyClicks(style.cbxFontSize->lineEdit(), QStringLiteral("duzy"));
            QTest::mouseClick(style.btnOK, Qt::LeftButton);
            EXPECT_TRUE(style.isVisible());
            EXPECT_EQ(style.cbxFontSize->currentText(), QStringLiteral("duzy"));
            // A size the list does not offer is taken as typed, with its fraction.
            style.cbxFontSize->lineEdit()->selectAll();
            QTest::keyClicks(style.cbxFontSize->lineEdit(), QStringLiteral("13,5"));
            QTest::mouseClick(style.btnOK, Qt::LeftButton);
            EXPECT_FALSE(style.isVisible());
        });
        QTest::mouseClick(tile, Qt::RightButton);
        ChooseFromMenu(f.EditPopup, f.EditItem);
        // The style form is opened, filled in and closed inside this wait; the new text in the
        // style is the sign that its OK was carried out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return edited->TextA() == u":"; }, 5000));
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    // Exactly two questions also means that the second OK, with "13,5", raised no message.
    ASSERT_EQ(fake.Questions().size(), 2u);
    EXPECT_EQ(fake.Questions()[0].Kind, "Color");
    EXPECT_EQ(fake.Questions()[1].Kind, "MessageBox");
    EXPECT_NE(fake.Questions()[1].Text.find("duzy"), std::string::npos);
    // Sizes are kept in hundredths of a point: "13,5", typed with the decimal comma, becomes 13.5
    // × 100 = 1350.
    EXPECT_EQ(edited->TextStyle().GetOwnAttrDef(WPAT::CharFontSize, 0), 1350);
    EXPECT_EQ(edited->TextStyle().GetColorAttr(WPAT::CharColor), ColorToRGB(clRed));
    EXPECT_TRUE(ed_->GetModified());  // Cancel after Edit: the styles did change

    // A paragraph numbered with it carries the new text into the saved RTF.
    test::MoveTo(*ed_, "Koniec");
    // Sets the style through the editor at the cursor, without the dialog, so what is saved
    // depends only on the edited style.
    ed_->SetParAttr(WPAT::NumberStyle, edited->Number());
    const std::string rtf = ed_->SaveToString("RTF");
    EXPECT_NE(rtf.find("1:"), std::string::npos);
    ASSERT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/bullets_edited.rtf"));
    auto copy = Reloaded();
    EXPECT_EQ(NumberText(*copy, "Koniec"), "1:");
}

TEST_F(BulletDialog, AnEmptySizeRemovesTheStylesSize)
{
    TWPRTFNumberingStyle* edited = nullptr;
    Run("Koniec", [&](TWPBulletDialog& f) {
        TWPBulletDialogBtn* tile = f.TilesOf(f.Numbers).at(1);
        edited = tile->Style();
        // Gives the style a size of its own first, 1200 for 12 points; without it there would be
        // nothing for the form to remove.
        edited->TextStyle().SetAttr(WPAT::CharFontSize, 1200);
        WhenNestedModal<TWPBulletStyleDialog>([&](TWPBulletStyleDialog& style) {
            EXPECT_EQ(style.cbxFontSize->currentText(), QStringLiteral("12"));
            // The first entry of the size list is the empty one.
            style.cbxFontSize->setCurrentIndex(0);
            QTest::mouseClick(style.btnOK, Qt::LeftButton);
        });
        // Called directly, this returns only when the style form has closed, so no wait is needed
        // before Escape.
        f.EditStyle(tile);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    // The attribute has to be gone altogether: a size of zero left in the style would still count
    // as its own.
    EXPECT_FALSE(edited->TextStyle().HasOwnAttr(WPAT::CharFontSize));
}

TEST_F(BulletDialog, TheStyleFormsSymbolButtonAndBulletKindsFillTheTextBefore)
{
    TWPBulletStyleDialog form(nullptr);
    form.SetTextB(u"");
    form.SetType(wp_1 + 128);  // kinds are taken modulo 128
    EXPECT_EQ(form.Type(), int32_t(wp_1));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Keyboard focus is given only inside the active window, and the key presses below depend on
    // it.
    QApplication::setActiveWindow(&form);
    // "*" chosen by the keyboard while the text before is empty: the bullet.
    form.SelectType->setFocus();
    // Home goes to the first kind whatever was selected before, so that one step down lands on
    // "*".
    QTest::keyClick(form.SelectType, Qt::Key_Home);
    QTest::keyClick(form.SelectType, Qt::Key_Down);
    EXPECT_EQ(form.SelectType->currentText(), QStringLiteral("*"));
    EXPECT_EQ(form.TextB(), u"\u2022");
    // A text already there stays.
    form.SetTextB(u"-");
    // Moves on to yet another kind, so the form gets the same chance to fill in a text as before
    // but finds "-" there.
    QTest::keyClick(form.SelectType, Qt::Key_Down);
    EXPECT_EQ(form.TextB(), u"-");

    // Taken from the list of fonts on this machine, so the entry can be found in the symbol dialog
    // wherever the test runs.
    const std::string font = TWPFontNameLists::Global().ScreenFonts().front();
    WhenNestedModal<TWPSymbolDialog>([&](TWPSymbolDialog& symbol) {
        EXPECT_TRUE(symbol.OKButton->isVisible());
        EXPECT_EQ(symbol.Character(), u"1");
        symbol.cbxFontList->setCurrentIndex(symbol.cbxFontList->findText(QString::fromStdString(font)));
        QTableWidget* grid = symbol.CharacterGrid;
        const int code = 0xA7;  // "§"
        // 0xA7 is 167, and 167 / 32 = 5, so the cell is in row 4, column 167 % 32 = 7.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(code / 32 - 1, code % 32)).center());
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::mouseClick(form.btnSelectSymbol, Qt::LeftButton);
    // A symbol picked by hand replaces the "-" that a change of kind left alone, and its font
    // comes along; the edit field shows the text in that font too.
    EXPECT_EQ(form.TextB(), u"§");
    EXPECT_EQ(form.FontName(), font);
    EXPECT_EQ(form.EditTextB->font().family().toStdString(), font);
    form.close();
}

TEST_F(BulletDialog, AltDOpensTheAddMenu)
{
    Run("Koniec", [](TWPBulletDialog& f) {
        QTest::keyClick(&f, Qt::Key_D, Qt::AltModifier);  // "&Dodaj"
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.AddPopup->isVisible(); }, 2000));
        f.AddPopup->close();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(BulletDialog, OutlineTilesOfferNoEditWhenTheComponentSaysSo)
{
    dlg_.NoOutlineEdit = true;
    Run("Koniec", [](TWPBulletDialog& f) {
        f.PageControl->setCurrentWidget(f.Outline);
        QTest::mouseClick(f.TilesOf(f.Outline).at(2), Qt::RightButton);
        // That nothing appears cannot be waited for, so the menu gets 50 ms to show up. The same
        // click on a number tile below does open it, which proves the click itself works.
        QTest::qWait(50);
        EXPECT_FALSE(f.EditPopup->isVisible());
        f.PageControl->setCurrentWidget(f.Numbers);
        QTest::mouseClick(f.TilesOf(f.Numbers).at(1), Qt::RightButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.EditPopup->isVisible(); }, 2000));
        f.EditPopup->close();
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    // The component's options may change between two runs: the next Execute builds the dialog from
    // their present values.
    dlg_.HideOutline = true;
    Run("Koniec", [](TWPBulletDialog& f) {
        EXPECT_FALSE(f.PageControl->isTabVisible(2));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(BulletDialog, NoEditorOrAReadOnlyOneShowsNothing)
{
    ed_->SetReadonly(true);
    // Called without anything to drive a dialog: if one were shown, nothing would close it and the
    // test would hang.
    EXPECT_FALSE(dlg_.Execute());
    ed_.reset();
    // A component without an edit box could still find an editor here, so the test first makes
    // sure that none is current.
    ASSERT_EQ(TWPCustomRtfEdit::CurrentEditor(), nullptr);
    TWPBulletDlg alone;
    EXPECT_FALSE(alone.Execute());
}

}  // namespace
}  // namespace ov
