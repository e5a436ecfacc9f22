// Key lists: style texts ("IL:720;SB:120;") as string lists of "key=value" lines.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/string_list.h"

namespace ov {

// Every ":" becomes "=" and the text is split into lines at ";": 'IL:720;SB:120;' gives
// the lines 'IL=720' and 'SB=120'. An empty text empties the list.
void SetStringsFromDUDAZ(TStringList& strings, std::string_view text);
// Fills the list from a text split at ";" (a part in double quotes may hold ";"; "" inside
// quotes is one quote). Blanks stay inside a part: only ";" separates.
void StringsFromSemicolonText(TStringList& strings, std::string_view text);
// Replaces the first line whose key (the part before "=", ASCII case ignored) is name by
// name=value, deletes it for an empty value, or appends name=value when there is none.
void StringsSetValue(TStringList& strings, const std::string& name, const std::string& value);
// The text after the first "=" of a line; empty when the line has none or index is bad.
std::string StringsValueAt(const TStringList& strings, int32_t index);

}  // namespace ov
