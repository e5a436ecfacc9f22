// The names of bookmarks as the layout lists them: each with the page it stands on, which a
// page reference shows, and the pages follow edits through full, partial and stepwise layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/engine_tables.h"
#include "platform/core/unicode.h"
#include "tests/engine/layout/layout_test_support.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::Words;

// A paragraph of the given length with a bookmark of the name round its text.
TParagraph* Marked(LayoutDoc& d, const std::string& name, int words)
{
    TParagraph* p = d.Par(Words(words, u"tekst"));
    InsertNewTextObj(*p, p->CharCount(), wpobjBookmark, true, true, 0)->SetName(name);
    InsertNewTextObj(*p, 0, wpobjBookmark, true, false, 0)->SetName(name);
    return p;
}

std::string Name(int i)
{
    return "Znak_" + std::to_string(i);
}

// Some two hundred paragraphs over more than ten pages, every third with a bookmark, with
// keep-with-next chains and widow and orphan control that take paragraphs back.
std::vector<TParagraph*> FillMarked(LayoutDoc& d, std::vector<std::string>& names)
{
    d.doc->Layout.FormatOptions |= (1u << wpfAvoidWidows) | (1u << wpfAvoidOrphans);
    std::vector<TParagraph*> pars;
    for (int i = 0; i < 200; ++i) {
        const int words = 5 + (i * 13) % 90;
        TParagraph* p = i % 3 == 0 ? Marked(d, Name(i), words) : d.Par(Words(words, u"akapit"));
        if (i % 3 == 0) names.push_back(Name(i));
        if (i % 19 == 7) p->SetAttr(WPAT::ParKeepN, 1);
        pars.push_back(p);
    }
    return pars;
}

// The page of a bookmark's paragraph: its bookmark opens at its first character.
int32_t PageOf(const TParagraph* p)
{
    return p->GetPageIndexOfLine(0);
}

TEST(BookmarkNamesTest, NamesAreListedWithTheirPages)
{
    LayoutDoc d;
    std::vector<std::string> names;
    const std::vector<TParagraph*> pars = FillMarked(d, names);
    d.Layout();
    ASSERT_GT(d.PageCount(), 10);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(d.body->FindNamedNumber(names[i]), PageOf(pars[i * 3])) << names[i];
        EXPECT_EQ(d.body->FindNamedNumber(ToUpperUtf8(names[i])), PageOf(pars[i * 3])) << names[i];
    }
    EXPECT_EQ(d.body->FindNamedNumber("Znak_1"), -1);
    EXPECT_EQ(d.body->FindNamedNumber("Znak_3 \\h"), PageOf(pars[3]));
    // A name again, in other case, keeps the page of its first place.
    Marked(d, "ZNAK_0", 3);
    const TParagraph* intro = Marked(d, "Wstęp", 3);
    Marked(d, "WSTĘP", 3);
    d.Layout();
    EXPECT_EQ(d.body->FindNamedNumber("znak_0"), 0);
    EXPECT_EQ(d.body->FindNamedNumber("wstęp"), PageOf(intro));
    EXPECT_EQ(PageOf(intro), d.PageCount() - 1);
    EXPECT_EQ(d.body->FindNamedNumber("Wstep"), -1);
}

TEST(BookmarkNamesTest, AReferenceShowsThePageOfItsBookmarkAfterEdits)
{
    LayoutDoc d;
    std::vector<std::string> names;
    const std::vector<TParagraph*> pars = FillMarked(d, names);
    TParagraph* last = d.Par(u"Zobacz ");
    TWPTextObj* ref = InsertNewTextObj(*last, last->CharCount(), wpobjReference, false, false, 0);
    ref->SetName(names[20]);
    ref->SetSource("?");
    // The field takes its page from the names of the layout before: it shows it once the
    // layout has run twice.
    d.Layout();
    d.Layout();
    const int32_t page = PageOf(pars[60]);
    ASSERT_GT(page, 1);
    EXPECT_EQ(ref->Source(), std::to_string(page + 1));

    // A page of text added before the bookmark moves it on, and the reference with it.
    pars[2]->InsertText(0, Words(600, u"dodane"), 0);
    pars[2]->IncludeState(wpps::NeedsReformat);
    d.Layout();
    d.Layout();
    const int32_t later = PageOf(pars[60]);
    EXPECT_GT(later, page);
    EXPECT_EQ(d.body->FindNamedNumber(names[20]), later);
    EXPECT_EQ(ref->Source(), std::to_string(later + 1));
    // A bookmark added on the first page is listed there and moves no other.
    InsertNewTextObj(*pars[1], 0, wpobjBookmark, true, false, 0)->SetName("Nowy");
    pars[1]->IncludeState(wpps::NeedsReformat);
    d.Layout();
    d.Layout();
    EXPECT_EQ(d.body->FindNamedNumber("nowy"), 0);
    EXPECT_EQ(ref->Source(), std::to_string(later + 1));
    // Taken out, the bookmark is not found and the reference keeps what it showed last.
    pars[60]->DeleteChars(0, 1);
    pars[60]->IncludeState(wpps::NeedsReformat);
    d.Layout();
    d.Layout();
    EXPECT_EQ(d.body->FindNamedNumber(names[20]), -1);
    EXPECT_EQ(ref->Source(), std::to_string(later + 1));
}

TEST(BookmarkNamesTest, PartialLayoutsKeepAndRenewTheNames)
{
    LayoutDoc d;
    std::vector<std::string> names;
    const std::vector<TParagraph*> pars = FillMarked(d, names);
    d.Layout();
    TParagraph* middle = pars[91];  // a paragraph without a bookmark some pages in
    const int32_t page = middle->GetPageIndexOfLine(0);
    ASSERT_GT(page, 3);
    ASSERT_LT(page, d.PageCount() - 3);
    const auto relayout = [&] {
        middle->IncludeState(wpps::NeedsReformat);
        d.body->Reformat(std::max(0, page - 1), page + 1);
    };
    const auto numbers = [&] {
        std::vector<int32_t> out;
        for (const std::string& name : names) out.push_back(d.body->FindNamedNumber(name));
        return out;
    };
    const std::vector<int32_t> before = numbers();

    // Text typed on a page keeps every name where it was.
    middle->InsertText(0, u"kilka ", 0);
    relayout();
    EXPECT_LT(d.Pages().RunKeptFrom, d.PageCount());  // the pages after the edit were kept
    EXPECT_EQ(numbers(), before);

    // A bookmark made there is listed with its page and moves no other; taken out, it is gone
    // again.
    InsertNewTextObj(*middle, 0, wpobjBookmark, true, false, 0)->SetName("Środek");
    relayout();
    EXPECT_EQ(d.body->FindNamedNumber("ŚRODEK"), PageOf(middle));
    EXPECT_EQ(PageOf(middle), page);
    EXPECT_EQ(numbers(), before);
    middle->DeleteChars(0, 1);
    relayout();
    EXPECT_EQ(d.body->FindNamedNumber("Środek"), -1);
    EXPECT_EQ(numbers(), before);

    // The same as a full layout gives.
    d.Layout();
    EXPECT_EQ(numbers(), before);
}

TEST(BookmarkNamesTest, StepsGiveTheNamesOfAFullLayout)
{
    LayoutDoc full;
    std::vector<std::string> names;
    FillMarked(full, names);
    full.Layout();
    for (const int32_t step : {1, 4}) {
        LayoutDoc d;
        std::vector<std::string> stepNames;
        const std::vector<TParagraph*> pars = FillMarked(d, stepNames);
        d.engine->SetActiveText(d.body);
        d.engine->StepLayoutFromChars = 1;
        d.engine->ReformatAllFirstPages(true, false, 0);
        ASSERT_TRUE(d.engine->LayoutUnfinished());
        d.engine->ContinueLayout(step + 3);
        // An edit while unfinished, before the pages laid out end.
        pars[10]->InsertText(0, u"jeszcze ", 0);
        pars[10]->IncludeState(wpps::NeedsReformat);
        d.body->Reformat(0, 2);
        pars[10]->DeleteChars(0, 8);
        pars[10]->IncludeState(wpps::NeedsReformat);
        d.body->Reformat(0, 2);
        for (int guard = 0; !d.engine->ContinueLayout(step) && guard < 1000; ++guard) { }
        ASSERT_FALSE(d.engine->LayoutUnfinished());
        for (const std::string& name : names)
            EXPECT_EQ(d.body->FindNamedNumber(name), full.body->FindNamedNumber(name)) << name << " step " << step;
    }
}

}  // namespace
}  // namespace ov
