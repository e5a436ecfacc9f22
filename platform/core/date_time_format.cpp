/*
 * Turns broken-down date and time parts into text by scanning a format string from left to right,
 * where a run of one letter selects a piece and its width. FormatDateTime pads numbers itself and
 * leaves names and locale forms to strftime through Strf, so their language follows the process's
 * C locale. ShortDateText and TimeText serve callers directly and also supply pieces to the
 * formatter. Besides the position, the scan carries two facts: whether hours run to 12, and
 * whether an hour came just before.
 */
#include "platform/core/date_time_format.h"

#include <cctype>

namespace ov {

namespace {

// The weekday is copied, not worked out from the date, so a day name is right only if the caller's
// WeekDay matches its date.
std::tm ToTm(const TDateTimeParts& w)
{
    std::tm t {};
    t.tm_year = w.Year - 1900;
    t.tm_mon = w.Month - 1;
    t.tm_mday = w.Day;
    t.tm_hour = w.Hour;
    t.tm_min = w.Minute;
    t.tm_sec = w.Second;
    t.tm_wday = w.WeekDay;
    return t;
}

// strftime with one fixed conversion (never a format from outside).
std::string Strf(const char* conversion, const TDateTimeParts& w)
{
    std::tm t = ToTm(w);
    char buffer[128];
    // strftime returns 0 when the text does not fit or is empty, as %p is in some locales; either
    // way the result is an empty string.
    const size_t n = std::strftime(buffer, sizeof buffer, conversion, &t);
    return std::string(buffer, n);
}

// Pads to a minimum width and never shortens: 7 with 2 digits gives "07", 123 with 2 stays "123".
std::string Num(int v, int digits)
{
    std::string s = std::to_string(v);
    while (int(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

// The word must be in lower case, since only s is folded, and at must not exceed s.size(), or the
// unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word)
{
    if (s.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    return true;
}

}  // namespace

// Uses the process's local time zone; Millisecond keeps its default of 0 because time_t counts
// whole seconds.
TDateTimeParts DateTimePartsOf(std::time_t t)
{
    std::tm tm {};
    localtime_r(&t, &tm);
    TDateTimeParts w;
    w.Year = tm.tm_year + 1900;
    w.Month = tm.tm_mon + 1;
    w.Day = tm.tm_mday;
    w.Hour = tm.tm_hour;
    w.Minute = tm.tm_min;
    w.Second = tm.tm_sec;
    w.WeekDay = tm.tm_wday;
    return w;
}

std::string ShortDateText(const TDateTimeParts& when)
{
    return Strf("%x", when);
}

std::string TimeText(const TDateTimeParts& when)
{
    return Strf("%X", when);
}

std::string FormatDateTime(std::string_view f, const TDateTimeParts& w, size_t maxLength)
{
    std::string out;
    // A 12-hour clock when the format holds an am/pm marker anywhere.
    bool twelve = false;
    for (size_t i = 0; i < f.size(); ++i)
        if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm"))
            twelve = true;
    bool lastWasHour = false;
    size_t i = 0;
    while (i < f.size() && out.size() < maxLength) {
        const char c = f[i];
        const char lc = char(std::tolower(static_cast<unsigned char>(c)));
        size_t run = 1;
        while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == lc) ++run;
        // Quoted text ends at the same quote character, or at the end of the format when none
        // follows.
        if (c == '"' || c == '\'') {
            const size_t end = f.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? f.size() : end;
            out.append(f.substr(i + 1, stop - i - 1));
            i = stop == f.size() ? stop : stop + 1;
            continue;
        }
        // The markers are tested before the switch, which would copy the "a" as a literal and read
        // the "m" as a month.
        if (StartsWithNoCase(f, i, "am/pm")) {
            out += w.Hour < 12 ? "am" : "pm";
            if (std::isupper(static_cast<unsigned char>(c)))
                out = out.substr(0, out.size() - 2) + (w.Hour < 12 ? "AM" : "PM");
            i += 5;
            continue;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
            out += w.Hour < 12 ? (std::isupper(static_cast<unsigned char>(c)) ? "A" : "a")
                               : (std::isupper(static_cast<unsigned char>(c)) ? "P" : "p");
            i += 3;
            continue;
        }
        if (StartsWithNoCase(f, i, "ampm")) {
            out += Strf("%p", w);
            i += 4;
            continue;
        }
        // On a 12-hour clock, hours 0 and 12 both show as 12, and 13 as 1.
        const int hour = twelve ? (w.Hour % 12 == 0 ? 12 : w.Hour % 12) : w.Hour;
        switch (lc) {
        case 'y':
            out += run <= 2 ? Num(w.Year % 100, 2) : Num(w.Year, 4);
            break;
        case 'm':
            // After an hour, "m" or "mm" means minutes: at 9:05, "h:mm" gives "9:05", while "mm"
            // alone gives the month.
            if (lastWasHour && run <= 2) {
                out += Num(w.Minute, run == 2 ? 2 : 1);
            } else if (run == 1 || run == 2) {
                out += Num(w.Month, int(run));
            } else {
                out += Strf(run == 3 ? "%b" : "%B", w);
                // Letters beyond the longest form start a new piece: in March, "mmmmm" gives the
                // full month name, then "3".
                run = std::min<size_t>(run, 4);
            }
            break;
        case 'd':
            if (run <= 2)
                out += Num(w.Day, int(run));
            else if (run == 3)
                out += Strf("%a", w);
            else if (run == 4)
                out += Strf("%A", w);
            else if (run == 5)
                out += ShortDateText(w);
            else
                out += Strf("%x", w);
            run = std::min<size_t>(run, 6);
            break;
        case 'h':
            out += Num(hour, run >= 2 ? 2 : 1);
            run = std::min<size_t>(run, 2);
            break;
        case 'n':
            out += Num(w.Minute, run >= 2 ? 2 : 1);
            run = std::min<size_t>(run, 2);
            break;
        case 's':
            out += Num(w.Second, run >= 2 ? 2 : 1);
            run = std::min<size_t>(run, 2);
            break;
        case 'z':
            out += Num(w.Millisecond, run >= 3 ? 3 : 1);
            run = std::min<size_t>(run, 3);
            break;
        case 'c':
            out += ShortDateText(w) + " " + TimeText(w);
            run = 1;
            break;
        case 't':
            out += run >= 2 ? TimeText(w) : Strf("%H:%M", w);
            run = std::min<size_t>(run, 2);
            break;
        default:
            out.append(f.substr(i, run));
            break;
        }
        // A colon or space keeps the hour in mind, other characters here clear it, so in "h:m m"
        // the second "m" is a month.
        lastWasHour = lc == 'h' || (lastWasHour && (lc == ':' || lc == ' '));
        i += run;
    }
    // The loop checks the length between pieces, so the last one may overshoot. With a limit of 2,
    // "Mär" is cut to "M", as byte 2 lies inside the "ä".
    if (out.size() > maxLength) {
        size_t cut = maxLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        out.resize(cut);
    }
    return out;
}

}  // namespace ov
