// Reading and showing the text of a value edit.
#include "engine/editor/value_edit_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ov {

namespace {

constexpr double kTwipsPerCm = 566.929;
constexpr int32_t kLineTwips = 240;

// The value with the given decimals (0 to 15, what a double holds) and the separator in place
// of ".".
QString Fixed(double value, int32_t decimals, QChar separator)
{
    QString text = QString::number(value, 'f', decimals < 0 ? 0 : decimals > 15 ? 15 : decimals);
    return text.replace(QLatin1Char('.'), separator);
}

}  // namespace

bool ReadEditNumber(const QString& text, QChar separator, bool allowNegative, double& number)
{
    number = 0;
    if (text.isEmpty() || text == QLatin1String("0")) return true;
    // The kept characters, in ASCII for the conversion: the separator becomes ".".
    std::string kept;
    bool digits = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            kept += char(c.unicode());
            digits = true;
        } else if (c == separator)
            kept += '.';
        else if (c == QLatin1Char('-') && allowNegative)
            kept += '-';
        else
            break;
    }
    // Nothing typed yet that could be a number: the user may still be typing it.
    if (!digits) return kept.size() <= 1 || kept == "-.";
    double value = 0;
    const char* end = kept.data() + kept.size();
    const auto [ptr, ec] = std::from_chars(kept.data(), end, value, std::chars_format::fixed);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
    if (ec == std::errc::result_out_of_range)
        // Without an exponent only too many digits get here: the number is beyond any length.
        value = kept[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    number = value;
    return true;
}

int32_t RoundToInt32(double number)
{
    if (std::isnan(number)) return 0;
    const double rounded = std::nearbyint(number);
    if (rounded >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

int32_t EditNumberToValue(double number, TWPEditUnit unit)
{
    switch (unit) {
    case euInch: return RoundToInt32(number * 1440);
    case euCm: return RoundToInt32(number * kTwipsPerCm);
    case euPt: return RoundToInt32(number * 20);
    case euMultiple: {
        const int32_t value = RoundToInt32(number * kLineTwips);
        return value < kLineTwips ? kLineTwips : value;
    }
    case euTwips:
    case euPercent:
    case euStandard: break;
    }
    return RoundToInt32(number);
}

int32_t ValidateEditValue(int32_t value, TWPEditUnit unit, bool allowNegative)
{
    if (value < 0 && !allowNegative) value = 0;
    if (unit == euMultiple && value < kLineTwips) value = kLineTwips;
    return value;
}

QString FormatEditValue(int32_t value, TWPEditUnit unit, int32_t precision, bool plainTwips, QChar separator)
{
    switch (unit) {
    case euTwips: return plainTwips ? QString::number(value) : QString::number(value) + QStringLiteral(" tw");
    case euInch: return Fixed(value / 1440.0, precision, separator) + QStringLiteral(" in");
    case euCm: return Fixed(value / kTwipsPerCm, precision, separator) + QStringLiteral(" cm");
    case euPt: return QString::number(value / 20) + QStringLiteral(" pt");
    case euPercent: return QString::number(value) + QStringLiteral(" %");
    case euMultiple: return Fixed(value / double(kLineTwips), 1, separator);
    case euStandard: break;
    }
    return QString::number(value);
}

}  // namespace ov
