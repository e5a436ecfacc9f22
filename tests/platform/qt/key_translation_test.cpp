// Key translation: Qt key events as virtual keys, shift states and typed characters, driven
// through a window by QTest; the modifier query and the cursor table.
#include "platform/qt/key_translation.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <vector>

#include "platform/qt/cursor_table.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov {
namespace {

// A window that translates every key pressed in it, as the programs' windows do.
class TKeyWindow : public QLabel {
public:
    // A QLabel takes no focus by click or Tab by default.
    TKeyWindow() { setFocusPolicy(Qt::StrongFocus); }
    // Translated presses in order, without those of the modifier keys alone, so a combination such
    // as Ctrl+A leaves one entry.
    std::vector<TKeyPress> Presses;

protected:
    bool event(QEvent* e) override
    {
        // Tab and Backtab would move the focus before keyPressEvent sees them.
        if (e->type() == QEvent::KeyPress) {
            // The cast relies on the type check above: a KeyPress event is a QKeyEvent.
            const TKeyPress press = TranslateKey(*static_cast<QKeyEvent*>(e));
            // The modifier keys themselves (QTest presses them before the key) are no input.
            if (press.Key == VK_CONTROL || press.Key == VK_SHIFT || press.Key == VK_MENU) return true;
            Presses.push_back(press);
            // Only for the picture: two hexadecimal digits at least, padded with zero, so VK_LEFT
            // shows as "VK 25" and VK_BACK as "VK 08".
            setText(QStringLiteral("VK %1").arg(Presses.back().Key, 2, 16, QChar(u'0')));
            return true;
        }
        // Everything but key presses, painting and focus included, keeps the label's own handling.
        return QLabel::event(e);
    }
};

// The first three fields build the Qt event, the last three are what its translation must give.
struct KeyCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    const char16_t* Text;  // what the event carries
    // Zero where the key has no virtual key, as in the GroupSwitch rows, whose Qt key is the
    // letter "ą" or "Ż" itself.
    uint16_t Key;
    TShiftState Shift;
    // Often differs from Text: Delete carries 0x7F but types nothing, while Ctrl+Backspace carries
    // nothing and types 0x7F.
    const char16_t* Chars;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kAltShift = Qt::AltModifier | Qt::ShiftModifier;
// Has two meanings in the table. With a printable character it is AltGr, and both flags must
// vanish from the shift state; without one, as with Left, both stay.
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
// Tells the keypad from the main keys: 5 becomes VK_NUMPAD0 + 5 instead of '5', and Ctrl+Minus
// VK_SUBTRACT instead of VK_OEM_MINUS. Enter gives VK_RETURN either way.
const Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// Every key of the editor's key-down table with the modifiers it tells apart.
const KeyCase kEditorKeys[] = {
    {Qt::Key_Left, kNone, u"", VK_LEFT, 0, u""},
    {Qt::Key_Right, kShift, u"", VK_RIGHT, ssShift, u""},
    {Qt::Key_Left, kCtrlShift, u"", VK_LEFT, ssCtrl | ssShift, u""},
    {Qt::Key_Up, kNone, u"", VK_UP, 0, u""},
    {Qt::Key_Down, kShift, u"", VK_DOWN, ssShift, u""},
    {Qt::Key_Home, kAlt, u"", VK_HOME, ssAlt, u""},
    {Qt::Key_Home, kCtrlShift, u"", VK_HOME, ssCtrl | ssShift, u""},
    {Qt::Key_End, kCtrl, u"", VK_END, ssCtrl, u""},
    {Qt::Key_PageUp, kNone, u"", VK_PRIOR, 0, u""},
    {Qt::Key_PageDown, kCtrl, u"", VK_NEXT, ssCtrl, u""},
    {Qt::Key_PageDown, kAlt, u"", VK_NEXT, ssAlt, u""},
    {Qt::Key_Insert, kShift, u"", VK_INSERT, ssShift, u""},
    {Qt::Key_Insert, kCtrl, u"", VK_INSERT, ssCtrl, u""},
    {Qt::Key_Delete, kNone, u"\x7F", VK_DELETE, 0, u""},
    {Qt::Key_Delete, kCtrl, u"", VK_DELETE, ssCtrl, u""},
    {Qt::Key_Backspace, kNone, u"\b", VK_BACK, 0, u"\b"},
    {Qt::Key_Backspace, kShift, u"\b", VK_BACK, ssShift, u"\b"},
    {Qt::Key_Backspace, kCtrl, u"", VK_BACK, ssCtrl, u"\x7F"},
    {Qt::Key_Backspace, kAlt, u"", VK_BACK, ssAlt, u"\b"},
    {Qt::Key_Backspace, kAltShift, u"", VK_BACK, ssAlt | ssShift, u"\b"},
    {Qt::Key_Tab, kNone, u"\t", VK_TAB, 0, u"\t"},
    {Qt::Key_Backtab, kShift, u"", VK_TAB, ssShift, u"\t"},
    {Qt::Key_Tab, kCtrl, u"", VK_TAB, ssCtrl, u""},
    {Qt::Key_Backtab, kCtrlShift, u"", VK_TAB, ssCtrl | ssShift, u""},
    {Qt::Key_Return, kNone, u"\r", VK_RETURN, 0, u"\r"},
    {Qt::Key_Enter, kPad, u"\r", VK_RETURN, 0, u"\r"},
    {Qt::Key_Return, kShift, u"\r", VK_RETURN, ssShift, u"\r"},
    {Qt::Key_Return, kCtrl, u"", VK_RETURN, ssCtrl, u"\n"},
    {Qt::Key_Escape, kNone, u"\x1B", VK_ESCAPE, 0, u"\x1B"},
    {Qt::Key_Space, kNone, u" ", VK_SPACE, 0, u" "},
    {Qt::Key_Space, kShift, u" ", VK_SPACE, ssShift, u" "},
    {Qt::Key_Space, kCtrl, u"", VK_SPACE, ssCtrl, u" "},
    {Qt::Key_Space, kCtrlShift, u"", VK_SPACE, ssCtrl | ssShift, u" "},
    {Qt::Key_Minus, kCtrl, u"", VK_OEM_MINUS, ssCtrl, u""},
    {Qt::Key_Minus, kCtrl | kPad, u"", VK_SUBTRACT, ssCtrl, u""},
    {Qt::Key_Minus, kNone, u"-", VK_OEM_MINUS, 0, u"-"},
    {Qt::Key_Z, kCtrlShift, u"\x1A", 'Z', ssCtrl | ssShift, u"\x1A"},
    {Qt::Key_Z, kCtrl, u"", 'Z', ssCtrl, u"\x1A"},
    {Qt::Key_Y, kCtrl, u"", 'Y', ssCtrl, u"\x19"},
    {Qt::Key_A, kCtrl, u"", 'A', ssCtrl, u"\x01"},
    {Qt::Key_C, kCtrl, u"", 'C', ssCtrl, u"\x03"},
    {Qt::Key_V, kCtrl, u"", 'V', ssCtrl, u"\x16"},
    {Qt::Key_X, kCtrl, u"", 'X', ssCtrl, u"\x18"},
    {Qt::Key_A, kNone, u"a", 'A', 0, u"a"},
    {Qt::Key_A, kShift, u"A", 'A', ssShift, u"A"},
    {Qt::Key_A, kAlt, u"a", 'A', ssAlt, u""},
    {Qt::Key_5, kPad, u"5", VK_NUMPAD0 + 5, 0, u"5"},
    {Qt::Key_5, kNone, u"5", '5', 0, u"5"},
    {Qt::Key_F2, kNone, u"", VK_F1 + 1, 0, u""},
    {Qt::Key_F12, kShift, u"", VK_F1 + 11, ssShift, u""},
    // AltGr letters: a character, never a shortcut, whichever way the system reports AltGr.
    {Qt::Key_A, kCtrlAlt, u"ą", 'A', 0, u"ą"},
    {Qt::Key_Z, kCtrlAlt | kShift, u"Ż", 'Z', ssShift, u"Ż"},
    {Qt::Key_L, kCtrlAlt, u"ł", 'L', 0, u"ł"},
    {0x104, Qt::GroupSwitchModifier, u"ą", 0, 0, u"ą"},
    {0x17B, Qt::GroupSwitchModifier | kShift, u"Ż", 0, ssShift, u"Ż"},
    // Ctrl+Alt without a character stays a shortcut.
    {Qt::Key_Left, kCtrlAlt, u"", VK_LEFT, ssCtrl | ssAlt, u""},
};

// Both numbers are decimal, so Ctrl+A reads "Qt key 65 modifiers 67108864".
std::string Describe(const KeyCase& c)
{
    return "Qt key " + std::to_string(c.QtKey) + " modifiers " + std::to_string(int(c.Modifiers));
}

// Builds the events by hand instead of using QTest's key clicks, so that each row decides which
// text the event carries. Ctrl+Z and Ctrl+Shift+Z show why: one comes without text, the other with
// 0x1A, and both must give 0x1A.
TEST(KeyTranslationTest, KeyEventsSentToAWindow)
{
    test::EnsureApplication();
    TKeyWindow window;
    window.resize(200, 60);
    window.show();
    window.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const KeyCase& c : kEditorKeys) {
        window.Presses.clear();
        QKeyEvent press(QEvent::KeyPress, c.QtKey, c.Modifiers, QString::fromUtf16(c.Text));
        // Delivered before the call returns, so the result can be read at once; the event stays
        // owned by this loop and may live on the stack.
        QApplication::sendEvent(&window, &press);
        // Has to stop the test, because front() on an empty list is undefined.
        ASSERT_EQ(window.Presses.size(), 1u) << Describe(c);
        const TKeyPress& got = window.Presses.front();
        EXPECT_EQ(got.Key, c.Key) << Describe(c);
        EXPECT_EQ(got.Shift, c.Shift) << Describe(c);
        EXPECT_EQ(got.Chars, std::u16string(c.Chars)) << Describe(c);
    }
    // The label still shows the last row of the table, VK_LEFT, as "VK 25".
    test::KeepShot(&window, "key_window.png");
}

TEST(KeyTranslationTest, ControlCharactersOfEveryLetter)
{
    test::EnsureApplication();
    TKeyWindow window;
    window.show();
    window.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int letter = 0; letter < 26; ++letter) {
        window.Presses.clear();
        // Qt numbers the letter keys from A to Z in sequence, so adding the index reaches each
        // one. The click also sends a press of Ctrl itself, which the window leaves out; hence one
        // entry.
        QTest::keyClick(&window, Qt::Key(Qt::Key_A + letter), Qt::ControlModifier);
        ASSERT_EQ(window.Presses.size(), 1u);
        // Ctrl with a letter types its place in the alphabet: index 0 (A) gives 1, index 2 (C)
        // gives 3, index 25 (Z) gives 26.
        EXPECT_EQ(window.Presses[0].Chars, std::u16string(1, char16_t(letter + 1))) << char('A' + letter);
        EXPECT_EQ(window.Presses[0].Shift, ssCtrl);
    }
}

TEST(KeyTranslationTest, ModifierQueryAnswersWhatATestHolds)
{
    test::EnsureApplication();
    // What the application says is held (QTest's simulated keys may have left something).
    const TShiftState before = CurrentShiftState();
    {
        // One state answers for several keys: ssCtrl for both the general and the left Ctrl key,
        // ssLeft for the left mouse button.
        TModifierOverride held(ssCtrl | ssLeft);
        EXPECT_TRUE(IsKeyDown(VK_CONTROL));
        EXPECT_TRUE(IsKeyDown(VK_LCONTROL));
        EXPECT_TRUE(IsKeyDown(VK_LBUTTON));
        EXPECT_FALSE(IsKeyDown(VK_SHIFT));
        EXPECT_FALSE(IsKeyDown(VK_MENU));
        {
            // An inner override replaces the outer one rather than adding to it, so Ctrl counts as
            // released while only Shift is held.
            TModifierOverride inner(ssShift);
            EXPECT_TRUE(IsKeyDown(VK_SHIFT));
            EXPECT_FALSE(IsKeyDown(VK_CONTROL));
        }
        // The end of the inner scope brings back the outer state, not the real one, so overrides
        // can be nested.
        EXPECT_EQ(CurrentShiftState(), ssCtrl | ssLeft);
    }
    // Compared with the state read at the start rather than with zero, as the application may
    // already report a key as held.
    EXPECT_EQ(CurrentShiftState(), before);
    EXPECT_EQ(IsKeyDown(VK_CONTROL), bool(before & ssCtrl));
}

TEST(CursorTableTest, EveryCursorOfTheWindowsHasItsShape)
{
    // Numbers that name no cursor, here -99 and 5, fall back to the arrow; crNone is different and
    // hides the pointer.
    const std::pair<TCursor, Qt::CursorShape> cases[] = {
        {crDefault, Qt::ArrowCursor},         {crArrow, Qt::ArrowCursor},         {crIBeam, Qt::IBeamCursor},
        {crHandPoint, Qt::PointingHandCursor}, {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeNESW, Qt::SizeBDiagCursor},
        {crSizeNS, Qt::SizeVerCursor},        {crSizeWE, Qt::SizeHorCursor},      {crMultiDrag, Qt::DragMoveCursor},
        {crUpArrow, Qt::UpArrowCursor},       {crHSplit, Qt::SplitHCursor},       {crVSplit, Qt::SplitVCursor},
        {crCross, Qt::CrossCursor},           {crHourGlass, Qt::WaitCursor},      {crNone, Qt::BlankCursor},
        {crSizeAll, Qt::SizeAllCursor},       {crNoDrop, Qt::ForbiddenCursor},    {crDrag, Qt::DragCopyCursor},
        {crHelp, Qt::WhatsThisCursor},        {TCursor(-99), Qt::ArrowCursor},    {TCursor(5), Qt::ArrowCursor},
    };
    // The cursor number is printed because a shape alone doesn't identify the row: four of them
    // expect the arrow.
    for (const auto& [cursor, shape] : cases) EXPECT_EQ(CursorShape(cursor), shape) << cursor;
}

}  // namespace
}  // namespace ov
