// Date and time functions over the serial days of the workbook's date system.
#include <chrono>
#include <cmath>
#include <ctime>

#include "grid/core/functions/function_families.h"
#include "grid/core/functions/serial_date.h"
#include "platform/core/unicode.h"

namespace ov::grid::functions {

namespace {

// The serial of an argument: a number, or a text of a date.
double SerialOf(TArgs& a, size_t i)
{
    const TFormulaValue v = a.Value(i);
    if (v.Kind == xls::fvString) {
        double x;
        // A plain number is tried first, so a text of digits is taken as a serial before any
        // reading as a date.
        if (a.TextToNumber(v.String, x) || ParseDateTime(v.String, a.Date1904(), x)) return x;
        Fail(xls::errValue);
    }
    return a.ToNumber(v);
}

// Any time of day in the serial is left out of the result; a serial that SerialToCivil refuses
// gives the number error.
TCivilDate DateOf(TArgs& a, size_t i)
{
    TCivilDate date {};
    if (!SerialToCivil(SerialOf(a, i), a.Date1904(), date)) Fail(xls::errNum);
    return date;
}

// Whole seconds of the day; the time is first rounded to milliseconds, as clocks keep it.
int64_t SecondsOf(TArgs& a, size_t i)
{
    const double x = SerialOf(a, i);
    if (x < 0 || x > 2958466) Fail(xls::errNum);
    // Without the rounding, a time stored a hair below a whole second would lose that second in
    // the division below.
    const auto ms = int64_t(std::round((x - std::floor(x)) * 86400000.0));
    // A time that rounds up to 86400000 ms wraps to 0, midnight, rather than giving hour 24.
    return ms / 1000 % 86400;
}

double NowSerial(TArgs& a)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    const double day = CivilToSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, a.Date1904());
    return day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// EDATE and EOMONTH: the month a number of months from a date's; the date's day in it (its last
// day where the month is shorter), or its last day.
TFormulaValue MonthsFrom(TArgs& a, bool lastDay)
{
    const double start = SerialOf(a, 0);
    if (start < 0) Fail(xls::errNum);
    const TCivilDate date = DateOf(a, 0);
    const double months = a.Integer(1);
    // Bounds the months before they are converted to an integer.
    if (std::fabs(months) > 120000) Fail(xls::errNum);
    // Counts months from year 0, so that a step back crosses the year: January 2024 less one is
    // 24287, which gives 2023 and month 12.
    const int64_t total = int64_t(date.Year) * 12 + (date.Month - 1) + int64_t(months);
    // A negative total would give a negative remainder and so a wrong month.
    if (total < 0) Fail(xls::errNum);
    const auto year = int32_t(total / 12), month = int32_t(total % 12) + 1;
    const bool date1904 = a.Date1904();
    // The length of the month is the distance between two firsts. For December this passes month
    // 13, which CivilToSerial must carry into the next year.
    const auto days = int32_t(CivilToSerial(year, month + 1, 1, date1904) - CivilToSerial(year, month, 1, date1904));
    // 31 January plus one month gives 28 or 29 February.
    const double serial = CivilToSerial(year, month, lastDay ? days : std::min(date.Day, days), date1904);
    if (serial < 0 || serial > 2958465) Fail(xls::errNum);
    return NumberResult(serial);
}

}  // namespace

TFormulaValue EDate(TArgs& a)
{
    return MonthsFrom(a, false);
}

TFormulaValue EoMonth(TArgs& a)
{
    return MonthsFrom(a, true);
}

TFormulaValue Date(TArgs& a)
{
    double year = a.Integer(0);
    const double month = a.Integer(1), day = a.Integer(2);
    if (year < 0 || year >= 10000) Fail(xls::errNum);
    // Years below 1900 are counted from it: 24 means 1924, and 1899 means 3799.
    if (year < 1900) year += 1900;
    // Months and days may lie outside the calendar and are left to CivilToSerial to carry; these
    // limits keep the conversions to int32_t in range.
    if (std::fabs(month) > 1e6 || std::fabs(day) > 1e8) Fail(xls::errNum);
    const double serial = CivilToSerial(int32_t(year), int32_t(month), int32_t(day), a.Date1904());
    if (serial < 0 || serial > 2958465) Fail(xls::errNum);
    return NumberResult(serial);
}

TFormulaValue Time(TArgs& a)
{
    const double h = a.Integer(0), m = a.Integer(1), s = a.Integer(2);
    // Parts may be negative if the total isn't: 1 hour and -30 minutes make 1800 seconds.
    const double total = h * 3600 + m * 60 + s;
    if (total < 0) Fail(xls::errNum);
    // Whole days are dropped: 25 hours give the same as 1 hour.
    return NumberResult(std::fmod(total, 86400) / 86400);
}

TFormulaValue Day(TArgs& a)
{
    return NumberResult(DateOf(a, 0).Day);
}

TFormulaValue Month(TArgs& a)
{
    return NumberResult(DateOf(a, 0).Month);
}

TFormulaValue Year(TArgs& a)
{
    return NumberResult(DateOf(a, 0).Year);
}

TFormulaValue Weekday(TArgs& a)
{
    const double serial = SerialOf(a, 0);
    const double kind = a.Integer(1, 1);
    if (serial < 0) Fail(xls::errNum);
    const int32_t sunday1 = WeekdayOf(serial, a.Date1904());
    if (kind == 1) return NumberResult(sunday1);
    // Moves the start of the week on by a day: 1 becomes 7 and 2 becomes 1. Kind 3 is the same
    // count from 0.
    if (kind == 2) return NumberResult((sunday1 + 5) % 7 + 1);
    if (kind == 3) return NumberResult((sunday1 + 5) % 7);
    Fail(xls::errNum);
}

TFormulaValue Hour(TArgs& a)
{
    return NumberResult(double(SecondsOf(a, 0) / 3600));
}

// For 12:34:56 SecondsOf gives 45296; divided by 60 that is 754, and the remainder by 60 is 34.
TFormulaValue Minute(TArgs& a)
{
    return NumberResult(double(SecondsOf(a, 0) / 60 % 60));
}

TFormulaValue Second(TArgs& a)
{
    return NumberResult(double(SecondsOf(a, 0) % 60));
}

TFormulaValue Now(TArgs& a)
{
    return NumberResult(NowSerial(a));
}

TFormulaValue Today(TArgs& a)
{
    return NumberResult(std::floor(NowSerial(a)));
}

TFormulaValue DateValue(TArgs& a)
{
    const TFormulaValue v = a.Value(0);
    double x;
    // Unlike SerialOf, this takes no numbers, only a text that reads as a date; floor then drops
    // its time.
    if (v.Kind != xls::fvString || !ParseDateTime(v.String, a.Date1904(), x)) Fail(xls::errValue);
    return NumberResult(std::floor(x));
}

TFormulaValue TimeValue(TArgs& a)
{
    const TFormulaValue v = a.Value(0);
    double x;
    if (v.Kind != xls::fvString || !ParseTimeOnly(v.String, x)) Fail(xls::errValue);
    return NumberResult(x);
}

TFormulaValue DateDif(TArgs& a)
{
    // Times of day are dropped, so only whole days are compared.
    const double from = std::floor(SerialOf(a, 0)), to = std::floor(SerialOf(a, 1));
    const std::u16string unit = ov::ToUpper(a.Text(2));
    if (from > to) Fail(xls::errNum);
    const TCivilDate start = DateOf(a, 0), end = DateOf(a, 1);
    int32_t months = (end.Year - start.Year) * 12 + end.Month - start.Month;
    // Only completed months count: 31 January to 30 March is 1. As from is not after to, the count
    // can't be negative, which the division and remainder below rely on.
    if (end.Day < start.Day) --months;
    if (unit == u"D") return NumberResult(to - from);
    if (unit == u"M") return NumberResult(months);
    if (unit == u"Y") return NumberResult(months / 12);
    if (unit == u"YM") return NumberResult(months % 12);
    if (unit == u"MD") {
        // Days since the same day of the month before the end's (or of its own month).
        const int32_t month = end.Day >= start.Day ? end.Month : end.Month - 1;
        // From 20 January to 5 March the count starts at 20 February, 13 days in a common year. An
        // end in January passes month 0, which CivilToSerial must carry back to December.
        return NumberResult(to - CivilToSerial(end.Year, month, start.Day, a.Date1904()));
    }
    if (unit == u"YD") {
        int32_t year = end.Year;
        // Steps back to the last anniversary: from 10 November 2022 to 5 January 2024 the count
        // starts at 10 November 2023 and gives 56.
        if (end.Month < start.Month || (end.Month == start.Month && end.Day < start.Day)) --year;
        return NumberResult(to - CivilToSerial(year, start.Month, start.Day, a.Date1904()));
    }
    Fail(xls::errNum);
}

TFormulaValue Days360(TArgs& a)
{
    const TCivilDate start = DateOf(a, 0), end = DateOf(a, 1);
    const bool european = a.Boolean(2, false);
    auto lastOfFebruary = [](const TCivilDate& d) {
        const bool leap = d.Year % 4 == 0 && (d.Year % 100 != 0 || d.Year % 400 == 0);
        return d.Month == 2 && d.Day == (leap ? 29 : 28);
    };
    int32_t d1 = start.Day, d2 = end.Day;
    if (european) {
        if (d1 == 31) d1 = 30;
        if (d2 == 31) d2 = 30;
    } else {
        // The US method: the last day of February counts as the 30th.
        if (lastOfFebruary(start)) {
            // The end of February moves to 30 only when the start is also a last day of February.
            if (lastOfFebruary(end)) d2 = 30;
            d1 = 30;
        }
        // Must follow the February step, which may have set d1 to 30. From the 15th an end on the
        // 31st stays 31; from the 30th it becomes 30.
        if (d2 == 31 && d1 >= 30) d2 = 30;
        if (d1 == 31) d1 = 30;
    }
    // Each month counts 30 days and each year 360; an end before the start gives a negative
    // result.
    return NumberResult((end.Year - start.Year) * 360.0 + (end.Month - start.Month) * 30.0 + (d2 - d1));
}

}  // namespace ov::grid::functions
