// The tool panel over a real full editor on the boxes fixture: buttons held down as the caret's
// text is, a click applying its command to the selection, the alignment buttons holding one
// another up, boxes on the panel following the editor, a cycle of chained panels, enabling.
#include <QTest>

#include "engine/ui/combo_box.h"
#include "engine/ui/tool_button.h"
#include "engine/ui/tool_panel.h"
#include "platform/qt/fake_common_dialogs.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/model/document_dump.h"

namespace ov {
namespace {

// Wires a row of style buttons and two selection boxes to a live editor and checks the traffic
// both ways. Caret moves in the editor must set the checked buttons and box texts, and clicks on
// buttons must change the selected text, which the tests read back from a text dump of the
// document. Other tests call the panel directly, with a group and number or a new size, or link it
// to a second panel in a ring. The last two need no editor: they check where buttons are laid out
// and which palette colours the bevel gets.
struct ButtonSpec {
    const char* name;
    int32_t group;
    int32_t number;
    const char* caption;
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(640, 360);
        ASSERT_TRUE(ed_->LoadFromFile(std::string(OV_TEST_DATA) + "/ui/boxes.rtf"));
        test::Settle();
        panel_ = std::make_unique<TWPToolPanel>();
        panel_->setGeometry(0, 0, 520, 34);
        // Group and number together address a button: (512, 4) is WPI_CENTER. The numbers don't
        // follow the order on the panel, since Right is 2 and Justified is 3.
        const ButtonSpec specs[] = {{"WPI_BOLD", 256, 2, "B"},     {"WPI_ITALIC", 256, 3, "I"},
                                    {"WPI_LEFT", 512, 1, "L"},     {"WPI_CENTER", 512, 4, "C"},
                                    {"WPI_RIGHT", 512, 2, "R"},    {"WPI_JUSTIFIED", 512, 3, "J"}};
        int x = 4;
        for (const ButtonSpec& s : specs) {
            auto* b = new TWPToolButton(panel_.get());
            b->setText(QString::fromLatin1(s.caption));
            b->SetStyleGroup(s.group);
            b->SetStyleNumber(s.number);
            b->SetStyleName(s.name);
            b->setGeometry(x, 4, 26, 26);
            x += 28;
            buttons_[s.name] = b;
        }
        // Six buttons at a step of 28 leave x at 172, so the boxes start at 176 and 252 and end at
        // 432, inside the panel's 520.
        size_ = new TWPComboBox(panel_.get(), cbsFontSize);
        size_->setGeometry(x + 4, 4, 70, 26);
        font_ = new TWPComboBox(panel_.get(), cbsPrinterFonts);
        font_->setGeometry(x + 80, 4, 180, 26);
        panel_->show();
        // The only link made between editor and panel. No child is given the editor here, so the
        // tests rely on this call to pass it on to the buttons and boxes.
        ed_->SetWPToolBar(panel_.get());
        test::Settle();
    }

    // A misspelled name makes at() throw, which fails the test instead of adding a null button to
    // the map.
    TWPToolButton& Button(const char* name) { return *buttons_.at(name); }
    std::string Dump() { return test::DumpBlock(*ed_->Memo().BodyText(), *ed_->RTFData()->Props()); }

    // Members are destroyed in reverse order, so the panel goes before the editor its children
    // point to. The raw pointers below belong to the panel as their Qt parent and must not be
    // deleted here.
    std::unique_ptr<TWPRichText> ed_;
    std::unique_ptr<TWPToolPanel> panel_;
    std::map<std::string, TWPToolButton*> buttons_;
    TWPComboBox* size_ = nullptr;
    TWPComboBox* font_ = nullptr;
};

TEST_F(Panel, ButtonsAndBoxesFollowTheCaret)
{
    EXPECT_EQ(size_->Editor(), ed_.get());
    EXPECT_EQ(Button("WPI_BOLD").Editor(), ed_.get());

    test::MoveTo(*ed_, "Pogrubiony", 3);
    EXPECT_TRUE(Button("WPI_BOLD").isChecked());
    EXPECT_FALSE(Button("WPI_ITALIC").isChecked());
    EXPECT_EQ(font_->currentText().toStdString(), "Liberation Serif");
    test::MoveTo(*ed_, "Kursywa", 3);
    EXPECT_FALSE(Button("WPI_BOLD").isChecked());
    EXPECT_TRUE(Button("WPI_ITALIC").isChecked());
    EXPECT_EQ(size_->currentText().toStdString(), " 12");

    test::MoveTo(*ed_, "Wyśrodkowany", 3);
    EXPECT_TRUE(Button("WPI_CENTER").isChecked());
    EXPECT_FALSE(Button("WPI_LEFT").isChecked());
    EXPECT_EQ(font_->currentText().toStdString(), "Liberation Sans");
    panel_->grab().save(QString::fromStdString(test::TestOutputFolder() + "/panel_centred.png"));
    test::MoveTo(*ed_, "Zielony", 3);
    EXPECT_TRUE(Button("WPI_LEFT").isChecked());
    EXPECT_FALSE(Button("WPI_CENTER").isChecked());
}

TEST_F(Panel, ClickingBoldBoldsTheSelectionAndAgainUnbolds)
{
    test::MoveTo(*ed_, "Zielony");
    QTest::keyClick(ed_.get(), Qt::Key_End, Qt::ShiftModifier);
    test::Settle();
    // The click toggles, so the text has to start out not bold for the first click to bold it.
    ASSERT_FALSE(Button("WPI_BOLD").isChecked());
    QTest::mouseClick(&Button("WPI_BOLD"), Qt::LeftButton);
    test::Settle();
    EXPECT_TRUE(Button("WPI_BOLD").isChecked());
    EXPECT_NE(Dump().find("{B color=#008000}Zielony"), std::string::npos) << Dump();
    panel_->grab().save(QString::fromStdString(test::TestOutputFolder() + "/panel_bold.png"));

    // Nothing selects the text again, so this works only if the first click left the selection in
    // place.
    QTest::mouseClick(&Button("WPI_BOLD"), Qt::LeftButton);
    test::Settle();
    EXPECT_FALSE(Button("WPI_BOLD").isChecked());
    EXPECT_NE(Dump().find("{color=#008000}Zielony"), std::string::npos) << Dump();

    // An alignment button is one of a group: clicking Right releases Left.
    QTest::mouseClick(&Button("WPI_RIGHT"), Qt::LeftButton);
    test::Settle();
    EXPECT_TRUE(Button("WPI_RIGHT").isChecked());
    EXPECT_FALSE(Button("WPI_LEFT").isChecked());
    EXPECT_NE(Dump().find("div 29=2:{color=#008000}Zielony"), std::string::npos) << Dump();
}

TEST_F(Panel, SetDownOfCenterReleasesTheOtherAlignments)
{
    // Holds Justified down first, so that choosing Center has a button to release.
    panel_->SelectCommand(0, 512, 3);
    panel_->SelectCommand(0, 512, 4);
    EXPECT_TRUE(Button("WPI_CENTER").isChecked());
    for (const char* other : {"WPI_LEFT", "WPI_RIGHT", "WPI_JUSTIFIED"}) EXPECT_FALSE(Button(other).isChecked()) << other;
    EXPECT_TRUE(panel_->LastMatched());
    // No button has number 30 in group 256. The false result also shows that the match from the
    // call before isn't kept.
    panel_->SelectCommand(0, 256, 30);
    EXPECT_FALSE(panel_->LastMatched());
}

TEST_F(Panel, SizeUpdatesKeepSmallSizesOut)
{
    panel_->UpdateCombo(2, "", 9);
    EXPECT_EQ(size_->currentText().toStdString(), " 9");
    // The size list does contain 6, so the box stays at 9 because the panel refuses the update,
    // not because the item is missing.
    panel_->UpdateCombo(2, "", 6);
    EXPECT_EQ(size_->currentText().toStdString(), " 9");
    panel_->UpdateCombo(2, "", -1);
    EXPECT_EQ(size_->currentIndex(), -1);
}

TEST_F(Panel, DisablingKeepsEachChildsStateForLater)
{
    // Disabled on its own before the panel is, so enabling the panel must not bring it back,
    // unlike the other children.
    Button("WPI_ITALIC").setEnabled(false);
    panel_->setEnabled(false);
    EXPECT_FALSE(Button("WPI_BOLD").isEnabled());
    EXPECT_FALSE(size_->isEnabled());
    panel_->setEnabled(true);
    EXPECT_TRUE(Button("WPI_BOLD").isEnabled());
    EXPECT_TRUE(size_->isEnabled());
    EXPECT_FALSE(Button("WPI_ITALIC").isEnabled());
}

TEST_F(Panel, ChainedPanelsInACycleAreCutOnceWithAMessage)
{
    TFakeCommonDialogs dialogs;
    // Declared after the dialogs it installs, so it is destroyed before them.
    const TDialogsOverride installed(dialogs);
    dialogs.AnswerMessage(TMsgResult::Ok);
    TWPToolPanel second;
    auto* bold = new TWPToolButton(&second);
    bold->SetStyleGroup(256);
    bold->SetStyleNumber(2);
    bold->SetStyleName("WPI_BOLD");
    panel_->SetNextToolBar(&second);
    second.SetNextToolBar(panel_.get());
    // The command starts at the second panel, reaches the first and would come back round. The
    // link cut is the second panel's own, so the first still points to it.
    second.SelectCommand(0, 256, 2);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_TRUE(Button("WPI_BOLD").isChecked());
    ASSERT_EQ(dialogs.Questions().size(), 1u);
    EXPECT_EQ(dialogs.Questions()[0].Text, "property NextToolBar was used recursively");
    EXPECT_EQ(second.NextToolBar(), nullptr);
    EXPECT_EQ(panel_->NextToolBar(), &second);
    // Runs along the chain once it is cut, so no second message may appear.
    second.DeselectCommand(0, 256, 2);
    EXPECT_EQ(dialogs.Questions().size(), 1u);
}

TEST(PanelArrangement, FiveButtonsWrapIntoTwoLines)
{
    test::EnsureEditorStartup();
    TWPToolPanel panel;
    panel.resize(200, 41);
    std::vector<TWPToolButton*> buttons;
    for (int i = 0; i < 5; ++i) {
        auto* b = new TWPToolButton(&panel);
        b->setGeometry(i * 60, 0, 48, 24);
        buttons.push_back(b);
    }
    panel.Autoalign = true;
    // Four buttons of 48 take 192 of the 200 pixels; a fifth would end at 240, so it wraps. Two
    // lines of 24 make the height 48.
    panel.SetGaps(0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[size_t(i)]->pos(), QPoint(i * 48, 0)) << i;
    EXPECT_EQ(buttons[4]->pos(), QPoint(0, 24));
    EXPECT_EQ(panel.height(), 48);

    // Gaps go before, between and after; a narrower panel wraps sooner.
    panel.resize(120, 41);
    // With a gap of 4 the second button ends at 104 and a third would end at 156, past 120. Two
    // per line gives three lines, each 24 high plus a gap of 2.
    panel.SetGaps(4, 2);
    EXPECT_EQ(buttons[0]->pos(), QPoint(4, 2));
    EXPECT_EQ(buttons[1]->pos(), QPoint(56, 2));
    EXPECT_EQ(buttons[2]->pos(), QPoint(4, 28));
    EXPECT_EQ(buttons[4]->pos(), QPoint(4, 54));
    EXPECT_EQ(panel.height(), 2 + 3 * 26);
}

TEST(PanelPainting, RaisedBevelIsLightAboveAndDarkBelow)
{
    test::EnsureEditorStartup();
    TWPToolPanel panel;
    panel.resize(120, 30);
    // At this width rows 0 and 1 are the upper bevel and 28 and 29 the lower, so the checks at 1
    // and 28 read its inner rows.
    panel.BevelWidth = 2;
    const QImage raised = panel.grab().toImage();
    const QPalette pal = panel.palette();
    EXPECT_EQ(raised.pixel(10, 1), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(raised.pixel(10, 28), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(raised.pixel(60, 15), pal.color(QPalette::Button).rgb());
    panel.BevelOuter = TBevelCut::Lowered;
    // The line takes the panel's last row, 29, where the bevel would otherwise show.
    panel.LineBottom = true;
    const QImage lowered = panel.grab().toImage();
    EXPECT_EQ(lowered.pixel(10, 1), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(lowered.pixel(60, 29), QColor(Qt::white).rgb());
    lowered.save(QString::fromStdString(test::TestOutputFolder() + "/panel_lowered.png"));
}

}  // namespace
}  // namespace ov
