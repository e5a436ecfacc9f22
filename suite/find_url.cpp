// The address finder: a state machine over character classes.
#include "suite/find_url.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace ov {

namespace {

// Character class = 1-based position in this text, 0 for any other character. Upper-case
// letters are ordinary letters, so "WWW." is no prefix.
constexpr std::string_view kClassChars = " .@ftpwshl:/)\n\x01\t,";
constexpr int kClassCount = 18;
constexpr int kStateCount = 26;

// The states: 1 between words (start); 0 in a word that can no longer be an address (left
// only at a separator); 2 in an ordinary word (a possible mail name); 3 at the start of a
// host (after "@", after "ftp.", "www." or "ssl.", or after "://"); 4 in a host label; 5 just
// after a dot of the host; 6 in a later host label or the path after it; 8-10 "f", "ft",
// "ftp" at the start of a word; 11-13 ":", ":/", "://" after ftp, http or https; 14-16 "w",
// "ww", "www"; 17-21 "h" to "https"; 22-24 "s", "ss", "ssl"; 7 accept (the address ends
// before the current character); 25 accept (it ends before the preceding character, so a
// trailing dot or comma is left out).
//
// Columns: 0 other, 1 blank, 2 ".", 3 "@", 4 "f", 5 "t", 6 "p", 7 "w", 8 "s", 9 "h",
// 10 "l", 11 ":", 12 "/", 13 ")", 14 line feed, 15 code 1, 16 tab, 17 ",".
constexpr std::array<std::array<uint8_t, kClassCount>, kStateCount> kNextState = {{
    /*  0 */ {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    /*  1 */ {2, 1, 0, 0, 8, 2, 2, 14, 22, 17, 2, 0, 0, 1, 1, 1, 1, 1},
    /*  2 */ {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 1, 1, 1, 1},
    /*  3 */ {4, 1, 0, 0, 4, 4, 4, 4, 4, 4, 4, 0, 0, 1, 1, 1, 1, 1},
    /*  4 */ {4, 1, 5, 0, 4, 4, 4, 4, 4, 4, 4, 0, 0, 1, 1, 1, 1, 1},
    /*  5 */ {6, 25, 0, 0, 6, 6, 6, 6, 6, 6, 6, 0, 0, 1, 1, 1, 1, 1},
    /*  6 */ {6, 7, 5, 0, 6, 6, 6, 6, 6, 6, 6, 0, 6, 7, 7, 7, 7, 5},
    /*  7 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  8 */ {2, 1, 2, 3, 2, 9, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /*  9 */ {2, 1, 2, 3, 2, 2, 10, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 10 */ {2, 1, 3, 3, 2, 2, 2, 2, 2, 2, 2, 11, 0, 1, 1, 1, 1, 1},
    /* 11 */ {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 1, 1, 1, 1, 1},
    /* 12 */ {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 1, 1, 1, 1, 1},
    /* 13 */ {3, 1, 0, 0, 3, 3, 3, 3, 3, 3, 3, 0, 0, 1, 1, 1, 1, 1},
    /* 14 */ {2, 1, 2, 3, 2, 2, 2, 15, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 15 */ {2, 1, 2, 3, 2, 2, 2, 16, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 16 */ {2, 1, 3, 3, 2, 2, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 17 */ {2, 1, 2, 3, 2, 18, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 18 */ {2, 1, 2, 3, 2, 19, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 19 */ {2, 1, 2, 3, 2, 2, 20, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 20 */ {2, 1, 2, 3, 2, 2, 2, 2, 21, 2, 2, 11, 0, 1, 1, 1, 1, 1},
    /* 21 */ {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 11, 0, 1, 1, 1, 1, 1},
    /* 22 */ {2, 1, 2, 3, 2, 2, 2, 2, 23, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 23 */ {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 24, 0, 0, 1, 1, 1, 1, 1},
    /* 24 */ {2, 1, 3, 3, 2, 2, 2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1},
    /* 25 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

constexpr uint8_t kStart = 1;
constexpr uint8_t kAcceptHere = 7;
constexpr uint8_t kAcceptBefore = 25;

// Only characters of the class text have a class; every other character, including every
// letter beyond Latin-1 whose low byte happens to equal one of them, is an ordinary letter.
// The classes are a table, since every character of a document's text is looked up: searching
// the class text for each made link detection cost a third more.
constexpr std::array<uint8_t, 128> kClassOf = [] {
    std::array<uint8_t, 128> classes {};
    for (size_t i = kClassChars.size(); i-- > 0;) classes[static_cast<uint8_t>(kClassChars[i])] = uint8_t(i + 1);
    return classes;
}();

// The class of code 1, a separator.
constexpr uint8_t kSeparator = kClassOf[1];

int CharClass(char16_t c)
{
    if (c > 0x7F) return 0;
    // The codes that stand for objects in a paragraph's text (a link's markers among them)
    // separate words as code 1 does: a marker is never part of an address, so an address
    // already in a link is found where its link begins.
    if (c < 0x20 && kClassOf[c] == 0) return kSeparator;
    return kClassOf[c];
}

}  // namespace

bool FindURL(std::u16string_view text, size_t startPos, size_t& urlStart, size_t& urlEnd)
{
    urlStart = startPos;
    urlEnd = startPos;
    if (startPos >= text.size()) return false;
    uint8_t state = kStart;
    for (size_t i = startPos; i < text.size(); ++i) {
        state = kNextState[state][CharClass(text[i])];
        if (state == kStart) {
            urlStart = i + 1;
        } else if (state == kAcceptHere) {
            urlEnd = i;
            return true;
        } else if (state == kAcceptBefore) {
            urlEnd = i - 1;
            return true;
        }
    }
    return false;
}

}  // namespace ov
