"""Puts the Polish letters on spare keys of an X display's keyboard for as long as the display runs
(it must run with -noreset, or the keyboard is reset when the last program leaves it): a spare key
has no symbol; each small letter gets one, with its capital on Shift. A letter the keyboard has
already keeps its key. The last spare key stays free for xdotool, which binds there, for one
press, a character the keyboard lacks. Usage: polish_keys.py DISPLAY"""
import ctypes
import sys

LETTERS = ["aogonek", "cacute", "eogonek", "lstroke", "nacute", "oacute", "sacute", "zacute", "zabovedot"]


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(sys.argv[1].encode())
    if not display:
        sys.exit(f"polish_keys: cannot open the display {sys.argv[1]}")
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    # The lowest key code is never a real key (X reserves it).
    first = low.value + 1
    count = high.value - first + 1
    per = ctypes.c_int()
    mapping = x11.XGetKeyboardMapping(display, first, count, ctypes.byref(per))
    spare = [first + i for i in range(count) if all(mapping[i * per.value + j] == 0 for j in range(per.value))]
    x11.XFree(ctypes.cast(mapping, ctypes.c_void_p))
    pairs = [(x11.XStringToKeysym(letter.encode()), x11.XStringToKeysym((letter[0].upper() + letter[1:]).encode()))
             for letter in LETTERS]
    missing = [pair for pair in pairs if x11.XKeysymToKeycode(display, pair[0]) == 0]
    if len(spare) <= len(missing):
        sys.exit(f"polish_keys: the keyboard has {len(spare)} spare keys for {len(missing)} letters")
    for keycode, pair in zip(spare, missing):
        symbols = (ctypes.c_ulong * 2)(*pair)
        x11.XChangeKeyboardMapping(display, keycode, 2, symbols, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


main()
