// Formatting a date and time by the class library's format letters (d, dd, ddd, dddd, m, mm,
// mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm, c, ddddd, dddddd, t, tt,
// "/" and ":" separators, quoted literals); no Debian library reads these letters. The format
// is data, never a C format string, and the result is bounded.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace ov {

struct TDateTimeParts {
    int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    int WeekDay = 6;  // 0 Sunday .. 6 Saturday
};

TDateTimeParts DateTimePartsOf(std::time_t t);

// The result is cut at maxLength bytes (UTF-8); month and day names come from the C library's
// current locale.
std::string FormatDateTime(std::string_view format, const TDateTimeParts& when, size_t maxLength = 256);
// The locale's short date and its time form.
std::string ShortDateText(const TDateTimeParts& when);
std::string TimeText(const TDateTimeParts& when);

}  // namespace ov
