// The separator of comma-separated values, chosen from the text itself.
#pragma once

#include <string_view>

#include "platform/core/format_settings.h"

namespace ov::grid {

// The separator that reads the head of a text as a table: of ";" (what Polish banks and programs
// write, the comma being the decimal separator), a tab and ",", the one whose records split alike
// into fields that read as values, or 0 where none reads the text better than its lines read
// whole: the text is one column.
char16_t SeparatorOf(std::u16string_view text, const ov::TFormatSettings& settings);

}  // namespace ov::grid
