// Key translation: a Qt key event as the virtual key, shift state and typed characters that the
// programs' keyboard handlers work with, and the modifier query behind every key-state question.
#pragma once

#include <cstdint>
#include <string>

class QKeyEvent;

namespace ov {

// Virtual key codes as the keyboard handlers use them.
enum : uint16_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_PRINT = 0x2A,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  // F1..F24 follow on
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,  // ;:
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,  // /?
    VK_OEM_3 = 0xC0,  // `~
    VK_OEM_4 = 0xDB,  // [{
    VK_OEM_5 = 0xDC,  // backslash |
    VK_OEM_6 = 0xDD,  // ]}
    VK_OEM_7 = 0xDE,  // '"
};

// The modifiers and mouse buttons held with a key or a click.
using TShiftState = uint16_t;
enum : TShiftState {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

// One key press as the handlers see it: the virtual key (0 when the key has none, as for a
// letter typed through an input method) with its shift state, and the characters the press
// types, as character messages carry them: printable text, and the control characters
// Ctrl+letter 1-26, Enter 13, Backspace 8, Tab 9 and Esc 27. Keys that type nothing (arrows,
// function keys, Ctrl+digit) have no characters.
struct TKeyPress {
    uint16_t Key = 0;
    TShiftState Shift = 0;
    std::u16string Chars;
};

// Translates a Qt key press. AltGr (Ctrl+Alt on some layouts) that types a letter gives the
// letter without ssCtrl and ssAlt: "ą" typed with AltGr+A is a character, never Ctrl+Alt+A.
TKeyPress TranslateKey(const QKeyEvent& event);

// The virtual key of a Qt key code (Qt::Key), 0 when there is none. keypad says the key is on
// the numeric pad, where digits and operators have virtual keys of their own.
uint16_t VirtualKeyOf(int qtKey, bool keypad = false);

// Whether a key or mouse button (VK_SHIFT, VK_CONTROL, VK_MENU, their left and right forms,
// VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) is held now; what every key-state question asks. The
// answer comes from the application unless a test has set the held keys.
bool IsKeyDown(uint16_t virtualKey);
// The shift state held now, from the same source.
TShiftState CurrentShiftState();

// Sets what the modifier query answers, for tests, while the object lives.
class TModifierOverride {
public:
    explicit TModifierOverride(TShiftState held);
    ~TModifierOverride();
    TModifierOverride(const TModifierOverride&) = delete;
    TModifierOverride& operator=(const TModifierOverride&) = delete;

private:
    bool hadPrevious_;
    TShiftState previous_;
};

}  // namespace ov
