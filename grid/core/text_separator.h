// The separator of comma-separated values, chosen from the text itself.
#pragma once

#include <string_view>

#include "platform/core/format_settings.h"

namespace ov::grid {

// The separator that reads the head of a text best as a table: of ";" (what Polish banks and
// programs write, the comma being the decimal separator), "," and a tab, the one whose records
// split most alike into fields that read as values of a known kind under the settings (numbers
// with their decimal separator, amounts, dates, plain words); a comma between digits that parts
// no two numbers under a header split alike is a decimal comma, which cuts nothing. 0 where no
// separator reads the records it splits better than their lines read whole: the text is one
// column.
char16_t SeparatorOf(std::u16string_view text, const ov::TFormatSettings& settings);

}  // namespace ov::grid
