// Number formats: rendering of numbers, dates and texts, the locale's form and bad codes.
#include "grid/core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "grid/core/grid_book.h"
#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"

namespace ov::grid {
namespace {

// One row shared by the suites below: the neutral format code, the number given to it and the text
// expected. The pointers refer to string literals, which outlive the copies of the rows the test
// framework keeps.
struct TFormatCase {
    const char16_t* Code;
    double Value;
    const char16_t* Shown;  // with Polish separators: "," decimals, no-break space groups
};

// Empty on purpose: it only carries the row to the test body. The suites below share it, so each
// needs a prefix of its own to keep the test names apart.
class NumberFormatTest : public ::testing::TestWithParam<TFormatCase> { };

TEST_P(NumberFormatTest, RendersAsShown)
{
    const TFormatCase& c = GetParam();
    // Both sides become UTF-8 so that a failure prints readable text. The code and value are added
    // because the framework has no printer for the row and would show its bytes.
    EXPECT_EQ(ov::Utf16ToUtf8(TNumberFormat(c.Code).Format(c.Value, ov::TFormatSettings {})), ov::Utf16ToUtf8(c.Shown))
        << ov::Utf16ToUtf8(c.Code) << " of " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberFormatTest,
    ::testing::Values(
        TFormatCase {u"0", 2.5, u"3"}, TFormatCase {u"0", -2.4, u"-2"}, TFormatCase {u"0.00", 3.14159, u"3,14"},
        TFormatCase {u"0.00", -0.001, u"0,00"}, TFormatCase {u"#,##0", 1234567.8, u"1\u00A0234\u00A0568"},
        TFormatCase {u"#,##0.00", -1234.5, u"-1\u00A0234,50"}, TFormatCase {u"#.##", 0.5, u",5"},
        TFormatCase {u"#.##", 2, u"2"}, TFormatCase {u"0.0#", 1.5, u"1,5"}, TFormatCase {u"0.0#", 1.456, u"1,46"},
        TFormatCase {u"000", 7, u"007"}, TFormatCase {u"0%", 0.256, u"26%"}, TFormatCase {u"0.0%", 0.256, u"25,6%"},
        TFormatCase {u"0.00E+00", 12345, u"1,23E+04"}, TFormatCase {u"0.00E+00", 0.00012, u"1,20E-04"},
        TFormatCase {u"##0.0E+0", 12345, u"12,3E+3"}, TFormatCase {u"# ?/?", 1.25, u"1 1/4"},
        TFormatCase {u"# ?\?/?\?", 3.14159, u"3 14/99"}, TFormatCase {u"?/?", 0.5, u"1/2"},
        TFormatCase {u"# ?/8", 12345.6789, u"12345 5/8"}, TFormatCase {u"#\\ ?\?/16", 2.5, u"2 8/16"},
        TFormatCase {u"?/100", 0.25, u"25/100"}, TFormatCase {u"# ?/4", 3.99, u"4"},
        // Minutes after elapsed hours; the year code "e".
        TFormatCase {u"[hh]:mm", 0.500001157, u"12:00"}, TFormatCase {u"[hh]:mm", 1.5, u"36:00"},
        TFormatCase {u"[h]:mm:ss", 0.5 + 1.0 / 86400, u"12:00:01"}, TFormatCase {u"e-mm-dd", 45351, u"2024-02-29"},
        TFormatCase {u"0;(0)", -5, u"(5)"}, TFormatCase {u"0;-0;\"zero\"", 0, u"zero"},
        TFormatCase {u"[>100]\"duże\";\"małe\"", 150, u"duże"}, TFormatCase {u"[>100]\"duże\";\"małe\"", 50, u"małe"},
        TFormatCase {u"[Red]0;[Blue]-0", -3, u"-3"}, TFormatCase {u"0_);(0)", 4, u"4 "},
        TFormatCase {u"\"Razem: \"0", 9, u"Razem: 9"}, TFormatCase {u"0\\ \"szt.\"", 3, u"3 szt."},
        TFormatCase {u"#,##0.00 \"zł\"", 1999.999, u"2\u00A0000,00 zł"}, TFormatCase {u"* #,##0", 1000, u"1\u00A0000"},
        TFormatCase {u"General", 0.1, u"0,1"}, TFormatCase {u"0,", 12345, u"12"},
        // A currency tag shows its currency text and hides its locale number.
        TFormatCase {u"#,##0.00\\ [$zł-415]", 1234.56, u"1\u00A0234,56 zł"},
        TFormatCase {u"[$€-2]\\ #,##0", 5, u"€ 5"}, TFormatCase {u"[$-415]0.0", 2, u"2,0"}));

// Conditions with decimals: their values are written with a point in every locale.
INSTANTIATE_TEST_SUITE_P(
    Conditions, NumberFormatTest,
    ::testing::Values(TFormatCase {u"[<0.5]\"mało\";\"dużo\"", 0.25, u"mało"},
                      TFormatCase {u"[<0.5]\"mało\";\"dużo\"", 0.75, u"dużo"},
                      TFormatCase {u"[>=1.25]0.00;0.0", 1.25, u"1,25"}, TFormatCase {u"[>=1.25]0.00;0.0", 1.2, u"1,2"},
                      TFormatCase {u"[=2.5]\"pół\";0", 2.5, u"pół"}, TFormatCase {u"[=2.5]\"pół\";0", 2, u"2"},
                      TFormatCase {u"[<=-1.5e1]\"mniej\";0", -15, u"mniej"}));

// The whole part of a value is the day and the fraction the time, so 45351.5 is noon. "m" is a
// month unless it stands beside hours or seconds, as "m/d/yy h:mm" shows with both. A month name
// after a day takes the genitive ("31 grudnia"), alone with a year the nominative ("grudzień"). In
// the last row 0.0864 s are missing to midnight: rounding carries through the time into the day,
// month and year.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, NumberFormatTest,
    ::testing::Values(TFormatCase {u"yyyy-mm-dd", 45657, u"2024-12-31"}, TFormatCase {u"dd.mm.yy", 45351, u"29.02.24"},
                      // A bare slash between date codes is the locale's date separator; an
                      // escaped or quoted one stays.
                      TFormatCase {u"dd/mm/yyyy", 45351, u"29.02.2024"}, TFormatCase {u"m/d/yy h:mm", 45351.5, u"2.29.24 12:00"},
                      TFormatCase {u"dd\\/mm", 45351, u"29/02"}, TFormatCase {u"dd\"/\"mm", 45351, u"29/02"},
                      TFormatCase {u"d.m.yyyy", 36526, u"1.1.2000"},
                      TFormatCase {u"d mmmm yyyy", 45657, u"31 grudnia 2024"},
                      TFormatCase {u"mmmm yyyy", 45657, u"grudzień 2024"}, TFormatCase {u"mmm", 45323, u"lut"},
                      TFormatCase {u"dddd", 45657, u"wtorek"}, TFormatCase {u"ddd", 45658, u"śr."},
                      TFormatCase {u"hh:mm", 0.75, u"18:00"}, TFormatCase {u"h:mm:ss", 0.5000115740740741, u"12:00:01"},
                      TFormatCase {u"h:mm AM/PM", 0.75, u"6:00 PM"}, TFormatCase {u"[h]:mm", 1.5, u"36:00"},
                      TFormatCase {u"[mm]:ss", 0.0104166666666667, u"15:00"},
                      TFormatCase {u"mm:ss.00", 0.000011574074 * 1.5, u"00:01,50"},
                      TFormatCase {u"dd.mm.yyyy hh:mm", 45657.999999, u"01.01.2025 00:00"}));

// Values at the ends of what a double holds: a date or time out of 1899-12-30..9999-12-31 and
// a value a format cannot show come out as #, never as a wrapped-around number.
INSTANTIATE_TEST_SUITE_P(
    ExtremeValues, NumberFormatTest,
    ::testing::Values(TFormatCase {u"yyyy-mm-dd hh:mm:ss", 1e15, u"########"},
                      TFormatCase {u"yyyy-mm-dd", 2958465.5, u"9999-12-31"},
                      TFormatCase {u"yyyy-mm-dd", 2958466, u"########"}, TFormatCase {u"[h]:mm", 1e300, u"########"},
                      TFormatCase {u"hh:mm:ss.000000000", 0.5, u"12:00:00,000000000"},
                      TFormatCase {u"hh:mm:ss.000000000", 2958465.75, u"18:00:00,000000000"},
                      TFormatCase {u"0%%%%%", 1e300, u"########"}, TFormatCase {u"?/?", 1e300, u"########"},
                      TFormatCase {u"# ?/?", 1e15 + 0.5, u"1000000000000000 1/2"},
                      TFormatCase {u"# ?????????????????????\?/??????????????????????", 0.25, u" 1/4"},
                      TFormatCase {u"0.00E+00", 5e-324, u"4,94E-324"}, TFormatCase {u"0.00E+00", -1e300, u"-1,00E+300"},
                      TFormatCase {u"0", 1e20, u"100000000000000000000"}));

// Every kind of format against the extreme values: a result for each, under the sanitizers,
// and no date or time for a value outside the dates.
TEST(NumberFormat, EveryKindOfFormatTakesExtremeValues)
{
    // One or more codes for each way of rendering: general, fixed, percent, exponent, fraction,
    // date, elapsed time, scaling, sections, condition and text. The condition's 1e300 is also
    // among the values, so the strict ">" meets a value equal to its bound as well as larger ones.
    const char16_t* codes[] = {u"General",
                               u"0",
                               u"0.00",
                               u"#,##0.00",
                               u"0%",
                               u"0.00E+00",
                               u"##0.0E+0",
                               u"# ?/?",
                               u"?/???",
                               u"# ????????????????????\?/????????????????????",
                               u"yyyy-mm-dd",
                               u"dd.mm.yyyy hh:mm:ss.000",
                               u"[h]:mm:ss",
                               u"[ss]",
                               u"h:mm AM/PM",
                               u"0%%%%%%%%",
                               u"0,,,",
                               u"0;-0;\"zero\";@",
                               u"[>1e300]\"duże\";0.0",
                               u"@"};
    // Neighbours on both sides of a limit: 2958465.99999 still lies in the last day, 2958466 is
    // the first past it. 9.2233720368547758e18 is two to the 63rd, one more than a signed 64-bit
    // integer holds, so converting it unchecked would overflow.
    const double values[] = {0.0,
                             -0.0,
                             1e15,
                             -1e15,
                             1e300,
                             -1e300,
                             1.7976931348623157e308,
                             -1.7976931348623157e308,
                             5e-324,
                             -5e-324,
                             2958465.99999,
                             2958466,
                             9.2233720368547758e18,
                             -9.2233720368547758e18,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const char16_t* code : codes) {
        const TNumberFormat format(code);
        for (double v : values) {
            const std::u16string shown = format.Format(v, ov::TFormatSettings {});
            // Only "@" may give an empty text for a number. The view makes this a comparison of
            // characters; comparing the bare pointers would depend on where the literals lie.
            EXPECT_FALSE(shown.empty() && std::u16string_view(code) != u"@") << ov::Utf16ToUtf8(code) << " of " << v;
            // Infinities and NaN are left to the check above, which asks only for some text. -0.0
            // is not below zero, so it counts as day 0, whereas -5e-324 is below it and must give
            // the # signs.
            if (format.IsDateTime() && std::isfinite(v) && (v < 0 || v >= 2958466)) {
                EXPECT_EQ(shown, u"########") << ov::Utf16ToUtf8(code) << " of " << v;
            }
        }
    }
}

TEST(NumberFormat, TextSectionAndColour)
{
    // Sections in order: positive, negative, zero, text. The negative one writes its own minus, so
    // -1 has to reach it without its sign or the result would show two.
    TNumberFormat f(u"0.00;[Red]-0.00;0;\"tekst: \"@");
    EXPECT_EQ(f.FormatText(u"abc"), u"tekst: abc");
    int32_t color = -1;
    EXPECT_EQ(f.Format(-1, ov::TFormatSettings {}, &color), u"-1,00");
    EXPECT_EQ(color, 3);  // red's palette position
    // Without a text section the text passes through unchanged.
    EXPECT_EQ(TNumberFormat(u"0").FormatText(u"abc"), u"abc");
}

// A text shows through the format's text section, in that section's colour: the fourth section
// beside conditions in the others, "General" there as "@", a single "@" section with a colour.
TEST(NumberFormat, TextShowsThroughTheTextSectionInItsColour)
{
    struct TCase {
        const char16_t* Code;
        const char16_t* Shown;
        int32_t Color;
    };
    // The colour expected is a palette position, 0 where the text gets none. The
    // "[Color10]0;[Red]-0" row checks that colours of number sections do not reach a text.
    const TCase cases[] = {
        {u"[Red][<-25]General;[Blue][>25]General;[Green]General;[Yellow]General", u"def", 6},
        {u"0;-0;0;[Red]@", u"def", 3},
        {u"0;-0;0;General", u"def", 0},
        {u"0;-0;0;\"<\"@\">\"", u"<def>", 0},
        {u"[Blue]@", u"def", 5},
        {u"[Color10]0;[Red]-0", u"def", 0},
        {u"0", u"def", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ov::Utf16ToUtf8(c.Code));
        // Set anew for each row to a value no row expects, so a call that leaves it alone cannot
        // pass as "no colour".
        int32_t color = -1;
        EXPECT_EQ(TNumberFormat(c.Code).FormatText(u"def", &color), c.Shown);
        EXPECT_EQ(color, c.Color);
    }
}

// Each code breaks another rule: a fifth section, an open quote, an open bracket, an unknown tag,
// a backslash with nothing after it, a colour number out of range, a condition without a number, a
// letter that is no code. The constructor itself has to throw; no value is formatted.
TEST(NumberFormat, BadCodesRaiseInvalidNumberFormat)
{
    for (const char16_t* code :
         {u"0;0;0;0;0", u"\"open", u"[Red", u"[Bogus]0", u"0\\", u"[Color99]0", u"[>x]0", u"q"}) {
        try {
            TNumberFormat f(code);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed. It
            // records the failure and lets the loop go on to the next code.
            ADD_FAILURE() << "accepted " << ov::Utf16ToUtf8(code);
        } catch (const EGridError& e) {
            EXPECT_STREQ(e.what(), "Invalid number format");
        }
    }
}

TEST(NumberFormat, LocaleFormRoundTrips)
{
    ov::TFormatSettings pl;
    EXPECT_EQ(NumberFormatToLocal(u"#,##0.00", pl), u"#\u00A0##0,00");
    EXPECT_EQ(NumberFormatFromLocal(u"#\u00A0##0,00", pl), u"#,##0.00");
    // A plain space, as typed on a keyboard, counts as the group separator too.
    EXPECT_EQ(NumberFormatFromLocal(u"# ##0,00", pl), u"#,##0.00");
    // The point inside the quotes is text and stays; only the one between the digits turns into a
    // comma.
    EXPECT_EQ(NumberFormatToLocal(u"0.00 \"a.b\"", pl), u"0,00 \"a.b\"");
    EXPECT_EQ(NumberFormatToLocal(u"0.00", ov::TFormatSettings::English()), u"0.00");
}

TEST(NumberFormat, SerialDatesMatchTheCalendar)
{
    // Day 0 is 1899-12-30. Serial 61 being 1900-03-01 pins February 1900 at 28 days: 1900-01-31 is
    // 32, 1900-02-28 is 60.
    struct {
        int64_t Serial;
        int32_t Y, M, D;
    } cases[] = {
        {1, 1899, 12, 31}, {61, 1900, 3, 1}, {36526, 2000, 1, 1}, {45351, 2024, 2, 29}, {2958465, 9999, 12, 31}};
    for (const auto& c : cases) {
        int32_t y, m, d;
        SerialToDate(c.Serial, y, m, d);
        // Folds the date into one number, 2024-02-29 into 20240229, so a single check covers all
        // three parts and a failure still reads as a date.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.Y * 10000 + c.M * 100 + c.D) << c.Serial;
        EXPECT_EQ(DateToSerial(c.Y, c.M, c.D), c.Serial);
    }
}

}  // namespace
}  // namespace ov::grid

namespace ov::grid {
namespace {

// Every case of tests/data/grid/number_formats.tsv: the neutral code, the code as typed in
// Polish, the value, and the text LibreOffice shows for it under pl-PL.
TEST(NumberFormat, MatchesWhatLibreOfficeShows)
{
    // Binary mode leaves line ends as they are: a carriage return would stay in the last field and
    // fail its comparison.
    std::ifstream in(std::string(OV_TEST_DATA) + "/grid/number_formats.tsv", std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        size_t start = 0;
        // Takes each field that a tab ends, empty ones included; the rest of the line is added
        // after the loop, so three tabs give four fields.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        // Has to stop the test, since the lines below index up to f[3]. An empty line fails here
        // too, with one field.
        ASSERT_EQ(f.size(), 4u) << line;
        ov::TFormatSettings pl;
        TNumberFormat format(ov::Utf8ToUtf16(f[0]));
        EXPECT_EQ(ov::Utf16ToUtf8(format.Format(ov::CTextToDouble(f[2].c_str()), pl)), f[3]) << f[0] << " of " << f[2];
        // The code as a Polish user types it reads as the same neutral code.
        EXPECT_EQ(ov::Utf16ToUtf8(NumberFormatFromLocal(ov::Utf8ToUtf16(f[1]), pl)), f[0]);
        ++cases;
    }
    // Keeps a fixture cut down to a few lines from passing with hardly anything compared.
    EXPECT_GT(cases, 20);
}

}  // namespace
}  // namespace ov::grid
