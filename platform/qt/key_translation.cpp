/*
 * Turns Qt key events into virtual keys, shift states and typed characters, and answers which
 * modifiers and mouse buttons are held. TranslateKey settles the virtual key and shift state
 * first, then AltGr, then the keys with control characters of their own, and last plain text; that
 * order decides which rule wins. IsKeyDown goes through CurrentShiftState, which prefers the state
 * set by a live TModifierOverride to asking Qt. That override is a single value for the whole
 * process.
 */
#include "platform/qt/key_translation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <optional>

namespace ov {

namespace {

std::optional<TShiftState>& HeldOverride()
{
    // Empty means Qt is asked; a value of 0 is an override too and means that nothing is held.
    static std::optional<TShiftState> held;
    return held;
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    return shift;
}

bool IsPrintable(char16_t c)
{
    // Leaves out the control ranges 0x00-0x1F and 0x80-0x9F and the delete character 0x7F.
    // Surrogates pass, so a character outside the basic plane keeps both its halves.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

std::u16string PrintableText(const QString& text)
{
    std::u16string out;
    for (QChar c : text)
        if (IsPrintable(c.unicode())) out += c.unicode();
    return out;
}

}  // namespace

uint16_t VirtualKeyOf(int qtKey, bool keypad)
{
    // Qt's codes for digits and letters equal the virtual keys, so they pass unchanged; only a
    // keypad digit moves, e.g. Key_5 to VK_NUMPAD0 + 5 = 0x65.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return uint16_t(keypad ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16_t(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return uint16_t(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Printer: return VK_PRINT;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Qt names the symbol typed, while a virtual key names the key itself. Both symbols of a key
    // therefore lead to one code, as on a US keyboard, where the asterisk off the keypad is
    // Shift+8.
    case Qt::Key_Asterisk: return keypad ? uint16_t(VK_MULTIPLY) : uint16_t('8');
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Comma: return keypad ? VK_SEPARATOR : VK_OEM_COMMA;
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

TKeyPress TranslateKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TKeyPress press;
    press.Key = VirtualKeyOf(event.key(), modifiers & Qt::KeypadModifier);
    press.Shift = ShiftOf(modifiers);
    // Qt reports Shift+Tab as Key_Backtab, which becomes plain VK_TAB above; the shift bit is what
    // still tells the two apart.
    if (event.key() == Qt::Key_Backtab) press.Shift |= ssShift;
    const std::u16string typed = PrintableText(event.text());
    // AltGr reaches some systems as Ctrl+Alt and others as a group switch; either way a key
    // that types a character under it types that character and is no shortcut.
    const bool altGr = (modifiers & Qt::GroupSwitchModifier) ||
        ((press.Shift & (ssCtrl | ssAlt)) == (ssCtrl | ssAlt));
    // "ą" arriving with Ctrl+Alt has shift state 0x06 and leaves with 0. When nothing printable
    // was typed the modifiers stay, and the key is handled as a shortcut below.
    if (altGr && !typed.empty()) {
        press.Shift &= TShiftState(~(ssCtrl | ssAlt));
        press.Chars = typed;
        return press;
    }
    const bool ctrl = press.Shift & ssCtrl, alt = press.Shift & ssAlt;
    // PrintableText has removed control characters from typed, so these keys must supply their
    // own. Ctrl turns Enter from 13 into 10 and Backspace from 8 into 127.
    switch (press.Key) {
    case VK_RETURN:
        press.Chars = ctrl ? u"\n" : u"\r";
        return press;
    case VK_BACK:
        press.Chars = ctrl ? u"\x7F" : u"\b";
        return press;
    case VK_TAB:
        if (!ctrl && !alt) press.Chars = u"\t";
        return press;
    case VK_ESCAPE:
        press.Chars = u"\x1B";
        return press;
    default:
        break;
    }
    if (ctrl && !alt) {
        // Ctrl+letter types the control character of the letter; other Ctrl keys type nothing,
        // except a space.
        if (press.Key >= 'A' && press.Key <= 'Z')
            press.Chars = std::u16string(1, char16_t(press.Key - 'A' + 1));
        else if (press.Key == VK_SPACE)
            press.Chars = u" ";
        return press;
    }
    if (alt) return press;  // Alt+key is a menu accelerator, no character
    press.Chars = typed;
    return press;
}

TShiftState CurrentShiftState()
{
    // The override replaces the mouse buttons as well as the modifiers.
    if (const std::optional<TShiftState>& held = HeldOverride()) return *held;
    TShiftState shift = ShiftOf(QGuiApplication::queryKeyboardModifiers());
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

bool IsKeyDown(uint16_t virtualKey)
{
    const TShiftState held = CurrentShiftState();
    switch (virtualKey) {
    // The shift state does not record the side, so the left and right forms answer like the
    // general key.
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return held & ssShift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return held & ssCtrl;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return held & ssAlt;
    case VK_LBUTTON: return held & ssLeft;
    case VK_RBUTTON: return held & ssRight;
    case VK_MBUTTON: return held & ssMiddle;
    default: return false;
    }
}

TModifierOverride::TModifierOverride(TShiftState held)
    : hadPrevious_(HeldOverride().has_value()), previous_(HeldOverride().value_or(0))
{
    HeldOverride() = held;
}

TModifierOverride::~TModifierOverride()
{
    if (hadPrevious_)
        HeldOverride() = previous_;
    else
        HeldOverride().reset();
}

}  // namespace ov
