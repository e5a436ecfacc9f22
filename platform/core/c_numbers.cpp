#include "platform/core/c_numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "platform/core/exception.h"

namespace ov {

namespace {

std::string CharsOf(double value, std::chars_format format, int precision)
{
    // The widest is "%.127f" of the largest double: a sign, 309 digits, the point and 127 decimals.
    char buffer[512];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, std::clamp(precision, 0, 127));
    if (ec != std::errc()) throw Exception("A number does not fit in its text");
    return std::string(buffer, end);
}

// The "C" locale, made once: strtod_l reads with it whatever the process's locale is.
locale_t CNumberLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string CFixedText(double value, int decimals)
{
    return CharsOf(value, std::chars_format::fixed, decimals);
}

std::string CGeneralText(double value, int precision)
{
    return CharsOf(value, std::chars_format::general, std::max(precision, 1));
}

std::string CScientificText(double value, int precision)
{
    return CharsOf(value, std::chars_format::scientific, precision);
}

double CTextToDouble(const char* text, char** end)
{
    const locale_t locale = CNumberLocale();
    if (locale == static_cast<locale_t>(nullptr)) throw Exception("The C locale cannot be made");
    return strtod_l(text, end, locale);  // locale-check: allow (the C locale, explicitly)
}

}  // namespace ov
