// The number-format code of a workbook file in the form the user's locale writes it.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/format_settings.h"

namespace ov::rubrikant {

// The code with the locale's decimal and thousands separators in its number parts
// ("#,##0.00" -> "# ##0,00" on a Polish desktop), every section in one pass. Quoted text,
// escaped characters, the characters after "_" and "*", bracketed parts ("[Red]", "[h]") and
// the date and time codes stay as they are, so "DD.MM.YY" keeps its points; only the point
// of a fraction of a second ("ss.00") is a decimal separator there.
std::u16string NumberFormatForLocale(std::u16string_view code, const ov::TFormatSettings& settings);

}  // namespace ov::rubrikant
