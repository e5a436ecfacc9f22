// Tests of TAB widths in laid-out lines on hand-filled line and layout records: every
// character is 10 pixels wide at 96 pixels per inch (15 twips a pixel).
#include <gtest/gtest.h>

#include "engine/model/attr_table.h"
#include "tests/engine/model/editing_support.h"

namespace ov {
namespace {

// One line record per entry of lineWidths, the characters shared out in order as given.
TParagraph* Laid(test::EditingDocument& ed, const std::u16string& text, std::vector<int32_t> lengths,
                 int32_t availWidth)
{
    TParagraph* p = ed.AddW(text);
    p->MutableCharLayout().assign(size_t(p->CharCount()), TWPCharLayout {0, 10, 0, 10});
    int32_t start = 0;
    for (int32_t length : lengths) {
        TWPLineRecord r;
        r.Start = start;
        r.Length = length;
        r.AvailWidth = availWidth;
        p->MutableLines().push_back(r);
        start += length;
    }
    return p;
}

TEST(LayoutTabsTest, DocumentedCases)
{
    {
        SCOPED_TRACE("own tab stops: left alone unless forced");
        test::EditingDocument ed;
        TParagraph* p = Laid(ed, u"a\tb", {3}, 500);
        p->AddTab(1440, tkLeft, 0, 0);
        EXPECT_EQ(p->LayoutTabs(false, 0), 1);
        EXPECT_EQ(p->CharLayout()[1].Width, 10);
        EXPECT_EQ(p->LayoutTabs(true, 0), 0);
        EXPECT_EQ(p->CharLayout()[1].Width, 96 - 10);  // 1440 twips = 96 pixels
    }
    {
        SCOPED_TRACE("a TAB at character 0 with a hanging indent goes to the left indent");
        test::EditingDocument ed;
        TParagraph* p = Laid(ed, u"\tabc", {4}, 500);
        p->SetAttr(WPAT::IndentFirst, -1000);
        p->SetAttr(WPAT::IndentLeft, 1000);
        EXPECT_EQ(p->LayoutTabs(false, 0), 0);
        EXPECT_EQ(p->CharLayout()[0].Width, 67);  // 1000 twips, not the default stop's 720 (48)
        EXPECT_EQ(p->CharLayout()[1].Distance, 67);
    }
    {
        SCOPED_TRACE("right tab stop: the text after it ends at the stop, less one");
        test::EditingDocument ed;
        TParagraph* p = Laid(ed, u"\tabcdefghij", {11}, 500);
        p->AddTab(3000, tkRight, 0, 0);  // 200 pixels
        EXPECT_EQ(p->LayoutTabs(true, 0), 0);
        EXPECT_EQ(p->CharLayout()[0].Width, 200 - 100 - 1);
        int32_t end = 0;
        for (const auto& c : p->CharLayout()) end += c.Width;
        EXPECT_EQ(end, 199);
    }
    {
        SCOPED_TRACE("wider TABs needing another line: not done, the lines as they were");
        test::EditingDocument ed;
        TParagraph* p = Laid(ed, u"ab\tcd", {5}, 100);
        p->AddTab(1425, tkLeft, 0, 0);  // 95 pixels
        const TWPCharLayouts before = p->CharLayout();
        EXPECT_EQ(p->LayoutTabs(true, 0), 1);
        ASSERT_EQ(p->Lines().size(), 1u);
        EXPECT_EQ(p->Lines()[0].Length, 5);
        EXPECT_EQ(p->CharLayout()[2].Width, before[2].Width);
    }
}

// A decimal stop puts the document's decimal character on the stop (a number without one ends
// there, as at a right stop); a bar stop only draws a line, so a TAB passes it by.
TEST(LayoutTabsTest, DecimalAndBarStops)
{
    struct Case {
        const char* name;
        std::u16string text;
        TTabKind kind;
        int32_t tabWidth;
    };
    // The stop at 3000 twips = 200 pixels; "x" before the TAB is 10 pixels wide.
    const Case cases[] = {
        {"decimal: comma on the stop", u"x	123,45", tkDecimal, 200 - 10 - 30 - 1},
        {"decimal: only the part before the comma", u"x	1,2345", tkDecimal, 200 - 10 - 10 - 1},
        {"decimal: without a comma like a right stop", u"x	12345", tkDecimal, 200 - 10 - 50 - 1},
        {"decimal: the next TAB ends the number", u"x	12	3,4", tkDecimal, 200 - 10 - 20 - 1},
        {"decimal: too wide for the stop", u"x	123456789012345678901,5", tkDecimal, 0},
        {"right, for comparison", u"x	123,45", tkRight, 200 - 10 - 60 - 1},
        {"bar: passed by to the default stop", u"x	123,45", tkBarTab, 48 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditingDocument ed;
        ed.doc.Header().DecimalTabChar = u',';
        TParagraph* p = Laid(ed, c.text, {int32_t(c.text.size())}, 500);
        p->AddTab(3000, c.kind, 0, 0);
        EXPECT_EQ(p->LayoutTabs(true, 0), 0);
        EXPECT_EQ(p->CharLayout()[1].Width, c.tabWidth == 0 ? 10 : c.tabWidth);
    }
}

TEST(LayoutTabsTest, LinesBreakAgainAtBlanksAndAlignment)
{
    test::EditingDocument ed;
    // Two records of 100 pixels; the document's default tab stop (720 twips = 48 pixels) widens
    // the first line so that "gh" moves to the second.
    TParagraph* p = Laid(ed, u"ab\tcd ef gh", {9, 2}, 100);
    EXPECT_EQ(p->LayoutTabs(false, 0), 0);
    EXPECT_EQ(p->CharLayout()[2].Width, 28);  // from 20 to 48 pixels
    ASSERT_EQ(p->Lines().size(), 2u);
    EXPECT_EQ(p->Lines()[0].Length, 9);
    EXPECT_EQ(p->Lines()[1].Start, 9);
    EXPECT_EQ(p->Lines()[1].Length, 2);

    // Centred: the first character of the line is moved by half the free width.
    test::EditingDocument centred;
    TParagraph* q = Laid(centred, u"a\tb", {3}, 100);
    q->SetAttr(WPAT::Alignment, 1);
    EXPECT_EQ(q->LayoutTabs(false, 0), 0);
    EXPECT_EQ(q->CharLayout()[0].Distance, (100 - 58) / 2);  // "a", a TAB to 48, "b"
    // Inside BeginUpdate nothing is done.
    centred.doc.BeginUpdate();
    EXPECT_EQ(q->LayoutTabs(true, 0), 1);
    centred.doc.EndUpdate();
}

}  // namespace
}  // namespace ov
