/*
 * Writes numbers and amounts as text and parses numbers back, with separators and currency
 * patterns taken from the settings passed to each call. The digits are first produced in plain
 * ASCII with a "." point, then copied character by character with the caller's separators put in.
 * Parsing goes the other way: it checks the syntax itself while building an ASCII copy, and leaves
 * only the conversion to from_chars. Nothing is kept between calls. The words written for NaN and
 * infinities are not read back as numbers.
 */
#include "platform/core/format_settings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/c_numbers.h"

namespace ov {

TFormatSettings TFormatSettings::English()
{
    // CurrencyDecimals is not set here and keeps the struct's default of 2.
    TFormatSettings settings;
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u',';
    settings.DateSeparator = u'/';
    settings.ListSeparator = u',';
    settings.CurrencyString = u"$";
    settings.CurrencyFormat = 0;
    settings.NegCurrFormat = 1;
    settings.AnsiCodePage = 1252;
    return settings;
}

char16_t TFormatSettings::ArrayRowSeparator() const
{
    return ListSeparator == u',' ? u';' : u'|';
}

namespace {

// Converts char by char, which is right only for ASCII; UTF-8 sequences would come out as separate
// wrong characters.
std::u16string Widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

std::u16string FloatToText(double value, const TFormatSettings& settings)
{
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
    // %.15g decides the form and rounds to 15 digits; only its exponent is rewritten
    // ("1e+20" to "1E+20", "1e-05" to "1E-5") and its decimal point localised.
    char buffer[40];
    // The longest results, such as "-1.23456789012345e-300", take 22 characters, so the buffer
    // always suffices and the error code is not looked at.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            out += settings.DecimalSeparator;
        } else if (c == 'e') {
            out += u'E';
            // For "1e-05" this steps past the "e", copies "-", skips the "0" and copies "5". The
            // zero-skipping loop stops before the last digit, so an exponent never ends up empty.
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += static_cast<char16_t>(text[i++]);
            while (i + 1 < text.size() && text[i] == '0') ++i;
            for (; i < text.size(); ++i) out += static_cast<char16_t>(text[i]);
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    // Negative zero prints as "-0"; tiny negative numbers such as -1E-20 keep their sign.
    if (out == u"-0") out = u"0";
    return out;
}

bool TextToFloat(std::u16string_view text, double& value, const TFormatSettings& settings)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    std::string ascii;
    ascii.reserve(end - begin);
    size_t pos = begin;
    // Copies a run of digits to ascii and moves pos past it; the count lets the caller insist on
    // at least one digit.
    auto digits = [&]() {
        size_t count = 0;
        while (pos < end && text[pos] >= u'0' && text[pos] <= u'9') {
            ascii += static_cast<char>(text[pos++]);
            ++count;
        }
        return count;
    };
    if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
        // A leading "+" is dropped because from_chars does not accept one; after the "E" it does,
        // so there the sign is copied.
        if (text[pos] == u'-') ascii += '-';
        ++pos;
    }
    size_t mantissa = digits();
    if (pos < end && text[pos] == settings.DecimalSeparator) {
        ascii += '.';
        ++pos;
        mantissa += digits();
    }
    // Digits on one side of the separator are enough: with a comma, "5," and ",5" pass but ","
    // alone does not.
    if (mantissa == 0) return false;
    if (pos < end && (text[pos] == u'E' || text[pos] == u'e')) {
        ascii += 'e';
        ++pos;
        if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) ascii += static_cast<char>(text[pos++]);
        if (digits() == 0) return false;
    }
    if (pos != end) return false;
    double parsed = 0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // Out of range: from_chars leaves parsed alone; the text is no number we can hold.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) return false;
    value = parsed;
    return true;
}

std::u16string CurrencyToText(double value, const TFormatSettings& settings, int32_t decimals)
{
    if (decimals < 0) decimals = settings.CurrencyDecimals;
    if (decimals > 18) decimals = 18;
    bool negative = value < 0;
    // The sign is left out of the digits, since NegCurrFormat decides where it goes or whether
    // brackets replace it.
    const std::string fixed = CFixedText(std::fabs(value), decimals);
    size_t point = fixed.find('.');
    std::string whole = fixed.substr(0, point);
    std::u16string number;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever the digits left are a multiple of three: "1234567" gets one
        // at i = 1 and i = 4, giving "1,234,567". A zero ThousandSeparator turns grouping off.
        if (i > 0 && (whole.size() - i) % 3 == 0 && settings.ThousandSeparator != 0)
            number += settings.ThousandSeparator;
        number += static_cast<char16_t>(whole[i]);
    }
    if (point != std::string::npos) {
        number += settings.DecimalSeparator;
        number += Widen(std::string_view(fixed).substr(point + 1));
    }
    // An amount that rounds to zero loses its sign: -0.004 with two decimals is "0.00" and takes
    // the positive form.
    if (fixed.find_first_not_of("0.") == std::string::npos) negative = false;
    const std::u16string& c = settings.CurrencyString;
    if (!negative) {
        switch (settings.CurrencyFormat) {
        case 0:
            return c + number;
        case 1:
            return number + c;
        case 2:
            return c + u" " + number;
        default:
            return number + u" " + c;
        }
    }
    // With the English() settings -1234.5 takes case 1 and gives "-$1,234.50".
    switch (settings.NegCurrFormat) {
    case 0:
        return u"(" + c + number + u")";
    case 1:
        return u"-" + c + number;
    case 2:
        return c + u"-" + number;
    case 3:
        return c + number + u"-";
    case 4:
        return u"(" + number + c + u")";
    case 5:
        return u"-" + number + c;
    case 6:
        return number + u"-" + c;
    case 7:
        return number + c + u"-";
    case 8:
        return u"-" + number + u" " + c;
    case 9:
        return u"-" + c + u" " + number;
    case 10:
        return number + u" " + c + u"-";
    case 11:
        return c + u" " + number + u"-";
    case 12:
        return c + u" -" + number;
    case 13:
        return number + u"- " + c;
    case 14:
        return u"(" + c + u" " + number + u")";
    default:
        return u"(" + number + u" " + c + u")";
    }
}

}  // namespace ov
