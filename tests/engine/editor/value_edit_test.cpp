// The value edit under a Polish locale, driven by keys, the wheel, the arrows and the unit menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/value_edit.h"
#include "engine/editor/value_edit_text.h"
#include "engine/model/vcl_strings.h"
#include "platform/qt/clipboard_adapter.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

// Counts the warning sounds instead of making them.
class CountingValueEdit : public TWPValueEdit {
public:
    using TWPValueEdit::TWPValueEdit;
    // The count runs on through a whole test and is not reset, so a check compares the total so
    // far, or takes the count beforehand and adds to it.
    int Beeps = 0;
    // The inner text field of the edit. Its setText can put in text that typing would refuse, such
    // as "12abc", so reading a text can be tested apart from the filter on typed characters.
    QLineEdit* Line() const { return findChild<QLineEdit*>(); }

protected:
    void Beep() override { ++Beeps; }
};

// Gives each test a visible, focused edit under a Polish default locale, where the decimal
// separator is a comma. The tests act on it through its setters, through events, or by text put
// straight into its line, and then compare the text, the value and the callbacks made.
class ValueEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureEditorStartup();
        saved_ = QLocale();
        // The default locale applies to the whole process and has to be in place before the edit
        // is built, because a widget without a parent or a locale of its own takes the default
        // one.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        edit_ = std::make_unique<CountingValueEdit>();
        edit_->resize(140, edit_->sizeHint().height());
        // Keys and focus need a visible, active window. The pending events are processed at the
        // end so that showing and focusing have been handled before the test body starts.
        edit_->show();
        edit_->activateWindow();
        edit_->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The edit goes first, while the locale it was built under is still the default. Then the
        // saved locale returns, so that later tests do not run under the Polish one.
        edit_.reset();
        QLocale::setDefault(saved_);
    }
    QString Text() const { return edit_->Line()->text(); }

    QLocale saved_;
    std::unique_ptr<CountingValueEdit> edit_;
};

TEST_F(ValueEditTest, ShowsTwipsInTheUnitWithThePolishSeparator)
{
    EXPECT_EQ(edit_->DecimalSeparator(), QLatin1Char(','));
    // A fresh edit shows a bare "0". The default unit's suffix appears once a value is set, as
    // with the "720 tw" in the tab key test.
    EXPECT_EQ(Text(), QStringLiteral("0"));
    edit_->SetUnitType(euCm);
    edit_->SetValue(1134);
    EXPECT_EQ(Text(), QStringLiteral("2,00 cm"));
    edit_->SetUnitType(euInch);
    // 1134 / 1440 is 0.7875, shown with two decimals as 0,79. Changing the unit rewrites the text,
    // and the lost digits do not come back.
    EXPECT_EQ(Text(), QStringLiteral("0,79 in"));
    // The inch text is all that is left of the value: 0.79 × 1440, not the 1134 put in.
    EXPECT_EQ(edit_->Value(), 1138);
    // One step is a tenth of an inch: 1440 / 10 twips.
    EXPECT_EQ(edit_->Increment, 144);

    // Values and the text they are shown as. 250 twips are 12.5 points, shown whole as 12. A line
    // is 240, so 360 gives 1,5, while 100 is less than one line and is raised to 1,0. -30 becomes
    // 0 because negative values are not allowed by default.
    struct Case {
        TWPEditUnit unit;
        int32_t value;
        const char* text;
    } cases[] = {
        {euTwips, 1134, "1134 tw"}, {euPt, 250, "12 pt"},   {euPercent, 80, "80 %"},
        {euMultiple, 360, "1,5"},   {euMultiple, 100, "1,0"}, {euStandard, 7, "7"},
        {euTwips, -30, "0 tw"},
    };
    for (const Case& c : cases) {
        TWPValueEdit edit;
        edit.SetUnitType(c.unit);
        edit.SetValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.text)) << c.text;
    }
    TWPValueEdit plain;
    // PlainTwips drops the " tw" suffix. It is set before the value, since setting the value
    // writes the text.
    plain.PlainTwips = true;
    plain.SetValue(720);
    EXPECT_EQ(plain.text(), QStringLiteral("720"));
}

// Value() reads the number at the front of the text and converts it by the current unit, not by
// the suffix in the text. Anything unreadable counts as 0, and a number too large for the result
// becomes the nearest 32-bit limit.
TEST_F(ValueEditTest, ReadsTheNumberAtTheStartOfTheText)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // The centimetre rows fix the factor at 566.929 twips: 12 × 566.929 = 6803.1 gives 6803, and
    // -3000000 gives exactly -1700787000. With 567 the first would be 6804. For -4000000 the
    // product is about -2.27 billion, below the 32-bit minimum, so the limit is returned.
    struct Case {
        const char* text;
        TWPEditUnit unit;
        bool allowNegative;
        int32_t value;
        const char* textAfter;  // nullptr: unchanged
    } cases[] = {
        {"12abc", euPt, false, 240, nullptr},
        {"-5", euTwips, false, 0, nullptr},  // the minus ends the number
        {"-5", euTwips, true, -5, nullptr},
        {"1", euMultiple, false, 240, nullptr},
        {"0,5", euMultiple, false, 240, nullptr},  // at least one line
        {"0", euMultiple, false, 240, nullptr},
        {"1,5", euMultiple, false, 360, nullptr},
        {"2,00 cm", euCm, false, 1134, nullptr},
        {"2.5 cm", euCm, false, 1134, nullptr},  // "." is no Polish separator: the number ends
        {"0,79 in", euInch, false, 1138, nullptr},
        {"", euCm, false, 0, nullptr},
        {"1,2,3", euCm, false, 0, "0"},  // no number: the text starts again
        {"5-3", euTwips, true, 0, "0"},
        {"-", euTwips, true, 0, nullptr},  // a negative number being typed
        {",", euCm, false, 0, nullptr},
        {"12,", euCm, false, 6803, nullptr},  // a decimal being typed
        {",5", euCm, false, 283, nullptr},
        {"99999999999", euTwips, false, kMax, nullptr},  // beyond 32 bits: the nearest limit
        {"-99999999999", euTwips, true, kMin, nullptr},
        {"3000000", euInch, false, kMax, nullptr},
        {"-4000000", euCm, true, kMin, nullptr},
        {"-3000000", euCm, true, -1700787000, nullptr},
        {"-4000000", euCm, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        CountingValueEdit edit;
        // The unit and AllowNegative come before the text, because both decide how it is read and
        // a change of unit can rewrite the text.
        edit.SetUnitType(c.unit);
        edit.AllowNegative = c.allowNegative;
        edit.Line()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.Value(), c.value) << c.text;
        // Compared after Value() has run, so that a reset to "0" made while reading is seen too.
        // Half-typed texts such as "-" or "12," have to survive the reading, or they could never
        // be completed.
        EXPECT_EQ(edit.Line()->text(), QString::fromUtf8(c.textAfter ? c.textAfter : c.text)) << c.text;
    }
    // Hundreds of digits: no overflow, the limit.
    edit_->Line()->setText(QStringLiteral("1") + QString(400, QLatin1Char('9')));
    // The text has 401 digits, more than a double can hold (about 1.8e308), so the limit has to be
    // found without relying on a finite intermediate result.
    EXPECT_EQ(edit_->Value(), kMax);
    EXPECT_EQ(edit_->IntValue(), kMax);
    edit_->Line()->setText(QStringLiteral("2,5 cm"));
    EXPECT_EQ(edit_->IntValue(), 2);  // halves to even, no unit
    edit_->Line()->setText(QStringLiteral("3,5"));
    // 3,5 goes up to 4 while 2,5 goes down to 2. Only the pair shows rounding to even, since
    // either case alone would also fit plain rounding up or down.
    EXPECT_EQ(edit_->IntValue(), 4);
}

// Switching to percent does not convert the old length, it starts at 100 %. Switching from percent
// to lines keeps the text as it stands and merely reads it differently.
TEST_F(ValueEditTest, PercentShowsAHundredAndLinesOnlySwitch)
{
    edit_->SetValue(1440);
    edit_->SetUnitType(euPercent);
    EXPECT_EQ(Text(), QStringLiteral("100 %"));
    EXPECT_EQ(edit_->Value(), 100);
    EXPECT_EQ(edit_->Increment, 1);
    edit_->SetUnitType(euMultiple);
    EXPECT_EQ(Text(), QStringLiteral("100 %"));  // only the unit changes
    // The text still starts with 100, now read as lines: 100 × 240 = 24000. The step of 120 is
    // half a line.
    EXPECT_EQ(edit_->Value(), 24000);
    EXPECT_EQ(edit_->Increment, 120);
    int unitChanges = 0;
    edit_->OnUnitChange = [&](TWPValueEdit&) { ++unitChanges; };
    edit_->SetUnitType(euMultiple);
    // Setting the unit that is already set is not reported as a change.
    EXPECT_EQ(unitChanges, 0);
    edit_->SetUndefined(true);
    edit_->SetUnitType(euPercent);
    // An undefined value has an empty text, and the switch to percent must not fill in the usual
    // 100 %. The unit change itself is still reported.
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(unitChanges, 1);
}

TEST_F(ValueEditTest, ArrowKeysWheelAndButtonsStepByTheUnit)
{
    struct Case {
        TWPEditUnit unit;
        int32_t start;
        int key;
        const char* text;
    } cases[] = {
        {euCm, 1134, Qt::Key_Up, "2,10 cm"},    // + 56
        {euInch, 1440, Qt::Key_Up, "1,10 in"},  // + 144
        {euPt, 240, Qt::Key_Down, "11 pt"},     // - 20
        {euTwips, 5, Qt::Key_Down, "4 tw"},
        {euTwips, 0, Qt::Key_Down, "0 tw"},  // no negative values
        {euMultiple, 240, Qt::Key_Up, "1,5"},
    };
    for (const Case& c : cases) {
        edit_->SetUnitType(c.unit);
        edit_->SetValue(c.start);
        QTest::keyClick(edit_.get(), Qt::Key(c.key));
        EXPECT_EQ(Text(), QString::fromUtf8(c.text)) << c.text;
    }
    edit_->SetUnitType(euTwips);
    edit_->SetValue(100);
    int ups = 0, downs = 0, changes = 0;
    edit_->OnUpClick = [&](TWPValueEdit&) { ++ups; };
    edit_->OnDownClick = [&](TWPValueEdit&) { ++downs; };
    edit_->OnChange = [&](TWPValueEdit&) { ++changes; };
    // A wheel notch is 120, so a delta of 240 asks for two steps in a single event.
    QWheelEvent up(QPointF(5, 5), edit_->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit_.get(), &up);
    EXPECT_EQ(Text(), QStringLiteral("102 tw"));
    QWheelEvent down(QPointF(5, 5), edit_->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit_.get(), &down);
    EXPECT_EQ(Text(), QStringLiteral("101 tw"));
    // The callbacks count steps, not events: two ups from the one wheel event and one down, with
    // one OnChange for each of the three.
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(changes, 3);

    // The arrow buttons of the style, clicked.
    QStyleOptionSpinBox option;
    // The style works out where the up button lies from this option, so it is filled in to
    // resemble the edit's own: its size and state, a frame and both arrows enabled. The click is
    // then aimed at the middle of that rectangle.
    option.initFrom(edit_.get());
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    const QRect upButton =
        edit_->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, edit_.get());
    QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, upButton.center());
    EXPECT_EQ(Text(), QStringLiteral("102 tw"));
    EXPECT_EQ(ups, 3);

    // A step never leaves 32 bits.
    edit_->AllowNegative = true;
    // The twips text holds every digit of the limit, so the value read back is exact. Going one
    // step further must stay put rather than wrap round to the other end.
    edit_->SetValue(std::numeric_limits<int32_t>::max());
    QTest::keyClick(edit_.get(), Qt::Key_Up);
    EXPECT_EQ(edit_->Value(), std::numeric_limits<int32_t>::max());
    edit_->SetValue(std::numeric_limits<int32_t>::min());
    QTest::keyClick(edit_.get(), Qt::Key_Down);
    EXPECT_EQ(edit_->Value(), std::numeric_limits<int32_t>::min());

    // Read-only: every step only beeps.
    edit_->SetValue(50);
    edit_->setReadOnly(true);
    // The count before the three attempts, two keys and one click on the button, which have to add
    // one beep each and leave the text alone.
    const int beeps = edit_->Beeps;
    QTest::keyClick(edit_.get(), Qt::Key_Up);
    QTest::keyClick(edit_.get(), Qt::Key_Down);
    QTest::mouseClick(edit_.get(), Qt::LeftButton, {}, upButton.center());
    EXPECT_EQ(edit_->Beeps, beeps + 3);
    EXPECT_EQ(Text(), QStringLiteral("50 tw"));
}

TEST_F(ValueEditTest, TypedCharactersOutsideANumberBeep)
{
    edit_->Line()->clear();
    // The "a" is refused with a beep and the rest goes in. A minus is refused next, as
    // AllowNegative is still off, whereas Backspace passes without a beep.
    QTest::keyClicks(edit_.get(), QStringLiteral("12a,5"));
    EXPECT_EQ(Text(), QStringLiteral("12,5"));
    EXPECT_EQ(edit_->Beeps, 1);
    QTest::keyClicks(edit_.get(), QStringLiteral("-"));
    EXPECT_EQ(edit_->Beeps, 2);
    QTest::keyClick(edit_.get(), Qt::Key_Backspace);
    EXPECT_EQ(Text(), QStringLiteral("12,"));
    EXPECT_EQ(edit_->Beeps, 2);

    // With AllowNegative a hanging indent can be typed, also while a dialog reads every change.
    edit_->AllowNegative = true;
    edit_->Line()->clear();
    std::vector<int32_t> seen;
    edit_->OnChange = [&](TWPValueEdit& sender) { seen.push_back(sender.Value()); };
    QTest::keyClicks(edit_.get(), QStringLiteral("-283"));
    EXPECT_EQ(Text(), QStringLiteral("-283"));
    // The handler calls Value() after every key. The lone "-" reads as 0 but stays in the text. If
    // reading replaced it with "0", the digits that follow could not build -283.
    EXPECT_EQ(seen, (std::vector<int32_t> {0, -2, -28, -283}));
    EXPECT_EQ(edit_->Beeps, 2);
    edit_->OnChange = nullptr;

    // Control characters are judged too: 8 (Backspace) and 27 (Escape) pass, 13 (Enter) does not.
    // The comma passes as the locale's separator and the dot does not, and the minus depends on
    // AllowNegative.
    struct Case {
        char16_t key;
        bool allowNegative;
        bool valid;
    } cases[] = {{8, false, true},    {27, false, true},   {'0', false, true}, {'9', false, true},
                 {',', false, true},  {'.', false, false}, {'-', false, false}, {'-', true, true},
                 {'a', false, false}, {' ', false, false}, {13, false, false}};
    for (const Case& c : cases) {
        edit_->AllowNegative = c.allowNegative;
        EXPECT_EQ(edit_->IsValidChar(QChar(c.key)), c.valid) << int(c.key);
    }
}

// Needs two edits in one window, so that Tab and Backtab really move the focus between them.
TEST_F(ValueEditTest, EnteringByKeySelectsTheText)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* first = new TWPValueEdit(&panel);
    auto* second = new TWPValueEdit(&panel);
    layout->addWidget(first);
    layout->addWidget(second);
    second->SetValue(720);
    panel.show();
    panel.activateWindow();
    first->setFocus();
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->findChild<QLineEdit*>()->selectedText(), QStringLiteral("720 tw"));
    // With AutoSelect off, leaving the edit and coming back by Tab must not select the text again.
    second->AutoSelect = false;
    QTest::keyClick(second, Qt::Key_Backtab);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->findChild<QLineEdit*>()->selectedText(), QString());
}

// An undefined edit may still show a number, drawn in the palette's Dark colour. An accepted key
// makes the value defined, while a refused one changes nothing.
TEST_F(ValueEditTest, TypingLeavesTheGreyUndefinedValue)
{
    int changes = 0;
    edit_->OnChange = [&](TWPValueEdit&) { ++changes; };
    edit_->SetUnitType(euCm);
    edit_->SetValueKeepUndefined(567);
    EXPECT_TRUE(edit_->Undefined());
    EXPECT_EQ(Text(), QStringLiteral("1,00 cm"));
    const QColor grey = edit_->palette().color(QPalette::Dark);
    EXPECT_EQ(edit_->Line()->palette().color(QPalette::Active, QPalette::Text), grey);
    // The switch to centimetres and the value set after it together report a single change.
    EXPECT_EQ(changes, 1);
    QTest::keyClick(edit_.get(), Qt::Key_End);
    QTest::keyClick(edit_.get(), Qt::Key_X);  // refused: still undefined
    EXPECT_TRUE(edit_->Undefined());
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    QTest::keyClick(edit_.get(), Qt::Key_3);
    EXPECT_FALSE(edit_->Undefined());
    EXPECT_NE(edit_->Line()->palette().color(QPalette::Active, QPalette::Text), grey);
    // After Home the 3 goes in front of "1,00 cm". Typed text is left as it is, not formatted
    // anew.
    EXPECT_EQ(Text(), QStringLiteral("31,00 cm"));
    EXPECT_EQ(changes, 2);  // the user's text change

    edit_->SetUndefined(true);
    EXPECT_TRUE(edit_->Undefined());
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(changes, 2);  // an empty text is no change to report
    edit_->SetIntValue(1134);
    EXPECT_FALSE(edit_->Undefined());
    // SetIntValue makes the value defined again but is not reported through OnChange.
    EXPECT_EQ(changes, 2);
    // OnFormatValue may replace the finished text before it is shown. Here it does so for zero
    // centimetres alone.
    edit_->OnFormatValue = [](TWPValueEdit&, TWPEditUnit unit, int32_t value, QString& text) {
        if (unit == euCm && value == 0) text = QStringLiteral("brak");
    };
    edit_->SetValue(0);
    EXPECT_EQ(Text(), QStringLiteral("brak"));
}

TEST_F(ValueEditTest, PasteAndCutSetTheValueOnlyWhenTheEditorIsEnabled)
{
    edit_->SetUnitType(euPt);
    edit_->SetValue(200);
    int changes = 0;
    edit_->OnChange = [&](TWPValueEdit&) { ++changes; };
    TClipboardOffer offer;
    offer.SetUnicodeText(u"12abc");
    SetClipboard(offer);
    // With everything selected, the pasted text takes the place of "10 pt". Its leading 12 is read
    // as points, 12 × 20 = 240, and shown anew with the unit, which counts as one change.
    edit_->selectAll();
    QTest::keyClick(edit_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), QStringLiteral("12 pt"));
    EXPECT_EQ(edit_->Value(), 240);
    EXPECT_EQ(changes, 1);

    edit_->selectAll();
    QTest::keyClick(edit_.get(), Qt::Key_X, Qt::ControlModifier);
    // Cutting the whole text leaves nothing to read, so the value becomes 0 and is shown as such.
    EXPECT_EQ(Text(), QStringLiteral("0 pt"));

    // Mode 0 turns EditorEnabled off, mode 1 makes the edit read-only. Either one alone has to
    // stop both paste and cut. Both are put back at the end of a round so that the next one tests
    // its own setting.
    for (int mode = 0; mode < 2; ++mode) {
        edit_->SetValue(400);
        edit_->EditorEnabled = mode != 0;
        edit_->setReadOnly(mode == 1);
        edit_->selectAll();
        QTest::keyClick(edit_.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit_.get(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(Text(), QStringLiteral("20 pt")) << mode;
        edit_->setReadOnly(false);
        edit_->EditorEnabled = true;
    }
}

// A right click on the edit's text as the window system reports it: the press, then the
// request for a context menu.
void RightClick(CountingValueEdit& edit)
{
    const QPoint at(10, 5);
    QTest::mousePress(edit.Line(), Qt::RightButton, {}, at);
    // The request carries the position twice, relative to the text field and on the screen.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit.Line()->mapToGlobal(at));
    QApplication::sendEvent(edit.Line(), &request);
    QTest::mouseRelease(edit.Line(), Qt::RightButton, {}, at);
}

// The visible unit menu's action of that caption.
QAction* MenuAction(QMenu* menu, const QString& caption)
{
    // Compares the whole caption and returns the first match, or null when there is none.
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action;
    return nullptr;
}

TEST_F(ValueEditTest, TheUnitMenuIsCheckedAndChosenWithTheMouse)
{
    edit_->SetUnitType(euCm);
    edit_->SetValue(1134);
    // Twips are not offered by default. Adding their bit puts them in the menu, and AllowUndefined
    // adds the "<empty>" entry at the end.
    edit_->AvailableUnits |= EditUnitBit(euTwips);
    edit_->AllowUndefined = true;
    RightClick(*edit_);
    QMenu* menu = edit_->UnitMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QStringList captions;
    for (QAction* action : menu->actions()) captions << action->text();
    EXPECT_EQ(captions, (QStringList {QStringLiteral("Inch"), QStringLiteral("Cm"), QStringLiteral("Pt"),
                                      QStringLiteral("Twips"), QStringLiteral("<empty>")}));
    EXPECT_TRUE(MenuAction(menu, QStringLiteral("Cm"))->isChecked());
    EXPECT_FALSE(MenuAction(menu, QStringLiteral("Inch"))->isChecked());
    menu->grab().save(QString::fromStdString(test::TestOutputFolder() + "/value_edit_unit_menu.png"));
    QAction* inch = MenuAction(menu, QStringLiteral("Inch"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(inch).center());
    QApplication::processEvents();
    EXPECT_EQ(edit_->UnitType(), euInch);
    EXPECT_EQ(Text(), QStringLiteral("0,79 in"));

    // "<empty>" makes the value undefined, and once more takes the choice back.
    RightClick(*edit_);
    // The menu is asked for again after every right click, and the old pointer is not used any
    // further.
    menu = edit_->UnitMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(MenuAction(menu, QStringLiteral("Inch"))->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(MenuAction(menu, QStringLiteral("<empty>"))).center());
    EXPECT_TRUE(edit_->Undefined());
    EXPECT_TRUE(edit_->ChangeToUndefined());
    RightClick(*edit_);
    menu = edit_->UnitMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(MenuAction(menu, QStringLiteral("<empty>"))->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(MenuAction(menu, QStringLiteral("<empty>"))).center());
    // Choosing "<empty>" a second time clears ChangeToUndefined, yet the value stays undefined: no
    // number is brought back.
    EXPECT_FALSE(edit_->ChangeToUndefined());
    EXPECT_TRUE(edit_->Undefined());

    // The captions are the engine's texts.
    SetVCLString(meUnitCm, "Centymetry");
    RightClick(*edit_);
    menu = edit_->UnitMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(MenuAction(menu, QStringLiteral("Centymetry")), nullptr);
    // Closed here because the checks below look up the active popup, which has to be the one their
    // own click opened.
    menu->close();
    // The texts are shared beyond this edit, so the defaults are restored for whatever runs next.
    ResetVCLStrings();

    // Percent, lines and plain numbers get the usual edit menu, whose paste obeys EditorEnabled.
    edit_->EditorEnabled = false;
    for (TWPEditUnit unit : {euPercent, euMultiple, euStandard}) {
        edit_->SetUnitType(unit);
        RightClick(*edit_);
        EXPECT_EQ(edit_->UnitMenu(), nullptr) << int(unit);
        // UnitMenu() is null for these units, so the ordinary edit menu is found as the
        // application's active popup.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : popup->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) paste = action;
        // The entry is matched by the start of its caption, since Qt may add the shortcut after
        // it, and through QLineEdit's own translation, so the match does not depend on the
        // language.
        ASSERT_NE(paste, nullptr);
        EXPECT_FALSE(paste->isEnabled());
        popup->close();
    }
    TClipboardOffer offer;
    offer.SetUnicodeText(u"7x");
    SetClipboard(offer);
    edit_->EditorEnabled = true;
    edit_->SetUnitType(euPercent);
    // Everything is selected so that the "7x" replaces the "100 %" that the switch to percent has
    // put in.
    edit_->selectAll();
    RightClick(*edit_);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    for (QAction* action : popup->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            EXPECT_TRUE(action->isEnabled());
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        }
    EXPECT_EQ(Text(), QStringLiteral("7 %"));  // pasted, then shown as its value
}

TEST_F(ValueEditTest, Screenshot)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto add = [&](TWPEditUnit unit, int32_t value, bool undefined) {
        auto* edit = new TWPValueEdit(&panel);
        // The unit is set before the value. The other way round, the value would go through the
        // text of the old unit and could lose digits, as 1134 becomes 1138 in inches.
        edit->SetUnitType(unit);
        undefined ? edit->SetValueKeepUndefined(value) : edit->SetValue(value);
        layout->addWidget(edit);
    };
    add(euCm, 1134, false);
    add(euInch, 1134, false);
    add(euPt, 240, false);
    add(euMultiple, 360, false);
    add(euCm, 567, true);
    panel.show();
    QApplication::processEvents();
    const QImage shot = panel.grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::TestOutputFolder() + "/value_edit.png")));
}

}  // namespace
}  // namespace ov
