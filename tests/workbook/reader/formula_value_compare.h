// Formula values compared as the calculator tests need: numbers within 1e-12 relative, the
// other kinds exactly; Show names a value in failure messages.
#pragma once

#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"
#include "workbook/reader/formula_value.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ov::test {

inline std::string Show(const xls::TFormulaValue& v)
{
    switch (v.Kind) {
    case xls::fvFloat:
        return "number " + CFixedText(v.Float, 6);
    case xls::fvBoolean:
        return v.Boolean ? "TRUE" : "FALSE";
    case xls::fvError:
        return "error " + Utf16ToUtf8(xls::ErrorNumberToText(v.Error));
    case xls::fvString:
        return "text \"" + Utf16ToUtf8(v.String) + "\"";
    default:
        return "kind " + std::to_string(int(v.Kind));
    }
}

inline bool Same(const xls::TFormulaValue& a, const xls::TFormulaValue& b)
{
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case xls::fvFloat:
        return std::fabs(a.Float - b.Float) <= 1e-12 * std::max(1.0, std::fabs(b.Float));
    case xls::fvBoolean:
        return a.Boolean == b.Boolean;
    case xls::fvError:
        return a.Error == b.Error;
    case xls::fvString:
        return a.String == b.String;
    default:
        return false;
    }
}

}  // namespace ov::test
