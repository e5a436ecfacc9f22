// The text of a value edit: reading a typed number and showing a length in a unit. The
// decimal separator is the caller's (the locale's).
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

#include "engine/model/edit_unit.h"

namespace ov {

// The number at the start of the text: digits and the separator are kept, "-" only when
// allowed, and the first other character ends it. Empty text, "0", and a start of a number
// that holds no digit yet ("-", ",") read as 0. False when what was kept is no number
// ("1,2,3", "5-3"); number is then 0.
bool ReadEditNumber(const QString& text, QChar separator, bool allowNegative, double& number);

// The number rounded (halves to even) to the nearest 32-bit value; beyond the range the
// nearest limit.
int32_t RoundToInt32(double number);

// The number in the unit as twips: inches × 1440, centimetres × 566.929, points × 20, lines
// × 240 (at least 240); plain numbers for twips, percent and standard.
int32_t EditNumberToValue(double number, TWPEditUnit unit);

// Negative values become 0 unless allowed; lines are at least 240 twips.
int32_t ValidateEditValue(int32_t value, TWPEditUnit unit, bool allowNegative);

// The text of a (validated) value: "1134 tw" (plain "1134"), "0,79 in", "2,00 cm", "12 pt",
// "100 %", "1,5" for lines, the plain number for euStandard. precision: the decimals of inches
// and centimetres (taken as 0 to 15).
QString FormatEditValue(int32_t value, TWPEditUnit unit, int32_t precision, bool plainTwips, QChar separator);

}  // namespace ov
