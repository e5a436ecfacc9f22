// The main window's chrome driven as a person would: tool bars with the editing commands in
// Polish, their places across restarts, the view options, the hint panel, the settings of
// section "main" and the picture in the empty window.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <vector>

#include "engine/editor/editor_action.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/paint_view.h"
#include "engine/ui/tool_button.h"
#include "engine/ui/tool_panel.h"
#include "lirna/wp_actions.h"
#include "suite/store.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

const char* const kBars[] = {"TBStandard", "TBFormat1", "TBFormat2", "TBTable", "TBMailMerge", "TBAutotekst"};

// Every bar shown at its designed place, as on a first start.
void ForgetToolBarLayout()
{
    for (const char* bar : kBars) {
        StoreWriteBool(true, std::string("V") + bar, "Lirna");
        StoreWriteInteger(2205, std::string("T") + bar, "Lirna");
        StoreWriteInteger(2205, std::string("L") + bar, "Lirna");
    }
}

class LirnaToolBarTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        // The private settings first: the layout is reset there, never in the user's own.
        test::PrivateHome();
        SetLirnaSettingsFile();
        ForgetToolBarLayout();
        LirnaChromeTest::SetUp();
    }
    void TearDown() override
    {
        LirnaChromeTest::TearDown();
        ForgetToolBarLayout();
    }
    QToolBar* Bar(const char* name) { return form_->ToolBar(name); }
};

TEST_F(LirnaToolBarTest, TheStandardBarSwitchesTheLayoutProgramsTags)
{
    auto* tags = Bar("TBStandard")->findChild<QToolButton*>("tbTags");
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->isVisible());
    ASSERT_NE(NewDocument(), nullptr);
    const bool before = tags->isChecked();
    QTest::mouseClick(tags, Qt::LeftButton);
    EXPECT_NE(tags->isChecked(), before);
    EXPECT_EQ(StoreReadBool("PageMaker_InsertTagsOnSave", "main", before), !before);
    QTest::mouseClick(tags, Qt::LeftButton);
    EXPECT_EQ(tags->isChecked(), before);
}

// Something drawn on a 16-pixel picture: the count of its pixels that are not transparent.
int DrawnPixels(const QIcon& icon)
{
    const QImage picture = icon.pixmap(16, 16).toImage();
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    return drawn;
}

TEST_F(LirnaToolBarTest, TheToolBarsShowPicturesWithTheCaptionsAsHints)
{
    struct TBar {
        const char* Name;
        std::vector<const char*> Commands;
    };
    const TBar bars[] = {
        {"TBStandard",
         {"MNew", "MOpen", "MSave", "wpaPrint", "wpaCut", "wpaCopy", "wpaPaste", "wpaUndo", "wpaRedo", "wpaSearch",
          "AInsertPMTag"}},
        {"TBFormat2",
         {"wpaBullets", "wpaNumbers", "wpaDecIndent", "wpaIncIndent", "wpaStrikeout", "wpaSubscript",
          "wpaSuperscript"}},
        {"TBTable",
         {"wpaCreateTable", "wpaInsRow", "wpaDelRow", "wpaInsCol", "wpaDelCol", "wpaCombineCell", "wpaSplitCells",
          "wpaSelectRow", "wpaSelectColumn"}},
    };
    std::vector<QImage> pictures;
    for (const TBar& bar : bars) {
        QToolBar* toolBar = Bar(bar.Name);
        EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly) << bar.Name;
        for (const char* name : bar.Commands) {
            QAction* action =
                std::string(name) == "AInsertPMTag" ? form_->WPActions().AInsertPMTag : form_->Action(name);
            ASSERT_NE(action, nullptr) << name;
            auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_GT(DrawnPixels(button->icon()), 10) << name;
            EXPECT_FALSE(button->toolTip().isEmpty()) << name;
            pictures.push_back(button->icon().pixmap(16, 16).toImage());
        }
    }
    // Every picture is its own.
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
    ov::test::KeepShot(form_.get(), "lirna-tool-bar-pictures.png");
}

TEST_F(LirnaToolBarTest, DesignedRowsWhenNothingIsStored)
{
    // Standard, the two format bars and the table bar each on a row of their own, top to bottom;
    // mail merge and autotext share the last.
    EXPECT_LT(Bar("TBStandard")->y(), Bar("TBFormat1")->y());
    EXPECT_LT(Bar("TBFormat1")->y(), Bar("TBFormat2")->y());
    EXPECT_LT(Bar("TBFormat2")->y(), Bar("TBTable")->y());
    EXPECT_LT(Bar("TBTable")->y(), Bar("TBMailMerge")->y());
    EXPECT_EQ(Bar("TBMailMerge")->y(), Bar("TBAutotekst")->y());
    EXPECT_LT(Bar("TBMailMerge")->x(), Bar("TBAutotekst")->x());
    ov::test::KeepShot(form_.get(), "lirna-tool-bars-designed.png");
}

TEST_F(LirnaToolBarTest, PlacesAndVisibilityLastAcrossRestarts)
{
    // The table bar stored on the first row after the standard one; a negative top reads as 0,
    // which is the first row as well; 2205 keeps the designed place.
    Close();
    StoreWriteInteger(2, "TTBTable", "Lirna");
    StoreWriteInteger(900, "LTBTable", "Lirna");
    StoreWriteInteger(-40, "TTBFormat2", "Lirna");
    StoreWriteInteger(950, "LTBFormat2", "Lirna");
    StoreWriteInteger(2205, "TTBFormat1", "Lirna");
    StoreWriteBool(false, "VTBMailMerge", "Lirna");
    Restart();
    EXPECT_EQ(Bar("TBTable")->y(), Bar("TBStandard")->y());
    EXPECT_EQ(Bar("TBFormat2")->y(), Bar("TBStandard")->y());
    EXPECT_LT(Bar("TBStandard")->x(), Bar("TBTable")->x());
    EXPECT_LT(Bar("TBTable")->x(), Bar("TBFormat2")->x());
    EXPECT_GT(Bar("TBFormat1")->y(), Bar("TBStandard")->y());
    EXPECT_FALSE(Bar("TBMailMerge")->isVisible());
    EXPECT_FALSE(form_->Action("MTBMailMerge")->isChecked());
    ov::test::KeepShot(form_.get(), "lirna-tool-bars-restored.png");

    // What the window writes when it ends brings back the same layout.
    const int tableX = Bar("TBTable")->x();
    Restart();
    EXPECT_EQ(StoreReadInteger("TTBTable", "Lirna", -1, false), 2);
    EXPECT_EQ(StoreReadInteger("TTBFormat1", "Lirna", -1, false), 28);
    EXPECT_EQ(StoreReadInteger("TTBMailMerge", "Lirna", -1, false), 106);  // hidden: kept as read
    EXPECT_EQ(Bar("TBTable")->y(), Bar("TBStandard")->y());
    EXPECT_EQ(Bar("TBTable")->x(), tableX);
    EXPECT_FALSE(Bar("TBMailMerge")->isVisible());

    // "Ustawienia domyślne" puts every bar back on its designed row, shown.
    form_->Action("MDefaultBars")->trigger();
    QTest::qWait(20);
    EXPECT_TRUE(Bar("TBMailMerge")->isVisible());
    EXPECT_TRUE(form_->Action("MTBMailMerge")->isChecked());
    EXPECT_LT(Bar("TBStandard")->y(), Bar("TBTable")->y());
    Restart();
    EXPECT_EQ(StoreReadInteger("TTBTable", "Lirna", -1, false), 80);
    EXPECT_TRUE(StoreReadBool("VTBMailMerge", "Lirna", false));
}

TEST_F(LirnaToolBarTest, EditingCommandsInPolishFollowTheActiveDocument)
{
    QAction* bold = form_->Action("wpaBold");
    QAction* table = form_->Action("wpaCreateTable");
    ASSERT_TRUE(bold && table);
    EXPECT_EQ(bold->text().toStdString(), "Pogrubienie");
    EXPECT_FALSE(table->text().isEmpty());
    EXPECT_NE(table->text().toStdString(), "Create Table");
    EXPECT_NE(Bar("TBTable")->widgetForAction(table), nullptr);
    // The boxes and buttons of the format panels give their hints in Polish too.
    for (const auto& [name, hint] : {std::pair {"CBFont", "Czcionka"}, std::pair {"CBSize", "Rozmiar czcionki"},
                                     std::pair {"CBParColor", "Tło akapitu"}, std::pair {"TBwpaBold", "Pogrubienie"}}) {
        QWidget* control = form_->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->toolTip().toStdString(), hint) << name;
    }
    // Nothing to work on: the commands and the format panel are off.
    EXPECT_FALSE(form_->Action("wpaCut")->isEnabled());
    EXPECT_FALSE(form_->FormatPanel()->isEnabled());

    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    EXPECT_TRUE(form_->FormatPanel()->isEnabled());
    QTest::keyClicks(&editor, "Zielona");
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    QTest::qWait(30);
    ASSERT_EQ(editor.SelText(), u"Zielona");
    // The bold button of the format panel, clicked.
    auto* boldButton = form_->FormatPanel()->findChild<TWPToolButton*>("TBwpaBold");
    ASSERT_NE(boldButton, nullptr);
    QTest::mouseClick(boldButton, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_NE(editor.SaveToString("RTF").find("\\b"), std::string::npos);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_TRUE(form_->Action("wpaCopy")->isEnabled());
    ov::test::KeepShot(form_.get(), "lirna-bold-from-panel.png");

    // The last window closed: the panel is off again and the page panel empty.
    editor.SetModified(false);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(30);
    EXPECT_FALSE(form_->FormatPanel()->isEnabled());
    EXPECT_FALSE(form_->Action("wpaCut")->isEnabled());
    EXPECT_TRUE(form_->PagePanel()->text().isEmpty());
    for (const char* name : {"CBFont", "CBSize"}) {
        auto* box = form_->findChild<QComboBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->currentText().isEmpty()) << name << ": " << box->currentText().toStdString();
    }
    EXPECT_FALSE(form_->CBScale()->currentText().isEmpty());
    EXPECT_FALSE(boldButton->isChecked());
    ov::test::KeepShot(form_.get(), "lirna-no-document.png");
}

TEST_F(LirnaChromeTest, ViewOptionsApplyToEveryDocumentWindow)
{
    TWPMDIChild* first = NewDocument();
    TWPMDIChild* second = NewDocument();
    ASSERT_TRUE(first && second);
    constexpr uint32_t special = 0x1E4;
    form_->Action("MGridLines")->trigger();
    form_->Action("MSpecialChars")->trigger();
    for (TWPMDIChild* child : {first, second}) {
        EXPECT_TRUE(child->WPRichText1().ViewOptions() & wpview::ShowGridlines);
        EXPECT_EQ(child->WPRichText1().ViewOptions() & special, special);
    }
    // A window opened now starts with them too.
    TWPMDIChild* third = NewDocument();
    EXPECT_EQ(third->WPRichText1().ViewOptions() & special, special);
    form_->Action("MSpecialChars")->trigger();
    for (TWPMDIChild* child : {first, second, third}) {
        EXPECT_TRUE(child->WPRichText1().ViewOptions() & wpview::ShowGridlines);
        EXPECT_EQ(child->WPRichText1().ViewOptions() & special, 0u);
    }
}

TEST_F(LirnaChromeTest, TheHomePageOpensInTheBrowser)
{
    QAction* homePage = form_->Action("MHomePage");
    ASSERT_NE(homePage, nullptr);
    ASSERT_TRUE(homePage->isEnabled());
    homePage->trigger();
    ASSERT_EQ(opener_.Opened.size(), 1u);
    EXPECT_EQ(opener_.Opened[0], "url:https://www.orvella.pl");
}

TEST_F(LirnaChromeTest, HintsAndLoadProgressShowInTheHintPanel)
{
    // A tool button's hint goes to the hint panel. The status-tip event is sent as the button
    // sends it when the mouse rests on it: a pointer that earlier tests' windows left elsewhere,
    // or a tool bar they left narrow, must not decide what this test sees.
    QToolBar* standard = form_->ToolBar("TBStandard");
    for (const auto& [name, hint] : {std::pair{"MNew", "Nowy"}, std::pair{"wpaPrint", "Drukuj"}}) {
        QAction* action = form_->Action(name);
        ASSERT_NE(action, nullptr) << name;
        QWidget* button = standard->widgetForAction(action);
        ASSERT_NE(button, nullptr) << name;
        form_->HintPanel()->clear();
        ASSERT_TRUE(action->showStatusText(button)) << name;
        EXPECT_EQ(form_->HintPanel()->text().toStdString(), hint) << name;
    }
    form_->ShowLoadProgress(0);
    EXPECT_EQ(form_->HintPanel()->text().toStdString(), "Trwa otwieranie dokumentu. Inicjalizowanie konwertera...");
    form_->ShowLoadProgress(42);
    EXPECT_EQ(form_->HintPanel()->text().toStdString(), "Trwa otwieranie dokumentu. Wykonano 42%.");
    ov::test::KeepShot(form_.get(), "lirna-load-progress.png");
    form_->ShowLoadProgress(100);
    EXPECT_TRUE(form_->HintPanel()->text().isEmpty());
}

TEST_F(LirnaChromeTest, SettingsOfSectionMainAreReadAndWritten)
{
    StoreWriteBool(true, "PageMaker_InsertTagsOnSave", "main");
    StoreWriteBool(true, "UseTemplate", "main");
    StoreWriteString("szablon.rtf", "TemplateFileName", "main");
    StoreWriteString("ANSI", "CharsCode", "main");
    StoreWriteInteger(0, "AutoSaveTime", "main");
    StoreWriteBool(true, "DetectHyperlinks", "main");
    Restart();
    EXPECT_TRUE(form_->PageMaker_InsertTagsOnSave);
    EXPECT_TRUE(form_->UseTemplate);
    EXPECT_FALSE(form_->UseTemplateForExistedFiles);
    EXPECT_EQ(form_->TemplateFileName, "szablon.rtf");
    EXPECT_EQ(form_->CharsCode, "ANSI");
    EXPECT_EQ(form_->AutoSaveTime, 0);
    EXPECT_TRUE(form_->DetectHyperlinks);

    form_->AutoSaveTime = 2.6;
    form_->ForceLoadRTFViaRichEdit20 = true;
    form_->DefaultStylesFileName = "style.sty";
    form_->WriteMainSettings();
    TMainSettings read;
    read.ReadMainSettings();
    EXPECT_EQ(read.AutoSaveTime, 3);
    EXPECT_TRUE(read.ForceLoadRTFViaRichEdit20);
    EXPECT_EQ(read.DefaultStylesFileName, "style.sty");
    EXPECT_EQ(read.CharsCode, "ANSI");
    // The other tests start from the defaults.
    TMainSettings().WriteMainSettings();
}

TEST_F(LirnaChromeTest, ConfirmedSettingsReachTheActiveWindowOnly)
{
    TWPMDIChild* other = NewDocument();
    TWPMDIChild* active = NewDocument();
    ASSERT_TRUE(other && active);
    ASSERT_EQ(form_->ActiveChild(), active);
    active->WPRichText1().Memo().SaveOptions |= kUnicodeSaveOption;
    other->WPRichText1().Memo().SaveOptions |= kUnicodeSaveOption;
    form_->CharsCode = "ANSI";
    form_->DetectHyperlinks = true;
    form_->SettingsConfirmed();
    EXPECT_EQ(active->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u);
    EXPECT_TRUE(active->HyperlinkMode());
    EXPECT_NE(other->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u);
    EXPECT_FALSE(other->HyperlinkMode());
    EXPECT_EQ(StoreReadString("CharsCode", "main", ""), "ANSI");
    EXPECT_TRUE(StoreReadBool("DetectHyperlinks", "main", false));
    // Any other word, "Unicode" too, leaves the option as it is: set, the RTF files saved would
    // read back with other character sets.
    for (const char* code : {"UTF-7", "Unicode", ""}) {
        form_->CharsCode = code;
        form_->SettingsConfirmed();
        EXPECT_EQ(active->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u) << code;
    }
    form_->DetectHyperlinks = false;
    form_->SettingsConfirmed();
    EXPECT_FALSE(active->HyperlinkMode());
    TMainSettings().WriteMainSettings();
}

TEST_F(LirnaChromeTest, TheBackgroundPictureKeepsToTheBottomRightCorner)
{
    QLabel* picture = form_->Background();
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->pixmap().isNull());
    for (const QSize size : {QSize(1000, 700), QSize(800, 600)}) {
        form_->resize(size);
        QTest::qWait(30);
        const QPoint at = picture->mapTo(form_.get(), QPoint(0, 0));
        EXPECT_EQ(at.x(), size.width() - picture->width() - 40);
        EXPECT_EQ(at.y(), size.height() - picture->height() - 90);
    }
    ov::test::KeepShot(form_.get(), "lirna-empty-window.png");
    // A document window covers it.
    ASSERT_NE(NewDocument(), nullptr);
    QTest::qWait(30);
    ov::test::KeepShot(form_.get(), "lirna-document-over-background.png");
}

}  // namespace
}  // namespace ov::lirna
