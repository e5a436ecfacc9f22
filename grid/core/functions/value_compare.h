// Comparing worksheet values as lookups, sorts and criteria do: numbers before texts before
// Booleans, texts in Polish order with letter case ignored, and criteria such as ">=10", "a*"
// or "<>x".
#pragma once

#include <string>
#include <string_view>

#include "grid/core/functions/function_args.h"

namespace ov::grid::functions {

// <0, 0 or >0. Empty values sort after everything.
int CompareValues(const TFormulaValue& a, const TFormulaValue& b);
// Texts equal when they differ only in case; else Polish order.
int CompareTexts(std::u16string_view a, std::u16string_view b);
// Whether text matches a pattern with * (any run), ? (any one character) and ~ (takes the next
// character literally), case ignored.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text);
bool HasWildcards(std::u16string_view pattern);

// A criterion of SUMIF, COUNTIF and the database functions.
class TCriterion {
public:
    TCriterion(TArgs& args, const TFormulaValue& criterion);
    bool Matches(const TFormulaValue& value) const;

private:
    enum class EOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    EOp op_ = EOp::Equal;
    bool numeric_ = false;
    bool boolean_ = false;
    bool wildcards_ = false;
    double number_ = 0;
    std::u16string text_;
};

}  // namespace ov::grid::functions
