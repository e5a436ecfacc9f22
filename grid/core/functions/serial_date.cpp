/*
 * Converts between serial day numbers, calendar dates and typed text in the 1900 and 1904 date
 * systems. The date conversions go through the grid's continuous day count, correcting for the
 * extra 29 February 1900 on the way in and out. Typed text is cut into parts, its time portion is
 * read as a fraction of a day, and the remaining fields are settled into year, month and day
 * before CivilToSerial turns them into a serial. Reading a time alone uses the same path and drops
 * the whole days. Nothing is kept between calls, but a date typed without a year depends on the
 * system clock.
 */
#include "grid/core/functions/serial_date.h"

#include <cmath>

#include "grid/core/number_format.h"
#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"

#include <ctime>
#include <string>
#include <vector>

namespace ov::grid::functions {

namespace {

// 1904-01-01 on the grid's day count.
constexpr int64_t k1904 = 1462;

}  // namespace

double SerialToGridDays(double serial, bool date1904)
{
    if (date1904) return serial + k1904;
    // Days before the 1st of March 1900 count one more than the calendar has. A time that shows
    // as the 1st of March (60.999999, to the second) is that day, not one more.
    const double shown = std::floor(serial * 86400 + 0.5) / 86400;
    // Serial 1 is 1900-01-01, which is day 2 on the grid's count, so early days move up by one.
    // From serial 61, the 1st of March 1900, both counts agree. Values below 1 are times without a
    // date and stay unchanged.
    return shown < 61 && serial >= 1 ? serial + 1 : serial;
}

bool SerialToCivil(double serial, bool date1904, TCivilDate& date)
{
    if (serial < 0 || serial > 2958465) return false;
    const auto day = int64_t(std::floor(serial));
    // Days 0 and 60 of the 1900 system do not exist in the calendar and are answered directly.
    // Passed on, day 60 would become 61 and show as the 1st of March.
    if (!date1904) {
        if (day == 0) {
            date = {1900, 1, 0};
            return true;
        }
        if (day == 60) {
            date = {1900, 2, 29};
            return true;
        }
    }
    // The time of day is already cut off, so the rounding to seconds in SerialToGridDays cannot
    // move the date. Serial 59 becomes 60, the 28th of February 1900.
    SerialToDate(int64_t(std::floor(SerialToGridDays(double(day), date1904))), date.Year, date.Month, date.Day);
    return true;
}

double CivilToSerial(int32_t year, int32_t month, int32_t day, bool date1904)
{
    int64_t m = int64_t(month) - 1;
    // Integer division cuts toward zero, so negative months need their own formula to round down.
    // Month 0 of 2024 has m = -1, which takes one year off and wraps to 11 below: December 2023.
    int64_t y = year + (m >= 0 ? m / 12 : -((11 - m) / 12));
    m = ((m % 12) + 12) % 12;
    // Only the month's first day is looked up and the day is added after, which lets days out of
    // range run into neighbouring months. January 1900 starts at 2, so its day 1 gives 2 - 1 + 1 -
    // 1 = 1; February starts at 33, so its day 29 gives 60.
    const int64_t monthStart = DateToSerial(int32_t(y), int32_t(m + 1), 1);
    if (date1904) return double(monthStart + day - 1 - k1904);
    // January and February 1900 count from day 1 and give February 29 days, as files do.
    return double(monthStart < 61 ? monthStart - 1 + day - 1 : monthStart + day - 1);
}

int32_t WeekdayOf(double serial, bool date1904)
{
    // Day 1 of 1900 (and every day 7 later) is a Sunday as files count; 1904-01-01 a Friday.
    int64_t day = int64_t(std::floor(serial)) + (date1904 ? 6 : 0);
    // The second modulo keeps the result in 1..7 when day - 1 is negative: serial 0 of the 1900
    // system gives 7.
    return int32_t(((day - 1) % 7 + 7) % 7) + 1;
}

}  // namespace ov::grid::functions

namespace ov::grid::functions {

namespace {

// Splits text into runs of digits and of letters; other characters separate and are kept as
// one-character parts.
struct TPart {
    std::u16string Text;
    bool Digits;
};

std::vector<TPart> Split(std::u16string_view text)
{
    std::vector<TPart> parts;
    for (char16_t c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        // A character counts as a letter when its upper and lower case differ, so characters
        // without case become separate parts.
        const bool letter = ov::ToUpperChar(c) != ov::ToLowerChar(c);
        // Punctuation also has Digits false, so the previous part's first character is tested too;
        // otherwise a letter would join a preceding "-". "14-Dec 13:45" becomes 14, -, Dec, a
        // space, 13, : and 45. Leading and repeated spaces are dropped.
        if ((digit || letter) && !parts.empty() && parts.back().Digits == digit && !parts.back().Text.empty() &&
            (digit || ov::ToUpperChar(parts.back().Text[0]) != ov::ToLowerChar(parts.back().Text[0])))
            parts.back().Text += c;
        else if (c != u' ' || (!parts.empty() && parts.back().Text != u" "))
            parts.push_back({std::u16string(1, c), digit});
    }
    return parts;
}

int32_t MonthOfName(std::u16string_view name)
{
    static const char16_t* kEnglish[] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                         u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
    static const char16_t* kPolish[] = {u"STY", u"LUT", u"MAR", u"KWI",      u"MAJ", u"CZE",
                                        u"LIP", u"SIE", u"WRZ", u"PA\u0179", u"LIS", u"GRU"};
    // Three letters decide, so "Dec", "December" and "grudnia" all give 12. A name that matches
    // neither table gives 0.
    const std::u16string upper = ov::ToUpper(name).substr(0, 3);
    for (int32_t i = 0; i < 12; ++i)
        if (upper == kEnglish[i] || upper == kPolish[i]) return i + 1;
    return 0;
}

int32_t Whole(const std::u16string& digits)
{
    // The length limit keeps std::stoi from throwing on a number too large for int. The text must
    // be non-empty and hold ASCII digits only.
    return digits.size() > 6 ? -1 : std::stoi(std::string(digits.begin(), digits.end()));
}

// Hours, minutes, seconds and an AM/PM mark from parts[at..]; false when they are no time.
bool ReadTime(const std::vector<TPart>& parts, size_t at, double& fraction)
{
    std::vector<double> fields;
    bool pm = false, am = false;
    for (size_t i = at; i < parts.size(); ++i) {
        const TPart& p = parts[i];
        if (p.Digits) {
            if (fields.size() == 3) return false;
            double value = Whole(p.Text);
            // Fractions of a second.
            if (fields.size() == 2 && i + 2 < parts.size() &&
                (parts[i + 1].Text == u"." || parts[i + 1].Text == u",") && parts[i + 2].Digits) {
                // The digits are read behind "0." so that leading zeros keep their place: "10.05"
                // gives 10.05 seconds. Both the mark and the digits are then skipped.
                const std::string decimals = "0." + std::string(parts[i + 2].Text.begin(), parts[i + 2].Text.end());
                value += CTextToDouble(decimals.c_str());
                i += 2;
            }
            fields.push_back(value);
        } else if (p.Text == u":" || p.Text == u" ") {
            continue;
        } else {
            const std::u16string upper = ov::ToUpper(p.Text);
            if (upper == u"AM" || upper == u"A")
                am = true;
            else if (upper == u"PM" || upper == u"P")
                pm = true;
            else
                return false;
        }
    }
    // One number alone is a time only with a mark, as in "5 PM". Missing minutes and seconds
    // become 0.
    if (fields.size() < 2 && !(fields.size() == 1 && (am || pm))) return false;
    while (fields.size() < 3) fields.push_back(0);
    double h = fields[0];
    if (am || pm) {
        if (h > 12) return false;
        // Twelve counts as hour 0 of its half day: 12 AM gives 0, 12 PM gives 12 and 1 PM gives
        // 13. Without a mark the hour has no upper limit, so "25:00" yields a fraction above 1.
        if (h == 12) h = 0;
        if (pm) h += 12;
    }
    if (fields[1] >= 60 || fields[2] >= 60) return false;
    // 13:45 is 49500 seconds, or about 0.5729 of a day.
    fraction = (h * 3600 + fields[1] * 60 + fields[2]) / 86400;
    return true;
}

}  // namespace

bool ParseTimeOnly(std::u16string_view text, double& fraction)
{
    double serial;
    // The date system does not matter here because whole days are removed below. That also turns
    // "25:00" into 1:00.
    if (!ParseDateTime(text, false, serial)) return false;
    fraction = serial - std::floor(serial);
    return true;
}

// serial is written only when the text is accepted; on false the caller's value is untouched.
bool ParseDateTime(std::u16string_view text, bool date1904, double& serial)
{
    const std::vector<TPart> all = Split(text);
    std::vector<TPart> parts;
    for (const TPart& p : all)
        if (!(p.Text == u" " && (parts.empty()))) parts.push_back(p);
    while (!parts.empty() && parts.back().Text == u" ") parts.pop_back();
    if (parts.empty()) return false;
    // The time starts at the first run of digits followed by ':'.
    size_t timeAt = parts.size();
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].Digits && parts[i + 1].Text == u":") {
            // Everything from here to the end must be time, so a date has to stand before it.
            timeAt = i;
            break;
        }
    double fraction = 0;
    if (timeAt < parts.size() && !ReadTime(parts, timeAt, fraction)) return false;
    std::vector<TPart> date;
    for (size_t i = 0; i < timeAt; ++i)
        if (parts[i].Text != u" " && parts[i].Text != u",") date.push_back(parts[i]);
    if (date.empty()) {
        // With a time but no date the serial is the fraction alone, on day 0.
        if (timeAt == parts.size()) return false;
        serial = fraction;
        return true;
    }
    // Fields and their separators.
    std::vector<std::u16string> fields;
    char16_t separator = 0;
    for (const TPart& p : date) {
        const bool sep = p.Text.size() == 1 && (p.Text == u"-" || p.Text == u"/" || p.Text == u".");
        if (sep) {
            // Separators may not be mixed: "14.12/2026" is refused.
            if (separator && separator != p.Text[0]) return false;
            separator = p.Text[0];
        } else {
            fields.push_back(p.Text);
        }
    }
    if (fields.size() < 2 || fields.size() > 3) return false;
    int32_t year = -1, month = 0, day = 1;
    auto digits = [](const std::u16string& s) { return !s.empty() && s[0] >= u'0' && s[0] <= u'9'; };
    // Where a month is named, the numbers around it are the day and the year.
    int32_t named = -1;
    for (size_t i = 0; i < fields.size(); ++i)
        if (!digits(fields[i])) {
            // Two words cannot both be the month.
            if (named >= 0) return false;
            named = int32_t(i);
            month = MonthOfName(fields[i]);
            if (month == 0) return false;
        }
    std::vector<int32_t> numbers;
    std::vector<size_t> widths;
    for (const std::u16string& f : fields)
        if (digits(f)) {
            numbers.push_back(Whole(f));
            widths.push_back(f.size());
        }
    TCivilDate today {};
    if (named >= 0) {
        if (numbers.size() == 2) {
            // "14-Dec-2026", "Dec 14 2026"
            day = numbers[0];
            year = numbers[1];
        } else if (numbers.size() == 1) {
            // "Dec-2026" or "14-Dec": a number over 31 is a year.
            if (numbers[0] > 31 || widths[0] > 2) {
                year = numbers[0];
                day = 1;
            } else {
                day = numbers[0];
            }
        } else {
            return false;
        }
    } else if (numbers.size() == 3) {
        // The width decides, not the value, so a first field of three or more digits is the year.
        // Otherwise a slash means month first, and any other separator means day first.
        if (widths[0] > 2) {  // 2026-12-14
            year = numbers[0], month = numbers[1], day = numbers[2];
        } else if (separator == u'/') {  // 12/14/2026
            month = numbers[0], day = numbers[1], year = numbers[2];
        } else {  // 14.12.2026, 14-12-2026
            day = numbers[0], month = numbers[1], year = numbers[2];
        }
    } else if (numbers.size() == 2) {
        // With two numbers, a wide first one gives year and month, leaving the day at 1. Otherwise
        // the year stays -1 and is filled in below: "12/14" and "14.12" both mean 14 December.
        if (widths[0] > 2) {  // 2026-12
            year = numbers[0], month = numbers[1];
        } else if (separator == u'/') {
            month = numbers[0], day = numbers[1];
        } else {
            day = numbers[0], month = numbers[1];
        }
    } else {
        return false;
    }
    (void)today;
    if (year < 0) {
        // No year: the current one.
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        // tm_year counts from 1900.
        year = local.tm_year + 1900;
    } else if (year < 100) {
        // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
        year += year < 30 ? 2000 : 1900;
    }
    if (month < 1 || month > 12 || day < 1) return false;
    // February allows 29 here. The leap year test below then refuses it in ordinary years, except
    // 1900, whose serial 60 stands for that day.
    static const int32_t kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1]) return false;
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) && year != 1900)
        return false;
    const double days = CivilToSerial(year, month, day, date1904);
    // Dates before 1904 come out negative in the 1904 system, as 1903-12-31 gives -1, and are
    // refused.
    if (days < 0 || (year == 1900 && month == 2 && day == 29 && date1904)) return false;
    // "14.12.2026 13:45" gives 46370 plus 0.5729 in the 1900 system.
    serial = days + fraction;
    return true;
}

}  // namespace ov::grid::functions
