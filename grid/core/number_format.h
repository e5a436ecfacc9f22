// TNumberFormat: reads a number format code and renders values with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/format_settings.h"

namespace ov::grid {

// A format code in the neutral form of files ("#,##0.00", "yyyy-mm-dd", "0%;[Red]-0%"):
// up to four sections (positive; negative; zero; text) or sections with conditions ([>100]),
// colours ([Red], [Color12]), digit placeholders 0 # ?, grouping ",", decimal point ".",
// percent, exponent E+ E-, fractions "# ?/?", dates and times (d m y h s, AM/PM, elapsed
// [h] [m] [s]) with Polish month and day names, "@" for the text, literals ("..." and \x),
// "_x" for the width of x (a space here) and "*x" fills (nothing here: the painter fills).
// The output uses the settings' decimal and thousands separators. Dates are serial days
// from 1899-12-30.
class TNumberFormat {
public:
    // EGridError "Invalid number format" for a code that cannot be read.
    explicit TNumberFormat(std::u16string_view code);
    ~TNumberFormat();
    TNumberFormat(const TNumberFormat&);
    TNumberFormat& operator=(const TNumberFormat&);

    // The value as the format shows it; colorIndex answers the section's colour as a palette
    // position 1..56 (0 for none). leapDay1900: the date the value's day falls on (the 1st of
    // March 1900) is the 29th of February that files of the 1900 date system count.
    std::u16string Format(double value, const ov::TFormatSettings& settings, int32_t* colorIndex = nullptr,
                          bool leapDay1900 = false) const;
    // A text value: through the text section ("@") when there is one, else as it is;
    // colorIndex answers that section's colour as Format does.
    std::u16string FormatText(std::u16string_view text, int32_t* colorIndex = nullptr) const;
    bool IsDateTime() const;
    // Counts elapsed time ([h], [m], [s]): a span of days, not a day of the calendar.
    bool IsElapsed() const;
    // Shows a time of the day alone: hours, minutes, seconds, no day and no elapsed count.
    bool IsTimeOfDay() const;
    const std::u16string& Code() const { return code_; }

    struct Token;
    struct Section;

private:
    std::u16string code_;
    std::vector<Section> sections_;
};

// The value of a cell as the format shows it, a date counted in its workbook's date system (from
// 1904, or from 1900 with the 29th of February 1900 that files of that system have).
std::u16string FormatCellValue(const TNumberFormat& format, double value, const ov::TFormatSettings& settings,
                               bool date1904, int32_t* colorIndex = nullptr);

// The code with the settings' separators for the user ("#,##0.00" -> "# ##0,00") and back.
std::u16string NumberFormatToLocal(std::u16string_view code, const ov::TFormatSettings& settings);
std::u16string NumberFormatFromLocal(std::u16string_view text, const ov::TFormatSettings& settings);

// Civil date of a serial day number (from 1899-12-30) and back.
void SerialToDate(int64_t serial, int32_t& year, int32_t& month, int32_t& day);
int64_t DateToSerial(int32_t year, int32_t month, int32_t day);

}  // namespace ov::grid
