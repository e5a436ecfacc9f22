// Serial day numbers of the workbook's date system: 1900 (day 1 is 1900-01-01, and day 60 the
// 29th of February 1900 that files keep) or 1904 (day 0 is 1904-01-01).
#pragma once

#include <cstdint>
#include <string_view>

namespace ov::grid::functions {

struct TCivilDate {
    int32_t Year, Month, Day;
};

// The date of a serial day (its whole part); false for days before the system's first.
bool SerialToCivil(double serial, bool date1904, TCivilDate& date);
// The serial of a date; months and days out of range carry over (month 13 is next January).
double CivilToSerial(int32_t year, int32_t month, int32_t day, bool date1904);
// The serial on the grid's own day count (from 1899-12-30), for number formats.
double SerialToGridDays(double serial, bool date1904);
// A date and/or time written as users write them ("2026-12-14", "14.12.2026", "12/14/2026",
// "14-Dec-2026", "13:45", "1:45:10 PM"): its serial, the time as a fraction of a day. False for
// anything else.
bool ParseDateTime(std::u16string_view text, bool date1904, double& serial);
// The same for a time alone: its fraction of a day (a date part is dropped).
bool ParseTimeOnly(std::u16string_view text, double& fraction);
// 1 (Sunday) .. 7 (Saturday).
int32_t WeekdayOf(double serial, bool date1904);

}  // namespace ov::grid::functions
