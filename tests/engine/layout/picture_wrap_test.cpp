// Text flowing round a picture beside its paragraph: every line of the paragraph from the
// picture's anchor on, and every line after it, keeps clear of the picture; a side narrower than
// the automatic wrap's threshold holds no text; a word that does not fit beside the picture goes
// below it instead of being cut. Generated cases from a fixed seed, in a paragraph and in a table
// cell, laid out fully and again after an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/layout/layout_test_support.h"
#include "tests/engine/layout/picture_wrap_checks.h"

namespace ov {
namespace {

using test::AllTextLaidOut;
using test::LayoutDoc;
using test::NoTextUnderPictures;
using test::NoWordCut;

struct Case {
    bool inCell = false;
    int columns = 1, column = 0;  // in a cell: the table's columns and the picture's cell
    int32_t indentLeft = 0, indentRight = 0;  // twips, outside cells
    int32_t before = 0;  // lines of text before the paragraph, to move it down the page
    int place = 0;  // 0 left, 1 right, 2 centre of the frame
    int32_t offset = 0;  // twips from that place, inwards
    int32_t width = 0, height = 0, relY = 0;  // twips
    uint8_t wrap = 4;
    std::vector<std::u16string> words;
    size_t anchorWord = 0;
    std::string Describe() const
    {
        std::ostringstream s;
        s << (inCell ? "cell " + std::to_string(column) + "/" + std::to_string(columns) : "paragraph") << " indents "
          << indentLeft << "," << indentRight << " before " << before << " place " << place << "+" << offset
          << " picture " << width << "x" << height << " rely " << relY << " wrap " << int(wrap) << " words "
          << words.size() << " anchored at word " << anchorWord;
        return s.str();
    }
};

Case MakeCase(std::mt19937& rng)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Case c;
    c.inCell = pick(0, 2) == 0;
    if (c.inCell) {
        c.columns = pick(1, 3);
        c.column = pick(0, c.columns - 1);
    } else {
        c.indentLeft = pick(0, 3) == 0 ? pick(0, 1440) : 0;
        c.indentRight = pick(0, 3) == 0 ? pick(0, 1440) : 0;
    }
    c.before = pick(0, 3) == 0 ? pick(30, 44) : pick(0, 3);
    c.place = pick(0, 2);
    c.offset = pick(0, 3) == 0 ? 0 : pick(0, 900);
    c.width = pick(400, 4000);
    c.height = pick(300, 3000);
    c.relY = pick(0, 2) == 0 ? 0 : pick(0, 600);
    const uint8_t wraps[] = {0, 1, 2, 4, 4, 4};
    c.wrap = wraps[pick(0, 5)];
    // Words of 1 to 11 letters of all three widths: the widest (11 x 83 pixels at 600 dpi) is
    // narrower than a third of the text area, the narrowest cell.
    const std::u16string letters = u"aaaaeiilmW";
    const int n = pick(8, 110);
    for (int k = 0; k < n; ++k) {
        std::u16string w;
        for (int len = pick(1, 11); len > 0; --len) w += letters[size_t(pick(0, int(letters.size()) - 1))];
        c.words.push_back(w);
    }
    c.anchorWord = size_t(pick(0, std::min(n - 1, 12)));
    return c;
}

// The case's document: lines before, the paragraph with its picture (in a table of one row, or
// on its own), and a paragraph after. Returns the paragraph and its picture.
std::pair<TParagraph*, TWPTextObj*> Build(LayoutDoc& d, const Case& c)
{
    d.doc->Layout.FormatOptions |= 1u << wpDisableAutosizeTables;
    for (int32_t k = 0; k < c.before; ++k) d.Par(u"przed");
    std::u16string text;
    int32_t anchor = 0;
    for (size_t k = 0; k < c.words.size(); ++k) {
        if (k == c.anchorWord) anchor = int32_t(text.size());
        text += c.words[k];
        if (k + 1 < c.words.size()) text += u' ';
    }
    // The frame the paragraph flows in, twips from the page's left edge: the text area of
    // 1880 to 10362, or the picture's cell.
    int32_t frameLeft = 1880, frameRight = 10362;
    TParagraph* par = nullptr;
    if (c.inCell) {
        test::Table t = test::MakeTable(d, 1, c.columns);
        const int32_t cellWidth = (frameRight - frameLeft) / c.columns;
        for (int k = 0; k < c.columns; ++k) t.cells[0][size_t(k)]->SetAttr(WPAT::COLWIDTH, cellWidth);
        par = t.cells[0][size_t(c.column)];
        par->ClearText(false);
        par->AppendText(text, 0);
        frameLeft += c.column * cellWidth;
        frameRight = frameLeft + cellWidth;
    } else {
        par = d.Par(text);
        par->SetAttr(WPAT::IndentLeft, c.indentLeft);
        par->SetAttr(WPAT::IndentRight, c.indentRight);
        frameLeft += c.indentLeft;
        frameRight -= c.indentRight;
    }
    d.Par(u"Akapit po obrazku, który też omija obrazek, gdy stoi obok niego.");
    TWPTextObj* picture = InsertNewTextObj(*par, anchor, wpobjImage, false, false, 0);
    picture->SetPositionMode(1);
    picture->SetWrap(c.wrap);
    picture->SetWidth(c.width);
    picture->SetHeight(c.height);
    const int32_t relX = c.place == 0   ? frameLeft + c.offset
                         : c.place == 1 ? frameRight - c.width - c.offset
                                        : (frameLeft + frameRight - c.width) / 2 + c.offset / 4;
    picture->SetRelX(relX);
    picture->SetRelY(c.relY);
    par->IncludeState(wpps::NeedsReformat);
    return {par, picture};
}

TEST(PictureWrapTest, GeneratedParagraphsAndCellsKeepTheirWordsWholeAndClearOfThePicture)
{
    std::mt19937 rng(118);
    for (int n = 0; n < 160; ++n) {
        const Case c = MakeCase(rng);
        SCOPED_TRACE("case " + std::to_string(n) + ": " + c.Describe());
        LayoutDoc d;
        auto [par, picture] = Build(d, c);
        d.Layout();
        ASSERT_NE(picture->PlacedPage, -1);
        EXPECT_TRUE(AllTextLaidOut(*par));
        EXPECT_TRUE(NoTextUnderPictures(d));
        EXPECT_TRUE(NoWordCut(*par));

        // A word typed before the picture's anchor: the partial layout round the edit shows the
        // full layout's pages, and those keep the text clear too.
        const int32_t at = picture->GetCharPos() > 0 ? 0 : par->CharCount();
        par->InsertText(at, at == 0 ? u"Wstawka " : u" wstawka", 0);
        const int32_t page = std::max(0, par->GetPageIndexOfLine(0));
        d.body->Reformat(std::max(0, page - 1), page + 3);
        const std::string partial = DumpBlockPages(*d.body);
        EXPECT_TRUE(NoTextUnderPictures(d)) << "partial";
        EXPECT_TRUE(NoWordCut(*par)) << "partial";
        d.engine->ReformatAll(false, false);
        EXPECT_EQ(partial, DumpBlockPages(*d.body));
        EXPECT_TRUE(AllTextLaidOut(*par));
        if (HasFailure()) break;
    }
}

// The letter: "Obok ", a picture of 200 x 120 screen pixels where it stood in the line,
// text on both sides asked for, and a long sentence after it. The picture stands a word from the
// left edge: that side is narrower than the automatic wrap's threshold and holds no text, and
// the sentence runs right of the picture from the paragraph's first line, then below it at the
// full width.
TEST(PictureWrapTest, AWordBeforeAPictureWithTextOnBothSidesGoesRightOfIt)
{
    LayoutDoc d;
    TParagraph* p = d.Par(u"Obok " + test::Words(60, u"słowo"));
    TWPTextObj* picture = InsertNewTextObj(*p, 5, wpobjImage, false, false, 0);
    picture->SetPositionMode(1);
    picture->SetWrap(4);
    picture->SetRelX(1880 + 248 * 1440 / 600);  // where "Obok " ends
    picture->SetWidth(3000);  // 200 x 120 pixels at 96 dpi
    picture->SetHeight(1800);
    d.Layout();
    ASSERT_EQ(d.Page(0).ImageCount(), 1);
    const TWPVirtPageImage& image = *d.Page(0).GetImage(0);
    EXPECT_EQ(image.Y, d.LineOf(p, 0).Y);
    EXPECT_EQ(image.WrapFlags & (wpwrap::TextLeft | wpwrap::TextRight | wpwrap::NoText), wpwrap::TextRight);
    const int32_t right = image.X + image.Width;
    for (int32_t line = 0; line < p->LineCount(); ++line) {
        const TWPVirtPageLine l = d.LineOf(p, line);
        if (l.Y < image.Y + image.Height)
            EXPECT_GT(l.X + l.TextX, right) << line;  // beside it: right of it
        else
            EXPECT_EQ(l.TextX, 0) << line;  // below it: the full width
    }
    EXPECT_TRUE(NoTextUnderPictures(d));
    EXPECT_TRUE(NoWordCut(*p));
}

}  // namespace
}  // namespace ov
