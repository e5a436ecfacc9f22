// The paragraph dialog on a real editor holding the dialogs fixture, with the shipped Polish
// texts: what it shows for the fixture's paragraphs, values typed and confirmed (in the model
// and after an RTF round trip), Cancel, Escape, Enter, accelerators, Apply then Cancel, mixed
// selections, emptied fields, line spacing kinds, "Body", and the sample following each change.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/editor/localization_interface.h"
#include "engine/model/attr_table.h"
#include "engine/model/vcl_strings.h"
#include "engine/model/paragraph.h"
#include "engine/ui/paragraph_prop_dlg.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov {
namespace {

// Runs the real dialog against a freshly loaded editor for each test and checks the outcome in the
// document's paragraph attributes. Execute is modal, so a test first hands WhenModal a callback
// that fills in and closes the form, then calls Execute, then compares. Its result tells OK or
// Enter from Cancel or Escape. Members are destroyed in reverse order, so the dialog, which was
// given a plain pointer to the editor, goes before the editor, and the Polish texts outlast both.
class ParagraphDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit is global and outlives a test: LineSpacingKinds ends with it at centimetres.
        // The typed numbers below count as inches only because it is put back here.
        SetGlobalValueUnit(euInch);
        ed_ = test::ShownRichText(700, 500);
        ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
        test::Settle();
        // Clears the mark after loading, so that a later GetModified answers for the dialog alone.
        ed_->SetModified(false);
        dialog_.SetEditBox(ed_.get());
    }

    // Looks the paragraph up anew at each call, so no test has to hold a pointer across a change
    // to the document.
    TParagraph* Par(const char* start) { return test::FindPar(*ed_, start); }
    test::PolishTexts polish_;
    std::unique_ptr<TWPRichText> ed_;
    TWPParagraphPropDlg dialog_;
};

// The cast to a reference throws std::bad_cast if some other modal window comes up, so a test
// cannot go on with the wrong form.
TWPParagraphProp& ParagraphForm(QWidget& form)
{
    return dynamic_cast<TWPParagraphProp&>(form);
}

// Opens and cancels the dialog once per paragraph. Between them the cases cover the indents, the
// space before and after, two kinds of line spacing and the four alignments. The expected numbers
// come from the oracle where the fixture sets them, and are plain defaults elsewhere.
TEST_F(ParagraphDialog, ShowsTheFixturesValuesUnderThePolishCaption)
{
    const auto oracle = test::DialogsOracle();
    struct Case {
        const char* par;
        int32_t first, left, right, before, after;
        int spacingType;  // 1 multiple, 2 at least, 3 exactly
        int32_t spacing;  // lines as 240 each, or twips
        int alignment;    // list entry: 1 left ... 4 justified
    };
    // A percentage becomes 240ths of a line, multiplied before the division so that integer
    // arithmetic loses nothing early: 150 percent would give 150 * 240 / 100 = 360.
    const Case cases[] = {
        {"Wcięcia", test::OracleInt(oracle, "Wcięcia.indent_first"), test::OracleInt(oracle, "Wcięcia.indent_left"),
         test::OracleInt(oracle, "Wcięcia.indent_right"), 0, 0, 1, 240, 1},
        {"Odstępy", 0, 0, 0, test::OracleInt(oracle, "Odstępy.space_before"),
         test::OracleInt(oracle, "Odstępy.space_after"), 1,
         test::OracleInt(oracle, "Odstępy.line_spacing_percent") * 240 / 100, 2},
        {"Dokładnie", 0, 0, 0, 0, 0, 3, test::OracleInt(oracle, "Dokładnie.line_spacing_exact"), 3},
        {"Wyjustowany", 0, 0, 0, 0, 0, 1, 240, 4},
    };
    // The fields show inches with two decimals, so a value reads back within 0.005 in.
    const int32_t tolerance = 8;
    for (const Case& c : cases) {
        test::MoveTo(*ed_, c.par);
        // Must come before Execute, which does not return until the form closes. The callback
        // therefore has to end with a button or key that closes it.
        test::WhenModal([&](QWidget& shown) {
            TWPParagraphProp& form = ParagraphForm(shown);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Format akapitu"));
            EXPECT_NEAR(form.FirstIndent->Value(), c.first, tolerance) << c.par;
            EXPECT_NEAR(form.LeftIndent->Value(), c.left, tolerance) << c.par;
            EXPECT_NEAR(form.RightIndent->Value(), c.right, tolerance) << c.par;
            EXPECT_NEAR(form.SpacingBefore->Value(), c.before, tolerance) << c.par;
            EXPECT_NEAR(form.SpacingAfter->Value(), c.after, tolerance) << c.par;
            EXPECT_EQ(form.SpacingType->currentIndex(), c.spacingType) << c.par;
            EXPECT_NEAR(form.SpacingBetween->Value(), c.spacing, tolerance) << c.par;
            EXPECT_EQ(form.cbxAlignment->currentIndex(), c.alignment) << c.par;
            EXPECT_EQ(form.LeftIndent->UnitType(), euInch);
            EXPECT_EQ(form.SpacingType->itemText(3).toStdString(), VCLString(meSpacingExact));
            // The comparison above would also hold if both sides had stayed English; this one
            // shows that a translation is really in use.
            EXPECT_NE(form.SpacingType->itemText(3), QStringLiteral("exactly"));
            EXPECT_EQ(test::Control<QPushButton>(form, "ButCancel")->text(), QStringLiteral("Anuluj"));
            // The fixture sets no OnEditTabsClick, and without a handler the button stays hidden.
            EXPECT_FALSE(form.ButOpenTabs->isVisible());
            if (std::string(c.par) == "Wcięcia")
                form.grab().save(QString::fromStdString(test::TestOutputFolder() + "/paragraph_dialog.png"));
            QTest::mouseClick(form.ButCancel, Qt::LeftButton);
        });
        EXPECT_FALSE(dialog_.Execute());
    }
    EXPECT_FALSE(ed_->GetModified());
}

// Fills in every kind of field, confirms, and checks the stored twips twice: in the editor and in
// a second one that reads the saved RTF. At 1440 twips to the inch, 1 gives 1440, -0,25 gives
// -360, 0,5 gives 720, 0,2 gives 288 and 0,1 gives 144. The decimal comma goes with the Polish
// texts.
TEST_F(ParagraphDialog, TypedValuesReachTheDocumentAndSurviveRtf)
{
    test::MoveTo(*ed_, "Wyjustowany");
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        test::TypeInto(form.LeftIndent, QStringLiteral("1"));
        test::TypeInto(form.FirstIndent, QStringLiteral("-0,25"));
        test::TypeInto(form.RightIndent, QStringLiteral("0,5"));
        test::TypeInto(form.SpacingBefore, QStringLiteral("0,2"));
        test::TypeInto(form.SpacingAfter, QStringLiteral("0,1"));
        // Two steps down the closed list from "multiple": "exactly".
        form.SpacingType->setFocus();
        QTest::keyClick(form.SpacingType, Qt::Key_Down);
        QTest::keyClick(form.SpacingType, Qt::Key_Down);
        // Typed after the kind is chosen, because changing the kind changes this field's unit and
        // value. Entered earlier, 0,25 would have been a number of lines instead of inches.
        test::TypeInto(form.SpacingBetween, QStringLiteral("0,25"));
        form.cbxAlignment->setFocus();
        QTest::keyClick(form.cbxAlignment, Qt::Key_Up);  // justified -> right
        form.cbxOutlineLevel->setFocus();
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Down);
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Down);  // none -> "Body" -> "1"
        // The sample's middle paragraph shows it all before anything is confirmed.
        EXPECT_EQ(form.SampleParagraph()->GetAttrDef(WPAT::IndentLeft, 0), 1440);
        // "Exactly" is stored as a negative SpaceBetween: 0,25 in is 360 twips, hence -360.
        EXPECT_EQ(form.SampleParagraph()->GetAttrDef(WPAT::SpaceBetween, 0), -360);
        // The attribute counts from 0 while the list's first alignment is entry 1, so "right",
        // entry 3, is stored as 2.
        EXPECT_EQ(form.SampleParagraph()->GetAttrDef(WPAT::Alignment, 0), 2);
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_TRUE(ed_->GetModified());

    // Shared by both stages, with the stage named in each message. A failed ASSERT leaves only
    // this lambda, so the test itself goes on. "none" stands for an attribute the paragraph does
    // not hold itself.
    auto check = [](TWPCustomRichText& ed, const char* when) {
        TParagraph* par = test::FindPar(ed, "Wyjustowany");
        ASSERT_NE(par, nullptr);
        EXPECT_EQ(test::OwnAttr(par, WPAT::IndentLeft), "1440") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::IndentFirst), "-360") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::IndentRight), "720") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::SpaceBefore), "288") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::SpaceAfter), "144") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::SpaceBetween), "-360") << when;
        // SpaceBetween and LineHeight both describe line spacing, so setting an exact height must
        // leave no LineHeight behind.
        EXPECT_EQ(test::OwnAttr(par, WPAT::LineHeight), "none") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::Alignment), "2") << when;
        EXPECT_EQ(test::OwnAttr(par, WPAT::NumberLevel), "1") << when;
        // The neighbours are as they were.
        EXPECT_EQ(test::OwnAttr(test::FindPar(ed, "Dokładnie"), WPAT::IndentLeft), "none") << when;
    };
    check(*ed_, "in the editor");
    const std::string rtf = ed_->SaveToString("RTF");
    // Kept for the check script, which has an independent program read it.
    ASSERT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/paragraph_dialog.rtf"));
    // A new editor, so the values found in it can have come only from the RTF text.
    auto reread = test::ShownRichText(400, 300);
    ASSERT_TRUE(reread->LoadFromString(rtf, "RTF"));
    check(*reread, "after RTF");
}

// The two ways of refusing run first because they must leave the document untouched; Enter changes
// it, and nothing reloads the fixture in between.
TEST_F(ParagraphDialog, CancelEscapeAndEnter)
{
    test::MoveTo(*ed_, "Wcięcia");
    const std::string before = test::OwnAttr(Par("Wcięcia"), WPAT::IndentLeft);
    for (const char* how : {"cancel", "escape"}) {
        test::WhenModal([how](QWidget& shown) {
            TWPParagraphProp& form = ParagraphForm(shown);
            test::TypeInto(form.LeftIndent, QStringLiteral("2"));
            if (std::string(how) == "cancel") QTest::mouseClick(form.ButCancel, Qt::LeftButton);
            else QTest::keyClick(test::EditLine(form.LeftIndent), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialog_.Execute()) << how;
        EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentLeft), before) << how;
        EXPECT_FALSE(ed_->GetModified()) << how;
    }
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        test::TypeInto(form.LeftIndent, QStringLiteral("2"));
        form.cbxAlignment->setFocus();
        // Pressed in a list, not on the OK button: Enter has to confirm from another control as
        // well. 2 in is stored as 2880.
        QTest::keyClick(form.cbxAlignment, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentLeft), "2880");
}

TEST_F(ParagraphDialog, AcceleratorsMoveToTheirFields)
{
    test::MoveTo(*ed_, "Wcięcia");
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        // Qt reports a focus widget only for the active window, so the form is made active before
        // the keys are sent.
        QApplication::setActiveWindow(&form);
        for (const char* label : {"labLeftIndent", "labRightIndent", "labBefore", "labAlignment"}) {
            auto* text = test::Control<QLabel>(form, label);
            // The letter is taken from the label's own text, so the test follows the translation
            // instead of fixing a key.
            const Qt::Key key = test::AcceleratorKey(text->text());
            ASSERT_NE(key, Qt::Key_unknown) << label;
            QTest::keyClick(&form, key, Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            // A buddy may be a compound field whose inner edit takes the focus, so a descendant
            // counts too.
            EXPECT_TRUE(focus == text->buddy() || text->buddy()->isAncestorOf(focus)) << label;
        }
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(ParagraphDialog, ApplyThenCancelKeepsTheChangeAndTheModifiedMark)
{
    test::MoveTo(*ed_, "Wyjustowany");
    test::WhenModal([this](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        test::TypeInto(form.LeftIndent, QStringLiteral("0,5"));
        QTest::mouseClick(form.ButUpdate, Qt::LeftButton);
        // Read while the form is still open: Apply writes at once, without waiting for the dialog
        // to end.
        EXPECT_EQ(test::OwnAttr(Par("Wyjustowany"), WPAT::IndentLeft), "720");
        QTest::mouseClick(form.ButCancel, Qt::LeftButton);
    });
    // False means only that the dialog ended with Cancel. The applied indent stays, so a caller
    // cannot take this result as "nothing changed".
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Wyjustowany"), WPAT::IndentLeft), "720");
    EXPECT_TRUE(ed_->GetModified());

    dialog_.AutoUpdate = true;
    test::WhenModal([](QWidget& shown) {
        EXPECT_FALSE(ParagraphForm(shown).ButUpdate->isVisible());
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(ParagraphDialog, TheTabStopsButtonShowsOnlyWithItsHandler)
{
    // Starts as null so that a handler which was not called shows up below; the two pointers are
    // only compared, not followed.
    QWidget* sender = nullptr;
    dialog_.OnEditTabsClick = [&sender](QWidget& form) { sender = &form; };
    test::MoveTo(*ed_, "Tabulatory");
    QWidget* shownForm = nullptr;
    test::WhenModal([&shownForm](QWidget& shown) {
        shownForm = &shown;
        TWPParagraphProp& form = ParagraphForm(shown);
        ASSERT_TRUE(form.ButOpenTabs->isVisible());
        QTest::mouseClick(form.ButOpenTabs, Qt::LeftButton);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_NE(sender, nullptr);
    EXPECT_EQ(sender, shownForm);
}

TEST_F(ParagraphDialog, AMixedSelectionLeavesEachParagraphsOwnValue)
{
    test::MoveTo(*ed_, "Wcięcia");
    // Shift+Down and Shift+End carry the selection from "Wcięcia" into "Odstępy", whose left
    // indents are 1440 and 0. With no common value, the field opens undefined.
    QTest::keyClick(ed_.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(ed_.get(), Qt::Key_End, Qt::ShiftModifier);
    test::Settle();
    ASSERT_TRUE(ed_->HasSelection());
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        EXPECT_TRUE(form.LeftIndent->Undefined());
        EXPECT_TRUE(form.LeftIndent->text().isEmpty());
        test::TypeInto(form.RightIndent, QStringLiteral("0,1"));
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentLeft), "1440");
    // Read with a default of 0, so it holds whether the paragraph has no left indent or an
    // explicit zero.
    EXPECT_EQ(Par("Odstępy")->GetAttrDef(WPAT::IndentLeft, 0), 0);
    EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentRight), "144");
    EXPECT_EQ(test::OwnAttr(Par("Odstępy"), WPAT::IndentRight), "144");
}

// Counterpart to the mixed selection: a field left undefined there writes nothing, while one
// emptied by the user removes the attribute. The right indent, not touched here, keeps its 720.
TEST_F(ParagraphDialog, EmptiedFieldsAndBodyRemoveTheirAttributes)
{
    test::MoveTo(*ed_, "Wcięcia");
    test::WhenModal([](QWidget& shown) {
        test::ChooseUnit(ParagraphForm(shown).LeftIndent, QStringLiteral("<empty>"));
        QTest::mouseClick(ParagraphForm(shown).ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentLeft), "none");
    EXPECT_EQ(test::OwnAttr(Par("Wcięcia"), WPAT::IndentRight), "720");

    // An outline level chosen, then "Body" takes it away again.
    test::MoveTo(*ed_, "Rozdział");
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        form.cbxOutlineLevel->setFocus();
        // Home goes to "Body", entry 0, whatever level was shown. Two steps down reach entry 2,
        // stored as level 2, so the index equals the level and 0 means no attribute.
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Home);
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Down);
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Down);
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Rozdział"), WPAT::NumberLevel), "2");
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        EXPECT_EQ(form.cbxOutlineLevel->currentIndex(), 2);
        form.cbxOutlineLevel->setFocus();
        QTest::keyClick(form.cbxOutlineLevel, Qt::Key_Home);
        EXPECT_EQ(form.cbxOutlineLevel->currentText(), QStringLiteral("Body"));
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Rozdział"), WPAT::NumberLevel), "none");
}

// Follows one paragraph through three dialogs: a multiple turned into an exact height, the spacing
// removed, and a unit change. Each starts from what the one before left behind.
TEST_F(ParagraphDialog, LineSpacingKinds)
{
    SetGlobalValueUnit(euPt);
    test::MoveTo(*ed_, "Wyjustowany");
    // A LineHeight of 100 percent is one line, which the field holds as 240.
    ed_->SetParAttr(WPAT::LineHeight, 100);
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        EXPECT_EQ(form.SpacingType->currentIndex(), 1);
        EXPECT_EQ(form.SpacingBetween->UnitType(), euMultiple);
        EXPECT_EQ(form.SpacingBetween->Value(), 240);
        form.SpacingType->setFocus();
        QTest::keyClick(form.SpacingType, Qt::Key_End);  // "exactly": back to points, at 0
        EXPECT_EQ(form.SpacingBetween->UnitType(), euPt);
        test::TypeInto(form.SpacingBetween, QStringLiteral("12"));
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    // 12 points at 20 twips each make 240, negative for "exactly".
    EXPECT_EQ(test::OwnAttr(Par("Wyjustowany"), WPAT::SpaceBetween), "-240");
    EXPECT_EQ(test::OwnAttr(Par("Wyjustowany"), WPAT::LineHeight), "none");

    // The empty entry takes both away; a unit picked in a length field leaves the lines alone.
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        form.SpacingType->setFocus();
        QTest::keyClick(form.SpacingType, Qt::Key_Home);
        EXPECT_TRUE(form.SpacingBetween->Undefined());
        QTest::mouseClick(form.ButOK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialog_.Execute());
    EXPECT_EQ(test::OwnAttr(Par("Wyjustowany"), WPAT::SpaceBetween), "none");
    test::WhenModal([](QWidget& shown) {
        TWPParagraphProp& form = ParagraphForm(shown);
        // With neither attribute left the field is back to multiples, which the unit check below
        // depends on.
        ASSERT_EQ(form.SpacingBetween->UnitType(), euMultiple);
        test::ChooseUnit(form.LeftIndent, QString::fromStdString(VCLString(meUnitCm)));
        EXPECT_EQ(form.RightIndent->UnitType(), euCm);
        EXPECT_EQ(form.SpacingBetween->UnitType(), euMultiple);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog_.Execute());
    // Choosing a unit takes effect globally at once, and Escape does not take it back.
    EXPECT_EQ(GlobalValueUnit(), euCm);
}

}  // namespace
}  // namespace ov
