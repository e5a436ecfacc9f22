// Tests of field and page-number texts and of the date-time formatting they use.
#include <gtest/gtest.h>

#include "engine/model/engine_tables.h"
#include "layout_test_support.h"
#include "platform/core/date_time_format.h"
#include "platform/core/unicode.h"

namespace ov {
namespace {

using test::LayoutDoc;

// Each test gets a fresh document whose body starts with one empty paragraph. Field appends field
// objects to that paragraph, and Paint or Text asks the engine for the text of one on a given
// page. A canvas makes that call a painting, while a null canvas makes it a measuring, and page
// fields answer the two differently.
class FieldTextTest : public ::testing::Test {
protected:
    LayoutDoc d;
    // Must stay declared after d, because members are initialized in declaration order and this
    // one calls into d.
    TParagraph* par = d.Par(u"");

    TWPTextObj* Field(const std::string& name, const std::string& source = std::string(),
                      uint8_t type = wpobjTextObject)
    {
        // Inserting at the paragraph's end leaves the positions of earlier fields unchanged, so
        // one test can hold several.
        TWPTextObj* obj = InsertNewTextObj(*par, par->CharCount(), type, false, false, 0);
        obj->SetName(name);
        obj->SetSource(source);
        return obj;
    }
    // The text painted for the object on the page index (a canvas: painting).
    std::string Paint(TWPTextObj* obj, int32_t pageIndex) { return Text(obj, pageIndex, &d.canvas); }
    // Only the text and the width are kept; the height, the paint object and the handled flag are
    // dropped.
    std::string Text(TWPTextObj* obj, int32_t pageIndex, TCanvas* canvas)
    {
        int32_t w = 0, h = 0;
        TWPTextObj* paintObject = nullptr;
        bool handled = false;
        std::u16string text;
        d.engine->GetTextObjectText(*par, obj->GetCharPos(), pageIndex, nullptr, w, h, paintObject, canvas, 0, handled,
                                    text);
        lastWidth = w;
        return Utf16ToUtf8(text);
    }
    // Lays out a body of the given number of pages (45 lines of 119 pixels fit on a page).
    void Pages(int n)
    {
        // For two pages this adds 89 paragraphs, which with the existing empty one make 90 lines,
        // 45 a page.
        for (int i = 0; i < 45 * n - 1; ++i) d.Par(u"x");  // and the fixture's paragraph
        d.Layout();
        // A failed ASSERT leaves only this helper, so the calling test still runs on.
        ASSERT_EQ(d.PageCount(), n);
    }
    // Width from the latest Text or Paint call, in layout pixels at 600 dpi; the next call
    // overwrites it.
    int32_t lastWidth = 0;
};

TEST_F(FieldTextTest, PageNumbersFollowTheNumberingModeAndTheFieldSource)
{
    TWPTextObj* page = Field("PAGE");
    // Page indexes count from zero, so index 2 is page 3.
    EXPECT_EQ(Paint(page, 2), "3");
    d.doc->Header().SetAsString("pagenumberingmode:3;");
    EXPECT_EQ(Paint(page, 2), "III");
    d.doc->Header().SetAsString("pagenumberingmode:2;");
    EXPECT_EQ(Paint(page, 13), "xiv");
    d.doc->Header().SetAsString("pagenumberingmode:0;");
    TWPTextObj* dashed = Field("PAGE", "PAGE \\* ArabicDash");
    // The switch in the field's source picks the format although the document's mode is back at 0.
    EXPECT_EQ(Paint(dashed, 6), "- 7 -");
    TWPTextObj* letters = Field("PAGE", "PAGE \\* ALPHABETIC");
    EXPECT_EQ(Paint(letters, 1), "B");
}

TEST_F(FieldTextTest, NextPageOnTheLastPageIsBlankAndTheHostMayEmptyIt)
{
    Pages(2);
    TWPTextObj* next = Field("NEXTPAGE");
    EXPECT_EQ(Paint(next, 0), "2");
    EXPECT_EQ(Paint(next, 1), "  ");  // two blanks for the one digit of 3
    EXPECT_EQ(Paint(Field("PRIORPAGE"), 1), "1");
    EXPECT_EQ(Paint(Field("NUMPAGES"), 0), "2");
    // A number set to 0 by the host gives an empty text, even on the last page, where blanks stood
    // before.
    d.engine->OnCalcPageNr = [](TWPRTFEnginePaint&, TWPTextObj*, int32_t, int32_t, int32_t& n) { n = 0; };
    EXPECT_EQ(Paint(next, 1), "");
    EXPECT_EQ(Paint(next, 0), "");
}

TEST_F(FieldTextTest, PagesAreNumberedFromTheDocumentsFirstPageNumber)
{
    Pages(3);
    // Set after the layout and without a new one: index 2 gives 5 + 2 = 7.
    d.doc->Layout.FirstPageNumber = 5;
    TWPTextObj* page = Field("PAGE");
    EXPECT_EQ(Paint(page, 0), "5");
    EXPECT_EQ(Paint(page, 2), "7");
    d.engine->SetActiveText(d.body);
    EXPECT_EQ(Text(page, 0, nullptr), "7");  // measured as the widest number, the last page's
    TWPTextObj* next = Field("NEXTPAGE");
    EXPECT_EQ(Paint(next, 0), "6");
    EXPECT_EQ(Paint(next, 2), "  ");  // no next page
    TWPTextObj* prior = Field("PRIORPAGE");
    EXPECT_EQ(Paint(prior, 1), "5");
    // Unlike NEXTPAGE on the last page, a missing prior page gives an empty text, not blanks.
    EXPECT_EQ(Paint(prior, 0), "");
    EXPECT_EQ(Paint(Field("NUMPAGES"), 0), "3");  // a count, not a number
    d.doc->Header().SetAsString("pagenumberingmode:3;");
    EXPECT_EQ(Paint(page, 1), "VI");
}

TEST_F(FieldTextTest, PageFieldsAreMeasuredWithThePreviousPageCount)
{
    d.engine->SetActiveText(d.body);
    // This test lays nothing out, so the measured 120 can come only from this count.
    PagesOf(*d.body).PrevPageCount = 120;
    TWPTextObj* page = Field("PAGE");
    EXPECT_EQ(Text(page, 0, nullptr), "120");
    EXPECT_EQ(lastWidth, 165);  // three digits of 55 pixels
    // Measuring also stores the width in the object, in twips: 165 * 1440 / 600 = 396.
    EXPECT_EQ(page->Width(), MulDiv(165, 1440, 600));
    EXPECT_EQ(Paint(page, 0), "1");
}

TEST_F(FieldTextTest, CheckBoxesSymbolsReferencesAndMinimumWidths)
{
    TWPTextObj* box = Field("FORMCHECKBOX");
    box->SetParams("Yes");
    // "Yes" becomes a Wingdings character, other text is shown as it stands, and empty parameters
    // give "p".
    EXPECT_EQ(Paint(box, 0), "\u00FD");
    EXPECT_EQ(d.canvas.Font().Name, "Wingdings");
    box->SetParams("maybe");
    EXPECT_EQ(Paint(box, 0), "maybe");
    box->SetParams("");
    EXPECT_EQ(Paint(box, 0), "p");

    d.engine->SetActiveText(d.body);
    d.body->NameLists(d.body->ActiveNameList) = {{"start", 0}, {"Rozdzial_1", 4}};
    TWPTextObj* ref = Field("Rozdzial 1", "", wpobjReference);
    // The name is found although the list has an underscore for its space; the stored 4 is shown
    // as 5 and also written to the source.
    EXPECT_EQ(Paint(ref, 0), "5");
    EXPECT_EQ(ref->Source(), "5");

    TWPTextObj* wide = Field("CALC");
    wide->SetParams("1");
    wide->IParam = 1440;
    EXPECT_EQ(Paint(wide, 0), "1");
    EXPECT_EQ(lastWidth, 600);  // at least one inch at 600 dpi
}

TEST_F(FieldTextTest, UnicodeCodesOutsideTheRangeShowNothing)
{
    struct Case {
        int32_t code;
        std::string text;
    };
    // 0x1F600 needs two UTF-16 units, 0xD800 is a lone surrogate, and 0x110000 is one past the
    // last code point.
    const Case cases[] = {{0x105, "\u0105"}, {0x1F600, "\U0001F600"}, {0xD800, ""}, {0, ""}, {0x110000, ""}, {-5, ""}};
    for (const Case& c : cases) {
        TWPTextObj* u = Field("UNICODEC");
        u->CParam = c.code;
        EXPECT_EQ(Paint(u, 0), c.text) << c.code;
    }
    // 55296 is 0xD800, the same lone surrogate, now given through the field's source.
    TWPTextObj* symbol = Field("SYMBOL", "SYMBOL 55296 \\f Symbol");
    EXPECT_EQ(Paint(symbol, 0), "");
    TWPTextObj* star = Field("SYMBOL", "SYMBOL 42 \\f Symbol");
    EXPECT_EQ(Paint(star, 0), "*");
    EXPECT_EQ(d.canvas.Font().Name, "Symbol");
}

TEST_F(FieldTextTest, DatesFollowTheFieldFormatWithTheInjectedClock)
{
    d.engine->Clock = [] { return std::time_t(1797163509); };  // 2026-12-13 12:05:09 UTC
    // Expected texts are built from the same conversion of the same instant, so no date is written
    // out here.
    const TDateTimeParts now = DateTimePartsOf(1797163509);
    TWPTextObj* date = Field("DATE", "DATE \\@ yyyy");
    EXPECT_EQ(Paint(date, 0), std::to_string(now.Year));
    TWPTextObj* plain = Field("DATE");
    EXPECT_EQ(Paint(plain, 0), ShortDateText(now));
    TWPTextObj* hostile = Field("TIME", "TIME \\@ %s%n%x");
    const std::string text = Paint(hostile, 0);
    EXPECT_EQ(text.find("%s"), std::string::npos);  // letters of the format, never printf conversions
    EXPECT_EQ(text.substr(0, 1), "%");
}

}  // namespace
}  // namespace ov
