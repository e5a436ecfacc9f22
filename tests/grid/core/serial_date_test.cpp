// Dates and times written as users write them, down to fractions of a second.
#include "grid/core/functions/serial_date.h"

#include <gtest/gtest.h>

#include "platform/core/unicode.h"

namespace ov::grid::functions {
namespace {

TEST(SerialDate, ParsesDatesAndTimesWithFractionsOfASecond)
{
    constexpr double kSecond = 1.0 / 86400;
    // Seconds take a comma or a point before their fraction, whichever way the date is written.
    // "1:45:10,75 PM" counts as hour 13.
    struct {
        const char16_t* Text;
        double Serial;
    } cases[] = {
        {u"12:00:30,5", 0.5 + 30.5 * kSecond},
        {u"12:00:30.25", 0.5 + 30.25 * kSecond},
        {u"0:00:00,125", 0.125 * kSecond},
        {u"1:45:10,75 PM", (13 * 3600 + 45 * 60 + 10.75) * kSecond},
        {u"2026-12-14 13:45:10,5", 46370 + (13 * 3600 + 45 * 60 + 10.5) * kSecond},
        {u"14.12.2026 6:00:00.5", 46370.25 + 0.5 * kSecond},
    };
    for (const auto& c : cases) {
        double serial = -1;
        ASSERT_TRUE(ParseDateTime(c.Text, false, serial)) << Utf16ToUtf8(c.Text);
        // The tolerance of 1e-9 day is about 0.00009 s, far below the smallest fraction tested,
        // 0.125 s.
        EXPECT_NEAR(serial, c.Serial, 1e-9) << Utf16ToUtf8(c.Text);
    }
    double fraction = -1;
    // The date is accepted but dropped: 18:00 gives 0.75, the seconds add 1.5.
    ASSERT_TRUE(ParseTimeOnly(u"14.12.2026 18:00:01,5", fraction));
    EXPECT_NEAR(fraction, 0.75 + 1.5 * kSecond, 1e-9);
}

}  // namespace
}  // namespace ov::grid::functions
