// A partial reformat after an edit gives the pages a full reformat gives, and no line of a
// page lies above its top.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/layout/layout_test_support.h"
#include "tests/engine/layout/layout_sequences.h"

namespace ov {
namespace {

using test::LayoutDoc;
using test::MakeTable;
using test::Table;

// Every line of every page starts at or below the page's top (and above its end, with
// onPage), where it is shown.
void ExpectNoLineAbovePage(LayoutDoc& d, const std::string& when, bool onPage = false)
{
    for (int32_t k = 0; k < d.PageCount(); ++k)
        for (int32_t i = 0; i < d.Page(k).LineCount; ++i) {
            EXPECT_GE(d.Page(k).Lines[size_t(i)].Y, 0) << when << " page " << k << " line " << i;
            if (onPage) {
                EXPECT_LT(d.Page(k).Lines[size_t(i)].Y, d.Page(k).HeightPx) << when << " page " << k << " line " << i;
            }
        }
}

std::vector<uint8_t> FuzzSeed(const std::string& target, const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/../fuzz/seeds/" + target + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << target << "/" << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PartialReformatTest, InputsTheFuzzTargetsFoundLayOutAlikeBothWays)
{
    // Each once gave a partial layout that differed from the full one: an edit at a paragraph's
    // start changed the default extent its later lines were laid out with (an empty last line
    // 38 times too tall, or moved to a page of its own); a run resumed inside a table marked the
    // first line after it as the first on its page; a run resumed inside a paragraph kept lines
    // that Backspaces had emptied; a page kept after the run named a line the paragraph no
    // longer had; a word the check replaced changed text far from the caret; a long kept
    // paragraph that a keep rule took back compared its new lines with those of its own first
    // try and joined the old pages after them, a line short; Backspaces that shortened a
    // paragraph of one line a page kept the old pages after its new last one, which still
    // showed its lines gone; a paragraph resumed at a later line began it outside the link
    // its earlier lines had opened; an edit in a table followed by another table laid out no
    // page of it, as the pages asked for ended near the document's start; a Backspace
    // after typed characters took a selection back into another table, and only the pages
    // round the caret's new paragraph were laid out, not those of the typed ones; text typed
    // into a report group of no text of its own, which had no line to tell its page, was laid
    // out on none; a Delete on a link's marker took its partner pages before the caret too,
    // and the lines between stayed marked inside the link; in a body laid out in steps, with
    // pages of a line each, Backspaces that took the end of a line and a letter typed after
    // them left the caret two lines on, and the pages from the one before the caret's left the
    // shortened line as it was; Backspaces that emptied a paragraph's last lines but one left
    // lines of no characters, and the run began at a page after them, laid the paragraph out
    // again from its first line there and showed its first lines twice; a paragraph of three
    // lines with widow and orphan control that a full run moved to the next page after pulling
    // a line over kept two lines on it, and a run starting at that page pulled the line again;
    // a run that took a table up on a later page decided again, beside no floating picture,
    // whether its header and footer rows repeat and how much room the footer rows keep at the
    // foot of a page: it drew a header row twice, or made a row taller; a kept table that moved
    // whole to the next page left that page unmarked, where a run starting there marked it as
    // the table's; and an edit in a cell cut off at the table's edge laid out the pages round
    // the document's start, not the table's, which kept its old widths; a picture beside
    // a kept paragraph that moved whole to the next page went with its line onto the run's
    // last page, where the old page kept in its place, of the same lines, showed none; a
    // picture was placed on the page its anchoring line then left for the next one, where a run
    // starting at the line's page placed it again while the page before kept it; and a run
    // stopped inside a paragraph whose second line began a page as before, where the full
    // layout's widow rule moved the whole paragraph from under a table to that page.
    struct Case {
        const char* target;
        const char* name;
    };
    const Case cases[] = {
        {"fuzz_layout", "partial-last-line-too-tall"},
        {"fuzz_layout", "partial-extra-page"},
        {"fuzz_layout", "partial-line-flags"},
        {"fuzz_layout", "partial-long-paragraph-page-fewer"},
        {"fuzz_layout", "partial-pulled-line-then-moved-paragraph"},
        {"fuzz_layout", "partial-repeated-header-twice"},
        {"fuzz_layout", "partial-first-paragraph-mark"},
        {"fuzz_layout", "partial-column-widths"},
        {"fuzz_layout", "partial-row-too-tall"},
        {"fuzz_layout", "partial-picture-moved-onto-the-last-page"},
        {"fuzz_layout", "partial-picture-kept-twice"},
        {"fuzz_layout", "partial-line-after-cell-picture-pulled-up"},
        {"fuzz_input_sequence", "line-break-extra-line"},
        {"fuzz_input_sequence", "line-break-extra-page"},
        {"fuzz_input_sequence", "kept-page-names-a-line-gone"},
        {"fuzz_input_sequence", "line-break-lines-past-the-end"},
        {"fuzz_input_sequence", "resumed-line-in-a-link"},
        {"fuzz_input_sequence", "table-before-a-table-two-line-breaks"},
        {"fuzz_input_sequence", "table-before-a-table-line-break-in-a-row"},
        {"fuzz_input_sequence", "table-before-a-table-typed-in-a-long-cell"},
        {"fuzz_input_sequence", "table-before-a-table-typed-in-a-cell"},
        {"fuzz_input_sequence", "backspace-takes-a-selection-into-another-table"},
        {"fuzz_input_sequence", "typed-into-an-empty-report-group"},
        {"fuzz_input_sequence", "delete-takes-both-markers-of-a-long-link"},
        {"fuzz_input_steps", "backspaces-take-a-line-end-then-a-letter"},
        {"fuzz_input_steps", "backspaces-empty-the-last-lines-of-a-paragraph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = FuzzSeed(c.target, c.name);
        ASSERT_FALSE(bytes.empty());
        if (std::string(c.target) == "fuzz_layout") {
            const fuzz::PartialAndFull laid = fuzz::EditedDocumentLayouts(bytes.data(), bytes.size());
            EXPECT_NE(laid.Full.find("page 1 "), std::string::npos);  // pages to compare
            EXPECT_EQ(laid.Partial, laid.Full);
        } else {
            const bool inSteps = std::string(c.target) == "fuzz_input_steps";
            const fuzz::PartialAndFull laid = fuzz::TypedSequenceLayouts(bytes.data(), bytes.size(), inSteps);
            EXPECT_EQ(laid.Partial, laid.Full) << "after typing " << laid.Typed;
        }
    }
}

TEST(PartialReformatTest, HeaderRowsTallerThanAShortCentredPageLayOutAlikeBothWays)
{
    // Found by the layout fuzz target from the input (hex)
    // 2b32020004dbdbc0bf03034e31305f5f637878616269763131375f5f636c6173735f747970655f696e666f45:
    // a page 2004 twips high, pages centred vertically, and a table of twelve rows of four cells
    // whose two header rows (the second hidden, after a page break, 8773 twips high) are
    // taller than the page, so that every page repeats more than it can hold.
    LayoutDoc d;
    d.doc->Layout.FormatOptions = 0x322b00;
    d.doc->Header().SetPageHeight(2004);
    d.doc->Layout.FirstPageNumber = 3;
    std::vector<std::u16string> texts(48, u"");
    texts[0] = u"wvoosm", texts[1] = u"r", texts[2] = u"b", texts[3] = u"aqh";
    texts[4] = u"ycvdpaaaaaaaaaaaaaaaaaa";
    Table t = MakeTable(d, 12, 4, texts);
    t.rows[0]->IncludeState(wpps::Header);
    t.rows[0]->IncludeState(wpps::Footer);
    t.cells[0][0]->SetAttr(WPAT::VertAlignment, 0);
    t.cells[0][1]->SetAttr(WPAT::COLWIDTH, 2998);
    t.cells[0][1]->SetAttr(WPAT::VertAlignment, 1);
    t.cells[0][2]->SetAttr(WPAT::COLWIDTH, 415);
    t.cells[0][3]->SetAttr(WPAT::COLWIDTH, 5535);
    t.cells[0][3]->SetAttr(WPAT::VertAlignment, 0);
    t.rows[1]->IncludeState(wpps::Header);
    t.rows[1]->SetAttr(WPAT::BoxMinHeight, 8773);
    t.rows[1]->IncludeState(19);
    t.rows[1]->IncludeState(wpps::PageBreak);
    t.rows[1]->IncludeState(wpps::Hidden);
    t.cells[1][0]->SetAttr(WPAT::VertAlignment, 0);
    t.cells[1][0]->IncludeState(wpps::MergedAbove);
    d.Layout();
    ASSERT_GT(d.PageCount(), 1);
    ExpectNoLineAbovePage(d, "full", true);

    TParagraph* edited = t.cells[0][0];
    edited->InsertText(0, u"xy z", 0);
    const int32_t page = edited->GetPageIndexOfLine(0);
    d.body->Reformat(std::max(0, page - 1), page + 3);
    const std::string partial = DumpBlockPages(*d.body);
    ExpectNoLineAbovePage(d, "partial", true);
    d.engine->ReformatAll(false, false);
    EXPECT_EQ(partial, DumpBlockPages(*d.body));
    ExpectNoLineAbovePage(d, "full after the edit", true);
}

TEST(PartialReformatTest, ALineTallerThanACentredPageStaysBelowItsTop)
{
    LayoutDoc d;
    d.doc->Layout.FormatOptions = 1u << wpfCenterOnPageVert;
    d.doc->Header().SetPageHeight(2004);
    d.Par(u"mały");
    d.Par(u"W", d.Word(30000));
    d.Par(u"mały");
    d.Layout();
    ASSERT_EQ(d.PageCount(), 3);
    EXPECT_GT(d.Page(1).Lines[0].Height, d.Page(1).HeightPx);
    ExpectNoLineAbovePage(d, "full");
    // Pages that fit are centred.
    EXPECT_EQ(d.Page(0).Lines[0].Y, (d.Page(0).HeightPx - d.Page(0).Lines[0].Height) / 2);
}

TEST(PartialReformatTest, AnEditInARepeatedRowReformatsEveryPageOfTheTable)
{
    // A footer row stands at the foot of every page its table leaves, and a row that is both a
    // header and a footer row at the top of every page the table goes on to; their lines are
    // found on the table's last page, where a reformat after an edit in one of them starts.
    // The row grows by a line, so every page of the table changes, but not their count.
    for (const bool header : {false, true}) {
        LayoutDoc d;
        d.Par(u"przed");
        std::vector<std::u16string> texts;
        for (int r = 0; r < 150; ++r)
            for (int c = 0; c < 2; ++c) texts.push_back(test::Words(1 + (r + c) % 3, u"abc"));
        Table t = MakeTable(d, 150, 2, texts);
        t.table->IncludeState(wpps::WidthsFixed);  // the edit leaves the widths as they are
        TParagraph* row = header ? t.rows[0] : t.rows[149];
        row->IncludeState(wpps::Footer);
        if (header) row->IncludeState(wpps::Header);
        d.Par(u"po");
        d.Layout();
        TParagraph* edited = row->FirstChild();
        const int32_t page = edited->GetPageIndexOfLine(0);
        ASSERT_GE(page, 3) << header;
        const int32_t pages = d.PageCount();
        edited->InsertText(0, test::Words(3, u"xyz"), 0);
        d.body->Reformat(std::max(0, page - 1), page + 3);
        const std::string partial = DumpBlockPages(*d.body);
        d.engine->ReformatAll(false, false);
        EXPECT_EQ(partial, DumpBlockPages(*d.body)) << header;
        EXPECT_EQ(d.PageCount(), pages) << header;
    }
}

TEST(PartialReformatTest, APictureWhoseLineMovesOntoOrOffTheLastPageOfTheRunIsShownOnceWhereItsLineIs)
{
    // Pages of one line each: a paragraph of 75 words of "aaaa" (14 to a line, six lines, one
    // line on each of pages 0 to 5), a picture beside it anchored at the start of a word, and
    // after it a paragraph that the run after the edit stops at. A word typed at the
    // paragraph's start moves the last word of every line to the next line, a word deleted
    // there the first word of every line to the line before, the picture's with it: onto the
    // run's last page or off it, where the old page kept in its place, of the same line, showed
    // no picture or the picture that now stands on the page before.
    struct Case {
        const char* name;
        int32_t pictureWord;  // the word the picture is anchored at the start of
        bool typed;  // a word typed at the start, else the first word deleted
        int32_t pageBefore, pageAfter;  // the picture's page
    };
    const Case cases[] = {
        {"onto the last page", 69, true, 4, 5},
        {"off the last page", 70, false, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutDoc d;
        d.doc->Header().SetPageHeight(3300);  // 420 twips of text: one line of 119 pixels
        TParagraph* p = d.Par(test::Words(75, u"aaaa"));
        TWPTextObj* picture = InsertNewTextObj(*p, 5 * c.pictureWord, wpobjImage, false, false, 0);
        picture->Mode |= wpobjmode::RelativeToPar;
        picture->SetWrap(3);  // the text runs over it
        picture->SetRelX(9000);
        picture->SetWidth(720);
        picture->SetHeight(240);
        d.Par(u"po");
        d.Layout();
        ASSERT_EQ(p->LineCount(), 6);
        ASSERT_EQ(d.PageOfLine(p, 5), 5);
        ASSERT_EQ(d.Page(c.pageBefore).ImageCount(), 1);
        ASSERT_EQ(d.Page(c.pageAfter).ImageCount(), 0);
        const int32_t pages = d.PageCount();

        if (c.typed)
            p->InsertText(0, u"aaaa ", 0);
        else
            p->DeleteChars(0, 5);
        const int32_t page = p->GetPageIndexOfLine(0);
        d.body->Reformat(std::max(0, page - 1), page + 3);
        const std::string partial = DumpBlockPages(*d.body);
        EXPECT_EQ(p->LineCount(), 6);
        ASSERT_EQ(d.PageCount(), pages);
        EXPECT_EQ(d.Page(c.pageBefore).ImageCount(), 0);
        EXPECT_EQ(d.Page(c.pageAfter).ImageCount(), 1);
        if (d.Page(c.pageAfter).ImageCount() > 0) { EXPECT_EQ(d.Page(c.pageAfter).GetImage(0)->TextObj, picture); }
        d.engine->ReformatAll(false, false);
        EXPECT_EQ(partial, DumpBlockPages(*d.body));
    }
}

}  // namespace
}  // namespace ov
