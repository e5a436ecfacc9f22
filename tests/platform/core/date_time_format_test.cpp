// Tests of the date-time formatting by the class library's format letters and of the language
// to ANSI code page table.
#include "platform/core/date_time_format.h"

#include <gtest/gtest.h>

#include "platform/core/input_language.h"

namespace ov {
namespace {

// Checks date-time formatting and the language table by running lists of cases, each failure
// naming its input. In formatting, m means minutes after an hour and months elsewhere, an am/pm
// mark switches to the twelve-hour clock, and quoted text is copied unchanged. The last argument
// limits the length of the result.
TEST(DateTimeFormatTest, LettersOfTheClassLibrary)
{
    TDateTimeParts w;
    w.Year = 2026, w.Month = 3, w.Day = 7, w.Hour = 13, w.Minute = 5, w.Second = 9, w.Millisecond = 42;
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"dd.mm.yyyy", "07.03.2026"},
        {"d/m/yy", "7/3/26"},
        {"hh:nn:ss", "13:05:09"},
        {"h:mm", "13:05"},  // m after h is minutes
        {"h:nn am/pm", "1:05 pm"},
        {"h:nn AM/PM", "1:05 PM"},
        {"h a/p", "1 p"},
        {"'Dnia' d", "Dnia 7"},
        {"\"yyyy\" yyyy", "yyyy 2026"},
        {"zzz", "042"},
        {"%d%s", "%7%9"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, w), c.text) << c.format;
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "yyyy ";
    // The full text would be 10,000 characters; it is cut at exactly 256, even inside a year.
    EXPECT_EQ(FormatDateTime(many, w, 256).size(), 256u);
    EXPECT_LE(FormatDateTime(std::string(3000, 'd'), w, 100).size(), 100u);
}

TEST(InputLanguageTest, AnsiCodePagesOfLanguages)
{
    struct Case {
        const char* language;
        uint32_t codePage;
    };
    // Only language and region count, in either spelling, and an unknown or empty name falls back
    // to 1252. Chinese needs the region: 936 for CN, 950 for TW.
    const Case cases[] = {{"pl_PL.UTF-8", 1250}, {"pl", 1250},    {"cs-CZ", 1250}, {"ru_RU", 1251}, {"el_GR", 1253},
                          {"tr_TR", 1254},       {"he_IL", 1255}, {"ar_EG", 1256}, {"lt_LT", 1257}, {"vi_VN", 1258},
                          {"th_TH", 874},        {"ja_JP", 932},  {"zh_CN", 936},  {"zh_TW", 950},  {"ko_KR", 949},
                          {"sr_RS@latin", 1250}, {"de_DE", 1252}, {"C", 1252},     {"", 1252}};
    for (const Case& c : cases) EXPECT_EQ(AnsiCodePageOfLanguage(c.language), c.codePage) << c.language;
    SetInputLanguageSource([] { return std::string("uk_UA"); });
    EXPECT_EQ(CurrentInputLanguage(), "uk_UA");
    // The source is shared by the whole program, so it is taken away again before other tests run.
    SetInputLanguageSource(nullptr);
}

}  // namespace
}  // namespace ov
