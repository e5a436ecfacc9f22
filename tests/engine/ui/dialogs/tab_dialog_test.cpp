// The tab stops dialog over a real editor with the Polish texts: filling from the paragraph,
// inserting, deleting, the near-duplicate rule, units, the list's pictures, and what OK, Cancel,
// Escape and Enter leave in the document, also after saving RTF and reading it back.
#include <QApplication>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "engine/editor/value_edit.h"
#include "engine/model/text_header.h"
#include "engine/ui/tab_dialog.h"
#include "platform/gfx/recording_canvas.h"
#include "platform/qt/radio_group.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/ui/dialogs/dialog_test_support.h"

namespace ov {
namespace {

// An accelerator presses its button as a short animated click.
void Accelerator(QWidget& form, Qt::Key key)
{
    QTest::keyClick(&form, key, Qt::AltModifier);
    // The button's click comes only when the animation's timer fires in the event loop, so this
    // waits with events running. Without it the checks that follow would still see the state
    // before the click.
    QTest::qWait(200);
}

// The first paragraph: a left stop at 2 cm, a right stop with dots at 5 cm, a centred one at
// 8 cm. The second has none.
const std::string kTabsRtf =
    "{\\rtf1\\ansi\\deftab709{\\fonttbl{\\f0 Arial;}}"
    "\\pard\\tx1134\\tqr\\tldot\\tx2835\\tqc\\tx4536 Z tabulatorami\\par"
    "\\pard Bez tabulatorow\\par}";

// Position is in twips (1134 is 2 cm). Kind counts 0 left, 1 right, 2 centred, 3 decimal, and kind
// and fill are the same numbers as the item indexes of the form's two radio groups.
struct Stop {
    int32_t position;
    int32_t kind;
    int32_t fill;
    // Compares member by member, so two lists are equal only with the same stops in the same
    // order. A stop's colour is not kept here and so is never compared.
    bool operator==(const Stop&) const = default;
};

// Copies the stops out of the paragraph that begins with the given text. A paragraph that is not
// found gives an empty list, the same as one without stops, so a caller expecting stops fails
// either way.
std::vector<Stop> StopsOf(TWPCustomRtfEdit& ed, const std::string& start)
{
    std::vector<Stop> stops;
    TParagraph* par = test::FindPar(ed, start);
    if (!par) return stops;
    for (int32_t i = 0; i < par->TabCount(); ++i) {
        int32_t position = 0, colour = 0, fill = 0;
        TTabKind kind = tkLeft;
        par->GetTab(i, position, colour, fill, kind);
        stops.push_back({position, int32_t(kind), fill});
    }
    // A stop set again goes to the end of the paragraph's list; layout reads them by position.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.position < b.position; });
    return stops;
}

// The log without the pen, brush and font lines, which come where they take effect.
std::string Figures(const TRecordingCanvas& canvas)
{
    std::string figures;
    // Searching backwards from position 0 can match only at the start of a line, so this drops
    // lines by their first word. Each kept line ends in a line break, which lets an expected piece
    // ending in one match a whole last coordinate: "4,21" does not pass for "4,210".
    for (const std::string& line : canvas.Log())
        if (line.rfind("Pen ", 0) != 0 && line.rfind("Brush ", 0) != 0 && line.rfind("Font ", 0) != 0)
            figures += line + "\n";
    return figures;
}

// What kTabsRtf should load as, by position: \tx1134 is left without fill, \tqr\tldot\tx2835 right
// with dots, \tqc\tx4536 centred without fill.
const std::vector<Stop> kFixtureStops = {{1134, 0, 0}, {2835, 1, 1}, {4536, 2, 0}};

// Every test gets its own editor with the two paragraphs of kTabsRtf. A test either runs the
// dialog modally through Run, or builds the form itself on the same editor when it has to work
// outside a modal loop.
class TabDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UsePolishTexts();
        ed_ = test::UndoableRichText(500, 300);
        ASSERT_TRUE(ed_->LoadFromString(kTabsRtf, "RTF"));
        // Clears whatever loading left in the flag, so that a later change of it comes from what
        // the test does.
        ed_->SetModified(false);
        test::Settle();
        dlg_.SetEditBox(ed_.get());
    }

    // Runs the dialog on the paragraph that starts so; act works on the shown form.
    bool Run(const std::string& start, std::function<void(TWPTabDialog&)> act)
    {
        // The dialog fills itself from the paragraph at the cursor, so the cursor has to be placed
        // before Execute.
        test::MoveTo(*ed_, start);
        // Execute blocks until the form closes, so act has to close it by a button or Escape. The
        // result is true after OK and false after Cancel or Escape.
        return test::RunModal<TWPTabDialog>([&] { return dlg_.Execute(); }, act);
    }

    // Saves RTF and reads it into a fresh editor.
    std::unique_ptr<TWPRichText> Reloaded()
    {
        auto copy = test::ShownRichText(500, 300);
        EXPECT_TRUE(copy->LoadFromString(ed_->SaveToString("RTF"), "RTF"));
        return copy;
    }

    // Declared before the dialog component, so it is destroyed after it and the component goes
    // while its editor still exists.
    std::unique_ptr<TWPRichText> ed_;
    TWPTabDlg dlg_;
};

TEST_F(TabDialog, FillsFromTheParagraphInPolishAndCancelChangesNothing)
{
    const bool ok = Run("Z tab", [](TWPTabDialog& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Tabulatory"));
        EXPECT_EQ(f.btnInsert->text(), QString::fromUtf8("&Wstaw"));
        EXPECT_EQ(f.AlignmentGroup->Items().at(2), QString::fromUtf8("Ś&rodkowy"));
        ASSERT_EQ(f.Entries().size(), 3u);
        EXPECT_EQ(f.Entries()[1].Position, 2835);
        EXPECT_EQ(f.Entries()[1].Kind, 1);
        EXPECT_EQ(f.Entries()[1].Fill, 1);
        // Entry 0 is selected and shown.
        EXPECT_EQ(f.TabList->currentRow(), 0);
        // The value is read in twips though the test has not chosen a unit: 1134 for the stop at 2
        // cm.
        EXPECT_EQ(f.veInsertTab->Value(), 1134);
        EXPECT_EQ(f.AlignmentGroup->ItemIndex(), 0);
        EXPECT_TRUE(f.btnDelete->isEnabled());
        EXPECT_TRUE(f.btnDeleteAll->isEnabled());
        // Comes from \deftab709 in the document, not from the paragraph.
        EXPECT_EQ(f.veTabDefault->Value(), 709);
        test::Shot(f, "tab_dialog");
        QTest::mouseClick(f.btnDeleteAll, Qt::LeftButton);
        EXPECT_TRUE(f.Entries().empty());
        EXPECT_FALSE(f.btnDelete->isEnabled());
        EXPECT_FALSE(f.btnDeleteAll->isEnabled());
        // With the list empty no entry can be too near the position, so Insert is available while
        // both delete buttons are not.
        EXPECT_TRUE(f.btnInsert->isEnabled());
        QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    // Delete all emptied only the form's list; the paragraph is not touched before OK.
    EXPECT_EQ(StopsOf(*ed_, "Z tab"), kFixtureStops);
    EXPECT_FALSE(ed_->GetModified());  // the flag is as it was before
}

TEST_F(TabDialog, EscapeCancels)
{
    EXPECT_FALSE(Run("Z tab", [](TWPTabDialog& f) {
        QTest::mouseClick(f.btnDeleteAll, Qt::LeftButton);
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    EXPECT_EQ(StopsOf(*ed_, "Z tab"), kFixtureStops);
}

TEST_F(TabDialog, InsertsByAcceleratorsAndEnterSavesIt)
{
    test::MoveTo(*ed_, "Z tab");
    // The form is built and shown without Execute, so the test's own statements can drive it and
    // read its result afterwards.
    TWPTabDialog f(&dlg_, ed_.get());
    f.show();
    // Qt matches accelerators only in the active window, so without this the Alt keys below would
    // press nothing.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // With twips as the unit, the number set next is the very position expected in the paragraph,
    // with no conversion or rounding.
    f.veInsertTab->SetUnitType(euTwips);
    f.veInsertTab->SetValue(6000);
    EXPECT_EQ(f.TabList->currentRow(), -1);  // typing a position leaves the list
    Accelerator(f, Qt::Key_D);  // "&Dziesiętny"
    Accelerator(f, Qt::Key_6);  // "&6 - - - - (grube)"
    EXPECT_EQ(f.AlignmentGroup->ItemIndex(), 3);
    // The fill with accelerator 6 is the sixth item, and items count from 0, so it is index 5 and
    // is stored as fill 5.
    EXPECT_EQ(f.TabFillGroup->ItemIndex(), 5);
    Accelerator(f, Qt::Key_W);  // "&Wstaw"
    ASSERT_EQ(f.Entries().size(), 4u);
    // The position still in the field now equals an entry, a distance of 0, so the near-duplicate
    // rule closes Insert at once.
    EXPECT_FALSE(f.btnInsert->isEnabled());
    EXPECT_EQ(f.TabList->currentRow(), 3);
    test::Shot(f, "tab_dialog_inserted");
    f.veInsertTab->setFocus();
    QTest::keyClick(f.veInsertTab, Qt::Key_Return);  // the default button
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const std::vector<Stop> want = {{1134, 0, 0}, {2835, 1, 1}, {4536, 2, 0}, {6000, 3, 5}};
    EXPECT_EQ(StopsOf(*ed_, "Z tab"), want);
    EXPECT_TRUE(ed_->GetModified());
    auto copy = Reloaded();
    EXPECT_EQ(StopsOf(*copy, "Z tab"), want);
    // Kept for check_saved.py, which has another program read the stops.
    EXPECT_TRUE(ed_->SaveToFile(test::TestOutputFolder() + "/tab_dialog.rtf"));
}

TEST_F(TabDialog, StopsCloserThanFourTwipsCannotBeInserted)
{
    Run("Z tab", [](TWPTabDialog& f) {
        f.veInsertTab->SetUnitType(euTwips);
        struct Case {
            // The limit is the same on both sides of the stop at 2835: 2838 and 2832 are 3 twips
            // away and refused, 2839 and 2831 are 4 away and accepted. 0 is refused although the
            // nearest stop is 1134 away.
            int32_t value;
            bool enabled;
        } cases[] = {{2835 + 3, false}, {2835 - 3, false}, {2835, false}, {2835 + 4, true}, {2835 - 4, true}, {0, false}};
        for (const Case& c : cases) {
            f.veInsertTab->SetValue(c.value);
            EXPECT_EQ(f.btnInsert->isEnabled(), c.enabled) << c.value;
        }
        // A field without a value cannot be inserted either.
        f.veInsertTab->SetUndefined(true);
        EXPECT_FALSE(f.btnInsert->isEnabled());
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

TEST_F(TabDialog, ADeletedStopInsertedAgainTakesTheNewKindAndFill)
{
    EXPECT_TRUE(Run("Z tab", [](TWPTabDialog& f) {
        f.TabList->setCurrentRow(1);  // 5 cm, right, dots
        QTest::mouseClick(f.btnDelete, Qt::LeftButton);
        // The deletion is only noted by position until OK. The same position is then inserted
        // again, so on OK the new stop has to win over the noted deletion, or 2835 would be
        // missing from the paragraph.
        ASSERT_EQ(f.DeleteList(), std::vector<int32_t>{2835});
        f.veInsertTab->SetUnitType(euTwips);
        f.veInsertTab->SetValue(2835);
        f.AlignmentGroup->SetItemIndex(2);
        f.TabFillGroup->SetItemIndex(4);
        QTest::mouseClick(f.btnInsert, Qt::LeftButton);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    const std::vector<Stop> want = {{1134, 0, 0}, {2835, 2, 4}, {4536, 2, 0}};
    EXPECT_EQ(StopsOf(*ed_, "Z tab"), want);
    EXPECT_EQ(StopsOf(*Reloaded(), "Z tab"), want);
}

TEST_F(TabDialog, AParagraphWithoutStopsGetsAPlainLeftStop)
{
    EXPECT_TRUE(Run("Bez", [](TWPTabDialog& f) {
        EXPECT_TRUE(f.Entries().empty());
        EXPECT_FALSE(f.btnDelete->isEnabled());
        EXPECT_FALSE(f.btnDeleteAll->isEnabled());
        // With no entry selected neither group has a choice. Inserting in that state must still
        // give a valid stop, and the result below is kind 0 and fill 0, not -1.
        EXPECT_EQ(f.AlignmentGroup->ItemIndex(), -1);
        EXPECT_EQ(f.TabFillGroup->ItemIndex(), -1);
        f.veInsertTab->SetUnitType(euTwips);
        f.veInsertTab->SetValue(1000);
        QTest::mouseClick(f.btnInsert, Qt::LeftButton);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(StopsOf(*ed_, "Bez"), (std::vector<Stop>{{1000, 0, 0}}));
}

TEST_F(TabDialog, DefaultDistanceChangesOnlyWhenEdited)
{
    EXPECT_TRUE(Run("Z tab", [](TWPTabDialog& f) {
        f.veTabDefault->SetUnitType(euTwips);
        f.veTabDefault->SetValue(1440);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    // The distance belongs to the document's header, so it is checked there and not among the
    // paragraph's stops. It replaces the 709 of the loaded text.
    EXPECT_EQ(ed_->Header().DefaultTabstop(), 1440);
    EXPECT_EQ(Reloaded()->Header().DefaultTabstop(), 1440);
}

TEST_F(TabDialog, DeletedStopsDoNotComeBackWhenTheFormIsShownAgain)
{
    test::MoveTo(*ed_, "Z tab");
    TWPTabDialog form(&dlg_, ed_.get());
    form.show();
    test::Settle();
    form.TabList->setCurrentRow(0);
    QTest::mouseClick(form.btnDelete, Qt::LeftButton);
    // Showing the form again must not fill it again from the paragraph, which still holds all
    // three stops because OK was not pressed. A refill would give 3 entries, the first at 1134.
    form.hide();
    form.show();
    test::Settle();
    ASSERT_EQ(form.Entries().size(), 2u);
    EXPECT_EQ(form.Entries()[0].Position, 2835);
}

// The positions are written as the user's language writes numbers: a decimal comma in Polish.
TEST_F(TabDialog, TheUnitFollowsAndEntriesAreDrawnByKind)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Puts the default locale back however the test is left, because it is shared by the whole
    // process and later tests would otherwise write numbers the Polish way.
    struct RestoreLocale {
        QLocale locale;
        ~RestoreLocale() { QLocale::setDefault(locale); }
    } restore {before};
    test::MoveTo(*ed_, "Z tab");
    TWPTabDialog form(&dlg_, ed_.get());
    form.show();
    test::Settle();
    form.veInsertTab->SetUnitType(euInch);
    // Choosing a unit in one field carries over to the other.
    EXPECT_EQ(form.veTabDefault->UnitType(), euInch);
    // The log pieces are the marks in a row from y 10 to 23: a left stop has its stem at x 4 and a
    // right one at x 10, both with a foot from 4 to 10. A decimal stop has the stem in the middle
    // at 7 and a dot at 10. Kind 4 is a bare bar.
    struct Case {
        TWPTabDlgPrp entry;
        const char* log;
    } cases[] = {
        {{1440, 0, 0, 0}, "MoveTo 4,14\nLineTo 4,21\nMoveTo 4,21\nLineTo 10,21\n"},
        {{1440, 1, 0, 0}, "MoveTo 10,14\nLineTo 10,21\nMoveTo 4,21\nLineTo 10,21\n"},
        {{1440, 3, 0, 0}, "MoveTo 7,14\nLineTo 7,21\nMoveTo 4,21\nLineTo 10,21\nMoveTo 10,15\nLineTo 10,16\n"},
        {{1440, 4, 0, 0}, "MoveTo 4,11\nLineTo 4,22\n"},
    };
    for (const Case& c : cases) {
        TRecordingCanvas canvas;
        form.PaintEntry(canvas, TRect{0, 10, 100, 23}, c.entry);
        const std::string log = Figures(canvas);
        EXPECT_NE(log.find("FillRect 0,10,100,23\n"), std::string::npos) << log;
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        // Text must be missing exactly when the entry is the bar, kind 4; the other kinds must
        // write their position.
        EXPECT_EQ(log.find("TextOut") == std::string::npos, c.entry.Kind == 4) << log;
        if (c.entry.Kind != 4) {
            EXPECT_NE(log.find("TextOut 16,10 \"    1,00 in\""), std::string::npos) << log;
        }
    }
    form.veInsertTab->SetUnitType(euCm);
    TRecordingCanvas canvas;
    // 2835 / 1440 * 2.54 is 5.0006, written with two decimals as 5,00. The text starts at the
    // row's top, so y is 0 here and was 10 above.
    form.PaintEntry(canvas, TRect{0, 0, 100, 13}, {2835, 2, 0, 0});
    EXPECT_NE(canvas.LogText().find("TextOut 16,0 \"    5,00 cm\""), std::string::npos) << canvas.LogText();
}

// The fixture's tab paragraph, made by another program: the list shows the stops its script
// asked for, and OK sets them again unchanged, also through RTF.
TEST_F(TabDialog, ShowsTheFixturesStopsAndKeepsThemOnOk)
{
    ASSERT_TRUE(ed_->LoadFromFile(test::DialogsData("dialogs.rtf")));
    test::Settle();
    std::vector<Stop> want;
    const auto oracle = test::DialogsOracle();
    const std::map<std::string, int32_t> kinds = {{"left", 0}, {"right", 1}, {"center", 2}, {"decimal", 3}};
    const std::map<std::string, int32_t> fills = {{"none", 0}, {"dots", 1}, {"line", 4}};
    // One line for each stop, holding position, kind and fill as words. They are compared with the
    // form's entries by index, so they have to come in the order of the list.
    for (auto [it, end] = oracle.equal_range("Tabulatory.tab"); it != end; ++it) {
        std::istringstream words(it->second);
        std::string kind, fill;
        int32_t position = 0;
        words >> position >> kind >> fill;
        // at() throws on a word that the maps do not know, so a new word in the fixture's data
        // fails the test instead of passing as 0.
        want.push_back({position, kinds.at(kind), fills.at(fill)});
    }
    // Without this, a missing key would leave nothing to compare, and a form showing no stops
    // would pass.
    ASSERT_EQ(want.size(), 4u);
    EXPECT_TRUE(Run("Tabulatory", [&](TWPTabDialog& f) {
        ASSERT_EQ(f.Entries().size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(f.Entries()[i].Position, want[i].position) << i;
            EXPECT_EQ(f.Entries()[i].Kind, want[i].kind) << i;
            EXPECT_EQ(f.Entries()[i].Fill, want[i].fill) << i;
        }
        test::Shot(f, "tab_dialog_fixture");
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(StopsOf(*ed_, "Tabulatory"), want);
    EXPECT_EQ(StopsOf(*Reloaded(), "Tabulatory"), want);
}

TEST_F(TabDialog, WithoutAnEditorNothingShows)
{
    // The fixture's editor is the only one here, so after this the new component has none to fall
    // back on. Nothing is arranged to close a form, so Execute has to return by itself.
    ed_.reset();  // nor a last activated one
    TWPTabDlg lone;
    EXPECT_FALSE(lone.Execute());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace ov
