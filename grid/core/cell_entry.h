// Typed input: what a text entered into a cell means.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/format_settings.h"

namespace ov::grid {

enum class ECellKind : uint8_t { Empty, Number, Text, Boolean, Error, Formula };

// The meaning of a typed text: a number (with the number format its form implies, empty for
// the general form), a text, a Boolean, an error (its text) or a formula (its text with the
// "=").
struct TCellEntry {
    ECellKind Kind = ECellKind::Empty;
    double Number = 0;
    bool Boolean = false;
    std::u16string Text;
    std::u16string Format;  // neutral form
};

// Reads a typed text in the settings' form: "" empties the cell; "'" keeps the rest as text;
// "=" starts a formula; "PRAWDA"/"FAŁSZ" (any case) are Booleans; "#DIV/0!", "#N/A" and the
// other error values (any case) are errors, kept in their usual letters; numbers with the decimal
// separator, groups of three digits split by the thousands separator or a space, an
// exponent, a sign or parentheses for negatives, a trailing "%" (a percentage) or currency
// string; dates d.m.yyyy, d.m.yy, d-m-yyyy, yyyy-m-d (years 1900..9999, two-digit years
// 00..29 mean 20xx, the rest 19xx); times h:mm and h:mm:ss (with ",fraction"), alone or after
// a date; a time alone of 24 hours or more is a duration, in elapsed hours ("[h]:mm").
// Anything else is text. Throws EGridError "String too long" above 32,767 characters.
TCellEntry ParseCellEntry(std::u16string_view text, const ov::TFormatSettings& settings);

}  // namespace ov::grid
